/*
 * Checks, reads and stores the clinic's name and letterhead footer, kept in the CompanyInfo table.
 * The checks return a message for the user, or an empty string when the text can be stored, and
 * both go through textProblem().
 */
#include "clinicprofile.h"

namespace login {

namespace {

// A text empty once its surrounding blanks are removed is missing; one longer than its column
// cannot be stored.
QString textProblem(const QString& text, int longest, const QString& missing, const QString& what)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return missing;
    // The length is measured without the surrounding blanks, which storeClinicProfile() removes as
    // well, so they never count against the limit.
    if (trimmed.size() > longest)
        return QStringLiteral("%1 takes at most %2 characters.").arg(what).arg(longest);
    return {};
}

} // namespace

QString clinicNameProblem(const QString& name)
{
    return textProblem(name, kClinicNameLength, QStringLiteral("Company Name is missing..."),
                       QStringLiteral("The clinic's name"));
}

QString letterHeadFooterProblem(const QString& footer)
{
    return textProblem(footer, kLetterHeadFooterLength,
                       QStringLiteral("Company address or Report Footer is missing..."),
                       QStringLiteral("The letterhead's footer"));
}

QString clinicProfileProblem(const ClinicProfile& profile)
{
    const QString problem = clinicNameProblem(profile.name);
    // One problem is reported at a time: the footer is checked only once the name passes.
    return problem.isEmpty() ? letterHeadFooterProblem(profile.footer) : problem;
}

ClinicProfile clinicProfile(const db::Connection& connection)
{
    const db::Recordset rs =
        connection.execute(QStringLiteral("SELECT CompanyName, LetterHeadFooter FROM CompanyInfo"));
    // Without a row the profile comes back with its default values.
    if (rs.isEmpty())
        return {};
    return {rs.text(QStringLiteral("CompanyName")), rs.text(QStringLiteral("LetterHeadFooter"))};
}

void storeClinicProfile(db::Connection& connection, const ClinicProfile& profile)
{
    const QVariantList values{profile.name.trimmed(), profile.footer.trimmed()};
    // There is no WHERE, so the table is treated as holding a single profile.
    connection.execute(
        QStringLiteral("UPDATE CompanyInfo SET CompanyName = ?, LetterHeadFooter = ?"), values);
    // No row updated means that none exists yet, so the first store inserts it. Both statements
    // name the columns in the same order and can share the values.
    if (connection.rowsAffected() < 1)
        connection.execute(QStringLiteral("INSERT INTO CompanyInfo (CompanyName, "
                                          "LetterHeadFooter) VALUES (?, ?)"),
                           values);
}

} // namespace login

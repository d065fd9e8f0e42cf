/*
 * Decides whether an opened database can be used by this program and says why not in words for the
 * user. checkDatabase() runs its tests in a fixed order (sound file, known schema version,
 * writable file) and throws at the first that fails. An older version passes it and is left to
 * offerUpgrade(), which gives its reason as a return value instead. checkRestoredDatabase() chains
 * the two and shows either kind of refusal in one message box.
 */
#include "databasecheck.h"

#include "core/schema/schema.h"
#include "platform/ui/messagebox.h"
#include "users.h"

#include <QDir>
#include <QFileInfo>

namespace login {

namespace {

QString nameOf(const db::Connection& connection)
{
    return connection.engine() == db::Engine::SQLite
               ? QDir::toNativeSeparators(connection.filePath())
               : connection.databaseName();
}

// A quick check of SQLite's own structures: a damaged file is found when it is opened rather
// than at some later save.
void checkSound(const db::Connection& connection)
{
    QString problem;
    try {
        // The argument 1 makes SQLite stop at the first problem, so the first row holds either
        // "ok" or that problem. An empty result and a failing statement become problem texts too,
        // which leaves one place that throws.
        const db::Recordset check = connection.execute(QStringLiteral("PRAGMA quick_check(1)"));
        problem = check.isEmpty() ? QStringLiteral("no check result") : check.value(0).toString();
    } catch (const db::Error& e) {
        problem = e.message();
    }
    if (problem != QLatin1String("ok"))
        throw db::Error(QStringLiteral("The database file %1 is damaged (%2). Please restore it "
                                       "from a backup.")
                            .arg(nameOf(connection), problem));
}

// Every save writes: a file that cannot be written is told now. The journal is made beside
// the file, so its folder must be writable too. Taking the write lock and letting it go
// writes nothing; it finds a file that another program keeps locked.
void checkWritable(const db::Connection& connection)
{
    const QString cannot = QStringLiteral("The database file %1 cannot be written (%2). Please "
                                          "make the file and its folder writable, or choose "
                                          "another database.");
    const QFileInfo file(connection.filePath());
    if (!file.isWritable())
        throw db::Error(cannot.arg(nameOf(connection), QStringLiteral("the file is read-only")));
    if (!QFileInfo(file.absolutePath()).isWritable())
        throw db::Error(cannot.arg(nameOf(connection), QStringLiteral("its folder is read-only")));
    // The parameter is const, so the transaction runs on a copy. The rights tested above tell
    // nothing of a lock held by another program; begin() finds that.
    db::Connection probe = connection;
    try {
        probe.begin();
        probe.rollback();
    } catch (const db::Error& e) {
        throw db::Error(cannot.arg(nameOf(connection), e.message()));
    }
}

QString olderText(int found)
{
    return QStringLiteral("The database is of schema version %1, older than this program's "
                          "version %2.")
        .arg(found)
        .arg(schema::latestVersion());
}

} // namespace

void checkDatabase(const db::Connection& connection)
{
    if (connection.engine() == db::Engine::SQLite)
        checkSound(connection);
    // Were the latest version 7, then 0 is refused as no clinic database and 8 as too new, while 5
    // and 7 go on.
    const int found = schema::version(connection);
    if (found == 0)
        throw db::Error(QStringLiteral("%1 is not a clinic database.").arg(nameOf(connection)));
    if (found > schema::latestVersion())
        throw db::Error(schema::newerVersionText(found));
    // Comes last, so that the write lock is taken only on a file already known to be a clinic
    // database.
    if (connection.engine() == db::Engine::SQLite)
        checkWritable(connection);
}

QString offerUpgrade(db::Connection& connection, int userCode, const QString& appTitle)
{
    const int found = schema::version(connection);
    // A newer version returns empty here as well, so checkDatabase() must have refused it before.
    if (found >= schema::latestVersion())
        return {};
    if (userCode != kAdministratorCode)
        return olderText(found) + QStringLiteral(" The administrator must log in and upgrade it "
                                                 "before it can be used.");
    // Any answer but Yes leaves the database untouched and returns a reason, so that the caller
    // does not go on with it.
    if (ui::showMessage(olderText(found) +
                            QStringLiteral("\n\nUpgrade it now? Please make sure that a backup of "
                                           "it exists first."),
                        ui::Buttons::YesNo, ui::Icon::Question, appTitle) != ui::Answer::Yes)
        return olderText(found) + QStringLiteral(" It cannot be used until it is upgraded.");
    try {
        schema::upgrade(connection);
    } catch (const db::Error& e) {
        ui::showMessage(QStringLiteral("The database could not be upgraded; it stays of schema "
                                       "version %1.\n\n%2")
                            .arg(found)
                            .arg(e.message()),
                        ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Error occured"));
        return olderText(found) + QStringLiteral(" It cannot be used until it is upgraded.");
    }
    ui::showMessage(QStringLiteral("The database has been upgraded to schema version %1.")
                        .arg(schema::latestVersion()),
                    ui::Buttons::Ok, ui::Icon::Information, appTitle);
    return {};
}

bool checkRestoredDatabase(db::Connection& connection, int userCode, const QString& appTitle)
{
    // Empty means no objection. checkDatabase() objects by throwing and offerUpgrade() by its
    // text; when the first throws, the upgrade is not offered.
    QString problem;
    try {
        checkDatabase(connection);
        problem = offerUpgrade(connection, userCode, appTitle);
    } catch (const db::Error& e) {
        problem = e.message();
    }
    if (problem.isEmpty())
        return true;
    ui::showMessage(problem, ui::Buttons::Ok, ui::Icon::Warning, appTitle);
    return false;
}

} // namespace login

/*
 * Keeps users, groups and passwords in the database and answers whether a log-in is right. Input
 * is checked first; changes that take several statements then run in one transaction and count
 * only once it is committed. Passwords pass through hashPassword on the way in and verifyPassword
 * on the way back, and the clear text never reaches a statement. Rights letters are scrambled on
 * writing and made plain on reading, so callers handle plain letters only.
 */
#include "users.h"

#include <sodium.h>

namespace login {

namespace {

// Called before each use of the library. The static runs sodium_init once and keeps its result: a
// negative value means failure, and then every later call throws as well, without another try.
void initSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw db::Error(QStringLiteral("The password library could not be started."));
}

// Stores "no group" as a database NULL of integer type rather than as 0, the same state that
// deleteGroup leaves behind.
QVariant groupValue(int id)
{
    return id > 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::Int));
}

// Throws when a different record already has the name. The record's own key is left out, so user 3
// can be saved again under an unchanged name. Callers run it inside the transaction that writes
// the name.
void refuseTakenName(const db::Connection& connection, const QString& table,
                     const QString& nameColumn, const QString& keyColumn, const QString& name,
                     int key, const QString& what)
{
    // The table and column names are fixed by the callers below.
    const db::Recordset rs =
        connection.execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %1 <> ?")
                               .arg(keyColumn, table, connection.dialect().sameText(nameColumn)),
                           {name, key});
    if (!rs.isEmpty())
        throw db::Error(QStringLiteral("Another %1 is already named \"%2\".").arg(what, name));
}

// Held in a function so that it exists from its first use; the reference lets
// setPasswordCheckObserver replace the content.
std::function<void(const QString&)>& passwordCheckObserver()
{
    static std::function<void(const QString&)> observer;
    return observer;
}

} // namespace

// Each call draws a new random salt, so the same password gives a different text every time. Two
// hashes cannot be compared to see whether the passwords match; only verifyPassword can tell.
QString hashPassword(const QString& password)
{
    initSodium();
    // verifyPassword must use the same encoding, or passwords with non-ASCII letters would stop
    // matching.
    const QByteArray clear = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The salt and the two cost limits become part of the text, so hashes made earlier can still
    // be verified after the limits here are changed.
    if (crypto_pwhash_str(hash, clear.constData(), quint64(clear.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw db::Error(QStringLiteral("There is not enough memory to protect the password."));
    return QString::fromLatin1(hash);
}

// Passing an empty function removes the observer.
void setPasswordCheckObserver(std::function<void(const QString& hash)> observer)
{
    passwordCheckObserver() = std::move(observer);
}

bool verifyPassword(const QString& hash, const QString& password)
{
    initSodium();
    // crypto_pwhash_STRBYTES counts the closing zero, so a genuine hash is shorter than it. A text
    // refused here costs no key derivation and is not shown to the observer.
    if (hash.isEmpty() || hash.size() >= int(crypto_pwhash_STRBYTES))
        return false;
    if (passwordCheckObserver())
        passwordCheckObserver()(hash);
    const QByteArray stored = hash.toLatin1();
    const QByteArray clear = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), clear.constData(), quint64(clear.size())) ==
           0;
}

// Only the length is tested, in QChar units: 5 are refused, 6 pass. It applies when a password is
// set, not when one is verified.
QString passwordProblem(const QString& password)
{
    if (password.size() < 6)
        return QStringLiteral("A password needs at least 6 characters.");
    return {};
}

std::optional<int> authenticate(const db::Connection& connection, const QString& name,
                                const QString& password)
{
    // The name is trimmed because saveUser stores names trimmed.
    const db::Recordset rs = connection.execute(
        QStringLiteral("SELECT EmployeeCode, PasswordHash FROM LoginInfo WHERE UPPER(UserName) = "
                       "UPPER(?)"),
        {name.trimmed()});
    // An unknown name is checked against a hash of no one's password, so that it takes the
    // time of a wrong password and the time does not tell which names exist.
    static const QString nobody = hashPassword(QStringLiteral("no user has this password"));
    const QString hash = rs.isEmpty() ? QString() : rs.text(QStringLiteral("PasswordHash"));
    // Runs before the row is judged. Testing for a missing row or hash first would skip the slow
    // derivation and make those cases answer faster.
    const bool right = verifyPassword(hash.isEmpty() ? nobody : hash, password);
    // The result of the verification is not enough: the phrase behind the substitute hash would
    // verify for an unknown name, so the row and its hash are tested too.
    if (rs.isEmpty() || hash.isEmpty() || !right)
        return std::nullopt;
    return int(rs.integer(QStringLiteral("EmployeeCode")));
}

// Checks by user code instead of name. A code without a row gives false at once, with no
// derivation.
bool checkPassword(const db::Connection& connection, int code, const QString& password)
{
    const db::Recordset rs = connection.execute(
        QStringLiteral("SELECT PasswordHash FROM LoginInfo WHERE EmployeeCode = ?"), {code});
    return !rs.isEmpty() && verifyPassword(rs.text(QStringLiteral("PasswordHash")), password);
}

// A row without a hash does not count; setUpAdministrator completes such a row instead of adding a
// second one.
bool hasAdministrator(const db::Connection& connection)
{
    const db::Recordset rs = connection.execute(
        QStringLiteral("SELECT PasswordHash FROM LoginInfo WHERE EmployeeCode = ?"),
        {kAdministratorCode});
    return !rs.isEmpty() && !rs.text(QStringLiteral("PasswordHash")).isEmpty();
}

// Checks and hashes first, then opens the transaction, so neither a refusal nor the slow
// derivation happens while it is open. It also works on a database that already has rights objects
// or an administrator's row.
void setUpAdministrator(db::Connection& connection, const QString& password,
                        const QList<RightsObjectDefinition>& rightsObjects,
                        const std::optional<ClinicProfile>& profile)
{
    QString problem = passwordProblem(password);
    if (problem.isEmpty() && profile)
        problem = clinicProfileProblem(*profile);
    if (!problem.isEmpty())
        throw db::Error(problem);
    const QString hash = hashPassword(password);
    db::Transaction transaction(connection);
    // Existing objects keep their numbers, because stored rights strings depend on them.
    if (connection.execute(QStringLiteral("SELECT ObjectId FROM sec_RightsObjects")).isEmpty())
        writeRightsObjects(connection, rightsObjects);
    // The highest number is needed, not the count of rows, as letter n belongs to object n: with
    // the numbers 1, 2 and 5, five letters are needed to reach the last object.
    const int count =
        int(connection.execute(QStringLiteral("SELECT MAX(ObjectId) AS n FROM sec_RightsObjects"))
                .integer(QStringLiteral("n")));
    const QString letters = storedLetters(allRights(count));
    const bool exists = !connection
                             .execute(QStringLiteral("SELECT EmployeeCode FROM LoginInfo "
                                                     "WHERE EmployeeCode = ?"),
                                      {kAdministratorCode})
                             .isEmpty();
    // An existing row keeps its user name and group; only the password and the rights are
    // replaced.
    if (exists)
        connection.execute(QStringLiteral("UPDATE LoginInfo SET PasswordHash = ?, RightsString = ? "
                                          "WHERE EmployeeCode = ?"),
                           {hash, letters, kAdministratorCode});
    else
        connection.execute(QStringLiteral("INSERT INTO LoginInfo (EmployeeCode, UserName, "
                                          "PasswordHash, RightsString) VALUES (?, ?, ?, ?)"),
                           {kAdministratorCode, kAdministratorName, hash, letters});
    if (profile)
        storeClinicProfile(connection, *profile);
    transaction.commit();
}

// Returns the users in code order, with their letters made plain and the filler removed.
QList<User> users(const db::Connection& connection)
{
    QList<User> list;
    db::Recordset rs = connection.execute(
        QStringLiteral("SELECT EmployeeCode, UserName, UserGroupID, RightsString FROM LoginInfo "
                       "ORDER BY EmployeeCode"));
    for (; !rs.eof(); rs.moveNext())
        list.append({int(rs.integer(QStringLiteral("EmployeeCode"))),
                     rs.text(QStringLiteral("UserName")),
                     int(rs.integer(QStringLiteral("UserGroupID"))),
                     plainLetters(rs.text(QStringLiteral("RightsString")))});
    return list;
}

// Gaps are not filled: the codes 1, 2 and 5 give 6. The code of a deleted user is given out again
// if it was the highest.
int nextUserCode(const db::Connection& connection)
{
    return int(connection.execute(QStringLiteral("SELECT MAX(EmployeeCode) AS n FROM LoginInfo"))
                   .integer(QStringLiteral("n"))) +
           1;
}

// Whether the code already has a row decides between update and insert. The password goes through
// setPassword in both cases, within the same transaction.
void saveUser(db::Connection& connection, const User& user, const QString& password)
{
    const QString name = user.name.trimmed();
    if (name.isEmpty())
        throw db::Error(QStringLiteral("Please enter the user's name."));
    // Also catches a User whose code was left at its default of 0.
    if (user.code < 1)
        throw db::Error(QStringLiteral("A user code must be 1 or more."));
    // An empty password is let through here because it is valid for an update; the insert branch
    // refuses it.
    if (!password.isEmpty()) {
        const QString problem = passwordProblem(password);
        if (!problem.isEmpty())
            throw db::Error(problem);
    }
    db::Transaction transaction(connection);
    refuseTakenName(connection, QStringLiteral("LoginInfo"), QStringLiteral("UserName"),
                    QStringLiteral("EmployeeCode"), name, user.code, QStringLiteral("user"));
    const bool exists = !connection
                             .execute(QStringLiteral("SELECT EmployeeCode FROM LoginInfo "
                                                     "WHERE EmployeeCode = ?"),
                                      {user.code})
                             .isEmpty();
    // The whole string is replaced, so the caller must pass the letters of all objects, not just
    // changed ones. Anything beyond kRightsStringLength is cut.
    const QString letters = storedLetters(user.letters);
    if (exists) {
        // PasswordHash is left out on purpose of the rule that an empty password keeps the stored
        // one.
        connection.execute(QStringLiteral("UPDATE LoginInfo SET UserName = ?, UserGroupID = ?, "
                                          "RightsString = ? WHERE EmployeeCode = ?"),
                           {name, groupValue(user.groupId), letters, user.code});
    } else {
        if (password.isEmpty())
            throw db::Error(QStringLiteral("A new user needs a password."));
        // The row is inserted without a hash and gets it from setPassword below. Both belong to
        // one transaction, so a user without a password is never committed here.
        connection.execute(QStringLiteral("INSERT INTO LoginInfo (EmployeeCode, UserName, "
                                          "UserGroupID, RightsString) VALUES (?, ?, ?, ?)"),
                           {user.code, name, groupValue(user.groupId), letters});
    }
    // Must follow the insert, since setPassword only updates and throws when the row is not there.
    if (!password.isEmpty())
        setPassword(connection, user.code, password);
    transaction.commit();
}

// A code that no user has deletes nothing and raises no error.
void deleteUser(db::Connection& connection, int code)
{
    if (code == kAdministratorCode)
        throw db::Error(QStringLiteral("The administrator cannot be deleted."));
    connection.execute(QStringLiteral("DELETE FROM LoginInfo WHERE EmployeeCode = ?"), {code});
}

// Opens no transaction of its own, so that saveUser can call it inside one. It checks the password
// itself because it can also be called directly.
void setPassword(db::Connection& connection, int code, const QString& password)
{
    const QString problem = passwordProblem(password);
    if (!problem.isEmpty())
        throw db::Error(problem);
    connection.execute(
        QStringLiteral("UPDATE LoginInfo SET PasswordHash = ? WHERE EmployeeCode = ?"),
        {hashPassword(password), code});
    // An update that matches no row is no database error, so an unknown code shows only in the
    // count of rows.
    if (connection.rowsAffected() < 1)
        throw db::Error(QStringLiteral("There is no user with the code %1.").arg(code));
}

// Sorted by name, unlike users(), so a group's place in the list says nothing about its id.
QList<Group> groups(const db::Connection& connection)
{
    QList<Group> list;
    db::Recordset rs =
        connection.execute(QStringLiteral("SELECT UserGroupID, UserGroupName, RightsString FROM "
                                          "UserGroupInfo ORDER BY UserGroupName"));
    for (; !rs.eof(); rs.moveNext())
        list.append({int(rs.integer(QStringLiteral("UserGroupID"))),
                     rs.text(QStringLiteral("UserGroupName")),
                     plainLetters(rs.text(QStringLiteral("RightsString")))});
    return list;
}

// An id above 0 updates that group; otherwise the database assigns the id, which is returned so
// that the caller can refer to the new group.
int saveGroup(db::Connection& connection, const Group& group)
{
    const QString name = group.name.trimmed();
    if (name.isEmpty())
        throw db::Error(QStringLiteral("Please enter the group's name."));
    db::Transaction transaction(connection);
    refuseTakenName(connection, QStringLiteral("UserGroupInfo"), QStringLiteral("UserGroupName"),
                    QStringLiteral("UserGroupID"), name, group.id, QStringLiteral("group"));
    int id = group.id;
    if (id > 0) {
        connection.execute(QStringLiteral("UPDATE UserGroupInfo SET UserGroupName = ?, "
                                          "RightsString = ? WHERE UserGroupID = ?"),
                           {name, storedLetters(group.letters), id});
    } else {
        connection.execute(QStringLiteral("INSERT INTO UserGroupInfo (UserGroupName, RightsString) "
                                          "VALUES (?, ?)"),
                           {name, storedLetters(group.letters)});
        // Must be read straight after the insert, before another insert on this connection can
        // change it.
        id = int(connection.lastInsertId());
    }
    transaction.commit();
    return id;
}

// The users are released before the group goes, so at no point does a user refer to a missing
// group. The shared transaction keeps a failure of the second statement from leaving the users
// without a group that still exists.
void deleteGroup(db::Connection& connection, int id)
{
    db::Transaction transaction(connection);
    connection.execute(
        QStringLiteral("UPDATE LoginInfo SET UserGroupID = NULL WHERE UserGroupID = ?"), {id});
    connection.execute(QStringLiteral("DELETE FROM UserGroupInfo WHERE UserGroupID = ?"), {id});
    transaction.commit();
}

} // namespace login

#pragma once

#include "clinicprofile.h"
#include "rights.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Users and user groups of the log-in component, kept in LoginInfo and UserGroupInfo. A
// password is kept only as an Argon2id hash; the clear password is never stored or logged.
// Every function runs on the given connection and throws db::Error on failure.
namespace login {

// The administrator: user code 1, the only user who sees the main menu.
inline constexpr int kAdministratorCode = 1;
inline const QString kAdministratorName = QStringLiteral("admin");

// An Argon2id hash in libsodium's self-describing text form; verifyPassword checks a
// password against one (false for a wrong password or a malformed hash).
QString hashPassword(const QString& password);
bool verifyPassword(const QString& hash, const QString& password);
// A seam for the tests: sees each hash that a password is checked against, as the key is
// about to be derived from the password with the hash's costs. Empty in the program.
void setPasswordCheckObserver(std::function<void(const QString& hash)> observer);
// Why a new password cannot be used, or empty when it can.
QString passwordProblem(const QString& password);

struct User
{
    int code = 0;
    QString name;
    int groupId = 0; // 0: no group
    QString letters; // plain rights letters, one per rights object
};

struct Group
{
    int id = 0; // 0: not saved yet
    QString name;
    QString letters;
};

// The user code of the user with that name (case-blind) and password, if both are right.
std::optional<int> authenticate(const db::Connection& connection, const QString& name,
                                const QString& password);
bool checkPassword(const db::Connection& connection, int code, const QString& password);

// True when the database has an administrator with a password.
bool hasAdministrator(const db::Connection& connection);
// Sets up a new database for use: numbers the rights objects when there are none yet, makes
// the administrator with that password and every right and, when one is given, stores the
// clinic's profile. One transaction; a password or a profile that cannot be used is refused
// (db::Error) with nothing stored.
void setUpAdministrator(db::Connection& connection, const QString& password,
                        const QList<RightsObjectDefinition>& rightsObjects,
                        const std::optional<ClinicProfile>& profile = std::nullopt);

QList<User> users(const db::Connection& connection);
int nextUserCode(const db::Connection& connection);
// Inserts a new user (code not yet in use; password required) or updates one; an empty
// password keeps the stored one. A name another user has is refused.
void saveUser(db::Connection& connection, const User& user, const QString& password = {});
// The administrator cannot be deleted.
void deleteUser(db::Connection& connection, int code);
void setPassword(db::Connection& connection, int code, const QString& password);

QList<Group> groups(const db::Connection& connection);
// Inserts (id 0) or updates a group; returns its id. A name another group has is refused.
int saveGroup(db::Connection& connection, const Group& group);
// Users of a deleted group keep their letters and lose the group.
void deleteGroup(db::Connection& connection, int id);

// Every right on each of count rights objects.
inline QString allRights(int count)
{
    return QString(count, kAllRights);
}

} // namespace login

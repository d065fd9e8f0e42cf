#pragma once

#include "platform/db/connection.h"

#include <QString>

namespace login {

// Checks a database just opened, before anyone logs in to it: it must be a clinic database
// of a schema version this program works with (an older one is offered for upgrade at the
// log-in), and an SQLite file must be sound and writable. Throws db::Error with words for
// the user; the database is left as it is.
void checkDatabase(const db::Connection& connection);

// For the user who logs in, or who has just restored the database: a database of an older
// schema version is offered for upgrade to the administrator, and the upgrade runs when he
// agrees (a failure is shown and the database stays at its old version). Returns empty when
// the database can be used now, otherwise why not, in words for the user.
QString offerUpgrade(db::Connection& connection, int userCode, const QString& appTitle);

// After a restore: the checks of a database just opened and the offer to upgrade a backup of
// an older version, as at a log-in; what keeps the database from use is shown in a message
// box. True when the program can go on with the restored database.
bool checkRestoredDatabase(db::Connection& connection, int userCode, const QString& appTitle);

} // namespace login

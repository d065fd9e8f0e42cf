#pragma once

#include "platform/db/connection.h"

namespace login {

// Creates a new clinic database at target ("sqlite:<file>", a bare file path, or
// "postgresql:<connection string>"): the schema and seed rows in one transaction. A new
// SQLite file is made when none exists, with the folders it lacks; the file and the folders
// made are readable by their owner only, as patients' data should be. An existing database
// must hold no tables; an existing file that cannot be one (a folder, another program's
// database, a file of another kind) is refused as it is, its bytes, time and access rights
// unchanged. On any failure nothing is left behind (a file made here is removed) and
// db::Error says why.
db::Connection createDatabase(const QString& target);

// Closes a new SQLite database whose set-up was given up and removes its file, so that no
// half-made database stays behind.
void removeDatabaseFile(db::Connection& connection);

} // namespace login

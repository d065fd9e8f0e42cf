#pragma once

#include "platform/db/connection.h"

namespace login {

// Creates a new clinic database at target ("sqlite:<file>", a bare file path, or
// "postgresql:<connection string>"): the schema and seed rows in one transaction. A new
// SQLite file is made when none exists; an existing database must hold no tables. On any
// failure nothing is left behind (a file made here is removed) and db::Error says why.
db::Connection createDatabase(const QString& target);

} // namespace login

#pragma once

#include "platform/db/connection.h"

#include <QStringList>

namespace schema {

// The tables and views every clinic database holds.
QStringList expectedTables();

// True when the database holds no tables or views of its own yet.
bool isEmpty(const db::Connection& connection);

// Creates the tables, views and seed rows in an empty database, in one transaction.
// Refuses (db::Error, nothing changed) a database that already holds tables.
void install(db::Connection& connection);

} // namespace schema

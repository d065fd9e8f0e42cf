#pragma once

#include "platform/db/connection.h"

#include <QString>

namespace login {

// Where the clinic database is: an SQLite file (by default one in the user's data location)
// or a PostgreSQL database named by a libpq connection string. Kept in the per-user
// settings, section "Connection"; a password is never kept there.
struct ConnectionSettings
{
    enum class Engine
    {
        SQLite,
        PostgreSQL
    };
    Engine engine = Engine::SQLite;
    QString sqliteFile;         // empty: defaultSqliteFile()
    QString postgresConnection; // "host=... dbname=... user=..."

    static ConnectionSettings load();
    void save() const;

    // clinic.sqlite in the user's data location.
    static QString defaultSqliteFile();
    QString sqlitePath() const { return sqliteFile.isEmpty() ? defaultSqliteFile() : sqliteFile; }
    bool usesDefaultFile() const;
    // True when opening the database makes a new SQLite file.
    bool makesNewFile() const;
    // "SQLite file /home/..." or "PostgreSQL host=... dbname=...", for the log-in window.
    QString description() const;
};

// Opens the database the settings name. The default SQLite file is made, with the schema
// and seed rows, when it does not exist yet; any other missing file is an error. The
// password is used only when the PostgreSQL server asks for one and is never kept.
// Throws db::Error with a message fit for the user.
db::Connection openDatabase(const ConnectionSettings& settings, const QString& password = {});

} // namespace login

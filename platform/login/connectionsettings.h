#pragma once

#include "platform/db/connection.h"

#include <QString>

namespace login {

// Where the clinic database is: an SQLite file (by default one in the user's data location)
// or a PostgreSQL database named by a libpq connection string. Kept in the per-user
// settings, section "Connection"; a password is never kept there nor shown.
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
    // True when opening the database makes the default SQLite file: on a computer that has no
    // clinic database yet.
    bool makesDefaultFile() const { return makesNewFile() && usesDefaultFile(); }
    // "SQLite file /home/..." or "PostgreSQL host=... dbname=...", for the log-in window.
    QString description() const;
};

// A PostgreSQL connection string taken apart from the password it may hold: the string is
// what may be kept and shown, the password is for this session only.
struct SplitConnection
{
    QString connection;
    QString password;
};
// Takes a password out of a keyword string ("host=db password='x y' dbname=t") or a URI
// ("postgresql://user:x@db/t?password=x").
SplitConnection splitPassword(const QString& conninfo);

// Makes the per-user settings file readable by its owner only, creating it when there is none
// yet; the settings writer keeps an existing file's rights. False when that cannot be done.
bool protectSettingsFile();

// Opens the database the settings name. The default SQLite file is made, with the schema
// and seed rows, when it does not exist yet; any other missing file is an error. The
// password (given, or else taken out of the connection string) is used only when the
// PostgreSQL server asks for one and is never kept.
// Throws db::Error with a message fit for the user.
db::Connection openDatabase(const ConnectionSettings& settings, const QString& password = {});

} // namespace login

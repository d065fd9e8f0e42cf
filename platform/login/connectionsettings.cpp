/*
 * Keeps the choice between an SQLite file and a PostgreSQL database in QSettings and turns such a
 * choice into an open connection. load() and save() share one group and three keys, so they must
 * change together; both use the default QSettings, which takes its place from the application's
 * organization and name, so these must be set first. openDatabase() works on the settings value it
 * is given, which need not be saved yet, so a caller can try a choice before keeping it.
 */
#include "connectionsettings.h"

#include "databasesetup.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace login {

namespace {
const QString kGroup = QStringLiteral("Connection");
}

ConnectionSettings ConnectionSettings::load()
{
    QSettings s;
    s.beginGroup(kGroup);
    ConnectionSettings c;
    // PostgreSQL needs exactly this text; a missing key or any other text gives SQLite, so a
    // computer without settings starts with the default file.
    c.engine = s.value(QStringLiteral("Engine")).toString() == QLatin1String("postgresql")
                   ? Engine::PostgreSQL
                   : Engine::SQLite;
    c.sqliteFile = s.value(QStringLiteral("SqliteFile")).toString();
    c.postgresConnection = s.value(QStringLiteral("PostgresConnection")).toString();
    return c;
}

void ConnectionSettings::save() const
{
    QSettings s;
    s.beginGroup(kGroup);
    s.setValue(QStringLiteral("Engine"), engine == Engine::PostgreSQL ? QStringLiteral("postgresql")
                                                                      : QStringLiteral("sqlite"));
    s.setValue(QStringLiteral("SqliteFile"), sqliteFile);
    s.setValue(QStringLiteral("PostgresConnection"), postgresConnection);
}

QString ConnectionSettings::defaultSqliteFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("clinic.sqlite"));
}

bool ConnectionSettings::usesDefaultFile() const
{
    return QFileInfo(sqlitePath()).absoluteFilePath() ==
           QFileInfo(defaultSqliteFile()).absoluteFilePath();
}

bool ConnectionSettings::makesNewFile() const
{
    return engine == Engine::SQLite && !QFileInfo::exists(sqlitePath());
}

QString ConnectionSettings::description() const
{
    if (engine == Engine::PostgreSQL)
        return QStringLiteral("PostgreSQL %1").arg(postgresConnection);
    return QStringLiteral("SQLite file %1").arg(QDir::toNativeSeparators(sqlitePath()));
}

db::Connection openDatabase(const ConnectionSettings& settings, const QString& password)
{
    if (settings.engine == ConnectionSettings::Engine::PostgreSQL) {
        if (settings.postgresConnection.trimmed().isEmpty())
            throw db::Error(QStringLiteral("Please enter the connection string of the "
                                           "PostgreSQL database."));
        return db::Connection::openPostgres(settings.postgresConnection, password);
    }
    const QString path = settings.sqlitePath();
    // A missing file anywhere but at the default path goes on to openSqlite(), so that a mistyped
    // path does not quietly become a new database.
    if (settings.usesDefaultFile() && !QFileInfo::exists(path))
        return createDatabase(path);
    return db::Connection::openSqlite(path);
}

} // namespace login

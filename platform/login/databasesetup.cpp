#include "databasesetup.h"

#include "core/schema/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace login {

namespace {

const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Makes the folders of path that are missing, each open to its owner only. Folders that exist
// keep their rights: they may be shared ones the user chose.
void makeFolders(const QString& path)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    if (folder.exists())
        return;
    makeFolders(folder.absolutePath());
    if (!QDir().mkdir(folder.absolutePath(), kOwnerOnly | QFile::ExeOwner))
        throw db::Error(QStringLiteral("The folder \"%1\" cannot be made.")
                            .arg(QDir::toNativeSeparators(folder.absolutePath())));
}

// The tables of an SQLite file, counted without the program's connection, which would make
// the file readable by its owner only as soon as it opened it: read-only, so that nothing of
// the file changes. Nothing when it is no database.
std::optional<int> countTablesReadOnly(const QString& path, QString* problem)
{
    static int probes = 0;
    const QString name = QStringLiteral("tibra-new-database-check-%1").arg(++probes);
    std::optional<int> tables;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        probe.setDatabaseName(path);
        probe.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (probe.open()) {
            QSqlQuery count(probe);
            if (count.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && count.next())
                tables = count.value(0).toInt();
            else
                *problem = count.lastError().text();
        } else {
            *problem = probe.lastError().text();
        }
        probe.close();
    }
    QSqlDatabase::removeDatabase(name);
    return tables;
}

// A file that is there already can become the new database only when it is an empty one (no
// bytes, or an SQLite database without tables). Any other is refused as it is.
void checkEmptyDatabaseFile(const QString& path)
{
    const QFileInfo info(path);
    const QString native = QDir::toNativeSeparators(info.absoluteFilePath());
    if (info.isDir())
        throw db::Error(QStringLiteral("\"%1\" is a folder, not a database file. Please name a "
                                       "file for the new database, for example \"%2\".")
                            .arg(native, QDir::toNativeSeparators(QDir(path).filePath(
                                             QStringLiteral("clinic.sqlite")))));
    if (!info.isFile())
        throw db::Error(QStringLiteral("\"%1\" is not a file; a new clinic database is made as a "
                                       "file of its own.")
                            .arg(native));
    if (info.size() == 0)
        return;
    QString problem;
    const std::optional<int> tables = countTablesReadOnly(path, &problem);
    if (!tables)
        throw db::Error(QStringLiteral("The file \"%1\" is not a database (%2). Nothing was "
                                       "changed.")
                            .arg(native, problem));
    if (*tables > 0)
        throw db::Error(QStringLiteral("The file \"%1\" already holds tables; a new clinic "
                                       "database needs an empty one. Nothing was changed.")
                            .arg(native));
}

} // namespace

db::Connection createDatabase(const QString& target)
{
    QString newFile;
    const bool postgres = target.startsWith(QStringLiteral("postgresql:"));
    if (!postgres) {
        const QString path = target.startsWith(QStringLiteral("sqlite:")) ? target.mid(7) : target;
        if (!QFileInfo::exists(path))
            newFile = path;
        else
            checkEmptyDatabaseFile(path);
    }
    try {
        if (!newFile.isEmpty())
            makeFolders(newFile);
        db::Connection connection =
            db::Connection::open(target, newFile.isEmpty() ? db::Connection::OpenMode::Existing
                                                           : db::Connection::OpenMode::Create);
        // Before the first row is written; SQLite gives its journals the file's rights.
        if (!newFile.isEmpty() && !QFile::setPermissions(newFile, kOwnerOnly))
            throw db::Error(QStringLiteral("The access rights of \"%1\" cannot be set.")
                                .arg(QDir::toNativeSeparators(newFile)));
        schema::install(connection);
        return connection;
    } catch (...) {
        if (!newFile.isEmpty())
            QFile::remove(newFile);
        throw;
    }
}

void removeDatabaseFile(db::Connection& connection)
{
    const QString path = connection.filePath();
    connection.close();
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace login

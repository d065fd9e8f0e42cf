// Backup and restore of an SQLite database file.
#include "backupfile.h"
#include "core/schema/schema.h"
#include "engines.h"
#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace backup::sqlite {

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The decrypted copy must be a sound clinic database before it replaces the current one.
void checkCopy(const QString& copy, const QString& backupFile)
{
    const QString damaged = QStringLiteral("The backup file \"%1\" does not hold a sound clinic "
                                           "database: %2");
    try {
        const db::Connection database = db::Connection::openSqlite(copy);
        const db::Recordset check = database.execute(QStringLiteral("PRAGMA integrity_check"));
        if (check.isEmpty() || check.value(0).toString() != QStringLiteral("ok"))
            throw Error(Error::Code::DamagedDatabase,
                        damaged.arg(native(backupFile), check.isEmpty()
                                                            ? QStringLiteral("no check result")
                                                            : check.value(0).toString()));
        for (const QString& table : schema::expectedTables())
            if (!database.hasTable(table))
                throw Error(Error::Code::DamagedDatabase,
                            damaged.arg(native(backupFile),
                                        QStringLiteral("the table %1 is missing").arg(table)));
    } catch (const db::Error& e) {
        throw Error(Error::Code::DamagedDatabase, damaged.arg(native(backupFile), e.message()));
    }
}

// A journal beside the database means another program is still writing to it: replacing the
// file under it would let that journal be played into the restored database.
void checkNoJournal(const QString& databaseFile)
{
    for (const char* suffix : {"-wal", "-journal"}) {
        if (QFileInfo::exists(databaseFile + QLatin1String(suffix)))
            throw Error(Error::Code::DatabaseInUse,
                        QStringLiteral("The database \"%1\" is still in use by another program; "
                                       "please close it there and try again.")
                            .arg(native(databaseFile)));
    }
}

} // namespace

// SQLite writes a consistent copy only into a file (VACUUM INTO, the online backup), so the
// plain copy is a file of a private work folder, and it leaves the folder as soon as it is
// open for encryption: from then on it lives only as long as this process holds it open.
void backUp(db::Connection& connection, const QString& deviceFile, const QString& password)
{
    const files::WorkFolder work;
    const QString copy = work.filePath(QStringLiteral("database"));
    // One read transaction: a consistent copy while other statements may still run.
    connection.execute(QStringLiteral("VACUUM INTO ?"), {copy});
    atStage(Stage::PlainCopyWritten, copy);
    QFile plain(copy);
    if (!plain.open(QIODevice::ReadOnly))
        throw Error(
            Error::Code::FileError,
            QStringLiteral("The database copy cannot be read: %1").arg(plain.errorString()));
    QFile::remove(copy); // where the system allows it for an open file; else with the folder
    writeBackupFile(plain, Content::SQLiteDatabase, deviceFile, password);
}

// The restored database is written readable only by its owner, as the decrypted copy is made.
void restore(db::Connection& connection, const QString& backupFile, const QString& password,
             const Reconnect& hooks, const RestoreSteps& steps)
{
    const QString databaseFile = connection.filePath();
    // The copy is made beside the database, so that renaming it over the file is one step.
    const files::WorkFolder work(QFileInfo(databaseFile).absolutePath());
    const QString copy = work.filePath(QStringLiteral("database"));
    openBackup(backupFile, copy, password, Content::SQLiteDatabase, steps.opened);
    checkCopy(copy, backupFile);
    steps.keepCurrent();

    whileClosed(connection, hooks, [&] {
        checkNoJournal(databaseFile);
        files::renameOver(copy, databaseFile);
    });
}

} // namespace backup::sqlite

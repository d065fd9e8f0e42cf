#pragma once

#include "backup.h"
#include "backupfile.h"
#include "files.h"

class QProcess;

namespace backup {
// What a restore runs on its way: opened as soon as the password has opened the backup file,
// keepCurrent once the backup is checked, before anything of the database is replaced.
struct RestoreSteps
{
    std::function<void()> opened;
    std::function<void()> keepCurrent;
};
} // namespace backup

// The engine-specific halves of backUpDatabase() and restoreDatabase(). They throw Error;
// the caller sees to the time-outs. A restore closes the connection through the hooks and
// always opens it again, on success or failure, assigning the reopened one to connection.
namespace backup::sqlite {
void backUp(db::Connection& connection, const QString& deviceFile, const QString& password);
void restore(db::Connection& connection, const QString& backupFile, const QString& password,
             const Reconnect& hooks, const RestoreSteps& steps);
} // namespace backup::sqlite

namespace backup::postgres {
void backUp(db::Connection& connection, const QString& deviceFile, const QString& password);
void restore(db::Connection& connection, const QString& backupFile, const QString& password,
             const Reconnect& hooks, const RestoreSteps& steps);
} // namespace backup::postgres

namespace backup {
// Runs step with the program's connection closed, and opens it again afterwards whether the
// step succeeds or fails; connection becomes the reopened one.
template <typename Step>
void whileClosed(db::Connection& connection, const Reconnect& hooks, Step step)
{
    hooks.close();
    try {
        step();
    } catch (...) {
        connection = hooks.reopen();
        throw;
    }
    connection = hooks.reopen();
}

// Decrypts backupFile into plainPath and refuses (OtherEngine) a backup of another kind of
// database than expected; opened runs as soon as the password has opened the file.
void openBackup(const QString& backupFile, const QString& plainPath, const QString& password,
                Content expected, const std::function<void()>& opened);

// Seams for the tests, empty in the program: a step that runs at each of these points of a
// backup or restore with the file it is at (a test fails there as a full disk would, or ends
// the process there).
enum class Stage
{
    PlainCopyWritten, // an SQLite backup's plain copy, before it is encrypted
    Encrypting,       // a backup file in its work folder, its first chunk written
    Encrypted,        // a backup file in its work folder, whole, before it takes its name
    Decrypted         // a restore's plain copy, before it replaces the database
};
void setStageHook(std::function<void(Stage stage, const QString& file)> hook);
void atStage(Stage stage, const QString& file);
// Sees each dump tool, with its arguments and environment, just before it starts.
void setToolObserver(std::function<void(const QProcess& tool)> observer);
} // namespace backup

#pragma once

#include "backup.h"
#include "backupfile.h"
#include "files.h"

class QProcess;

// The engine-specific halves of backUpDatabase() and restoreDatabase(). They throw Error;
// the caller sees to the time-outs. A restore closes the connection through the hooks and
// always opens it again, on success or failure, assigning the reopened one to connection.
// A restore calls opened as soon as the password has opened the backup file.
namespace backup::sqlite {
void backUp(db::Connection& connection, const QString& deviceFile, const QString& password);
void restore(db::Connection& connection, const QString& backupFile, const QString& password,
             const Reconnect& hooks, const std::function<void()>& opened);
} // namespace backup::sqlite

namespace backup::postgres {
void backUp(db::Connection& connection, const QString& deviceFile, const QString& password);
void restore(db::Connection& connection, const QString& backupFile, const QString& password,
             const Reconnect& hooks, const std::function<void()>& opened);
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

// Seams for the tests, empty in the program: runs once a backup has written its plain copy,
// before it is encrypted (a test fails here as a full disk would, or ends the process).
void setAfterWorkCopy(std::function<void(const QString& workCopy)> hook);
void afterWorkCopy(const QString& workCopy);
// Sees each dump tool, with its arguments and environment, just before it starts.
void setToolObserver(std::function<void(const QProcess& tool)> observer);
} // namespace backup

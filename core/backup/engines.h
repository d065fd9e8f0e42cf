#pragma once

#include "backup.h"
#include "backupfile.h"

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <memory>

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

// A private folder (owner only) inside base for the plain copy of the database and other
// secrets of one backup or restore, removed with its files when the object goes. A folder
// that a killed run left behind is removed by removeStaleWorkFolders() when the next starts.
class WorkFolder
{
public:
    explicit WorkFolder(const QString& base = QDir::tempPath());
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;                // made readable only by its owner
    std::unique_ptr<QLockFile> m_inUse; // tells the folder of a running backup from a stale one
};

// Removes the work folders in base whose backup or restore ended without removing them.
void removeStaleWorkFolders(const QString& base);

// Seams for the tests, empty in the program: runs once a backup has written its plain copy,
// before it is encrypted (a test fails here as a full disk would, or ends the process).
void setAfterWorkCopy(std::function<void(const QString& workCopy)> hook);
void afterWorkCopy(const QString& workCopy);
// Sees each dump tool, with its arguments and environment, just before it starts.
void setToolObserver(std::function<void(const QProcess& tool)> observer);
} // namespace backup

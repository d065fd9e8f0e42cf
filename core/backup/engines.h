#pragma once

#include "backup.h"

#include <QTemporaryDir>

// The engine-specific halves of backUpDatabase() and restoreDatabase(). They throw Error;
// the caller sees to the time-outs. A restore closes the connection through the hooks and
// always opens it again, on success or failure, assigning the reopened one to connection.
namespace backup::sqlite {
void backUp(db::Connection& connection, const QString& deviceFile, const QString& password);
void restore(db::Connection& connection, const QString& backupFile, const QString& password,
             const Reconnect& hooks);
} // namespace backup::sqlite

namespace backup::postgres {
void backUp(db::Connection& connection, const QString& deviceFile, const QString& password);
void restore(db::Connection& connection, const QString& backupFile, const QString& password,
             const Reconnect& hooks);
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

// A private folder (owner only) for the plain copy of the database inside folder.
class WorkFolder
{
public:
    explicit WorkFolder(const QString& folder);
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir; // made readable only by its owner, removed with its files
};
} // namespace backup

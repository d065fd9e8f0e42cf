#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QIODevice;

namespace backup {

// What a backup file holds: a consistent copy of one engine's whole database.
enum class Content
{
    SQLiteDatabase = 1,   // an SQLite database file
    PostgreSQLArchive = 2 // a pg_dump archive in its custom format
};

// A backup file is the plain copy encrypted with a key derived from the media password
// (Argon2id with a random salt kept in the file's header), then cut into authenticated
// chunks of libsodium's secret stream. The header itself is authenticated with every chunk,
// and the last chunk carries the final tag, so a changed, cut or lengthened file is refused.

// The cost of deriving a file's key from the media password: Argon2id's passes and memory in
// bytes. Each file records its own in its header, and a reader derives the key with it.
struct KeyCost
{
    quint64 ops = 0;
    quint64 memory = 0;
};

// The least cost Argon2id allows.
inline constexpr KeyCost kLeastKeyCost{1, 8192};

// A seam for the tests, whose many backups need not each take a second and 256 MiB: backups
// written from then on record and use this cost. A cost outside what a reader accepts (at
// most the program's own) brings back the program's.
void setKeyCostOfNewFiles(const KeyCost& cost);

// Writes the backup of the plain copy that plain gives (a file, or a tool's output read as it
// comes) to targetPath. The file is written in a private work folder beside the target,
// readable only by its owner; once all of the copy is in it, complete runs (it throws when the
// copy is not whole), and the file is renamed over the target: on any failure (Error) the
// target keeps what it held and no work file remains.
void writeBackupFile(QIODevice& plain, Content content, const QString& targetPath,
                     const QString& password, const std::function<void()>& complete = {});

// Decrypts backupPath into plainPath, a new file readable only by its owner, and tells what
// it holds. Throws Error (NotABackup, WrongPassword, FileError); plainPath is then removed.
Content readBackupFile(const QString& backupPath, const QString& plainPath,
                       const QString& password);

} // namespace backup

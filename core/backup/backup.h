#pragma once

#include "error.h"
#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace backup {

// The backup device named in the settings (AppConfig.BackUpAlias) is a file of that name
// with the extension ".bak" in the backup folder; a backup overwrites it, so it holds only
// the newest backup.
inline const QString kDefaultDeviceName = QStringLiteral("TibraBk");
inline const QString kDeviceExtension = QStringLiteral(".bak");

// Command time-outs of the program's connection, in seconds: normally, while a backup runs
// (none), and while a restore runs.
constexpr int kNormalTimeout = 30;
constexpr int kBackupTimeout = 0;
constexpr int kRestoreTimeout = 100;

// The device name of the settings row, without surrounding blanks; "TibraBk" when there is
// no row or the alias is Null or blank.
QString deviceName(const db::Connection& connection);

// Refuses (Error InvalidDevice) a device name that cannot be a plain file name inside the
// backup folder: path separators, a drive, characters a file name cannot hold, or only dots.
void checkDeviceName(const QString& name);

// Where the devices are kept: a folder "Backup" beside the SQLite database file, or on
// PostgreSQL the "Backup" folder of this workstation's data location. Made on first use,
// readable only by its owner.
QString backupFolder(const db::Connection& connection);

// The file of a device: checked name, ".bak", in the backup folder.
QString devicePath(const db::Connection& connection, const QString& deviceName);

// The media password that every backup is written with and every restore is read with. It
// has no built-in value and is never written to a file of the program: it is kept in the
// desktop's keyring once the user has given it. Where no keyring answers it is not kept, and
// the windows ask for it at each backup and restore. It is never shown, logged or put into a
// message. mediaPassword() is empty when none is kept.
QString mediaPassword();
bool hasMediaPassword();
// Keeps the password in the keyring; false when no keyring answers (nothing is kept then).
// Throws Error (NoPassword) for an empty password.
bool setMediaPassword(const QString& password);
void clearMediaPassword();
// True when a keyring answers, so that a media password given can be kept.
bool canKeepMediaPassword();

// Run once when the program starts: removes the work folders (plain database copies, dumps,
// password files) that a backup or restore ended by a kill or a power cut left behind, and
// moves a media password that an earlier version kept in the settings file into the keyring.
// That password leaves the settings file only once the keyring gives it back; while it
// cannot, the log tells so and the text returned says why, for the user (empty otherwise).
[[nodiscard]] QString removeLeftovers();

// A restore replaces the database under the program's one connection: it is closed first
// and opened again afterwards. The program's shell, which owns the connection, may take
// those two steps itself; reopen returns the connection to use from then on. Hooks left
// empty close and reopen the connection handed to restoreDatabase().
struct Reconnect
{
    std::function<void()> close;
    std::function<db::Connection()> reopen;
};

// Opens the program's connection again if it is closed (a restore that had to stop between
// closing and reopening it), with the usual 30-second time-out.
void ensureOpen(db::Connection& connection, const Reconnect& reconnect = {});

// Writes a consistent copy of the whole database, taken while the program runs, encrypted
// with the password, over the device file deviceFile. The command time-out is lifted for it
// and set back to 30 seconds afterwards. On failure (Error) the device file keeps its
// earlier backup and nothing half-written remains. The plain copy is made in a private
// folder of the temporary folder, never in the backup folder.
void backUpDatabase(db::Connection& connection, const QString& deviceFile, const QString& password);

// Replaces the database with the backup in backupFile. The file is decrypted and its copy
// checked first; then the database about to be replaced is kept as a backup with the same
// password in the backup folder (safetyCopyName), so that the restore can be undone by
// restoring that file; then the database is replaced as a whole (SQLite: the file, readable
// only by its owner, is renamed over the database file; PostgreSQL: pg_restore in one
// transaction, refused while other connections use the database). On failure (Error) the
// database is as it was. Either way the connection is open on the program's database
// afterwards, with the 30-second time-out. opened runs as soon as the password has opened the
// file, whatever happens afterwards. Gives the path of the safety copy.
QString restoreDatabase(db::Connection& connection, const QString& backupFile,
                        const QString& password, const Reconnect& reconnect = {},
                        const std::function<void()>& opened = {});

// The name of the safety copy that a restore at that moment keeps: "Before restore
// 2026-12-17 14-05-09.bak".
QString safetyCopyName(const QDateTime& at);

// The file list's pattern: wildcards "*" and "?", several patterns separated by ";", any
// letter case ("*.Bak*" matches "x.BAK" and "x.bak1").
bool matchesPattern(const QString& fileName, const QString& pattern);

} // namespace backup

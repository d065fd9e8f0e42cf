#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QFileDevice;
class QLockFile;

// File steps that backup and restore share. Each throws backup::Error (FileError).
namespace backup::files {

// Makes a file or folder readable (and writable) only by its owner.
void makeOwnerOnly(const QString& path, bool folder = false);

// Writes size bytes of data to the file, which must be open unbuffered (Error DiskFull when
// the disk has no room left, also after a part of the data was written).
void writeAll(QFileDevice& file, const void* data, qint64 size);

// A seam for the tests, the system's write in the program: a test replaces it to make a disk
// fill up part-way through a write. Answers as the system does: the bytes written, or -1 with
// errno set.
using SystemWrite = std::function<qint64(int handle, const char* data, qint64 size)>;
void setSystemWrite(SystemWrite write);

// Writes what the file holds through to the disk before it is renamed into place (Error
// DiskFull when the disk has no room left).
void syncToDisk(QFileDevice& file);

// Closes the file; a close that fails (a disk that reports a write error only then) throws.
void closeChecked(QFileDevice& file);

// Refuses (Error InvalidDevice) a file to write a backup over that is something else: a
// folder, a device, a link, a pipe. Nothing is done to it. A path where nothing is yet passes.
void checkWritableTarget(const QString& path);

// Renames from over to in one step: a reader sees either the old file or the new one.
// Both must be in the same folder (or at least on the same disk).
void renameOver(const QString& from, const QString& to);

// A private folder (owner only) inside base for the plain copy of the database and the other
// work files of one backup or restore, removed with its files when the object goes. A folder
// that a killed run left behind is removed by removeLeftoverWork() when the program starts
// next, and by removeStaleWorkFolders() when the next backup or restore starts. A base other
// than the temporary folder is remembered for that (in the per-user data folder).
class WorkFolder
{
public:
    explicit WorkFolder(const QString& base = QDir::tempPath());
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;                // made readable only by its owner
    std::unique_ptr<QLockFile> m_inUse; // tells the folder of a running backup from a stale one
};

// Removes the work folders in base whose backup or restore ended without removing them.
void removeStaleWorkFolders(const QString& base);

// Removes the work folders that ended without removing them, in the temporary folder and in
// every other folder where work folders were made, and forgets the folders that hold none.
void removeLeftoverWork();

} // namespace backup::files

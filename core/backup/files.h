#pragma once

#include <QString>

class QFileDevice;

// File steps that backup and restore share. Each throws backup::Error (FileError).
namespace backup::files {

// Makes a file or folder readable (and writable) only by its owner.
void makeOwnerOnly(const QString& path, bool folder = false);

// Writes size bytes of data to the file.
void writeAll(QFileDevice& file, const void* data, qint64 size);

// Writes what the file holds through to the disk before it is renamed into place.
void syncToDisk(QFileDevice& file);

// Both throw Error DiskFull when the disk has no room left.

// Renames from over to in one step: a reader sees either the old file or the new one.
// Both must be in the same folder (or at least on the same disk).
void renameOver(const QString& from, const QString& to);

} // namespace backup::files

#include "files.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace backup::files {

namespace {

std::filesystem::path nativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// After a rename the folder's entry must reach the disk too, or a power cut may undo it.
void syncFolder([[maybe_unused]] const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

const QString kWorkPrefix = QStringLiteral(".tibra-work-");
const QString kInUseName = QStringLiteral("in-use.lock");

QString cleanAbsolutePath(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// The folders other than the temporary one where work folders were made, a line each, in the
// per-user data folder: the start-up looks there for the leftovers of a killed run.
QString placesFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("work-places"));
}

// Changes the list of places under a lock, so that two programs do not lose each other's.
template <typename Edit> void editPlaces(Edit edit)
{
    const QString file = placesFile();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw Error(Error::Code::FileError,
                    QStringLiteral("The folder \"%1\" cannot be made.")
                        .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.lock();
    QStringList places;
    QFile in(file);
    if (in.open(QIODevice::ReadOnly | QIODevice::Text))
        places = QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts);
    in.close();
    const QStringList before = places;
    edit(places);
    if (places == before)
        return;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text) ||
        out.write(places.join('\n').toUtf8() + '\n') < 0 || !out.commit())
        throw Error(Error::Code::FileError,
                    QStringLiteral("\"%1\" could not be written: %2")
                        .arg(QDir::toNativeSeparators(file), out.errorString()));
}

void rememberPlace(const QString& base)
{
    const QString place = cleanAbsolutePath(base);
    if (place == cleanAbsolutePath(QDir::tempPath()))
        return;
    editPlaces([&](QStringList& places) {
        if (!places.contains(place))
            places << place;
    });
}

// Where a work folder is made in base; base is remembered first, so that a run killed at once
// is found by the start-up too.
QString workFolderTemplate(const QString& base)
{
    rememberPlace(base);
    return QDir(base).filePath(kWorkPrefix + QStringLiteral("XXXXXX"));
}

bool holdsWorkFolders(const QString& base)
{
    return !QDir(base)
                .entryList({kWorkPrefix + '*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                .isEmpty();
}

// A failed write of file: a full disk said as such, anything else with the system's reason.
[[noreturn]] void throwWriteFailure(const QFileDevice& file, bool diskFull, QString reason = {})
{
    if (reason.isEmpty())
        reason = file.errorString();
    const QString name = QDir::toNativeSeparators(file.fileName());
    if (diskFull || file.error() == QFileDevice::ResourceError)
        throw Error::diskFull(QStringLiteral("\"%1\" could not be written.").arg(name));
    throw Error(Error::Code::FileError,
                QStringLiteral("\"%1\" could not be written: %2").arg(name, reason));
}

SystemWrite& systemWrite()
{
    static SystemWrite write;
    if (!write)
        write = [](int handle, const char* data, qint64 size) -> qint64 {
#ifdef Q_OS_UNIX
            return ::write(handle, data, size_t(size));
#else
            Q_UNUSED(handle);
            Q_UNUSED(data);
            Q_UNUSED(size);
            return -1; // Qt's own write serves there
#endif
        };
    return write;
}

} // namespace

void setSystemWrite(SystemWrite write)
{
    systemWrite() = std::move(write);
}

void makeOwnerOnly(const QString& path, bool folder)
{
    QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    if (folder)
        owner |= QFile::ExeOwner;
    if (!QFile::setPermissions(path, owner))
        throw Error(Error::Code::FileError,
                    QStringLiteral("The access rights of \"%1\" cannot be set.")
                        .arg(QDir::toNativeSeparators(path)));
}

void writeAll(QFileDevice& file, const void* data, qint64 size)
{
#ifdef Q_OS_UNIX
    // The system's own reason for each write: Qt reports a write that stops part-way on a
    // full disk as an unknown error.
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const qint64 written = systemWrite()(file.handle(), next, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            throwWriteFailure(file, error == ENOSPC || error == EDQUOT,
                              QString::fromLocal8Bit(std::strerror(error)));
        }
        next += written;
        size -= written;
    }
#else
    if (file.write(static_cast<const char*>(data), size) != size)
        throwWriteFailure(file, false);
#endif
}

void syncToDisk(QFileDevice& file)
{
    if (!file.flush())
        throwWriteFailure(file, false);
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        const int error = errno;
        throwWriteFailure(file, error == ENOSPC || error == EDQUOT,
                          QString::fromStdString(std::generic_category().message(error)));
    }
#endif
}

void closeChecked(QFileDevice& file)
{
    file.close();
    if (file.error() != QFileDevice::NoError)
        throwWriteFailure(file, file.error() == QFileDevice::ResourceError);
}

void checkWritableTarget(const QString& path)
{
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::symlink_status(nativePath(path), error);
    using Type = std::filesystem::file_type;
    if (status.type() == Type::regular || status.type() == Type::not_found)
        return;
    const QString what = status.type() == Type::directory ? QStringLiteral("a folder")
                         : status.type() == Type::symlink ? QStringLiteral("a link")
                         : status.type() == Type::block || status.type() == Type::character
                             ? QStringLiteral("a device")
                             : QStringLiteral("not a file");
    throw Error(Error::Code::InvalidDevice,
                QStringLiteral("The backup cannot be written to \"%1\": it is %2, and a backup is "
                               "written only as a file of its own. Nothing was written there.")
                    .arg(QDir::toNativeSeparators(path), what));
}

void renameOver(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(nativePath(from), nativePath(to), error);
    if (error)
        throw Error(Error::Code::FileError, QStringLiteral("\"%1\" cannot be replaced: %2")
                                                .arg(QDir::toNativeSeparators(to),
                                                     QString::fromStdString(error.message())));
    syncFolder(QFileInfo(to).absolutePath());
}

WorkFolder::WorkFolder(const QString& base) : m_dir(workFolderTemplate(base))
{
    if (!m_dir.isValid())
        throw Error(Error::Code::FileError,
                    QStringLiteral("The folder \"%1\" cannot be written: %2")
                        .arg(QDir::toNativeSeparators(base), m_dir.errorString()));
    m_inUse = std::make_unique<QLockFile>(m_dir.filePath(kInUseName));
    m_inUse->setStaleLockTime(0); // stale only when its process has gone, however long it runs
    if (!m_inUse->tryLock(0))
        throw Error(Error::Code::FileError, QStringLiteral("The work folder \"%1\" cannot be used.")
                                                .arg(QDir::toNativeSeparators(m_dir.path())));
}

WorkFolder::~WorkFolder() = default;

void removeStaleWorkFolders(const QString& base)
{
    const QDir dir(base);
    const QStringList names =
        dir.entryList({kWorkPrefix + '*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QDir folder(dir.filePath(name));
        {
            // A folder still being made has no lock yet: it holds nothing and is left alone.
            QLockFile inUse(folder.filePath(kInUseName));
            inUse.setStaleLockTime(0);
            if (!QFileInfo::exists(folder.filePath(kInUseName)) || !inUse.tryLock(0))
                continue;
        }
        QDir(folder).removeRecursively();
    }
}

void removeLeftoverWork()
{
    removeStaleWorkFolders(QDir::tempPath());
    editPlaces([](QStringList& places) {
        places.removeIf([](const QString& place) {
            removeStaleWorkFolders(place);
            return !holdsWorkFolders(place); // one that a running backup still uses stays
        });
    });
}

} // namespace backup::files

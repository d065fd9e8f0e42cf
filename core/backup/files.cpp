#include "files.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>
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

} // namespace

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
    if (file.write(static_cast<const char*>(data), size) != size)
        throwWriteFailure(file, false);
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

WorkFolder::WorkFolder(const QString& base)
    : m_dir(QDir(base).filePath(kWorkPrefix + QStringLiteral("XXXXXX")))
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

} // namespace backup::files

#include "databasesetup.h"

#include "core/schema/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace login {

namespace {

const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Makes the folders of path that are missing, each open to its owner only. Folders that exist
// keep their rights: they may be shared ones the user chose.
void makeFolders(const QString& path)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    if (folder.exists())
        return;
    makeFolders(folder.absolutePath());
    if (!QDir().mkdir(folder.absolutePath(), kOwnerOnly | QFile::ExeOwner))
        throw db::Error(QStringLiteral("The folder \"%1\" cannot be made.")
                            .arg(QDir::toNativeSeparators(folder.absolutePath())));
}

} // namespace

db::Connection createDatabase(const QString& target)
{
    QString newFile;
    const bool postgres = target.startsWith(QStringLiteral("postgresql:"));
    if (!postgres) {
        const QString path = target.startsWith(QStringLiteral("sqlite:")) ? target.mid(7) : target;
        if (!QFileInfo::exists(path))
            newFile = path;
    }
    try {
        if (!newFile.isEmpty())
            makeFolders(newFile);
        db::Connection connection =
            db::Connection::open(target, newFile.isEmpty() ? db::Connection::OpenMode::Existing
                                                           : db::Connection::OpenMode::Create);
        // Before the first row is written; SQLite gives its journals the file's rights.
        if (!newFile.isEmpty() && !QFile::setPermissions(newFile, kOwnerOnly))
            throw db::Error(QStringLiteral("The access rights of \"%1\" cannot be set.")
                                .arg(QDir::toNativeSeparators(newFile)));
        schema::install(connection);
        return connection;
    } catch (...) {
        if (!newFile.isEmpty())
            QFile::remove(newFile);
        throw;
    }
}

void removeDatabaseFile(db::Connection& connection)
{
    const QString path = connection.filePath();
    connection.close();
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace login

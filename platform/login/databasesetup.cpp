#include "databasesetup.h"

#include "core/schema/schema.h"

#include <QFile>
#include <QFileInfo>

namespace login {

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
        db::Connection connection =
            db::Connection::open(target, newFile.isEmpty() ? db::Connection::OpenMode::Existing
                                                           : db::Connection::OpenMode::Create);
        schema::install(connection);
        return connection;
    } catch (...) {
        if (!newFile.isEmpty())
            QFile::remove(newFile);
        throw;
    }
}

} // namespace login

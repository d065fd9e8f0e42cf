#include "connectionsettings.h"

#include "databasesetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace login {

namespace {

const QString kGroup = QStringLiteral("Connection");

bool isUri(const QString& conninfo)
{
    return conninfo.startsWith(QStringLiteral("postgresql://")) ||
           conninfo.startsWith(QStringLiteral("postgres://"));
}

SplitConnection splitUri(const QString& conninfo)
{
    QUrl url(conninfo);
    SplitConnection split{conninfo, url.password()};
    QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("password"))) {
        split.password = query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
        query.removeAllQueryItems(QStringLiteral("password"));
        url.setQuery(query);
    }
    if (split.password.isEmpty())
        return split;
    url.setPassword(QString());
    split.connection = url.toString();
    return split;
}

} // namespace

SplitConnection splitPassword(const QString& conninfo)
{
    if (isUri(conninfo))
        return splitUri(conninfo);
    // keyword = value, the value plain or in apostrophes with backslash escapes.
    static const QRegularExpression pair(QStringLiteral(R"((\w+)\s*=\s*('(?:[^'\\]|\\.)*'|\S*))"));
    SplitConnection split;
    QStringList kept;
    for (auto it = pair.globalMatch(conninfo); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).compare(QStringLiteral("password"), Qt::CaseInsensitive) != 0) {
            kept << m.captured(0);
            continue;
        }
        QString value = m.captured(2);
        if (value.startsWith(QLatin1Char('\'')) && value.size() >= 2)
            value = value.mid(1, value.size() - 2)
                        .replace(QStringLiteral("\\'"), QStringLiteral("'"))
                        .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        split.password = value;
    }
    split.connection = split.password.isEmpty() ? conninfo : kept.join(QLatin1Char(' '));
    return split;
}

bool protectSettingsFile()
{
    const QSettings settings;
    if (settings.format() != QSettings::NativeFormat && settings.format() != QSettings::IniFormat)
        return true;
#ifdef Q_OS_WIN
    if (settings.format() == QSettings::NativeFormat)
        return true; // the registry keeps each user's settings apart
#endif
    const QFileInfo file(settings.fileName());
    if (!file.exists()) {
        QDir().mkpath(file.absolutePath());
        QFile create(file.absoluteFilePath());
        if (!create.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
    }
    return QFile::setPermissions(file.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
}

ConnectionSettings ConnectionSettings::load()
{
    QSettings s;
    s.beginGroup(kGroup);
    ConnectionSettings c;
    c.engine = s.value(QStringLiteral("Engine")).toString() == QLatin1String("postgresql")
                   ? Engine::PostgreSQL
                   : Engine::SQLite;
    c.sqliteFile = s.value(QStringLiteral("SqliteFile")).toString();
    // A password that an older version kept is not taken up again.
    c.postgresConnection =
        splitPassword(s.value(QStringLiteral("PostgresConnection")).toString()).connection;
    return c;
}

void ConnectionSettings::save() const
{
    QSettings s;
    s.beginGroup(kGroup);
    s.setValue(QStringLiteral("Engine"), engine == Engine::PostgreSQL ? QStringLiteral("postgresql")
                                                                      : QStringLiteral("sqlite"));
    s.setValue(QStringLiteral("SqliteFile"), sqliteFile);
    s.setValue(QStringLiteral("PostgresConnection"), splitPassword(postgresConnection).connection);
}

QString ConnectionSettings::defaultSqliteFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("clinic.sqlite"));
}

bool ConnectionSettings::usesDefaultFile() const
{
    return QFileInfo(sqlitePath()).absoluteFilePath() ==
           QFileInfo(defaultSqliteFile()).absoluteFilePath();
}

bool ConnectionSettings::makesNewFile() const
{
    return engine == Engine::SQLite && !QFileInfo::exists(sqlitePath());
}

QString ConnectionSettings::description() const
{
    if (engine == Engine::PostgreSQL)
        return QStringLiteral("PostgreSQL %1").arg(splitPassword(postgresConnection).connection);
    return QStringLiteral("SQLite file %1").arg(QDir::toNativeSeparators(sqlitePath()));
}

db::Connection openDatabase(const ConnectionSettings& settings, const QString& password)
{
    if (settings.engine == ConnectionSettings::Engine::PostgreSQL) {
        if (settings.postgresConnection.trimmed().isEmpty())
            throw db::Error(QStringLiteral("Please enter the connection string of the "
                                           "PostgreSQL database."));
        const SplitConnection split = splitPassword(settings.postgresConnection);
        return db::Connection::openPostgres(split.connection,
                                            password.isEmpty() ? split.password : password);
    }
    const QString path = settings.sqlitePath();
    if (settings.usesDefaultFile() && !QFileInfo::exists(path)) {
        db::Connection connection = createDatabase(path);
        // The program's own data folder, also when it was there before, is its owner's only.
        QFile::setPermissions(QFileInfo(path).absolutePath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return connection;
    }
    return db::Connection::openSqlite(path);
}

} // namespace login

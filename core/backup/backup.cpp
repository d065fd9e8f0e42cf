#include "backup.h"

#include "engines.h"
#include "files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace backup {

namespace {

const QString kOptionsGroup = QStringLiteral("Options");
const QString kPasswordKey = QStringLiteral("BackupMediaPassword");

// The settings file holds the media password: it is made readable only by its owner before
// the password is written into it (the settings writer keeps an existing file's rights) and
// again afterwards. Settings kept outside a file (the Windows registry) are per-user already.
void protectSettingsFile(const QSettings& settings)
{
#ifdef Q_OS_WIN
    if (settings.format() != QSettings::IniFormat)
        return; // the registry
#else
    if (settings.format() != QSettings::IniFormat && settings.format() != QSettings::NativeFormat)
        return;
#endif
    const QFileInfo file(settings.fileName());
    if (!file.exists()) {
        QDir().mkpath(file.absolutePath());
        QFile create(file.absoluteFilePath());
        if (!create.open(QIODevice::WriteOnly | QIODevice::Append))
            throw Error(
                Error::Code::FileError,
                QStringLiteral("The settings file \"%1\" cannot be written: %2")
                    .arg(QDir::toNativeSeparators(file.absoluteFilePath()), create.errorString()));
    }
    files::makeOwnerOnly(file.absoluteFilePath());
}

void writePasswordSetting(const QVariant& value)
{
    QSettings settings;
    protectSettingsFile(settings);
    settings.beginGroup(kOptionsGroup);
    if (value.isValid())
        settings.setValue(kPasswordKey, value);
    else
        settings.remove(kPasswordKey);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Error(Error::Code::FileError, QStringLiteral("The settings cannot be saved."));
    protectSettingsFile(settings);
}

void makeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        throw Error(Error::Code::FileError,
                    QStringLiteral("The backup folder \"%1\" cannot be made.")
                        .arg(QDir::toNativeSeparators(folder)));
    files::makeOwnerOnly(folder, true);
}

bool isPostgres(const db::Connection& connection)
{
    return connection.engine() == db::Engine::PostgreSQL;
}

// SQLite's SQLITE_FULL and PostgreSQL's disk_full, or SQLite's words for them.
bool isDiskFull(const db::Error& e)
{
    return e.code() == QLatin1String("13") || e.code() == QLatin1String("53100") ||
           e.message().contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive);
}

// Runs a step that uses the program's connection; its failures become backup errors.
template <typename Step> void onConnection(Step step)
{
    try {
        step();
    } catch (const db::Error& e) {
        if (isDiskFull(e))
            throw Error::diskFull(e.message());
        throw Error(Error::Code::DatabaseError, e.message());
    }
}

// Work folders that killed runs left: in the temporary folder, in the folder of the backups
// (a backup file is written there before it takes its name), and (an SQLite restore makes
// its copy beside the database) in the database's folder.
void removeStaleWork(const db::Connection& connection, const QString& deviceFolder)
{
    files::removeStaleWorkFolders(QDir::tempPath());
    files::removeStaleWorkFolders(deviceFolder);
    if (!isPostgres(connection))
        files::removeStaleWorkFolders(QFileInfo(connection.filePath()).absolutePath());
}

std::function<void(const QString&)>& afterWorkCopyHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

QString engineName(Content content)
{
    return content == Content::SQLiteDatabase ? QStringLiteral("SQLite")
                                              : QStringLiteral("PostgreSQL");
}

Reconnect withDefaults(Reconnect hooks, const db::Connection& connection)
{
    if (!hooks.close)
        hooks.close = [c = connection]() mutable { c.close(); };
    if (!hooks.reopen) {
        hooks.reopen = [c = connection]() mutable {
            c.reopen();
            return c;
        };
    }
    return hooks;
}

// After a restore, successful or not: the connection is open again with its usual time-out.
void settle(db::Connection& connection, const Reconnect& hooks)
{
    onConnection([&] {
        if (!connection.isOpen())
            connection = hooks.reopen();
        connection.setCommandTimeout(kNormalTimeout);
    });
}

} // namespace

QString deviceName(const db::Connection& connection)
{
    QString name;
    onConnection([&] {
        db::Recordset rs = connection.execute(QStringLiteral("SELECT BackUpAlias FROM AppConfig"));
        if (!rs.isEmpty())
            name = rs.text(QStringLiteral("BackUpAlias")).trimmed();
    });
    return name.isEmpty() ? kDefaultDeviceName : name;
}

void checkDeviceName(const QString& name)
{
    static const QRegularExpression forbidden(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f\x7f])"));
    static const QRegularExpression onlyDots(QStringLiteral(R"(^\.+$)"));
    if (name.trimmed().isEmpty() || name.contains(forbidden) || onlyDots.match(name).hasMatch())
        throw Error(Error::Code::InvalidDevice,
                    QStringLiteral("The backup device name \"%1\" cannot be used as a file name "
                                   "in the backup folder: it must not be empty or only dots, and "
                                   "must not hold any of / \\ : * ? \" < > | or control "
                                   "characters. Please change the Backup File Name in the "
                                   "Application Configuration.")
                        .arg(QString(name).remove(
                            QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")))));
}

QString backupFolder(const db::Connection& connection)
{
    const QString base = isPostgres(connection)
                             ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                             : QFileInfo(connection.filePath()).absolutePath();
    return QDir(base).filePath(QStringLiteral("Backup"));
}

QString devicePath(const db::Connection& connection, const QString& name)
{
    checkDeviceName(name);
    return QDir(backupFolder(connection)).filePath(name + kDeviceExtension);
}

QString mediaPassword()
{
    QSettings settings;
    settings.beginGroup(kOptionsGroup);
    return settings.value(kPasswordKey).toString();
}

bool hasMediaPassword()
{
    return !mediaPassword().isEmpty();
}

void setMediaPassword(const QString& password)
{
    if (password.isEmpty())
        throw Error(Error::Code::NoPassword, QStringLiteral("The media password cannot be empty."));
    writePasswordSetting(password);
}

void clearMediaPassword()
{
    writePasswordSetting(QVariant());
}

void backUpDatabase(db::Connection& connection, const QString& deviceFile, const QString& password)
{
    if (password.isEmpty())
        throw Error(Error::Code::NoPassword, QStringLiteral("No media password is set."));
    removeStaleWork(connection, QFileInfo(deviceFile).absolutePath());
    makeFolder(QFileInfo(deviceFile).absolutePath());
    onConnection([&] { connection.setCommandTimeout(kBackupTimeout); });
    try {
        onConnection([&] {
            if (isPostgres(connection))
                postgres::backUp(connection, deviceFile, password);
            else
                sqlite::backUp(connection, deviceFile, password);
        });
    } catch (...) {
        try {
            connection.setCommandTimeout(kNormalTimeout);
        } catch (const db::Error&) {
            // The backup's own failure is what the user must see.
        }
        throw;
    }
    onConnection([&] { connection.setCommandTimeout(kNormalTimeout); });
}

void restoreDatabase(db::Connection& connection, const QString& backupFile, const QString& password,
                     const Reconnect& reconnect, const std::function<void()>& opened)
{
    if (password.isEmpty())
        throw Error(Error::Code::NoPassword, QStringLiteral("No media password is set."));
    if (connection.inTransaction())
        throw Error(Error::Code::DatabaseInUse,
                    QStringLiteral("A change is still being saved on this workstation; please "
                                   "try again when it is finished."));
    removeStaleWork(connection, backupFolder(connection));
    const Reconnect hooks = withDefaults(reconnect, connection);
    const std::function<void()> onOpened = opened ? opened : [] {};
    try {
        onConnection([&] {
            connection.setCommandTimeout(kRestoreTimeout);
            if (isPostgres(connection))
                postgres::restore(connection, backupFile, password, hooks, onOpened);
            else
                sqlite::restore(connection, backupFile, password, hooks, onOpened);
        });
    } catch (const Error& failure) {
        try {
            settle(connection, hooks);
        } catch (const Error& e) {
            throw Error(failure.code(), failure.message() + QStringLiteral("\n\n") + e.message());
        }
        throw;
    }
    settle(connection, hooks);
}

void ensureOpen(db::Connection& connection, const Reconnect& reconnect)
{
    settle(connection, withDefaults(reconnect, connection));
}

bool matchesPattern(const QString& fileName, const QString& pattern)
{
    const QStringList parts = pattern.split(';', Qt::SkipEmptyParts);
    bool any = false;
    for (const QString& part : parts) {
        const QString wildcard = part.trimmed();
        if (wildcard.isEmpty())
            continue;
        any = true;
        if (QRegularExpression::fromWildcard(wildcard, Qt::CaseInsensitive)
                .match(fileName)
                .hasMatch())
            return true;
    }
    return !any; // an empty pattern lists every file
}

void openBackup(const QString& backupFile, const QString& plainPath, const QString& password,
                Content expected, const std::function<void()>& opened)
{
    const Content content = readBackupFile(backupFile, plainPath, password);
    opened();
    if (content != expected)
        throw Error(Error::Code::OtherEngine,
                    QStringLiteral("The file \"%1\" is a backup of %2 %3 database; it cannot "
                                   "replace this %4 database.")
                        .arg(QDir::toNativeSeparators(backupFile),
                             content == Content::SQLiteDatabase ? QStringLiteral("an")
                                                                : QStringLiteral("a"),
                             engineName(content), engineName(expected)));
}

void setAfterWorkCopy(std::function<void(const QString&)> hook)
{
    afterWorkCopyHook() = std::move(hook);
}

void afterWorkCopy(const QString& workCopy)
{
    if (afterWorkCopyHook())
        afterWorkCopyHook()(workCopy);
}

} // namespace backup

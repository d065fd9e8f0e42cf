/*
 * Backs up and restores the program's database under a media password, putting shared checks,
 * time-outs and error handling around the SQLite and PostgreSQL engines. A backup checks password
 * and target, clears old work folders, makes the folder and lets the engine write. A restore hands
 * the engine callbacks for the opened file and for keeping the current data, and settle() then
 * makes the connection usable again. Database failures in steps run through onConnection() become
 * backup Errors. The password is kept in the keyring; mediaPassword(), setMediaPassword() and
 * clearMediaPassword() first try to move an older settings entry there.
 */
#include "backup.h"

#include "engines.h"
#include "files.h"
#include "keyring.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace backup {

namespace {

const QString kPasswordKey = QStringLiteral("BackupMediaPassword");
// Where an earlier version kept the media password in plain text: the per-user settings.
const QString kOldPasswordSetting = QStringLiteral("Options/BackupMediaPassword");

// Moves a media password that an earlier version left in the settings file into the keyring.
// It leaves the settings file only once the keyring gives it back: the backups written with it
// cannot be restored without it. Gives why it stays, or nothing when there is none left.
std::optional<QString> moveOldPasswordToKeyring()
{
    QSettings settings;
    if (!settings.contains(kOldPasswordSetting))
        return std::nullopt;
    const QString old = settings.value(kOldPasswordSetting).toString();
    const keyring::Access& keys = keyring::current();
    // No value means that no keyring answers; an empty text means that it answers but holds no
    // media password. The old password is written just in the second case, so a different one
    // already in the keyring is not overwritten.
    std::optional<QString> kept = keys.read(kPasswordKey);
    const bool keyringEmpty = kept && kept->isEmpty();
    // The keyring is read again after the write, so that the comparison below rests on what it
    // really gives back and not on write() reporting success.
    if (keyringEmpty && !old.isEmpty() && keys.write(kPasswordKey, old))
        kept = keys.read(kPasswordKey);
    // With "abc" in the settings: a keyring that now gives "abc" lets the setting go, one that
    // gives "xyz" or does not answer keeps it. An empty old password has nothing to lose, so its
    // entry is removed whatever the keyring says.
    if (!old.isEmpty() && kept != old) {
        if (!kept)
            return QStringLiteral("no keyring answers on this workstation");
        return keyringEmpty ? QStringLiteral("the keyring did not keep it")
                            : QStringLiteral("the keyring holds a different media password");
    }
    settings.remove(kOldPasswordSetting);
    settings.sync();
    return std::nullopt;
}

// Narrows the rights of a folder made here; one that already exists is left with the rights it
// has. Missing parent folders are made too, but just the last folder is made owner-only.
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

// The engine's own backup, without the checks and time-outs around it.
void backUpWith(db::Connection& connection, const QString& deviceFile, const QString& password)
{
    if (isPostgres(connection))
        postgres::backUp(connection, deviceFile, password);
    else
        sqlite::backUp(connection, deviceFile, password);
}

// A file of the backup folder that no backup holds yet, for a safety copy taken now.
QString newSafetyCopyPath(const QString& folder)
{
    // The time is taken once, so that all names tried bear the same second. If "Before restore
    // 2026-12-17 14-05-09.bak" exists, the next tries are "Before restore 2026-12-17 14-05-09
    // (2).bak", then "(3)", until a name is free. An earlier safety copy is therefore not
    // overwritten.
    const QDateTime now = QDateTime::currentDateTime();
    QString path = QDir(folder).filePath(safetyCopyName(now));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(safetyCopyName(now).replace(
            kDeviceExtension, QStringLiteral(" (%1)%2").arg(n).arg(kDeviceExtension)));
    return path;
}

// Before a restore replaces the database, it is kept as a backup in the backup folder; the
// restore stops (Error) when it cannot be kept.
QString keepSafetyCopy(db::Connection& connection, const QString& password)
{
    const QString folder = backupFolder(connection);
    try {
        makeFolder(folder);
        const QString path = newSafetyCopyPath(folder);
        // The copy runs without a time-out, and the restore that goes on after it gets its own
        // back. If the copy fails, the time-out stays lifted until settle() sets the normal one.
        connection.setCommandTimeout(kBackupTimeout);
        backUpWith(connection, path, password);
        connection.setCommandTimeout(kRestoreTimeout);
        return path;
    } catch (const Error& e) {
        // The code of the first failure is kept, so that callers can still tell the kinds of
        // failure apart; just the message gets the new opening.
        throw Error(e.code(), QStringLiteral("The current data could not be kept as a backup "
                                             "before the restore, so nothing was restored.\n\n") +
                                  e.message());
    }
}

// One hook for the whole process, made at the first call. setStageHook() assigns through this
// reference and atStage() calls through it; it starts out empty.
std::function<void(Stage, const QString&)>& stageHook()
{
    static std::function<void(Stage, const QString&)> hook;
    return hook;
}

// Everything but SQLiteDatabase is named PostgreSQL. That holds because readBackupFile() refuses a
// file whose content byte is neither of the two.
QString engineName(Content content)
{
    return content == Content::SQLiteDatabase ? QStringLiteral("SQLite")
                                              : QStringLiteral("PostgreSQL");
}

// Fills in just the hooks that are missing, in a copy, so the caller's Reconnect is unchanged.
// Each default holds its own copy of the connection and does not refer to the caller's variable;
// reopen gives its copy back, and settle() assigns it to the caller's connection.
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
    // A restore that stopped before closing the connection needs no reopening, just the usual
    // time-out. A failure of either step comes out as a backup Error.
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

// For example "Shop.2" passes, while "..", "a/b" and a name of blanks are refused. The message
// shows the name without its control characters, so they do not reach the screen.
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

// Builds the path without touching the disk; makeFolder() creates the folder when a backup or a
// safety copy is about to be written.
QString backupFolder(const db::Connection& connection)
{
    const QString base = isPostgres(connection)
                             ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                             : QFileInfo(connection.filePath()).absolutePath();
    return QDir(base).filePath(QStringLiteral("Backup"));
}

QString devicePath(const db::Connection& connection, const QString& name)
{
    // Checked before the path is built, so that a name such as "../x" cannot lead out of the
    // backup folder.
    checkDeviceName(name);
    return QDir(backupFolder(connection)).filePath(name + kDeviceExtension);
}

QString mediaPassword()
{
    // The result is not needed here: if the move fails, the keyring's answer still decides. Since
    // it is tried at each call, a keyring that answers later still receives the old password.
    moveOldPasswordToKeyring();
    return keyring::current().read(kPasswordKey).value_or(QString());
}

bool hasMediaPassword()
{
    return !mediaPassword().isEmpty();
}

bool setMediaPassword(const QString& password)
{
    if (password.isEmpty())
        throw Error(Error::Code::NoPassword, QStringLiteral("The media password cannot be empty."));
    // Moved before the new password is written. The other way round, the old setting would be
    // found to differ from the keyring and would stay in the settings file.
    moveOldPasswordToKeyring();
    return keyring::current().write(kPasswordKey, password);
}

void clearMediaPassword()
{
    // Once the old setting has been moved, removing the keyring entry leaves nothing that a later
    // mediaPassword() could bring back from the settings.
    moveOldPasswordToKeyring();
    keyring::current().remove(kPasswordKey);
}

// An empty answer counts as well: the keyring is there, it just holds no media password yet.
bool canKeepMediaPassword()
{
    return keyring::current().read(kPasswordKey).has_value();
}

QString removeLeftovers()
{
    // A failed clean-up is logged and goes no further, so that it stops neither the start of the
    // program nor the move of the password below.
    try {
        files::removeLeftoverWork();
    } catch (const Error& e) {
        qWarning("Leftovers of an earlier backup or restore could not be looked for: %s",
                 qUtf8Printable(e.message()));
    }
    const std::optional<QString> why = moveOldPasswordToKeyring();
    if (!why)
        return {};
    const QString settingsFile = QDir::toNativeSeparators(QSettings().fileName());
    qWarning("The media password of an earlier version stays in the settings file %s: %s.",
             qUtf8Printable(settingsFile), qUtf8Printable(*why));
    return QStringLiteral("The media password that an earlier version of the program kept in "
                          "the settings file \"%1\" could not be moved into the keyring: %2.\n\n"
                          "It stays in the settings file, so that the backups written with it can "
                          "still be restored, until the keyring keeps it.")
        .arg(settingsFile, *why);
}

// The time is written with hyphens because a colon is refused in device names and cannot stand in
// a Windows file name.
QString safetyCopyName(const QDateTime& at)
{
    return QStringLiteral("Before restore %1%2")
        .arg(at.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")), kDeviceExtension);
}

void backUpDatabase(db::Connection& connection, const QString& deviceFile, const QString& password)
{
    if (password.isEmpty())
        throw Error(Error::Code::NoPassword, QStringLiteral("No media password is set."));
    files::checkWritableTarget(deviceFile); // before anything is made beside it
    removeStaleWork(connection, QFileInfo(deviceFile).absolutePath());
    makeFolder(QFileInfo(deviceFile).absolutePath());
    onConnection([&] { connection.setCommandTimeout(kBackupTimeout); });
    try {
        onConnection([&] { backUpWith(connection, deviceFile, password); });
    } catch (...) {
        try {
            connection.setCommandTimeout(kNormalTimeout);
        } catch (const db::Error&) {
            // The backup's own failure is what the user must see.
        }
        // Throws the backup's own exception again, with its type and code; the handler for the
        // time-out has already ended by now.
        throw;
    }
    onConnection([&] { connection.setCommandTimeout(kNormalTimeout); });
}

QString restoreDatabase(db::Connection& connection, const QString& backupFile,
                        const QString& password, const Reconnect& reconnect,
                        const std::function<void()>& opened)
{
    if (password.isEmpty())
        throw Error(Error::Code::NoPassword, QStringLiteral("No media password is set."));
    // Checked before any folder is cleared or the connection is touched, because the restore
    // closes the connection, and an open transaction would not outlive that.
    if (connection.inTransaction())
        throw Error(Error::Code::DatabaseInUse,
                    QStringLiteral("A change is still being saved on this workstation; please "
                                   "try again when it is finished."));
    removeStaleWork(connection, backupFolder(connection));
    const Reconnect hooks = withDefaults(reconnect, connection);
    QString safetyCopy;
    RestoreSteps steps;
    // An empty std::function throws when it is called, so a missing callback is replaced by one
    // that does nothing.
    steps.opened = opened ? opened : [] {};
    // Runs when the engine calls it and leaves the path in safetyCopy, which is returned at the
    // end. The references it captures are valid because the engine's restore finishes within this
    // function.
    steps.keepCurrent = [&] { safetyCopy = keepSafetyCopy(connection, password); };
    try {
        onConnection([&] {
            connection.setCommandTimeout(kRestoreTimeout);
            if (isPostgres(connection))
                postgres::restore(connection, backupFile, password, hooks, steps);
            else
                sqlite::restore(connection, backupFile, password, hooks, steps);
        });
    } catch (const Error& failure) {
        // The connection must be usable after a failed restore too. If reopening it also fails,
        // the user gets both messages, under the code of the restore's failure.
        try {
            settle(connection, hooks);
        } catch (const Error& e) {
            throw Error(failure.code(), failure.message() + QStringLiteral("\n\n") + e.message());
        }
        throw;
    }
    settle(connection, hooks);
    return safetyCopy;
}

void ensureOpen(db::Connection& connection, const Reconnect& reconnect)
{
    settle(connection, withDefaults(reconnect, connection));
}

// The wildcard must match the whole name, and one matching part is enough. With "*.bak; *.old" the
// blank before the second part is trimmed, so "x.OLD" matches and "x.old.txt" does not. A pattern
// such as " ; " has no usable part and counts as empty.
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
    // Called before the engine is compared, since the password has proved right even if the backup
    // turns out to belong to the other engine. It must not be empty.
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

void setStageHook(std::function<void(Stage, const QString&)> hook)
{
    stageHook() = std::move(hook);
}

// Does nothing while no hook is set. The hook runs within the calling step, which waits for it to
// return.
void atStage(Stage stage, const QString& file)
{
    if (stageHook())
        stageHook()(stage, file);
}

} // namespace backup

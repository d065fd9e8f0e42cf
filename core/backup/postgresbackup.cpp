// Backup and restore of a PostgreSQL database with the server's own dump tools.
#include "backupfile.h"
#include "core/schema/schema.h"
#include "engines.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace backup::postgres {

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The tool on the search path (Debian's wrappers pick the right version), else the newest
// installed server version's own.
QString toolPath(const QString& tool)
{
    QString path = QStandardPaths::findExecutable(tool);
    if (!path.isEmpty())
        return path;
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : found) {
        path = versions.filePath(version + QStringLiteral("/bin/") + tool);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    throw Error(Error::Code::ToolFailed,
                QStringLiteral("The PostgreSQL program %1 is not installed on this workstation.")
                    .arg(tool));
}

// Runs a tool with an argument list (never through a shell) and gives its output. The
// password is never an argument: the tools read the standard password file.
QString runTool(const QString& tool, const QStringList& arguments, int timeoutSeconds,
                const QString& failure)
{
    QProcess process;
    process.setProgram(toolPath(tool));
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        throw Error(
            Error::Code::ToolFailed,
            QStringLiteral("The program %1 could not be run: %2").arg(tool, process.errorString()));
    if (!process.waitForFinished(timeoutSeconds > 0 ? timeoutSeconds * 1000 : -1)) {
        process.kill(); // the server undoes whatever the tool's transaction had begun
        process.waitForFinished();
        throw Error(Error::Code::ToolFailed,
                    QStringLiteral("%1\n\n%2 did not finish within %3 seconds.")
                        .arg(failure, tool)
                        .arg(timeoutSeconds));
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw Error(Error::Code::ToolFailed,
                    errors.isEmpty() ? failure : failure + QStringLiteral("\n\n") + errors);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// A value of a libpq connection string, quoted.
QString conninfoValue(const QString& value)
{
    QString escaped = value;
    escaped.replace('\\', QStringLiteral("\\\\")).replace('\'', QStringLiteral("\\'"));
    return '\'' + escaped + '\'';
}

// The connection's own parameters for the tools, naming the database it works on (a later
// keyword wins in a libpq connection string).
QString toolConninfo(const db::Connection& connection)
{
    return connection.connectionString() + QStringLiteral(" dbname=") +
           conninfoValue(connection.databaseName());
}

// The archive must hold the clinic's tables and views.
void checkArchive(const QString& archive, const QString& backupFile)
{
    const QString damaged = QStringLiteral("The backup file \"%1\" does not hold a sound clinic "
                                           "database.")
                                .arg(native(backupFile));
    QString list;
    try {
        list =
            runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), archive}, 0, damaged);
    } catch (const Error& e) {
        throw Error(Error::Code::DamagedDatabase, e.message());
    }
    QSet<QString> objects; // "TABLE voucher", "VIEW vw_stockdetail", ...
    const QStringList lines = list.split('\n');
    for (const QString& line : lines) {
        if (line.startsWith(';'))
            continue;
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        // "<id>; <oid> <oid> TABLE public <name> <owner>"
        if (words.size() >= 6 &&
            (words[3] == QLatin1String("TABLE") || words[3] == QLatin1String("VIEW")))
            objects.insert(words[5].toLower());
    }
    for (const QString& table : schema::expectedTables())
        if (!objects.contains(table.toLower()))
            throw Error(Error::Code::DamagedDatabase,
                        damaged + QStringLiteral(" The table %1 is missing.").arg(table));
}

// A restore replaces the database for every workstation: refused while others use it.
void checkNoOtherSessions(const db::Connection& connection)
{
    const db::Recordset others = connection.execute(
        QStringLiteral("SELECT COALESCE(host(client_addr), 'local') AS client, application_name "
                       "FROM pg_stat_activity WHERE datname = current_database() "
                       "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"));
    if (others.isEmpty())
        return;
    QStringList clients;
    for (db::Recordset rs = others; !rs.eof(); rs.moveNext()) {
        const QString app = rs.text(QStringLiteral("application_name"));
        clients << rs.text(QStringLiteral("client")) +
                       (app.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(app));
    }
    throw Error(Error::Code::DatabaseInUse,
                QStringLiteral("The database \"%1\" is in use by %2 other connection(s): %3. A "
                               "restore replaces the database for every workstation; please "
                               "close the program on the other workstations and try again.")
                    .arg(connection.databaseName())
                    .arg(others.recordCount())
                    .arg(clients.join(QStringLiteral(", "))));
}

} // namespace

void backUp(db::Connection& connection, const QString& deviceFile, const QString& password)
{
    const WorkFolder work(QFileInfo(deviceFile).absolutePath());
    const QString archive = work.filePath(QStringLiteral("database.dump"));
    // pg_dump reads the whole database in one snapshot: a consistent copy while others work.
    runTool(QStringLiteral("pg_dump"),
            {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
             QStringLiteral("--file=") + archive,
             QStringLiteral("--dbname=") + toolConninfo(connection)},
            connection.commandTimeout(), QStringLiteral("The database could not be copied."));
    writeBackupFile(archive, Content::PostgreSQLArchive, deviceFile, password);
}

void restore(db::Connection& connection, const QString& backupFile, const QString& password,
             const Reconnect& hooks)
{
    const WorkFolder work(QDir::tempPath());
    const QString archive = work.filePath(QStringLiteral("database.dump"));
    if (readBackupFile(backupFile, archive, password) != Content::PostgreSQLArchive)
        throw Error(Error::Code::OtherEngine,
                    QStringLiteral("The file \"%1\" is a backup of an SQLite database; it "
                                   "cannot replace this PostgreSQL database.")
                        .arg(native(backupFile)));
    checkArchive(archive, backupFile);
    checkNoOtherSessions(connection);

    const QString target = toolConninfo(connection);
    const int timeout = connection.commandTimeout();
    // One transaction: either the whole backup replaces the database or nothing changes.
    whileClosed(connection, hooks, [&] {
        runTool(QStringLiteral("pg_restore"),
                {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                 QStringLiteral("--single-transaction"), QStringLiteral("--no-password"),
                 QStringLiteral("--dbname=") + target, archive},
                timeout, QStringLiteral("The database server refused the restore."));
    });
}

} // namespace backup::postgres

// Backup and restore of a PostgreSQL database with the server's own dump tools.
#include "backupfile.h"
#include "core/schema/schema.h"
#include "engines.h"
#include "files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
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

std::function<void(const QProcess&)>& toolObserver()
{
    static std::function<void(const QProcess&)> observer;
    return observer;
}

// The server password typed at log-in reaches a tool in a password file of its own (owner
// only, in a private work folder that goes with this object), never on its command line,
// where any user of the machine could read it. Without one the standard password file serves.
class ToolPassword
{
public:
    explicit ToolPassword(const QString& password = {})
    {
        if (password.isEmpty())
            return;
        m_folder = std::make_unique<files::WorkFolder>();
        m_file = m_folder->filePath(QStringLiteral("pgpass"));
        QFile file(m_file);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            throw Error(Error::Code::FileError,
                        QStringLiteral("The password file for the PostgreSQL programs cannot be "
                                       "made: %1")
                            .arg(file.errorString()));
        files::makeOwnerOnly(m_file);
        // Any server, port, database and user: the file serves this one tool only.
        QString escaped = password;
        escaped.replace('\\', QStringLiteral("\\\\")).replace(':', QStringLiteral("\\:"));
        const QByteArray line = QStringLiteral("*:*:*:*:%1\n").arg(escaped).toUtf8();
        files::writeAll(file, line.constData(), line.size());
        files::syncToDisk(file);
    }

    void applyTo(QProcessEnvironment& environment) const
    {
        if (m_file.isEmpty())
            return;
        environment.remove(QStringLiteral("PGPASSWORD")); // it would win over the file
        environment.insert(QStringLiteral("PGPASSFILE"), QDir::toNativeSeparators(m_file));
    }

private:
    std::unique_ptr<files::WorkFolder> m_folder;
    QString m_file;
};

// Starts a tool with an argument list (never through a shell). The password is never an
// argument. The tool's messages are in English, so that a full disk is recognised in them.
void startTool(QProcess& process, const QString& tool, const QStringList& arguments,
               const ToolPassword& password)
{
    process.setProgram(toolPath(tool));
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LC_ALL"));
    environment.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    password.applyTo(environment);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    if (toolObserver())
        toolObserver()(process);
    process.start();
    if (!process.waitForStarted())
        throw Error(
            Error::Code::ToolFailed,
            QStringLiteral("The program %1 could not be run: %2").arg(tool, process.errorString()));
}

// Waits for a started tool to end and gives what it wrote that was not read yet; a tool that
// failed, or did not end in time, is told with its own reason.
QString finishTool(QProcess& process, int timeoutSeconds, const QString& failure)
{
    const QString tool = QFileInfo(process.program()).fileName();
    // A tool whose output was read to its end may have ended already.
    if (process.state() != QProcess::NotRunning &&
        !process.waitForFinished(timeoutSeconds > 0 ? timeoutSeconds * 1000 : -1)) {
        process.kill(); // the server undoes whatever the tool's transaction had begun
        process.waitForFinished();
        throw Error(Error::Code::ToolFailed,
                    QStringLiteral("%1\n\n%2 did not finish within %3 seconds.")
                        .arg(failure, tool)
                        .arg(timeoutSeconds));
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (errors.contains(QLatin1String("No space left on device")))
        throw Error::diskFull(failure + QStringLiteral("\n\n") + errors);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw Error(Error::Code::ToolFailed,
                    errors.isEmpty() ? failure : failure + QStringLiteral("\n\n") + errors);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Runs a tool to its end and gives its output.
QString runTool(const QString& tool, const QStringList& arguments, int timeoutSeconds,
                const QString& failure, const ToolPassword& password = ToolPassword())
{
    QProcess process;
    startTool(process, tool, arguments, password);
    return finishTool(process, timeoutSeconds, failure);
}

// A value of a libpq connection string, quoted.
QString conninfoValue(const QString& value)
{
    QString escaped = value;
    escaped.replace('\\', QStringLiteral("\\\\")).replace('\'', QStringLiteral("\\'"));
    return '\'' + escaped + '\'';
}

// How a tool reaches the connection's database: its own parameters, naming the database it
// works on (a later keyword wins in a libpq connection string), and the password apart. A
// password written into the connection string is taken out of it, so that it never reaches
// a tool's command line; the one typed at log-in comes first.
struct ToolTarget
{
    QString conninfo;
    QString password;
};

ToolTarget toolTarget(const db::Connection& connection)
{
    static const QRegularExpression passwordEntry(
        QStringLiteral(R"((^|\s)(password\s*=\s*(?:'((?:[^'\\]|\\.)*)'|([^\s']\S*))))"));
    static const QRegularExpression escape(QStringLiteral(R"(\\(.))"));
    ToolTarget target{connection.connectionString(), connection.sessionPassword()};
    QString written;
    for (QRegularExpressionMatch m = passwordEntry.match(target.conninfo); m.hasMatch();
         m = passwordEntry.match(target.conninfo)) {
        written =
            m.captured(m.capturedStart(3) >= 0 ? 3 : 4).replace(escape, QStringLiteral("\\1"));
        target.conninfo.remove(m.capturedStart(2), m.capturedLength(2));
    }
    if (target.password.isEmpty())
        target.password = written;
    target.conninfo += QStringLiteral(" dbname=") + conninfoValue(connection.databaseName());
    return target;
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

// pg_dump's archive goes from its output straight into the encryption: no plain copy of the
// database is ever written to a disk.
void backUp(db::Connection& connection, const QString& deviceFile, const QString& password)
{
    const ToolTarget target = toolTarget(connection);
    const ToolPassword toolPassword(target.password);
    QProcess dump;
    // A backup that stops early must not leave the tool running.
    const auto stop = qScopeGuard([&] {
        if (dump.state() != QProcess::NotRunning) {
            dump.kill();
            dump.waitForFinished();
        }
    });
    // pg_dump reads the whole database in one snapshot: a consistent copy while others work.
    startTool(dump, QStringLiteral("pg_dump"),
              {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
               QStringLiteral("--dbname=") + target.conninfo},
              toolPassword);
    const int timeout = connection.commandTimeout();
    writeBackupFile(dump, Content::PostgreSQLArchive, deviceFile, password, [&] {
        finishTool(dump, timeout, QStringLiteral("The database could not be copied."));
    });
}

void restore(db::Connection& connection, const QString& backupFile, const QString& password,
             const Reconnect& hooks, const RestoreSteps& steps)
{
    const files::WorkFolder work;
    const QString archive = work.filePath(QStringLiteral("database.dump"));
    openBackup(backupFile, archive, password, Content::PostgreSQLArchive, steps.opened);
    checkArchive(archive, backupFile);
    checkNoOtherSessions(connection);
    steps.keepCurrent();

    const ToolTarget target = toolTarget(connection);
    const ToolPassword toolPassword(target.password);
    const int timeout = connection.commandTimeout();
    // One transaction: either the whole backup replaces the database or nothing changes.
    whileClosed(connection, hooks, [&] {
        runTool(QStringLiteral("pg_restore"),
                {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                 QStringLiteral("--single-transaction"), QStringLiteral("--no-password"),
                 QStringLiteral("--dbname=") + target.conninfo, archive},
                timeout, QStringLiteral("The database server refused the restore."), toolPassword);
    });
}

} // namespace backup::postgres

namespace backup {
void setToolObserver(std::function<void(const QProcess&)> observer)
{
    postgres::toolObserver() = std::move(observer);
}
} // namespace backup

/*
 * Runs a throwaway PostgreSQL server for a test through child processes. The pg-sandbox script
 * creates it and finally removes it from service, while pg_ctl does the stops and starts in
 * between. The constructor learns the folder and port from the script's output, and later commands
 * and the connection string are built from these two. Each step blocks until its process ends or
 * times out.
 */
#include "pgserver.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <unistd.h>

namespace testdb {

namespace {

const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");

// Runs a program as the owner of the server's files: the "postgres" user when the tests
// run as root, who may not run a server.
bool runAsOwner(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                  QStringLiteral("--"), program} +
                          arguments);
    else
        process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    // The exit code means something only after a normal exit, so a crash counts as failure.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

PrivateServer::PrivateServer()
{
    QProcess sandbox;
    sandbox.start(QStringLiteral(TIBRA_SOURCE_DIR "/scripts/pg-sandbox"),
                  {QStringLiteral("start")});
    if (!sandbox.waitForFinished(180000) || sandbox.exitCode() != 0)
        return;
    // "connection string|folder"
    const QStringList parts =
        QString::fromLocal8Bit(sandbox.readAllStandardOutput()).trimmed().split('|');
    if (parts.size() != 2)
        return;
    m_folder = parts[1];
    m_port = QRegularExpression(QStringLiteral(R"(\bport=(\d+))")).match(parts[0]).captured(1);
    // From now on on the folder's socket only: while this server is down, another test's
    // server may take its network port.
    m_running = stop() && start();
}

PrivateServer::~PrivateServer()
{
    // An empty folder means the constructor got no usable answer; otherwise the script runs even
    // after stop() or kill().
    if (!m_folder.isEmpty())
        QProcess::execute(QStringLiteral(TIBRA_SOURCE_DIR "/scripts/pg-sandbox"),
                          {QStringLiteral("stop"), m_folder});
}

QString PrivateServer::connectionString() const
{
    // libpq takes a host beginning with a slash as a socket directory; the port still selects the
    // socket file in it.
    return QStringLiteral("host=%1 port=%2 user=postgres dbname=postgres connect_timeout=10")
        .arg(m_folder, m_port);
}

bool PrivateServer::stop()
{
    // Cleared first, so isRunning() is false even if pg_ctl fails.
    m_running = false;
    return control({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")});
}

bool PrivateServer::kill()
{
    m_running = false;
    return control({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("immediate")});
}

bool PrivateServer::start()
{
    m_running = control(
        {QStringLiteral("start"), QStringLiteral("-o"),
         QStringLiteral("-c listen_addresses='' -p %1 -k %2 -c fsync=off").arg(m_port, m_folder)});
    return m_running;
}

bool PrivateServer::control(const QStringList& arguments)
{
    // pg_ctl waits up to 60 seconds, within the 120 that runAsOwner() allows, so it can report its
    // own timeout.
    return runAsOwner(kBin + QStringLiteral("pg_ctl"),
                      QStringList{QStringLiteral("-D"), m_folder + QStringLiteral("/data"),
                                  QStringLiteral("-l"), m_folder + QStringLiteral("/server.log"),
                                  QStringLiteral("-w"), QStringLiteral("-t"),
                                  QStringLiteral("60")} +
                          arguments);
}

} // namespace testdb

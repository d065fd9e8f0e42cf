#pragma once

#include <QString>

namespace testdb {

// A PostgreSQL server of one test's own (scripts/pg-sandbox), which the test stops and starts
// again as a server restart does under every workstation. It listens on a socket in its own
// folder only, so that no other server can take its place while it is down.
class PrivateServer
{
public:
    // Starts the server; isRunning() tells whether it came up.
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool isRunning() const { return m_running; }
    // A libpq connection string to the server's "postgres" database.
    QString connectionString() const;
    // Stops the server (its sessions end at once) or starts it again; true when done.
    bool stop();
    bool start();
    // Ends the server at once, as a killed server ends: its sessions are cut and nothing is
    // shut down in order; start() brings it up again after its recovery.
    bool kill();

private:
    bool control(const QStringList& arguments);

    QString m_folder;
    QString m_port;
    bool m_running = false;
};

} // namespace testdb

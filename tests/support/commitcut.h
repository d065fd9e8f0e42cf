#pragma once

#include <QString>
#include <chrono>
#include <memory>

namespace testsupport {

// A TCP proxy on the loopback interface between the program and a PostgreSQL server, which
// breaks the connection at a commit the way a server restart does: at the next COMMIT that
// passes through it, it closes every connection and refuses new ones for a while. It runs on
// a thread of its own, so that it goes on while the program waits for the server.
//
// The connections it carries must not be encrypted (conninfo() says so), so that it can see
// the commit go by.
class CommitCut
{
public:
    enum class Cut
    {
        ReplyPassed,    // the server commits and its answer reaches the program
        ReplyWithheld,  // the server commits; its answer is lost
        CommitWithheld, // the COMMIT never reaches the server
        MidTransaction  // the first statement after BEGIN never reaches the server
    };

    // A proxy to the server at host (an address) and port.
    CommitCut(const QString& host, int port);
    ~CommitCut();
    CommitCut(const CommitCut&) = delete;
    CommitCut& operator=(const CommitCut&) = delete;

    // Keywords for a libpq connection string that lead a connection through the proxy; put
    // after the server's own, they win.
    QString conninfo() const;
    int port() const;

    // At the next COMMIT (or statement after BEGIN): the cut, then new connections refused for
    // refuseFor (for good when refuseFor is negative, until accept()).
    void cutAtNextCommit(Cut how, std::chrono::milliseconds refuseFor);
    // Closes every connection now and refuses new ones for refuseFor (negative: until accept()).
    void cutNow(std::chrono::milliseconds refuseFor);
    // New connections are taken again.
    void accept();
    // True once the armed cut has happened.
    bool hasCut() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A proxy to the test server that TIBRA_TEST_PG names by address and port; none when no server is
// named.
std::unique_ptr<CommitCut> commitCutToTestServer();

// A database's target (testdb::TestDatabase::target()) reached through the proxy.
QString throughProxy(const QString& target, const CommitCut& proxy);

} // namespace testsupport

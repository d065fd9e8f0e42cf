/*
 * Passes PostgreSQL traffic between a client and a server through a loopback port and closes every
 * connection at a chosen point around a transaction. One thread runs a poll loop, owns the links
 * and splits both directions into whole protocol messages before forwarding them. Callers arm a
 * cut or request one at once under a mutex, and a pipe wakes the loop. A cut also sets how long
 * new connections are refused.
 */
#include "commitcut.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QtEndian>
#include <arpa/inet.h>
#include <atomic>
#include <list>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

bool sendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return; otherwise SIGPIPE could end the test process.
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// The length of the first whole message in a buffer of the protocol, 0 while it is not whole.
// The client's first message (the start-up) has no type byte; every other one has.
qsizetype wholeMessage(const QByteArray& buffer, bool typed)
{
    const qsizetype head = typed ? 1 : 0;
    if (buffer.size() < head + 4)
        return 0;
    // The length counts its own four bytes but not the type byte. A COMMIT query has length 4 + 7
    // = 11 with its closing zero, so 12 bytes in total.
    const qint32 length = qFromBigEndian<qint32>(buffer.constData() + head);
    const qsizetype total = head + length;
    return buffer.size() >= total ? total : 0;
}

// A simple-protocol query whose text is the command given.
bool isCommand(const QByteArray& message, const QByteArray& command)
{
    if (message.isEmpty() || message[0] != 'Q')
        return false;
    // Skips the type byte and length and drops the closing zero. "commit " matches COMMIT,
    // "COMMIT;" does not; the command must be given in upper case.
    return message.mid(5).chopped(1).trimmed().toUpper() == command;
}

} // namespace

// The sockets, pipe and port are set before the thread starts and only read while it runs, so they
// need no lock.
struct CommitCut::Impl
{
    struct Link
    {
        int client = -1;
        int server = -1;
        QByteArray fromClient;
        QByteArray fromServer;
        bool started = false;       // the client's start-up message has gone by
        bool commitPending = false; // a COMMIT was passed on; its answer is awaited
        bool begun = false;         // a BEGIN was passed on
    };

    sockaddr_in server{};
    int listener = -1;
    int wake[2] = {-1, -1};
    int port = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};

    std::mutex mutex; // guards what follows
    // Stays set until a cut happens, so one arming gives one cut.
    std::optional<Cut> armed;
    std::chrono::milliseconds armedRefusal{0};
    bool cut = false;
    bool cutRequested = false;
    std::chrono::milliseconds requestedRefusal{0};
    bool refusingForGood = false;
    Clock::time_point refuseUntil{};

    // A list keeps references and iterators to a link valid while others are added.
    std::list<Link> links; // the proxy thread's own

    void run();
    void acceptOne();
    // False when the link is to be closed.
    bool fromClient(Link& link);
    bool fromServer(Link& link);
    void cutAll(std::chrono::milliseconds refusal);
    void closeAll();
    bool refusing();
};

CommitCut::CommitCut(const QString& host, int port) : d(new Impl)
{
    d->server.sin_family = AF_INET;
    d->server.sin_port = htons(quint16(port));
    ::inet_pton(AF_INET, host.toLatin1().constData(), &d->server.sin_addr);

    d->listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    local.sin_port = 0;
    ::bind(d->listener, reinterpret_cast<sockaddr*>(&local), sizeof local);
    ::listen(d->listener, 64);
    socklen_t size = sizeof local;
    ::getsockname(d->listener, reinterpret_cast<sockaddr*>(&local), &size);
    d->port = ntohs(local.sin_port);
    if (::pipe(d->wake) != 0)
        qFatal("no pipe for the proxy");
    // Started last, because the loop uses the listener and the pipe at once.
    d->thread = std::thread([this] { d->run(); });
}

CommitCut::~CommitCut()
{
    // Set before the byte is written, so the woken loop sees it and ends. The join must come
    // before the closing, as the thread still uses these descriptors.
    d->stopping = true;
    const char byte = 0;
    (void)!::write(d->wake[1], &byte, 1);
    d->thread.join();
    d->closeAll();
    ::close(d->listener);
    ::close(d->wake[0]);
    ::close(d->wake[1]);
}

QString CommitCut::conninfo() const
{
    // With encryption off, the client's first message is the start-up and all later ones can be
    // read as plain protocol messages.
    return QStringLiteral("host=127.0.0.1 port=%1 sslmode=disable gssencmode=disable").arg(d->port);
}

int CommitCut::port() const
{
    return d->port;
}

void CommitCut::cutAtNextCommit(Cut how, std::chrono::milliseconds refuseFor)
{
    std::lock_guard lock(d->mutex);
    d->armed = how;
    d->armedRefusal = refuseFor;
    // hasCut() now speaks of this arming and not of an earlier cut.
    d->cut = false;
}

void CommitCut::cutNow(std::chrono::milliseconds refuseFor)
{
    {
        std::lock_guard lock(d->mutex);
        // Stored before the wake-up byte, or the loop could wake and find nothing requested.
        d->cutRequested = true;
        d->requestedRefusal = refuseFor;
    }
    const char byte = 0;
    (void)!::write(d->wake[1], &byte, 1);
    // Done once the proxy thread has closed them: new connections are refused from here on.
    for (;;) {
        {
            std::lock_guard lock(d->mutex);
            if (!d->cutRequested)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CommitCut::accept()
{
    std::lock_guard lock(d->mutex);
    d->refusingForGood = false;
    // The clock's epoch lies in the past, so refusing() is false at once. An armed cut stays
    // armed.
    d->refuseUntil = Clock::time_point{};
}

bool CommitCut::hasCut() const
{
    std::lock_guard lock(d->mutex);
    return d->cut;
}

bool CommitCut::Impl::refusing()
{
    std::lock_guard lock(mutex);
    return refusingForGood || Clock::now() < refuseUntil;
}

void CommitCut::Impl::cutAll(std::chrono::milliseconds refusal)
{
    // Marked before the links close: the program may see the closed connection and be done
    // with its save before this thread runs again.
    {
        std::lock_guard lock(mutex);
        cut = true;
        armed.reset();
        // A negative refusal lasts until accept(); 0 takes new connections again at once; 500
        // refuses them for half a second.
        refusingForGood = refusal.count() < 0;
        refuseUntil = Clock::now() + refusal;
    }
    closeAll();
}

void CommitCut::Impl::closeAll()
{
    for (Link& link : links) {
        ::close(link.client);
        ::close(link.server);
    }
    links.clear();
}

void CommitCut::Impl::acceptOne()
{
    const int client = ::accept(listener, nullptr, nullptr);
    if (client < 0)
        return;
    // The refused client does get a connection, which then closes before any answer.
    if (refusing()) {
        ::close(client);
        return;
    }
    const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(upstream, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        ::close(upstream);
        ::close(client);
        return;
    }
    Link link;
    link.client = client;
    link.server = upstream;
    links.push_back(std::move(link));
}

bool CommitCut::Impl::fromClient(Link& link)
{
    char chunk[65536];
    const ssize_t got = ::recv(link.client, chunk, sizeof chunk, 0);
    if (got <= 0)
        return false;
    link.fromClient.append(chunk, got);
    // Several messages can arrive in one read, or only part of one; the rest waits in the buffer
    // for the next call.
    while (const qsizetype size = wholeMessage(link.fromClient, link.started)) {
        const QByteArray message = link.fromClient.left(size);
        link.fromClient.remove(0, size);
        link.started = true;
        std::optional<Cut> how;
        std::chrono::milliseconds refusal{0};
        {
            std::lock_guard lock(mutex);
            // Copied so that the lock is free again before cutAll, which takes the same mutex.
            how = armed;
            refusal = armedRefusal;
        }
        // Tested before begun is updated, so the BEGIN itself passes and the message right after
        // it is withheld. After cutAll the link no longer exists and must not be touched.
        if (how == Cut::MidTransaction && link.begun) {
            cutAll(refusal);
            return true;
        }
        link.begun = isCommand(message, "BEGIN");
        if (how && how != Cut::MidTransaction && isCommand(message, "COMMIT")) {
            // The server does not see the COMMIT and rolls the transaction back when its
            // connection closes.
            if (*how == Cut::CommitWithheld) {
                cutAll(refusal);
                return true; // every link is gone already
            }
            link.commitPending = true;
        }
        if (!sendAll(link.server, message.constData(), message.size()))
            return false;
    }
    return true;
}

bool CommitCut::Impl::fromServer(Link& link)
{
    char chunk[65536];
    const ssize_t got = ::recv(link.server, chunk, sizeof chunk, 0);
    if (got <= 0)
        return false;
    link.fromServer.append(chunk, got);
    // Server messages all carry a type byte, as no encryption request is made.
    while (const qsizetype size = wholeMessage(link.fromServer, true)) {
        const QByteArray message = link.fromServer.left(size);
        link.fromServer.remove(0, size);
        if (link.commitPending) {
            std::optional<Cut> how;
            std::chrono::milliseconds refusal{0};
            {
                std::lock_guard lock(mutex);
                how = armed;
                refusal = armedRefusal;
            }
            // The server has already handled the COMMIT, but the client gets no part of the
            // answer.
            if (how == Cut::ReplyWithheld) {
                cutAll(refusal);
                return true;
            }
            // The answer ends with the server's ready-for-query message.
            if (!sendAll(link.client, message.constData(), message.size()))
                return false;
            // The client has the full answer by now, so it knows the outcome before it loses the
            // connection.
            if (message[0] == 'Z') {
                cutAll(refusal);
                return true;
            }
            continue;
        }
        if (!sendAll(link.client, message.constData(), message.size()))
            return false;
    }
    return true;
}

void CommitCut::Impl::run()
{
    while (!stopping) {
        // Entry 0 is the pipe, 1 the listener; the link at position n has its client at 2 + 2n and
        // its server at 3 + 2n.
        std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listener, POLLIN, 0}};
        for (const Link& link : links) {
            fds.push_back({link.client, POLLIN, 0});
            fds.push_back({link.server, POLLIN, 0});
        }
        if (::poll(fds.data(), nfds_t(fds.size()), 200) < 0)
            continue;
        if (fds[0].revents) {
            char buffer[64];
            (void)!::read(wake[0], buffer, sizeof buffer);
            std::chrono::milliseconds refusal{0};
            bool requested = false;
            {
                std::lock_guard lock(mutex);
                requested = cutRequested;
                refusal = requestedRefusal;
            }
            if (requested) {
                cutAll(refusal);
                std::lock_guard lock(mutex);
                // Cleared only after the cut, since cutNow() waits for this to return.
                cutRequested = false;
            }
            // The polled entries may belong to links that are now closed, so the loop polls
            // afresh.
            continue;
        }
        if (fds[1].revents)
            acceptOne();
        // The links as polled; one that a cut has closed meanwhile is gone from the list.
        std::size_t i = 2;
        // A link just accepted is at the end of the list and was not polled. With one older link
        // fds has 4 entries, so i stops at 4 before reaching the new one.
        for (auto it = links.begin(); it != links.end() && i < fds.size(); i += 2) {
            bool keep = true;
            // A cut empties the list, which makes the iterator invalid; the changed size is how
            // the loop notices.
            const std::size_t before = links.size();
            if (fds[i].revents)
                keep = fromClient(*it);
            if (links.size() != before || links.empty())
                break; // cut: every link closed
            if (keep && fds[i + 1].revents)
                keep = fromServer(*it);
            if (links.size() != before || links.empty())
                break;
            // Either side ending closes both, so the other side sees the end too.
            if (!keep) {
                ::close(it->client);
                ::close(it->server);
                it = links.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Returns null when TIBRA_TEST_PG is unset or blank, so callers must check.
std::unique_ptr<CommitCut> commitCutToTestServer()
{
    const QString conninfo = qEnvironmentVariable("TIBRA_TEST_PG");
    if (conninfo.trimmed().isEmpty())
        return nullptr;
    const auto value = [&](const char* key) {
        // The equals sign must follow the key, so "hostaddr=" is not taken for "host".
        return QRegularExpression(QStringLiteral(R"(\b%1\s*=\s*(\S+))").arg(QLatin1String(key)))
            .match(conninfo)
            .captured(1);
    };
    const QString host = value("host").isEmpty() ? QStringLiteral("127.0.0.1") : value("host");
    const int port = value("port").isEmpty() ? 5432 : value("port").toInt();
    // inet_pton takes only numeric addresses, hence the replacement of localhost.
    return std::make_unique<CommitCut>(host == QLatin1String("localhost") ? "127.0.0.1" : host,
                                       port);
}

QString throughProxy(const QString& target, const CommitCut& proxy)
{
    // libpq lets a later keyword override an earlier one, so the proxy's host and port win while
    // the user and database of the target stay.
    return target + ' ' + proxy.conninfo();
}

} // namespace testsupport

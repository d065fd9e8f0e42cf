#include "backgroundreader.h"

#include "error.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace db {

namespace {

// Opens a second connection to the database of connection, with its command time-out: what
// it needs is taken here, on the connection's own thread.
std::function<Connection()> openerLike(const Connection& connection)
{
    const bool sqlite = connection.engine() == Engine::SQLite;
    const QString target = sqlite ? connection.filePath() : connection.connectionString();
    const QString password = connection.sessionPassword();
    const int timeout = connection.commandTimeout();
    return [sqlite, target, password, timeout] {
        // A database in memory is the connection's alone: another would open an empty one.
        if (sqlite && (target.isEmpty() || target == QLatin1String(":memory:")))
            throw Error(QStringLiteral("The database is in memory."));
        Connection other =
            sqlite ? Connection::openSqlite(target) : Connection::openPostgres(target, password);
        other.setCommandTimeout(timeout);
        return other;
    };
}

} // namespace

struct BackgroundReader::Shared
{
    mutable std::mutex mutex;
    std::condition_variable wake;    // the reading thread: a reading asked for, room, quit
    std::condition_variable changed; // the taker: a stretch came, the reading ended
    std::optional<Reading> job;      // the reading asked for and not started yet
    int reading = 0;                 // the reading that is to run
    size_t ahead = 0;
    std::deque<Stretch> waiting; // read and not taken yet, of the current reading
    bool finished = true;        // the current reading has handed over its last stretch
    bool quit = false;
    QObject* receiver = nullptr;
    std::function<void()> arrived;
    std::thread thread;

    bool current(int number) const { return !quit && number == reading; }

    // Hands a stretch over, unless its reading is no longer the one asked for.
    bool post(Stretch stretch)
    {
        {
            const std::lock_guard lock(mutex);
            if (!current(stretch.reading))
                return false;
            if (stretch.last)
                finished = true;
            waiting.push_back(std::move(stretch));
            if (arrived)
                QMetaObject::invokeMethod(receiver, arrived, Qt::QueuedConnection);
        }
        changed.notify_all();
        return true;
    }

    // Waits until the taker has room for one more stretch of the reading; false once the
    // reading is no longer the one asked for.
    bool room(int number)
    {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return !current(number) || ahead == 0 || waiting.size() < ahead; });
        return current(number);
    }

    void run(const std::function<Connection()>& open)
    {
        std::optional<Connection> own;
        for (;;) {
            std::optional<Reading> asked;
            int number;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return quit || job; });
                if (quit)
                    return;
                asked.swap(job);
                number = reading;
            }
            if (!own) {
                try {
                    own = open();
                } catch (const Error&) {
                    Stretch none;
                    none.reading = number;
                    none.last = true;
                    none.unavailable = true;
                    post(std::move(none));
                    continue;
                }
            }
            readAll(*asked, *own, number);
        }
    }

    void readAll(const Reading& reading, const Connection& own, int number)
    {
        try {
            const StretchReader next = reading(own);
            for (bool last = false; !last && room(number);) {
                Stretch stretch = next();
                stretch.reading = number;
                last = stretch.last;
                if (!post(std::move(stretch)))
                    return;
            }
        } catch (const Error& error) {
            Stretch failed;
            failed.reading = number;
            failed.last = true;
            failed.error = error.message();
            post(std::move(failed));
        }
    }
};

BackgroundReader::BackgroundReader(const Connection& connection, int ahead, QObject* receiver,
                                   std::function<void()> arrived)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->ahead = size_t(std::max(0, ahead));
    m_shared->receiver = receiver;
    m_shared->arrived = std::move(arrived);
    Shared* shared = m_shared.get();
    m_shared->thread = std::thread([shared, open = openerLike(connection)] { shared->run(open); });
}

BackgroundReader::~BackgroundReader()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->quit = true;
        m_shared->waiting.clear();
    }
    m_shared->wake.notify_all();
    m_shared->changed.notify_all();
    m_shared->thread.join();
}

int BackgroundReader::read(Reading reading)
{
    int number;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->job = std::move(reading);
        number = ++m_shared->reading;
        m_shared->waiting.clear();
        m_shared->finished = false;
    }
    m_shared->wake.notify_all();
    return number;
}

void BackgroundReader::stop()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->job.reset();
        ++m_shared->reading;
        m_shared->waiting.clear();
        m_shared->finished = true;
    }
    m_shared->wake.notify_all();
    m_shared->changed.notify_all();
}

std::optional<Stretch> BackgroundReader::take(bool wait)
{
    std::unique_lock lock(m_shared->mutex);
    if (wait)
        m_shared->changed.wait(lock,
                               [this] { return !m_shared->waiting.empty() || m_shared->finished; });
    if (m_shared->waiting.empty())
        return std::nullopt;
    Stretch next = std::move(m_shared->waiting.front());
    m_shared->waiting.pop_front();
    lock.unlock();
    m_shared->wake.notify_all();
    return next;
}

bool BackgroundReader::ready() const
{
    const std::lock_guard lock(m_shared->mutex);
    return !m_shared->waiting.empty() || m_shared->finished;
}

} // namespace db

#include "backgroundreader.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace search {

namespace {

// How long a stretch read in the background should take: the screen hears of the rows this
// often, and a new reading waits at most this long for the statement before it.
constexpr double kStretchMs = 25;

// Opens a second connection to the database of connection, with its command time-out: what
// it needs is taken here, on the connection's own thread.
std::function<db::Connection()> openerLike(const db::Connection& connection)
{
    const bool sqlite = connection.engine() == db::Engine::SQLite;
    const QString target = sqlite ? connection.filePath() : connection.connectionString();
    const QString password = connection.sessionPassword();
    const int timeout = connection.commandTimeout();
    return [sqlite, target, password, timeout] {
        db::Connection other = sqlite ? db::Connection::openSqlite(target)
                                      : db::Connection::openPostgres(target, password);
        other.setCommandTimeout(timeout);
        return other;
    };
}

} // namespace

struct BackgroundReader::Shared
{
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<ListReader> job; // the reading asked for and not started yet
    int reading = 0;               // the reading that is to run
    bool quit = false;
    QObject* receiver = nullptr;
    Deliver deliver;
    std::thread thread;

    // Hands a stretch over, unless its reading is no longer the one asked for.
    bool post(const Stretch& stretch)
    {
        const std::lock_guard lock(mutex);
        if (quit || stretch.reading != reading)
            return false;
        QMetaObject::invokeMethod(
            receiver, [deliver = deliver, stretch] { deliver(stretch); }, Qt::QueuedConnection);
        return true;
    }

    bool current(int number)
    {
        const std::lock_guard lock(mutex);
        return !quit && number == reading;
    }

    void run(const std::function<db::Connection()>& open)
    {
        std::optional<db::Connection> own;
        for (;;) {
            std::optional<ListReader> asked;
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
                } catch (const db::Error&) {
                    Stretch none;
                    none.reading = number;
                    none.unavailable = true;
                    post(none);
                    return;
                }
            }
            readAll(asked->on(*own, kStretchMs), number);
        }
    }

    void readAll(ListReader reader, int number)
    {
        while (!reader.atEnd() && current(number)) {
            Stretch stretch;
            stretch.reading = number;
            try {
                stretch.rows = reader.next();
            } catch (const db::Error& error) {
                stretch.error = error.message();
                post(stretch);
                return;
            }
            stretch.after = reader.position();
            if (!post(stretch))
                return;
        }
    }
};

BackgroundReader::BackgroundReader(const db::Connection& connection, QObject* receiver,
                                   Deliver deliver)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = receiver;
    m_shared->deliver = std::move(deliver);
    Shared* shared = m_shared.get();
    m_shared->thread = std::thread([shared, open = openerLike(connection)] { shared->run(open); });
}

BackgroundReader::~BackgroundReader()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->quit = true;
    }
    m_shared->wake.notify_all();
    m_shared->thread.join();
}

int BackgroundReader::read(const ListReader& reader)
{
    int number;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->job = reader;
        number = ++m_shared->reading;
    }
    m_shared->wake.notify_all();
    return number;
}

void BackgroundReader::stop()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->job.reset();
    ++m_shared->reading;
}

} // namespace search

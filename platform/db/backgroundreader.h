#pragma once

#include "connection.h"
#include "recordset.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace db {

// One stretch of rows that a background reading hands over, or the words of the failure
// that ended it.
struct Stretch
{
    int reading = 0; // the number read() gave the reading
    Recordset rows;
    QVariant after;    // where the reading stands after these rows, as its reader tells it
    bool last = false; // the reading ends with these rows
    QString error;     // not empty: the reading failed and ends here
    // The database could not be opened a second time: nothing is read in the background,
    // the screen reads on by itself.
    bool unavailable = false;
};

// Reads the next stretch of a reading, setting `last` on the final one. Throws db::Error.
using StretchReader = std::function<Stretch()>;
// Begins a reading on the reading thread, over that thread's own connection.
using Reading = std::function<StretchReader(const Connection& own)>;

// Reads rows on a thread of its own, over a connection of its own to the same database
// (SQLite or PostgreSQL), so that the screen's thread only takes the rows already read and
// is free for the user's keys the while. Stretches are taken in order; at most `ahead` of
// them wait to be taken (0: no bound), so that a reading that runs ahead of the screen holds
// little. One reading at a time: a new reading or stop() ends the one before it after the
// statement it is running, and nothing more of it is taken.
class BackgroundReader
{
public:
    // arrived, when given, is called on receiver's thread after a stretch has come.
    BackgroundReader(const Connection& connection, int ahead = 0, QObject* receiver = nullptr,
                     std::function<void()> arrived = {});
    // Waits for the statement being run, then closes the thread's connection.
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // Starts a reading; returns its number, which each of its stretches carries.
    int read(Reading reading);
    void stop();

    // The next stretch of the current reading once it has been read; with wait, waits for it
    // (until the reading ends or is stopped: none then).
    std::optional<Stretch> take(bool wait = false);
    // Whether take() would give a stretch without waiting.
    bool ready() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace db

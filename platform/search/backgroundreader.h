#pragma once

#include "listreader.h"

#include <functional>
#include <memory>

class QObject;

namespace search {

// One stretch that a background reading hands to the screen: its rows and where the reading
// stands after them, or the words of the failure that ended it.
struct Stretch
{
    int reading = 0; // the number read() gave the reading
    db::Recordset rows;
    ListReader::Position after;
    QString error; // not empty: the reading failed and ends here
    // The database could not be opened a second time: nothing is read in the background,
    // the screen reads on by itself.
    bool unavailable = false;
};

// Reads the rest of a list on a thread of its own, over a connection of its own to the same
// database, so that the screen's thread only adds the rows it is handed and is free for the
// user's keys the while. Each stretch is handed to deliver on the receiver's thread, in order.
// One reading at a time: a new reading or stop() ends the one before it after the statement
// it is running, and nothing more of it is delivered.
class BackgroundReader
{
public:
    using Deliver = std::function<void(const Stretch&)>;

    BackgroundReader(const db::Connection& connection, QObject* receiver, Deliver deliver);
    // Waits for the statement being run, then closes the thread's connection.
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // Reads on from where reader stands to the end of the list; returns the reading's number,
    // which each of its stretches carries.
    int read(const ListReader& reader);
    void stop();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace search

#pragma once

#include "platform/db/connection.h"

#include <chrono>
#include <functional>
#include <optional>

namespace savekeys {

// When the connection breaks at a save's commit, the commit's answer may never come: the save
// may be stored or not. Every save therefore writes a key of its own into SaveKeys, in its own
// transaction, with the row it stored. Once the server answers again the key tells whether the
// save was stored and which row it stored, so that the entry is shown as saved and never saved
// a second time.

// The save key of the entry a screen holds: made when the entry's first save starts and kept
// until the entry is settled as stored or the user leaves it. A key that is not empty means
// that a save of the entry has been tried and may be stored.
class SaveKey
{
public:
    bool isEmpty() const { return m_key.isEmpty(); }
    QString value() const { return m_key; }
    // The key, made at the first call.
    QString take();
    void clear() { m_key.clear(); }

private:
    QString m_key;
};

// Writes the save's key with the row it stored, inside the save's transaction; table is a
// fixed name of the program.
void record(const db::Connection& connection, const QString& key, const QString& table,
            qint64 rowKey);

// The row the save with the key stored; none when nothing is stored under the key.
std::optional<qint64> find(const db::Connection& connection, const QString& key);

// How long a save waits for the server to answer again before it says that its outcome is not
// known yet. 20 seconds unless set.
void setReconnectWait(std::chrono::milliseconds wait);
std::chrono::milliseconds reconnectWait();

// Runs an action that reads from the database; when the connection is lost it is made again,
// trying for the reconnect wait, and the action runs again. A connection that cannot be made
// in that while throws the last db::Error (of kind ConnectionLost); other failures are thrown
// at once.
void whenReachable(const std::function<void()>& action);

// How a save ended for the screen.
enum class Ending
{
    Shown, // stored and the stored row shown: the entry is settled
    Kept   // not stored, not known yet, or stored but not shown yet: the entry stays, told why
};

// The frame of every save of a new or edited entry. write runs in one transaction
// (numbering::writeRetrying) and returns the key of the row it stored; the entry's save key is
// written in the same transaction. Then show puts the stored row on the screen.
//
// A failure that is not a lost connection is thrown, the transaction rolled back. A connection
// lost in the middle of the transaction stored nothing: the user is told so in plain words,
// the server's words go to the log. A connection lost at the commit or after it is settled
// before anything is said: the connection is made again (whenReachable) and the key looked up;
// a stored save is shown, one that was rolled back is told as such, and when the server does
// not answer in time the user is told that the outcome is not known yet and the entry kept.
// saveButton is the caption of the button that saves, as the screen shows it ("Save" for a new
// entry, "Update" for an edited one): the messages that ask to press it again name it.
Ending save(const db::Connection& connection, SaveKey& key, const QString& table,
            const std::function<qint64(const db::Connection&)>& write,
            const std::function<void(qint64)>& show, const QString& saveButton);

// Before an entry whose save has been tried is saved again (and before its checks, which may
// find its own stored row): looks its key up. Shown when it was stored (shown with show, told,
// the key cleared); Kept when the server still does not answer (told). None when nothing is
// stored under the key, or the entry has no key: the save goes on. saveButton as for save().
std::optional<Ending> settledEarlier(const db::Connection& connection, SaveKey& key,
                                     const std::function<void(qint64)>& show,
                                     const QString& saveButton);

// A failure of a save or delete that was rolled back, shown after the rollback: a lost
// connection in plain words (the server's words to the log), anything else as it is.
void tellFailure(const std::exception& error);

// True for a db::Error of kind ConnectionLost.
bool isConnectionLost(const std::exception& error);

} // namespace savekeys

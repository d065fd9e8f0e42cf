#include "savekeys.h"

#include "formservices.h"
#include "numbering.h"
#include "platform/ui/messagebox.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QDebug>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QThread>
#include <QUuid>

namespace savekeys {

namespace {

std::chrono::milliseconds gWait{20000};

// Between two tries to reach the server again.
constexpr qint64 kPauseMs = 250;

const QString kTitle = QStringLiteral("Database Connection");

const QString kLostMidSave = QStringLiteral(
    "The connection to the database server was lost while the entry was being saved. Nothing "
    "of it was stored.\n\nThe entry is kept on the screen: save it again when the server "
    "answers.");
const QString kRolledBack = QStringLiteral(
    "The connection to the database server was lost as the entry was being saved. The server "
    "answers again and has not stored it.\n\nThe entry is kept on the screen: save it again.");
// The texts that ask to press the saving button again name it as the screen shows it (%1).
const QString kNotKnown = QStringLiteral(
    "The connection to the database server was lost as the entry was being saved, and the "
    "server does not answer yet: it is not known whether the entry was stored.\n\nThe entry is "
    "kept on the screen. Press %1 again when the server answers: a stored entry is then shown "
    "as saved, never saved twice.");
const QString kNotShown = QStringLiteral(
    "The entry was saved, but the connection to the database server was lost before it could "
    "be shown.\n\nThe entry is kept on the screen. Press %1 again when the server answers to "
    "show it: it is not saved twice.");
const QString kSavedBefore = QStringLiteral(
    "The entry had already been saved before the connection to the database server was lost. "
    "It is shown now, and was not saved again.");
const QString kLostMidChange = QStringLiteral(
    "The connection to the database server was lost before the change was finished, so nothing "
    "of it was stored.\n\nThe screen keeps what it shows: try again when the server answers.");

void tell(const QString& text, ui::Icon icon = ui::Icon::Warning)
{
    ui::showMessage(text, ui::Buttons::Ok, icon, kTitle);
}

// The server's own words go to the log; the user reads what they mean.
void logLost(const std::exception& error)
{
    const auto* dbError = dynamic_cast<const db::Error*>(&error);
    qWarning().noquote() << "Database connection lost:"
                         << (dbError ? dbError->message() : QString::fromLocal8Bit(error.what()));
}

// Shows the stored row; a connection that cannot be made again in time leaves the entry as it
// is, its key kept, so that the next Save shows it.
Ending showSaved(SaveKey& key, qint64 rowKey, const QString& saveButton,
                 const std::function<void(qint64)>& show)
{
    try {
        whenReachable([&] { show(rowKey); });
    } catch (const std::exception& error) {
        if (!isConnectionLost(error))
            throw;
        logLost(error);
        tell(kNotShown.arg(saveButton));
        return Ending::Kept;
    }
    key.clear();
    return Ending::Shown;
}

// The row stored under the key, read once the server answers; throws when it does not answer
// within the reconnect wait.
std::optional<qint64> lookUp(const db::Connection& connection, const SaveKey& key)
{
    std::optional<qint64> row;
    whenReachable([&] { row = find(connection, key.value()); });
    return row;
}

} // namespace

QString SaveKey::take()
{
    if (m_key.isEmpty())
        m_key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return m_key;
}

void record(const db::Connection& connection, const QString& key, const QString& table,
            qint64 rowKey)
{
    connection.execute(
        QStringLiteral("INSERT INTO SaveKeys (SaveKey, TableName, RowKey) VALUES (?, ?, ?)"),
        {key, table, rowKey});
}

std::optional<qint64> find(const db::Connection& connection, const QString& key)
{
    const db::Recordset rows =
        connection.execute(QStringLiteral("SELECT RowKey FROM SaveKeys WHERE SaveKey = ?"), {key});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.value(0).toLongLong();
}

void setReconnectWait(std::chrono::milliseconds wait)
{
    gWait = wait;
}

std::chrono::milliseconds reconnectWait()
{
    return gWait;
}

bool isConnectionLost(const std::exception& error)
{
    const auto* dbError = dynamic_cast<const db::Error*>(&error);
    return dbError && dbError->kind() == db::Error::Kind::ConnectionLost;
}

void whenReachable(const std::function<void()>& action)
{
    const QDeadlineTimer deadline(gWait);
    // The window cannot be used meanwhile; the cursor says that it waits.
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                        QThread::currentThread() == QCoreApplication::instance()->thread();
    if (cursor)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const auto restore = qScopeGuard([cursor] {
        if (cursor)
            QGuiApplication::restoreOverrideCursor();
    });
    for (;;) {
        try {
            action();
            return;
        } catch (const std::exception& error) {
            // Every statement outside a transaction tries to connect again by itself.
            if (!isConnectionLost(error) || deadline.hasExpired())
                throw;
        }
        QThread::msleep(ulong(qBound<qint64>(0, deadline.remainingTime(), kPauseMs)));
    }
}

Ending save(const db::Connection& connection, SaveKey& key, const QString& table,
            const std::function<qint64(const db::Connection&)>& write,
            const std::function<void(qint64)>& show, const QString& saveButton)
{
    const QString saveKey = key.take();
    qint64 rowKey = 0;
    // Set once the whole save is written, before the commit: a connection lost after that
    // leaves the outcome unknown; before it, the server drops the transaction.
    bool committing = false;
    try {
        numbering::writeRetrying(connection, [&](const db::Connection& db) {
            committing = false;
            rowKey = write(db);
            record(db, saveKey, table, rowKey);
            committing = true;
        });
    } catch (const std::exception& error) {
        if (!isConnectionLost(error))
            throw;
        logLost(error);
        if (!committing) {
            tell(kLostMidSave);
            return Ending::Kept;
        }
        std::optional<qint64> stored;
        try {
            stored = lookUp(connection, key);
        } catch (const std::exception& again) {
            if (!isConnectionLost(again))
                throw;
            logLost(again);
            tell(kNotKnown.arg(saveButton));
            return Ending::Kept;
        }
        if (!stored) {
            tell(kRolledBack);
            return Ending::Kept;
        }
        rowKey = *stored;
    }
    return showSaved(key, rowKey, saveButton, show);
}

std::optional<Ending> settledEarlier(const db::Connection& connection, SaveKey& key,
                                     const std::function<void(qint64)>& show,
                                     const QString& saveButton)
{
    if (key.isEmpty())
        return std::nullopt;
    std::optional<qint64> stored;
    try {
        stored = lookUp(connection, key);
    } catch (const std::exception& error) {
        if (!isConnectionLost(error))
            throw;
        logLost(error);
        tell(kNotKnown.arg(saveButton));
        return Ending::Kept;
    }
    if (!stored)
        return std::nullopt;
    const Ending ending = showSaved(key, *stored, saveButton, show);
    if (ending == Ending::Shown)
        tell(kSavedBefore, ui::Icon::Information);
    return ending;
}

void tellFailure(const std::exception& error)
{
    if (!isConnectionLost(error)) {
        services::ShowError(error);
        return;
    }
    logLost(error);
    tell(kLostMidChange);
}

} // namespace savekeys

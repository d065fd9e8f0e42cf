/*
 * Carries a record screen through its whole cycle over one table: load on first activation,
 * browsing, a new or edited entry, save, cancel and delete. m_nav holds the rows and the position,
 * and m_mode says whether the screen is browsing or in an entry, which decides what the New and
 * Close buttons do. A mode change assigns the result of SetButtons to m_mode; entering or leaving
 * an entry then sets the controls too. Saves run through saveEntry, and finishSave brings the
 * stored row back into browsing. Buttons held by BusyControls get their new state only on release.
 */
#include "recordscreen.h"

#include "core/services/formservices.h"
#include "core/services/numbering.h"
#include "environment.h"
#include "platform/db/values.h"
#include "platform/ui/background.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>

namespace vouchers {

// The result is false in every case, so that a check can refuse and leave in one statement: return
// refuse(...). The focus moves after the message call has returned.
bool refuse(const QString& message, QWidget* focus, ui::Icon icon, const QString& title)
{
    ui::showMessage(message, ui::Buttons::Ok, icon, title);
    focusIfEnabled(focus);
    return false;
}

// Takes its own copy of the text, so the caller's stays as it was. The line breaks are dropped
// without a space in their place: "a\r\nb" becomes "ab". A lone "\n" stays.
QString freeText(QString text)
{
    return text.remove(QStringLiteral("\r\n"));
}

bool askYesNo(const QString& text, const QString& title, ui::Icon icon, ui::Answer defaultAnswer)
{
    ui::Message question;
    question.text = text;
    question.title = title;
    question.icon = icon;
    question.buttons = ui::Buttons::YesNo;
    question.defaultButton = defaultAnswer;
    return ui::showMessage(question) == ui::Answer::Yes;
}

// Null gives an empty text, so it can be told from a stored 0. Numbers go through double, which is
// exact for whole numbers up to 2^53.
QString shownValue(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return db::plainNumber(value.toDouble());
    default:
        return value.toString();
    }
}

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// Thrown inside a save's transaction when the row it writes to no longer exists.
struct RecordGone
{
};

} // namespace

RecordScreen::RecordScreen(const QString& table, const QString& keyColumn, QWidget* parent)
    : core::ChildScreen(parent), m_table(table), m_keyColumn(keyColumn)
{
    buildCommonControls();
    connectCommonControls();
}

RecordScreen::~RecordScreen() = default;

void RecordScreen::buildCommonControls()
{
    m_commandBar = new QWidget(this);
    m_commandBar->setObjectName(QStringLiteral("commandBar"));
    cmd_New = makeButton(m_commandBar, "cmd_New", QStringLiteral("Ne&w"));
    cmd_Edit = makeButton(m_commandBar, "cmd_Edit", QStringLiteral("&Edit"));
    cmd_Delete = makeButton(m_commandBar, "cmd_Delete", QStringLiteral("&Delete"));
    cmd_Print = makeButton(m_commandBar, "cmd_Print", QStringLiteral("&Print"));
    cmd_Close = makeButton(m_commandBar, "cmd_Close", QStringLiteral("&Close"));
    cmd_First = makeButton(m_commandBar, "cmd_First", QStringLiteral("&First"));
    cmd_Previous = makeButton(m_commandBar, "cmd_Previous", QStringLiteral("Pre&vious"));
    cmd_Next = makeButton(m_commandBar, "cmd_Next", QStringLiteral("Ne&xt"));
    cmd_Last = makeButton(m_commandBar, "cmd_Last", QStringLiteral("&Last"));
    cmd_Search = makeButton(m_commandBar, "cmd_Search", QStringLiteral("Searc&h"));
    auto* bar = new QHBoxLayout(m_commandBar);
    bar->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {cmd_First, cmd_Previous, cmd_Next, cmd_Last})
        bar->addWidget(b);
    bar->addStretch(1);
    for (QPushButton* b : {cmd_New, cmd_Edit, cmd_Delete, cmd_Print, cmd_Search, cmd_Close})
        bar->addWidget(b);

    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    stb_Message->setSizeGripEnabled(false);
    m_panel1 = new QLabel(stb_Message);
    m_panel1->setObjectName(QStringLiteral("stb_Message_Panel1"));
    stb_Message->addWidget(m_panel1, 1);
}

void RecordScreen::connectCommonControls()
{
    on(cmd_New, &QPushButton::clicked, [this] { newOrSave(); });
    on(cmd_Edit, &QPushButton::clicked, [this] { BeginEdit(); });
    on(cmd_Delete, &QPushButton::clicked, [this] { DeleteRecord(); });
    // One button serves as Close and as Cancel; the mode decides, and SetButtons keeps the caption
    // in step with it.
    on(cmd_Close, &QPushButton::clicked, [this] {
        if (m_mode == Browse)
            closeScreen();
        else
            CancelEntry();
    });
    on(cmd_First, &QPushButton::clicked, [this] { Navigate(services::NavigateFirst); });
    on(cmd_Previous, &QPushButton::clicked, [this] { Navigate(services::NavigatePrevious); });
    on(cmd_Next, &QPushButton::clicked, [this] { Navigate(services::NavigateNext); });
    on(cmd_Last, &QPushButton::clicked, [this] { Navigate(services::NavigateLast); });
}

// ---- Rights and buttons ----------------------------------------------------------------------

bool RecordScreen::hasRight(const QString& word) const
{
    // The match is case-sensitive, so a right must be spelled as SetButtons asks for it: "ADD
    // NEW", "EDIT", "DELETE", "PRINT".
    return m_rights.contains(word, Qt::CaseSensitive);
}

void RecordScreen::applyRights()
{
    m_rights = environment().rights(rightsKey());
    m_mode = SetButtons(m_mode, m_nav.RecordCount);
}

// Sets the buttons for a mode and gives the mode back, but does not touch m_mode: the caller must
// assign the result. While browsing, an empty table leaves only New (with its right) and Close
// enabled among the buttons set here. A value other than Browse, Edit or New changes nothing.
int RecordScreen::SetButtons(int newMode, double recordCount)
{
    // All changes go through the held check; enabling a button directly would let the user click
    // it in the middle of a save.
    const auto enable = [this](QWidget* control, bool enabled) {
        setEnabledUnlessHeld(control, enabled);
    };
    if (newMode == Browse) {
        const bool records = recordCount > 0;
        for (QPushButton* b : {cmd_First, cmd_Previous, cmd_Next, cmd_Last})
            enable(b, records);
        enable(cmd_Edit, records && hasRight(QStringLiteral("EDIT")));
        enable(cmd_Delete, records && hasRight(QStringLiteral("DELETE")));
        enable(cmd_Print, records && hasRight(QStringLiteral("PRINT")));
        enable(cmd_New, hasRight(QStringLiteral("ADD NEW")));
        enable(cmd_Close, true);
        cmd_New->setText(QStringLiteral("&New"));
        cmd_Close->setText(QStringLiteral("&Close"));
        return newMode;
    }
    if (newMode == Edit || newMode == New) {
        for (QPushButton* b :
             {cmd_Edit, cmd_Delete, cmd_Print, cmd_First, cmd_Previous, cmd_Next, cmd_Last})
            enable(b, false);
        // The save button follows the right of what it saves: an update the edit right, a
        // new row the add right.
        enable(cmd_New,
               hasRight(newMode == Edit ? QStringLiteral("EDIT") : QStringLiteral("ADD NEW")));
        cmd_New->setText(newMode == Edit ? QStringLiteral("&Update") : QStringLiteral("&Save"));
        cmd_Close->setText(QStringLiteral("&Cancel"));
    }
    return newMode;
}

// ---- Activation, load and close --------------------------------------------------------------

void RecordScreen::LayoutScreen()
{
    const QString key = backgroundKey();
    const QPixmap background = key.isEmpty() ? QPixmap() : environment().picture(key);
    ui::setBackgroundPicture(this, background);
    if (QWidget* main = environment().mainWindow())
        services::CenterForm(this, main);
}

void RecordScreen::activated()
{
    guarded([this] {
        if (!m_loaded) {
            // The screen's Load: the rights, read once, and the layout.
            m_rights = environment().rights(rightsKey());
            // Set before the check and the load, because InitialLoad lets events run and another
            // activation arriving then must not start a second load.
            m_loaded = true;
            LayoutScreen();
            if (!PrerequisiteCheck()) {
                closeScreen();
                return;
            }
            InitialLoad();
        }
        focusIfEnabled(cmd_New);
    });
}

void RecordScreen::InitialLoad()
{
    setStatus(loadingText());
    QCoreApplication::processEvents();
    // The lists are filled before ShowRecord, so that the row's values can be found in them, and
    // SetButtons waits for NavigateRecords because it needs the record count.
    FillCombo();
    SetBaseQuery();
    services::NavigateRecords(connection(), m_nav, m_table, m_keyColumn, services::NavigateNewest);
    m_mode = SetButtons(Browse, m_nav.RecordCount);
    SetControls(LockControls);
    PlaceGrids();
    selectFirstPage();
    ShowRecord();
}

void RecordScreen::closeScreen()
{
    // Inside the MDI area the frame must be closed, or it would stay behind empty. Closing the
    // frame closes this widget too, so closeEvent can still refuse.
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->close();
    else
        close();
}

void RecordScreen::closeEvent(QCloseEvent* event)
{
    if (m_mode != Browse) {
        ui::showMessage(QStringLiteral("Current Entry Must be Save or Cancel ? "), ui::Buttons::Ok,
                        ui::Icon::Information);
        event->ignore();
        return;
    }
    event->accept();
}

// ---- Browsing --------------------------------------------------------------------------------

void RecordScreen::Navigate(int mode)
{
    const services::NavigateResult result =
        services::NavigateRecords(connection(), m_nav, m_table, m_keyColumn, mode);
    // At either end the row shown is still the right one, so nothing is redrawn.
    if (result == services::NavigateResult::AtFirstRecord ||
        result == services::NavigateResult::AtLastRecord)
        return;
    if (m_mode == Browse)
        m_mode = SetButtons(Browse, m_nav.RecordCount);
    ShowRecord();
}

void RecordScreen::ShowRecord()
{
    // Cleared first, so that an empty table does not leave the last row's values on the screen.
    SetControls(ClearValues);
    showPosition(m_nav.RecordPosition, m_nav.RecordCount);
    if (m_nav.Rs.isEmpty())
        return;
    db::Recordset row = m_nav.Rs.clone();
    showRow(row);
}

// ---- New, Edit, Cancel -----------------------------------------------------------------------

void RecordScreen::newOrSave()
{
    if (m_mode == Browse) {
        BeginNew();
        return;
    }
    // Held until the save has shown the saved row and printed it.
    BusyControls busy(this, controlsHeldWhileSaving());
    // An entry whose earlier save may be stored is looked up first, before its checks, which
    // could refuse it for its own stored row.
    const int mode = m_mode;
    // A set result means this click is already dealt with, and no new save may follow. If the
    // entry is kept, the mode noted above is restored, since finishSave may have switched to
    // Browse in between.
    if (const auto settled = savekeys::settledEarlier(
            connection(), m_saveKey, [this](qint64 key) { finishSave(qint32(key)); },
            saveButtonCaption())) {
        if (*settled == savekeys::Ending::Kept)
            keepEntry(mode);
        return;
    }
    if (m_mode == New)
        SaveNew();
    else
        SaveUpdate();
}

void RecordScreen::BeginNew()
{
    // The save key belongs to one entry. Left over from an earlier one, it would make newOrSave
    // look up that entry instead of saving this one.
    m_saveKey.clear();
    m_mode = SetButtons(New, m_nav.RecordCount);
    SetControls(OpenControls);
    // Clearing comes before the next number and the screen's own preparation, which it would
    // otherwise wipe out. The position shown is one past the end: with 57 records, 58 of 58.
    SetControls(ClearValues);
    showNextNumber();
    prepareNewEntry();
    showPosition(m_nav.RecordCount + 1, m_nav.RecordCount + 1);
    PlaceGrids();
    selectFirstPage();
    services::letEventsRun(QEventLoop::AllEvents);
    focusIfEnabled(firstNewControl());
}

bool RecordScreen::ConfirmEdit()
{
    if (m_nav.Rs.isEmpty()) {
        ui::showMessage(QStringLiteral("Please Select The Proper Record."), ui::Buttons::Ok,
                        ui::Icon::Information, QStringLiteral("Edit Validation"));
        return false;
    }
    return askYesNo(QStringLiteral("Are you sure you want to Edit this Record..."), {},
                    ui::Icon::Information, ui::Answer::Yes);
}

void RecordScreen::BeginEdit()
{
    if (!ConfirmEdit())
        return;
    m_saveKey.clear();
    m_mode = SetButtons(Edit, m_nav.RecordCount);
    // No ClearValues here, unlike BeginNew: the values already shown are the starting point of the
    // edit.
    SetControls(OpenControls);
    PlaceGrids();
    selectFirstPage();
    focusIfEnabled(firstEditControl());
}

void RecordScreen::CancelEntry()
{
    if (!askYesNo(cancelQuestion(), QStringLiteral("Voucher Cancellation"), ui::Icon::Question,
                  ui::Answer::Yes))
        return;
    m_saveKey.clear();
    m_mode = SetButtons(Browse, m_nav.RecordCount);
    SetControls(LockControls);
    PlaceGrids();
    selectFirstPage();
    // Refills the boxes from the row m_nav holds, which discards what was typed.
    ShowRecord();
    focusIfEnabled(cmd_New);
}

// ---- The save's frame ------------------------------------------------------------------------

QString RecordScreen::saveButtonCaption() const
{
    // Gives "Save" or "Update" during an entry. It must be read before the save runs, as
    // finishSave turns the caption back to "&New".
    return QString(cmd_New->text()).remove(QLatin1Char('&'));
}

// Common frame of both kinds of save. The write callback returns the key of the row it stored,
// which comes back to finishSave to be shown. True only when the save ended with the row shown;
// otherwise the entry stays open, except when its row is gone.
bool RecordScreen::saveEntry(const std::function<qint32(const db::Connection&)>& write)
{
    // Noted now because finishSave may already have set Browse when the save reports that the
    // entry is to be kept.
    const int mode = m_mode;
    try {
        const savekeys::Ending ending = savekeys::save(
            connection(), m_saveKey, m_table,
            [&](const db::Connection& db) { return qint64(write(db)); },
            [this](qint64 key) { finishSave(qint32(key)); }, saveButtonCaption());
        if (ending == savekeys::Ending::Shown)
            return true;
        keepEntry(mode);
        return false;
    } catch (const RecordGone&) {
        // Deleted on another workstation: nothing was written.
        m_saveKey.clear();
        // The edited row no longer exists, so the screen leaves the entry and shows the newest
        // record before the message appears.
        finishSave(services::NavigateNewest);
        tellRecordGone();
        return false;
    } catch (const std::exception& error) {
        // Rolled back: nothing of it stays, and the screen keeps what the user typed.
        keepEntry(mode);
        services::ShowError(error);
        return false;
    }
}

bool RecordScreen::saveNewRecord(const std::function<qint32(const db::Connection&)>& write)
{
    return saveEntry(write);
}

bool RecordScreen::saveStoredRecord(qint32 key,
                                    const std::function<void(const db::Connection&)>& write)
{
    // The row is claimed before the screen's own write, so a deleted record stops the save before
    // anything is written. The unchanged key is returned so that finishSave shows the same row
    // again.
    return saveEntry([&](const db::Connection& db) {
        takeStoredRow(db, key);
        write(db);
        return key;
    });
}

void RecordScreen::keepEntry(int mode)
{
    // An unchanged mode means the entry was never closed. Otherwise only the buttons and the
    // controls are reopened; the values in the boxes are not restored here.
    if (m_mode == mode)
        return;
    m_mode = SetButtons(mode, m_nav.RecordCount);
    SetControls(OpenControls);
}

// For writes outside the save's frame: it uses no save key, and on success it leaves the screen as
// it is, so the caller must refresh what changed.
bool RecordScreen::writeInTransaction(const std::function<void(const db::Connection&)>& write)
{
    try {
        numbering::writeRetrying(connection(), write);
        return true;
    } catch (const RecordGone&) {
        // Deleted on another workstation: nothing was written.
        finishSave(services::NavigateNewest);
        tellRecordGone();
        return false;
    } catch (const std::exception& error) {
        // Rolled back: nothing of it stays, and the screen keeps what it shows.
        savekeys::tellFailure(error);
        return false;
    }
}

void RecordScreen::takeStoredRow(const db::Connection& db, qint32 key) const
{
    // Table and key are fixed names of the program; only the key's value is bound. On a server
    // the row stays locked until the end of the transaction.
    db.execute(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %2 = ?").arg(m_table, m_keyColumn),
               {key});
    // No row matched, so the record is gone. The exception leaves the write callback before the
    // screen's write runs. RecordGone does not derive from std::exception, so the callers need
    // their separate handler for it.
    if (db.rowsAffected() == 0)
        throw RecordGone();
}

bool RecordScreen::writeStoredRecord(qint32 key,
                                     const std::function<void(const db::Connection&)>& write)
{
    return writeInTransaction([&](const db::Connection& db) {
        takeStoredRow(db, key);
        write(db);
    });
}

void RecordScreen::finishSave(qint32 key)
{
    // The last argument takes a record's key as well as one of the Navigate constants; saveEntry
    // passes NavigateNewest this way when the row is gone. The lists are refilled further down but
    // before ShowRecord, so the row is shown against the new lists.
    services::NavigateRecords(connection(), m_nav, m_table, m_keyColumn, key);
    m_mode = SetButtons(Browse, m_nav.RecordCount);
    SetControls(LockControls);
    PlaceGrids();
    selectFirstPage();
    FillCombo();
    ShowRecord();
}

// ---- Delete ----------------------------------------------------------------------------------

bool RecordScreen::ConfirmDelete()
{
    return askYesNo(QStringLiteral("Are you sure you want to Delete this Record..."),
                    QStringLiteral("Delete Confirmation"), ui::Icon::Critical, ui::Answer::No);
}

void RecordScreen::DeleteRecord()
{
    if (m_nav.Rs.isEmpty())
        return;
    // Held from the question on: a second click cannot delete the next row too.
    BusyControls busy(this, commandButtons());
    // Copied before the question and the delete, as the same key is needed afterwards to find the
    // neighbour.
    const qint32 key = m_nav.CurrentID;
    if (deleteRefused(key) || !ConfirmDelete())
        return;
    if (deleteStoredRecord(key))
        showNeighbourOf(key);
}

// Picks the row to show after a delete by comparing the key with the bounds in m_nav. With keys 3
// to 9, deleting 9 or 5 moves to the previous row and deleting 3 to the next; if the only row was
// deleted, neither test holds and NavigateNewest stays. The buttons are set again because the
// count may have reached 0.
void RecordScreen::showNeighbourOf(qint32 key)
{
    int move = services::NavigateNewest;
    if (key > m_nav.MinID)
        move = services::NavigatePrevious;
    else if (key < m_nav.MaxID)
        move = services::NavigateNext;
    services::NavigateRecords(connection(), m_nav, m_table, m_keyColumn, move);
    m_mode = SetButtons(Browse, m_nav.RecordCount);
    ShowRecord();
}

// ---- Helpers ---------------------------------------------------------------------------------

void RecordScreen::setStatus(const QString& text)
{
    m_panel1->setText(text);
}

void RecordScreen::showPosition(double position, double count)
{
    setStatus(QStringLiteral("Record:") + db::plainNumber(position) + '/' + db::plainNumber(count));
}

QString RecordScreen::statusText() const
{
    return m_panel1->text();
}

db::Connection RecordScreen::connection() const
{
    // The qualifier is needed: a plain connection() would find this method and call itself without
    // end.
    return vouchers::connection();
}

// DeleteRecord holds the buttons listed here, so a button added to the bar must be added here too,
// or it stays clickable during a delete.
QList<QWidget*> RecordScreen::commandButtons() const
{
    return {cmd_New,   cmd_Edit,     cmd_Delete, cmd_Print, cmd_Close,
            cmd_First, cmd_Previous, cmd_Next,   cmd_Last,  cmd_Search};
}

// For a held control the wanted state is only noted in m_heldStates; the BusyControls object that
// holds it applies the last one noted.
void RecordScreen::setEnabledUnlessHeld(QWidget* control, bool enabled)
{
    if (m_heldStates.contains(control))
        m_heldStates[control] = enabled;
    else
        control->setEnabled(enabled);
}

// Notes each control's present state and disables it. With nested holds the inner object skips
// what is already held, so only the outer one releases it and the control stays disabled until
// then.
RecordScreen::BusyControls::BusyControls(RecordScreen* screen, const QList<QWidget*>& controls)
    : m_screen(screen)
{
    for (QWidget* control : controls) {
        if (screen->m_heldStates.contains(control))
            continue; // an outer action holds it already
        screen->m_heldStates.insert(control, control->isEnabled());
        control->setEnabled(false);
        m_held.append(control);
    }
}

RecordScreen::BusyControls::~BusyControls()
{
    // take() removes the entry and gives the state last noted, not necessarily the one at the
    // start: after a save, SetButtons has noted the browsing state and the buttons open with that.
    // The screen and the controls must still exist at this point.
    for (QWidget* control : m_held)
        control->setEnabled(m_screen->m_heldStates.take(control));
}

} // namespace vouchers

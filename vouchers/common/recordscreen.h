#pragma once

#include "core/childscreen.h"
#include "core/screenvocabulary.h"
#include "core/security.h"
#include "core/services/navigator.h"
#include "core/services/savekeys.h"
#include "platform/ui/messagebox.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <initializer_list>

class QLabel;
class QPushButton;
class QStatusBar;

namespace vouchers {

// The family speaks the program's screen vocabulary.
using namespace core::screens;

// Rules every record screen and its parts share.

// A refused check: its message, then the focus to the control named. Always false.
bool refuse(const QString& message, QWidget* focus, ui::Icon icon = ui::Icon::Information,
            const QString& title = {});
// A question with Yes and No; true on Yes.
bool askYesNo(const QString& text, const QString& title, ui::Icon icon, ui::Answer defaultAnswer);
// A free text as it is stored: every carriage-return line-feed pair removed.
QString freeText(QString text);
// A stored value as a box or a grid cell shows it: numbers in plain decimals, Null empty.
QString shownValue(const QVariant& value);

// The record machinery of a screen that keeps one table row by row: the mode, the command
// buttons under the user's rights, browsing the table by its key, New, Edit, Cancel and
// Delete, the first activation with its prerequisite check, the frame of every save, and the
// guard that keeps a screen with an entry open. A screen names its table and key, adds its
// own controls, its query, what it shows and how it saves.
//
// The main window activates the screen (core::ChildScreen, which also gives it the program's
// keys: Enter moves on, text boxes select their text on focus) and hands it the rights of a new
// user after a log-in (core::RightsAware). Every handler of the screen runs through guarded().
class RecordScreen : public core::ChildScreen, public core::RightsAware
{
    Q_OBJECT

public:
    // table and keyColumn are fixed names of the program: the table the screen browses and
    // its key.
    RecordScreen(const QString& table, const QString& keyColumn, QWidget* parent = nullptr);
    ~RecordScreen() override;

    int recordMode() const { return m_mode; }
    bool holdsEntry() const override { return m_mode != Browse; }
    const services::NavigatorState& navigator() const { return m_nav; }
    QString rightsText() const { return m_rights; }
    bool hasRight(const QString& word) const;
    // Panel 1 of the screen's status bar.
    QString statusText() const;

    // The Activate event: the first time the prerequisites are checked and the screen loaded;
    // every time the focus goes to the save-or-new button.
    void activated() override;
    // Reads the rights again (another user has logged in) and sets the buttons by them.
    void applyRights() override;

    // The routines of the machinery.
    virtual int SetButtons(int newMode, double recordCount);
    virtual void SetControls(int action) = 0;
    void BeginNew();
    void BeginEdit();
    bool ConfirmEdit();
    bool ConfirmDelete();
    void DeleteRecord();
    void CancelEntry();
    // NavigateRecords with a mode or a key, then ShowRecord; a move refused at an end
    // changes nothing.
    void Navigate(int mode);
    // Clears the values, shows the record position and, when the navigator stands on a
    // row, puts it on the screen.
    void ShowRecord();

protected:
    // --- What each screen describes ---
    virtual QString rightsKey() const = 0;
    // Sets the navigator's BaseSQL and BaseParams.
    virtual void SetBaseQuery() = 0;
    // Checked once, before the first load; false closes the screen.
    virtual bool PrerequisiteCheck() { return true; }
    // Centres the screen in the main window, on the background picture it names.
    virtual void LayoutScreen();
    // The key of the background in the main window's picture list; empty for none.
    virtual QString backgroundKey() const { return {}; }
    virtual void FillCombo() = 0;
    // Puts the navigator's current row on the screen (the values are already cleared).
    virtual void showRow(const db::Recordset& row) = 0;
    virtual void PlaceGrids() {}
    virtual void selectFirstPage() {}
    // The first steps of New after the values are cleared (the next number shown).
    virtual void showNextNumber() {}
    // The steps of New after the number is shown (patient number, default remark).
    virtual void prepareNewEntry() {}
    virtual QWidget* firstNewControl() const { return nullptr; }
    virtual QWidget* firstEditControl() const { return nullptr; }
    virtual void SaveNew() = 0;
    virtual void SaveUpdate() = 0;
    // Deletes the stored row with the key (through writeStoredRecord, or a transaction of the
    // screen's own). True when the screen is to move to a neighbour of the row.
    virtual bool deleteStoredRecord(qint32 key) = 0;
    // The delete guard, asked before the delete's question; true (after its message) keeps
    // the row.
    virtual bool deleteRefused(qint32 key)
    {
        Q_UNUSED(key);
        return false;
    }
    // Panel 1 while the first load runs.
    virtual QString loadingText() const
    {
        return QStringLiteral("Please wait while loading previous Information...");
    }
    // Shown after a save meant a row that another workstation has deleted meanwhile.
    virtual void tellRecordGone() = 0;
    // The question Cancel asks before an entry is given up.
    virtual QString cancelQuestion() const
    {
        return QStringLiteral("Cancel the Current Voucher???");
    }
    // The controls a save holds until it has ended.
    virtual QList<QWidget*> controlsHeldWhileSaving() const { return commandButtons(); }
    // The loaded screen, after the first activation's load.
    virtual void InitialLoad();

    // --- The save's frame, the same on every screen ---
    // Saves the new entry: write runs in one transaction and returns the key of the row it
    // stored, and the entry's save key is stored with it (savekeys::save); then finishSave()
    // shows the stored row. True when the entry was stored and shown now. False when it was
    // not, or its outcome is not known yet (each told, the entry kept in its mode), or when a
    // failure was shown after the rollback. A number that another workstation took meanwhile
    // makes the writing run again (numbering::writeRetrying).
    bool saveNewRecord(const std::function<qint32(const db::Connection&)>& write);
    // The same for an update of the stored row with the key, taken first as writeStoredRecord
    // takes it.
    bool saveStoredRecord(qint32 key, const std::function<void(const db::Connection&)>& write);
    // Runs a writing that is no entry's save (a delete) in one transaction; a failure rolls it
    // all back, is shown after the rollback, and gives false (the screen stays as it was).
    bool writeInTransaction(const std::function<void(const db::Connection&)>& write);
    // The same for a delete of the stored row with the key: the row is taken first, so that a
    // delete on another workstation waits for this transaction. When it no longer exists
    // nothing is written, the screen goes to Browse on the newest row and tellRecordGone()
    // speaks; false.
    bool writeStoredRecord(qint32 key, const std::function<void(const db::Connection&)>& write);
    // After a successful save: Browse, controls locked, grids placed, first page, lists
    // filled again, and the row with the key (the one saved) shown; the newest when it is
    // gone.
    void finishSave(qint32 key);
    // After a delete of the row with the key: the navigator moves to its neighbour by the
    // counters as they stood before the delete (the previous row, else the next, else the
    // newest), and the screen shows it in Browse.
    void showNeighbourOf(qint32 key);

    // --- Helpers for the screens of the family ---
    // Connects a signal to a guarded handler.
    template <typename Sender, typename Signal>
    void on(Sender* sender, Signal signal, std::function<void()> handler)
    {
        connect(sender, signal, this, [handler] { guarded(handler); });
    }
    void setStatus(const QString& text);
    // "Record:" position "/" count in the status bar.
    void showPosition(double position, double count);
    void closeScreen();
    db::Connection connection() const;

    void closeEvent(QCloseEvent* event) override;

    // Holds controls disabled while a writing or printing action runs, message boxes and
    // prints included, so that a second click cannot act twice. When the action ends each
    // control takes the state the screen gave it meanwhile (a save's new mode), or else the
    // state it had.
    class BusyControls
    {
    public:
        BusyControls(RecordScreen* screen, const QList<QWidget*>& controls);
        ~BusyControls();

    private:
        RecordScreen* m_screen;
        QList<QWidget*> m_held;
    };
    // Enables or disables a control of the machinery; one held by BusyControls keeps the state
    // for the end of the action.
    void setEnabledUnlessHeld(QWidget* control, bool enabled);
    QList<QWidget*> commandButtons() const;

    services::NavigatorState m_nav;
    int m_mode = Browse;

    // The controls every record screen has.
    QPushButton* cmd_New = nullptr;
    QPushButton* cmd_Edit = nullptr;
    QPushButton* cmd_Delete = nullptr;
    QPushButton* cmd_Print = nullptr;
    QPushButton* cmd_Close = nullptr;
    QPushButton* cmd_First = nullptr;
    QPushButton* cmd_Previous = nullptr;
    QPushButton* cmd_Next = nullptr;
    QPushButton* cmd_Last = nullptr;
    QPushButton* cmd_Search = nullptr;
    QStatusBar* stb_Message = nullptr;
    QLabel* m_panel1 = nullptr;
    // The command buttons in one row, for the screen's layout.
    QWidget* m_commandBar = nullptr;

private:
    void buildCommonControls();
    void connectCommonControls();
    void newOrSave();
    bool saveEntry(const std::function<qint32(const db::Connection&)>& write);
    // Takes the stored row with the key for the transaction; throws when it is gone.
    void takeStoredRow(const db::Connection& db, qint32 key) const;
    // Back in the entry's mode with what the screen holds, after a save that left it there.
    void keepEntry(int mode);
    // The saving button's caption as the user reads it: Save for a new entry, Update in Edit.
    QString saveButtonCaption() const;

    const QString m_table;
    const QString m_keyColumn;
    QString m_rights;
    bool m_loaded = false; // the first-activation flag
    // The save key of the entry in New or Edit.
    savekeys::SaveKey m_saveKey;
    // Controls held by BusyControls, each with the state it takes when the action ends.
    QHash<QWidget*, bool> m_heldStates;
};

} // namespace vouchers

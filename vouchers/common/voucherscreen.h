#pragma once

#include "core/childscreen.h"
#include "core/security.h"
#include "core/services/navigator.h"
#include "platform/ui/messagebox.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace ui {
class DateBox;
}

namespace vouchers {

enum VoucherMode : int
{
    Browse = 0,
    Edit = 1,
    New = 2
};

// The arguments of SetControls.
enum ControlAction : int
{
    OpenControls = 0,
    LockControls = 1,
    ClearValues = 2
};

// Rules every voucher screen and its parts share.

// Runs a handler; an unexpected error is shown in a box titled "Error occured" and the
// program goes on.
void guarded(const std::function<void()>& handler);
// Moves the focus to a control when it can take it.
void focusIfEnabled(QWidget* control);
// A refused check: its message, then the focus to the control named. Always false.
bool refuse(const QString& message, QWidget* focus, ui::Icon icon = ui::Icon::Information,
            const QString& title = {});
// A question with Yes and No; true on Yes.
bool askYesNo(const QString& text, const QString& title, ui::Icon icon, ui::Answer defaultAnswer);
// A free text as it is stored: every carriage-return line-feed pair removed.
QString freeText(QString text);
// A stored value as a box or a grid cell shows it: numbers in plain decimals, Null empty.
QString shownValue(const QVariant& value);

// The record machinery of every voucher screen: the mode, the command buttons under the
// user's rights, browsing and going to a number, numbering, New, Edit, Cancel and Delete,
// the first activation with its prerequisite check, and the guard that keeps a screen with an
// entry open. A screen adds its own controls, its query, what it shows and how it saves.
//
// The main window activates the screen (core::ChildScreen, which also gives it the program's
// keys: Enter moves on, text boxes select their text on focus) and hands it the rights of a new
// user after a log-in (core::RightsAware). Every handler of the screen runs through guarded().
class VoucherScreen : public core::ChildScreen, public core::RightsAware
{
    Q_OBJECT

public:
    explicit VoucherScreen(QWidget* parent = nullptr);
    ~VoucherScreen() override;

    int voucherMode() const { return m_mode; }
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
    int SetButtons(int newMode, double recordCount);
    virtual void SetControls(int action);
    void BeginNew();
    void BeginEdit();
    bool ConfirmEdit();
    bool ConfirmDelete();
    void DeleteVoucher();
    void CancelEntry();
    void GoToNumber();
    double NextVoucherNo();
    double NextPatientID();
    void ApplyAutoPrintDefault();
    // NavigateRecords with a mode or a key, then ShowRecord; a move refused at an end
    // changes nothing.
    void Navigate(int mode);
    // Clears the values, shows the record position and, when the navigator stands on a
    // voucher, puts it on the screen.
    void ShowRecord();
    // The print style chosen; the first style when none is.
    int printStyleIndex() const;

protected:
    // --- What each screen describes ---
    virtual QString rightsKey() const = 0;
    // Sets the navigator's BaseSQL and BaseParams.
    virtual void SetBaseQuery() = 0;
    // The prefix of the voucher numbers the screen writes and finds ("OA", "DS", ...);
    // empty when none is chosen.
    virtual QString voucherPrefix() const = 0;
    // Checked once, before the first load; false closes the screen.
    virtual bool PrerequisiteCheck() { return true; }
    virtual void LayoutScreen();
    virtual void FillCombo() = 0;
    // Puts the navigator's current row on the screen (the values are already cleared).
    virtual void showVoucher(const db::Recordset& row) = 0;
    virtual void PlaceGrids() {}
    virtual void selectFirstPage() {}
    // The steps of New after the number is shown (patient number, default remark).
    virtual void prepareNewEntry() {}
    virtual QWidget* firstNewControl() const { return nullptr; }
    virtual QWidget* firstEditControl() const { return nullptr; }
    virtual void SaveNew() = 0;
    virtual void SaveUpdate() = 0;
    virtual void PrintVoucher() = 0;
    // The History button; false leaves it to the screen's own refusal.
    virtual void PrintHistory() {}
    virtual bool historyAllowed() { return true; }
    // False on screens whose cmd_Search ("Searc&h") prints nothing: it is enabled in Browse
    // while the screen has vouchers and does nothing.
    virtual bool printsHistory() const { return true; }
    // The delete guard, asked before the delete's question; true (after its message) keeps
    // the voucher.
    virtual bool deleteRefused(qint32 key)
    {
        Q_UNUSED(key);
        return false;
    }
    // The VoucherNo that Go looks for, from the number box.
    virtual QString typedVoucherNo() const;
    // Panel 1 while the first load runs.
    virtual QString loadingText() const
    {
        return QStringLiteral("Please wait while loading previous Information...");
    }
    // The main window's picture behind the screen.
    virtual QString backgroundKey() const { return QStringLiteral("reportGraphics"); }
    // The loaded screen, after the first activation's load.
    virtual void InitialLoad();

    // --- The save's frame, the same on every screen ---
    // Runs the writing of a new voucher in one transaction; a failure rolls it all back, is
    // shown after the rollback, and gives false (the screen stays as it was). A number that
    // another workstation took meanwhile makes the writing run again (numbering::writeRetrying).
    bool writeInTransaction(const std::function<void(const db::Connection&)>& write);
    // The same for an update or delete of the stored voucher with the key: its row is taken
    // first, so that a delete on another workstation waits for this transaction. When it no
    // longer exists nothing is written, "Sorry.. Voucher No Not Found..." is shown and the
    // screen goes to Browse on the newest voucher; false.
    bool writeStoredVoucher(qint32 key, const std::function<void(const db::Connection&)>& write);
    // The number a voucher is stored under, taken inside the save's transaction:
    // "prefix-number", or the next free number of the prefix when another workstation has
    // taken that one meanwhile.
    QString freeVoucherNo(const db::Connection& connection, double number) const;
    // After a successful save: Browse, controls locked, grids placed, first page, lists
    // filled again, and the voucher with the key (the one saved) shown; the newest when it is
    // gone.
    void finishSave(qint32 key);
    // "Voucher Saved as " and the number, when it is not the one the screen showed.
    static void tellSavedNumber(const QString& shown, const QString& saved);
    // Auto Print after a save: the voucher now shown, when the box is ticked and the user may
    // print.
    void autoPrintAfterSave();

    // The print-style list: its entries, preset to the configured style; a configured style
    // beyond the list presets the first one.
    void fillPrintStyles(const QStringList& styles);

    // --- Helpers for the screens of the family ---
    // Connects a signal to a guarded handler.
    template <typename Sender, typename Signal>
    void on(Sender* sender, Signal signal, std::function<void()> handler)
    {
        connect(sender, signal, this, [handler] { guarded(handler); });
    }
    void setStatus(const QString& text);
    void closeScreen();
    db::Connection connection() const;

    // The voucher number as the screen shows it: the text after the prefix and the hyphen.
    static QString numberPart(const QString& voucherNo);

    void closeEvent(QCloseEvent* event) override;

    // Holds controls disabled while a writing or printing action runs, message boxes and
    // prints included, so that a second click cannot act twice. When the action ends each
    // control takes the state the screen gave it meanwhile (a save's new mode), or else the
    // state it had.
    class BusyControls
    {
    public:
        BusyControls(VoucherScreen* screen, const QList<QWidget*>& controls);
        ~BusyControls();

    private:
        VoucherScreen* m_screen;
        QList<QWidget*> m_held;
    };
    // Enables or disables a control of the machinery; one held by BusyControls keeps the state
    // for the end of the action.
    void setEnabledUnlessHeld(QWidget* control, bool enabled);
    QList<QWidget*> commandButtons() const;

    services::NavigatorState m_nav;
    int m_mode = Browse;

    // The controls every voucher screen has.
    QPushButton* cmd_New;
    QPushButton* cmd_Edit;
    QPushButton* cmd_Delete;
    QPushButton* cmd_Print;
    QPushButton* cmd_Close;
    QPushButton* cmd_First;
    QPushButton* cmd_Previous;
    QPushButton* cmd_Next;
    QPushButton* cmd_Last;
    QPushButton* cmd_Search;
    QLineEdit* txt_VNo;
    QPushButton* cmd_GO;
    ui::DateBox* dtp_Date;
    QCheckBox* chk_AutoPrint;
    QComboBox* Cbo_PrintStyle;
    QStatusBar* stb_Message;
    QLabel* m_panel1;
    // The command buttons in one row, for the screen's layout.
    QWidget* m_commandBar;

private:
    void buildCommonControls();
    void connectCommonControls();
    void newOrSave();
    void printClicked();
    void historyClicked();

    QString m_rights;
    bool m_loaded = false; // the first-activation flag
    // Controls held by BusyControls, each with the state it takes when the action ends.
    QHash<QWidget*, bool> m_heldStates;
};

} // namespace vouchers

#pragma once

#include "core/services/navigator.h"

#include <QPointer>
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

// The record machinery of every voucher screen: the mode, the command buttons under the
// user's rights, browsing and going to a number, numbering, New, Edit, Cancel and Delete,
// the first activation with its prerequisite check, and the guard that keeps a screen with an
// entry open. A screen adds its own controls, its query, what it shows and how it saves.
//
// Every handler of the screen runs through guarded(): an unexpected error is shown in a box
// titled "Error occured" and the screen goes on.
class VoucherScreen : public QWidget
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
    void activated();
    // Reads the rights again (another user has logged in) and sets the buttons by them.
    void applyRights();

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
    // The loaded screen, after the first activation's load.
    virtual void InitialLoad();

    // After a successful save: Browse, controls locked, grids placed, first page, lists
    // filled again, and the record the navigator now stands on shown.
    void finishSave();

    // --- Helpers for the screens of the family ---
    // Runs a handler; an unexpected error is shown and the program goes on.
    void guarded(const std::function<void()>& handler);
    // Connects a signal to a guarded handler.
    template <typename Sender, typename Signal>
    void on(Sender* sender, Signal signal, std::function<void()> handler)
    {
        connect(sender, signal, this, [this, handler] { guarded(handler); });
    }
    static void focusIfEnabled(QWidget* control);
    void setStatus(const QString& text);
    void closeScreen();
    db::Connection connection() const;

    // The voucher number as the screen shows it: the text after the prefix and the hyphen.
    static QString numberPart(const QString& voucherNo);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // Disables the controls of a writing or printing action while it runs (a second click
    // cannot act twice), then gives them back their state, unless the action set the buttons
    // for a new mode.
    class BusyControls
    {
    public:
        BusyControls(VoucherScreen* screen, std::initializer_list<QWidget*> controls);
        ~BusyControls();

    private:
        VoucherScreen* m_screen;
        int m_generation;
        QVector<QPair<QPointer<QWidget>, bool>> m_states;
    };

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
    void watchSubWindow();

    QString m_rights;
    bool m_loaded = false; // the first-activation flag
    int m_buttonsGeneration = 0;
    bool m_closing = false;
};

} // namespace vouchers

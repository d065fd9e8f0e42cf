#pragma once

#include "core/childscreen.h"
#include "core/security.h"
#include "core/services/navigator.h"
#include "core/services/patientstore.h"

#include <QLabel>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace services {
class PatientPickList;
}

namespace ui {
class DataCombo;
}

namespace registers {

// Opens a folder in the desktop's file browser. Every "open this folder" of the program goes
// through here, so that tests can see the path instead; nullptr restores the desktop.
using FolderOpener = std::function<void(const QString& path)>;
void openFolder(const QString& path);
void setFolderOpener(FolderOpener opener);

// A label that answers a click, as the blue "Click To Browse Reports" does.
class ClickLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The patient register frm_PatientsInfo: one patient at a time, walked by number (the newest
// first), found by typing a number, entered, corrected and, while no voucher names the
// patient, deleted. Every write goes through the patient store; after a save the patient's
// picture folder is made, and the blue label opens the shown number's folder.
class PatientRegister : public core::ChildScreen, public core::RightsAware
{
    Q_OBJECT

public:
    enum Mode : int
    {
        Browse = 0,
        Edit = 1,
        New = 2
    };

    explicit PatientRegister(QWidget* parent = nullptr);
    ~PatientRegister() override;

    int mode() const { return m_mode; }
    const services::NavigatorState& navigator() const { return m_nav; }
    QString statusText() const;

    void activated() override;
    void applyRights() override;

    int SetButtons(int newMode, double recordCount);
    void SetControls(int action);
    void ShowRecord();
    void BeginNew();
    void BeginEdit();
    void SaveNew();
    void SaveUpdate();
    void DeleteRecord();
    void CancelEntry();
    bool ValidateEntry();
    bool ValidateUpdate();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void layoutControls();
    void connectControls();
    void InitialLoad();
    void FillCombo();
    void Navigate(int mode);
    void showPatient(const db::Recordset& row);
    patientstore::PatientRow patientRow() const;
    // Runs one write in a transaction; a failure is rolled back, then shown; false.
    bool writeInTransaction(const std::function<void(const db::Connection&)>& write);
    // Browse on the patient with the key after a save, its folder made.
    void finishSave(qint32 patientId);
    void jumpToNumber();
    void patientKeyDown(int key, bool& handled);
    void browseFolder();
    void printClicked();
    bool hasRight(const QString& word) const;
    void setStatus(const QString& text);
    db::Connection connection() const;

    services::NavigatorState m_nav;
    int m_mode = Browse;
    QString m_rights;
    bool m_loaded = false;

    QLabel* lbl_Caption = nullptr;
    ClickLabel* Label1 = nullptr;
    QLineEdit* txt_PatientID = nullptr;
    ui::DataCombo* dbc_Patient = nullptr;
    QLineEdit* txt_Age = nullptr;
    QComboBox* Cbo_Gender = nullptr;
    QLineEdit* txt_Phone = nullptr;
    QLineEdit* txt_NICNo = nullptr;
    QLineEdit* txt_Address = nullptr;
    QComboBox* Cbo_PrintStyle = nullptr;
    QCheckBox* chk_AutoPrint = nullptr;
    QPushButton* cmd_First = nullptr;
    QPushButton* cmd_Previous = nullptr;
    QPushButton* cmd_Next = nullptr;
    QPushButton* cmd_Last = nullptr;
    QPushButton* cmd_New = nullptr;
    QPushButton* cmd_Edit = nullptr;
    QPushButton* cmd_Delete = nullptr;
    QPushButton* cmd_Search = nullptr;
    QPushButton* cmd_Print = nullptr;
    QPushButton* cmd_Close = nullptr;
    QStatusBar* stb_Message = nullptr;
    QLabel* m_panel1 = nullptr;
    std::unique_ptr<services::PatientPickList> m_names;
};

} // namespace registers

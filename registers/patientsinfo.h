#pragma once

#include "core/services/patientstore.h"
#include "vouchers/common/recordscreen.h"

#include <QLabel>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;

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
class PatientRegister : public vouchers::RecordScreen
{
    Q_OBJECT

public:
    explicit PatientRegister(QWidget* parent = nullptr);
    ~PatientRegister() override;

    int SetButtons(int newMode, double recordCount) override;
    void SetControls(int action) override;
    bool ValidateEntry();
    bool ValidateUpdate();

protected:
    QString rightsKey() const override { return QStringLiteral("mnuPatientInfo"); }
    void SetBaseQuery() override;
    QString backgroundKey() const override { return QStringLiteral("formGraphicsMedium2"); }
    void InitialLoad() override;
    void FillCombo() override;
    void showRow(const db::Recordset& row) override;
    void showNextNumber() override;
    QWidget* firstNewControl() const override;
    QWidget* firstEditControl() const override;
    void SaveNew() override;
    void SaveUpdate() override;
    bool deleteStoredRecord(qint32 key) override;
    void tellRecordGone() override;

private:
    void buildControls();
    void layoutControls();
    void connectControls();
    patientstore::PatientRow patientRow() const;
    // Browse on the patient saved, whose picture folder is made then.
    void finishPatientSave(qint32 patientId);
    void jumpToNumber();
    void patientKeyDown(int key, bool& handled);
    void browseFolder();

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
    std::unique_ptr<services::PatientPickList> m_names;
};

} // namespace registers

#pragma once

#include "vouchers/common/recordscreen.h"

#include <QLabel>
#include <functional>

class QCheckBox;
class QComboBox;

namespace vouchers {
class PatientBlock;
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
    // After the patient saved is shown: its picture folder is made.
    void patientSaved();
    void jumpToNumber();
    void browseFolder();

    QLabel* lbl_Caption = nullptr;
    ClickLabel* Label1 = nullptr;
    // The patient fields every screen with a patient shares; here the name list only supplies
    // the name, and there is no "New Entry".
    vouchers::PatientBlock* m_patient = nullptr;
    QComboBox* Cbo_PrintStyle = nullptr;
    QCheckBox* chk_AutoPrint = nullptr;
};

} // namespace registers

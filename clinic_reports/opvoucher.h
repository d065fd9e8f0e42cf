#pragma once

#include "clinic_reports/opvoucherstore.h"
#include "vouchers/common/voucherscreen.h"

class QLabel;

namespace ui {
class DataCombo;
}

namespace vouchers {
class PatientBlock;
}

namespace clinic_reports {

// The operative voucher: one operation on a registered or new patient, numbered "OT-" and a
// whole number, with its dates, hospital address, procedure, examination, diagnosis, the five
// fees and the panel-case mark; printed on the letterhead voucher.
class frm_OPVoucher : public vouchers::VoucherScreen
{
    Q_OBJECT

public:
    explicit frm_OPVoucher(QWidget* parent = nullptr);
    ~frm_OPVoucher() override;

    void FillCombo() override;
    void SetControls(int action) override;
    // The patient with this number in the patient block; a number that names none gives a new
    // patient's defaults and leaves the number and name as they are.
    void LoadPatient(double patientId);
    bool ValidateEntry();
    bool ValidateUpdate();

protected:
    QString rightsKey() const override { return QStringLiteral("mnuPatientOPVoucher"); }
    void SetBaseQuery() override;
    QString voucherPrefix() const override { return opvoucherstore::kPrefix; }
    // Go finds the number as typed: "012" is not "OT-12".
    QString typedVoucherNo() const override;
    bool PrerequisiteCheck() override { return segmentsAndDosesDefined(); }
    void showRow(const db::Recordset& row) override;
    void prepareNewEntry() override;
    QWidget* firstNewControl() const override;
    QWidget* firstEditControl() const override;
    void SaveNew() override;
    void SaveUpdate() override;
    void PrintVoucher() override;

private:
    struct Controls;

    void buildControls();
    void layoutControls();
    void patientNumberTyped();
    // The voucher as the boxes hold it; its number and patient are taken in the save.
    opvoucherstore::OpVoucherRow row() const;

    std::unique_ptr<Controls> m_c;
    vouchers::PatientBlock* m_patient = nullptr;
};

} // namespace clinic_reports

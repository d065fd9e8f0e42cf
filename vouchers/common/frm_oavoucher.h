#pragma once

#include "gridvoucherscreen.h"

class QLabel;

namespace vouchers {

class OtherDetailList;
class SegmentList;
class MedicineList;

// The base prescription screen: one patient visit per voucher, with other details, advice,
// physiotherapy, things to avoid, medicines, charges and three pictures; printed in four
// styles or as the patient's history.
class frm_OAVoucher : public GridVoucherScreen
{
    Q_OBJECT

public:
    explicit frm_OAVoucher(QWidget* parent = nullptr);

    // The screen's one public routine: the pick lists and fixed lists.
    void FillCombo() override;
    bool ValidateEntry();
    bool ValidateUpdate();

protected:
    QString rightsKey() const override { return QStringLiteral("mnuPatientOAVoucher"); }
    void SetBaseQuery() override;
    QString voucherPrefix() const override;
    bool PrerequisiteCheck() override;
    void SetControls(int action) override;
    void showRow(const db::Recordset& row) override;
    void prepareNewEntry() override;
    QWidget* firstNewControl() const override;
    QWidget* firstEditControl() const override;
    void SaveNew() override;
    void SaveUpdate() override;
    void PrintVoucher() override;
    void PrintHistory() override;
    QLineEdit* remarksBox() const override { return txt_Remarks; }

private:
    void buildControls();
    void layoutControls();
    void voucherTypeChanged();
    // The Voucher columns of both saves, in the order of the update statement.
    QVariantList voucherValues(const QVariant& voucherNo, const QVariant& patientId) const;

    QLabel* lbl_Caption;
    ui::DataCombo* dbc_VoucherType;
    ui::DataCombo* dbc_Address;
    QLineEdit* txt_Remarks;
    QLineEdit* txt_Amount;
    QLineEdit* txt_Revisit;
    QLineEdit* txt_PhysioCharges;
    QLineEdit* txt_POPCharges;
    QLineEdit* txt_DressingCharges;
    QCheckBox* Chk_Panel;

    OtherDetailList* m_otherDetails;
    SegmentList* m_advised;
    SegmentList* m_therapy;
    SegmentList* m_avoid;
    MedicineList* m_medicines;
};

} // namespace vouchers

#pragma once

#include "prescriptionscreen.h"

namespace vouchers {

// The patient's discharge sheet: a voucher of the fixed type "DS" with the injury date, the
// examination and the diagnosis besides the visit's lists; printed in eight styles.
class frm_DSVoucher : public PrescriptionScreen
{
    Q_OBJECT

public:
    explicit frm_DSVoucher(QWidget* parent = nullptr);

protected:
    void SetBaseQuery() override;
    QString voucherPrefix() const override { return QStringLiteral("DS"); }
    QString typedVoucherNo() const override;
    QWidget* firstNewControl() const override;
    db::Recordset voucherTypes(const db::Connection& connection,
                               const QVariant& keptType) const override;
    PrintStyleMap printStyleMap() const override;
    QStringList voucherColumns() const override;
    store::VoucherRow voucherRow() const override;
    void SetControls(int action) override;
    void showRow(const db::Recordset& row) override;
    QList<CarriedField> carriedFields() const override;

private:
    ui::DateBox* dtp_injuryDate = nullptr;
    QLineEdit* txt_Examination = nullptr;
    QLineEdit* txt_Diagnosis = nullptr;
};

} // namespace vouchers

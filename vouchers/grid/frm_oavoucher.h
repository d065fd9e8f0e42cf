#pragma once

#include "prescriptionscreen.h"

namespace vouchers {

// The base prescription screen: one patient visit per voucher of a type from the voucher-type
// register, printed in four styles or as the patient's history.
class frm_OAVoucher : public PrescriptionScreen
{
    Q_OBJECT

public:
    explicit frm_OAVoucher(QWidget* parent = nullptr);

protected:
    // A screen of these vouchers with texts of its own; it lays itself out.
    frm_OAVoucher(const Texts& texts, QWidget* parent);

    void SetBaseQuery() override;
    QString voucherPrefix() const override;
    QWidget* firstNewControl() const override;
    db::Recordset voucherTypes(const db::Connection& connection,
                               const QVariant& keptType) const override;
    PrintStyleMap printStyleMap() const override { return gridPrescriptionStyles(); }
};

} // namespace vouchers

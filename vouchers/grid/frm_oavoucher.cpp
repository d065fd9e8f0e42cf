/*
 * Runs the prescription screen for vouchers of several types, where the type chosen in
 * dbc_VoucherType supplies the number prefix. voucherTypes() fills that list, voucherPrefix()
 * reads the choice back, and the inherited checks and saving go by it.
 */
#include "frm_oavoucher.h"

#include "platform/ui/datacombo.h"

namespace vouchers {

frm_OAVoucher::frm_OAVoucher(QWidget* parent)
    : PrescriptionScreen({QStringLiteral(" Patients Prescription Entry"),
                          QStringLiteral("Patients Prescription Entry"),
                          QStringLiteral("Remarks :")},
                         parent)
{
    setObjectName(QStringLiteral("frm_OAVoucher"));
    layoutControls({}, {});
}

frm_OAVoucher::frm_OAVoucher(const Texts& texts, QWidget* parent)
    : PrescriptionScreen(texts, parent)
{
}

void frm_OAVoucher::SetBaseQuery()
{
    selectVouchersOfListedTypes();
}

QString frm_OAVoucher::voucherPrefix() const
{
    // Without a chosen row the prefix is empty, and ValidateEntry() then refuses the entry.
    return dbc_VoucherType->hasChosenRow() ? dbc_VoucherType->boundValue().toString() : QString();
}

QWidget* frm_OAVoucher::firstNewControl() const
{
    return dbc_VoucherType;
}

db::Recordset frm_OAVoucher::voucherTypes(const db::Connection& connection,
                                          const QVariant& keptType) const
{
    // A null keptType equals no row in SQL, so only active types come back. The dialect builds the
    // joined text, since engines write concatenation differently.
    return connection.execute(
        QStringLiteral("SELECT VoucherType, ") +
            connection.dialect().concat({QStringLiteral("VoucherType"), QStringLiteral("' - '"),
                                         QStringLiteral("Remarks")}) +
            QStringLiteral(" AS Remarks FROM VoucherTypeInfo WHERE Discontinue = 0 OR "
                           "VoucherType = ? ORDER BY VoucherType"),
        {keptType});
}

} // namespace vouchers

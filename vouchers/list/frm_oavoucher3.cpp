#include "frm_oavoucher3.h"

namespace vouchers {

frm_OAVoucher3::frm_OAVoucher3(QWidget* parent)
    : ListVoucherScreen({QStringLiteral(" Patients Prescription Entry (3)"),
                         QStringLiteral("Patients Prescription Entry"), printStyles()},
                        parent)
{
    setObjectName(QStringLiteral("frm_OAVoucher3"));
    layoutControls();
}

PrintStyleMap frm_OAVoucher3::printStyles()
{
    return {{QStringLiteral("rpt_OAVoucher")},
            {QStringLiteral("rpt_OAVoucher")},
            {QStringLiteral("rpt_OAVoucher3"), true, true},
            {QStringLiteral("rpt_OAVoucher3"), true, true},
            {QStringLiteral("rpt_OAVoucher5"), true, true},
            {QStringLiteral("rpt_OAVoucher10")}};
}

} // namespace vouchers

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

// Formula 4 is false for "Style 1" and "Style 3"; the doctor styles print the joined texts
// into the therapy and avoid sub-reports.
PrintStyleMap frm_OAVoucher3::printStyles()
{
    using enum PrintFormulas;
    return {{QStringLiteral("rpt_OAVoucher"), Plain, false},
            {QStringLiteral("rpt_OAVoucher"), Plain, true},
            {QStringLiteral("rpt_OAVoucher3"), Doctor, false, true},
            {QStringLiteral("rpt_OAVoucher3"), Doctor, true, true},
            {QStringLiteral("rpt_OAVoucher5"), Doctor, true, true},
            {QStringLiteral("rpt_OAVoucher10"), Plain, true}};
}

} // namespace vouchers

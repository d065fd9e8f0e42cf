#pragma once

#include "listvoucherscreen.h"

namespace vouchers {

// Prescription layout 3, the model of the list screens: the findings, tests and vital signs on
// the first page, the medicines, advice and things to avoid on the second; printed in six
// styles or as the patient's history.
class frm_OAVoucher3 : public ListVoucherScreen
{
    Q_OBJECT

public:
    explicit frm_OAVoucher3(QWidget* parent = nullptr);

    // "Style 1" to "Style 6".
    static PrintStyleMap printStyles();
};

} // namespace vouchers

#pragma once

#include "listvoucherscreen.h"

namespace registers {
class ClickLabel;
}

namespace vouchers {

// Prescription layout 5: layout 3 with the patient's picture folder. The blue link opens the
// shown patient's folder in the desktop's file browser (in Browse only); every save makes the
// folder of the patient it shows.
class frm_OAVoucher5 : public ListVoucherScreen
{
    Q_OBJECT

public:
    explicit frm_OAVoucher5(QWidget* parent = nullptr);

    void SetControls(int action) override;

protected:
    void voucherSaved() override;

private:
    // The shown patient's number, or 0 when the box names no patient.
    qint32 shownPatient() const;
    void browseFolder();

    registers::ClickLabel* Label1 = nullptr;
};

} // namespace vouchers

#pragma once

#include "listvoucherscreen.h"

#include <array>

namespace vouchers {

// Prescription layout 4: layout 3's record on six pages, the patient, the visit's basics,
// complaints, diagnosis with the tests, the medicines and the advice, with a strip of step
// buttons beside them; Enter at the end of a page goes on to the next. Printed in eleven
// styles.
class frm_OAVoucher4 : public ListVoucherScreen
{
    Q_OBJECT

public:
    explicit frm_OAVoucher4(QWidget* parent = nullptr);

    // "Style 1" to "Style 11".
    static PrintStyleMap printStyles();

protected:
    void LayoutScreen() override;
    QWidget* firstNewControl() const override;
    QWidget* boxAfterPatient() const override;
    void afterTests() override;
    void showLastVisit(const QString& line) override;

private:
    void layoutPages();
    QWidget* patientPage();
    QWidget* basicsPage();
    QWidget* complaintsPage();
    QWidget* diagnosisPage();
    QWidget* prescriptionPage();
    QWidget* advisedPage();
    QWidget* stepStrip();
    void setFonts();
    // Enter in a box brings a page forward as its step button does.
    void handOver(QWidget* box, int page);
    QList<QWidget*> pageOrder() const;

    QLabel* lbl_VisitInfo = nullptr;
    std::array<QPushButton*, 6> m_steps{};
};

} // namespace vouchers

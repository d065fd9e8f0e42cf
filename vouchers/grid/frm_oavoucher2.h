#pragma once

#include "frm_oavoucher.h"

namespace vouchers {

class VitalsSet;

// Prescription layout 2: the vouchers of the base prescription screen with the visit's vital
// signs, occupation, smoking history, presenting complaints, examination and diagnosis, and
// medicines, advice and things to avoid as its only lists. The voucher type and hospital
// address are held out of sight: a new voucher takes those of the voucher shown before.
class frm_OAVoucher2 : public frm_OAVoucher
{
    Q_OBJECT

public:
    explicit frm_OAVoucher2(QWidget* parent = nullptr);

    void FillCombo() override;

protected:
    QWidget* firstNewControl() const override;
    PrintStyleMap printStyleMap() const override;
    QString printQuery() const override;
    QStringList voucherColumns() const override;
    store::VoucherRow voucherRow() const override;
    void SetControls(int action) override;
    void showRow(const db::Recordset& row) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static Texts texts();
    void layoutScreen();

    VitalsSet* m_vitals = nullptr;
    QLineEdit* txt_Occupation = nullptr;
    QLineEdit* txt_Smoking = nullptr;
    QLineEdit* txt_Examination = nullptr;
    QLineEdit* txt_Diagnosis = nullptr;
};

} // namespace vouchers

#pragma once

#include "listvoucherscreen.h"

class QComboBox;

namespace vouchers {

// Prescription layout 6, the reduced list screen of the fixed kind "GD": one page with the
// patient, weight, blood pressure, occupation, "H/O A.T.T" and smoking status beside the
// diagnosis list, the medicines with their doses, advice and things to avoid. A patient's last
// visit carries those five fields in with its lists and medicines. A new patient gets fixed
// contact values; a registered one is corrected in name, age and gender only. No history print.
class frm_OAVoucher6 : public ListVoucherScreen
{
    Q_OBJECT

public:
    explicit frm_OAVoucher6(QWidget* parent = nullptr);

    // "Style 1" to "Style 6".
    static PrintStyleMap printStyles();

    void FillCombo() override;
    void SetControls(int action) override;

protected:
    QStringList voucherColumns() const override;
    store::VoucherRow voucherRow() const override;
    bool preselectsDoses() const override { return false; }
    qint32 writePatient(const db::Connection& connection, bool newVoucher) const override;
    QStringList carriedFields() const override;
    void showCarriedFields(const QStringList& values) override;
    QStringList carriedFieldsOf(const db::Recordset& visit) const override;
    void PlaceGrids() override;
    void showNextNumber() override;
    QWidget* firstNewControl() const override;
    QWidget* firstEditControl() const override;
    PrescriptionPrintRequest printRequest() const override;

private:
    void buildOwnControls();
    void layoutOwnControls();
    // The smoking status as a voucher stores it: the chosen position ('0' to '3'), or, with no
    // entry chosen, the stored text the shown voucher came with.
    QString smokingValue() const;
    // As the print shows it: the chosen entry's text, or the stored text.
    QString smokingText() const;
    void showSmoking(const QString& stored);

    QLineEdit* txt_Occupation = nullptr;
    QLineEdit* txt_HOATT = nullptr;
    QComboBox* cbo_Smoke = nullptr;
    QGroupBox* Frame4 = nullptr;
    // The medicine row's captions and "Clear Grid", covered with the row in Browse.
    QList<QWidget*> m_entryRowExtras;
    // A stored smoking status that is no position of the list, kept until the user chooses.
    QString m_heldSmoking;
};

} // namespace vouchers

#pragma once

#include "stock/stockvoucherscreen.h"

namespace clinic_reports {

class PatientEntryBlock;

// The patient-entry voucher frm_PatientEntryVoucher: a stock-out voucher numbered "PE-" whose
// header also carries the out-patient typed inline (PatientEntryBlock), printed as a
// prescription form ("Style-1") or on the stock voucher design ("Style-2").
class PatientEntryVoucherScreen : public stock::StockVoucherScreen
{
    Q_OBJECT

public:
    explicit PatientEntryVoucherScreen(QWidget* parent = nullptr);

    void SetControls(int action) override;

    PatientEntryBlock* block() const { return m_block; }

protected:
    void InitialLoad() override;
    void showRow(const db::Recordset& row) override;
    QWidget* firstNewControl() const override;
    bool ValidateBlock() override;
    void addBlockColumns(stock::voucherstore::VoucherRow& row) const override;
    void PrintVoucher() override;

private:
    PatientEntryBlock* m_block = nullptr;
    // An entry (New or Edit) is open; its end, saved or cancelled, fills the lists again.
    bool m_entryOpen = false;
};

// The variant's description over the stock voucher screen.
const stock::StockVoucherVariant& patientEntryVariant();
void registerPatientEntryVoucherScreen();

} // namespace clinic_reports

/*
 * Specialises the stock voucher screen for vouchers that also carry a patient. The variant
 * describes the differences in columns and sizes, and the overrides pass each step of the screen's
 * life (load, open, lock, clear, show, validate, save, print) on to the patient block. Where a
 * step also belongs to the base screen, the override calls the base version too.
 */
#include "patiententryvoucher.h"

#include "core/printing/protocol.h"
#include "core/screenregistry.h"
#include "patiententryblock.h"
#include "patiententrystore.h"
#include "platform/ui/datebox.h"
#include "vouchers/common/environment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace clinic_reports {

const stock::StockVoucherVariant& patientEntryVariant()
{
    // Built once, on the first call, and kept for the whole run, so the returned reference stays
    // valid for every screen made from it.
    static const stock::StockVoucherVariant variant = [] {
        stock::StockVoucherVariant v = stock::makeStockVoucherVariant(
            stock::StockVoucherVariant::AllOut, "frm_PatientEntryVoucher", "Patient Entry Voucher",
            "mnuPatientEntryVoucher", "PE");
        // The text is appended to an existing column list, hence the leading comma. The names are
        // those PatientEntryBlock::columns gives and showVoucher reads.
        v.baseColumns += QStringLiteral(", DepartmentID, CityID, AddressID, OpNo, PatientName, "
                                        "Age, Gender, DiagnosisID, FamilyNo, NICNo");
        // One width per grid column, in order. The loop runs to gridColumns.size(), so this array
        // must have at least as many entries as the variant has columns.
        const int widths[] = {0, 820, 3600, 3800, 850};
        for (int c = 0; c < v.gridColumns.size(); ++c)
            v.gridColumns[c].width = widths[c];
        v.quantityLength = 8;
        v.height = 7740;
        v.browseHeight = 2900;
        v.entryHeight = 2250;
        return v;
    }();
    return variant;
}

void registerPatientEntryVoucherScreen()
{
    core::registerScreen(patientEntryVariant().screenName,
                         [] { return new PatientEntryVoucherScreen; });
}

PatientEntryVoucherScreen::PatientEntryVoucherScreen(QWidget* parent)
    : StockVoucherScreen(patientEntryVariant(), parent), m_block(new PatientEntryBlock(this))
{
    addHeaderBlock(m_block, m_block->controls());
    // The block starts locked; SetControls enables it when an entry opens.
    m_block->setOpen(false);
}

void PatientEntryVoucherScreen::InitialLoad()
{
    // Filled before the base load, so the lists already have their rows if that load shows a
    // voucher.
    m_block->FillBlockLists(connection());
    StockVoucherScreen::InitialLoad();
}

void PatientEntryVoucherScreen::SetControls(int action)
{
    StockVoucherScreen::SetControls(action);
    switch (action) {
    case vouchers::OpenControls:
        m_entryOpen = true;
        m_block->setOpen(true);
        break;
    case vouchers::LockControls:
        m_block->setOpen(false);
        // Registers may have changed while the entry was open.
        if (m_entryOpen)
            m_block->FillBlockLists(connection());
        // Reset only after the test above, so the lists are read again once per entry: open, lock,
        // lock fills them on the first lock only.
        m_entryOpen = false;
        break;
    case vouchers::ClearValues:
        m_block->clearForNew();
        break;
    default:
        break;
    }
}

void PatientEntryVoucherScreen::showRow(const db::Recordset& row)
{
    m_block->showVoucher(row);
    StockVoucherScreen::showRow(row);
}

QWidget* PatientEntryVoucherScreen::firstNewControl() const
{
    // Entry starts here because clearForNew keeps the three lists that come before it.
    return m_block->txt_OPNo;
}

bool PatientEntryVoucherScreen::ValidateBlock()
{
    return m_block->validate();
}

void PatientEntryVoucherScreen::addBlockColumns(stock::voucherstore::VoucherRow& row) const
{
    row.blockColumns = m_block->columns();
}

void PatientEntryVoucherScreen::PrintVoucher()
{
    // Style index 0 is the prescription form; any other index prints the stock voucher design.
    const bool prescriptionForm = printStyleIndex() == 0;
    printing::VoucherPrint job;
    job.autoPrint = chk_AutoPrint->isChecked();
    job.wideScreenZoom = 100;
    if (prescriptionForm) {
        job.design = QStringLiteral("rpt_PrescriptionForm");
        job.title = QStringLiteral("PRESCRIPTION FORM (PF)");
        job.main = patiententrystore::prescriptionFormRows(connection(), navigator().CurrentID);
        job.formulas = [](report::Report& report) {
            report.setFormula(1, printing::printSettings().companyName);
        };
    } else {
        job.design = QStringLiteral("rpt_StockVoucher");
        job.title = variant().printTitle;
        job.main = patiententrystore::stockVoucherRows(connection(), navigator().CurrentID);
        printing::CriteriaLine criteria;
        criteria.addDate(QStringLiteral(" As On Date : "), dtp_Date->date());
        m_block->addCriteria(criteria);
        // The text is copied into the lambda because criteria goes out of scope at the end of this
        // branch, before printVoucher receives the job.
        job.formulas = [text = criteria.text()](report::Report& report) {
            printing::HeadingFormulas(report, text);
        };
    }
    printing::printVoucher(job);
}

} // namespace clinic_reports

#pragma once

#include "clinic_reports/visitsquery.h"
#include "core/services/lookups.h"
#include "platform/ui/keyargs.h"
#include "stock/reportscreen.h"

#include <memory>

class QComboBox;
class QLineEdit;

namespace clinic_reports {

// frm_rpt_PatientVisitsOPReport: the visits of registered patients in seven styles (visit
// charges, operative fees, physiotherapy, plaster and dressing, revisits due, visitors list,
// vital signs), narrowed by address, voucher type, panel, patient, sex and dates.
class frm_rpt_PatientVisitsOPReport : public stock::ReportScreen
{
    Q_OBJECT
public:
    explicit frm_rpt_PatientVisitsOPReport(QWidget* parent = nullptr);

    ui::DataCombo* dbc_Address = nullptr;
    ui::DataCombo* dbc_VoucherType = nullptr;
    QComboBox* Cbo_Panel = nullptr;
    QLineEdit* txt_PatientID = nullptr;
    ui::DataCombo* dbc_Patient = nullptr;
    QComboBox* Cbo_Gender = nullptr;

    void activated() override;
    void FillCombos();

protected:
    void InitReportFilters() override;
    printing::ScreenReport job() override;

private:
    void patientIdTyped();
    void patientChosen();
    void patientKeyDown(ui::KeyArgs& key);

    // The patient list is long: it holds the names that begin with what is typed, read as the
    // user types, as on the voucher screens.
    std::unique_ptr<services::PatientPickList> m_patients;
};

// The rows of a style as the screen's viewer reads them: slices of 200, the next ones read
// ahead on a connection of their own.
report::RowStream visitRowsReadAhead(const db::Connection& db, const VisitFilter& filter);

// The screen by name, for the main window's dispatch.
void registerVisitScreens();

} // namespace clinic_reports

#pragma once

#include "stock/reportscreen.h"
#include "surveillancesql.h"

namespace clinic_reports {

// The five surveillance reports over the patient-entry vouchers.
enum class Surveillance
{
    Fortnightly,
    Dews,
    GovtDews,
    EntryRecord,
    PatientVisits
};

// A surveillance report screen: the filters its member table gives (department, city, address,
// then the diagnosis and product or the patient; sex, "Show All", family number and style where
// the report has them) over the report template. The report reads them as one filter.
class SurveillanceReport : public stock::ReportScreen
{
    Q_OBJECT

public:
    explicit SurveillanceReport(Surveillance report, QWidget* parent = nullptr);

    ui::DataCombo* dbc_Department = nullptr;
    ui::DataCombo* dbc_City = nullptr;
    ui::DataCombo* dbc_Address = nullptr;
    ui::DataCombo* dbc_Diagnosis = nullptr;
    ui::DataCombo* dbc_Patient = nullptr;
    QComboBox* Cbo_Gender = nullptr; // cbo_Gender on the fortnightly screen
    QCheckBox* Chk_ShowAll = nullptr;
    QLineEdit* txt_FamilyNo = nullptr;

    void activated() override;
    // The filter of the current choices, as the report reads them.
    SurveillanceFilter filter() const;

    void PopulateAddress();
    void PopulateDiagnosis();
    void PopulatePatients();

protected:
    void InitReportFilters() override;
    printing::ScreenReport job() override;

private:
    void FillDepartments();
    void FillCities();
    void fillRegister(ui::DataCombo* list, const char* table, const char* key, const char* name,
                      bool chooseFirst = false);
    Statement statement() const;

    Surveillance m_report;
};

// The screens by name, for the main window's dispatch: the report screens and the operative
// voucher.
void registerScreens();

} // namespace clinic_reports

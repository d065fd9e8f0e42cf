/*
 * Implements five report screens with one class, driven by a table that holds what differs between
 * them. The constructor looks up its table entry and creates only the filters that entry asks for,
 * so some widget pointers stay null and later code tests them. When a report is run, job picks the
 * design and title by style, filter turns the widgets into plain values, and statement passes
 * these to the matching SQL builder. registerScreens makes the screens available by name.
 */
#include "surveillancereports.h"

#include "clinic_reports/opvoucher.h"
#include "core/screenregistry.h"
#include "core/services/searchlists.h"
#include "patiententryvoucher.h"
#include "platform/report/report.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/numerickeyfilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace clinic_reports {

namespace {

// What sets the five screens apart; everything else they share.
struct Member
{
    Surveillance report;
    const char* screen;
    const char* caption; // the window's, with its leading blanks
    // Indexed by styleIndex(), so the order must follow styles.
    QStringList designs; // by style
    QStringList titles;  // by style; the first serves every style when alone
    QStringList styles;  // none: no style list
    bool patient;        // the patient list instead of the diagnosis and product lists
    // Passed to fillRegister as chooseFirst when the department list is filled.
    bool firstDepartment;
    // The combo's object name, which differs in case on the fortnightly screen.
    const char* genderName;
    const char* genderLabel;
    // When false, the gender combo is still shown but filter() does not read it.
    bool readsGender;
    // Creates the check box; where it is false, Chk_ShowAll stays null and counts as unchecked.
    bool showAll;
    // Creates the family number box; where it is false, txt_FamilyNo stays null.
    bool familyNo;
};

const QList<Member>& members()
{
    // The values are matched to Member's fields by position, so a field added or moved there must
    // be added or moved in every entry. The table lives for the whole run, which keeps the
    // references returned by member() valid.
    static const QList<Member> table{
        {Surveillance::Fortnightly,
         "frm_rpt_FortNightReport",
         " All Patients Fortnightly Report",
         {"rpt_ERTReport2", "rpt_ERTReport3", "rpt_ERTReport4", "rpt_ERTReport5"},
         {"All Patients Fortnightly Report"},
         {"A", "B", "C", "D"},
         false,
         true,
         "cbo_Gender",
         "Sex :",
         true,
         false,
         false},
        {Surveillance::Dews,
         "frm_rpt_DewsReport",
         " All Patients Dews Report",
         {"rpt_ERTReport1"},
         {"All Patients Dews Report"},
         {},
         false,
         true,
         "Cbo_Gender",
         "Gender :",
         false,
         true,
         false},
        {Surveillance::GovtDews,
         "frm_rpt_GovtDewsReport",
         " All Patients Govt. Dews Report",
         {"rpt_ERTReport6"},
         {"All Patients Govt. Dews Report"},
         {},
         false,
         true,
         "Cbo_Gender",
         "Gender :",
         false,
         true,
         false},
        {Surveillance::EntryRecord,
         "frm_rpt_ERTReport",
         "  All Patients Entry Record Report",
         {"rpt_ERTReport"},
         {"All Patients Data Enrty Report"},
         {},
         false,
         false,
         "Cbo_Gender",
         "Gender :",
         true,
         false,
         true},
        {Surveillance::PatientVisits,
         "frm_rpt_PatientVisitsReport",
         "  All Patients Visits Report",
         {"rpt_PatientVisitSummary", "rpt_PatientVisitDetail"},
         {"Patient Wise Visits Sumamry Report", "Patient Wise Visits Detail Report"},
         {"Style A", "Style B"},
         true,
         false,
         "Cbo_Gender",
         "Sex :",
         true,
         false,
         true},
    };
    return table;
}

const Member& member(Surveillance report)
{
    for (const Member& m : members())
        if (m.report == report)
            return m;
    // Each of the five enumerators has an entry above, so this is reached only by a value outside
    // the enum; it then gets the fortnightly entry.
    return members().first();
}

stock::ReportScreen::Spec spec(const Member& m)
{
    // The base class needs the caption and styles while it is being constructed, so they come from
    // the table here and not in the constructor's body.
    return {QString::fromLatin1(m.caption), true, m.styles, 120};
}

} // namespace

SurveillanceReport::SurveillanceReport(Surveillance report, QWidget* parent)
    : stock::ReportScreen(spec(member(report)), parent), m_report(report)
{
    const Member& m = member(report);
    setObjectName(QString::fromLatin1(m.screen));
    // The search function pointer is captured by value, since the parameter is gone by the time a
    // search runs. The connection is asked for at that moment too.
    const auto pickList = [this](const char* name, const char* label, int row, int column,
                                 QVariant (*search)(const db::Connection&, QWidget*)) {
        return addPickList(QString::fromLatin1(name), QString::fromLatin1(label), row, column,
                           [this, search] { return search(connection(), this); });
    };
    // Upper row: department, address, then the report's own choices.
    dbc_Department = pickList("dbc_Department", "Dept :", 0, 0, services::SearchDepartments);
    dbc_Address = pickList("dbc_Address", "Address :", 0, 1, services::SearchAddresses);
    if (m.showAll)
        Chk_ShowAll = addCheck(QStringLiteral("Chk_ShowAll"), QStringLiteral("Show All"), 0, 2);
    // All must stay at index 0: filter() takes any higher index as a gender, and InitReportFilters
    // resets to 0.
    Cbo_Gender = addChoice(QString::fromLatin1(m.genderName), QString::fromLatin1(m.genderLabel),
                           {QStringLiteral("All"), QStringLiteral("M"), QStringLiteral("F")}, 0, 3);
    if (m.familyNo) {
        txt_FamilyNo = new QLineEdit(this);
        txt_FamilyNo->setObjectName(QStringLiteral("txt_FamilyNo"));
        txt_FamilyNo->setMaxLength(8);
        txt_FamilyNo->setAlignment(Qt::AlignCenter);
        txt_FamilyNo->setMaximumWidth(90);
        ui::NumericKeyFilter::install(txt_FamilyNo);
        addFilter(QStringLiteral("Family No"), txt_FamilyNo, 0, 4);
    }
    // Lower row: city, then the product and diagnosis, or the patient.
    dbc_City = pickList("dbc_City", "City :", 1, 0, services::SearchCities);
    // Exactly one of dbc_Patient and dbc_Diagnosis is created. InitReportFilters relies on this
    // when it chooses which lists to fill.
    if (m.patient) {
        dbc_Patient = pickList("dbc_Patient", "Patient :", 1, 1, services::SearchVoucherPatients);
    } else {
        addProductList(QStringLiteral("ProductsInfo"), 1, 1);
        dbc_Diagnosis = pickList("dbc_Diagnosis", "Diag. :", 1, 3, services::SearchDiagnoses);
    }
    if (Cbo_Style)
        Cbo_Style->addItems(m.styles);

    // The calls add the pieces in the order department, city, address, diagnosis or patient,
    // period, family number. Lists that this screen lacks are skipped.
    addCriteria(QStringLiteral("Dept: "), dbc_Department);
    addCriteria(QStringLiteral("City: "), dbc_City);
    addCriteria(QStringLiteral("Add: "), dbc_Address);
    if (dbc_Diagnosis)
        addCriteria(QStringLiteral("Diag.: "), dbc_Diagnosis);
    if (dbc_Patient)
        addCriteria(QStringLiteral("Patient: "), dbc_Patient);
    addPeriodCriteria();
    // A family number of 0 still filters, but names no family.
    addCriteria([this]() -> std::optional<QString> {
        // For example, 25 gives "FM # : 25", while an empty box or 0 adds nothing.
        if (txt_FamilyNo && txt_FamilyNo->text().trimmed().toDouble() > 0)
            return QStringLiteral("FM # : ") + txt_FamilyNo->text();
        return std::nullopt;
    });
}

void SurveillanceReport::activated()
{
    // The base runs first, so the focus set below is the one that remains.
    stock::ReportScreen::activated();
    if (dbc_Patient && dbc_Patient->isEnabled())
        dbc_Patient->setFocus(); // on every activation, the patient is what changes most
}

// ---- Lists -----------------------------------------------------------------------------------

void SurveillanceReport::FillDepartments()
{
    fillRegister(dbc_Department, "DepartmentInfo", "DepartmentID", "DepartmentName",
                 member(m_report).firstDepartment);
}

void SurveillanceReport::FillCities()
{
    // Discontinued cities too: their vouchers stay reportable.
    fillList(dbc_City, QStringLiteral("SELECT CityID, CityName FROM CityInfo ORDER BY CityName"),
             QStringLiteral("CityName"), QStringLiteral("CityID"));
}

void SurveillanceReport::PopulateAddress()
{
    fillRegister(dbc_Address, "AddressInfo", "AddressID", "Address");
}

void SurveillanceReport::PopulateDiagnosis()
{
    // Needs dbc_Diagnosis, which the patient visits screen does not create.
    fillRegister(dbc_Diagnosis, "DiagnosisInfo", "DiagnosisID", "Diagnosis");
}

// A register's rows in use, by name; the names are the program's own.
void SurveillanceReport::fillRegister(ui::DataCombo* list, const char* table, const char* key,
                                      const char* name, bool chooseFirst)
{
    // Table and column names cannot be bound as SQL parameters, so they are put into the text. %2
    // is used twice, as the shown column and as the sort order: for cities' sister register
    // AddressInfo this gives SELECT AddressID, Address FROM AddressInfo WHERE Discontinue = 0
    // ORDER BY Address.
    const QString keyColumn = QString::fromLatin1(key), nameColumn = QString::fromLatin1(name);
    fillList(list,
             QStringLiteral("SELECT %1, %2 FROM %3 WHERE Discontinue = 0 ORDER BY %2")
                 .arg(keyColumn, nameColumn, QString::fromLatin1(table)),
             nameColumn, keyColumn, chooseFirst);
}

void SurveillanceReport::PopulatePatients()
{
    // The names typed on the vouchers grow with every visit: the list reads those that begin
    // with what is typed.
    fillOnDemand(dbc_Patient, services::voucherPatientNames());
}

void SurveillanceReport::InitReportFilters()
{
    FillDepartments();
    FillCities();
    PopulateAddress();
    if (dbc_Patient) {
        PopulatePatients();
    } else {
        PopulateDiagnosis();
        PopulateProducts();
    }
    // Handles pending events, such as repaints, after the list queries. Handlers that run here see
    // the lists filled but the dates, gender and style not yet reset.
    QCoreApplication::processEvents();
    // The default period runs from the first voucher to today, so it leaves out no voucher dated
    // up to now.
    setDates(firstVoucherDate(), today());
    Cbo_Gender->setCurrentIndex(0);
    if (Cbo_Style)
        Cbo_Style->setCurrentIndex(0);
}

// ---- The report ------------------------------------------------------------------------------

SurveillanceFilter SurveillanceReport::filter() const
{
    const Member& m = member(m_report);
    SurveillanceFilter f;
    f.department = chosenKey(dbc_Department);
    f.city = chosenKey(dbc_City);
    f.address = chosenKey(dbc_Address);
    f.diagnosis = chosenKey(dbc_Diagnosis);
    // Four of the screens show a product list, but only the entry record report takes its choice
    // into the filter.
    if (m_report == Surveillance::EntryRecord)
        f.product = productKey();
    // The patient is filtered by name, not by a numeric key, because patients exist only as names
    // typed on vouchers.
    if (dbc_Patient && dbc_Patient->hasChosenRow())
        f.patient = dbc_Patient->boundValue().toString();
    f.from = fromDate();
    f.to = toDate();
    // Index 0 is All and leaves the gender unset. The two Dews reports leave it unset whatever is
    // chosen.
    if (m.readsGender && Cbo_Gender->currentIndex() > 0)
        f.gender = Cbo_Gender->currentText();
    // An empty box sets no family filter, but a typed 0 does. PatientEntryBlock stores 0 for a
    // family number left empty, so 0 stands for vouchers without one.
    if (txt_FamilyNo && !txt_FamilyNo->text().trimmed().isEmpty())
        f.familyNo = txt_FamilyNo->text().trimmed().toDouble();
    return f;
}

Statement SurveillanceReport::statement() const
{
    const SurveillanceFilter f = filter();
    const bool showAll = Chk_ShowAll && Chk_ShowAll->isChecked();
    switch (m_report) {
    case Surveillance::Fortnightly:
        return fortnightlyStatement(f, styleIndex());
    case Surveillance::Dews:
        return dewsStatement(f, showAll);
    case Surveillance::GovtDews:
        return govtDewsStatement(f, showAll);
    case Surveillance::EntryRecord:
        return entryRecordStatement(f);
    case Surveillance::PatientVisits:
        // Leaves the switch for the return below, so the function ends in a return whatever the
        // value of m_report.
        break;
    }
    return patientVisitsStatement(f, styleIndex());
}

printing::ScreenReport SurveillanceReport::job()
{
    const Member& m = member(m_report);
    const int style = styleIndex();
    printing::ScreenReport report;
    // An index outside the list falls back to the first entry. Fortnightly style C is index 2 and
    // gives rpt_ERTReport4, while its single title serves all four styles. For patient visits,
    // index 1 selects both the detail design and the detail title.
    report.design = m.designs.value(style, m.designs.first());
    report.title = m.titles.value(style, m.titles.first());
    // The statement is built now from the current choices and copied into the query, so changing a
    // filter afterwards does not alter a report already prepared.
    const Statement s = statement();
    report.query = [s] { return run(connection(), s); };
    report.formulas = [](report::Report& r, const QString& criteria) {
        printing::HeadingFormulas(r, criteria);
    };
    return report;
}

// ---- Registry --------------------------------------------------------------------------------

void registerScreens()
{
    for (const Member& m : members()) {
        // Only the enum value goes into the factory; the screen's constructor looks up its table
        // entry again. Nothing is created until the factory is called.
        const Surveillance report = m.report;
        core::registerScreen(QString::fromLatin1(m.screen),
                             [report] { return new SurveillanceReport(report); });
    }
    // With the two vouchers registered here, this one call covers seven screens.
    core::registerScreen(QStringLiteral("frm_OPVoucher"), [] { return new frm_OPVoucher; });
    // The patient-entry voucher writes the rows these reports count.
    registerPatientEntryVoucherScreen();
}

} // namespace clinic_reports

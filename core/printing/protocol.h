#pragma once

#include "platform/db/recordset.h"
#include "platform/report/report.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class frm_ReportViewer;

namespace report {
class Viewer;
}

namespace printing {

// The settings that prints read; the shell fills them when it loads the configuration.
struct PrintSettings
{
    QString companyName;      // gCompanyName
    QString letterHeadFooter; // gLetterHeadFooter
    int topMargin = 0;        // gTopMargin, twips
    int bottomMargin = 0;     // gBotMargin, twips
};
void setPrintSettings(const PrintSettings& settings);
const PrintSettings& printSettings();

// The fixed Urdu heading of the patient's instructions.
inline const QString UrduInstructionHeading = QString::fromUtf8("ہدايات برائے مريض");

// The criteria text of formula 2: labelled pieces joined by ", ".
class CriteriaLine
{
public:
    // A labelled choice; nothing chosen adds nothing.
    CriteriaLine& add(const QString& label, const std::optional<QString>& choice);
    // A piece that stands alone ("Panel Cases", "Sex: Male").
    CriteriaLine& addFixed(const QString& piece);
    // A date under its label, as "dd-MMM-yyyy".
    CriteriaLine& addDate(const QString& label, const QDate& date);
    // The report screens' date piece: a range when the dates differ, else one date.
    CriteriaLine& addPeriod(const QDate& from, const QDate& to);
    // "Patient ID & Name : " with the patient's ID and name, when a patient is chosen.
    CriteriaLine& addPatient(const std::optional<std::pair<QString, QString>>& patient);

    QString text() const { return m_text; }
    operator QString() const { return m_text; }

private:
    CriteriaLine& append(const QString& piece);
    QString m_text;
};

// The ready-made lines of the voucher prints.
QString prescriptionCriteria(const std::optional<std::pair<QString, QString>>& patient,
                             const QDate& voucherDate);
QString stockVoucherCriteria(const QDate& voucherDate);
QString stockOpeningCriteria(const QDate& date, const QString& group, const QString& category);

// Formula sets: 1 company name, 2 criteria, 3 letter-head footer.
void HeadingFormulas(report::Report& report, const QString& criteria);
// The list screens' two sets; formula 4 is the style's Boolean. The doctor set reads the
// first row of the print's main rows (Experties1st, Experties2nd, Address1st, Address2nd).
void PlainStyle(report::Report& report, const QString& criteria, bool flag);
void DoctorStyle(report::Report& report, const db::Recordset& main, bool flag);

// Titles trimmed and joined by ", " in the order of the rows; empty with no row.
QString joinTitles(const db::Recordset& titles,
                   const QString& column = QStringLiteral("SegmentTitle"));
// Formula 1 of "rpt_Therapy.rpt" and of "rpt_Avoid.rpt".
void setJoinedTitles(report::Report& report, const QString& therapy, const QString& avoid);

// The names of the prescription sub-reports, in the order a print binds them.
inline const QStringList kPrescriptionSubreports{
    QStringLiteral("rpt_OtherDetail.rpt"), QStringLiteral("rpt_Advised.rpt"),
    QStringLiteral("rpt_Therapy.rpt"), QStringLiteral("rpt_Avoid.rpt"),
    QStringLiteral("rpt_Prescription.rpt")};

// One voucher print, as its screen describes it.
struct VoucherPrint
{
    QString design; // the method of the style; empty when the style maps to none
    QString title;
    db::Recordset main;
    bool checkEmpty = true;
    // Sub-reports by name with the query that feeds each, run when it is bound.
    std::vector<std::pair<QString, std::function<db::Recordset()>>> subreports;
    // Sets the formulas (and joined titles) once the report is bound and titled.
    std::function<void(report::Report&)> formulas;
    bool applyMargins = false; // the one screen that passes the margin settings on
    bool autoPrint = false;
    int wideScreenZoom = 120;
};

enum class PrintOutcome
{
    NoData,
    NoDesign,
    Printed,
    NotPrinted,
    Previewed,
    Failed
};

// Runs the voucher print: the empty check, the design, data, sub-reports, title, formulas,
// margins, then the printer or a new preview window. Failures are shown, never thrown.
PrintOutcome printVoucher(const VoucherPrint& job, frm_ReportViewer** window = nullptr);

// One report of a report screen, shown in the screen's own viewer.
struct ScreenReport
{
    QString design;
    QString title;
    std::function<db::Recordset()> query;
    // A long report's rows read a slice at a time as the viewer lays them out, instead of
    // the query's all at once: the viewer then holds its pages and a slice of rows.
    report::RowStream rows;
    std::function<QString()> criteria;
    // Sets the formulas from the criteria line.
    std::function<void(report::Report&, const QString& criteria)> formulas;
    int wideScreenZoom = 100;
};

// The main window's status text (panel 2); the shell sets where it goes.
using StatusHandler = std::function<void(const QString& text)>;
void setStatusHandler(StatusHandler handler);
// Today as the status bar shows it: "dddd, dd mmmm, yyyy".
QString statusDate(const QDate& date);

// Shows a report screen's report in its viewer; false when it failed (and was shown).
bool ShowFilterReport(report::Viewer& viewer, const ScreenReport& job);

// A report's rows read a slice at a time while it is shown, a slice or two ahead of the
// viewer's layout, on a thread of its own over a second connection to the same database
// (report::readAhead). On SQLite that connection's page cache holds what reading rows in
// order needs: the report's pages are read once, and would otherwise fill a cache for as
// long as the program runs.
report::RowStream readAhead(const db::Connection& connection, report::ConnectedStream open);
// A report screen closes: the status bar shows the date again.
void reportScreenClosed();

} // namespace printing

/*
 * Carries out the print and report-screen jobs that callers describe as structs of data and
 * callbacks. A job's design is fetched from the report library, bound to its rows, titled and
 * given its formulas, and only then printed or handed to a viewer. This work, callbacks included,
 * runs inside guarded(), which turns errors into a message box, so callers learn of a failure from
 * the return value. The print settings and the status handler are shared by all jobs and should be
 * set before the first one runs.
 */
#include "protocol.h"

#include "frm_reportviewer.h"
#include "platform/components/component.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/values.h"
#include "platform/ui/messagebox.h"
#include "preview.h"
#include "reportlibrary.h"

#include <QCoreApplication>
#include <QLocale>

namespace printing {

namespace {

// The static is created on first use, so it does not depend on the initialisation order of other
// files. Until setPrintSettings() is called the texts are empty and the margins 0.
PrintSettings& settings()
{
    static PrintSettings current;
    return current;
}

StatusHandler& statusHandler()
{
    static StatusHandler handler;
    return handler;
}

void showStatus(const QString& text)
{
    if (statusHandler())
        statusHandler()(text);
}

// No rows or an unknown column gives empty text, so a doctor's formula is then blank.
QString textOf(const db::Recordset& rows, const QString& column)
{
    if (rows.isEmpty() || !rows.hasField(column))
        return {};
    db::Recordset first = rows.clone();
    return first.text(column);
}

// Printing handles no error of its own: whatever goes wrong is shown and the program goes on.
void showError(const QString& message)
{
    ui::showMessage(message, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Error occured"));
}

// Returns true only if the step ran to its end. The named error types come before std::exception
// so that their own message() is shown; an exception of an unrelated type passes through to the
// caller.
template <typename Step> bool guarded(Step step)
{
    try {
        step();
        return true;
    } catch (const db::Error& error) {
        showError(error.message());
    } catch (const report::Error& error) {
        showError(error.message());
    } catch (const components::Error& error) {
        showError(error.message());
    } catch (const std::exception& error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

} // namespace

void setPrintSettings(const PrintSettings& newSettings)
{
    settings() = newSettings;
}

const PrintSettings& printSettings()
{
    return settings();
}

CriteriaLine& CriteriaLine::append(const QString& piece)
{
    // The separator goes before every piece but the first, so a line never starts or ends with one
    // of its own.
    if (!m_text.isEmpty())
        m_text += QStringLiteral(", ");
    m_text += piece;
    return *this;
}

CriteriaLine& CriteriaLine::add(const QString& label, const std::optional<QString>& choice)
{
    // Only an absent choice is skipped. A choice that holds an empty string still adds its label.
    return choice ? append(label + *choice) : *this;
}

CriteriaLine& CriteriaLine::addFixed(const QString& piece)
{
    return append(piece);
}

CriteriaLine& CriteriaLine::addDate(const QString& label, const QDate& date)
{
    return append(label + db::displayDate(date));
}

CriteriaLine& CriteriaLine::addPeriod(const QDate& from, const QDate& to)
{
    // The dates are compared only for equality, so a reversed range is printed as given.
    if (from != to)
        return append(QStringLiteral(" Date From : ") + db::displayDate(from) +
                      QStringLiteral(" To ") + db::displayDate(to));
    return addDate(QStringLiteral(" As On Date : "), from);
}

CriteriaLine& CriteriaLine::addPatient(const std::optional<std::pair<QString, QString>>& patient)
{
    if (!patient)
        return *this;
    return append(QStringLiteral("Patient ID & Name : ") + patient->first + QStringLiteral(" - ") +
                  patient->second);
}

QString prescriptionCriteria(const std::optional<std::pair<QString, QString>>& patient,
                             const QDate& voucherDate)
{
    return CriteriaLine().addPatient(patient).addDate(QStringLiteral("As On Date : "), voucherDate);
}

QString stockVoucherCriteria(const QDate& voucherDate)
{
    return CriteriaLine().addDate(QStringLiteral(" As On Date : "), voucherDate);
}

QString stockOpeningCriteria(const QDate& date, const QString& group, const QString& category)
{
    // Group and category are plain strings here and become choices that are present, so both
    // labels appear even when the texts are empty.
    return CriteriaLine()
        .addDate(QStringLiteral("Stock Opening As On : "), date)
        .add(QStringLiteral("Group : "), group)
        .add(QStringLiteral("Category : "), category);
}

void HeadingFormulas(report::Report& report, const QString& criteria)
{
    report.setFormula(1, settings().companyName);
    report.setFormula(2, criteria);
    report.setFormula(3, settings().letterHeadFooter);
}

void PlainStyle(report::Report& report, const QString& criteria, bool flag)
{
    HeadingFormulas(report, criteria);
    report.setFormula(4, flag);
}

// Formulas 1 to 3 mean something else here than in HeadingFormulas(), so a report takes one style
// or the other; the later call would overwrite the first.
void DoctorStyle(report::Report& report, const db::Recordset& main, bool flag)
{
    report.setFormula(1, textOf(main, QStringLiteral("Experties1st")));
    report.setFormula(2, textOf(main, QStringLiteral("Experties2nd")));
    report.setFormula(3, UrduInstructionHeading);
    report.setFormula(4, flag);
    report.setFormula(5, textOf(main, QStringLiteral("Address1st")));
    report.setFormula(6, textOf(main, QStringLiteral("Address2nd")));
}

QString joinTitles(const db::Recordset& titles, const QString& column)
{
    QStringList parts;
    db::Recordset rows = titles.clone();
    // A blank title still counts as a part: " A " followed by an empty title gives "A, ".
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        parts << rows.text(column).trimmed();
    return parts.join(QStringLiteral(", "));
}

void setJoinedTitles(report::Report& report, const QString& therapy, const QString& avoid)
{
    report.openSubreport(QStringLiteral("rpt_Therapy.rpt")).setFormula(1, therapy);
    report.openSubreport(QStringLiteral("rpt_Avoid.rpt")).setFormula(1, avoid);
}

PrintOutcome printVoucher(const VoucherPrint& job, frm_ReportViewer** window)
{
    // Cleared first, so the caller finds null after every outcome that opens no window.
    if (window)
        *window = nullptr;
    // This check precedes the one for the design, so a job lacking both rows and design ends as
    // NoData. NoDesign shows no message; the caller has to react to it.
    if (job.checkEmpty && job.main.recordCount() < 1) {
        ui::showMessage(QStringLiteral("No Data Found To Preview Report...."), ui::Buttons::Ok,
                        ui::Icon::Information, QStringLiteral("Preview Report"));
        return PrintOutcome::NoData;
    }
    if (job.design.isEmpty())
        return PrintOutcome::NoDesign;

    // Stays Failed unless the step reaches one of its results, so an error anywhere on the way
    // needs no handling here.
    PrintOutcome outcome = PrintOutcome::Failed;
    guarded([&] {
        report::ReportPtr report = reportLibrary().design(job.design);
        report->setDataSource(job.main.clone());
        for (const auto& [name, query] : job.subreports)
            report->openSubreport(name).setDataSource(query());
        report->discardSavedData();
        report->setReportTitle(job.title);
        if (job.formulas)
            job.formulas(*report);
        if (job.applyMargins) {
            // A margin of 0 or less is not passed on, and the report keeps its own.
            if (settings().topMargin > 0)
                report->setTopMargin(settings().topMargin);
            if (settings().bottomMargin > 0)
                report->setBottomMargin(settings().bottomMargin);
        }
        if (job.autoPrint) {
            outcome = report->printOut() ? PrintOutcome::Printed : PrintOutcome::NotPrinted;
            // Leaves only the lambda; the outcome just set is returned below, and no window is
            // opened.
            return;
        }
        // The report is moved away here, so titles, formulas and margins have to be set above.
        frm_ReportViewer* opened = PreviewInViewer(std::move(report), job.wideScreenZoom);
        if (window)
            *window = opened;
        outcome = PrintOutcome::Previewed;
    });
    return outcome;
}

void setStatusHandler(StatusHandler handler)
{
    statusHandler() = std::move(handler);
}

QString statusDate(const QDate& date)
{
    // The English locale keeps the names of days and months in English whatever the system's
    // language.
    return QLocale(QLocale::English).toString(date, QStringLiteral("dddd, dd MMMM, yyyy"));
}

bool ShowFilterReport(report::Viewer& viewer, const ScreenReport& job)
{
    showStatus(QStringLiteral("Please Wait While loading Report..."));
    const bool shown = guarded([&] {
        report::ReportPtr report = reportLibrary().design(job.design);
        report->setReportTitle(job.title);
        // A row stream takes precedence and the query is then not run. With neither, the report is
        // bound to an empty recordset.
        if (job.rows)
            report->setDataStream(job.rows);
        else
            report->setDataSource(job.query ? job.query() : db::Recordset());
        report->discardSavedData();
        // Called inside the guarded step, so an error while building the criteria is shown too.
        const QString criteria = job.criteria ? job.criteria() : QString();
        if (job.formulas)
            job.formulas(*report, criteria);
        viewer.setReportSource(std::move(report));
        viewer.viewReport();
        // Let the viewer paint before it is zoomed.
        QCoreApplication::processEvents();
        viewer.setZoom(ViewerZoom(job.wideScreenZoom));
    });
    // Reached after a failure as well, because guarded() has caught the error; the waiting text
    // does not stay behind.
    showStatus(QStringLiteral("Ready..."));
    return shown;
}

report::RowStream readAhead(const db::Connection& connection, report::ConnectedStream open)
{
    // The setup function receives the stream's own connection, so the caller's cache setting is
    // untouched. The statement is SQLite's alone, hence the check of the engine; a negative size
    // counts in KiB, so -4096 allows 4 MiB.
    return report::readAhead(connection, std::move(open), [](const db::Connection& own) {
        // Enough for the inner pages of the tables and indexes a report's statement walks,
        // and for the leaf pages of a few slices.
        if (own.engine() == db::Engine::SQLite)
            own.execute(QStringLiteral("PRAGMA cache_size = -4096"));
    });
}

void reportScreenClosed()
{
    showStatus(statusDate(QDate::currentDate()));
}

} // namespace printing

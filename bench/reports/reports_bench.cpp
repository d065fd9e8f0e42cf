// tibra-bench-reports: the two longest reports of a clinic, as a user meets them.
//
//   tibra-bench-reports [--size small|medium|large] [--keep DIR] [--runs N] [database]
//
// Runs, on the given clinic database or on a new one filled by the generator at the given size:
// - the visits report screen in its first style ("Visits Detail Report") over every date of the
//   clinic, from its first voucher date to its last, as a user does: Show (the first one before
//   anything has loaded the report library), the viewer laying out the rest in the background,
//   then Export Report to PDF from the viewer, to the end of the file. While the viewer lays
//   out and while it exports, a key is posted again and again: the longest a key waits is the
//   figure a typist meets. Memory is the process's private memory (/proc/self/smaps_rollup,
//   Private_Clean + Private_Dirty), read whenever the anonymous memory has grown: its peak over the
//   Show and the export, with the anonymous part beside it (SQLite's mapped file pages are private
//   clean pages too);
// - the same report written straight to PDF with its rows read as the screen reads them (slices
//   of 200, the next ones read ahead on a connection of their own), the whole
//   job per page (median of the runs), with the processor time a page beside it;
// - the all-products stock report (rpt_PrductWiseStockIOReport2) over the same dates.
// Goals at the large clinic: the Show within 5 s, no key waiting 20 ms or more while pages are
// laid out or exported, under 120 MB private through Show and export, 2.5 ms a page.
#include "bench/generator/generator.h"
#include "bench/measure.h"
#include "bench/reports/screenmeasure.h"
#include "clinic_reports/visitsquery.h"
#include "clinic_reports/visitsreport.h"
#include "core/session.h"
#include "platform/components/registry.h"
#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/login/databasesetup.h"
#include "platform/report/layout.h"
#include "platform/report/viewer.h"
#include "platform/ui/datebox.h"
#include "reportlib/designs/designs.h"
#include "stock/stockrule.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextStream>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <thread>

namespace {

using namespace bench;

// The report's fixed formulas, as a clinic's settings give them.
void setHeading(report::Report& report, const QString& title, const QDate& first, const QDate& last)
{
    report.setReportTitle(title);
    report.setFormula(1, QStringLiteral("City Orthopaedic Clinic"));
    report.setFormula(2, QStringLiteral(" Date From : %1 To %2")
                             .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate)));
    report.setFormula(3, QStringLiteral("Near General Hospital, Lahore"));
}

// The visits report's first style over every date, written to PDF as the rows are read:
// each run is the whole job, query included.
void visits(const db::Connection& connection, const QDate& first, const QDate& last,
            const QString& folder, int runs, bool kept)
{
    clinic_reports::VisitFilter filter;
    filter.style = clinic_reports::VisitStyle::Visits;
    filter.from = first;
    filter.to = last;
    const QString design = QStringLiteral("rpt_PatientVisitDetailA");
    const QString title = QStringLiteral("Patient Wise Visits Detail Report");
    const QString path = QDir(folder).filePath(QStringLiteral("visits.pdf"));

    QList<double> seconds;
    QList<double> processor;
    double peak = 0;
    for (int run = 0; run < runs; ++run) {
        QFile::remove(path);
        resetPeak();
        PrivatePeak sampler;
        const double cpu = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        report::Report report(designs::makeDesign(design));
        setHeading(report, title, first, last);
        if (!report.writePdf(path, clinic_reports::visitRowsReadAhead(connection, filter)))
            throw std::runtime_error("The PDF file could not be written.");
        seconds << clock.nsecsElapsed() / 1e9;
        processor << cpuSeconds() - cpu;
        peak = std::max(peak, sampler.stop());
    }

    // What the figures are of, and where the time goes, taken apart from the timed runs: the
    // slices read alone, and the pass that counts the pages (reading them again).
    QElapsedTimer clock;
    clock.start();
    int rows = 0;
    const report::RowReader reader = clinic_reports::visitRowsReadAhead(connection, filter)();
    for (db::Recordset slice = reader(); !slice.isEmpty(); slice = reader())
        rows += slice.recordCount();
    const double reading = clock.nsecsElapsed() / 1e9;
    clock.restart();
    report::Report counted(designs::makeDesign(design));
    setHeading(counted, title, first, last);
    const int pages =
        report::countPages(counted, clinic_reports::visitRowsReadAhead(connection, filter)());
    const double counting = clock.nsecsElapsed() / 1e9;
    const double total = bench::median(seconds);
    out() << QStringLiteral("visits Style A, all dates, streamed to PDF: %1 rows  %2 pages  "
                            "%3 KiB\n")
                 .arg(rows)
                 .arg(pages)
                 .arg(QFileInfo(path).size() / 1024);
    out() << QStringLiteral("  all in (query, layout, PDF; median of %1): %2 s  processor %3 s  "
                            "(of which reading the rows %4 s, counting the pages %5 s)\n")
                 .arg(runs)
                 .arg(total, 0, 'f', 2)
                 .arg(bench::median(processor), 0, 'f', 2)
                 .arg(reading, 0, 'f', 2)
                 .arg(counting, 0, 'f', 2);
    out() << QStringLiteral("  per page:         %1\n")
                 .arg(besideGoal(total * 1000 / std::max(1, pages), 2.5, QStringLiteral("ms")));
    // On a busy machine the clock also counts the time others had the processor.
    out() << QStringLiteral("  processor a page: %1 ms (beside the clock's, for a busy machine)\n")
                 .arg(bench::median(processor) * 1000 / std::max(1, pages), 0, 'f', 2);
    out() << QStringLiteral("  private memory:   %1 (peak RssAnon)\n")
                 .arg(besideGoal(peak, 120, QStringLiteral("MB")));
    out().flush();
    if (!kept)
        return;

    // The same report with every row and page held, for comparison.
    resetPeak();
    PrivatePeak sampler;
    clock.restart();
    report::Report whole(designs::makeDesign(design));
    setHeading(whole, title, first, last);
    whole.setDataSource(clinic_reports::visitRows(connection, filter));
    whole.writePdf(path);
    out() << QStringLiteral("  kept whole (for comparison): %1 s  %2 ms a page  private peak "
                            "%3 MB\n")
                 .arg(clock.nsecsElapsed() / 1e9, 0, 'f', 2)
                 .arg(clock.nsecsElapsed() / 1e6 / std::max(1, pages), 0, 'f', 2)
                 .arg(sampler.stop(), 0, 'f', 0);
    out().flush();
}

// The all-products stock report, rows bound and pages kept.
void stockReport(const db::Connection& connection, const QDate& first, const QDate& last,
                 const QString& folder)
{
    resetPeak();
    PrivatePeak sampler;
    QElapsedTimer clock;
    clock.start();
    const db::Recordset rows =
        stock::productStock(connection, {}, first, last, false, stock::StockColumns::WithUnit);
    const double query = clock.nsecsElapsed() / 1e9;
    report::Report report(designs::makeDesign(QStringLiteral("rpt_PrductWiseStockIOReport2")));
    report.setDataSource(rows);
    setHeading(report, QStringLiteral("All Products Stock Report"), first, last);
    const QString path = QDir(folder).filePath(QStringLiteral("stock.pdf"));
    const int pages = report.document().pageCount();
    report.writePdf(path);
    out() << QStringLiteral("stock, all dates: %1 rows  %2 pages  query %3 s  all in %4 s  "
                            "private peak %5 MB\n")
                 .arg(rows.recordCount())
                 .arg(pages)
                 .arg(query, 0, 'f', 2)
                 .arg(clock.nsecsElapsed() / 1e9, 0, 'f', 2)
                 .arg(sampler.stop(), 0, 'f', 0);
    out().flush();
}

void run(const db::Connection& connection, const QString& folder, int runs, bool kept)
{
    const db::Recordset span =
        connection.execute(QStringLiteral("SELECT MIN(VoucherDate) AS First, MAX(VoucherDate) "
                                          "AS Last FROM Voucher"));
    const QDate first = db::toDate(span.value(QStringLiteral("First")));
    const QDate last = db::toDate(span.value(QStringLiteral("Last")));
    out() << QStringLiteral("private memory before: %1 MB (smaps_rollup Private_*), %2 MB "
                            "RssAnon\n")
                 .arg(privateMemory().all, 0, 'f', 0)
                 .arg(megabytes("RssAnon"), 0, 'f', 0);
    core::gConnection = connection;
    showAndExport(clinic_reports::VisitStyle::Visits, QStringLiteral("visits Style A, all dates"),
                  first, last, folder, runs);
    visits(connection, first, last, folder, runs, kept);
    stockReport(connection, first, last, folder);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A registry of its own, so that the report library is this build's.
    QTemporaryDir registry;
    components::setRegistryPath(registry.filePath(QStringLiteral("components.ini")));
    QCommandLineParser p;
    p.setApplicationDescription("Times the visits and stock reports of a whole clinic to PDF.");
    p.addHelpOption();
    p.addOptions({{"size", "Generate a new clinic: small, medium or large (default small).", "size",
                   "small"},
                  {"keep", "Write the PDF files into this folder.", "dir"},
                  {"runs", "Timed runs of the visits report (default 3).", "n", "3"},
                  {"kept", "Also make the visits report with every page held, for comparison."}});
    p.addPositionalArgument("database", "A filled clinic database to use instead of a new one.");
    p.process(app);

    try {
        QTemporaryDir dir;
        const QString folder = p.isSet("keep") ? p.value("keep") : dir.path();
        QDir().mkpath(folder);
        const int runs = std::max(1, p.value("runs").toInt());
        const bool kept = p.isSet("kept");
        if (!p.positionalArguments().isEmpty()) {
            run(db::Connection::open(p.positionalArguments().first()), folder, runs, kept);
            return 0;
        }
        generator::Size size;
        if (!generator::parseSize(p.value("size"), &size)) {
            out() << "Unknown size: " << p.value("size") << "\n";
            return 2;
        }
        db::Connection connection = login::createDatabase(dir.filePath("bench.sqlite"));
        out() << "Generating a " << p.value("size") << " clinic...\n";
        out().flush();
        generator::generate(connection, generator::preset(size));
        run(connection, folder, runs, kept);
    } catch (const std::exception& error) {
        out() << "Failed: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

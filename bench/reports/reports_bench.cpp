// tibra-bench-reports: the two longest reports of a clinic rendered to PDF.
//
//   tibra-bench-reports [--size small|medium|large] [--keep DIR] [--runs N] [database]
//
// Runs, on the given clinic database or on a new one filled by the generator at the given size:
// - the visits report as the report screen makes it in its first style ("Visits Detail
//   Report", design rpt_PatientVisitDetailA) over every date of the clinic, from its first
//   voucher date to its last, its rows read a slice at a time as the pages are written;
// - the all-products stock report (rpt_PrductWiseStockIOReport2) over the same dates.
// The visits figure is the whole job, query included, from the first statement to the closed
// PDF file, per page (median of the runs). Memory is the process's private memory: the peak of
// RssAnon (resident anonymous memory, /proc/self/status) sampled while the report is made, so
// that the mapped database file and the program's own mapped code do not count.
// Goals at the large clinic: under 2.5 ms a page all in, under 120 MB private.
#include "bench/generator/generator.h"
#include "bench/measure.h"
#include "clinic_reports/visitsquery.h"
#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/login/databasesetup.h"
#include "platform/report/layout.h"
#include "reportlib/designs/designs.h"
#include "stock/stockrule.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <atomic>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <thread>

namespace {

using bench::out;

// A memory figure of the process in MB from /proc/self/status: "VmHWM" the peak, "VmRSS"
// what is in use now, "RssAnon" the resident private memory that no file backs.
double megabytes(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Starts the peak over from the memory in use now, so each report has its own figure.
void resetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The highest RssAnon seen while it runs, read every ten milliseconds: the kernel keeps no
// peak of private memory alone.
class PrivatePeak
{
public:
    PrivatePeak()
        : m_thread([this] {
              while (!m_stop.load()) {
                  m_peak = std::max(m_peak.load(), megabytes("RssAnon"));
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~PrivatePeak() { stop(); }
    double stop()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
            m_peak = std::max(m_peak.load(), megabytes("RssAnon"));
        }
        return m_peak;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_peak{0};
    std::thread m_thread;
};

// Processor time of the process in seconds: on a busy machine it says more than the clock.
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The report's fixed formulas, as a clinic's settings give them.
void setHeading(report::Report& report, const QString& title, const QDate& first, const QDate& last)
{
    report.setReportTitle(title);
    report.setFormula(1, QStringLiteral("City Orthopaedic Clinic"));
    report.setFormula(2, QStringLiteral(" Date From : %1 To %2")
                             .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate)));
    report.setFormula(3, QStringLiteral("Near General Hospital, Lahore"));
}

QString besideGoal(double value, double goal, const QString& unit)
{
    return QStringLiteral("%1 %2  goal < %3 %2  %4")
        .arg(value, 0, 'f', 2)
        .arg(unit)
        .arg(goal, 0, 'g', 4)
        .arg(value < goal ? QStringLiteral("met") : QStringLiteral("missed"));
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
        if (!report.writePdf(path, clinic_reports::visitRowStream(connection, filter)))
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
    const report::RowReader reader = clinic_reports::visitRowStream(connection, filter)();
    for (db::Recordset slice = reader(); !slice.isEmpty(); slice = reader())
        rows += slice.recordCount();
    const double reading = clock.nsecsElapsed() / 1e9;
    clock.restart();
    report::Report counted(designs::makeDesign(design));
    setHeading(counted, title, first, last);
    const int pages =
        report::countPages(counted, clinic_reports::visitRowStream(connection, filter)());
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
    out() << QStringLiteral("private memory before: %1 MB (RssAnon)\n")
                 .arg(megabytes("RssAnon"), 0, 'f', 0);
    visits(connection, first, last, folder, runs, kept);
    stockReport(connection, first, last, folder);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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

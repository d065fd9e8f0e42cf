// tibra-bench-reports: the two longest reports of a clinic rendered to PDF.
//
//   tibra-bench-reports [--size small|medium|large] [--keep DIR] [database]
//
// Runs, on the given clinic database or on a new one filled by the generator at the given size:
// - the patient visits list ("Style B" of the visits report, design rpt_PatientVisitDetail)
//   over every patient-entry visit of the clinic, from its first voucher date to its last;
// - the all-products stock report (rpt_PrductWiseStockIOReport2) over the same dates.
// For each it prints the rows, the pages, the time of the query, of the layout and of the PDF,
// and the peak memory of the process while the report was made (VmHWM, reset before each).
// The goal for the visits report of the large clinic is under 4 s and under 120 MB.
#include "bench/generator/generator.h"
#include "bench/measure.h"
#include "platform/db/connection.h"
#include "platform/login/databasesetup.h"
#include "platform/report/report.h"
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
#include <ctime>
#include <functional>
#include <malloc.h>

namespace {

using bench::out;

// A memory figure of the process in MB from /proc/self/status: "VmHWM" the peak, "VmRSS"
// what is in use now.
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

// Processor time of the process in seconds: on a busy machine it says more than the clock.
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

struct Job
{
    QString name;
    QString design;
    QString title;
    std::function<db::Recordset()> rows;
};

// The visits list of every patient-entry voucher, ordered by name as the report screen does.
const QString kVisitsSql = QStringLiteral(
    "SELECT Voucher.VoucherID, Voucher.VoucherDate, Voucher.VoucherNo, Voucher.OpNo, "
    "Voucher.PatientName, Voucher.Age, Voucher.Gender, Voucher.FamilyNo, AddressInfo.Address "
    "FROM Voucher LEFT OUTER JOIN AddressInfo ON Voucher.AddressID = AddressInfo.AddressID "
    "WHERE Voucher.PatientName IS NOT NULL AND Voucher.VoucherDate BETWEEN ? AND ? "
    "ORDER BY Voucher.PatientName");

void run(const db::Connection& connection, const QString& folder)
{
    const db::Recordset span =
        connection.execute(QStringLiteral("SELECT MIN(VoucherDate) AS First, MAX(VoucherDate) "
                                          "AS Last FROM Voucher"));
    const QVariant first = span.value(QStringLiteral("First"));
    const QVariant last = span.value(QStringLiteral("Last"));
    const QList<Job> jobs{{QStringLiteral("visits"), QStringLiteral("rpt_PatientVisitDetail"),
                           QStringLiteral("Patient Wise Visits Detail Report"),
                           [&] {
                               return connection.execute(kVisitsSql, {first, last});
                           }},
                          {QStringLiteral("stock"), QStringLiteral("rpt_PrductWiseStockIOReport2"),
                           QStringLiteral("All Products Stock Report"), [&] {
                               return stock::productStock(connection, {}, first.toDate(),
                                                          last.toDate(), false,
                                                          stock::StockColumns::WithUnit);
                           }}};

    for (const Job& job : jobs) {
        resetPeak();
        const double before = megabytes("VmRSS");
        QElapsedTimer clock;
        clock.start();
        const db::Recordset rows = job.rows();
        const double query = clock.nsecsElapsed() / 1e9;
        const double data = megabytes("VmRSS") - before;
        const double cpu = cpuSeconds();

        report::Report report(designs::makeDesign(job.design));
        report.setDataSource(rows);
        report.setReportTitle(job.title);
        report.setFormula(1, QStringLiteral("City Orthopaedic Clinic"));
        report.setFormula(
            2, QStringLiteral(" Date From : %1 To %2").arg(first.toString(), last.toString()));
        report.setFormula(3, QStringLiteral("Near General Hospital, Lahore"));
        const QString path = QDir(folder).filePath(job.name + QStringLiteral(".pdf"));
        clock.restart();
        const report::Document& document = report.document();
        const int pages = document.pageCount();
        const double layout = clock.nsecsElapsed() / 1e9;
        clock.restart();
        report.writePdf(path);
        const double pdf = clock.nsecsElapsed() / 1e9;

        out() << QStringLiteral("%1  %2 rows  %3 pages  query %4 s  layout %5 s  pdf %6 s  "
                                "layout and pdf %7 s (processor %8 s)  rows in memory %9 MB  "
                                "peak %10 MB  (%11 KiB)  %12 fields cut off\n")
                     .arg(job.name, -7)
                     .arg(rows.recordCount())
                     .arg(pages)
                     .arg(query, 0, 'f', 2)
                     .arg(layout, 0, 'f', 2)
                     .arg(pdf, 0, 'f', 2)
                     .arg(layout + pdf, 0, 'f', 2)
                     .arg(cpuSeconds() - cpu, 0, 'f', 2)
                     .arg(data, 0, 'f', 0)
                     .arg(megabytes("VmHWM"), 0, 'f', 0)
                     .arg(QFileInfo(path).size() / 1024)
                     .arg(document.clipped.size());
        out().flush();
    }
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
                  {"keep", "Write the PDF files into this folder.", "dir"}});
    p.addPositionalArgument("database", "A filled clinic database to use instead of a new one.");
    p.process(app);

    try {
        QTemporaryDir dir;
        const QString folder = p.isSet("keep") ? p.value("keep") : dir.path();
        QDir().mkpath(folder);
        if (!p.positionalArguments().isEmpty()) {
            run(db::Connection::open(p.positionalArguments().first()), folder);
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
        run(connection, folder);
    } catch (const std::exception& error) {
        out() << "Failed: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

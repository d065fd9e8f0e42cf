// Times the surveillance reports over a generated clinic (tibra-gen --size large) for the year
// 2024: for each report the bare statement, the layout of its rows, and the whole report
// (statement, binding and layout, as Show does them); then the patient-visits screen's first
// activation, and the first key typed into its patient box (the names that begin with it).
//
// bench_surveillance <database> [folder]
//   database: an SQLite file or "postgresql:<connection string>"; with a folder, each report is
//   also written there as a PDF file, to look at its pages.

#include "clinic_reports/surveillancereports.h"
#include "core/session.h"
#include "platform/report/report.h"
#include "platform/ui/datacombo.h"
#include "reportlib/designs/designs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextStream>
#include <functional>

using namespace clinic_reports;

namespace {

QTextStream out(stdout);
QString pdfFolder;

double seconds(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e9;
}

// The best of three runs, so that a cold cache does not count.
double best(const std::function<void()>& step)
{
    double fastest = 1e9;
    for (int run = 0; run < 3; ++run)
        fastest = std::min(fastest, seconds(step));
    return fastest;
}

void measure(const db::Connection& c, const char* name, const QString& design,
             const Statement& statement, double goal)
{
    db::Recordset rows;
    const double bare = best([&] { rows = run(c, statement); });
    const double layout = best([&] {
        report::Report r(designs::makeDesign(design));
        r.setDataSource(rows);
        r.render();
    });
    int pages = 0;
    const double whole = best([&] {
        report::Report r(designs::makeDesign(design));
        r.setDataSource(run(c, statement).clone());
        pages = r.render().pageCount();
    });
    const double ratio = whole / (bare + layout);
    if (!pdfFolder.isEmpty()) {
        report::Report r(designs::makeDesign(design));
        r.setDataSource(rows);
        r.setReportTitle(QString::fromLatin1(name));
        r.setFormula(1, QStringLiteral("City Orthopaedic Clinic"));
        r.setFormula(2, QStringLiteral(" Date From : 01-Jan-2024 To 31-Dec-2024"));
        r.setFormula(3, QStringLiteral("Near General Hospital, Lahore"));
        r.writePdf(pdfFolder + QLatin1Char('/') + QString::fromLatin1(name) +
                   QStringLiteral(".pdf"));
    }
    out << QStringLiteral("%1: %2 rows, %3 pages; statement %4 s, layout %5 s, report %6 s "
                          "(goal %7 s: %8; %9 x statement + layout)\n")
               .arg(QLatin1String(name))
               .arg(rows.recordCount())
               .arg(pages)
               .arg(bare, 0, 'f', 3)
               .arg(layout, 0, 'f', 3)
               .arg(whole, 0, 'f', 3)
               .arg(goal)
               .arg(whole < goal ? "met" : "missed")
               .arg(ratio, 0, 'f', 2);
    out.flush();
}

// The first key typed into the patient-visits screen's patient box, until the box is ready
// for the next key: every run on a newly activated screen, each with another first letter of
// the names typed on the vouchers, so that no run finds the one before it cached.
void firstKeys(const db::Connection& c)
{
    QStringList letters;
    db::Recordset initials =
        c.execute(QStringLiteral("SELECT DISTINCT substr(PatientName, 1, 1) AS Letter FROM Voucher "
                                 "WHERE PatientName IS NOT NULL ORDER BY 1"));
    for (initials.moveFirst(); !initials.eof(); initials.moveNext())
        if (const QString letter = initials.text(QStringLiteral("Letter")).toLower();
            !letter.isEmpty() && !letters.contains(letter))
            letters << letter;
    QList<double> times;
    for (const QString& letter : letters) {
        SurveillanceReport screen(Surveillance::PatientVisits);
        screen.show();
        QApplication::setActiveWindow(&screen);
        screen.activated();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClicks(screen.dbc_Patient, letter);
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    const double median = times.isEmpty() ? 0 : times[times.size() / 2];
    const double slowest = times.isEmpty() ? 0 : times.last();
    out << QStringLiteral("Patient visits, first key in the patient box (%1 letters): median %2 "
                          "ms, slowest %3 ms (goal < 20 ms: %4)\n")
               .arg(times.size())
               .arg(median, 0, 'f', 2)
               .arg(slowest, 0, 'f', 2)
               .arg(slowest < 20 ? "met" : "missed");
}

// The figures over the clinic at target.
void run(const QString& target)
{
    const db::Connection c = db::Connection::open(target);
    core::gConnection = c;

    SurveillanceFilter year;
    year.from = QDate(2024, 1, 1);
    year.to = QDate(2024, 12, 31);
    SurveillanceFilter department = year;
    department.department =
        c.execute(QStringLiteral("SELECT DepartmentID FROM DepartmentInfo WHERE Discontinue = 0 "
                                 "ORDER BY DepartmentName LIMIT 1"))
            .value(0)
            .toInt();
    SurveillanceFilter month;
    month.from = QDate(2024, 1, 1);
    month.to = QDate(2024, 1, 31);

    out << "Database " << target << ", year 2024\n";
    measure(c, "DEWS", QStringLiteral("rpt_ERTReport1"), dewsStatement(year, false), 1);
    measure(c, "Govt. DEWS", QStringLiteral("rpt_ERTReport6"), govtDewsStatement(year, false), 1);
    measure(c, "Fortnightly B", QStringLiteral("rpt_ERTReport3"), fortnightlyStatement(year, 1), 2);
    measure(c, "Patient visits A", QStringLiteral("rpt_PatientVisitSummary"),
            patientVisitsStatement(year, 0), 2);
    measure(c, "Entry record, one department", QStringLiteral("rpt_ERTReport"),
            entryRecordStatement(department), 2);
    measure(c, "Entry record, one month", QStringLiteral("rpt_ERTReport"),
            entryRecordStatement(month), 5);

    const double activation = best([] {
        SurveillanceReport screen(Surveillance::PatientVisits);
        screen.activated();
    });
    out << QStringLiteral("Patient visits, first activation: %1 s (goal 1 s: %2)\n")
               .arg(activation, 0, 'f', 3)
               .arg(activation < 1 ? "met" : "missed");
    firstKeys(c);
    out.flush();
    core::gConnection = db::Connection(); // closed while Qt SQL is still there
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        out << "bench_surveillance <database>\n";
        return 1;
    }
    if (argc > 2)
        pdfFolder = QString::fromLocal8Bit(argv[2]);
    try {
        run(QString::fromLocal8Bit(argv[1]));
    } catch (const db::Error& e) {
        core::gConnection = db::Connection();
        QTextStream(stderr) << "bench_surveillance: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

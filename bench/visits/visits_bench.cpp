// Times the visits and operative report on a generated clinic (tibra-gen --size large):
//   tibra-bench-visits <database> [--runs N]
// where the database is an SQLite file or "postgresql:<connection string>". It prints the
// first activation of the screen (the patient list read on demand), then for style 0 over
// 2024 and style 6 over one month: the screen's Show and Export Report after it, as a user
// meets them (the first Show of the process loads the report library; the longest wait of a
// typed key while the viewer lays out and exports; private memory), then, for comparison, the
// bare statement, the layout of its rows, their sum, and the later Shows' ratio to that sum.
#include "bench/measure.h"
#include "bench/reports/screenmeasure.h"
#include "clinic_reports/visitsquery.h"
#include "clinic_reports/visitsreport.h"
#include "core/printing/protocol.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/components/registry.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "reportlib/designs/designs.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

using namespace clinic_reports;

namespace {

using bench::medianMs;

QTextStream out(stdout);

// The median of runs of a step, in milliseconds.
struct Case
{
    const char* name;
    VisitStyle style;
    QDate from;
    QDate to;
    const char* design;
    double goalMs;
};

void timeCase(const db::Connection& db, frm_rpt_PatientVisitsOPReport& screen, const Case& c,
              int runs, const QString& folder)
{
    // As a user meets it, before anything else of the case has laid a report out.
    out.flush();
    bench::showAndExport(c.style, QString::fromLatin1(c.name), c.from, c.to, folder, runs);

    VisitFilter filter;
    filter.style = c.style;
    filter.from = c.from;
    filter.to = c.to;
    int rows = 0;
    const double statement = medianMs(runs, [&] { rows = visitRows(db, filter).recordCount(); });
    const db::Recordset data = visitRows(db, filter);
    int pages = 0;
    const double layout = medianMs(runs, [&] {
        report::Report r(designs::makeDesign(QString::fromLatin1(c.design)));
        r.setDataSource(data);
        printing::HeadingFormulas(r, QStringLiteral(" Date From : x To y"));
        pages = r.render().pageCount();
    });

    screen.findChild<QComboBox*>(QStringLiteral("Cbo_Style"))->setCurrentIndex(int(c.style));
    screen.findChild<ui::DateBox*>(QStringLiteral("dtp_From"))->setDate(c.from);
    screen.findChild<ui::DateBox*>(QStringLiteral("dtp_To"))->setDate(c.to);
    const double show = medianMs(runs, [&] { screen.ShowReport(); });

    const double bare = statement + layout;
    out << c.name << ": " << rows << " rows, " << pages << " pages\n"
        << "  for comparison: statement " << statement << " ms, layout " << layout << " ms, sum "
        << bare << " ms\n"
        << "  Show " << show << " ms (goal under " << c.goalMs
        << " ms: " << (show < c.goalMs ? "met" : "missed") << "), ratio " << show / bare
        << " (goal at most 1.3: " << (show / bare <= 1.3 ? "met" : "missed") << ")\n";
}

// The figures over the clinic at target; the reports' files go into folder.
void run(const QString& target, int runs, const QString& folder)
{
    const db::Connection db = db::Connection::open(target);
    core::gConnection = db;
    core::gToday = QDate(2024, 12, 31);
    core::gFirstVoucherDate = QDate(2021, 1, 1);

    const int patients =
        db.execute(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")).value(0).toInt();
    frm_rpt_PatientVisitsOPReport screen;
    screen.resize(1600, 900);
    screen.show();
    QElapsedTimer timer;
    timer.start();
    screen.activated();
    const double activation = timer.nsecsElapsed() / 1e6;
    out << "First activation with " << patients << " patients: " << activation
        << " ms (goal under 250 ms: " << (activation < 250 ? "met" : "missed") << ")\n";
    // The first letter typed into the patient box lists the names that begin with it: a
    // different patient's initial at each run, spread over the patients.
    db::Recordset initials = db.execute(
        QStringLiteral("SELECT substr(PatientName, 1, 1) AS Initial FROM PatientsInfo WHERE "
                       "PatientID IN (SELECT PatientID FROM PatientsInfo ORDER BY PatientID "
                       "LIMIT 9 OFFSET ?) ORDER BY PatientID"),
        {qMax(0, patients / 2 - 4)});
    QList<double> keyTimes;
    int listed = 0;
    QLineEdit* patientBox = screen.dbc_Patient->lineEdit();
    for (int i = 0; i < initials.recordCount(); ++i) {
        patientBox->clear();
        initials.setPosition(i);
        const QString letter = initials.text(QStringLiteral("Initial"));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
        timer.restart();
        QCoreApplication::sendEvent(patientBox, &key);
        keyTimes << timer.nsecsElapsed() / 1e6;
        listed = screen.dbc_Patient->rowCount();
    }
    const double firstKey = bench::median(keyTimes);
    out << "Patient box, a first letter typed: " << firstKey << " ms, " << listed
        << " names listed (goal under 20 ms: " << (firstKey < 20 ? "met" : "missed") << ")\n";

    const Case cases[] = {
        {"Style 0 over 2024",
         VisitStyle::Visits,
         {2024, 1, 1},
         {2024, 12, 31},
         "rpt_PatientVisitDetailA",
         5000},
        {"Style 6 over March 2024",
         VisitStyle::VitalSigns,
         {2024, 3, 1},
         {2024, 3, 31},
         "rpt_PatientVisitDetailE",
         1000},
    };
    for (const Case& c : cases)
        timeCase(db, screen, c, runs, folder);
    out.flush();
    core::gConnection = db::Connection();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each step (median)."),
                 QStringLiteral("N"), QStringLiteral("3")});
    p.addPositionalArgument(QStringLiteral("database"),
                            QStringLiteral("SQLite file or postgresql:<connection string>"));
    p.process(app);
    if (p.positionalArguments().size() != 1)
        p.showHelp(1);
    const int runs = std::max(1, p.value(QStringLiteral("runs")).toInt());

    // A registry of its own, so that the report library is this build's.
    QTemporaryDir dir;
    components::setRegistryPath(dir.filePath(QStringLiteral("components.ini")));
    try {
        run(p.positionalArguments().first(), runs, dir.path());
    } catch (const db::Error& e) {
        core::gConnection = db::Connection();
        QTextStream(stderr) << "tibra-bench-visits: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

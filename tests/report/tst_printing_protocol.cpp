/*
 * Drives the printing layer from the outside: a test fills a job with a design name, rows from a
 * throw-away database and callbacks, hands it to printVoucher() or ShowFilterReport(), and checks
 * the outcome, the report that arrives and the messages shown. Handlers for messages, printing and
 * status texts stand at the ends of that path, so what would reach the user or a printer lands in
 * local lists. Handlers and print settings are shared by the whole program: init() and cleanup()
 * look after the handlers around each test, while the settings are made once in initTestCase().
 */
#include "core/printing/frm_reportviewer.h"
#include "core/printing/preview.h"
#include "core/printing/protocol.h"
#include "core/printing/reportlibrary.h"
#include "fixture.h"
#include "platform/components/registry.h"
#include "platform/ui/messagebox.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using printing::CriteriaLine;
using Patient = std::optional<std::pair<QString, QString>>;

namespace {

// Day and month number are both below ten, so the expected texts also show that the day is padded:
// 05-Jan-2024.
const QDate kDay(2024, 1, 5);

// The rows are all alike, as the tests look only at their count or at the first one. With rows = 0
// the table still has its columns, which is an empty voucher rather than no data source.
db::Recordset prescriptionMain(fixture::Rows& data, int rows = 1)
{
    QList<QVariantList> values;
    for (int i = 0; i < rows; ++i)
        values << QVariantList{41,         "OA-17",     "Zainab Bibi", "Spine Surgeon",
                               QVariant(), "Main Road", "Lahore"};
    // The insert names no columns, so this list has to keep the order of the values above; the
    // Null lands in Experties2nd.
    return data.make("VoucherID INTEGER, VoucherNo TEXT, PatientName TEXT, Experties1st TEXT, "
                     "Experties2nd TEXT, Address1st TEXT, Address2nd TEXT",
                     values);
}

} // namespace

// Each slot runs between init() and cleanup(), once for every row of its _data() table if it has
// one.
class TestPrintingProtocol : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Filled by the handler that init() sets, and emptied there, so a test counts only its own
    // messages.
    QList<ui::Message> m_messages;

private Q_SLOTS:
    // Runs once, before the first test. The 720 comes back as the report's top margin in the tests
    // that set applyMargins.
    void initTestCase()
    {
        components::setRegistryPath(m_dir.filePath("components.ini"));
        printing::setPrintSettings({"City Clinic", "Mall Road, Lahore", 720, 0});
    }

    void init()
    {
        m_messages.clear();
        // Answering Ok at once lets the code under test run on without anyone at the screen.
        ui::setMessageHandler([this](const ui::Message& message) {
            m_messages << message;
            return ui::Answer::Ok;
        });
    }

    // Runs after failed tests too. The print and status handlers hold references to locals of the
    // test that set them, so they must be gone before the next test prints.
    void cleanup()
    {
        ui::setMessageHandler(nullptr);
        report::setPrintHandler(nullptr);
        printing::setStatusHandler(nullptr);
        // Preview windows outlive the test that opened them and are deleted here.
        // topLevelWidgets() returns a list of its own, so deleting a window does not disturb the
        // loop.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<frm_ReportViewer*>(window))
                delete window;
    }

    // The texts are built while this table is filled; the test itself only compares them.
    void criteriaLine_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("prescription with a patient")
            << printing::prescriptionCriteria(std::make_pair(QString("12"), QString("Zainab Bibi")),
                                              kDay)
            << "Patient ID & Name : 12 - Zainab Bibi, As On Date : 05-Jan-2024";
        // Without a patient the label goes as well as the comma, not just the value.
        QTest::newRow("prescription without a patient")
            << printing::prescriptionCriteria(std::nullopt, kDay) << "As On Date : 05-Jan-2024";
        // This line begins with a space, unlike the prescription's; the comparison is exact, so
        // the space counts.
        QTest::newRow("stock voucher")
            << printing::stockVoucherCriteria(kDay) << " As On Date : 05-Jan-2024";
        // A part with no value is left out whole: "Add: " leaves neither its label nor an empty
        // place between two commas.
        QTest::newRow("patient entry")
            << CriteriaLine()
                   .addDate(" As On Date : ", kDay)
                   .add("Dept: ", QString("OPD"))
                   .add("City: ", QString("Lahore"))
                   .add("Add: ", std::nullopt)
                   .add("Diag.: ", QString("Malaria"))
                   .text()
            << " As On Date : 05-Jan-2024, Dept: OPD, City: Lahore, Diag.: Malaria";
        // Fixed texts go in as they are. The period's own text starts with a space, which after
        // the ", " between parts makes the two spaces before "Date From".
        QTest::newRow("report screen, a period")
            << CriteriaLine()
                   .add("Group : ", QString("Tablets"))
                   .add("Category : ", std::nullopt)
                   .addFixed("Panel Cases")
                   .addFixed("Sex: Female")
                   .addPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31))
                   .text()
            << "Group : Tablets, Panel Cases, Sex: Female,  Date From : 01-Jan-2024 To 31-Jan-2024";
        // A period whose two ends are the same day reads as a single date.
        QTest::newRow("report screen, one day")
            << CriteriaLine().addPeriod(kDay, kDay).text() << " As On Date : 05-Jan-2024";
        // A part left out at the front must not leave a comma before the first one that shows.
        QTest::newRow("nothing chosen but the day")
            << CriteriaLine().add("Patient: ", std::nullopt).addPeriod(kDay, kDay).text()
            << " As On Date : 05-Jan-2024";
        QTest::newRow("stock opening")
            << printing::stockOpeningCriteria(kDay, "Tablets", "Analgesics")
            << "Stock Opening As On : 05-Jan-2024, Group : Tablets, Category : Analgesics";
    }
    void criteriaLine()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    // The two styles give the same formula numbers different meanings: number 1 is the clinic's
    // name in the plain style and the first Experties1st text in the doctor's. Designs refer to
    // formulas by number alone, so a changed number would print the wrong text without an error.
    void formulaSets()
    {
        fixture::Rows data;
        report::Report plain(std::make_shared<report::Design>("p"));
        printing::PlainStyle(plain, "Criteria", true);
        QCOMPARE(plain.formula(1), QVariant("City Clinic"));
        QCOMPARE(plain.formula(2), QVariant("Criteria"));
        QCOMPARE(plain.formula(3), QVariant("Mall Road, Lahore"));
        QCOMPARE(plain.formula(4), QVariant(true));
        // A position that was never set reads as a null value.
        QVERIFY(plain.formula(5).isNull());

        report::Report doctor(std::make_shared<report::Design>("d"));
        printing::DoctorStyle(doctor, prescriptionMain(data), false);
        QCOMPARE(doctor.formula(1), QVariant("Spine Surgeon"));
        QCOMPARE(doctor.formula(2), QVariant(QString())); // Null reads as empty text
        QCOMPARE(doctor.formula(3), QVariant(printing::UrduInstructionHeading));
        QCOMPARE(doctor.formula(4), QVariant(false));
        QCOMPARE(doctor.formula(5), QVariant("Main Road"));
        QCOMPARE(doctor.formula(6), QVariant("Lahore"));
    }

    void urduHeadingIsTheUnicodeText()
    {
        // The code-page-1256 bytes C0 CF C7 ED C7 CA 20 C8 D1 C7 C6 FF 20 E3 D1 ED D6.
        const QList<char16_t> codes{0x06C1, 0x062F, 0x0627, 0x064A, 0x0627, 0x062A,
                                    0x20,   0x0628, 0x0631, 0x0627, 0x0626, 0x06D2,
                                    0x20,   0x0645, 0x0631, 0x064A, 0x0636};
        // Checked first because a failed QCOMPARE leaves the function, so the loop cannot read
        // past the end of a shorter heading.
        QCOMPARE(printing::UrduInstructionHeading.size(), codes.size());
        for (int i = 0; i < codes.size(); ++i)
            QCOMPARE(printing::UrduInstructionHeading.at(i).unicode(), codes[i]);
    }

    // Titles are trimmed before they are joined: " Rest " and "Ice packs" give "Rest, Ice packs".
    // No rows give an empty text.
    void joinedTitles()
    {
        fixture::Rows data;
        QCOMPARE(printing::joinTitles(data.make("SegmentTitle TEXT", {{" Rest "}, {"Ice packs"}})),
                 QStringLiteral("Rest, Ice packs"));
        QCOMPARE(printing::joinTitles(data.make("SegmentTitle TEXT")), QString());
    }

    // The same job is printed twice. With checkEmpty as it comes, no rows mean NoData and one
    // message; with it off, the preview opens on a report of 0 records.
    void anEmptyVoucherIsRefusedWhereTheScreenChecks()
    {
        fixture::Rows data;
        printing::VoucherPrint job;
        job.design = "rpt_OAVoucher";
        job.main = prescriptionMain(data, 0);
        QCOMPARE(printing::printVoucher(job), printing::PrintOutcome::NoData);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QStringLiteral("No Data Found To Preview Report...."));
        QCOMPARE(m_messages[0].title, QStringLiteral("Preview Report"));
        QCOMPARE(m_messages[0].icon, ui::Icon::Information);

        job.checkEmpty = false;
        frm_ReportViewer* window = nullptr;
        QCOMPARE(printing::printVoucher(job, &window), printing::PrintOutcome::Previewed);
        QVERIFY(window);
        QCOMPARE(window->Temp->dataSource().recordCount(), 0);
    }

    // The job has a row, so the outcome can only come from the empty design name, and it comes
    // without a message.
    void aStyleWithoutDesignPrintsNothing()
    {
        fixture::Rows data;
        printing::VoucherPrint job;
        job.main = prescriptionMain(data);
        QCOMPARE(printing::printVoucher(job), printing::PrintOutcome::NoDesign);
        QVERIFY(m_messages.isEmpty());
    }

    void autoPrintSendsTheFilledReportToThePrinter()
    {
        fixture::Rows data;
        QStringList order;
        QStringList seen;
        // Takes the printer's place and reads everything while the report is at hand; returning
        // true makes the outcome Printed.
        report::setPrintHandler([&](const report::Report& r, const QString&) {
            seen << r.name() << r.reportTitle() << r.formula(2).toString()
                 << r.subreport("rpt_Therapy.rpt")->formula(1).toString()
                 << QString::number(r.subreport("rpt_Prescription.rpt")->dataSource().recordCount())
                 << QString::number(r.topMargin())
                 << QString::number(r.render().lines().contains("Zainab Bibi"));
            return true;
        });
        printing::VoucherPrint job;
        job.design = "rpt_OAVoucher3";
        job.title = "Patient OA Voucher Report";
        job.main = prescriptionMain(data);
        // Each query notes its name when it runs, which shows below that printVoucher() runs them
        // once each and in the list's order. The name is captured by value because the loop
        // variable is gone by then.
        for (const QString& name : printing::kPrescriptionSubreports)
            job.subreports.emplace_back(name, [&, name] {
                order << name;
                return data.make("ProductTitle TEXT", {{"Brufen"}});
            });
        // Positions 2 and 4 are set after HeadingFormulas(), so they hold whatever that call put
        // there. The joined titles arrive in formula 1 of rpt_Therapy.rpt, not in the main report.
        job.formulas = [](report::Report& r) {
            printing::HeadingFormulas(r, "criteria");
            r.setFormula(2, printing::UrduInstructionHeading);
            r.setFormula(4, true);
            printing::setJoinedTitles(r, "Rest, Ice packs", "");
        };
        job.applyMargins = true;
        job.autoPrint = true;
        QCOMPARE(printing::printVoucher(job), printing::PrintOutcome::Printed);
        // The numbers are the one "Brufen" row, the 720 margin from initTestCase(), and true
        // written as 1.
        QCOMPARE(seen, (QStringList{"rpt_OAVoucher3", "Patient OA Voucher Report",
                                    printing::UrduInstructionHeading, "Rest, Ice packs", "1", "720",
                                    "1"}));
        QCOMPARE(order, printing::kPrescriptionSubreports);
        QVERIFY(printing::reportLibraryCreated());
    }

    void marginsStayAsDesignedWhenZero()
    {
        fixture::Rows data;
        printing::setPrintSettings({"City Clinic", "", 0, 0});
        // Starts at a value no margin has here, so a handler that is never called cannot pass for
        // a margin of 0.
        int top = -1;
        report::setPrintHandler([&](const report::Report& r, const QString&) {
            top = r.topMargin();
            return true;
        });
        printing::VoucherPrint job;
        job.design = "rpt_OAVoucher12";
        job.main = prescriptionMain(data);
        job.applyMargins = true;
        job.autoPrint = true;
        printing::printVoucher(job);
        QCOMPARE(top, 0);
        // init() does not touch the print settings, so the values of initTestCase() are put back
        // for the tests that follow.
        printing::setPrintSettings({"City Clinic", "Mall Road, Lahore", 720, 0});
    }

    // One job previewed twice gives two windows, each with a report of its own, so closing or
    // changing one cannot affect the other.
    void everyPreviewIsItsOwnWindow()
    {
        fixture::Rows data;
        printing::VoucherPrint job;
        job.design = "rpt_StockVoucher";
        job.title = "Stock In Voucher";
        job.main = data.make("VoucherNo TEXT, ProductTitle TEXT", {{"SI-4", "Brufen"}});
        job.wideScreenZoom = 100;
        frm_ReportViewer* first = nullptr;
        frm_ReportViewer* second = nullptr;
        QCOMPARE(printing::printVoucher(job, &first), printing::PrintOutcome::Previewed);
        QCOMPARE(printing::printVoucher(job, &second), printing::PrintOutcome::Previewed);
        QVERIFY(first && second && first != second);
        QVERIFY(first->Temp != second->Temp);
        QVERIFY(first->CRViewer()->document().lines().contains("SI-4"));
        // Compared with what ViewerZoom() makes of 100, not with 100 itself, since the viewer gets
        // the converted value.
        QCOMPARE(first->CRViewer()->zoom(), printing::ViewerZoom(100));
    }

    void aReportScreenShowsItsReportWithItsStatusTexts_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("rows") << 2;
        QTest::newRow("no row: an empty report") << 0;
    }
    // ShowFilterReport() takes the rows, the criteria text and the formulas as callbacks and shows
    // the report in the viewer it is given. Having no rows is no failure here: the title and
    // criteria still show.
    void aReportScreenShowsItsReportWithItsStatusTexts()
    {
        QFETCH(int, rows);
        fixture::Rows data;
        QStringList statuses;
        printing::setStatusHandler([&](const QString& text) { statuses << text; });
        QList<QVariantList> values;
        for (int i = 0; i < rows; ++i)
            values << QVariantList{i, "Malaria", 3};
        report::Viewer viewer;
        printing::ScreenReport job;
        job.design = "rpt_ERTReport2";
        job.title = "All Patients Fortnightly Report";
        job.query = [&] {
            return data.make("VoucherDate INTEGER, Diagnosis TEXT, Counter INTEGER", values);
        };
        // Fourteen days after 5 January is 19 January, the end of the period expected below.
        job.criteria = [] { return CriteriaLine().addPeriod(kDay, kDay.addDays(14)).text(); };
        job.formulas = [](report::Report& r, const QString& criteria) {
            printing::HeadingFormulas(r, criteria);
        };
        job.wideScreenZoom = 120;
        QVERIFY(printing::ShowFilterReport(viewer, job));
        // The whole list is compared, so a third text or another order fails as well.
        QCOMPARE(statuses, (QStringList{"Please Wait While loading Report...", "Ready..."}));
        const QStringList lines = viewer.document().lines();
        QVERIFY(lines.contains("All Patients Fortnightly Report"));
        QVERIFY(lines.contains(" Date From : 05-Jan-2024 To 19-Jan-2024"));
        QCOMPARE(lines.count("Malaria"), rows);
        QCOMPARE(viewer.zoom(), printing::ViewerZoom(120));
        // Closing the screen replaces "Ready..." with today's date in full.
        printing::reportScreenClosed();
        QCOMPARE(statuses.last(), printing::statusDate(QDate::currentDate()));
    }

    void statusDateReadsInFull()
    {
        QCOMPARE(printing::statusDate(QDate(2024, 1, 5)),
                 QStringLiteral("Friday, 05 January, 2024"));
    }

    // The design has no sub-report of this name. The error has to end inside printVoucher() as an
    // outcome and one critical message; an exception coming out would end the test.
    void aFailingPrintIsShownNotThrown()
    {
        fixture::Rows data;
        printing::VoucherPrint job;
        job.design = "rpt_OAVoucher";
        job.main = prescriptionMain(data);
        job.subreports.emplace_back("rpt_NoSuch.rpt", [&] { return data.make("A TEXT"); });
        QCOMPARE(printing::printVoucher(job), printing::PrintOutcome::Failed);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Error occured"));
        QCOMPARE(m_messages[0].icon, ui::Icon::Critical);
    }
};

// Makes the QApplication the windows need before running the slots. The include below is needed
// because a class with Q_OBJECT is defined in a source file, not a header.
QTEST_MAIN(TestPrintingProtocol)
#include "tst_printing_protocol.moc"

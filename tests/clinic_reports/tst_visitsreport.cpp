// The visits and operative report screen, driven as the user works it.
#include "clinic_reports/visitsreport.h"
#include "core/mainwindow.h"
#include "core/printing/protocol.h"
#include "core/screenregistry.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/report/viewer.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/messagebox.h"
#include "visitsfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using clinic_reports::frm_rpt_PatientVisitsOPReport;
using visitstest::kFrom;
using visitstest::kTo;
using visitstest::VisitsClinic;

namespace {

using testdb::columnTexts;

// Both dates are fixed so that the screen's default range does not depend on the clock. That
// range, 1 January to 20 March, is wider than kFrom to kTo and so takes in OA-5 of 20 February,
// which the tests that set 1 to 10 March leave out.
const QDate kToday(2024, 3, 20);
const QDate kFirstVoucher(2024, 1, 1);

// The texts come back in list order, so a comparison with a QStringList checks the sorting as well
// as the contents.
QStringList rowTexts(const ui::DataCombo* list)
{
    QStringList texts;
    for (int i = 0; i < list->rowCount(); ++i)
        texts << list->rowText(i);
    return texts;
}

// The search list answers with the row of the patient given, or closes without a choice.
void answerSearchWith(int patientId)
{
    // The handler stays installed until another replaces it or cleanup() removes it, so it must be
    // set before the key press that opens the search. It captures the ID by value because it runs
    // after this function has returned.
    search::SearchList::setListHandler(
        [patientId](const search::SearchList&, const db::Recordset& rows) {
            // The rows arrive const, and walking them moves the cursor, so the walk is done on a
            // clone.
            db::Recordset rs = rows.clone();
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                if (rs.value("PT_ID").toInt() == patientId)
                    return rs.position();
            // Reached when the patient is not among the rows; -1 stands for closing the list
            // without a choice.
            return -1;
        });
}

// The text of a PDF file as pdftotext lays it out.
QString pdfText(const QString& path)
{
    // Blocks until the tool ends and returns an empty string if it could not start. Callers
    // therefore check that pdftotext is installed, and check the text for an expected word before
    // comparing two results, since two empty texts would be equal.
    QProcess process;
    process.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", path, "-"});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Each test builds its own clinic database and screen through open(), sets filters as a user
// would, presses Show and examines the report the viewer then holds. Messages are recorded instead
// of displayed, and cleanup() fails a test that leaves one behind, so a test that provokes an
// error must check and clear m_messages itself. The expected row counts depend on the vouchers in
// visitsfixture.h; adding or redating one there means recounting them here.
class TestVisitsReport : public QObject
{
    Q_OBJECT

    QList<ui::Message> m_messages;
    // Declared before the screen so that it is destroyed after it: the screen works on this
    // database's connection.
    std::unique_ptr<VisitsClinic> m_clinic;
    std::unique_ptr<frm_rpt_PatientVisitsOPReport> m_screen;

    // Opens the screen over the small clinic as the main window does.
    frm_rpt_PatientVisitsOPReport& open(const QString& engine = QStringLiteral("sqlite"))
    {
        // The order matters: the global connection must point at the new clinic before the screen
        // is constructed and activated. Call this once per test, since a second call would replace
        // the database while the earlier screen still exists.
        m_clinic = std::make_unique<VisitsClinic>(engine);
        core::gConnection = m_clinic->db();
        m_screen = std::make_unique<frm_rpt_PatientVisitsOPReport>();
        m_screen->resize(1200, 800);
        m_screen->show();
        // Focus checks and typed keys need an active window, which a test run cannot count on
        // getting from the window system.
        QApplication::setActiveWindow(m_screen.get());
        m_screen->activated();
        return *m_screen;
    }
    // Returns whatever the viewer holds after the click. When the Show fails that is the earlier
    // report, which failedShow() relies on by comparing pointers.
    report::ReportPtr show()
    {
        QTest::mouseClick(m_screen->cmd_Show, Qt::LeftButton);
        return m_screen->CRViewer->reportSource();
    }
    // Replaces the content of a line edit or an editable combo box with real key events, so the
    // box reacts to each partial text as it would for a user. Taking the focus also makes the box
    // that had it go through its leaving code. An empty text just clears the box.
    void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        else if (auto* list = qobject_cast<QComboBox*>(box))
            list->lineEdit()->selectAll();
        // Removes the selected old text first; without it an empty text would leave the old
        // content in place.
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    QComboBox* style() { return m_screen->findChild<QComboBox*>("Cbo_Style"); }

private Q_SLOTS:
    void initTestCase()
    {
        // Answering Ok at once keeps a message from waiting for a user who is not there. The
        // handler captures this object, so cleanupTestCase() takes it out again.
        ui::setMessageHandler([this](const ui::Message& m) {
            m_messages << m;
            return ui::Answer::Ok;
        });
        // The first two strings are the ones styles() expects back in report formulas 1 and 3.
        printing::setPrintSettings({QStringLiteral("City Clinic"), QStringLiteral("Footer"), 0, 0});
        core::gToday = kToday;
        core::gFirstVoucherDate = kFirstVoucher;
    }
    void cleanupTestCase()
    {
        ui::setMessageHandler(nullptr);
        search::SearchList::setListHandler(nullptr);
    }
    void init() { m_messages.clear(); }
    void cleanup()
    {
        // The screen goes first, then the global copy of the connection, then the database itself,
        // so that nothing still uses the database when it is destroyed.
        m_screen.reset();
        core::gConnection = db::Connection();
        m_clinic.reset();
        search::SearchList::setListHandler(nullptr);
        // Comes last because a failed check returns from the function at once, and the objects
        // above must be released either way. Calling value(0) on an empty list gives a default
        // message, so building the text is harmless when there is none.
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.value(0).text));
    }

    void firstActivation()
    {
        auto& screen = open();
        QCOMPARE(screen.windowTitle(), QString("  All Patients Visits / OP Report"));
        QCOMPARE(screen.findChild<QLabel*>("lbl_Caption")->text(),
                 QString("All Patients Visits / OP Report"));
        // The seven entries correspond to indexes 0 to 6 in styles_data(), which selects styles by
        // position; reordering the combo box breaks those rows.
        QCOMPARE(style()->count(), 7);
        QCOMPARE(style()->itemText(4), QString("Todate Patient Visits Report"));
        QCOMPARE(screen.Cbo_Panel->currentText(), QString("All"));
        QCOMPARE(screen.Cbo_Gender->currentText(), QString("All"));
        QCOMPARE(screen.findChild<ui::DateBox*>("dtp_From")->date(), kFirstVoucher);
        QCOMPARE(screen.findChild<ui::DateBox*>("dtp_To")->date(), kToday);
        // The fixture also adds "Closed Ward" as discontinued, so its absence here shows that
        // discontinued addresses are filtered out.
        QCOMPARE(rowTexts(screen.dbc_Address), QStringList({"Branch", "Main Hospital"}));
        // Current types only; a type without remarks still shows its name.
        QCOMPARE(rowTexts(screen.dbc_VoucherType),
                 QStringList({"COT - Casualty", "Dr's - ", "GD - General", "OA - Outpatient"}));
        QVERIFY(!screen.dbc_VoucherType->hasChosenRow());
        QCOMPARE(QApplication::focusWidget(), screen.dbc_Patient);

        // A later activation only gives the patient list the focus back.
        screen.dbc_Address->setBoundValue(m_clinic->branch);
        // Moves the focus away first, as the patient list already has it from the first activation
        // and the check below would otherwise prove nothing.
        screen.dbc_Address->setFocus();
        screen.activated();
        QCOMPARE(QApplication::focusWidget(), screen.dbc_Patient);
        QCOMPARE(screen.dbc_Address->text(), QString("Branch"));
    }

    // Each style's design, title, rows and captions, shown through the screen.
    void styles_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("captions");
        for (const QString& engine : testdb::engines()) {
            // Starts a row with the engine column already filled in, leaving the caller to stream
            // the other five. The return type is spelled out because plain deduction would try to
            // return the row by value.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + ": " + name)) << engine;
            };
            // Nine fixture vouchers dated 1 to 10 March have a patient, and the vital signs style
            // below counts all nine. This style gives seven, which fits leaving out Old-1, whose
            // type is discontinued, and OT-1, which has no type.
            row("visits") << 0 << "rpt_PatientVisitDetailA"
                          << "Patient Wise Visits Detail Report" << 7 << QStringList();
            row("operative") << 1 << "rpt_PatientOPSummary"
                             << "Patient Wise Operative Detail Report" << 1 << QStringList();
            row("physio") << 2 << "rpt_PatientVisitDetailA"
                          << "Patient Wise Physio Detail Report" << 1 << QStringList();
            // The two rows are OA-2 with a POP charge of 200 and OA-3 with a dressing charge of
            // 50. OA-5 also has a POP charge, but its date of 20 February lies before From.
            row("POP dressing") << 3 << "rpt_PatientVisitDetailB"
                                << "Patient Wise POP + Dressing Detail Report" << 2
                                << QStringList();
            // The one row is OA-1: 1 March plus 9 days falls on 10 March, the To date. OA-5 falls
            // due that same day, 20 February plus 19 days in a leap year, but the voucher itself
            // is dated before From.
            row("revisits due") << 4 << "rpt_PatientVisitDetailC"
                                << "Patient Wise Todate Visit Detail Report" << 1
                                << QStringList(
                                       {"Patient Name", "Age", "Revisit", "Last Visit Date"});
            row("visitors") << 5 << "rpt_PatientVisitDetailD"
                            << "Todate Visitors List Detail Report" << 7
                            << QStringList({"Visitors Category", "Total"});
            row("vital signs") << 6 << "rpt_PatientVisitDetailE"
                               << "Patient Wise Visits Detail Report" << 9 << QStringList();
        }
    }
    void styles()
    {
        QFETCH(QString, engine);
        QFETCH(int, index);
        QFETCH(QString, design);
        QFETCH(QString, title);
        QFETCH(int, rows);
        QFETCH(QStringList, captions);
        auto& screen = open(engine);
        screen.findChild<ui::DateBox*>("dtp_From")->setDate(kFrom);
        screen.findChild<ui::DateBox*>("dtp_To")->setDate(kTo);
        // A style with captions first: switching to another takes a fresh design.
        style()->setCurrentIndex(4);
        show();
        style()->setCurrentIndex(index);
        const report::ReportPtr r = show();
        QVERIFY(r);
        QCOMPARE(r->name(), design);
        QCOMPARE(r->reportTitle(), title);
        QCOMPARE(r->dataSource().recordCount(), rows);
        QCOMPARE(r->formula(1).toString(), QString("City Clinic"));
        QCOMPARE(r->formula(2).toString(), QString(" Date From : 01-Mar-2024 To 10-Mar-2024"));
        QCOMPARE(r->formula(3).toString(), QString("Footer"));
        // Captions occupy formulas 4 to 7. Style 4 filled all four in the Show before, so for the
        // visitors style, with two captions, formulas 6 and 7 must be unset again, and for a style
        // without captions all four.
        for (int i = 0; i < 4; ++i) {
            if (i < captions.size())
                QCOMPARE(r->formula(4 + i).toString(), captions[i]);
            else
                QVERIFY(!r->formula(4 + i).isValid());
        }
        QVERIFY(screen.cmd_Show->isEnabled());
    }

    void criteria_data()
    {
        // The branch is a flag and not an ID because the data function runs before open() has
        // created the clinic, when the address ID does not exist yet.
        QTest::addColumn<bool>("branch");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("patient");
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("sex");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("line");
        QTest::newRow("dates only")
            << false << "" << 0 << 0 << 0 << kFrom << " Date From : 01-Mar-2024 To 10-Mar-2024";
        // From equals To here, which turns the "Date From ... To" wording into "As On Date".
        QTest::newRow("one day") << false << "" << 0 << 0 << 0 << kTo
                                 << " As On Date : 10-Mar-2024";
        // Sets each filter at once to fix the order of the parts. The type reads "Dr's - " because
        // its remarks are null, and the date part brings its own leading space, hence the two
        // spaces after "Panel Cases,".
        QTest::newRow("everything")
            << true << "Dr's" << VisitsClinic::kSara << 1 << 2 << kTo
            << "Location: Branch, V.Type: Dr's - , Patient: Sara, Panel Cases,  As On Date : "
               "10-Mar-2024, Sex: Female";
        QTest::newRow("no panel, male")
            << false << "" << 0 << 2 << 1 << kFrom
            << "No Panel Cases,  Date From : 01-Mar-2024 To 10-Mar-2024, Sex: Male";
        QTest::newRow("type") << false << "OA" << 0 << 0 << 0 << kTo
                              << "V.Type: OA - Outpatient,  As On Date : "
                                 "10-Mar-2024";
    }
    void criteria()
    {
        QFETCH(bool, branch);
        QFETCH(QString, type);
        QFETCH(int, patient);
        QFETCH(int, panel);
        QFETCH(int, sex);
        QFETCH(QDate, from);
        QFETCH(QString, line);
        auto& screen = open();
        if (branch)
            screen.dbc_Address->setBoundValue(m_clinic->branch);
        if (!type.isEmpty())
            screen.dbc_VoucherType->setBoundValue(type);
        // Zero means no patient in the data rows. The ID is typed and not set directly, so the
        // choice in the patient list comes about through the screen's own lookup.
        if (patient)
            typeInto(screen.txt_PatientID, QString::number(patient));
        screen.Cbo_Panel->setCurrentIndex(panel);
        screen.Cbo_Gender->setCurrentIndex(sex);
        screen.findChild<ui::DateBox*>("dtp_From")->setDate(from);
        screen.findChild<ui::DateBox*>("dtp_To")->setDate(kTo);
        const report::ReportPtr r = show();
        QCOMPARE(r->formula(2).toString(), line);
        // Asked again after the Show, the screen must give the same line the report received,
        // since the filters have not changed.
        QCOMPARE(screen.CriteriaLine(), line);
    }

    // The filters the user sets narrow the rows: a chosen type, patient and sex.
    void filtersNarrowRows_data() { testdb::addEngineRows(); }
    void filtersNarrowRows()
    {
        QFETCH(QString, engine);
        auto& screen = open(engine);
        screen.findChild<ui::DateBox*>("dtp_From")->setDate(kFrom);
        screen.findChild<ui::DateBox*>("dtp_To")->setDate(kTo);
        // This is the full row text, including the trailing separator left by the null remarks.
        // The apostrophe also checks that the value survives its way into the statement on each
        // engine.
        typeInto(screen.dbc_VoucherType, "Dr's - ");
        QVERIFY(screen.dbc_VoucherType->hasChosenRow());
        QCOMPARE(columnTexts(show()->dataSource(), "VoucherNo"), QStringList{"Dr's-1"});
        // The operative style ignores the type; the criteria line still names it.
        style()->setCurrentIndex(1);
        report::ReportPtr r = show();
        QCOMPARE(columnTexts(r->dataSource(), "VoucherNo"), QStringList{"OT-1"});
        QVERIFY(r->formula(2).toString().startsWith("V.Type: Dr's - "));

        style()->setCurrentIndex(6);
        // The type has to be cleared before the next step, as Sara has no voucher of type Dr's.
        typeInto(screen.dbc_VoucherType, "");
        typeInto(screen.txt_PatientID, "2");
        screen.Cbo_Gender->setCurrentIndex(2);
        // The order is part of the check: COT-1 is of 3 March, OA-2 of 4 March and OA-3 of 5
        // March, so sorting is by date and not by entry.
        QCOMPARE(columnTexts(show()->dataSource(), "VoucherNo"),
                 QStringList({"COT-1", "OA-2", "OA-3"}));
        screen.Cbo_Gender->setCurrentIndex(1);
        // Sara is female, so asking for males contradicts the patient filter. The result must be a
        // new report with no rows, not the previous one left standing.
        QCOMPARE(columnTexts(show()->dataSource(), "VoucherNo"), QStringList());
    }

    // The ID box chooses the patient; only the number it begins with counts.
    void patientById_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<int>("rows");
        // The dates stay at their defaults, so OA-5 of February counts too: Sara has 3 visits and
        // Ali 5, which makes the 8 of the rows without a patient, against 7 for the same style in
        // styles_data().
        QTest::newRow("an ID") << QString("2") << QString("Sara") << 3;
        QTest::newRow("leading zero") << QString("01") << QString("Ali") << 5;
        QTest::newRow("letters after the number") << QString("2abc") << QString("Sara") << 3;
        // No patient chosen: the report is not narrowed by patient.
        QTest::newRow("no such patient") << QString("77") << QString() << 8;
        // The number is above 2147483647, the largest 32-bit int, and must be taken as no patient
        // instead of wrapping round to some other ID.
        QTest::newRow("beyond 32 bits") << QString("999999999999") << QString() << 8;
        QTest::newRow("no number") << QString("abc") << QString() << 8;
    }
    void patientById()
    {
        QFETCH(QString, typed);
        QFETCH(QString, patient);
        QFETCH(int, rows);
        auto& screen = open();
        typeInto(screen.txt_PatientID, typed);
        QCOMPARE(screen.dbc_Patient->text(), patient);
        QCOMPARE(screen.dbc_Patient->hasChosenRow(), !patient.isEmpty());
        // The list's choice is not echoed back into the box.
        QCOMPARE(screen.txt_PatientID->text(), typed);
        const report::ReportPtr r = show();
        QCOMPARE(r->formula(2).toString().contains("Patient: "), !patient.isEmpty());
        QCOMPARE(r->dataSource().recordCount(), rows);
    }

    // Choosing in the list writes the ID; typed text that matches no row goes on leaving. The
    // list holds only the names that begin with the typed text, never every patient.
    void patientByName()
    {
        auto& screen = open();
        // Lower case on purpose: the match with "Sara" ignores case.
        typeInto(screen.dbc_Patient, "sara");
        QVERIFY(screen.dbc_Patient->hasChosenRow());
        for (int row = 0; row < screen.dbc_Patient->count(); ++row)
            QVERIFY2(screen.dbc_Patient->itemText(row).startsWith("sara", Qt::CaseInsensitive),
                     qPrintable(screen.dbc_Patient->itemText(row)));
        QCOMPARE(screen.txt_PatientID->text(), QString("2"));
        typeInto(screen.dbc_Patient, "Sarah");
        // The ID is emptied while the user is still typing, as soon as the text stops matching;
        // the unmatched text itself stays until Tab leaves the box.
        QCOMPARE(screen.txt_PatientID->text(), QString());
        QTest::keyClick(screen.dbc_Patient, Qt::Key_Tab);
        QCOMPARE(screen.dbc_Patient->text(), QString());

        typeInto(screen.dbc_Address, "Nowhere");
        QTest::keyClick(screen.dbc_Address, Qt::Key_Tab);
        QCOMPARE(screen.dbc_Address->text(), QString());
        QVERIFY(!screen.dbc_Address->hasChosenRow());
    }

    // F1 opens the patient search whatever the text; Enter only while the text is blank. A
    // search closed without a choice changes nothing.
    void patientSearch()
    {
        auto& screen = open();
        int searches = 0;
        // Counts the calls and, through the comma operator, returns -1 for no choice. It refers to
        // a local variable, so it must not outlive this test; the handlers set below and cleanup()
        // see to that.
        search::SearchList::setListHandler(
            [&](const search::SearchList&, const db::Recordset&) { return ++searches, -1; });
        typeInto(screen.dbc_Patient, "Ali");
        QTest::keyClick(screen.dbc_Patient, Qt::Key_Return);
        QCOMPARE(searches, 0);
        QTest::keyClick(screen.dbc_Patient, Qt::Key_F1);
        QCOMPARE(searches, 1);
        QCOMPARE(screen.dbc_Patient->text(), QString("Ali"));
        QCOMPARE(screen.txt_PatientID->text(), QString("1"));

        answerSearchWith(VisitsClinic::kSara);
        QTest::keyClick(screen.dbc_Patient, Qt::Key_F1);
        QCOMPARE(screen.dbc_Patient->text(), QString("Sara"));
        QCOMPARE(screen.txt_PatientID->text(), QString("2"));

        // Two spaces count as blank, so Enter opens the search here although it did not for "Ali".
        typeInto(screen.dbc_Patient, "  ");
        answerSearchWith(VisitsClinic::kAli);
        QTest::keyClick(screen.dbc_Patient, Qt::Key_Return);
        QCOMPARE(screen.dbc_Patient->text(), QString("Ali"));
        QCOMPARE(screen.txt_PatientID->text(), QString("1"));
    }
    // A failing statement is reported and the screen goes on with the report it showed.
    void failedShow_data() { testdb::addEngineRows(); }
    void failedShow()
    {
        QFETCH(QString, engine);
        open(engine);
        const report::ReportPtr before = show();
        QVERIFY(before);
        // Breaks the physio style after a first report was shown successfully. The rename is made
        // in the test's own database, which is discarded afterwards.
        m_clinic->db().execute("ALTER TABLE Voucher RENAME COLUMN PhysioCharges TO PhysioFee");
        style()->setCurrentIndex(2);
        QCOMPARE(show(), before);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.last().title, QString("Error occured"));
        QCOMPARE(m_messages.last().icon, ui::Icon::Critical);
        QVERIFY(m_screen->cmd_Show->isEnabled());
        // The error was expected, so it is removed before cleanup() treats it as a failure.
        m_messages.clear();
    }

    // The export writes the shown pages: the same PDF as one laid out whole from the shown
    // rows, however the database changes after the Show; a target that cannot be written is
    // named and leaves no file.
    void exportedPdf_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shows");
        for (const QString& engine : testdb::engines()) {
            // The last column is a word that must appear in the PDF: a voucher number where the
            // design prints the visits, a caption for the other two.
            QTest::newRow(qPrintable(engine + ": visits")) << engine << 0 << "OA-2";
            QTest::newRow(qPrintable(engine + ": revisits due")) << engine << 4 << "Revisit";
            QTest::newRow(qPrintable(engine + ": visitors")) << engine << 5 << "Visitors Category";
        }
    }
    void exportedPdf()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        QFETCH(QString, engine);
        QFETCH(int, index);
        QFETCH(QString, shows);
        auto& screen = open(engine);
        screen.findChild<ui::DateBox*>("dtp_From")->setDate(kFrom);
        screen.findChild<ui::DateBox*>("dtp_To")->setDate(kTo);
        style()->setCurrentIndex(index);
        const report::ReportPtr r = show();
        QVERIFY(r);
        QTemporaryDir dir;
        const QString whole = dir.filePath("whole.pdf");
        const QString exported = dir.filePath("exported.pdf");
        screen.CRViewer->wholeDocument();
        // The reference file has to be written before the column is renamed, so that it stands for
        // the rows as they were shown.
        QVERIFY(r->writePdf(whole));
        // Any statement naming VoucherDate fails from here on, so an export that read the database
        // again would give an error message instead of the same pages.
        m_clinic->db().execute("ALTER TABLE Voucher RENAME COLUMN VoucherDate TO DatedOn");
        QVERIFY(screen.CRViewer->exportTo(exported));
        QVERIFY(m_messages.isEmpty());
        const QString text = pdfText(exported);
        // Guards the comparison below, which two empty extractions would also pass.
        QVERIFY2(text.contains(shows), qPrintable(text));
        QCOMPARE(text, pdfText(whole));

        // The parent folder does not exist, so the file cannot be created there.
        const QString failed = dir.filePath("no such folder/failed.pdf");
        QVERIFY(!screen.CRViewer->exportTo(failed));
        QVERIFY(!QFile::exists(failed));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().title, QString("Error occured"));
        QVERIFY(m_messages.first().text.contains(failed));
        m_messages.clear();
    }

    // A patient list that cannot be read is reported as the user reaches for it, by either
    // box, and the screen goes on.
    void failedPatientList_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("patient list") << "dbc_Patient";
        QTest::newRow("ID box") << "txt_PatientID";
    }
    void failedPatientList()
    {
        QFETCH(QString, box);
        open();
        // Done after open() has activated the screen without an error, so the failure can show up
        // only when typing makes the screen read the patients.
        m_clinic->db().execute("ALTER TABLE PatientsInfo RENAME COLUMN PatientName TO FullName");
        typeInto(m_screen->findChild<QWidget*>(box), "1");
        // The number of messages is left open here, unlike in failedShow(); just the first one is
        // checked.
        QVERIFY(!m_messages.isEmpty());
        QCOMPARE(m_messages.first().title, QString("Error occured"));
        QVERIFY(!m_screen->dbc_Patient->hasChosenRow());
        m_messages.clear();
        // The address list reads another table, so it must still work after the patient list has
        // failed.
        typeInto(m_screen->dbc_Address, "Branch");
        QVERIFY(m_screen->dbc_Address->hasChosenRow());
    }

    // The menu item and the toolbar button open the same window; its filters stay as set.
    void menuAndToolbar()
    {
        m_clinic = std::make_unique<VisitsClinic>(QStringLiteral("sqlite"));
        core::gConnection = m_clinic->db();
        // The main window finds screens through the registry, so this must come before the menu
        // key is dispatched. The test does not use open(), because the window creates and owns the
        // screen itself.
        clinic_reports::registerVisitScreens();
        const QString name = QStringLiteral("frm_rpt_PatientVisitsOPReport");
        core::MainWindow main;
        main.show();
        main.dispatchMenuKey(QStringLiteral("mnuRptPatientVisitOPRpt"));
        QCOMPARE(main.openScreens(), QStringList{name});
        QPointer<QWidget> first = main.screen(name);
        auto* screen = qobject_cast<frm_rpt_PatientVisitsOPReport*>(first.data());
        QVERIFY(screen);
        // Runs the event loop until the screen reports itself shown. The filters are set after
        // that, since the first activation fills in its own default dates.
        QTRY_VERIFY(screen->formShown());
        screen->dbc_Address->setBoundValue(m_clinic->branch);
        screen->findChild<ui::DateBox*>("dtp_To")->setDate(kTo);

        main.dispatchToolbarKey(QStringLiteral("SV"));
        QCOMPARE(main.openScreens(), QStringList{name});
        // The same pointer proves that the existing window was brought back; a new window under
        // the same name would pass the check on the names alone.
        QCOMPARE(main.screen(name), first.data());
        QCOMPARE(screen->dbc_Address->text(), QString("Branch"));
        QCOMPARE(screen->findChild<ui::DateBox*>("dtp_To")->date(), kTo);
        // Closes the screen while the clinic still exists; cleanup() drops the connection and
        // database after this function has returned.
        main.mdiArea()->closeAllSubWindows();
    }
};

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file, so its generated moc code has to be included below.
QTEST_MAIN(TestVisitsReport)
#include "tst_visitsreport.moc"

// The surveillance report screens, driven as the user works them.
#include "clinic_reports/surveillancereports.h"
#include "core/printing/protocol.h"
#include "core/screenregistry.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/report/viewer.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/messagebox.h"
#include "surveillancefixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using clinic_reports::Surveillance;
using clinic_reports::SurveillanceReport;
using surveillancetest::column;
using surveillancetest::Entry;

// Lets the enum travel through QTest's data tables: addColumn<Surveillance>() and QFETCH need the
// type known to QVariant. It has to stand outside every namespace and before the first use.
Q_DECLARE_METATYPE(Surveillance)

namespace {

// A fixed day in place of the real one. The default end of the period and the "As On Date" lines
// depend on it, so the expected texts hold whenever the tests run.
const QDate kToday(2024, 3, 5);

// Two departments ("eye" sorts first, case-blind), a city, an address, diagnoses, a product and
// a few patient-entry vouchers.
struct Clinic : surveillancetest::Dispensary
{
    // Keys returned by the add calls below, kept so that a test can add further vouchers that
    // point at the same rows.
    int eye, ortho, lahore, main, cholera, dengue, linctus;
    explicit Clinic(const QString& engine) : Dispensary(engine)
    {
        // Ortho goes in before eye on purpose: both insertion order and a case-sensitive sort
        // would put Ortho first, so a screen that opens on "eye" shows that its list is sorted
        // case-blind.
        ortho = addDepartment("Ortho");
        eye = addDepartment("eye");
        // The flag marks the department as closed, and the department list leaves it out. "Old
        // Town" below carries the same flag, yet the city list still shows it.
        addDepartment("Closed", true);
        lahore = addCity("Lahore");
        addCity("Old Town", true);
        main = addAddress("Main");
        // Apart from the name, the flag is all that sets cholera apart from Dengue. The
        // fortnightly report shows cholera under its own name and puts the Dengue voucher under
        // "Z.Others".
        cholera = addDiagnosis("cholera", true);
        dengue = addDiagnosis("Dengue");
        // 12 is the code typed into txt_PCode; the returned key is what addLine() takes. None of
        // the three vouchers below gets a product line, so a filter on this product finds none of
        // them.
        linctus = addProduct(12, "Linctus");
        // The order of the entries fixes their numbers, PE-1 to PE-3. The last two values are the
        // patient's name and family number. Ali comes twice, aged 3 and 50, to test names offered
        // once and visits kept apart; D'Souza brings an apostrophe and the family number 0.
        addEntry({QDate(2024, 1, 10), cholera, 3, "M", eye, lahore, main, "Ali", 12});
        addEntry({QDate(2024, 1, 11), cholera, 30, "F", ortho, lahore, main, "D'Souza", 0});
        addEntry({QDate(2024, 1, 12), dengue, 50, "M", ortho, lahore, main, "Ali", 12});
    }
};

// Finds a control by its object name, which is compared case-sensitively. The result is never
// null, so callers use it unchecked; a missing control ends the whole test run, not just the
// current test.
template <typename T = QWidget> T* child(QWidget* screen, const QString& name)
{
    T* w = screen->findChild<T*>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

// Empties a pick list as the user does: select its text, delete it, leave with Tab.
void empty(ui::DataCombo* list)
{
    // Keys act as a user's would only if the list has the focus, so the screen must already be
    // shown and active. The Tab at the end matters too: leaving the box settles the choice, and
    // the filter then has no value for this list.
    list->setFocus();
    list->lineEdit()->selectAll();
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_Tab);
}

// Finds the caption through the label's buddy rather than its position or name. Without such a
// label it returns a null string, so the comparison fails instead of crashing.
QString labelOf(QWidget* screen, QWidget* control)
{
    for (QLabel* label : screen->findChildren<QLabel*>())
        if (label->buddy() == control)
            return label->text();
    return QString();
}

// Replaces the text of a line edit or pick list, since its old text is selected first; in another
// kind of widget the keys add to what is there. It does not leave the box, so a caller that needs
// a pick list to settle its choice sends Tab afterwards.
void type(QWidget* box, const QString& text)
{
    box->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
    else if (auto* list = qobject_cast<ui::DataCombo*>(box))
        list->lineEdit()->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

// Drives the real screen with key and mouse events against a small database of its own. Most tests
// call open(), work the controls, call show() and read the columns of the report in the viewer.
// Messages and status texts are caught by handlers and collected in members, which init() empties
// before each test.
class TestSurveillanceReports : public QObject
{
    Q_OBJECT

    QList<ui::Message> m_messages;
    // Status texts in the order they came, so a test can check the whole sequence of a Show.
    QStringList m_statuses;
    // Declared before m_screen, so that even without cleanup() the screen is destroyed first,
    // while its database still exists.
    std::unique_ptr<Clinic> m_clinic;
    // State of the Show button at the moment the last message came up, written by the message
    // handler. failure() needs it because the button is enabled again by the time the test gets
    // control back.
    bool m_showEnabledAtMessage = true;
    std::unique_ptr<SurveillanceReport> m_screen;

    // Call it once per test: a second call would replace the database while the first screen is
    // still alive. The global connection is set before the screen is built, and activated() comes
    // last, when the window can already take the focus.
    SurveillanceReport& open(Surveillance report, const QString& engine = "sqlite")
    {
        m_clinic = std::make_unique<Clinic>(engine);
        core::gConnection = m_clinic->db();
        m_screen = std::make_unique<SurveillanceReport>(report);
        m_screen->resize(1400, 800);
        m_screen->show();
        // QApplication::focusWidget() is null while no window is active. Making the window active
        // here keeps the focus checks independent of the window manager.
        QApplication::setActiveWindow(m_screen.get());
        m_screen->activated();
        return *m_screen;
    }
    // The report is built while the click is handled, so the viewer can be read right after it.
    // The result is whatever the viewer then holds; call show() again after changing a control and
    // use the new pointer.
    report::ReportPtr show()
    {
        QTest::mouseClick(m_screen->cmd_Show, Qt::LeftButton);
        return m_screen->CRViewer->reportSource();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Answers at once, so a message never stops the run to wait for a user. Both handlers
        // capture this object, which is why cleanupTestCase() takes them out again.
        ui::setMessageHandler([this](const ui::Message& m) {
            m_messages << m;
            // The button is read here, inside the message, and not later. Without a screen the
            // value is false.
            m_showEnabledAtMessage = m_screen && m_screen->cmd_Show->isEnabled();
            return ui::Answer::Ok;
        });
        printing::setStatusHandler([this](const QString& text) { m_statuses << text; });
        // The two texts come back as formulas 1 and 3 of a report, which dews() checks.
        printing::setPrintSettings({QStringLiteral("City Clinic"), QStringLiteral("Footer"), 0, 0});
        // These two dates are the period each screen opens with: From is the first voucher date,
        // To is today.
        core::gToday = kToday;
        core::gFirstVoucherDate = QDate(2024, 1, 1);
    }
    void cleanupTestCase()
    {
        ui::setMessageHandler(nullptr);
        printing::setStatusHandler(nullptr);
        search::SearchList::setListHandler(nullptr);
    }
    void init()
    {
        // dews() compares the complete list of status texts and failure() counts the messages, so
        // leftovers of an earlier test would break both.
        m_messages.clear();
        m_statuses.clear();
    }
    void cleanup()
    {
        // The order matters: the screen goes while its database is there, then the global
        // connection lets go of it, and the clinic goes last. QtTest runs this after a failed test
        // as well, so the next one starts afresh.
        m_screen.reset();
        core::gConnection = db::Connection();
        m_clinic.reset();
        // A list handler may hold references to a test's local variables, as in
        // searchesAndCodes(), and must not outlive that test.
        search::SearchList::setListHandler(nullptr);
    }

    // Each screen's captions, controls and first choices.
    void controls_data()
    {
        QTest::addColumn<Surveillance>("report");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // A column of its own because the fortnightly screen calls the list "cbo_Gender" and the
        // others "Cbo_Gender", which findChild() treats as different names.
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("genderLabel");
        // The optional controls the screen must have. Those of the six names checked in controls()
        // that are missing here must be absent from the screen.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("styles");
        // The department chosen on opening. Empty means that the screen starts with all
        // departments, as the entry record and the patient visits do.
        QTest::addColumn<QString>("department");
        const QStringList counts{"dbc_Diagnosis", "dbc_Product", "txt_PCode", "Chk_ShowAll"};
        QTest::newRow("fortnightly")
            << Surveillance::Fortnightly << "frm_rpt_FortNightReport"
            << " All Patients Fortnightly Report"
            << "cbo_Gender"
            << "Sex :" << QStringList{"dbc_Diagnosis", "dbc_Product", "txt_PCode"}
            << QStringList{"A", "B", "C", "D"} << "eye";
        QTest::newRow("dews") << Surveillance::Dews << "frm_rpt_DewsReport"
                              << " All Patients Dews Report"
                              << "Cbo_Gender"
                              << "Gender :" << counts << QStringList() << "eye";
        QTest::newRow("govt dews") << Surveillance::GovtDews << "frm_rpt_GovtDewsReport"
                                   << " All Patients Govt. Dews Report"
                                   << "Cbo_Gender"
                                   << "Gender :" << counts << QStringList() << "eye";
        QTest::newRow("entry record")
            << Surveillance::EntryRecord << "frm_rpt_ERTReport"
            << "  All Patients Entry Record Report"
            << "Cbo_Gender"
            << "Gender :"
            << QStringList{"dbc_Diagnosis", "dbc_Product", "txt_PCode", "txt_FamilyNo"}
            << QStringList() << "";
        QTest::newRow("patient visits")
            << Surveillance::PatientVisits << "frm_rpt_PatientVisitsReport"
            << "  All Patients Visits Report"
            << "Cbo_Gender"
            << "Sex :" << QStringList{"dbc_Patient", "txt_FamilyNo"}
            << QStringList{"Style A", "Style B"} << "";
    }
    void controls()
    {
        QFETCH(Surveillance, report);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, gender);
        QFETCH(QString, genderLabel);
        QFETCH(QStringList, present);
        QFETCH(QStringList, styles);
        QFETCH(QString, department);
        SurveillanceReport& screen = open(report);
        QCOMPARE(screen.objectName(), name);
        QCOMPARE(screen.windowTitle(), caption);
        // The window title keeps its leading blanks, one or two depending on the screen, while the
        // label shows the same text without them.
        QCOMPARE(child<QLabel>(&screen, "lbl_Caption")->text(), caption.trimmed());
        auto* sex = child<QComboBox>(&screen, gender);
        QCOMPARE(sex->currentText(), QString("All"));
        QCOMPARE(sex->count(), 3);
        QCOMPARE(labelOf(&screen, sex), genderLabel);
        for (const char* control : {"dbc_Diagnosis", "dbc_Product", "txt_PCode", "Chk_ShowAll",
                                    "txt_FamilyNo", "dbc_Patient"})
            QCOMPARE(screen.findChild<QWidget*>(control) != nullptr,
                     present.contains(QString::fromLatin1(control)));
        auto* style = screen.findChild<QComboBox*>("Cbo_Style");
        // The style list must exist exactly when the row names styles; an empty list in the row
        // means that there is no such control.
        QCOMPARE(style != nullptr, !styles.isEmpty());
        if (style) {
            QCOMPARE(style->count(), styles.size());
            QCOMPARE(style->currentText(), styles.first());
        }
        QCOMPARE(child<ui::DataCombo>(&screen, "dbc_Department")->text(), department);
        // eye and Ortho; "Closed" is left out.
        QCOMPARE(child<ui::DataCombo>(&screen, "dbc_Department")->rowCount(), 2);
        QCOMPARE(child<ui::DataCombo>(&screen, "dbc_City")->rowCount(), 2); // the closed one too
        QCOMPARE(child<ui::DateBox>(&screen, "dtp_From")->date(), QDate(2024, 1, 1));
        QCOMPARE(child<ui::DateBox>(&screen, "dtp_To")->date(), kToday);
        if (auto* patients = screen.findChild<ui::DataCombo*>("dbc_Patient")) {
            QCOMPARE(patients->rowCount(), 0); // the names come as the user types
            QCOMPARE(QApplication::focusWidget(), patients);
        }
    }

    // DEWS opens on the first department; emptied, and with "Show All", it widens.
    void dews_data() { testdb::addEngineRows(); }
    void dews()
    {
        QFETCH(QString, engine);
        SurveillanceReport& screen = open(Surveillance::Dews, engine);
        report::ReportPtr r = show();
        // Stops the test before the pointer is used, should Show have left no report in the
        // viewer.
        QVERIFY(r);
        QCOMPARE(r->name(), QString("rpt_ERTReport1"));
        QCOMPARE(r->reportTitle(), QString("All Patients Dews Report"));
        QCOMPARE(r->formula(1).toString(), QString("City Clinic"));
        // The two blanks are intended: the department part ends in a comma and a blank, and the
        // period part begins with a blank. Without a department that leading blank remains, as the
        // later check shows.
        QCOMPARE(r->formula(2).toString(),
                 QString("Dept: eye,  Date From : 01-Jan-2024 To 05-Mar-2024"));
        QCOMPARE(r->formula(3).toString(), QString("Footer"));
        QCOMPARE(column(r->dataSource(), "Diagnosis"), QStringList{"cholera"});
        // The one voucher of "eye" is Ali's, a boy of 3 with cholera, so he alone is counted, in
        // AgeM1.
        QCOMPARE(column(r->dataSource(), "AgeM1"), QStringList{"1"});
        // The exact list: one Show gives these two texts and no others.
        QCOMPARE(m_statuses, QStringList({"Please Wait While loading Report...", "Ready..."}));
        QVERIFY(screen.cmd_Show->isEnabled());

        // The sex list does not enter the counts.
        auto* sex = child<QComboBox>(&screen, "Cbo_Gender");
        // Chooses M while the reports below still expect the woman of 30 in AgeF4. If the sex list
        // took part in the filter, that count would be 0.
        sex->setFocus();
        QTest::keyClick(sex, Qt::Key_Down);
        QCOMPARE(sex->currentText(), QString("M"));
        empty(screen.dbc_Department);
        r = show();
        // The order is case-blind; by character code "Dengue" would come before "cholera". The
        // columns are read row by row, so the AgeF4 values 1 and 0 belong to cholera and Dengue in
        // that order.
        QCOMPARE(column(r->dataSource(), "Diagnosis"), QStringList({"cholera", "Dengue"}));
        QCOMPARE(column(r->dataSource(), "AgeF4"), QStringList({"1", "0"}));
        QCOMPARE(r->formula(2).toString(), QString(" Date From : 01-Jan-2024 To 05-Mar-2024"));

        // "Show All" keeps the diagnoses without vouchers of the period.
        child<ui::DateBox>(&screen, "dtp_From")->setDate(QDate(2024, 1, 12)); // To: today
        r = show();
        QCOMPARE(column(r->dataSource(), "Diagnosis"), QStringList{"Dengue"});
        auto* all = child<QCheckBox>(&screen, "Chk_ShowAll");
        all->setFocus();
        QTest::keyClick(all, Qt::Key_Space);
        QVERIFY(all->isChecked());
        r = show();
        QCOMPARE(column(r->dataSource(), "Diagnosis"), QStringList({"cholera", "Dengue"}));
        // cholera comes back as a row of zeros, while Dengue counts Ali at 50 in AgeM5.
        QCOMPARE(column(r->dataSource(), "AgeM5"), QStringList({"0", "1"}));
    }

    // The government return of the same vouchers.
    void govtDews()
    {
        SurveillanceReport& screen = open(Surveillance::GovtDews);
        // The screen opens on "eye", which has a single voucher; emptied, it counts all three.
        empty(screen.dbc_Department);
        const report::ReportPtr r = show();
        QCOMPARE(r->name(), QString("rpt_ERTReport6"));
        QCOMPARE(r->reportTitle(), QString("All Patients Govt. Dews Report"));
        QCOMPARE(column(r->dataSource(), "AgeM1"), QStringList({"1", "0"}));
        // In this return the column names do not follow the sex: the woman of 30 with cholera and
        // the man of 50 with Dengue are both expected in AgeF1, while the boy of 3 is in AgeM1.
        QCOMPARE(column(r->dataSource(), "AgeF1"), QStringList({"1", "1"}));
        QCOMPARE(column(r->dataSource(), "AgeF2"), QStringList({"0", "0"}));
    }

    // The fortnightly counts by style and sex; the product does not enter them.
    void fortnightly_data() { testdb::addEngineRows(); }
    void fortnightly()
    {
        QFETCH(QString, engine);
        SurveillanceReport& screen = open(Surveillance::Fortnightly, engine);
        empty(screen.dbc_Department);
        // Typing the code is enough to choose the product, without leaving the box. None of the
        // vouchers has a product line, so the rows expected below would vanish if the product took
        // part in the filter.
        type(child(&screen, "txt_PCode"), "12");
        QCOMPARE(child<ui::DataCombo>(&screen, "dbc_Product")->text(), QString("Linctus"));
        auto* style = child<QComboBox>(&screen, "Cbo_Style");
        style->setFocus();
        // One step down, from style A to B, which selects rpt_ERTReport3.
        QTest::keyClick(style, Qt::Key_Down);
        auto* sex = child<QComboBox>(&screen, "cbo_Gender");
        sex->setFocus();
        QTest::keyClick(sex, Qt::Key_Down);
        const report::ReportPtr r = show();
        QCOMPARE(r->name(), QString("rpt_ERTReport3"));
        QCOMPARE(r->reportTitle(), QString("All Patients Fortnightly Report"));
        // Choosing M leaves out D'Souza. Ali's cholera voucher keeps its name and his Dengue
        // voucher falls under "Z.Others", so each row counts 1.
        QCOMPARE(column(r->dataSource(), "Diagnosis"), QStringList({"cholera", "Z.Others"}));
        QCOMPARE(column(r->dataSource(), "Gender"), QStringList({"M", "M"}));
        QCOMPARE(column(r->dataSource(), "Counter"), QStringList({"1", "1"}));
        QCOMPARE(r->formula(2).toString(), QString(" Date From : 01-Jan-2024 To 05-Mar-2024"));
    }

    // The criteria line: the chosen lists, the dates, then a family number above 0.
    void criteria_data()
    {
        QTest::addColumn<Surveillance>("report");
        // True chooses Ortho; false empties the list, which matters for DEWS, as it opens with a
        // department chosen.
        QTest::addColumn<bool>("ortho");
        // Today leaves To at today as well and gives the "As On Date" form; an earlier day makes
        // criteria() set To to 31 January and gives the "Date From" form.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("line");
        const QDate jan(2024, 1, 1);
        QTest::newRow("department and period")
            << Surveillance::Dews << true << jan << ""
            << ""
            << "Dept: Ortho,  Date From : 01-Jan-2024 To 31-Jan-2024";
        QTest::newRow("one day") << Surveillance::EntryRecord << false << kToday << ""
                                 << ""
                                 << " As On Date : 05-Mar-2024";
        QTest::newRow("family") << Surveillance::EntryRecord << false << kToday << "12"
                                << ""
                                << " As On Date : 05-Mar-2024, FM # : 12";
        // 0 is left out of the line although the entry record does filter on it, as entryRecord()
        // shows.
        QTest::newRow("family 0") << Surveillance::PatientVisits << false << kToday << "0"
                                  << ""
                                  << " As On Date : 05-Mar-2024";
        // All parts at once, which fixes their order: department, patient, date, family number.
        // The number appears as typed, decimals included.
        QTest::newRow("patient") << Surveillance::PatientVisits << true << kToday << "12.5"
                                 << "D'Souza"
                                 << "Dept: Ortho, Patient: D'Souza,  As On Date : 05-Mar-2024, "
                                    "FM # : 12.5";
    }
    void criteria()
    {
        QFETCH(Surveillance, report);
        QFETCH(bool, ortho);
        QFETCH(QDate, from);
        QFETCH(QString, family);
        QFETCH(QString, patient);
        QFETCH(QString, line);
        SurveillanceReport& screen = open(report);
        if (ortho) {
            type(screen.dbc_Department, "Ortho");
            // Tab settles the typed name as the chosen department.
            QTest::keyClick(screen.dbc_Department, Qt::Key_Tab);
        } else {
            empty(screen.dbc_Department);
        }
        if (!patient.isEmpty()) {
            type(screen.dbc_Patient, patient);
            QTest::keyClick(screen.dbc_Patient, Qt::Key_Tab);
        }
        if (!family.isEmpty())
            type(screen.txt_FamilyNo, family);
        auto* fromBox = child<ui::DateBox>(&screen, "dtp_From");
        fromBox->setDate(from);
        if (from != kToday)
            child<ui::DateBox>(&screen, "dtp_To")->setDate(QDate(2024, 1, 31));
        // The line is read straight from the controls, so no Show and no report are needed.
        QCOMPARE(screen.CriteriaLine(), line);
    }

    // The family number takes a number key by key and nothing else.
    void familyNumberKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("whole") << "12"
                               << "12";
        QTest::newRow("decimal") << "12.5"
                                 << "12.5";
        QTest::newRow("letter") << "1a2"
                                << "12";
        // Each refused key is dropped by itself: the plus, the blank and the minus vanish, and the
        // digits typed after them are still taken, which leaves "12".
        QTest::newRow("signs and blank") << "+1 -2"
                                         << "12";
        // The box holds eight characters, so the last two digits are lost and the first eight
        // stay.
        QTest::newRow("longer than the box") << "1234567890"
                                             << "12345678";
    }
    void familyNumberKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        SurveillanceReport& screen = open(Surveillance::EntryRecord);
        type(screen.txt_FamilyNo, typed);
        QCOMPARE(screen.txt_FamilyNo->text(), kept);
    }

    // The entry record filters on the typed family number, also on 0, and the chosen product;
    // a voucher that names no patient (a stock voucher) is no entry, whatever it carries.
    void entryRecord()
    {
        SurveillanceReport& screen = open(Surveillance::EntryRecord);
        // The stock voucher takes the fourth number, which is why the entry added next is PE-5.
        // Its quantity of 9 differs from the 4 of the entry, so a report that took in the wrong
        // voucher would show it.
        m_clinic->addLine(m_clinic->addStockVoucher(QDate(2024, 1, 13)), m_clinic->linctus, 9);
        const int voucher =
            m_clinic->addEntry({QDate(2024, 1, 13), m_clinic->cholera, 8, "F", m_clinic->eye,
                                m_clinic->lahore, m_clinic->main, "Bano", 5});
        m_clinic->addLine(voucher, m_clinic->linctus, 4);
        report::ReportPtr r = show();
        QCOMPARE(r->name(), QString("rpt_ERTReport"));
        QCOMPARE(r->reportTitle(), QString("All Patients Data Enrty Report"));
        QCOMPARE(column(r->dataSource(), "VoucherNo"),
                 QStringList({"PE-1", "PE-2", "PE-3", "PE-5"}));
        // 0 is a value to search for, not an empty box: it finds only D'Souza, as the other family
        // numbers are 12, 12 and 5.
        type(screen.txt_FamilyNo, "0");
        r = show();
        QCOMPARE(column(r->dataSource(), "PatientName"), QStringList{"D'Souza"});
        // The box must be emptied first. PE-5 belongs to family 5, so with the 0 still in place
        // the product filter would find no voucher at all.
        screen.txt_FamilyNo->clear();
        type(child(&screen, "txt_PCode"), "12");
        r = show();
        QCOMPARE(column(r->dataSource(), "VoucherNo"), QStringList{"PE-5"});
        QCOMPARE(column(r->dataSource(), "Quantity"), QStringList{"4"});
    }

    // Patient visits: the patient chosen by name, an apostrophe included; both styles.
    void patientVisits_data() { testdb::addEngineRows(); }
    void patientVisits()
    {
        QFETCH(QString, engine);
        SurveillanceReport& screen = open(Surveillance::PatientVisits, engine);
        QCOMPARE(QApplication::focusWidget(), screen.dbc_Patient);
        // Typed in small letters; leaving the box chooses "Ali".
        type(screen.dbc_Patient, "ali");
        QTest::keyClick(screen.dbc_Patient, Qt::Key_Tab);
        report::ReportPtr r = show();
        QCOMPARE(r->name(), QString("rpt_PatientVisitSummary"));
        QCOMPARE(r->reportTitle(), QString("Patient Wise Visits Sumamry Report"));
        // Two rows with one visit each, not one row with two: the visits at age 3 and at age 50
        // stay apart even though the name is the same.
        QCOMPARE(column(r->dataSource(), "Visits"), QStringList({"1", "1"}));
        QCOMPARE(column(r->dataSource(), "Age"), QStringList({"3", "50"}));

        type(screen.dbc_Patient, "D'Souza");
        auto* style = child<QComboBox>(&screen, "Cbo_Style");
        style->setFocus();
        // One step down, from Style A, the summary, to Style B, the detail report.
        QTest::keyClick(style, Qt::Key_Down);
        r = show();
        QCOMPARE(r->name(), QString("rpt_PatientVisitDetail"));
        QCOMPARE(r->reportTitle(), QString("Patient Wise Visits Detail Report"));
        QCOMPARE(column(r->dataSource(), "VoucherNo"), QStringList{"PE-2"});

        // Every activation puts the cursor into the patient list.
        style->setFocus();
        screen.activated();
        QCOMPARE(QApplication::focusWidget(), screen.dbc_Patient);
        QCOMPARE(screen.dbc_Patient->text(), QString("D'Souza"));
    }

    // The patient list offers the names typed on the vouchers that begin with the typed text,
    // each name once, case-blind, Urdu as well; leaving the box chooses the first of them.
    void patientNames_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        // Both names are written as escapes, so they do not depend on the encoding of the source.
        // They share their first letter: that letter alone offers both, the full name only one.
        const QString ali = QStringLiteral("\u0639\u0644\u06cc");
        const QString imran = QStringLiteral("\u0639\u0645\u0631\u0627\u0646");
        // "alina" and the Urdu names are added by patientNames(). "al" offers Ali once although
        // two vouchers carry the name, and "a%" offers nothing, whereas as a pattern it would
        // match Ali and alina.
        const QList<std::tuple<const char*, QString, QStringList>> cases{
            {"typed start, each name once", "al", {"Ali", "alina"}},
            {"other case", "ALIN", {"alina"}},
            {"apostrophe", "d'", {"D'Souza"}},
            {"wildcard is a letter", "a%", {}},
            {"Urdu letter", ali.left(1), {ali, imran}},
            {"Urdu name", ali, {ali}},
            {"no name begins so", "x", {}},
        };
        // Every case runs on every engine; the engine's name in the row title keeps the titles
        // distinct.
        for (const QString& engine : testdb::engines())
            for (const auto& [name, typed, offered] : cases)
                QTest::addRow("%s: %s", qPrintable(engine), name) << engine << typed << offered;
    }
    void patientNames()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        // Repeats the steps of open() by hand, so that the extra vouchers are in the database
        // before the screen is built.
        m_clinic = std::make_unique<Clinic>(engine);
        for (const QString name : {QStringLiteral("alina"), QStringLiteral("\u0639\u0644\u06cc"),
                                   QStringLiteral("\u0639\u0645\u0631\u0627\u0646")})
            m_clinic->addEntry({QDate(2024, 2, 1), m_clinic->dengue, 20, "F", m_clinic->eye,
                                m_clinic->lahore, m_clinic->main, name, 0});
        core::gConnection = m_clinic->db();
        m_screen = std::make_unique<SurveillanceReport>(Surveillance::PatientVisits);
        m_screen->show();
        QApplication::setActiveWindow(m_screen.get());
        m_screen->activated();
        // The keys below are sent with their text through sendKeyEvent(), because
        // QTest::keyClicks() turns each character into Latin-1 and would lose the Urdu letters.
        ui::DataCombo* patients = m_screen->dbc_Patient;
        QCOMPARE(QApplication::focusWidget(), patients);
        // Letter by letter as a keyboard gives them, Urdu letters too.
        for (const QChar letter : typed)
            QTest::sendKeyEvent(QTest::Click, patients, Qt::Key_unknown, QString(letter),
                                Qt::NoModifier);
        // The rows are collected before Tab, while the list still shows what it offers for the
        // typed text.
        QStringList rows;
        for (int row = 0; row < patients->rowCount(); ++row)
            rows << patients->rowText(row);
        QCOMPARE(rows, offered);
        QTest::keyClick(patients, Qt::Key_Tab);
        // With nothing on offer the filter holds no patient at all, rather than the typed text.
        QCOMPARE(m_screen->filter().patient,
                 offered.isEmpty() ? std::nullopt : std::optional<QString>(offered.first()));
    }

    // A name chosen in the search list is chosen in the patient list, whatever was typed.
    void patientFromSearchList()
    {
        SurveillanceReport& screen = open(Surveillance::PatientVisits);
        search::SearchList::setListHandler(
            [](const search::SearchList&, const db::Recordset& rows) {
                // The handler stands in for the user and returns the index of the chosen row. If
                // D'Souza were not among the rows, indexOf() would give -1, which means closed
                // without a choice.
                return column(rows, "PatientName").indexOf("D'Souza");
            });
        // "al" does not begin D'Souza's name, so the search list has to offer more than the names
        // matching the typed text.
        type(screen.dbc_Patient, "al");
        QTest::keyClick(screen.dbc_Patient, Qt::Key_F1);
        QCOMPARE(screen.dbc_Patient->text(), QString("D'Souza"));
        QVERIFY(screen.dbc_Patient->hasChosenRow());
        // Leaving the box must keep the name from the search list and not fall back to "Ali", the
        // first match for "al".
        QTest::keyClick(screen.dbc_Patient, Qt::Key_Tab);
        // value_or() turns a missing patient into a failed comparison instead of reading an empty
        // optional.
        QCOMPARE(screen.filter().patient.value_or(QString()), QString("D'Souza"));
    }

    // A search list closed without a choice changes nothing; a code no product has, or one
    // beyond the 32-bit range, chooses no product; text that matches no row does not stay.
    void searchesAndCodes()
    {
        SurveillanceReport& screen = open(Surveillance::Dews);
        int searches = 0;
        search::SearchList::setListHandler([&](const search::SearchList&, const db::Recordset&) {
            ++searches;
            // -1 stands for closing the list without a choice; "eye", chosen on opening, must then
            // stay.
            return -1;
        });
        screen.dbc_Department->setFocus();
        QTest::keyClick(screen.dbc_Department, Qt::Key_F1);
        QCOMPARE(searches, 1);
        QCOMPARE(screen.dbc_Department->text(), QString("eye"));
        search::SearchList::setListHandler(
            [&](const search::SearchList&, const db::Recordset& rows) {
                ++searches;
                return column(rows, "DepartmentName").indexOf("Ortho");
            });
        QTest::keyClick(screen.dbc_Department, Qt::Key_F1);
        QCOMPARE(screen.dbc_Department->text(), QString("Ortho"));

        auto* product = child<ui::DataCombo>(&screen, "dbc_Product");
        // "12" comes first so that the later codes have a choice to clear. 99999999999 is above
        // 2147483647, the largest 32-bit value, and must not be cut down to some other number.
        for (const QString code : {"12", "99", "99999999999", "0"}) {
            type(child(&screen, "txt_PCode"), code);
            QCOMPARE(product->hasChosenRow(), code == "12");
        }
        type(screen.dbc_Diagnosis, "no such thing");
        QTest::keyClick(screen.dbc_Diagnosis, Qt::Key_Tab);
        QCOMPARE(screen.dbc_Diagnosis->text(), QString());
        // The filter must be empty too, not just the box, so that the report is not narrowed to a
        // diagnosis that does not exist.
        QVERIFY(!screen.filter().diagnosis);
    }

    // The screens the Reports menu opens, by the names its entries carry.
    void registry()
    {
        // createScreen() looks the names up in the registry, so the registration has to come
        // first.
        clinic_reports::registerScreens();
        for (const QString name :
             {"frm_rpt_FortNightReport", "frm_rpt_DewsReport", "frm_rpt_GovtDewsReport",
              "frm_rpt_ERTReport", "frm_rpt_PatientVisitsReport"}) {
            // The caller owns the created screen. No clinic is opened in this test, so the screens
            // are built with an empty connection and are never activated.
            std::unique_ptr<QWidget> screen(core::createScreen(name));
            QVERIFY(qobject_cast<SurveillanceReport*>(screen.get()));
            QCOMPARE(screen->objectName(), name);
        }
    }

    // A failing Show is reported while its button is disabled; then the screen goes on.
    void failure()
    {
        SurveillanceReport& screen = open(Surveillance::Dews);
        // Dropped only after open(), so the screen fills its lists normally and it is Show that
        // fails.
        m_clinic->db().execute("DROP TABLE DiagnosisInfo");
        show();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.last().title, QString("Error occured"));
        // False means that the message came up while the button was disabled; the next check shows
        // that it is enabled again once the error has been handled.
        QVERIFY(!m_showEnabledAtMessage);
        QVERIFY(screen.cmd_Show->isEnabled());
        // "Ready..." has to come last after a failure too, or the status would go on asking the
        // user to wait.
        QCOMPARE(m_statuses.last(), QString("Ready..."));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include below belongs to it: a
// Q_OBJECT class declared in a .cpp file gets its generated code that way.
QTEST_MAIN(TestSurveillanceReports)
#include "tst_surveillancereports.moc"

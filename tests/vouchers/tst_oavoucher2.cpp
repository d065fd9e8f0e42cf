// Prescription layout 2: the screen driven by the user's keys, what it stores,
// what an update keeps of a voucher written elsewhere, and what its prints hand
// to the designs.

#include "core/printing/protocol.h"
#include "core/screenregistry.h"
#include "fixture.h"
#include "platform/components/registry.h"
#include "platform/report/report.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "vouchers/common/prescriptionprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <optional>

using ui::DataCombo;
using ui::FlexGrid;
using voucherstest::Fixture;

namespace {

// One key serves both for opening the screen and for asking the registry whether it is there, so
// the two cannot drift apart.
const QString kScreen = QStringLiteral("frm_OAVoucher2");

// Tests add their patients and vouchers before calling this. A test that writes rows later opens
// the screen again to see them, as numberingAndGo does.
vouchers::GridVoucherScreen& open(Fixture& f)
{
    return f.open(kScreen);
}

// Sent to the widget the caller passes, mostly focused(), so a test can follow Enter from box to
// box.
void enter(QWidget* widget)
{
    QTest::keyClick(widget, Qt::Key_Return);
}

// Asked afresh at each call: in enter(focused()) it is the box being left, in the comparison after
// it the box Enter moved to. Qt returns null when no widget of the application has the focus.
QWidget* focused()
{
    return QApplication::focusWidget();
}

// Clicks a page of the lists as the user does.
void clickPage(Fixture& f, int page)
{
    // The click lands in the middle of the tab, so the page changes as it does for a user and the
    // focus moves with it. enterLines depends on that: it types into whatever box the click left
    // focused.
    QTabBar* tabs = f.find<QTabWidget>(QStringLiteral("SSTab1"))->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
}

// New, then a new patient typed with the keys: "New Entry" ticked with Space,
// Enter to the name, the name and the age.
void beginNewPatient(Fixture& f, const QString& name = QStringLiteral("Sara Khan"))
{
    // The same button starts an entry and saves it. Pressed while browsing it opens a new voucher;
    // pressed again during New or an edit it checks and stores what was entered.
    f.click(QStringLiteral("cmd_New"));
    // The Space below goes to the focused widget, so the focus has to be proved first. A failing
    // QCOMPARE returns from this helper only: the test counts as failed but its caller runs on,
    // and later failures may just follow from this one.
    QCOMPARE(focused(), f.find(QStringLiteral("Chk_NewEntry")));
    QTest::keyClick(focused(), Qt::Key_Space);
    enter(focused());
    QCOMPARE(focused(), f.find(QStringLiteral("dbc_Patient")));
    QTest::keyClicks(focused(), name);
    // The age is not optional: the save refuses an empty one with "Invalid or Missing Age", so
    // callers could not store the voucher without it.
    f.type(QStringLiteral("txt_Age"), QStringLiteral("30"));
}

// One medicine, one advice and one thing to avoid, each typed by its codes with
// Enter.
void enterLines(Fixture& f)
{
    // The codes typed here are not the stored keys. Item code 101 is stored as product 1 and the
    // avoid code 1 as segment 3, while the advice code 2 happens to be segment 2.
    clickPage(f, 0);
    f.type(QStringLiteral("txt_ItemCode"), QStringLiteral("101"));
    enter(focused());
    QCOMPARE(focused(), f.find(QStringLiteral("txt_DoseCode")));
    // Nothing is typed in the dose box: item 101 brings its own dose, and Enter only passes on.
    // The stored line then reads "PRESCRIPTION 1/2", product 1 with dose 2.
    enter(focused());
    QCOMPARE(focused(), f.find(QStringLiteral("txt_Days")));
    QTest::keyClicks(focused(), QStringLiteral("1.5"));
    // Enter in the days box adds the line and returns to the item code, ready for the next
    // medicine; no Add button is pressed.
    enter(focused());
    QCOMPARE(focused(), f.find(QStringLiteral("txt_ItemCode")));
    clickPage(f, 1);
    QCOMPARE(focused(), f.find(QStringLiteral("txt_CategoryAdvised")));
    QTest::keyClicks(focused(), QStringLiteral("2"));
    enter(focused());
    clickPage(f, 2);
    QCOMPARE(focused(), f.find(QStringLiteral("txt_CategoryAvoid")));
    QTest::keyClicks(focused(), QStringLiteral("1"));
    enter(focused());
}

// Reads one column from top to bottom. Row 0 holds the headings and is left out, so a grid without
// lines gives an empty list.
QStringList gridColumn(Fixture& f, const QString& grid, int column)
{
    auto* g = f.find<FlexGrid>(grid);
    QStringList cells;
    for (int row = 1; row < g->rows(); ++row)
        cells << g->textMatrix(row, column);
    return cells;
}

// The stored lines of a voucher as "TYPE key", in the order they were written.
// The kinds of a voucher's lines in the order they were written.
QStringList writtenKinds(Fixture& f, qint32 voucher)
{
    // Sorting by VoucherDetailID alone shows the order in which a save wrote its lines.
    // storedLines sorts by type first and would hide it.
    db::Recordset rows = f.db().execute(QStringLiteral("SELECT Type FROM VoucherDetails WHERE "
                                                       "VoucherID = ? ORDER BY VoucherDetailID"),
                                        {voucher});
    QStringList kinds;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        kinds << rows.text(QStringLiteral("Type"));
    return kinds;
}

// COALESCE takes the first key that is set, the segment before the product. A medicine with
// product 1 and dose 2 reads "PRESCRIPTION 1/2", while one whose dose is segment 2 reads
// "PRESCRIPTION 2" whatever its product. Sorting by type makes two vouchers comparable even if
// their kinds were written in another order.
QStringList storedLines(Fixture& f, qint32 voucher)
{
    db::Recordset rows = f.db().execute(QStringLiteral("SELECT Type, COALESCE(SegmentID, "
                                                       "ProductID, OtherDetailID) AS K, DoseID "
                                                       "FROM VoucherDetails WHERE VoucherID = ? "
                                                       "ORDER BY Type, VoucherDetailID"),
                                        {voucher});
    QStringList lines;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        lines << rows.text(QStringLiteral("Type")) + ' ' + rows.text(QStringLiteral("K")) +
                     (rows.value(QStringLiteral("DoseID")).isNull()
                          ? QString()
                          : '/' + rows.text(QStringLiteral("DoseID")));
    return lines;
}

// A voucher written by a list layout: vital signs, a segment dose and lines of
// kinds layout 2 does not show.
qint32 addListLayoutVoucher(Fixture& f, int number, int patient)
{
    // The third argument ends up in the voucher's remarks. "list layout" and "base screen"
    // therefore tell the two sample vouchers apart when a test looks at carried or printed
    // remarks.
    const qint32 key = f.addVoucher(number, patient, QStringLiteral("list layout"));
    // The index of 30 does not follow from weight 80 and height 2, so a test can tell a value left
    // alone from one worked out again.
    f.db().execute(QStringLiteral("UPDATE Voucher SET Weight = 80, Height = 2, BMI = 30, "
                                  "Examination = 'Pale', Diagnosis = 'Flu' WHERE VoucherID = ?"),
                   {key});
    for (const char* type : {"COMPLAINTS", "EXAMINATION", "DIAGNOSIS", "TESTS"})
        f.addLine(key, type, {{"SegmentID", 1}});
    // Two ways of giving a dose: this line names a segment, the next a dose of the register.
    // Layout 2 shows only the second in its grid, so this line must survive an update unseen, yet
    // it still belongs on the print.
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 2}, {"SegmentID", 2}, {"Quantity", 3}});
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 5}});
    return key;
}

// A voucher written by the base prescription screen: other details, therapy,
// charges.
qint32 addBaseVoucher(Fixture& f, int number, int patient)
{
    const qint32 key = f.addVoucher(number, patient, QStringLiteral("base screen"));
    // Each of these columns gets a value that differs from an untouched voucher, so an update that
    // overwrote one with a default would be noticed.
    f.db().execute(QStringLiteral("UPDATE Voucher SET PanelCase = 1, PhysioCharges = 40, "
                                  "VoucherImage = ? WHERE VoucherID = ?"),
                   {QByteArray("picture"), key});
    f.addLine(key, "OTHERDETAIL", {{"OtherDetailID", 1}, {"PatientValue", "high"}});
    // A therapy line appears in the same grid as the advice, "Rest" above "Walk daily", but has to
    // keep its own type when it is written back. That is why this voucher holds one line of each.
    f.addLine(key, "THERAPY", {{"SegmentID", 1}});
    f.addLine(key, "ADVISED", {{"SegmentID", 2}});
    f.addLine(key, "AVOID", {{"SegmentID", 3}});
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 5}});
    return key;
}

// What one print handed to the printer.
struct Printed
{
    // The handler fills these fields while the report is at hand, by copy or clone, so a test can
    // read them after the print is over and the handler is gone.
    QString design;
    db::Recordset main;
    db::Recordset medicines;
    // Formula numbers start at 1 and list positions at 0: value(1) is formula 2 and value(3) is
    // formula 4.
    QVariantList formulas;     // 1 to 4
    QVariantList joinedTitles; // formula 1 of "rpt_Therapy.rpt" and "rpt_Avoid.rpt"
    QStringList lines;         // the rendered pages' texts
};

// Runs a print with "Auto Print" ticked and keeps what reached the printer;
// nothing when nothing was printed.
std::optional<Printed> printFrom(Fixture& f, const QString& button)
{
    // Stays empty unless the handler runs. Callers use that to tell a refused print from one that
    // went through.
    std::optional<Printed> result;
    report::setPrintHandler([&](const report::Report& report, const QString&) {
        // Any design printed through this helper has to carry the sub-reports for therapy, avoid
        // and prescription, because their pointers are used directly.
        const report::Report* therapy = report.subreport(QStringLiteral("rpt_Therapy.rpt"));
        const report::Report* avoid = report.subreport(QStringLiteral("rpt_Avoid.rpt"));
        result =
            Printed{report.name(),
                    report.dataSource().clone(),
                    report.subreport(QStringLiteral("rpt_Prescription.rpt"))->dataSource().clone(),
                    {report.formula(1), report.formula(2), report.formula(3), report.formula(4)},
                    {therapy->formula(1), avoid->formula(1)},
                    report.render().lines()};
        // The printed pages for a look, when asked for.
        static int printedCount = 0;
        // The count is static, so it runs on through all prints of the process. Prints of the same
        // design from other styles or engines get names of their own and do not overwrite each
        // other.
        if (!qEnvironmentVariableIsEmpty("TIBRA_SCREENSHOT_DIR"))
            report.writePdf(
                qEnvironmentVariable("TIBRA_SCREENSHOT_DIR") +
                QStringLiteral("/oavoucher2-%1-%2.pdf").arg(++printedCount).arg(report.name()));
        return true;
    });
    // The box stays ticked after the call. A voucher saved later in the same test would go to the
    // printer too, if the user holds the print right.
    f.find<QCheckBox>(QStringLiteral("chk_AutoPrint"))->setChecked(true);
    f.click(button);
    // The handler writes to a local variable by reference and must not outlive this call. A print
    // reaching it later would write to memory that is no longer there.
    report::setPrintHandler(nullptr);
    return result;
}

} // namespace

// Qt Test calls each slot's _data function first and then the slot once per row, so each test runs
// on each database engine. Every test builds its own Fixture and depends on no other test; the
// temporary directory is all they share.
class TestOAVoucher2 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the registry path is in place before any
    // design is looked up.
    void initTestCase()
    {
        // The designs come from this build's report library.
        components::setRegistryPath(m_dir.filePath(QStringLiteral("components.ini")));
    }
    void screenAndFirstActivation_data() { testdb::addEngineRows(); }
    void screenAndFirstActivation();
    void newVisitsByKeys_data() { testdb::addEngineRows(); }
    void newVisitsByKeys();
    void validationOrder_data();
    void validationOrder();
    void storedVitalsStayUntilTyped_data() { testdb::addEngineRows(); }
    void storedVitalsStayUntilTyped();
    void updateKeepsWhatItDoesNotShow_data();
    void updateKeepsWhatItDoesNotShow();
    void heldTypeAndAddress_data() { testdb::addEngineRows(); }
    void heldTypeAndAddress();
    void numberingAndGo_data() { testdb::addEngineRows(); }
    void numberingAndGo();
    void numberTakenOrVoucherGone_data() { testdb::addEngineRows(); }
    void numberTakenOrVoucherGone();
    void deleteShowsNeighbour_data() { testdb::addEngineRows(); }
    void deleteShowsNeighbour();
    void addChecks_data();
    void addChecks();
    void groupListsAndPullBack_data() { testdb::addEngineRows(); }
    void groupListsAndPullBack();
    void lastVisit_data() { testdb::addEngineRows(); }
    void lastVisit();
    void rightsWords_data();
    void rightsWords();
    void printStyles_data();
    void printStyles();
    void printedVoucher_data() { testdb::addEngineRows(); }
    void printedVoucher();
    void history_data() { testdb::addEngineRows(); }
    void history();
    // Runs after each data row, also when a check failed halfway, so that a viewer left open by
    // one test does not reach into the next.
    void cleanup() { voucherstest::closeViewers(); }

private:
    // Lives as long as the test object, because the registry path set in initTestCase points into
    // it until the last test. The directory is removed together with the object.
    QTemporaryDir m_dir;
};

void TestOAVoucher2::screenAndFirstActivation()
{
    QFETCH(QString, engine);
    Fixture f(engine, voucherstest::kAllRights, 7);
    vouchers::registerGridScreens();
    QVERIFY(core::isScreenRegistered(kScreen));
    open(f);
    // The comparison is with a list of exactly one key, so opening under a second or another key
    // would fail here.
    QCOMPARE(f.rightsKeys, QStringList{QStringLiteral("mnuPatientOAVoucher")});
    QCOMPARE(f.screen->windowTitle(), QStringLiteral(" Patients Prescription Entry (2)"));
    QCOMPARE(f.find<QLabel>(QStringLiteral("lbl_Caption"))->text(),
             QStringLiteral("Patients Prescription Entry"));
    auto* pages = f.find<QTabWidget>(QStringLiteral("SSTab1"));
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(0), QStringLiteral("&1. Prescription"));
    QCOMPARE(pages->tabText(1), QStringLiteral("&2. Advised"));
    QCOMPARE(pages->tabText(2), QStringLiteral("&3. Avoid"));
    // Hidden is not the same as absent. These two lists exist and take part in a save: an empty
    // voucher type is refused, and the address goes into AddressID. The names in the next loop
    // must not exist at all, hence the findChild that has to come back null.
    for (const char* hidden : {"dbc_VoucherType", "dbc_Address"})
        QVERIFY(!f.find(QLatin1String(hidden))->isVisible());
    for (const char* absent : {"Grid_OtherDisease", "Grid_Therapy", "pic_1st"})
        QVERIFY(!f.screen->findChild<QWidget*>(QLatin1String(absent)));
    // isVisible is true only if the parents are visible as well, so this also needs the screen to
    // be shown. The name passed to QVERIFY2 says which control failed.
    for (const char* shown :
         {"txt_Weight", "txt_Height", "txt_BMI", "txt_Waist", "txt_Hip", "txt_WHRatio", "txt_BP",
          "txt_Occupation", "txt_Smoking", "txt_Revisit", "txt_Remarks", "txt_Examination",
          "txt_Diagnosis", "Grid", "Grid_Prv"})
        QVERIFY2(f.find(QLatin1String(shown))->isVisible(), shown);
    QCOMPARE(f.find<QGroupBox>(QStringLiteral("Frame9"))->title(),
             QStringLiteral("* LAST VISIT DETAIL *"));
    // The advice groups are those after the first, by code; the avoid row has
    // group 1 alone.
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_GroupAdvised"))->rowCount(), 5);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_GroupAdvised"))->boundValue().toInt(), 2);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_GroupAvoid"))->rowCount(), 1);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_GroupAvoid"))->boundValue().toInt(), 1);
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->count(), 4);
    // A configured style beyond the list presets the first.
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->currentIndex(), 0);

    // Esc presses Close: during an entry it asks to cancel.
    f.click(QStringLiteral("cmd_New"));
    // A new entry starts with a phone and an address already filled in, before a patient is
    // chosen.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Phone"))->text(), QStringLiteral("0300"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Address"))->text(), QStringLiteral("Norvale"));
    // The index is worked out from weight and height and cannot be typed, so its box stays
    // disabled while the weight beside it opens for entry.
    QVERIFY(!f.find(QStringLiteral("txt_BMI"))->isEnabled());
    QVERIFY(f.find(QStringLiteral("txt_Weight"))->isEnabled());
    // The answer has to be queued before the key is sent, because the question is asked and
    // answered within that key press. Where a test queues nothing, the fixture lets the action go
    // ahead, as the updates and deletions further down show.
    f.answers << ui::Answer::No;
    // Sent to an ordinary text box and not to the Close button, since Esc has to work wherever the
    // user is typing.
    QTest::keyClick(f.find(QStringLiteral("txt_Occupation")), Qt::Key_Escape);
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Cancel the Current Voucher???")});
    QCOMPARE(f.screen->voucherMode(), int(vouchers::New));
}

void TestOAVoucher2::newVisitsByKeys()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    open(f);
    // The apostrophe is there on purpose: it would end the text early in a statement glued
    // together from strings, and it has to arrive in PatientsInfo unchanged.
    beginNewPatient(f, QStringLiteral("O'Brien"));
    // The voucher being entered is already counted, so an empty table shows 1/1 and not 0/0.
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/1"));
    // 70 / 1.75² is 70 / 3.0625 = 22.857, shown rounded to two places as 22.86. The ratio is 80 /
    // 100 and appears as 0.8, without a trailing zero.
    f.type(QStringLiteral("txt_Weight"), QStringLiteral("70"));
    f.type(QStringLiteral("txt_Height"), QStringLiteral("1.75"));
    f.type(QStringLiteral("txt_Waist"), QStringLiteral("80"));
    f.type(QStringLiteral("txt_Hip"), QStringLiteral("100"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_BMI"))->text(), QStringLiteral("22.86"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_WHRatio"))->text(), QStringLiteral("0.8"));
    f.type(QStringLiteral("txt_BP"), QStringLiteral("120/80"));
    f.type(QStringLiteral("txt_Occupation"), QStringLiteral("Teacher"));
    f.type(QStringLiteral("txt_Smoking"), QStringLiteral("Never"));
    f.type(QStringLiteral("txt_Examination"), QStringLiteral("Tender knee"));
    f.type(QStringLiteral("txt_Diagnosis"), QString(50, QChar('d')));
    // Set directly, because the point is the line break inside the text. Saving drops it and puts
    // nothing in its place, so "pain" and "since" are stored run together as "painsince".
    f.find<QLineEdit>(QStringLiteral("txt_Remarks"))
        ->setText(QStringLiteral("Knee pain\r\nsince May"));
    enterLines(f);
    QCOMPARE(f.texts(), QStringList());
    // Saving a new voucher asks no question, unlike an update; the empty message list after it
    // checks that.
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));

    // After the save the screen stands on the stored voucher, so the navigator's key is the one
    // the database gave it. It is kept for comparison with the second visit.
    const qint32 first = f.screen->navigator().CurrentID;
    db::Recordset v = f.db().execute(QStringLiteral("SELECT * FROM Voucher"));
    QCOMPARE(v.recordCount(), 1);
    QCOMPARE(v.integer(QStringLiteral("VoucherID")), first);
    QCOMPARE(v.text(QStringLiteral("VoucherNo")), QStringLiteral("OA-1"));
    QCOMPARE(v.text(QStringLiteral("VoucherType")), QStringLiteral("OA"));
    QCOMPARE(v.integer(QStringLiteral("AddressID")), 1);
    QCOMPARE(v.integer(QStringLiteral("DoctorID")), 1);
    QCOMPARE(v.number(QStringLiteral("Weight")), 70.0);
    QCOMPARE(v.number(QStringLiteral("Height")), 1.75);
    QCOMPARE(v.number(QStringLiteral("BMI")), 22.86);
    QCOMPARE(v.number(QStringLiteral("WHRatio")), 0.8);
    // Nothing was typed in the revisit box; an empty number reads back as 0.
    QCOMPARE(v.number(QStringLiteral("Revisit")), 0.0);
    QCOMPARE(v.text(QStringLiteral("BP")), QStringLiteral("120/80"));
    QCOMPARE(v.text(QStringLiteral("Occupation")), QStringLiteral("Teacher"));
    QCOMPARE(v.text(QStringLiteral("Smoking")), QStringLiteral("Never"));
    QCOMPARE(v.text(QStringLiteral("Examination")), QStringLiteral("Tender knee"));
    QCOMPARE(v.text(QStringLiteral("Diagnosis")), QString(50, QChar('d')));
    QCOMPARE(v.text(QStringLiteral("Remarks")), QStringLiteral("Knee painsince May"));
    db::Recordset p = f.db().execute(QStringLiteral("SELECT * FROM PatientsInfo"));
    QCOMPARE(p.text(QStringLiteral("PatientName")), QStringLiteral("O'Brien"));
    QCOMPARE(p.integer(QStringLiteral("LoginID")), 7);
    QCOMPARE(storedLines(f, first), (QStringList{"ADVISED 2", "AVOID 3", "PRESCRIPTION 1/2"}));
    // Advice, things to avoid, then the medicines.
    QCOMPARE(writtenKinds(f, first), (QStringList{"ADVISED", "AVOID", "PRESCRIPTION"}));
    // The days typed in the row are stored as Quantity. 1.5 shows that half days are not rounded
    // away, and the voucher has a single medicine, so the filter on the type finds one row.
    QCOMPARE(f.db()
                 .execute(QStringLiteral("SELECT Quantity FROM VoucherDetails WHERE Type = "
                                         "'PRESCRIPTION'"))
                 .number(QStringLiteral("Quantity")),
             1.5);

    // The second visit: the patient typed by number brings the last visit in.
    f.click(QStringLiteral("cmd_New"));
    // New proposes the next voucher number and the next free patient number. Typing 1 over the
    // proposed 2 turns the entry into a visit of the patient registered above.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("2"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->text(), QStringLiteral("2"));
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("1"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->text(), QStringLiteral("O'Brien"));
    QVERIFY(f.find<QGroupBox>(QStringLiteral("Frame9"))
                ->title()
                .startsWith(QStringLiteral("Last Visit Date : 05-Jan-2024, V.No # OA-1")));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("Knee painsince May"));
    QCOMPARE(gridColumn(f, QStringLiteral("Grid"), 2), QStringList{QStringLiteral("Panadol")});
    // The list of the last visit puts the medicines first and then a heading for each further
    // part. A heading stands even with nothing below it, as DISEASES does here, and the thing to
    // avoid gets no row.
    QCOMPARE(gridColumn(f, QStringLiteral("Grid_Prv"), 1),
             (QStringList{"Panadol", "   >>>>> GROUPS <<<<<   ", "Advice",
                          "   >>>>> DISEASES <<<<<   "}));
    // The vital signs are the visit's own: not carried.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Weight"))->text(), QString());
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());
    const qint32 second = f.screen->navigator().CurrentID;
    QVERIFY(second != first);
    // "New Entry" was not ticked this time, so the save uses the registered patient and adds no
    // second one.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 1);
    // The carried lines are saved with the new voucher without being typed again. Both lists are
    // sorted by type, so they can be compared as a whole.
    QCOMPARE(storedLines(f, second), storedLines(f, first));
    QCOMPARE(f.db()
                 .execute(QStringLiteral("SELECT Weight, BMI FROM Voucher WHERE VoucherID = ?"),
                          {second})
                 .number(QStringLiteral("BMI")),
             0.0);
}

void TestOAVoucher2::validationOrder_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    // The order is that of the checks made on saving. The position of a message is the "failing"
    // number of its row and has to match the list of breaks in validationOrder.
    const QStringList messages{"Please Select The Voucher Type", "Invalid or Missing V.No.",
                               "Invalid or Missing Patient ID",  "Patient Name is missing...",
                               "Invalid or Missing Age",         "Invalid Patient ID..."};
    for (const QString& engine : testdb::engines())
        for (int check = 0; check < messages.size(); ++check)
            QTest::newRow(qPrintable(engine + '/' + messages[check]))
                << engine << check << messages[check]
                << (check == 5 ? QStringLiteral("Repetation Discouraged") : ui::kApplicationTitle);
}

// Each row breaks one check and every later one: the first broken check speaks.
// The phone, the addresses and the vital signs take part in no check.
void TestOAVoucher2::validationOrder()
{
    QFETCH(QString, engine);
    QFETCH(int, failing);
    QFETCH(QString, message);
    QFETCH(QString, title);
    Fixture f(engine);
    open(f);
    f.click(QStringLiteral("cmd_New"));
    // From here the entry is complete except that patient 99 is not registered. That is the last
    // check, so the row for it needs no further break.
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("99"));
    f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("Sara"));
    f.type(QStringLiteral("txt_Age"), QStringLiteral("30"));
    // Emptied for each row. If the phone or the address were checked, its message would turn up in
    // place of the expected one.
    f.type(QStringLiteral("txt_Phone"), QString());
    f.type(QStringLiteral("txt_Address"), QString());
    // One break per check, in the order of the messages. For the row with failing 3 the name is
    // blanked and the age emptied, and "Patient Name is missing..." has to come before the
    // complaints about age and patient number. Two spaces count as no name.
    const QList<std::function<void()>> breaks{
        [&] { f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->setText(QString()); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_VNo"))->setText(QStringLiteral("0")); },
        [&] { f.type(QStringLiteral("txt_PatientID"), QStringLiteral("abc")); },
        [&] { f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("  ")); },
        [&] { f.type(QStringLiteral("txt_Age"), QString()); },
        [] {}, // patient 99 is not registered and "New Entry" is not ticked
    };
    for (int check = failing; check < breaks.size(); ++check)
        breaks[check]();
    // Whatever was said while the fields were filled is dropped, so the list holds the answer to
    // the save alone.
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList{message});
    QCOMPARE(f.messages.first().title, title);
    QCOMPARE(f.screen->voucherMode(), int(vouchers::New));
    // A refused save leaves nothing behind, neither a voucher nor a patient registered on the way.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 0);
}

void TestOAVoucher2::storedVitalsStayUntilTyped()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addListLayoutVoucher(f, 1, 1);
    open(f);
    // The stored index was worked out elsewhere (80 / 2² is 20): it stays as
    // stored.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_BMI"))->text(), QStringLiteral("30"));
    f.click(QStringLiteral("cmd_Edit"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_BMI"))->text(), QStringLiteral("30"));
    // The height typed is the one already stored. Typing is what sets off the calculation, not a
    // changed value: 80 / 2² replaces the stored 30 with 20.
    f.type(QStringLiteral("txt_Height"), QStringLiteral("2"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_BMI"))->text(), QStringLiteral("20"));
    // Letters, signs and a second point are refused in a numeric box.
    f.type(QStringLiteral("txt_Weight"), QStringLiteral("7a-+ ,$0.5.5"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Weight"))->text(), QStringLiteral("70.55"));
    // Without a hip measure there is nothing to divide by, and the ratio shows 0.
    f.type(QStringLiteral("txt_Hip"), QString());
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_WHRatio"))->text(), QStringLiteral("0"));
    f.click(QStringLiteral("cmd_New"));
    // value(1) gives an empty string when the list has no second entry, so this passes only if no
    // message with text came after the first.
    QCOMPARE(f.texts().value(1), QString()); // only the edit question
    db::Recordset v = f.db().execute(QStringLiteral("SELECT * FROM Voucher"));
    // Worked out from the weight typed last: 70.55 / 2² is 17.6375, rounded to 17.64. The emptied
    // hip is stored as 0.
    QCOMPARE(v.number(QStringLiteral("BMI")), 17.64);
    QCOMPARE(v.number(QStringLiteral("Hip")), 0.0);
}

void TestOAVoucher2::updateKeepsWhatItDoesNotShow_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("listLayout");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("stored");
    for (const QString& engine : testdb::engines()) {
        // "shown" is what the advice grid displays, therapy included; "stored" is what the table
        // holds after the update. The therapy line has to come back as THERAPY 1 and not as a
        // second ADVISED.
        QTest::newRow(qPrintable(engine + "/base screen"))
            << engine << false << QStringList{"Rest", "Walk daily"}
            << QStringList{"ADVISED 2", "AVOID 3", "OTHERDETAIL 1", "PRESCRIPTION 1/2",
                           "THERAPY 1"};
        // None of this voucher's advice is visible, yet all six lines must be there after the
        // update. Within a type the lines follow their detail keys, so the kept segment dose comes
        // before the medicine with a register dose.
        QTest::newRow(qPrintable(engine + "/list layout"))
            << engine << true << QStringList{}
            << QStringList{"COMPLAINTS 1",   "DIAGNOSIS 1",      "EXAMINATION 1",
                           "PRESCRIPTION 2", "PRESCRIPTION 1/2", "TESTS 1"};
    }
}

// An update rewrites only the lines and columns layout 2 shows: therapy lines
// stay therapy, other kinds of line, segment doses, the amount, charges and
// pictures stay as they were.
void TestOAVoucher2::updateKeepsWhatItDoesNotShow()
{
    QFETCH(QString, engine);
    QFETCH(bool, listLayout);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, stored);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 key = listLayout ? addListLayoutVoucher(f, 1, 1) : addBaseVoucher(f, 1, 1);
    open(f);
    QCOMPARE(gridColumn(f, QStringLiteral("Grid_Advised"), 5), shown);
    f.click(QStringLiteral("cmd_Edit"));
    // Only one field is changed. Any other difference found below would come from the update
    // itself and not from the user.
    f.type(QStringLiteral("txt_Occupation"), QStringLiteral("Farmer"));
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(),
             QStringList{QStringLiteral("Are you sure you want to Edit this Record...")});
    // The update keeps the voucher's key and adds no row beside it, which the record count of 1
    // confirms.
    QCOMPARE(f.screen->navigator().CurrentID, key);
    QCOMPARE(storedLines(f, key), stored);
    db::Recordset v = f.db().execute(QStringLiteral("SELECT * FROM Voucher"));
    QCOMPARE(v.recordCount(), 1);
    QCOMPARE(v.text(QStringLiteral("Occupation")), QStringLiteral("Farmer"));
    QCOMPARE(v.number(QStringLiteral("Amount")), 100.0);
    QCOMPARE(v.number(QStringLiteral("PanelCase")), listLayout ? 0.0 : 1.0);
    QCOMPARE(v.number(QStringLiteral("PhysioCharges")), listLayout ? 0.0 : 40.0);
    // The picture must be there for the base voucher and missing for the other, so emptiness is
    // compared with the flag itself.
    QCOMPARE(v.value(QStringLiteral("VoucherImage")).toByteArray().isEmpty(), listLayout);
    QCOMPARE(v.number(QStringLiteral("BMI")), listLayout ? 30.0 : 0.0);
}

// A voucher keeps its own type and hospital address when they have been
// discontinued since.
void TestOAVoucher2::heldTypeAndAddress()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    // The type exists but is marked as discontinued, so the voucher below holds a type that is no
    // longer offered for new work.
    f.db().execute(QStringLiteral("INSERT INTO VoucherTypeInfo (VoucherTypeCode, VoucherType, "
                                  "Remarks, Discontinue) VALUES (9, 'OB', 'Old', 1)"));
    const qint32 key = f.addVoucher(4, 1, {}, QStringLiteral("OB"));
    f.db().execute(QStringLiteral("UPDATE Voucher SET AddressID = 2 WHERE VoucherID = ?"), {key});
    open(f);
    // Edited and saved without touching anything: type, number and address have to come through
    // the update by themselves.
    f.click(QStringLiteral("cmd_Edit"));
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(),
             QStringList{QStringLiteral("Are you sure you want to Edit this Record...")});
    db::Recordset v = f.db().execute(QStringLiteral("SELECT * FROM Voucher"));
    QCOMPARE(v.text(QStringLiteral("VoucherType")), QStringLiteral("OB"));
    QCOMPARE(v.text(QStringLiteral("VoucherNo")), QStringLiteral("OB-4"));
    QCOMPARE(v.integer(QStringLiteral("AddressID")), 2);
    // A new voucher started from it is numbered under the held type.
    f.click(QStringLiteral("cmd_New"));
    // Under OB the number after 4 is 5. Had the screen gone back to the usual OA, which has no
    // voucher here, it would propose 1.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("5"));
}

void TestOAVoucher2::numberingAndGo()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    open(f);
    // No voucher of the type and no patient: both number 1.
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("1"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->text(), QStringLiteral("1"));
    // Close during an entry cancels the entry, after its question. The screen itself stays usable,
    // as the second Close below shows.
    f.click(QStringLiteral("cmd_Close"));

    f.addPatient(1, QStringLiteral("Ali"));
    // Out of order on purpose: the next number comes from the highest, 41 + 1 = 42, not from the
    // last added or from the count. Compared as text "OA-5" would sort after "OA-41" and give 6.
    for (int number : {12, 41, 3, 5})
        f.addVoucher(number, 1);
    f.addVoucher(99, 1, {}, QStringLiteral("OP"));
    f.db().execute(QStringLiteral("INSERT INTO VoucherTypeInfo (VoucherTypeCode, VoucherType, "
                                  "Remarks, Discontinue) VALUES (9, 'OP', 'Other', 0)"));
    open(f);
    // A new voucher is numbered under the type of the one on show, and opening stands on the
    // newest, OP-99. Going to the first puts an OA voucher on show, so the OA numbers count.
    f.click(QStringLiteral("cmd_First"));
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("42"));
    // Five vouchers of both types plus the one being entered: the record count does not depend on
    // the type, the numbering does.
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:6/6"));
    f.click(QStringLiteral("cmd_Close"));
    f.messages.clear();

    // Go reads the number as the base does; another type's number is not found.
    const QList<std::pair<QString, QString>> goes{{"012", "OA-12"},
                                                  {"0", "Invalid Voucher No..."},
                                                  {"", "Invalid Voucher No..."},
                                                  {"99", "Sorry.. Voucher No Not Found..."},
                                                  {"41", "OA-41"}};
    for (const auto& [typed, expected] : goes) {
        f.messages.clear();
        f.type(QStringLiteral("txt_VNo"), typed);
        f.click(QStringLiteral("cmd_GO"));
        // The expected text picks the check: one starting with "OA-" must be reached without a
        // message, anything else is itself the one message expected.
        if (expected.startsWith(QStringLiteral("OA-"))) {
            QCOMPARE(f.texts(), QStringList());
            QCOMPARE(f.screen->navigator().Rs.text(QStringLiteral("VoucherNo")), expected);
        } else {
            QCOMPARE(f.texts(), QStringList{expected});
        }
    }
}

// A number taken by another workstation meanwhile saves under the next one, and says so; an
// update of a voucher deleted meanwhile writes nothing.
void TestOAVoucher2::numberTakenOrVoucherGone()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    open(f);
    beginNewPatient(f);
    f.addPatient(5, QStringLiteral("Other"));
    // Written straight to the table while the screen is already holding number 1 for its own
    // entry, as a second workstation would do. The save then finds OA-1 in use and moves on to
    // OA-2.
    f.addVoucher(1, 5);
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Voucher Saved as OA-2")});
    QCOMPARE(f.screen->navigator().Rs.text(QStringLiteral("VoucherNo")), QStringLiteral("OA-2"));

    f.messages.clear();
    f.click(QStringLiteral("cmd_Edit"));
    // The row goes after Edit has opened it, so the screen still believes it is there. The lines
    // entered next give the save something to write, and the count of 0 at the end shows that none
    // were left without a voucher.
    f.db().execute(QStringLiteral("DELETE FROM Voucher WHERE VoucherNo = 'OA-2'"));
    enterLines(f);
    f.click(QStringLiteral("cmd_New"));
    // The question about editing comes first, so the refusal is looked for at the end of the list.
    // The screen then goes back to browsing.
    QCOMPARE(f.texts().last(), QStringLiteral("Sorry.. Voucher No Not Found..."));
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 0);
}

void TestOAVoucher2::deleteShowsNeighbour()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 first = f.addVoucher(1, 1);
    // The voucher with lines is the newer one, on which the screen opens. Deleting it has to
    // remove its five lines too, while the patient stays registered.
    const qint32 second = addBaseVoucher(f, 2, 1);
    open(f);
    QCOMPARE(f.screen->navigator().CurrentID, second);
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.screen->navigator().CurrentID, first);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 1);
    f.click(QStringLiteral("cmd_Delete"));
    // With the last voucher gone there is no neighbour to show; the screen stands at 0/0 with its
    // preset phone number.
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:0/0"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Phone"))->text(), QStringLiteral("0300"));
}

void TestOAVoucher2::addChecks_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("page");
    // "add" presses the page's Add button. A name starting with dbc_ chooses a list entry by its
    // key, and any other name is a box into which the value is typed.
    QTest::addColumn<QStringList>("setup"); // name=value, in order
    QTest::addColumn<QString>("message");
    struct Case
    {
        const char* name;
        int page;
        QStringList setup;
        const char* message;
    };
    // Product 2 has no dose of its own, which is what lets "no dose" fail, whereas item 101 brings
    // one. The "twice" rows enter the same thing by other means or with other days: avoid code 1
    // and avoid key 3 are one segment, and 2 or 3 days make no difference to an item already
    // listed.
    const QList<Case> cases{
        {"no item", 0, {"txt_Days=2"}, "Item Name or Title is Missing..."},
        {"no dose", 0, {"dbc_Item=2", "txt_Days=2"}, "Dose Name or Title is Missing..."},
        {"no days", 0, {"txt_ItemCode=101"}, "Prescription Days is Missing..."},
        {"zero days", 0, {"txt_ItemCode=101", "txt_Days=0"}, "Prescription Days is Missing..."},
        {"item twice",
         0,
         {"txt_ItemCode=101", "txt_Days=2", "add", "txt_ItemCode=101", "txt_Days=3"},
         "This Item Name Already has Been Entered..."},
        {"code beyond range",
         0,
         {"txt_ItemCode=99999999", "txt_Days=2"},
         "Item Name or Title is Missing..."},
        {"no advice group",
         1,
         {"dbc_GroupAdvised=", "dbc_CategoryAdvised=2"},
         "Advised Group Segment Title is Missing..."},
        {"no advice", 1, {"txt_CategoryAdvised=9"}, "Advised Segment Title is Missing..."},
        {"advice twice",
         1,
         {"txt_CategoryAdvised=2", "add", "dbc_CategoryAdvised=2"},
         "This Advised Segment Title Information Already has Been Entered..."},
        {"no avoid group",
         2,
         {"dbc_GroupAvoid=", "dbc_CategoryAvoid=3"},
         "Avoid Group Segment Title is Missing..."},
        {"no avoid", 2, {"txt_CategoryAvoid=7"}, "Avoid Segment Title is Missing..."},
        {"avoid twice",
         2,
         {"txt_CategoryAvoid=1", "add", "dbc_CategoryAvoid=3"},
         "This Avoid Segment Title Information Already has Been Entered..."},
    };
    for (const QString& engine : testdb::engines())
        for (const Case& c : cases)
            QTest::newRow(qPrintable(engine + '/' + c.name))
                << engine << c.page << c.setup << QString(c.message);
}

// The refusals of the three rows' Add, in their order; nothing reaches the
// grid.
void TestOAVoucher2::addChecks()
{
    QFETCH(QString, engine);
    QFETCH(int, page);
    QFETCH(QStringList, setup);
    QFETCH(QString, message);
    Fixture f(engine);
    open(f);
    f.click(QStringLiteral("cmd_New"));
    clickPage(f, page);
    // Both lists are indexed by the page number and have to stay in the order of the tabs.
    const QStringList adds{"cmd_AddPrescription", "Cmd_AddAdvised", "Cmd_AddAvoid"};
    const QStringList grids{"Grid", "Grid_Advised", "Grid_Avoid"};
    for (const QString& step : setup) {
        if (step == QLatin1String("add")) {
            f.click(adds[page]);
            continue;
        }
        const QString name = step.section('=', 0, 0);
        // Takes everything after the first equals sign. For "dbc_GroupAdvised=" that is empty,
        // which clears the choice of the list.
        const QString value = step.section('=', 1);
        if (name.startsWith(QLatin1String("dbc_")))
            f.find<DataCombo>(name)->setBoundValue(value);
        else
            f.type(name, value);
    }
    // Counted after the setup, because the "twice" rows already have one accepted line. Only the
    // last Add must leave the count as it is.
    const int lines = f.find<FlexGrid>(grids[page])->rows();
    f.messages.clear();
    f.click(adds[page]);
    QCOMPARE(f.texts(), QStringList{message});
    QCOMPARE(f.find<FlexGrid>(grids[page])->rows(), lines);
}

// The advice code box shows "2" when its group list loses its choice, the avoid
// box nothing; a line pulled back leaves the grid, and is refused while the row
// holds an entry.
void TestOAVoucher2::groupListsAndPullBack()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    open(f);
    f.click(QStringLiteral("cmd_New"));
    // An empty key takes the choice away, as when the user clears the list; the code box beside it
    // has to follow.
    f.find<DataCombo>(QStringLiteral("dbc_GroupAdvised"))->setBoundValue(QString());
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_GroupAdvised"))->text(), QStringLiteral("2"));
    f.find<DataCombo>(QStringLiteral("dbc_GroupAvoid"))->setBoundValue(QString());
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_GroupAvoid"))->text(), QString());
    // The group code finds its group again; the segment code is found within it.
    clickPage(f, 1);
    f.type(QStringLiteral("txt_GroupAdvised"), QStringLiteral("2"));
    enter(focused());
    QCOMPARE(focused(), f.find(QStringLiteral("txt_CategoryAdvised")));
    // Code 1 in the advice group is "Rest" and code 2 "Walk daily". Enter adds each line and
    // leaves the focus in the code box, so the second code can be typed at once.
    QTest::keyClicks(focused(), QStringLiteral("1"));
    enter(focused());
    QTest::keyClicks(focused(), QStringLiteral("2"));
    enter(focused());
    QCOMPARE(gridColumn(f, QStringLiteral("Grid_Advised"), 5), (QStringList{"Rest", "Walk daily"}));

    auto* grid = f.find<FlexGrid>(QStringLiteral("Grid_Advised"));
    const auto clickLine = [grid](int line) {
        const QModelIndex cell = grid->model()->index(line - 1, 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    };
    // Fills the entry row, so that pulling a line back would overwrite what is there. The click is
    // refused until the row is cleared.
    f.find<DataCombo>(QStringLiteral("dbc_CategoryAdvised"))->setBoundValue(1);
    f.messages.clear();
    clickLine(1);
    QCOMPARE(f.texts(), QStringList{QStringLiteral("First Clear the above entry....")});
    f.click(QStringLiteral("Cmd_ClearAdvised"));
    clickLine(1);
    QCOMPARE(gridColumn(f, QStringLiteral("Grid_Advised"), 5), QStringList{"Walk daily"});
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_CategoryAdvised"))->text(),
             QStringLiteral("Rest"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_CategoryAdvised"))->text(), QStringLiteral("1"));
}

// The last visit of a browsed voucher is the patient's newest other voucher; a
// patient whose only voucher is shown has none; a patient chosen next without a
// visit takes the carried lines out again.
void TestOAVoucher2::lastVisit()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addPatient(2, QStringLiteral("Bano"));
    // Ali has vouchers 1 and 3, Bano only number 2. Stepping through them meets both cases, a
    // patient with another visit and one without.
    const qint32 older = addBaseVoucher(f, 1, 1);
    f.addVoucher(2, 2);
    addListLayoutVoucher(f, 3, 1);
    open(f);
    // Shows OA-1, the older of Ali's two. The frame names OA-3, so the visit it reports can be
    // later than the voucher on show.
    f.screen->Navigate(older);
    auto* frame = f.find<QGroupBox>(QStringLiteral("Frame9"));
    QVERIFY2(frame->title().endsWith(QStringLiteral("V.No # OA-3")), qPrintable(frame->title()));
    // Only Panadol is listed, though OA-3 holds two medicines: the one whose dose is a segment
    // does not appear here.
    QCOMPARE(gridColumn(f, QStringLiteral("Grid_Prv"), 1),
             (QStringList{"Panadol", "   >>>>> GROUPS <<<<<   ", "   >>>>> DISEASES <<<<<   "}));
    f.click(QStringLiteral("cmd_Next"));
    QCOMPARE(frame->title(), QStringLiteral("* LAST VISIT DETAIL *"));
    QCOMPARE(gridColumn(f, QStringLiteral("Grid_Prv"), 0), QStringList());
    f.click(QStringLiteral("cmd_Next"));
    // Now OA-3 is on show and its other visit is the base voucher. Therapy and advice both appear
    // under SEGMENTS, the other detail appears with the value recorded for the patient, and the
    // thing to avoid is left out.
    QCOMPARE(gridColumn(f, QStringLiteral("Grid_Prv"), 2),
             (QStringList{"Twice a day", "   >>>>> SEGMENTS <<<<<   ", "Rest", "Walk daily",
                          "   >>>>> DETAILS <<<<<   ", "high"}));

    // In New the patient's last visit comes in, and goes out again with a patient
    // without one.
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(frame->title(), QStringLiteral("* LAST VISIT DETAIL *"));
    // OA-3 is the newest of patient 1, so its remarks come in. Of its medicines just Panadol is
    // carried, as the other one has a segment for its dose.
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("1"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("list layout"));
    QCOMPARE(gridColumn(f, QStringLiteral("Grid"), 2), QStringList{"Panadol"});
    // No patient 5 is registered, so there is no visit to carry, and what patient 1 brought in
    // must not remain in this entry.
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("5"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(), QString());
    QCOMPARE(gridColumn(f, QStringLiteral("Grid"), 2), QStringList());
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Age"))->text(), QStringLiteral("1"));
}

void TestOAVoucher2::rightsWords_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("autoPrinted");
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/add and print"))
            << engine << "ALLOWED, ADD NEW, PRINT" << true;
        QTest::newRow(qPrintable(engine + "/add only")) << engine << "ALLOWED, ADD NEW" << false;
    }
}

// Auto Print after a save needs the print right, as Print does.
void TestOAVoucher2::rightsWords()
{
    QFETCH(QString, engine);
    QFETCH(QString, rights);
    QFETCH(bool, autoPrinted);
    Fixture f(engine, rights);
    open(f);
    // There is no voucher to print yet, so Print is disabled even for the user who holds the
    // right. Search follows the right alone.
    QCOMPARE(f.find(QStringLiteral("cmd_Print"))->isEnabled(), false);
    QCOMPARE(f.find(QStringLiteral("cmd_Search"))->isEnabled(), autoPrinted);
    bool printed = false;
    report::setPrintHandler([&](const report::Report&, const QString&) {
        printed = true;
        return true;
    });
    beginNewPatient(f);
    f.find<QCheckBox>(QStringLiteral("chk_AutoPrint"))->setChecked(true);
    f.click(QStringLiteral("cmd_New"));
    report::setPrintHandler(nullptr);
    // The voucher is stored in both rows: a missing print right stops the print after the save,
    // not the save.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 1);
    QCOMPARE(printed, autoPrinted);
}

void TestOAVoucher2::printStyles_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("urduHeading");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("joinedTitles");
    for (const QString& engine : testdb::engines()) {
        // Styles 1 and 2 share a design and differ only in the flag handed over as formula 4.
        // Style 3 alone gets the Urdu heading and the titles joined into one text.
        QTest::newRow(qPrintable(engine + "/Style 1"))
            << engine << 0 << "rpt_OAVoucher11" << false << false << false;
        QTest::newRow(qPrintable(engine + "/Style 2"))
            << engine << 1 << "rpt_OAVoucher11" << false << true << false;
        QTest::newRow(qPrintable(engine + "/Style 3"))
            << engine << 2 << "rpt_OAVoucher3" << true << true << true;
        QTest::newRow(qPrintable(engine + "/Style 4"))
            << engine << 3 << "rpt_OAVoucher4" << false << true << false;
    }
}

// The style map as the report object shows it: design, formulas 2 and 4, the
// two sub-report formulas.
void TestOAVoucher2::printStyles()
{
    QFETCH(QString, engine);
    QFETCH(int, style);
    QFETCH(QString, design);
    QFETCH(bool, urduHeading);
    QFETCH(bool, flag);
    QFETCH(bool, joinedTitles);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addBaseVoucher(f, 1, 1);
    open(f);
    // The list position is the style's number less one.
    f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->setCurrentIndex(style);
    const std::optional<Printed> print = printFrom(f, QStringLiteral("cmd_Print"));
    QVERIFY(print);
    QCOMPARE(print->design, design);
    QCOMPARE(print->formulas.value(1).toString(),
             urduHeading ? printing::UrduInstructionHeading
                         : QStringLiteral("Patient ID & Name : 1 - Ali, As On Date : 02-Jan-2024"));
    QCOMPARE(print->formulas.value(3).toBool(), flag);
    // For style 3 therapy and advice are joined in one text with a comma, and the single avoid
    // title stands alone. For the others an empty QVariant is expected, meaning that the formula
    // was not set at all.
    QCOMPARE(print->joinedTitles, joinedTitles ? (QVariantList{QStringLiteral("Rest, Walk daily"),
                                                               QStringLiteral("Cheeni")})
                                               : (QVariantList{QVariant(), QVariant()}));
}

// The voucher query's 36 columns, medicines of both dose kinds, a voucher
// without a hospital address, and what each style shows of the visit: the hospital
// address the voucher names (never its remarks) and the patient's identity number.
void TestOAVoucher2::printedVoucher()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    // A text found nowhere else in the data, so its absence from the pages proves that the address
    // register's remarks are not printed.
    f.db().execute(QStringLiteral("UPDATE AddressInfo SET Remarks = 'Clinic Road' "
                                  "WHERE AddressID = 1"));
    // Segment 2 is the dose of the first medicine. With its Urdu title empty, the dose name has to
    // fall back to "Walk daily" and not print as blank.
    f.db().execute(QStringLiteral("UPDATE SegmentInfo SET SegmentTitleUrdu = '' "
                                  "WHERE SegmentID = 2"));
    const qint32 key = addListLayoutVoucher(f, 1, 1);
    // kStoredVitals is a piece of SQL, the assignments for the vital signs, and so stands inside
    // the SET list and not among the bound values.
    f.db().execute(QStringLiteral("UPDATE Voucher SET Occupation = 'Farmer', Smoking = 'Never', ") +
                       voucherstest::kStoredVitals + QStringLiteral(" WHERE VoucherID = ?"),
                   {key});
    open(f);
    std::optional<Printed> print = printFrom(f, QStringLiteral("cmd_Print"));
    QVERIFY(print);
    QStringList columns;
    for (int c = 0; c < print->main.fieldCount(); ++c)
        columns << print->main.fieldName(c).toLower(); // PostgreSQL names them in lower case
    QCOMPARE(columns.size(), 36);
    // Positions count from 0, so this is the eighth column. Names and places are checked besides
    // the count, because a swapped pair would leave the count at 36.
    QCOMPARE(columns.value(7), QStringLiteral("address")); // the hospital, as the designs name it
    QCOMPARE(columns.value(20), QStringLiteral("occupation"));
    QCOMPARE(columns.value(23), QStringLiteral("diagnosis"));
    QCOMPARE(columns.value(26), QStringLiteral("smoking"));
    QCOMPARE(columns.value(28), QStringLiteral("examination"));
    QCOMPARE(print->main.text(QStringLiteral("Address")), QStringLiteral("Main Clinic"));
    // Both medicines, the dose register's and the dose segment's (its empty Urdu
    // is none).
    QCOMPARE(print->medicines.recordCount(), 2);
    print->medicines.moveFirst();
    QCOMPARE(print->medicines.text(QStringLiteral("DoseName")), QStringLiteral("Walk daily"));
    print->medicines.moveNext();
    QCOMPARE(print->medicines.text(QStringLiteral("DoseName")), QStringLiteral("Twice a day"));
    // The lines are joined with a bar, so a text cannot be found by accident across the end of one
    // line and the start of the next.
    for (const char* shown : {"Hospital:", "Main Clinic", "Occupation:", "Farmer",
                              "Smoking:", "Never", "Diagnosis:", "Flu", "Examination:", "Pale"})
        QVERIFY2(print->lines.join('|').contains(QLatin1String(shown)), shown);
    QVERIFY(!print->lines.join('|').contains(QStringLiteral("Clinic Road")));
    QVERIFY(!print->lines.join('|').contains(QStringLiteral("list layout")));

    // Every style shows the hospital and the patient's identity number under their captions;
    // "Style 3" and "Style 4" the visit's vital signs too.
    for (int style : {0, 1, 2, 3}) {
        f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->setCurrentIndex(style);
        const std::optional<Printed> vitals = printFrom(f, QStringLiteral("cmd_Print"));
        QVERIFY(vitals);
        QCOMPARE(voucherstest::printedAfter(vitals->lines, QStringLiteral("Hospital:")),
                 QStringLiteral("Main Clinic"));
        QCOMPARE(voucherstest::printedAfter(vitals->lines, QStringLiteral("NIC No:")),
                 QStringLiteral("N-1"));
        // Styles 1 and 2 do not have to show the vital signs, so the comparison below is for the
        // last two only.
        if (style < 2)
            continue;
        for (const auto& [caption, value] : voucherstest::kPrintedVitals)
            QCOMPARE(voucherstest::printedAfter(vitals->lines, caption), value);
    }
    f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->setCurrentIndex(0);

    // Rows of another query keep the design as it was: the hospital's address and the
    // voucher's remarks.
    std::optional<QString> other;
    report::setPrintHandler([&](const report::Report& report, const QString&) {
        other = report.render().lines().join('|');
        return true;
    });
    // Called directly, without the screen's own query. The same design then prints the remarks and
    // leaves out the Occupation caption, the opposite of what the screen's print shows above.
    vouchers::printPrescription(f.db(), key, {{QStringLiteral("rpt_OAVoucher11")}},
                                {0, QString(), true});
    report::setPrintHandler(nullptr);
    QVERIFY(other);
    for (const char* shown : {"Main Clinic", "Remarks:", "list layout"})
        QVERIFY2(other->contains(QLatin1String(shown)), shown);
    QVERIFY(!other->contains(QStringLiteral("Occupation:")));

    // A voucher saved without a hospital address still prints.
    f.db().execute(QStringLiteral("UPDATE Voucher SET AddressID = 0"));
    f.click(QStringLiteral("cmd_First"));
    print = printFrom(f, QStringLiteral("cmd_Print"));
    QVERIFY(print);
    QCOMPARE(print->main.recordCount(), 1);
}

// The history lists the patient's vouchers of every layout; a patient with none
// is told.
void TestOAVoucher2::history()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addBaseVoucher(f, 1, 1);
    addListLayoutVoucher(f, 2, 1);
    // The second voucher names no existing address and still has to be listed, which makes the
    // count of 2 below more than a simple total.
    f.db().execute(QStringLiteral("UPDATE Voucher SET AddressID = 0 WHERE VoucherNo = 'OA-2'"));
    open(f);
    std::optional<Printed> print = printFrom(f, QStringLiteral("cmd_Search"));
    QVERIFY(print);
    QCOMPARE(print->design, QStringLiteral("rpt_OAVoucher2"));
    QCOMPARE(print->main.recordCount(), 2);
    // One medicine from the base voucher and two from the list layout, the one with a segment dose
    // included.
    QCOMPARE(print->medicines.recordCount(), 3);
    f.messages.clear();
    // The new entry stands on a patient number without vouchers. The search then ends in a
    // message, the handler is not called and printFrom returns nothing.
    f.click(QStringLiteral("cmd_New"));
    print = printFrom(f, QStringLiteral("cmd_Search"));
    QVERIFY(!print);
    QCOMPARE(f.texts(), QStringList{QStringLiteral("No Data Found To Preview Report....")});
    QCOMPARE(f.messages.first().title, QStringLiteral("Preview Report"));
}

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestOAVoucher2)
#include "tst_oavoucher2.moc"

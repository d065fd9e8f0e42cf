// The operative voucher screen driven as the user drives it, on both engines: what it shows,
// what its saves and delete write, its numbering, Go, rights and its letterhead print.
#include "core/printing/frm_reportviewer.h"
#include "core/printing/protocol.h"
#include "opvoucherfixture.h"
#include "platform/components/registry.h"
#include "platform/db/values.h"
#include "platform/report/report.h"
#include "platform/ui/datebox.h"
#include "shell/program.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <optional>

using opvouchertest::Fixture;
using ui::DataCombo;

namespace {

// The engine rows of a table, each named by the engine and the case.
void addRows(const char* name, const std::function<void(QTestData&)>& values)
{
    // The engine is put into the row first and the callback adds the rest, so each table using
    // this must declare "engine" as its first column. The engine in the row's name keeps the names
    // distinct, as in "sqlite/doses". The callback runs before this returns, so it may capture the
    // caller's locals by reference.
    for (const QString& engine : testdb::engines())
        values(QTest::newRow(qPrintable(engine + '/' + name)) << engine);
}

// Starts a new voucher for a new patient with every box the checks ask for filled by keys.
void beginNewPatient(Fixture& f, const QString& name = QStringLiteral("Sara O'Neil"))
{
    // The order matters: New enables the boxes, and "New Entry" is ticked before the name is
    // typed, because with it ticked a name loads no stored patient over the block. The click
    // toggles the box, so a second click on it by the test takes the tick away again.
    f.click(QStringLiteral("cmd_New"));
    f.type(QStringLiteral("dbc_Address"), QStringLiteral("Main Clinic"));
    f.click(QStringLiteral("Chk_NewEntry"));
    f.type(QStringLiteral("dbc_Patient"), name);
    f.type(QStringLiteral("txt_Age"), QStringLiteral("30"));
    f.type(QStringLiteral("txt_Phone"), QStringLiteral("0300-1234567"));
    f.type(QStringLiteral("txt_Address"), QStringLiteral("House 4, Street 9"));
}

// Chooses a print style with the arrow keys.
void chooseStyle(Fixture& f, int style)
{
    // One key moves the list one step at most. That is enough with two styles: Up goes from
    // "Style-2" to "Style-1", and Down on "Style-2" stays there. The check at the end returns from
    // this helper alone, so after a failure the calling test still runs on.
    auto* styles = f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"));
    styles->setFocus();
    QTest::keyClick(styles, style == 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(styles->currentIndex(), style);
}

// Replaces the number in the box and presses Go. The box has to be enabled, which it is in Browse
// but not during a new entry.
void goTo(Fixture& f, const QString& typed)
{
    f.type(QStringLiteral("txt_VNo"), typed);
    f.click(QStringLiteral("cmd_GO"));
}

// What a print handed to the printer.
struct Printed
{
    QString design;
    QString title;
    QVariantList formulas; // 1 to 4
    // A clone of the report's rows, so that they can be read after the report itself is gone.
    db::Recordset main;
    // The rows of all the prescription subreports added together; an operative voucher is expected
    // to bring none.
    int subreportRows = 0;
};

// Runs an action and keeps what reached the printer; nothing when nothing was printed.
std::optional<Printed> printed(const std::function<void()>& action)
{
    // Stays empty unless the handler runs, which is how a test sees that nothing was printed. A
    // second print within the same action would replace the first.
    std::optional<Printed> result;
    report::setPrintHandler([&](const report::Report& r, const QString&) {
        Printed p{r.name(), r.reportTitle(), {}, r.dataSource().clone(), 0};
        // Report formulas count from 1 and the list from 0, so formula 4 is read as
        // formulas.value(3).
        for (int i = 1; i <= 4; ++i)
            p.formulas << r.formula(i);
        for (const QString& name : printing::kPrescriptionSubreports)
            p.subreportRows += r.subreport(name)->dataSource().recordCount();
        result = p;
        return true;
    });
    action();
    // The handler refers to the local result, so it must be taken out before this function
    // returns; a later print would otherwise write to a variable that no longer exists.
    report::setPrintHandler(nullptr);
    return result;
}

// Preview windows have no parent window to be found through, so they are picked by class from the
// application's top-level widgets.
QList<frm_ReportViewer*> viewers()
{
    QList<frm_ReportViewer*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* viewer = qobject_cast<frm_ReportViewer*>(w))
            found << viewer;
    return found;
}

} // namespace

// Each test slot has its rows from the slot of the same name ending in _data and runs once for
// each row, with a fixture and database of its own. tabOrder and fromMenu have no such slot and
// run once.
class TestOpVoucher : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Runs once before the tests. The component registry is put into the temporary folder, which
    // is removed with the test object, and the clinic name and footer set here are the texts
    // printFormulas() expects as formulas 1 and 3.
    void initTestCase()
    {
        components::setRegistryPath(m_dir.filePath("components.ini"));
        printing::setPrintSettings(
            {QStringLiteral("Bone Care Clinic"), QStringLiteral("Letterhead footer"), 0, 0});
    }
    // Runs after each row, also after a failed one, so preview windows left open by one row are
    // not counted in the next.
    void cleanup() { qDeleteAll(viewers()); }

    void firstActivation_data() { testdb::addEngineRows(); }
    void firstActivation();
    void emptyDatabase_data() { testdb::addEngineRows(); }
    void emptyDatabase();
    void prerequisites_data();
    void prerequisites();
    void rightsWords_data();
    void rightsWords();
    void showRecord_data() { testdb::addEngineRows(); }
    void showRecord();
    void patientLoading_data() { testdb::addEngineRows(); }
    void patientLoading();
    void tabOrder();
    void keyFilters_data() { testdb::addEngineRows(); }
    void keyFilters();
    void numbering_data();
    void numbering();
    void validationOrder_data();
    void validationOrder();
    void newSaveWritesRows_data();
    void newSaveWritesRows();
    void numberTakenMeanwhile_data() { testdb::addEngineRows(); }
    void numberTakenMeanwhile();
    void longNameIsCut_data() { testdb::addEngineRows(); }
    void longNameIsCut();
    void failedSaveRollsBack_data() { testdb::addEngineRows(); }
    void failedSaveRollsBack();
    void updateOfDeletedVoucher_data() { testdb::addEngineRows(); }
    void updateOfDeletedVoucher();
    void updateKeepsColumns_data() { testdb::addEngineRows(); }
    void updateKeepsColumns();
    void newEntryDuringEdit_data() { testdb::addEngineRows(); }
    void newEntryDuringEdit();
    void goByNumber_data();
    void goByNumber();
    void deleteShowsNeighbour_data();
    void deleteShowsNeighbour();
    void deleteOnlyVoucher_data() { testdb::addEngineRows(); }
    void deleteOnlyVoucher();
    void closeGuardAndCancel_data() { testdb::addEngineRows(); }
    void closeGuardAndCancel();
    void printFormulas_data();
    void printFormulas();
    void printWithoutData_data();
    void printWithoutData();
    void autoPrintAfterSave_data() { testdb::addEngineRows(); }
    void autoPrintAfterSave();
    void previewOpensWindow_data() { testdb::addEngineRows(); }
    void previewOpensWindow();
    void fromMenu();
};

// Two operative vouchers and one of another kind are stored. The screen must open on the newest
// operative one and move among those two.
void TestOpVoucher::firstActivation()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(QStringLiteral("OT-2"), 1);
    // This key is kept because the voucher added after it has a later key; the screen must show
    // this one and not simply the last row of the table.
    const qint32 newest = f.addVoucher(QStringLiteral("OT-3"), 1);
    // A prescription voucher whose type ends in "OT" is not an operative voucher.
    f.addVoucher(QStringLiteral("COT-1"), 1);
    f.open();

    // Comparing the whole list shows that the rights were asked for once, and under this key.
    QCOMPARE(f.rightsKeys, QStringList{QStringLiteral("mnuPatientOPVoucher")});
    QCOMPARE(f.screen->windowTitle(), QStringLiteral(" Patients Operative Detail Entry (OT)"));
    QCOMPARE(f.find<QLabel>(QStringLiteral("lbl_Caption"))->text(),
             QStringLiteral("Patients Operative Detail Entry"));
    QCOMPARE(f.screen->navigator().CurrentID, newest);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/2"));
    // The box shows the number without its prefix: "OT-3" is stored and "3" is shown.
    QCOMPARE(f.text(QStringLiteral("txt_VNo")), QStringLiteral("3"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->text(), QStringLiteral("Ali"));
    // Discontinued addresses are not offered.
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Address"))->rowCount(), 1);
    // In Browse the entry boxes are closed while the number box stays open, since Go reads the
    // number from it.
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    QVERIFY(!f.find(QStringLiteral("txt_Remarks"))->isEnabled());
    QVERIFY(f.find(QStringLiteral("txt_VNo"))->isEnabled());
    QVERIFY(f.find(QStringLiteral("cmd_New"))->hasFocus());
    // No History print on this screen.
    QVERIFY(!f.find(QStringLiteral("cmd_Search"))->isVisible());

    // Next at the last voucher says so and leaves it shown.
    f.click(QStringLiteral("cmd_Next"));
    // The whole list is compared, so this also proves that opening the screen gave no message.
    QCOMPARE(f.texts(), QStringList{QStringLiteral("You are at the Last Record...")});
    QCOMPARE(f.text(QStringLiteral("txt_VNo")), QStringLiteral("3"));
    f.click(QStringLiteral("cmd_First"));
    QCOMPARE(f.text(QStringLiteral("txt_VNo")), QStringLiteral("2"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/2"));
}

// With no voucher stored the screen still opens: boxes empty, dates and lists at their defaults,
// and New the way forward.
void TestOpVoucher::emptyDatabase()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.open();
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:0/0"));
    // The box's name is passed as the failure text, since the line alone would not tell which of
    // them was filled.
    for (const char* box : {"txt_VNo", "txt_PatientID", "txt_Age", "txt_Remarks", "txt_SurgeonFee"})
        QVERIFY2(f.text(QLatin1String(box)).isEmpty(), box);
    // Both dates come from the day in the settings, not from the computer's clock, which keeps the
    // result the same on any day.
    QCOMPARE(f.find<ui::DateBox>(QStringLiteral("dtp_Date"))->date(), opvouchertest::kToday);
    QCOMPARE(f.find<ui::DateBox>(QStringLiteral("dtp_injuryDate"))->date(), opvouchertest::kToday);
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_Gender"))->currentText(),
             QStringLiteral("Male"));
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->currentText(),
             QStringLiteral("Style-2"));
    // There is no row to move to, change, remove or print, so these are off although the fixture
    // grants all the rights.
    for (const char* button : {"cmd_First", "cmd_Next", "cmd_Edit", "cmd_Delete", "cmd_Print"})
        QVERIFY2(!f.find(QLatin1String(button))->isEnabled(), button);
    QVERIFY(f.find(QStringLiteral("cmd_New"))->isEnabled());
}

void TestOpVoucher::prerequisites_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("message");
    // The texts are compared character for character, spacing included, so a change of wording on
    // the screen has to be made here too.
    addRows("segment groups", [](QTestData& row) {
        row << QStringLiteral("SegmentGroupInfo")
            << QStringLiteral("No Segment Group is Defined. Please First make atleast one "
                              "Segment Group...");
    });
    addRows("doses", [](QTestData& row) {
        row << QStringLiteral("DoseInfo")
            << QStringLiteral("No Doses Detail is  Defined. Please First Make At least One Dose "
                              "Information.");
    });
}

// The screen asks for tables an operative voucher does not use, as every patient screen does.
void TestOpVoucher::prerequisites()
{
    QFETCH(QString, engine);
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    Fixture f(engine);
    // These two tables are emptied in both cases. The single message expected names the third
    // table, so neither of these may be reported in its place.
    f.db().execute(QStringLiteral("DELETE FROM SegmentInfo"));
    f.db().execute(QStringLiteral("DELETE FROM ProductsInfo"));
    f.db().execute(QStringLiteral("DELETE FROM ") + emptied);
    f.open();
    // One message and a closed screen: the opening stops at the lacking table and does not go on
    // to show the voucher.
    QCOMPARE(f.texts(), QStringList{message});
    QVERIFY(!f.screen->isVisible());
}

void TestOpVoucher::rightsWords_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("newEnabled");
    QTest::addColumn<bool>("editEnabled");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::addColumn<bool>("printEnabled");
    // The words are matched exactly and each stands for one button. "ALLOWED" alone enables none
    // of the four, and the row in lower case shows that "add new" does not count as "ADD NEW".
    const auto rows = {
        std::make_tuple("nothing", "NOTHING", false, false, false, false),
        std::make_tuple("allowed only", "ALLOWED", false, false, false, false),
        std::make_tuple("add and print", "ALLOWED, ADD NEW, PRINT", true, false, false, true),
        std::make_tuple("edit and delete", "ALLOWED, EDIT, DELETE", false, true, true, false),
        std::make_tuple("lower case", "ALLOWED, add new, print", false, false, false, false)};
    // QString(rights) is needed because the column holds a QString and the tuple a plain character
    // pointer; QFETCH stops the test when the types differ.
    for (const auto& [name, rights, add, edit, del, print] : rows)
        addRows(name,
                [&](QTestData& row) { row << QString(rights) << add << edit << del << print; });
}

void TestOpVoucher::rightsWords()
{
    QFETCH(QString, engine);
    QFETCH(QString, rights);
    QFETCH(bool, newEnabled);
    QFETCH(bool, editEnabled);
    QFETCH(bool, deleteEnabled);
    QFETCH(bool, printEnabled);
    Fixture f(engine, rights);
    // A voucher is stored so that a disabled Edit, Delete or Print can come from the rights alone
    // and not from an empty database.
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(QStringLiteral("OT-1"), 1);
    f.open();
    QCOMPARE(f.find(QStringLiteral("cmd_New"))->isEnabled(), newEnabled);
    QCOMPARE(f.find(QStringLiteral("cmd_Edit"))->isEnabled(), editEnabled);
    QCOMPARE(f.find(QStringLiteral("cmd_Delete"))->isEnabled(), deleteEnabled);
    QCOMPARE(f.find(QStringLiteral("cmd_Print"))->isEnabled(), printEnabled);
    // Moving between vouchers asks for no right, so Last is enabled even in the row "nothing".
    QVERIFY(f.find(QStringLiteral("cmd_Last"))->isEnabled());
}

void TestOpVoucher::showRecord()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    // A null variant of type QDate stores no injury date. Leaving the argument out would store 3
    // February 2024, the default of addVoucher().
    f.addVoucher(QStringLiteral("OT-1"), 1, 0, QVariant(QMetaType(QMetaType::QDate)));
    f.addVoucher(QStringLiteral("OT-2"), 1);
    f.open();
    // The screen opens on OT-2, whose injury date of 3 February differs from its voucher date of 5
    // March, so a box filled from the wrong column would be noticed.
    QCOMPARE(f.find<ui::DateBox>(QStringLiteral("dtp_injuryDate"))->date(), QDate(2024, 2, 3));
    QCOMPARE(f.text(QStringLiteral("txt_SurgeonFee")), QStringLiteral("500"));
    QCOMPARE(f.text(QStringLiteral("txt_Remarks")), QStringLiteral("Plaster"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Address"))->text(),
             QStringLiteral("Main Clinic"));

    // The style is moved off "Style-2" first; otherwise the check after Previous would pass
    // without any reset.
    chooseStyle(f, 0);
    f.click(QStringLiteral("cmd_Previous"));
    // No injury date: the operation date shows in its place.
    QCOMPARE(f.find<ui::DateBox>(QStringLiteral("dtp_injuryDate"))->date(), QDate(2024, 3, 5));
    // Every voucher shown brings the style back to "Style-2".
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->currentText(),
             QStringLiteral("Style-2"));
}

void TestOpVoucher::patientLoading()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // The key 4 is given so that the number proposed by New, one above the highest, is 5 and not
    // the 1 of an empty table.
    f.addPatient(4, QStringLiteral("Bilal"));
    f.open();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QStringLiteral("5"));

    // A number that names a patient shows the patient.
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("4"));
    // From here the block must show what addPatient() stores: age 40, gender index 1 and the fixed
    // NICNo.
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->text(), QStringLiteral("Bilal"));
    QCOMPARE(f.text(QStringLiteral("txt_Age")), QStringLiteral("40"));
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_Gender"))->currentIndex(), 1);
    QCOMPARE(f.text(QStringLiteral("txt_NICNo")), QStringLiteral("35202"));

    // A number that names none: a new patient's defaults; the name stays as shown.
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("77"));
    // The new patient's defaults are age 1 and gender index 0. Both differ from the 40 and 1 shown
    // before, so values left over would be seen.
    QCOMPARE(f.text(QStringLiteral("txt_Age")), QStringLiteral("1"));
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_Gender"))->currentIndex(), 0);
    for (const char* box : {"txt_NICNo", "txt_Phone", "txt_Address"})
        QVERIFY2(f.text(QLatin1String(box)).isEmpty(), box);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->text(), QStringLiteral("Bilal"));

    // With "New Entry" ticked a name chosen loads nothing; a number typed still does.
    f.click(QStringLiteral("Chk_NewEntry"));
    f.type(QStringLiteral("dbc_Patient"), QStringLiteral("Bilal"));
    // Had the name loaded its patient, the age would be back at 40.
    QCOMPARE(f.text(QStringLiteral("txt_Age")), QStringLiteral("1"));
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("4"));
    QCOMPARE(f.text(QStringLiteral("txt_Age")), QStringLiteral("40"));
}

// Tab and Enter follow the screen's controls from the header to the fees, the buttons, then
// "Auto Print" and the style.
void TestOpVoucher::tabOrder()
{
    // One engine is enough here, as the order of the controls does not depend on the rows stored.
    Fixture f(QStringLiteral("sqlite"));
    f.open();
    QStringList chain;
    // The focus chain is a ring, so the walk ends when it is back at the screen. Widgets without a
    // name, Qt's own inner ones, hidden ones and those Tab does not stop at are left out. Disabled
    // controls are kept, so the full order can be read in Browse, where many boxes are closed.
    for (QWidget* w = f.screen->nextInFocusChain(); w != f.screen.get(); w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty() &&
            f.screen->isAncestorOf(w) && !w->objectName().startsWith(QLatin1String("qt_")) &&
            !w->isHidden())
            chain << w->objectName();
    // The names are compared in order, so a control that is added, renamed or moved on the screen
    // needs its place here as well.
    QCOMPARE(chain, (QStringList{"dbc_Address",      "dtp_Date",      "dtp_injuryDate",
                                 "txt_VNo",          "cmd_GO",        "Chk_NewEntry",
                                 "txt_PatientID",    "dbc_Patient",   "txt_Age",
                                 "Cbo_Gender",       "txt_Phone",     "txt_NICNo",
                                 "txt_Address",      "txt_Remarks",   "txt_Examination",
                                 "txt_Diagnosis",    "Chk_Panel",     "txt_SurgeonFee",
                                 "txt_AssistantFee", "txt_VisitFee",  "txt_AnesthesiaFee",
                                 "txt_OTCharges",    "cmd_First",     "cmd_Previous",
                                 "cmd_Next",         "cmd_Last",      "cmd_New",
                                 "cmd_Edit",         "cmd_Delete",    "cmd_Print",
                                 "cmd_Close",        "chk_AutoPrint", "Cbo_PrintStyle"}));
}

void TestOpVoucher::keyFilters()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.open();
    // The fee boxes take keys during an entry, not in Browse, so New comes before the typing.
    f.click(QStringLiteral("cmd_New"));
    // The surgeon's fee takes any key; its sisters digits and one decimal point.
    f.type(QStringLiteral("txt_SurgeonFee"), QStringLiteral("1,5-a"));
    QCOMPARE(f.text(QStringLiteral("txt_SurgeonFee")), QStringLiteral("1,5-a"));
    for (const char* box :
         {"txt_AssistantFee", "txt_VisitFee", "txt_AnesthesiaFee", "txt_OTCharges", "txt_Age"}) {
        // Of these keys 1, 2, the first point and 5 are taken. The second point, the signs, the
        // comma, the space and the letter are dropped, which leaves "12.5".
        f.type(QLatin1String(box), QStringLiteral("12.5.$+, -a"));
        QCOMPARE(f.text(QLatin1String(box)), QStringLiteral("12.5"));
    }
}

void TestOpVoucher::numbering_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("status");
    // The status counts the entry not yet saved, so a new voucher in an empty database stands at 1
    // of 1.
    addRows("empty database", [](QTestData& row) {
        row << QStringList() << QStringLiteral("1") << QStringLiteral("Record:1/1");
    });
    // Compared as numbers, not as texts, and the prefix case-blind; other prefixes do not count.
    addRows("9 and 10", [](QTestData& row) {
        // The highest of 9 and 10 is 10, so 11 comes next. Compared as texts "9" would win and
        // give 10, and counting COT-50 would give 51. The status is 3 of 3: the two operative
        // vouchers and the new one.
        row << QStringList{"OT-9", "ot-10", "COT-50"} << QStringLiteral("11")
            << QStringLiteral("Record:3/3");
    });
}

void TestOpVoucher::numbering()
{
    QFETCH(QString, engine);
    QFETCH(QStringList, stored);
    QFETCH(QString, number);
    QFETCH(QString, status);
    Fixture f(engine);
    // Patient 0 has no row in PatientsInfo, so the patient number proposed below is still 1.
    for (const QString& voucherNo : stored)
        f.addVoucher(voucherNo, 0);
    f.open();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.text(QStringLiteral("txt_VNo")), number);
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QStringLiteral("1"));
    // The remarks are filled in advance with the number proposed, so both have to come from the
    // same count.
    QCOMPARE(f.text(QStringLiteral("txt_Remarks")), QStringLiteral("Patient OT.V.No. ") + number);
    QCOMPARE(f.screen->statusText(), status);
    QVERIFY(f.find(QStringLiteral("dtp_Date"))->hasFocus());
    // New and Save are the same button: a first click on cmd_New starts the entry and the next one
    // saves it. The tests below rely on this.
    QCOMPARE(f.find<QPushButton>(QStringLiteral("cmd_New"))->text(), QStringLiteral("&Save"));
    // The number is given by the screen and cannot be typed during a new entry.
    QVERIFY(!f.find(QStringLiteral("txt_VNo"))->isEnabled());
}

void TestOpVoucher::validationOrder_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    // The position in this list is the check's number. The focus list here and the list of breaks
    // in validationOrder() follow the same order, so a check put in between has to be added at the
    // same place in all three.
    const QStringList messages{"Please Select The Hospital Address",
                               "Invalid or Missing V.No.",
                               "Invalid or Missing Patient ID",
                               "Patient Name is missing...",
                               "Invalid or Missing Age",
                               "Invalid or Missing Phone No",
                               "Invalid or Missing Patient Address",
                               "Invalid Patient ID..."};
    const QStringList focus{"dbc_Address", "txt_VNo",   "txt_PatientID", "dbc_Patient",
                            "txt_Age",     "txt_Phone", "txt_Address",   "txt_PatientID"};
    for (int check = 0; check < messages.size(); ++check)
        addRows(qPrintable(messages[check]), [&](QTestData& row) {
            // The last check, for a patient number that names nobody, has a title of its own; the
            // others use the application's title.
            row << check << messages[check]
                << (check == 7 ? QStringLiteral("Repetation Discouraged") : ui::kApplicationTitle)
                << focus[check];
        });
}

// Each row breaks one check and every later one: the first broken check speaks.
void TestOpVoucher::validationOrder()
{
    QFETCH(QString, engine);
    QFETCH(int, failing);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    Fixture f(engine);
    f.open();
    beginNewPatient(f);
    // Without "New Entry" the proposed number names nobody.
    f.click(QStringLiteral("Chk_NewEntry"));
    // Several entries set the text directly, which gets past key filters and works on the disabled
    // number box. The last entry does nothing because taking the tick away above has already made
    // the patient number invalid.
    const QList<std::function<void()>> breaks{
        [&] { f.type(QStringLiteral("dbc_Address"), QStringLiteral("Nowhere")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_VNo"))->setText(QStringLiteral("0")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->clear(); },
        [&] { f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("  ")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_Age"))->setText(QStringLiteral("0")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_Phone"))->setText(QStringLiteral("  ")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_Address"))->clear(); },
        [] {},
    };
    // With failing at 3 the name, age, phone and address are broken and the number names nobody,
    // yet the message about the name alone may appear. The address, voucher number and patient
    // number before it remain good.
    for (int check = failing; check < breaks.size(); ++check)
        breaks[check]();
    // Messages from filling the form are dropped, so the list compared next holds what Save itself
    // said.
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));

    QCOMPARE(f.texts(), QStringList{message});
    QCOMPARE(f.messages.first().title, title);
    QWidget* target = f.find(focus);
    // The voucher number box is closed during a new entry and cannot take the focus, so its row
    // skips this check.
    if (target->isEnabled())
        QVERIFY(target->hasFocus());
    // A refused save leaves the entry open and neither table written to, the patient no more than
    // the voucher.
    QCOMPARE(f.screen->voucherMode(), int(vouchers::New));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 0);
}

// The two cases differ in one tick, which must reach PanelCase as 1 or 0 and come back as the tick
// shown after the save.
void TestOpVoucher::newSaveWritesRows_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("panel");
    addRows("panel case", [](QTestData& row) { row << true; });
    addRows("no panel case", [](QTestData& row) { row << false; });
}

void TestOpVoucher::newSaveWritesRows()
{
    QFETCH(QString, engine);
    QFETCH(bool, panel);
    Fixture f(engine);
    f.open();
    beginNewPatient(f);
    auto* gender = f.find<QComboBox>(QStringLiteral("Cbo_Gender"));
    // One step down from the default at index 0 selects index 1, which is the value expected in
    // the Gender column below.
    gender->setFocus();
    QTest::keyClick(gender, Qt::Key_Down);
    f.type(QStringLiteral("txt_NICNo"), QStringLiteral("35202-1"));
    // The texts here and the patient's name carry apostrophes, which would break a statement that
    // had them pasted in unescaped; they must come back unchanged.
    f.type(QStringLiteral("txt_Remarks"), QStringLiteral("Patient's K-wire fixation"));
    f.type(QStringLiteral("txt_Examination"), QStringLiteral("O'Donoghue sign"));
    f.type(QStringLiteral("txt_Diagnosis"), QStringLiteral("Colles' fracture"));
    // The surgeon's fee accepts letters, and a text that is no number is saved as 0. The visit fee
    // is not typed at all, to compare with it below.
    f.type(QStringLiteral("txt_SurgeonFee"), QStringLiteral("abc"));
    f.type(QStringLiteral("txt_AssistantFee"), QStringLiteral("12.5"));
    f.type(QStringLiteral("txt_AnesthesiaFee"), QStringLiteral("300"));
    f.type(QStringLiteral("txt_OTCharges"), QStringLiteral("1000"));
    if (panel)
        f.click(QStringLiteral("Chk_Panel"));
    f.find(QStringLiteral("txt_OTCharges"))->setFocus();
    // Enter in the last fee moves straight to Save: the buttons between are disabled.
    QTest::keyClick(f.find(QStringLiteral("txt_OTCharges")), Qt::Key_Return);
    QVERIFY(f.find(QStringLiteral("cmd_New"))->hasFocus());
    f.click(QStringLiteral("cmd_New"));

    // An empty list means the number shown was still free, the save did not fail and no question
    // was asked.
    QCOMPARE(f.texts(), QStringList());
    const db::Recordset v = f.db().execute(QStringLiteral("SELECT * FROM Voucher"));
    QCOMPARE(v.recordCount(), 1);
    QCOMPARE(v.text(QStringLiteral("VoucherNo")), QStringLiteral("OT-1"));
    QCOMPARE(db::toDate(v.value(QStringLiteral("VoucherDate"))), opvouchertest::kToday);
    QCOMPARE(db::toDate(v.value(QStringLiteral("injuryDate"))), opvouchertest::kToday);
    QCOMPARE(v.integer(QStringLiteral("AddressID")), 1);
    QCOMPARE(v.integer(QStringLiteral("PatientID")), 1);
    QCOMPARE(v.number(QStringLiteral("SurgeonFee")), 0.0);
    QCOMPARE(v.number(QStringLiteral("AssistantFee")), 12.5);
    // A fee left alone is stored as 0 and not as Null; the second check tells the two apart.
    QCOMPARE(v.number(QStringLiteral("VisitFee")), 0.0);
    QVERIFY(!v.value(QStringLiteral("VisitFee")).isNull());
    QCOMPARE(v.number(QStringLiteral("AnesthetistFee")), 300.0);
    QCOMPARE(v.number(QStringLiteral("OTCharges")), 1000.0);
    QCOMPARE(v.integer(QStringLiteral("PanelCase")), panel ? 1 : 0);
    QCOMPARE(v.text(QStringLiteral("Remarks")), QStringLiteral("Patient's K-wire fixation"));
    QCOMPARE(v.text(QStringLiteral("Examination")), QStringLiteral("O'Donoghue sign"));
    QCOMPARE(v.text(QStringLiteral("Diagnosis")), QStringLiteral("Colles' fracture"));
    // A new operative voucher is written under doctor 1. updateKeepsColumns() shows that an update
    // leaves another doctor in place.
    QCOMPARE(v.integer(QStringLiteral("DoctorID")), 1);
    // These columns are not filled by this screen and must stay Null, not become 0 or an empty
    // text.
    for (const char* none : {"VoucherType", "Amount", "Revisit"})
        QVERIFY2(v.value(QLatin1String(none)).isNull(), none);

    const db::Recordset p = f.db().execute(QStringLiteral("SELECT * FROM PatientsInfo"));
    QCOMPARE(p.recordCount(), 1);
    QCOMPARE(p.integer(QStringLiteral("PatientID")), 1);
    QCOMPARE(p.text(QStringLiteral("PatientName")), QStringLiteral("Sara O'Neil"));
    QCOMPARE(p.number(QStringLiteral("Age")), 30.0);
    QCOMPARE(p.integer(QStringLiteral("Gender")), 1);
    QCOMPARE(p.text(QStringLiteral("NICNo")), QStringLiteral("35202-1"));
    QCOMPARE(p.text(QStringLiteral("PhoneNo")), QStringLiteral("0300-1234567"));
    QCOMPARE(p.text(QStringLiteral("Address")), QStringLiteral("House 4, Street 9"));
    // The patient is registered under the user code given by the fixture's environment, which is
    // 7.
    QCOMPARE(p.integer(QStringLiteral("LoginID")), 7);

    // The saved voucher is shown in Browse, its new patient in the list.
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.text(QStringLiteral("txt_VNo")), QStringLiteral("1"));
    // The name must be a row of the list and not just typed text, so the list has to be read again
    // after a new patient is saved.
    QVERIFY(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->hasChosenRow());
    QCOMPARE(f.find<QCheckBox>(QStringLiteral("Chk_Panel"))->isChecked(), panel);

    // A second voucher for the same patient, by the number.
    f.click(QStringLiteral("cmd_New"));
    // The number is typed over the one proposed, and "New Entry" is not ticked here, so the stored
    // patient is loaded and used.
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("1"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->text(),
             QStringLiteral("Sara O'Neil"));
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());
    // Still one patient row: the second voucher points to the first patient and takes the next
    // number, OT-2.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 1);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE PatientID = 1 AND "
                                    "VoucherNo = 'OT-2'")),
             1);
}

// Another workstation took the number shown since New: the next free one is saved and told.
void TestOpVoucher::numberTakenMeanwhile()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.open();
    beginNewPatient(f);
    QCOMPARE(f.text(QStringLiteral("txt_VNo")), QStringLiteral("1"));
    // The row goes straight into the table while the entry is open, so the 1 on the screen is out
    // of date by the time Save is pressed.
    f.addVoucher(QStringLiteral("OT-1"), 0);
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Voucher Saved as OT-2")});
    // The box has to follow the number really saved, not the one proposed.
    QCOMPARE(f.text(QStringLiteral("txt_VNo")), QStringLiteral("2"));
}

// The name list takes no more than PatientName holds, so a long name never fails the save.
void TestOpVoucher::longNameIsCut()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.open();
    // Sixty letters are typed and fifty stay in the box, so the cut is made at entry, where the
    // user can see it, and the save gets a name that fits.
    beginNewPatient(f, QString(60, QLatin1Char('N')));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->text().size(), 50);
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(f.db().execute(QStringLiteral("SELECT PatientName FROM PatientsInfo")).value(0),
             QVariant(QString(50, QLatin1Char('N'))));
}

// The database refuses the voucher after the new patient is written: nothing of the save stays,
// the error is shown and the entry stays as typed.
void TestOpVoucher::failedSaveRollsBack()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // Both triggers refuse each new row in Voucher. The engines need different statements: SQLite
    // raises the error in the trigger's body, while PostgreSQL needs a function for the trigger to
    // call.
    if (engine == QLatin1String("sqlite")) {
        f.db().execute(QStringLiteral("CREATE TRIGGER RefuseVoucher BEFORE INSERT ON Voucher "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        f.db().execute(QStringLiteral("CREATE FUNCTION RefuseVoucher() RETURNS trigger AS $$ "
                                      "BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
        f.db().execute(QStringLiteral("CREATE TRIGGER RefuseVoucher BEFORE INSERT ON Voucher FOR "
                                      "EACH ROW EXECUTE FUNCTION RefuseVoucher()"));
    }
    f.open();
    beginNewPatient(f);
    f.click(QStringLiteral("cmd_New"));

    // One message, so the error is reported once and is not followed by a notice of a saved
    // voucher.
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages.first().title, QStringLiteral("Error occured"));
    QCOMPARE(f.messages.first().icon, ui::Icon::Critical);
    // The patient was written before the voucher was refused, so a count of 0 shows that both
    // belong to one transaction.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 0);
    QCOMPARE(f.screen->voucherMode(), int(vouchers::New));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->text(),
             QStringLiteral("Sara O'Neil"));
    // The entry is still open with Save enabled, so the user can try again without typing it all
    // anew.
    QVERIFY(f.find(QStringLiteral("cmd_New"))->isEnabled());
}

// A voucher deleted on another workstation during the edit is not written again.
void TestOpVoucher::updateOfDeletedVoucher()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(3, QStringLiteral("Kamran"));
    f.addVoucher(QStringLiteral("OT-5"), 3);
    // The newest voucher is the one shown on opening, so Edit below works on this row.
    const qint32 gone = f.addVoucher(QStringLiteral("OT-6"), 3);
    f.open();
    f.click(QStringLiteral("cmd_Edit"));
    // A second connection plays the other workstation, and the row is gone while this screen still
    // holds it open for editing.
    f.database->openAnother().execute(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"),
                                      {gone});
    // Edit has already asked its question; it is dropped here so that just the answer of the save
    // is compared.
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Sorry.. Voucher No Not Found...")});
    // One voucher is left, OT-5: the update did not put the deleted row back as a new one. The
    // screen then returns to Browse and shows the one that remains.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 1);
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.text(QStringLiteral("txt_VNo")), QStringLiteral("5"));
}

void TestOpVoucher::updateKeepsColumns()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // Login 2 here and doctor 2 below differ from the 7 and 1 a new save writes, so an update that
    // rewrote these columns would be caught.
    f.addPatient(3, QStringLiteral("Kamran"), 2);
    const qint32 key = f.addVoucher(QStringLiteral("OT-6"), 3);
    f.db().execute(QStringLiteral("UPDATE Voucher SET DoctorID = 2 WHERE VoucherID = ?"), {key});
    // A line no operative screen shows stays through the update.
    f.db().execute(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, Type, InOrOut) "
                                  "VALUES (?, 'OTHERDETAIL', 'Out')"),
                   {key});
    f.open();
    f.click(QStringLiteral("cmd_Edit"));
    QVERIFY(f.find(QStringLiteral("txt_Remarks"))->hasFocus());
    QCOMPARE(f.find<QPushButton>(QStringLiteral("cmd_New"))->text(), QStringLiteral("&Update"));
    // Nothing is selected here, unlike in type(). The stored remark "Plaster" is replaced all the
    // same, because Edit leaves the text of the box selected.
    QTest::keyClicks(f.find(QStringLiteral("txt_Remarks")), QStringLiteral("Screw fixation"));
    f.type(QStringLiteral("txt_Age"), QStringLiteral("41"));
    f.click(QStringLiteral("cmd_New"));

    // The question of Edit is the one message in the whole edit; the update itself goes through in
    // silence.
    QCOMPARE(f.texts(),
             QStringList{QStringLiteral("Are you sure you want to Edit this Record...")});
    const db::Recordset v = f.db().execute(
        QStringLiteral("SELECT VoucherNo, DoctorID, Remarks, PatientID FROM Voucher"));
    QCOMPARE(v.text(QStringLiteral("VoucherNo")), QStringLiteral("OT-6"));
    QCOMPARE(v.integer(QStringLiteral("DoctorID")), 2);
    QCOMPARE(v.text(QStringLiteral("Remarks")), QStringLiteral("Screw fixation"));
    QCOMPARE(v.integer(QStringLiteral("PatientID")), 3);
    const db::Recordset p = f.db().execute(QStringLiteral("SELECT Age, LoginID FROM PatientsInfo"));
    // The age belongs to the patient's row, so saving a voucher's edit also changes the patient.
    // The login that registered the patient stays 2.
    QCOMPARE(p.number(QStringLiteral("Age")), 41.0);
    QCOMPARE(p.integer(QStringLiteral("LoginID")), 2);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 1);
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    // The voucher keeps its key and stays the one shown, so the update changed the row in place.
    QCOMPARE(f.screen->navigator().CurrentID, key);
}

// "New Entry" ticked during an edit registers the block as a new patient and links it.
void TestOpVoucher::newEntryDuringEdit()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // Keys 3 and 8 leave a gap. The new patient must get 9, one above the highest, and neither 4
    // nor the key of the patient being edited.
    f.addPatient(3, QStringLiteral("Kamran"));
    f.addPatient(8, QStringLiteral("Zara"));
    f.addVoucher(QStringLiteral("OT-6"), 3);
    f.open();
    f.click(QStringLiteral("cmd_Edit"));
    f.click(QStringLiteral("Chk_NewEntry"));
    f.type(QStringLiteral("dbc_Patient"), QStringLiteral("Kamran Junior"));
    f.click(QStringLiteral("cmd_New"));
    // count() returns the first value of any query, and here it reads the patient number that the
    // voucher now holds.
    QCOMPARE(f.count(QStringLiteral("SELECT PatientID FROM Voucher")), 9);
    const db::Recordset p = f.db().execute(
        QStringLiteral("SELECT PatientName, LoginID FROM PatientsInfo WHERE PatientID = 9"));
    QCOMPARE(p.text(QStringLiteral("PatientName")), QStringLiteral("Kamran Junior"));
    // The new row carries the login of the user who made the edit, as in a save from New.
    QCOMPARE(p.integer(QStringLiteral("LoginID")), 7);
}

void TestOpVoucher::goByNumber_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("message");
    // An empty message marks the row where the voucher is found. Blank and 0 are refused as
    // invalid, while any other number without a voucher is reported as not found. "012" is among
    // these, since the stored number is "OT-12".
    const auto rows = {
        std::make_tuple("found", "12", false, ""),
        // The number is looked for as typed.
        std::make_tuple("leading zero", "012", false, "Sorry.. Voucher No Not Found..."),
        std::make_tuple("blank", "", false, "Invalid Voucher No..."),
        std::make_tuple("zero", "0", false, "Invalid Voucher No..."),
        std::make_tuple("not stored", "13", false, "Sorry.. Voucher No Not Found..."),
        std::make_tuple("pasted apostrophe", "12'", true, "Sorry.. Voucher No Not Found..."),
        // Another kind's voucher is not found here.
        std::make_tuple("other kind", "1", false, "Sorry.. Voucher No Not Found...")};
    for (const auto& [name, typed, pasted, message] : rows)
        addRows(name, [&](QTestData& row) { row << QString(typed) << pasted << QString(message); });
}

void TestOpVoucher::goByNumber()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, message);
    Fixture f(engine);
    // OT-12 is stored before OT-7, so the screen opens on OT-7. Finding 12 therefore needs a real
    // move, and a failed search shows as staying on 7.
    const qint32 twelve = f.addVoucher(QStringLiteral("OT-12"), 0);
    f.addVoucher(QStringLiteral("COT-1"), 0);
    const qint32 seven = f.addVoucher(QStringLiteral("OT-7"), 0);
    f.open();
    // Pasting puts the whole text into the box without a key for each character, and the check
    // makes sure it arrived as given. The apostrophe must then end in the usual message of a
    // number not found and not in a database error.
    if (pasted) {
        QApplication::clipboard()->setText(typed);
        auto* box = f.find<QLineEdit>(QStringLiteral("txt_VNo"));
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), typed);
        f.click(QStringLiteral("cmd_GO"));
    } else {
        goTo(f, typed);
    }
    const bool found = message.isEmpty();
    QCOMPARE(f.texts(), found ? QStringList() : QStringList{message});
    // A failed search leaves the voucher shown before in place.
    QCOMPARE(f.screen->navigator().CurrentID, found ? twelve : seven);
    // After a hit the focus goes to New; after a miss it stays at the number, ready to be typed
    // again.
    QVERIFY(f.find(found ? QStringLiteral("cmd_New") : QStringLiteral("txt_VNo"))->hasFocus());
}

void TestOpVoucher::deleteShowsNeighbour_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("shown");
    // The keys stored are 5, 8 and 11. Deleting 5, the lowest, shows 8; deleting 8 shows 5 and not
    // 11; deleting 11 shows 8.
    for (const auto& [deleted, shown] : {std::pair{5, 8}, std::pair{8, 5}, std::pair{11, 8}})
        addRows(qPrintable(QStringLiteral("key %1").arg(deleted)),
                [&](QTestData& row) { row << deleted << shown; });
}

// The lowest voucher gives way to the next one, any other to the previous one.
void TestOpVoucher::deleteShowsNeighbour()
{
    QFETCH(QString, engine);
    QFETCH(int, deleted);
    QFETCH(int, shown);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    // Key and number are the same here, so one value serves for the key wanted, the number typed
    // into Go and the number expected in the box.
    for (const int key : {5, 8, 11})
        f.addVoucher(QStringLiteral("OT-%1").arg(key), 1, key);
    f.db().execute(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, Type, InOrOut) "
                                  "VALUES (?, 'OTHERDETAIL', 'Out')"),
                   {deleted});
    f.open();
    // The screen opens on key 11, so the voucher to delete has to be looked up first, except in
    // the last row, where it is already shown.
    goTo(f, QString::number(deleted));
    f.click(QStringLiteral("cmd_Delete"));

    // The question is the first message of all, so the search for the voucher before it succeeded
    // without one.
    QCOMPARE(f.messages.first().text,
             QStringLiteral("Are you sure you want to Delete this Record..."));
    QCOMPARE(f.screen->navigator().CurrentID, shown);
    QCOMPARE(f.text(QStringLiteral("txt_VNo")), QString::number(shown));
    // The part after the slash is the total, as the 2 in "Record:1/2"; the position before it
    // differs between the rows.
    QCOMPARE(f.screen->statusText().section('/', 1), QStringLiteral("2"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?"), {deleted}),
             0);
    // The one detail line belonged to the deleted voucher and has to go with it, although this
    // screen does not show such lines.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 0);
    // The patient stays.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 1);
}

// No neighbour is left to show, so the screen must fall back to the state it has in an empty
// database, with New still open.
void TestOpVoucher::deleteOnlyVoucher()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(QStringLiteral("OT-1"), 1);
    f.open();
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:0/0"));
    QVERIFY(f.text(QStringLiteral("txt_VNo")).isEmpty());
    // All four movement buttons are checked here, as after a delete they could keep the state they
    // had for the voucher just removed.
    for (const char* button : {"cmd_First", "cmd_Previous", "cmd_Next", "cmd_Last", "cmd_Edit",
                               "cmd_Delete", "cmd_Print"})
        QVERIFY2(!f.find(QLatin1String(button))->isEnabled(), button);
    QVERIFY(f.find(QStringLiteral("cmd_New"))->isEnabled());
}

void TestOpVoucher::closeGuardAndCancel()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(QStringLiteral("OT-4"), 1);
    f.open();
    beginNewPatient(f);
    // During an entry the Close button turns into Cancel, while closing the window itself is
    // refused.
    QCOMPARE(f.find<QPushButton>(QStringLiteral("cmd_Close"))->text(), QStringLiteral("&Cancel"));
    f.screen->close();
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Current Entry Must be Save or Cancel ? ")});
    QVERIFY(f.screen->isVisible());

    // Esc is Cancel: No keeps the entry, Yes shows the voucher shown before.
    f.messages.clear();
    // One answer is given for one question. The second Esc finds the list used up and is answered
    // as Yes, so it ends the entry.
    f.answers = {ui::Answer::No};
    QTest::keyClick(f.find(QStringLiteral("txt_Address")), Qt::Key_Escape);
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Cancel the Current Voucher???")});
    QCOMPARE(f.screen->voucherMode(), int(vouchers::New));
    QTest::keyClick(f.find(QStringLiteral("txt_Address")), Qt::Key_Escape);
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.text(QStringLiteral("txt_VNo")), QStringLiteral("4"));
    // The count is still 1, the voucher stored at the start: the entry cancelled left nothing
    // behind.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 1);
    // Back in Browse the same call closes the window without a question.
    f.screen->close();
    QVERIFY(!f.screen->isVisible());
}

void TestOpVoucher::printFormulas_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("style");
    // The number is the position in the style list, which printFormulas() passes to chooseStyle()
    // and compares with formula 4.
    addRows("Style-1", [](QTestData& row) { row << 0; });
    addRows("Style-2", [](QTestData& row) { row << 1; });
}

void TestOpVoucher::printFormulas()
{
    QFETCH(QString, engine);
    QFETCH(int, style);
    Fixture f(engine);
    f.addPatient(7, QStringLiteral("Nadia"));
    f.addVoucher(QStringLiteral("OT-3"), 7);
    // The pictures go to doctor 1, because addVoucher() stores its vouchers under that doctor and
    // the print takes the letterhead from there.
    f.db().execute(QStringLiteral("UPDATE DoctorInfo SET HeaderImage = ?, FooterImage = ? WHERE "
                                  "DoctorID = 1"),
                   {QByteArray("header"), QByteArray("footer")});
    f.open();
    // The style is chosen after opening, since showing a voucher sets it back to "Style-2".
    chooseStyle(f, style);
    // With Auto Print ticked the Print button goes to the printer and so reaches the handler;
    // without the tick it opens a preview window, as previewOpensWindow() shows.
    f.click(QStringLiteral("chk_AutoPrint"));
    const std::optional<Printed> print = printed([&] { f.click(QStringLiteral("cmd_Print")); });

    QVERIFY(print);
    QCOMPARE(print->design, QStringLiteral("rpt_OAVoucher"));
    QCOMPARE(print->title, QStringLiteral("Patient OA Voucher Report"));
    QCOMPARE(print->formulas.value(0).toString(), QStringLiteral("Bone Care Clinic"));
    // The date is the voucher's own, 5 March, and not the injury date of 3 February that is stored
    // beside it.
    QCOMPARE(print->formulas.value(1).toString(),
             QStringLiteral("Patient ID & Name : 7 - Nadia, As On Date : 05-Mar-2024"));
    QCOMPARE(print->formulas.value(2).toString(), QStringLiteral("Letterhead footer"));
    // Formula 4 is false for "Style-1" and true for "Style-2"; the other values are the same in
    // both.
    QCOMPARE(print->formulas.value(3).toBool(), style != 0);
    QCOMPARE(print->subreportRows, 0);
    const db::Recordset& row = print->main;
    QCOMPARE(row.recordCount(), 1);
    QCOMPARE(row.text(QStringLiteral("Gender")), QStringLiteral("Female"));
    // Patient and clinic both have an address. The patient's comes as PtAddress and the clinic's
    // as Address, so a mix-up of the two would show here.
    QCOMPARE(row.text(QStringLiteral("PtAddress")), QStringLiteral("Street 1"));
    QCOMPARE(row.text(QStringLiteral("Address")), QStringLiteral("Main Clinic"));
    QCOMPARE(row.text(QStringLiteral("Remarks")), QStringLiteral("Plaster"));
    // The letterhead doctor's pictures, the footer too.
    QCOMPARE(row.value(QStringLiteral("HeaderImage")).toByteArray(), QByteArray("header"));
    QCOMPARE(row.value(QStringLiteral("FooterImage")).toByteArray(), QByteArray("footer"));
    // The print went to the printer without a preview window, and the button is ready for the next
    // one.
    QVERIFY(viewers().isEmpty());
    QVERIFY(f.find(QStringLiteral("cmd_Print"))->isEnabled());
}

void TestOpVoucher::printWithoutData_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("patient");
    QTest::addColumn<int>("address");
    // 99 is a key with no row behind it. Each case breaks one of the two links, patient or
    // address, and leaves the other good.
    addRows("no patient row", [](QTestData& row) { row << 99 << 1; });
    addRows("no address row", [](QTestData& row) { row << 1 << 99; });
}

void TestOpVoucher::printWithoutData()
{
    QFETCH(QString, engine);
    QFETCH(int, patient);
    QFETCH(int, address);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(QStringLiteral("OT-3"), patient, 0, QDate(2024, 2, 3), address);
    f.open();
    // Auto Print is off, so this is a preview. With either link broken the report has no row, and
    // neither a print nor a window may follow, just the message.
    const std::optional<Printed> print = printed([&] { f.click(QStringLiteral("cmd_Print")); });
    QVERIFY(!print);
    QVERIFY(viewers().isEmpty());
    QCOMPARE(f.texts(), QStringList{QStringLiteral("No Data Found To Preview Report....")});
    QCOMPARE(f.messages.first().title, QStringLiteral("Preview Report"));
}

// Auto Print after a save prints the saved voucher in "Style-2", which showing it chose.
void TestOpVoucher::autoPrintAfterSave()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // Set before open(), because the tick box must already show it once the screen is up.
    f.autoPrint = true;
    f.open();
    QVERIFY(f.find<QCheckBox>(QStringLiteral("chk_AutoPrint"))->isChecked());
    beginNewPatient(f);
    // "Style-1" is chosen on purpose: after the save the voucher is shown again, which sets the
    // style back before the print, so formula 4 is expected to be true.
    chooseStyle(f, 0);
    const std::optional<Printed> print = printed([&] { f.click(QStringLiteral("cmd_New")); });
    QVERIFY(print);
    QCOMPARE(print->formulas.value(3).toBool(), true);
    QCOMPARE(print->main.text(QStringLiteral("VoucherNo")), QStringLiteral("OT-1"));
    // Patient 1 and the fixture's day, 5 January, are those of the entry just saved, so the print
    // is made after the save and from its row.
    QCOMPARE(print->formulas.value(1).toString(),
             QStringLiteral("Patient ID & Name : 1 - Sara O'Neil, As On Date : 05-Jan-2024"));
}

void TestOpVoucher::previewOpensWindow()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(QStringLiteral("OT-3"), 1);
    f.open();
    // Pressed twice: each preview opens a window of its own, and the second does not take the
    // place of the first.
    f.click(QStringLiteral("cmd_Print"));
    f.click(QStringLiteral("cmd_Print"));
    QCOMPARE(viewers().size(), 2);
    QCOMPARE(f.texts(), QStringList());
}

// The administrator opens the screen from Transactions with F3, as its own child window with the
// rights of "mnuPatientOPVoucher", and enters a voucher.
void TestOpVoucher::fromMenu()
{
    // This test uses the whole program with its main window in place of the fixture, so the
    // environment and the rights come from there.
    programtest::Program program;
    QTest::keyClick(program.main.get(), Qt::Key_F3);
    // The events still waiting after the key are handled here, before the screen is looked up.
    QCoreApplication::processEvents();
    auto* screen = qobject_cast<clinic_reports::frm_OPVoucher*>(
        program.main->screen(QStringLiteral("frm_OPVoucher")));
    // The test stops here if F3 opened nothing or a window of another class, as the lines below
    // use the pointer.
    QVERIFY(screen);
    QCOMPARE(program.windowOf(screen)->windowTitle(),
             QStringLiteral(" Patients Operative Detail Entry (OT)"));
    QCOMPARE(screen->statusText(), QStringLiteral("Record:0/0"));
    auto* add = screen->findChild<QPushButton*>(QStringLiteral("cmd_New"));
    QVERIFY(add->isEnabled());
    // The click on an enabled New and the number 1 show that the screen works inside the main
    // window as it does on its own.
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(screen->voucherMode(), int(vouchers::New));
    QCOMPARE(screen->findChild<QLineEdit*>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("1"));
}

// Widgets need a full QApplication, which this macro creates before running the tests. The moc
// file is included after it because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_MAIN(TestOpVoucher)
#include "tst_opvoucher.moc"

/*
 * Drives the prescription voucher screens, and in several tests the other grid screens, through
 * real widgets on each engine the test database offers, and checks what is shown, stored and
 * printed. A test builds a Fixture, adds patients, vouchers and lines, opens the screen, works its
 * controls by object name, and then compares the messages, the navigator, the widgets and the rows
 * in the database. Rows added before the opening are what the screen loads; rows written after it
 * play the part of another workstation. Print and search-list handlers live outside the fixture,
 * so a test that sets one also takes it off again.
 */
#include "core/childscreen.h"
#include "core/mainwindow.h"
#include "core/printing/frm_reportviewer.h"
#include "core/printing/protocol.h"
#include "core/security.h"
#include "fixture.h"
#include "platform/db/values.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/picturebox.h"
#include "vouchers/common/prescriptionprint.h"
#include "vouchers/grid/gridscreens.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using ui::DataCombo;
using ui::FlexGrid;
using voucherstest::closeViewers;
using voucherstest::Fixture;
using voucherstest::jpegBytes;
using voucherstest::viewers;
using voucherstest::writeFile;

namespace {

// Declares the engine column alone, for data functions that add further columns and write their
// own rows. Qt Test wants the columns declared before the first row and takes a row's values in
// that order, so this call comes first and the engine leads each row.
void addEngineColumn()
{
    QTest::addColumn<QString>("engine");
}

// Starts a new voucher of type OA with a complete, valid patient block.
void beginValidNew(Fixture& f)
{
    // New comes first because the entry boxes are locked while browsing. It also gives the entry
    // its number, which renumbersTakenNumber reads straight after this helper returns.
    f.click(QStringLiteral("cmd_New"));
    f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->setBoundValue(QStringLiteral("OA"));
    f.find<DataCombo>(QStringLiteral("dbc_Address"))->setBoundValue(1);
    // With New Entry ticked the save inserts the patient itself. Without the tick a patient number
    // that is not in the register is refused, which is what the last row of validationOrder
    // checks.
    f.find<QCheckBox>(QStringLiteral("Chk_NewEntry"))->setChecked(true);
    f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("Sara Khan"));
    f.find<QLineEdit>(QStringLiteral("txt_Age"))->setText(QStringLiteral("30"));
    // Phone and address are filled because a blank one stops the save; validationOrder starts from
    // this complete block and breaks it piece by piece.
    f.find<QLineEdit>(QStringLiteral("txt_Phone"))->setText(QStringLiteral("0300-1234567"));
    f.find<QLineEdit>(QStringLiteral("txt_Address"))->setText(QStringLiteral("House 4, Street 9"));
}

// A click on a line of a grid, as the user clicks it.
void clickLine(FlexGrid* grid, int line)
{
    const QModelIndex cell = grid->model()->index(line - 1, 2);
    // The rectangle taken next is in viewport coordinates, so the line has to be scrolled into
    // view first or the click would land outside the visible part. The click goes to the viewport
    // because that is the widget of an item view that receives the mouse.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

} // namespace

// Each test function builds a fixture of its own for each data row, so rows do not depend on one
// another. A slot ending in _data supplies the rows of the test it is named after: those using
// addScreenRows or a screen column repeat the test on several grid screens, the rest stay on the
// screen that open() shows by default.
class TestOAVoucher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstActivation_data() { testdb::addEngineRows(); }
    void firstActivation();
    void prerequisites_data();
    void prerequisites();
    void rightsWords_data();
    void rightsWords();
    void validationOrder_data();
    void validationOrder();
    void newSaveWritesRows_data() { testdb::addEngineRows(); }
    void newSaveWritesRows();
    void renumbersTakenNumber_data() { testdb::addEngineRows(); }
    void renumbersTakenNumber();
    void failedSaveRollsBack_data() { testdb::addEngineRows(); }
    void failedSaveRollsBack();
    void updateReplacesLines_data() { testdb::addEngineRows(); }
    void updateReplacesLines();
    void deleteChoosesNeighbour_data();
    void deleteChoosesNeighbour();
    void goByNumber_data();
    void goByNumber();
    void goShowsTheVoucherType_data() { testdb::addEngineRows(); }
    void goShowsTheVoucherType();
    void navigatorTargetGone_data() { testdb::addEngineRows(); }
    void navigatorTargetGone();
    void nextAfterAnotherWorkstationSaved_data();
    void nextAfterAnotherWorkstationSaved();
    void cancelShowsStoredVoucher_data() { testdb::addEngineRows(); }
    void cancelShowsStoredVoucher();
    void closeGuard_data() { voucherstest::addScreenRows(); }
    void closeGuard();
    void addChecks_data();
    void addChecks();
    void codeBoxes_data() { voucherstest::addScreenRows(); }
    void codeBoxes();
    void pullBack_data() { voucherstest::addScreenRows(); }
    void pullBack();
    void lastVisitAndCarryOver_data() { testdb::addEngineRows(); }
    void lastVisitAndCarryOver();
    void searchClosedWithoutChoice_data() { voucherstest::addScreenRows(); }
    void searchClosedWithoutChoice();
    void pictures_data() { testdb::addEngineRows(); }
    void pictures();
    void linesScrollIntoView_data();
    void linesScrollIntoView();
    void updateKeepsLinesNotShown_data() { testdb::addEngineRows(); }
    void updateKeepsLinesNotShown();
    void secondClickWhileBusy_data();
    void secondClickWhileBusy();
    void shellActivatesAndRenewsRights_data() { voucherstest::addScreenRows(); }
    void shellActivatesAndRenewsRights();
    void enterMoves_data();
    void enterMoves();
    void printStyles_data();
    void printStyles();
    void historyPrint_data() { testdb::addEngineRows(); }
    void historyPrint();
    void autoPrintNeedsPrintRight_data();
    void autoPrintNeedsPrintRight();
    // Qt Test calls this after each data row, also after a failed one. A viewer left open would be
    // counted by the next test that asks viewers() how many previews there are.
    void cleanup() { closeViewers(); }
};

// The first activation loads the registers, asks for the rights and shows the newest voucher. Both
// vouchers are stored before the opening, so the expected position is 2 of 2.
void TestOAVoucher::firstActivation()
{
    QFETCH(QString, engine);
    // The last argument is the configured print style as a list index. The styles printed in
    // printStyles have the indexes 0 to 3, so 7 matches none and the list has to fall back to
    // index 0.
    Fixture f(engine, voucherstest::kAllRights, 7);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(1, 1);
    const qint32 newest = f.addVoucher(2, 1);
    f.open();

    // One entry in the list means the rights were asked for once, under this screen's own menu
    // key.
    QCOMPARE(f.rightsKeys, QStringList{QStringLiteral("mnuPatientOAVoucher")});
    QCOMPARE(f.screen->navigator().CurrentID, newest);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/2"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("2"));
    // A print style beyond the list presets the first style.
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->currentIndex(), 0);
    // Discontinued addresses and types (the general type among them) are not offered; the
    // alphabetically first type is chosen.
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Address"))->rowCount(), 1);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->rowCount(), 1);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->rowText(0),
             QStringLiteral("OA - Outpatient"));
    // A screen just opened is in Browse, where the entry boxes are locked until New or Edit.
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    QVERIFY(!f.find(QStringLiteral("txt_Age"))->isEnabled());
}

// The second column is the name of the table to empty, pasted into a DELETE by the test. The
// messages are compared letter for letter, so their spelling and double spaces belong to the
// expected value.
void TestOAVoucher::prerequisites_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("message");
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/segment groups"))
            << engine << "SegmentGroupInfo"
            << "No Segment Group is Defined. Please First make atleast one Segment Group...";
        QTest::newRow(qPrintable(engine + "/doses"))
            << engine << "DoseInfo"
            << "No Doses Detail is  Defined. Please First Make At least One Dose Information.";
    }
}

// A screen whose registers are empty says which one is missing and does not stay open. One message
// is expected, so the first missing register ends the opening.
void TestOAVoucher::prerequisites()
{
    QFETCH(QString, engine);
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    Fixture f(engine);
    // Products refer to a segment group and a default dose, and segments to their group. Deleting
    // both first means that no row still points into the register emptied after them, whichever of
    // the two it is.
    f.db().execute(QStringLiteral("DELETE FROM ProductsInfo"));
    f.db().execute(QStringLiteral("DELETE FROM SegmentInfo"));
    f.db().execute(QStringLiteral("DELETE FROM ") + emptied);
    f.open();
    QCOMPARE(f.texts(), QStringList{message});
    QVERIFY(!f.screen->isVisible());
}

// Each row gives the rights text and the four buttons it should leave enabled. ALLOWED alone
// enables none of them, and the words are matched with their case: "add new" and "edit" in small
// letters grant nothing.
void TestOAVoucher::rightsWords_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("newEnabled");
    QTest::addColumn<bool>("editEnabled");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::addColumn<bool>("printEnabled");
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/nothing"))
            << engine << "NOTHING" << false << false << false << false;
        QTest::newRow(qPrintable(engine + "/allowed only"))
            << engine << "ALLOWED" << false << false << false << false;
        QTest::newRow(qPrintable(engine + "/add and print"))
            << engine << "ALLOWED, ADD NEW, PRINT" << true << false << false << true;
        QTest::newRow(qPrintable(engine + "/edit and delete"))
            << engine << "ALLOWED, EDIT, DELETE" << false << true << true << false;
        QTest::newRow(qPrintable(engine + "/lower case is no right"))
            << engine << "ALLOWED, add new, edit" << false << false << false << false;
    }
}

// Shows that each button follows its own word in the rights text. A voucher is stored first so
// that Edit, Delete and Print have something to act on and a disabled button can be put down to
// the rights.
void TestOAVoucher::rightsWords()
{
    QFETCH(QString, engine);
    QFETCH(QString, rights);
    QFETCH(bool, newEnabled);
    QFETCH(bool, editEnabled);
    QFETCH(bool, deleteEnabled);
    QFETCH(bool, printEnabled);
    Fixture f(engine, rights);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(1, 1);
    f.open();
    QCOMPARE(f.find(QStringLiteral("cmd_New"))->isEnabled(), newEnabled);
    QCOMPARE(f.find(QStringLiteral("cmd_Edit"))->isEnabled(), editEnabled);
    QCOMPARE(f.find(QStringLiteral("cmd_Delete"))->isEnabled(), deleteEnabled);
    QCOMPARE(f.find(QStringLiteral("cmd_Print"))->isEnabled(), printEnabled);
    // The History print follows the print right too.
    QCOMPARE(f.find(QStringLiteral("cmd_Search"))->isEnabled(), printEnabled);
    // Moving between vouchers needs no right of its own: Next is expected to be enabled in all the
    // rows, also the one with NOTHING.
    QVERIFY(f.find(QStringLiteral("cmd_Next"))->isEnabled());

    // The one row with the edit right lacks ADD NEW, so cmd_New is disabled in Browse there. In
    // Edit the same button serves as Update and has to become enabled, which shows that its right
    // changes with the mode.
    if (editEnabled) {
        // In Edit the Update button follows the edit right, not the add right.
        f.click(QStringLiteral("cmd_Edit"));
        QCOMPARE(f.find<QPushButton>(QStringLiteral("cmd_New"))->text(), QStringLiteral("&Update"));
        QVERIFY(f.find(QStringLiteral("cmd_New"))->isEnabled());
        QCOMPARE(f.find<QPushButton>(QStringLiteral("cmd_Close"))->text(),
                 QStringLiteral("&Cancel"));
        // The navigation is locked during an edit, so the user cannot leave a half-changed voucher
        // by moving to another one.
        QVERIFY(!f.find(QStringLiteral("cmd_Next"))->isEnabled());
    }
}

// A row is one check of the save, given by its place in the order in which the checks are made.
void TestOAVoucher::validationOrder_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    // This list, the focus list below and the list of breaks in the test are matched by index. A
    // check added or moved has to be added or moved in all three at the same place.
    const QStringList messages{
        "Please Select The Voucher Type", "Please Select The Hospital Address",
        "Invalid or Missing V.No.",       "Invalid or Missing Patient ID",
        "Patient Name is missing...",     "Invalid or Missing Age",
        "Invalid or Missing Phone No",    "Invalid or Missing Patient Address",
        "Invalid Patient ID..."};
    // The patient number appears twice: at index 3 for an empty number and at index 8 for a number
    // that no patient has.
    const QStringList focus{"dbc_VoucherType", "dbc_Address", "txt_VNo",
                            "txt_PatientID",   "dbc_Patient", "txt_Age",
                            "txt_Phone",       "txt_Address", "txt_PatientID"};
    // Index 8, the unknown patient, is the one check whose message carries a title of its own; the
    // others use the application title.
    for (const QString& engine : testdb::engines())
        for (int check = 0; check < messages.size(); ++check)
            QTest::newRow(qPrintable(engine + '/' + messages[check]))
                << engine << check << messages[check]
                << (check == 8 ? QStringLiteral("Repetation Discouraged") : ui::kApplicationTitle)
                << focus[check];
}

// Each row breaks one check and every later one: the first broken check speaks.
void TestOAVoucher::validationOrder()
{
    QFETCH(QString, engine);
    QFETCH(int, failing);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    Fixture f(engine);
    f.open();
    beginValidNew(f);
    // The entry starts with the last check already broken: New Entry is unticked and patient 99 is
    // in no register. This is why the last break below has nothing to do.
    f.find<QCheckBox>(QStringLiteral("Chk_NewEntry"))->setChecked(false);
    f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->setText(QStringLiteral("99"));
    // The values also show what counts as missing: 0 for the voucher number and the age, spaces
    // alone for the patient name and the phone, and an address text that matches no row of its
    // list.
    const QList<std::function<void()>> breaks{
        [&] { f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->setText(QString()); },
        [&] { f.find<DataCombo>(QStringLiteral("dbc_Address"))->setText(QStringLiteral("x")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_VNo"))->setText(QStringLiteral("0")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->setText(QString()); },
        [&] { f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("  ")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_Age"))->setText(QStringLiteral("0")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_Phone"))->setText(QStringLiteral("   ")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_Address"))->clear(); },
        [] {}, // patient 99 does not exist and New Entry is not ticked
    };
    // With failing = 5, for example, the breaks 5 to 8 run: the age becomes 0, the phone blank,
    // the address empty and the patient stays unknown. The one message expected is then the one
    // about the age.
    for (int check = failing; check < breaks.size(); ++check)
        breaks[check]();
    // Messages from preparing the entry are dropped, so the comparison below sees just what the
    // save says.
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));

    QCOMPARE(f.texts(), QStringList{message});
    QCOMPARE(f.messages.first().title, title);
    QCOMPARE(f.messages.first().icon, ui::Icon::Information);
    // The focus goes to the control named, when it can take it.
    QWidget* target = f.find(focus);
    // A disabled widget cannot hold the focus, so the focus is compared where the control can take
    // it.
    if (target->isEnabled())
        QVERIFY(target->hasFocus());
    // A refused save stores nothing, keeps the entry in New and leaves the button enabled, so that
    // the user can correct the value and try again.
    QCOMPARE(f.screen->voucherMode(), int(vouchers::New));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
    QVERIFY(f.find(QStringLiteral("cmd_New"))->isEnabled());
}

// Saves one complete voucher with a line in each of the five lists, and checks the patient, the
// voucher and the lines column by column. The values typed are awkward on purpose: a quote,
// leading zeros, a line break, spaces around a value and a fraction.
void TestOAVoucher::newSaveWritesRows()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.open();
    beginValidNew(f);
    // New presets the remarks with the number it has given, here 1 because no voucher is stored
    // yet.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("Patient Detail Entry V.No. 1"));
    // The apostrophe would end a string literal if the name were pasted into the SQL text. It has
    // to come back from the database as typed.
    f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("O'Brien"));
    // The number is stored and shown by its value: 007 becomes OA-7 in the table and 7 in the box
    // after the save.
    f.find<QLineEdit>(QStringLiteral("txt_VNo"))->setText(QStringLiteral("007"));
    // The line break is dropped with nothing put in its place, so the stored text reads "Knee
    // painsince May".
    f.find<QLineEdit>(QStringLiteral("txt_Remarks"))
        ->setText(QStringLiteral("Knee pain\r\nsince May"));
    f.find<QLineEdit>(QStringLiteral("txt_Amount"))->setText(QStringLiteral("500"));
    f.find<QCheckBox>(QStringLiteral("Chk_Panel"))->setChecked(true);
    f.find<QLineEdit>(QStringLiteral("txt_NICNo"))->setText(QStringLiteral("35202-1"));
    f.find<QComboBox>(QStringLiteral("Cbo_Gender"))->setCurrentIndex(1);

    // One line of each list, through the entry rows.
    f.find<DataCombo>(QStringLiteral("dbc_Diseases"))->setBoundValue(2);
    // The spaces around the value are trimmed on the way to the line: 140/90 is what is stored.
    f.find<QLineEdit>(QStringLiteral("txt_PatientValue"))->setText(QStringLiteral(" 140/90 "));
    f.click(QStringLiteral("Cmd_AddDisesase"));
    // The group is chosen before the segment because the segment list offers the segments of the
    // chosen group. In the other order there would be no row to choose.
    f.find<DataCombo>(QStringLiteral("dbc_GroupAdvised"))->setBoundValue(2);
    f.find<DataCombo>(QStringLiteral("dbc_CategoryAdvised"))->setBoundValue(2);
    f.click(QStringLiteral("Cmd_AddAdvised"));
    f.find<DataCombo>(QStringLiteral("dbc_GroupTherapy"))->setBoundValue(2);
    f.find<DataCombo>(QStringLiteral("dbc_CategoryTherapy"))->setBoundValue(1);
    f.click(QStringLiteral("Cmd_AddTherapy"));
    f.find<DataCombo>(QStringLiteral("dbc_GroupAvoid"))->setBoundValue(1);
    f.find<DataCombo>(QStringLiteral("dbc_CategoryAvoid"))->setBoundValue(3);
    f.click(QStringLiteral("Cmd_AddAvoid"));
    // No dose is set here. Choosing the product preselects its default dose, and the stored line
    // is checked for dose 2 further down.
    f.find<DataCombo>(QStringLiteral("dbc_Item"))->setBoundValue(1);
    // Days may be a fraction: 0.5 is accepted by the Add button and stored as the line's Quantity.
    f.find<QLineEdit>(QStringLiteral("txt_Days"))->setText(QStringLiteral("0.5"));
    f.click(QStringLiteral("cmd_AddPrescription"));
    // None of the five Add buttons may have complained. Checked before the save, so that a refused
    // line is not mistaken for a failure of the save.
    QCOMPARE(f.texts(), QStringList());

    // In New mode the cmd_New button saves the entry. The empty message list also means that the
    // number typed was free, since a changed number is announced.
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());

    db::Recordset patient = f.db().execute(QStringLiteral("SELECT * FROM PatientsInfo"));
    QCOMPARE(patient.recordCount(), 1);
    QCOMPARE(patient.integer("PatientID"), 1);
    QCOMPARE(patient.text("PatientName"), QStringLiteral("O'Brien"));
    QCOMPARE(patient.number("Age"), 30.0);
    QCOMPARE(patient.integer("Gender"), 1);
    QCOMPARE(patient.text("NICNo"), QStringLiteral("35202-1"));
    QCOMPARE(patient.integer("LoginID"), 7);

    db::Recordset voucher = f.db().execute(QStringLiteral("SELECT * FROM Voucher"));
    QCOMPARE(voucher.recordCount(), 1);
    QCOMPARE(voucher.text("VoucherNo"), QStringLiteral("OA-7"));
    QCOMPARE(voucher.text("VoucherType"), QStringLiteral("OA"));
    QCOMPARE(db::toDate(voucher.value("VoucherDate")), QDate(2024, 1, 5));
    QCOMPARE(voucher.integer("AddressID"), 1);
    QCOMPARE(voucher.integer("PatientID"), 1);
    QCOMPARE(voucher.number("Amount"), 500.0);
    QCOMPARE(voucher.integer("PanelCase"), 1);
    QCOMPARE(voucher.integer("DoctorID"), 1);
    QCOMPARE(voucher.text("Remarks"), QStringLiteral("Knee painsince May"));
    // Empty boxes are stored as 0, not Null.
    for (const char* column : {"Revisit", "PhysioCharges", "POPCharges", "DressingCharges"}) {
        QVERIFY2(!voucher.isNull(column), column);
        QCOMPARE(voucher.number(column), 0.0);
    }

    // Ordered by VoucherDetailID, the rows come back in the order in which they were inserted,
    // which makes the order of the types below part of the test.
    db::Recordset lines = f.db().execute(QStringLiteral(
        "SELECT Type, InOrOut, OtherDetailID, PatientValue, SegmentID, ProductID, DoseID, "
        "Quantity FROM VoucherDetails ORDER BY VoucherDetailID"));
    QStringList types;
    for (; !lines.eof(); lines.moveNext()) {
        types << lines.text("Type");
        QCOMPARE(lines.text("InOrOut"), QStringLiteral("Out"));
    }
    QCOMPARE(types, (QStringList{"OTHERDETAIL", "ADVISED", "THERAPY", "AVOID", "PRESCRIPTION"}));
    // The loop left the recordset past its last row, so it has to go back before fields are read.
    // The first row is then the OTHERDETAIL line, the next one ADVISED and the last one
    // PRESCRIPTION.
    lines.moveFirst();
    QCOMPARE(lines.integer("OtherDetailID"), 2);
    QCOMPARE(lines.text("PatientValue"), QStringLiteral("140/90"));
    lines.moveNext();
    QCOMPARE(lines.integer("SegmentID"), 2);
    // A line fills the columns of its own kind and leaves the others Null: no dose on an advice,
    // and no segment on a medicine with a plain dose. Which of the two is filled also tells a
    // medicine whose dose is a segment from the usual kind.
    QVERIFY(lines.isNull("DoseID"));
    lines.moveLast();
    QCOMPARE(lines.integer("ProductID"), 1);
    QCOMPARE(lines.integer("DoseID"), 2); // the product's default dose
    QCOMPARE(lines.number("Quantity"), 0.5);
    QVERIFY(lines.isNull("SegmentID"));

    // The saved voucher is shown, by its own key.
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    // The screen has to show the voucher by the key the database gave it, not merely by the number
    // typed.
    QCOMPARE(f.screen->navigator().CurrentID, qint32(voucher.integer("VoucherID")));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("7"));
    // Two rows are the heading and the one medicine.
    QCOMPARE(f.find<FlexGrid>(QStringLiteral("Grid"))->rows(), 2);
    // The new patient is in the list after the save.
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->rowCount(), 1);

    // Grabbed for a look at the screen as a user sees it.
    if (!qEnvironmentVariableIsEmpty("TIBRA_SCREENSHOT_DIR")) {
        // The size is fixed for the picture alone, after the checks on the screen. The engine in
        // the file name keeps the picture of one engine from replacing that of another.
        f.screen->resize(1100, 760);
        f.screen->grab().save(qEnvironmentVariable("TIBRA_SCREENSHOT_DIR") +
                              QStringLiteral("/oavoucher-%1.png").arg(engine));
    }
}

// The number shown by New is not reserved. If it is taken by the time of the save, the voucher is
// stored under a free one and the user is told which.
void TestOAVoucher::renumbersTakenNumber()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.open();
    beginValidNew(f);
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("1"));
    // Another workstation saves OA-1 meanwhile.
    f.addPatient(50, QStringLiteral("Other"));
    // Stored after New has shown 1 and before the save, so the two numbers collide. OA-1 belongs
    // to the other voucher and this one becomes OA-2.
    f.addVoucher(1, 50);
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Voucher Saved as OA-2")});
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = 'OA-2'")), 1);
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("2"));
}

// The patient, the voucher and its lines are saved in one transaction: when a line fails, the rows
// written before it have to go too.
void TestOAVoucher::failedSaveRollsBack()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.open();
    beginValidNew(f);
    // A valid medicine goes in first, so that there is something in the entry that must still be
    // there after the failure.
    f.find<DataCombo>(QStringLiteral("dbc_Item"))->setBoundValue(1);
    f.find<QLineEdit>(QStringLiteral("txt_Days"))->setText(QStringLiteral("3"));
    f.click(QStringLiteral("cmd_AddPrescription"));
    // A patient value longer than its column makes the line's insert fail after the voucher
    // is written.
    f.find<FlexGrid>(QStringLiteral("Grid_OtherDisease"))
        ->addItem(QStringLiteral("1\t11\tDiabetes\t") + QString(120, 'x'));
    // The overlong value was put straight into the grid, so it reaches the database without
    // passing the entry row and its Add button.
    f.click(QStringLiteral("cmd_New"));

    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages.first().title, QStringLiteral("Error occured"));
    QCOMPARE(f.messages.first().icon, ui::Icon::Critical);
    // The patient is counted as well, because New Entry makes the save insert one. A patient left
    // behind would be in the register twice after the next try.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 0);
    // The entry stays open with its medicine line still in the grid, the heading making the second
    // row, so the user can correct it and save again without retyping.
    QCOMPARE(f.screen->voucherMode(), int(vouchers::New));
    QCOMPARE(f.find<FlexGrid>(QStringLiteral("Grid"))->rows(), 2);
    QVERIFY(f.find(QStringLiteral("cmd_New"))->isEnabled());
}

// An update keeps the voucher's row and key and stores the lines as the grids now hold them: lines
// left in a grid are neither doubled nor lost, and those of an emptied grid are gone.
void TestOAVoucher::updateReplacesLines()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 key = f.addVoucher(4, 1, QStringLiteral("first visit"));
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 5}});
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 2}, {"DoseID", 1}, {"Quantity", 3}});
    f.addLine(key, "ADVISED", {{"SegmentID", 1}});
    f.open();
    QCOMPARE(f.find<FlexGrid>(QStringLiteral("Grid"))->rows(), 3);

    f.click(QStringLiteral("cmd_Edit"));
    // No answer is queued, so the fixture lets the question through and Edit goes on. A test that
    // wants a refusal queues No first, as deleteChoosesNeighbour does.
    QCOMPARE(f.messages.last().text,
             QStringLiteral("Are you sure you want to Edit this Record..."));
    // click() emits clicked() as a user's click does, whereas setChecked() would emit toggled()
    // alone.
    f.find<QCheckBox>(QStringLiteral("Check4"))->click(); // "Clear Grid" of the advice
    f.find<QLineEdit>(QStringLiteral("txt_Revisit"))->setText(QStringLiteral("14"));
    f.click(QStringLiteral("cmd_New"));

    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 1);
    // count() returns the first value of the result, so here it reads the key itself. An unchanged
    // key shows that the voucher was updated in place, not deleted and inserted again.
    QCOMPARE(f.count(QStringLiteral("SELECT VoucherID FROM Voucher")), key);
    QCOMPARE(f.count(QStringLiteral("SELECT Revisit FROM Voucher")), 14);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ? AND "
                                    "Type = 'PRESCRIPTION'"),
                     {key}),
             2);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails WHERE Type = 'ADVISED'")),
             0);
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Revisit"))->text(), QStringLiteral("14"));
}

// The rows spell out the rule: the voucher before the deleted one is shown, or the one after it
// when the first was deleted. Of three, deleting 2 shows 1 and deleting 1 shows 2; deleting a sole
// voucher leaves none.
void TestOAVoucher::deleteChoosesNeighbour_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("vouchers");
    QTest::addColumn<int>("deleted");    // 1-based
    QTest::addColumn<int>("shownAfter"); // 1-based, 0 for none
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/first of three")) << engine << 3 << 1 << 2;
        QTest::newRow(qPrintable(engine + "/middle of three")) << engine << 3 << 2 << 1;
        QTest::newRow(qPrintable(engine + "/last of three")) << engine << 3 << 3 << 2;
        QTest::newRow(qPrintable(engine + "/only one")) << engine << 1 << 1 << 0;
    }
}

// Goes to a voucher, refuses its deletion once, then deletes it, and checks both what is removed
// and what is shown next.
void TestOAVoucher::deleteChoosesNeighbour()
{
    QFETCH(QString, engine);
    QFETCH(int, vouchers);
    QFETCH(int, deleted);
    QFETCH(int, shownAfter);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    // Vouchers are numbered from 1 and the list from 0, so the key of voucher n is keys[n - 1].
    QList<qint32> keys;
    for (int i = 1; i <= vouchers; ++i) {
        keys << f.addVoucher(i, 1);
        f.addLine(keys.last(), "ADVISED", {{"SegmentID", 1}});
    }
    f.open();
    // Go looks a voucher up by its type and number together, so both are set before the click.
    f.find<QLineEdit>(QStringLiteral("txt_VNo"))->setText(QString::number(deleted));
    f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->setBoundValue(QStringLiteral("OA"));
    f.click(QStringLiteral("cmd_GO"));
    QCOMPARE(f.screen->navigator().CurrentID, keys[deleted - 1]);

    // The queued No answers the first question alone. The second click on Delete finds no queued
    // answer, and the fixture then lets the deletion go ahead.
    f.answers << ui::Answer::No;
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.messages.last().title, QStringLiteral("Delete Confirmation"));
    // With No as the default button, a stray Enter does not delete.
    QCOMPARE(f.messages.last().defaultButton, ui::Answer::No);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), vouchers);

    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), vouchers - 1);
    // The voucher's lines have to go with it, while the patient stays in the register.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?"),
                     {keys[deleted - 1]}),
             0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 1);
    // With no voucher left, the navigator's key is 0, the number box is empty and Edit and First
    // are disabled, since there is nothing for them to act on.
    if (shownAfter == 0) {
        QCOMPARE(f.screen->navigator().CurrentID, 0);
        QVERIFY(!f.find(QStringLiteral("cmd_Edit"))->isEnabled());
        QVERIFY(!f.find(QStringLiteral("cmd_First"))->isEnabled());
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QString());
    } else {
        QCOMPARE(f.screen->navigator().CurrentID, keys[shownAfter - 1]);
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QString::number(shownAfter));
    }
}

// An empty message means that the voucher is found. Otherwise the screen stays on voucher 30, the
// newest, which it showed after opening.
void TestOAVoucher::goByNumber_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("shown"); // voucher number shown after, as stored
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/leading zeros")) << engine << "0025"
                                                             << "" << 25;
        QTest::newRow(qPrintable(engine + "/zero")) << engine << "0"
                                                    << "Invalid Voucher No..." << 30;
        QTest::newRow(qPrintable(engine + "/empty")) << engine << ""
                                                     << "Invalid Voucher No..." << 30;
        QTest::newRow(qPrintable(engine + "/not found")) << engine << "99"
                                                         << "Sorry.. Voucher No Not Found..." << 30;
        // Voucher 40 is stored, but under the type ZZ. With OA chosen there is no such number, so
        // the answer is the same as for 99.
        QTest::newRow(qPrintable(engine + "/not browsed here"))
            << engine << "40"
            << "Sorry.. Voucher No Not Found..." << 30;
    }
}

void TestOAVoucher::goByNumber()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, shown);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(25, 1);
    f.addVoucher(30, 1);
    f.addVoucher(40, 1, {}, QStringLiteral("ZZ")); // a type not in the register
    f.open();
    // The type chosen gives the first part of the number looked for: 0025 under OA finds OA-25.
    f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->setBoundValue(QStringLiteral("OA"));
    f.type(QStringLiteral("txt_VNo"), typed);
    f.click(QStringLiteral("cmd_GO"));
    QCOMPARE(f.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // After a failed search the box keeps what was typed, so that it can be corrected, although
    // the voucher on the screen is still the earlier one.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(),
             message.isEmpty() ? QString::number(shown) : typed);
    // The navigator's own row is compared as well, because the number box does not tell which
    // voucher is shown after a failed search.
    QCOMPARE(f.screen->navigator().Rs.text("VoucherNo"), QStringLiteral("OA-%1").arg(shown));
}

// The voucher found by Go shows its type, as Last shows it, so that it can be edited and
// updated at once: also a type discontinued since, which the voucher shown before had too.
void TestOAVoucher::goShowsTheVoucherType()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // The type is discontinued, so the list does not offer it among its rows. The combo still has
    // to show the type of a voucher stored under it.
    f.db().execute(QStringLiteral("INSERT INTO VoucherTypeInfo (VoucherTypeCode, VoucherType, "
                                  "Remarks, Discontinue) VALUES (9, 'GD', 'General', 1)"));
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 found = f.addVoucher(25, 1, {}, QStringLiteral("GD"));
    f.addVoucher(30, 1, {}, QStringLiteral("GD"));
    f.open();
    auto* type = f.find<DataCombo>(QStringLiteral("dbc_VoucherType"));
    QCOMPARE(type->text(), QStringLiteral("GD - General"));
    // No type is chosen by hand: the box still holds GD from voucher 30, and Go searches under it.
    f.type(QStringLiteral("txt_VNo"), QStringLiteral("25"));
    f.click(QStringLiteral("cmd_GO"));
    QCOMPARE(f.screen->navigator().CurrentID, found);
    // The text and the bound value are both checked, because a combo could show the right words
    // without having a value behind them.
    QCOMPARE(type->text(), QStringLiteral("GD - General"));
    QCOMPARE(type->boundValue().toString(), QStringLiteral("GD"));

    // The voucher is updated without touching the type. If Go had left the box without a type,
    // this save would stop at the check for a missing one and the revisit would not be stored.
    f.click(QStringLiteral("cmd_Edit"));
    f.find<QLineEdit>(QStringLiteral("txt_Revisit"))->setText(QStringLiteral("14"));
    f.click(QStringLiteral("cmd_New"));
    QVERIFY(!f.texts().contains(QStringLiteral("Please Select The Voucher Type")));
    QCOMPARE(f.count(QStringLiteral("SELECT Revisit FROM Voucher WHERE VoucherID = ?"), {found}),
             14);
}

// The deletion comes after the opening, when the screen has already seen three vouchers. First
// finds its target gone and goes to the newest, so voucher 3 is expected and not voucher 2, at
// place 2 of the 2 left.
void TestOAVoucher::navigatorTargetGone()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 first = f.addVoucher(1, 1);
    f.addVoucher(2, 1);
    const qint32 third = f.addVoucher(3, 1);
    f.open();
    // Another workstation deletes the first voucher; First then shows the newest.
    f.db().execute(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {first});
    f.click(QStringLiteral("cmd_First"));
    QCOMPARE(f.screen->navigator().CurrentID, third);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/2"));
}

// Each row holds the statements another workstation runs, and what Next shows after them. The
// count has to follow them: three vouchers and OA-9 make 4, SI-9 does not count, and one deleted
// with one added leaves 3.
void TestOAVoucher::nextAfterAnotherWorkstationSaved_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("shownNumber");
    QTest::addColumn<QString>("shownRemarks");
    QTest::addColumn<QString>("position");
    const QString saveOwn = QStringLiteral(
        "INSERT INTO Voucher (VoucherNo, VoucherType, PatientID, Remarks) VALUES ('OA-9', 'OA', "
        "2, 'saved elsewhere')");
    const QString saveOther = QStringLiteral(
        "INSERT INTO Voucher (VoucherNo, VoucherType, PatientID) VALUES ('SI-9', 'SI', 2)");
    for (const QString& engine : testdb::engines()) {
        // Returns a pointer to the new row with the engine already filled in, so that the caller
        // goes on with the remaining columns by streaming into it.
        const auto row = [&](const char* name) {
            return &(QTest::addRow("%s: %s", qPrintable(engine), name) << engine);
        };
        *row("a voucher of the screen's kind and one of another")
            << QStringList{saveOwn, saveOther} << QStringLiteral("2") << QStringLiteral("second")
            << QStringLiteral("Record:2/4");
        *row("a voucher of another kind")
            << QStringList{saveOther} << QStringLiteral("2") << QStringLiteral("second")
            << QStringLiteral("Record:2/3");
        *row("the next voucher deleted and one saved")
            << QStringList{QStringLiteral("DELETE FROM Voucher WHERE VoucherNo = 'OA-2'"), saveOwn}
            << QStringLiteral("3") << QStringLiteral("third") << QStringLiteral("Record:2/3");
        *row("the next voucher taken out of the set")
            << QStringList{QStringLiteral("UPDATE Voucher SET VoucherType = 'SI' WHERE VoucherNo "
                                          "= 'OA-2'")}
            << QStringLiteral("3") << QStringLiteral("third") << QStringLiteral("Record:2/2");
    }
}

// Another workstation saves in one transaction while this one shows the first voucher: Next
// shows the voucher that now follows, with its own values and its position among the set as
// it now stands.
void TestOAVoucher::nextAfterAnotherWorkstationSaved()
{
    QFETCH(QString, engine);
    QFETCH(QStringList, writes);
    QFETCH(QString, shownNumber);
    QFETCH(QString, shownRemarks);
    QFETCH(QString, position);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addPatient(2, QStringLiteral("Sara"));
    f.addVoucher(1, 1, QStringLiteral("first"));
    f.addVoucher(2, 2, QStringLiteral("second"));
    f.addVoucher(3, 1, QStringLiteral("third"));
    f.open();
    f.click(QStringLiteral("cmd_First"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/3"));

    // A second connection to the same database stands for the other workstation; its writes do not
    // pass through the connection the screen uses.
    db::Connection other = f.database->openAnother();
    {
        // The writes of a row become visible together at the commit, so the screen cannot meet a
        // state with just some of them done.
        db::Transaction save(other);
        for (const QString& sql : writes)
            other.execute(sql);
        save.commit();
    }
    f.click(QStringLiteral("cmd_Next"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), shownNumber);
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(), shownRemarks);
    // The second voucher is Sara's, the third Ali's.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->text(),
             shownNumber == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1"));
    QCOMPARE(f.screen->statusText(), position);
}

// Cancel asks first, then drops what was typed and shows the voucher as it is stored. The same
// holds for a cancelled New, which goes back to the voucher shown before it.
void TestOAVoucher::cancelShowsStoredVoucher()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(3, 1, QStringLiteral("as stored"));
    f.open();
    f.click(QStringLiteral("cmd_Edit"));
    f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->setText(QStringLiteral("typed"));
    // The answer No keeps the edit open. The second Cancel has no queued answer and goes through.
    f.answers << ui::Answer::No;
    f.click(QStringLiteral("cmd_Close"));
    QCOMPARE(f.messages.last().title, QStringLiteral("Voucher Cancellation"));
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Edit));
    f.click(QStringLiteral("cmd_Close"));
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(), QStringLiteral("as stored"));

    // New numbers under the type the voucher shown has.
    f.click(QStringLiteral("cmd_New"));
    // The next number is one above the highest of its type: 3 is stored, so 4 is offered.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("4"));
    // A new entry counts as one more record behind those stored: one voucher is stored, so the
    // entry shows as 2 of 2.
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/2"));
    f.click(QStringLiteral("cmd_Close"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("3"));
}

// An open entry keeps the window from closing until it is saved or cancelled.
void TestOAVoucher::closeGuard()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    // QWidget::close() returns false when the widget refuses its close event, so the refusal can
    // be checked directly, next to the message.
    QVERIFY(!f.screen->close());
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Current Entry Must be Save or Cancel ? ")});
    QVERIFY(f.screen->isVisible());
    f.click(QStringLiteral("cmd_Close")); // Cancel, Yes
    f.click(QStringLiteral("cmd_Close")); // Close
    QVERIFY(!f.screen->isVisible());
}

// Each row leaves one thing wrong in an entry row and names the message the Add button should
// give. The rows are repeated on all the grid screens, which share these lists.
void TestOAVoucher::addChecks_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("list");
    // The letters stand for k the disease, v its value, g the group, s the segment, i the product,
    // o the dose, 0 and x the days 0 and 10, and d a line already in the grid with the same key.
    QTest::addColumn<QString>("fill"); // which entries are filled: a letter per step
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    struct Row
    {
        const char* name;
        const char* list;
        const char* fill;
        const char* message;
        ui::Icon icon;
    };
    // The duplicates differ from the line in the grid on purpose. The medicine is there with dose
    // 2 and entered with dose 1, and the advice is there under group 9 and entered under group 2:
    // the product or the segment alone decides what is a repeat.
    const Row rows[] = {
        {"disease missing", "other", "", "Diseses / Other Detail Title is Missing...",
         ui::Icon::Critical},
        {"value blank", "other", "k", "Diseases Patient Value is Missing...",
         ui::Icon::Information},
        {"disease twice", "other", "kvd",
         "This Diseases or Other Detail Information Already has Been Entered...",
         ui::Icon::Information},
        {"advice group missing", "Advised", "", "Advised Group Segment Title is Missing...",
         ui::Icon::Critical},
        {"advice missing", "Advised", "g", "Advised Segment Title is Missing...",
         ui::Icon::Critical},
        {"advice twice", "Advised", "gsd",
         "This Advised Segment Title Information Already has Been Entered...",
         ui::Icon::Information},
        {"therapy missing", "Therapy", "g", "Therapy Segment Title is Missing...",
         ui::Icon::Critical},
        {"avoid group missing", "Avoid", "", "Avoid Group Segment Title is Missing...",
         ui::Icon::Critical},
        {"avoid twice", "Avoid", "gsd",
         "This Avoid Segment Title Information Already has Been Entered...", ui::Icon::Information},
        {"item missing", "medicine", "", "Item Name or Title is Missing...", ui::Icon::Critical},
        {"dose missing", "medicine", "i", "Dose Name or Title is Missing...", ui::Icon::Critical},
        {"days empty", "medicine", "io", "Prescription Days is Missing...", ui::Icon::Critical},
        {"days zero", "medicine", "io0", "Prescription Days is Missing...", ui::Icon::Critical},
        {"item twice, other dose", "medicine", "iodx", "This Item Name Already has Been Entered...",
         ui::Icon::Information},
    };
    // Declared after the other columns, so the screen is also the last value streamed into each
    // row below.
    QTest::addColumn<QString>("screen");
    for (const QString& engine : testdb::engines())
        for (const QString& screen : voucherstest::kGridScreens)
            for (const Row& row : rows)
                QTest::newRow(qPrintable(engine + '/' + screen + '/' + row.name))
                    << engine << row.list << row.fill << row.message << int(row.icon) << screen;
}

void TestOAVoucher::addChecks()
{
    QFETCH(QString, engine);
    QFETCH(QString, list);
    QFETCH(QString, fill);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));

    // The three branches fill the entry row of their list and leave the name of its Add button and
    // of its grid here, so that the click and the checks at the end are common to all.
    QString add;
    QString grid;
    if (list == QLatin1String("other")) {
        add = QStringLiteral("Cmd_AddDisesase");
        grid = QStringLiteral("Grid_OtherDisease");
        // A line is given as text with tabs between the columns: here the key 1, the code, the
        // title and the value. The key is the one chosen below for "k".
        if (fill.contains('d'))
            f.find<FlexGrid>(grid)->addItem(QStringLiteral("1\t11\tDiabetes\tx"));
        if (fill.contains('k'))
            f.find<DataCombo>(QStringLiteral("dbc_Diseases"))->setBoundValue(1);
        // Without "v" the box holds three spaces rather than nothing, so the test also shows that
        // a value of spaces counts as missing.
        f.find<QLineEdit>(QStringLiteral("txt_PatientValue"))
            ->setText(fill.contains('v') ? QStringLiteral("high") : QStringLiteral("   "));
    } else if (list == QLatin1String("medicine")) {
        add = QStringLiteral("cmd_AddPrescription");
        grid = QStringLiteral("Grid");
        if (fill.contains('d'))
            f.find<FlexGrid>(grid)->addItem(QStringLiteral("1\t101\tPanadol\t2\t2\tTwice\t3"));
        if (fill.contains('i'))
            f.find<DataCombo>(QStringLiteral("dbc_Item"))->setBoundValue(1);
        // Choosing the product has already preselected its default dose. Setting the value 0,
        // which is no dose here, takes it out again, as the row for a missing dose needs.
        f.find<DataCombo>(QStringLiteral("dbc_Dose"))->setBoundValue(fill.contains('o') ? 1 : 0);
        f.find<QLineEdit>(QStringLiteral("txt_Days"))
            ->setText(fill.contains('x')   ? QStringLiteral("10")
                      : fill.contains('0') ? QStringLiteral("0")
                                           : QString());
    } else {
        // The names are put together from the list's name, so the value "Advised" leads to
        // Cmd_AddAdvised, Grid_Advised, dbc_GroupAdvised and dbc_CategoryAdvised. The data has to
        // spell it with its capital.
        add = QStringLiteral("Cmd_Add") + list;
        grid = QStringLiteral("Grid_") + list;
        // The segment has to belong to the group chosen, or the combo would not offer it: segment
        // 3 is in group 1, and segment 1 in group 2.
        const int group = list == QLatin1String("Avoid") ? 1 : 2;
        const int segment = list == QLatin1String("Avoid") ? 3 : 1;
        if (fill.contains('d'))
            f.find<FlexGrid>(grid)->addItem(
                QStringLiteral("9\t9\tAny group\t%1\t1\tTitle").arg(segment));
        if (fill.contains('g'))
            f.find<DataCombo>(QStringLiteral("dbc_Group") + list)->setBoundValue(group);
        if (fill.contains('s'))
            f.find<DataCombo>(QStringLiteral("dbc_Category") + list)->setBoundValue(segment);
    }
    // Counted after a duplicate has been put in, so an unchanged count means that the Add button
    // itself added nothing.
    const int rowsBefore = f.find<FlexGrid>(grid)->rows();
    f.click(add);
    // One message is expected even when several entries are missing: the first one missing stops
    // the Add.
    QCOMPARE(f.texts(), QStringList{message});
    QCOMPARE(int(f.messages.first().icon), icon);
    QCOMPARE(f.find<FlexGrid>(grid)->rows(), rowsBefore);
}

// Typing a code chooses the row of the combo beside it, and a code without a row takes the earlier
// choice away. The test goes through the product, the dose, the group and the segment, and ends
// with a line added by Enter.
void TestOAVoucher::codeBoxes()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    // A code beyond the integer range must not find the row numbered 0.
    f.db().execute(QStringLiteral("INSERT INTO DoseInfo (DoseID, DoseCode, DoseName, Discontinue) "
                                  "VALUES (9, 0, 'Unnumbered', 0)"));
    // Opened after the extra dose is stored, so that the dose list the screen loads already
    // contains it.
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    auto* item = f.find<DataCombo>(QStringLiteral("dbc_Item"));
    auto* dose = f.find<DataCombo>(QStringLiteral("dbc_Dose"));

    // A typed product code chooses the product and preselects its dose.
    f.find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(4);
    f.type(QStringLiteral("txt_ItemCode"), QStringLiteral("101"));
    QCOMPARE(item->text(), QStringLiteral("Panadol"));
    QCOMPARE(dose->text(), QStringLiteral("Twice a day"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_DoseCode"))->text(), QStringLiteral("2"));
    // A code that matches nothing, or lies beyond the integer range, chooses no row.
    f.type(QStringLiteral("txt_ItemCode"), QStringLiteral("999"));
    // A product that is not found also takes its preselected dose away, so the dose of the earlier
    // product cannot end up on the next line.
    QVERIFY(!item->hasChosenRow());
    QCOMPARE(dose->text(), QString());
    f.type(QStringLiteral("txt_ItemCode"), QStringLiteral("99999999"));
    QVERIFY(!item->hasChosenRow());
    // Despite its name, this variable is the box for the dose code.
    auto* days = f.find<QLineEdit>(QStringLiteral("txt_DoseCode"));
    days->setFocus();
    // Fourteen digits do not fit a 32-bit integer, and QString::toInt() gives 0 for such a text.
    // If that 0 were looked up, the dose with the code 0 stored above would be chosen.
    QTest::keyClicks(days, QStringLiteral("99999999999999"));
    QVERIFY(!dose->hasChosenRow());
    QCOMPARE(f.texts(), QStringList());

    // The numeric key rule: a second point, a sign, a space and a letter are dropped.
    f.type(QStringLiteral("txt_Days"), QStringLiteral("1.5.-+ a2"));
    // From "1.5.-+ a2" the keys 1, the first point, 5 and 2 are kept, which gives 1.52.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Days"))->text(), QStringLiteral("1.52"));

    // A segment code is found within the chosen group only.
    f.find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
    // Group 2 has a segment with the code 2, but no group is chosen yet, so the code finds
    // nothing. The same code typed after the group finds "Walk daily".
    f.type(QStringLiteral("txt_CategoryAdvised"), QStringLiteral("2"));
    QVERIFY(!f.find<DataCombo>(QStringLiteral("dbc_CategoryAdvised"))->hasChosenRow());
    f.type(QStringLiteral("txt_GroupAdvised"), QStringLiteral("2"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_GroupAdvised"))->text(),
             QStringLiteral("Advice"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_CategoryAdvised"))->rowCount(), 2);
    f.type(QStringLiteral("txt_CategoryAdvised"), QStringLiteral("2"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_CategoryAdvised"))->text(),
             QStringLiteral("Walk daily"));
    // Enter in the segment code box adds the line; the group stays for the next one.
    QTest::keyClick(f.find(QStringLiteral("txt_CategoryAdvised")), Qt::Key_Return);
    // The heading and the new line; the segment's title stands in column 5, behind the columns of
    // the group.
    QCOMPARE(f.find<FlexGrid>(QStringLiteral("Grid_Advised"))->rows(), 2);
    QCOMPARE(f.find<FlexGrid>(QStringLiteral("Grid_Advised"))->textMatrix(1, 5),
             QStringLiteral("Walk daily"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_GroupAdvised"))->text(),
             QStringLiteral("Advice"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_CategoryAdvised"))->text(), QString());
    // The focus goes back to the group code, where the next line starts.
    QCOMPARE(QApplication::focusWidget(), f.find(QStringLiteral("txt_GroupAdvised")));

    // Grabbed for a look at an entry as a user sees it.
    if (!qEnvironmentVariableIsEmpty("TIBRA_SCREENSHOT_DIR")) {
        f.screen->resize(1100, 760);
        f.screen->grab().save(qEnvironmentVariable("TIBRA_SCREENSHOT_DIR") +
                              QStringLiteral("/oavoucher-%1-entry.png").arg(engine));
    }
}

// A click on a line in Edit takes it out of the grid and puts it back into the entry row, to be
// changed and added again.
void TestOAVoucher::pullBack()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    // The voucher is stored under the type the screen browses; under another one the screen would
    // open without it.
    const qint32 key = f.addVoucher(1, 1, {}, voucherstest::prefixOf(screen));
    // Dose 1 is not the default dose of product 1, which is 2. The checks below can therefore tell
    // the line's own dose from the one the product preselects.
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 1}, {"Quantity", 4}});
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 2}, {"DoseID", 2}, {"Quantity", 2}});
    f.addLine(key, "AVOID", {{"SegmentID", 3}});
    f.open(screen);
    auto* grid = f.find<FlexGrid>(QStringLiteral("Grid"));

    // Browsing: a click does nothing.
    clickLine(grid, 1);
    QCOMPARE(grid->rows(), 3);

    f.click(QStringLiteral("cmd_Edit"));
    clickLine(grid, 1);
    QCOMPARE(grid->rows(), 2);
    QCOMPARE(grid->textMatrix(1, 2), QStringLiteral("Brufen"));
    // The line's own dose replaces the product's default dose.
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Item"))->text(), QStringLiteral("Panadol"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Dose"))->text(), QStringLiteral("As Directed"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_ItemCode"))->text(), QStringLiteral("101"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_DoseCode"))->text(), QStringLiteral("1"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Days"))->text(), QStringLiteral("4"));

    // While the entry row shows a title the next pull-back is refused.
    f.messages.clear();
    // Accepting a second line now would overwrite the first, which is no longer in the grid and
    // would be lost.
    clickLine(grid, 1);
    QCOMPARE(f.texts(), QStringList{QStringLiteral("First Clear the above entry....")});
    QCOMPARE(grid->rows(), 2);

    // Added again, the line goes to the end.
    f.click(QStringLiteral("cmd_AddPrescription"));
    QCOMPARE(grid->textMatrix(2, 2), QStringLiteral("Panadol"));
    // Column 3 holds the key of the dose: the line went through the entry row and back with its
    // own dose 1.
    QCOMPARE(grid->textMatrix(2, 3), QStringLiteral("1"));

    // The segment comes back within its group, the group first.
    auto* avoid = f.find<FlexGrid>(QStringLiteral("Grid_Avoid"));
    clickLine(avoid, 1);
    // One row is the heading alone. The entry row of this list was empty, so nothing kept the line
    // from coming back.
    QCOMPARE(avoid->rows(), 1);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_GroupAvoid"))->text(),
             QStringLiteral("Things To Avoid"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_CategoryAvoid"))->text(),
             QStringLiteral("Sugar"));
    // The box shows the segment's code within its group, 1, and not its key, which is 3.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_CategoryAvoid"))->text(), QStringLiteral("1"));
}

// Follows a patient's last visit in its two uses: shown in the side panel while browsing, and
// copied into a new entry when the patient is chosen. It also checks that the copy is undone when
// another patient is chosen.
void TestOAVoucher::lastVisitAndCarryOver()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addPatient(2, QStringLiteral("Bina"));
    f.addPatient(3, QStringLiteral("Chand")); // no visit yet
    // Ali has the vouchers 23 and 24 and Bina has 25. Voucher 25 is the one shown at the opening,
    // so the test has to go to 23 to see a voucher with another visit of the same patient.
    const qint32 older = f.addVoucher(23, 1, QStringLiteral("older"));
    const qint32 visit = f.addVoucher(24, 1, QStringLiteral("knee exercises"));
    f.addLine(visit, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 5}});
    f.addLine(visit, "ADVISED", {{"SegmentID", 1}});
    f.addLine(visit, "AVOID", {{"SegmentID", 3}});
    f.addLine(visit, "OTHERDETAIL", {{"OtherDetailID", 1}, {"PatientValue", "high"}});
    f.addVoucher(25, 2, QStringLiteral("other patient"));
    f.open();

    // Browsing the older voucher: the panel shows the newest other voucher.
    f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->setBoundValue(QStringLiteral("OA"));
    f.type(QStringLiteral("txt_VNo"), QStringLiteral("23"));
    f.click(QStringLiteral("cmd_GO"));
    QCOMPARE(f.screen->navigator().CurrentID, older);
    auto* frame = f.find<QGroupBox>(QStringLiteral("Frame9"));
    // The test vouchers are dated one day after their number in January 2024, so OA-24 carries the
    // 25th.
    QCOMPARE(frame->title(), QStringLiteral("Last Visit Date : 25-Jan-2024, V.No # OA-24"));
    auto* panel = f.find<FlexGrid>(QStringLiteral("Grid_Prv"));
    // Six rows: the column heading, the medicine, the GROUPS divider, the advice, the DETAILS
    // divider and the patient value. The visit's AVOID line does not appear in this panel, though
    // it is carried over further down.
    QCOMPARE(panel->rows(), 6);
    QCOMPARE(panel->textMatrix(1, 1), QStringLiteral("Panadol"));
    QCOMPARE(panel->textMatrix(2, 0), QStringLiteral("123456"));
    QCOMPARE(panel->textMatrix(2, 1), QStringLiteral("   >>>>> GROUPS <<<<<   "));
    QCOMPARE(panel->textMatrix(3, 2), QStringLiteral("Rest"));
    QCOMPARE(panel->textMatrix(4, 2), QStringLiteral("   >>>>> DETAILS <<<<<   "));
    QCOMPARE(panel->textMatrix(5, 2), QStringLiteral("high"));
    // While browsing, the last visit fills the panel alone; the remarks are still those of the
    // voucher shown.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(), QStringLiteral("older"));

    // New, then the patient by number: the last visit becomes the start of the entry.
    f.click(QStringLiteral("cmd_New"));
    // Brufen is added before a patient is chosen, to see what becomes of the user's own line when
    // a visit is carried over and taken back.
    f.find<DataCombo>(QStringLiteral("dbc_Item"))->setBoundValue(2);
    f.find<DataCombo>(QStringLiteral("dbc_Dose"))->setBoundValue(1);
    f.find<QLineEdit>(QStringLiteral("txt_Days"))->setText(QStringLiteral("1"));
    f.click(QStringLiteral("cmd_AddPrescription")); // typed before the patient was chosen
    QCOMPARE(f.texts(), QStringList());
    // The number is taken by its value, so 01 finds patient 1 and the box then shows 1.
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("01"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->text(), QStringLiteral("1"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->text(), QStringLiteral("Ali"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Age"))->text(), QStringLiteral("40"));
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_Gender"))->currentIndex(), 1);
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("knee exercises"));
    auto* medicines = f.find<FlexGrid>(QStringLiteral("Grid"));
    // The heading and one medicine: the visit's Panadol has taken the place of the Brufen typed
    // before, and is not added to it.
    QCOMPARE(medicines->rows(), 2);
    QCOMPARE(medicines->textMatrix(1, 2), QStringLiteral("Panadol"));
    QCOMPARE(f.find<FlexGrid>(QStringLiteral("Grid_Avoid"))->rows(), 2);
    QCOMPARE(f.find<FlexGrid>(QStringLiteral("Grid_OtherDisease"))->textMatrix(1, 3),
             QStringLiteral("high"));

    // Then a patient without a visit: the carried lines and remarks go out again.
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("3"));
    QCOMPARE(frame->title(), QStringLiteral("* LAST VISIT DETAIL *"));
    QCOMPARE(panel->rows(), 1);
    QCOMPARE(medicines->rows(), 2);
    // The Brufen typed before the first choice is back, so the lines replaced by a carried visit
    // are set aside and not thrown away.
    QCOMPARE(medicines->textMatrix(1, 2), QStringLiteral("Brufen"));
    QCOMPARE(f.find<FlexGrid>(QStringLiteral("Grid_Avoid"))->rows(), 1);
    // The carried remarks give way to the preset text again, with 26 as the number after the
    // highest one stored.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("Patient Detail Entry V.No. 26"));

    // A number without a patient keeps the name and takes the defaults.
    f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("Typed Name"));
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("99"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->text(),
             QStringLiteral("Typed Name"));
    // An unknown number clears what the earlier patient had filled in: the age goes to 1 and the
    // phone to empty, while the name typed by the user stays.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Age"))->text(), QStringLiteral("1"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Phone"))->text(), QString());
}

// F1 on a combo opens a search list. Closing it without a choice must not disturb what the combo
// holds.
void TestOAVoucher::searchClosedWithoutChoice()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    auto* item = f.find<DataCombo>(QStringLiteral("dbc_Item"));
    item->setBoundValue(2);
    // The product combo is on this page, and a widget on a hidden page cannot receive the focus
    // that F1 needs.
    f.find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(4);
    item->setFocus();
    int shown = 0;
    // The handler takes the place of the list window and returns the index of the row chosen, -1
    // standing for none. It counts its calls, so that an F1 that opened nothing cannot pass as a
    // search without a choice.
    search::SearchList::setListHandler([&](const search::SearchList&, const db::Recordset&) {
        ++shown;
        return -1;
    });
    QTest::keyClick(item, Qt::Key_F1);
    QCOMPARE(shown, 1);
    QCOMPARE(item->text(), QStringLiteral("Brufen"));

    // A choice is taken: the patient list's search loads the patient.
    search::SearchList::setListHandler(
        [&](const search::SearchList&, const db::Recordset&) { return 0; });
    auto* patient = f.find<DataCombo>(QStringLiteral("dbc_Patient"));
    patient->setFocus();
    QTest::keyClick(patient, Qt::Key_F1);
    QCOMPARE(patient->text(), QStringLiteral("Ali"));
    // The phone is checked along with the name, as choosing a patient in the search has to load
    // the patient's data and not just set the text of the combo.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Phone"))->text(), QStringLiteral("0300"));
    // The handler is set for the whole program, so it is taken off before the next test runs.
    search::SearchList::setListHandler(nullptr);
}

// Takes the three picture slots through choosing, refusing, cancelling, saving and clearing. The
// bytes are compared as a whole, so a picture has to be stored just as its file held it.
void TestOAVoucher::pictures()
{
    QFETCH(QString, engine);
    QTemporaryDir dir;
    const QByteArray red = jpegBytes(Qt::red);
    const QByteArray blue = jpegBytes(Qt::blue);
    const QString redFile = writeFile(dir, "red.jpg", red);
    const QString blueFile = writeFile(dir, "blue.jpg", blue);
    // The name ends in .jpg but the content is text, so the file can be refused by its content
    // alone.
    const QString textFile = writeFile(dir, "notes.jpg", "just some text");

    Fixture f(engine);
    f.open();
    beginValidNew(f);
    // The fixture hands nextFile out as the choice made in the file dialog; an empty name stands
    // for a dialog that was cancelled.
    f.nextFile = redFile;
    f.click(QStringLiteral("Cmd_AddImage3rd"));
    // A file that is no picture is refused; the slot keeps its picture.
    f.nextFile = textFile;
    f.click(QStringLiteral("Cmd_AddImage3rd"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral("It's Not a picture...")});
    QCOMPARE(f.messages.first().icon, ui::Icon::Warning);
    // A cancelled dialog changes nothing.
    f.nextFile.clear();
    f.click(QStringLiteral("Cmd_AddImage1st"));
    QVERIFY(!f.find<ui::PictureBox>(QStringLiteral("pic_1st"))->hasPicture());
    // The picture was read when chosen: the file may go before the save.
    QFile::remove(redFile);
    f.click(QStringLiteral("cmd_New"));
    db::Recordset row = f.db().execute(QStringLiteral("SELECT * FROM Voucher"));
    // A slot without a picture is stored as Null, and the third picture has to arrive in the third
    // column and no other.
    QVERIFY(row.isNull("VoucherImage"));
    QVERIFY(row.isNull("VoucherImage2"));
    QCOMPARE(row.value("VoucherImage3").toByteArray(), red);
    QVERIFY(f.find<ui::PictureBox>(QStringLiteral("pic_3rd"))->hasPicture());

    // A second voucher with pictures 1 and 2.
    f.messages.clear();
    beginValidNew(f);
    f.nextFile = blueFile;
    f.click(QStringLiteral("Cmd_AddImage1st"));
    // nextFile is still the blue file, so the first two slots get the same picture.
    f.click(QStringLiteral("Cmd_AddImage2nd"));
    f.click(QStringLiteral("cmd_New"));
    // The key is kept because two vouchers are stored by now and the check after the edit has to
    // read this one.
    const qint32 second = f.screen->navigator().CurrentID;

    // Edit: clear 2, leave 1 untouched.
    f.click(QStringLiteral("cmd_Edit"));
    f.click(QStringLiteral("Cmd_ClearImage2nd"));
    f.click(QStringLiteral("cmd_New"));
    row = f.db().execute(QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {second});
    // A slot not touched in the edit keeps its bytes, and the slot cleared becomes Null. An update
    // must not take an untouched slot for an empty one.
    QCOMPARE(row.value("VoucherImage").toByteArray(), blue);
    QVERIFY(row.isNull("VoucherImage2"));
    // The other voucher keeps its picture.
    QCOMPARE(
        f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherImage3 IS NOT NULL")), 1);
}

// The expected top row is the line count less the lines that fit, plus 1, and at least 1. Seven
// medicines fit the height used, so 8 lines start at 2 and 20 lines at 14; eleven of the other
// details fit, so 11 start at 1 and 12 at 2.
void TestOAVoucher::linesScrollIntoView_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("topRow");
    for (const QString& engine : testdb::engines()) {
        auto row = [&](const char* name, const char* type, const char* grid, int page, int lines,
                       int top) {
            QTest::newRow(qPrintable(engine + '/' + name))
                << engine << type << grid << page << lines << top;
        };
        row("other details, 11 lines", "OTHERDETAIL", "Grid_OtherDisease", 0, 11, 1);
        row("other details, 12 lines", "OTHERDETAIL", "Grid_OtherDisease", 0, 12, 2);
        row("advice, 8 lines", "ADVISED", "Grid_Advised", 1, 8, 2);
        row("medicines, 7 lines", "PRESCRIPTION", "Grid", 4, 7, 1);
        row("medicines, 8 lines", "PRESCRIPTION", "Grid", 4, 8, 2);
        row("medicines, 20 lines", "PRESCRIPTION", "Grid", 4, 20, 14);
    }
}

// A voucher's lines are loaded with the last ones in view.
void TestOAVoucher::linesScrollIntoView()
{
    QFETCH(QString, engine);
    QFETCH(QString, type);
    QFETCH(QString, grid);
    QFETCH(int, page);
    QFETCH(int, lines);
    QFETCH(int, topRow);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 key = f.addVoucher(1, 1);
    // The columns to fill depend on the kind of line. The same line is stored many times over,
    // which the Add button would refuse as a repeat, but here the rows go straight into the
    // database.
    const QVariantMap columns = type == QLatin1String("OTHERDETAIL")
                                    ? QVariantMap{{"OtherDetailID", 1}, {"PatientValue", "x"}}
                                : type == QLatin1String("ADVISED")
                                    ? QVariantMap{{"SegmentID", 1}}
                                    : QVariantMap{{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 1}};
    for (int i = 0; i < lines; ++i)
        f.addLine(key, type, columns);
    f.open();
    // The grid in front, a few lines high, then the voucher shown again.
    f.find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(page);
    auto* shown = f.find<FlexGrid>(grid);
    // A fixed height makes the number of lines that fit, and with it the expected top row,
    // independent of the window's size.
    shown->setFixedHeight(200);
    // Lets the event loop lay the page out first, so the lines are loaded into a grid that already
    // has its final height.
    QTest::qWait(20);
    // There is a single voucher, so First shows the same one again and loads its lines anew.
    f.click(QStringLiteral("cmd_First"));
    QCOMPARE(shown->rows(), lines + 1);
    QCOMPARE(shown->topRow(), topRow);
}

// Lines of kinds this screen does not show (other layouts' lists, a medicine whose dose is a
// segment) stay as they were when a voucher is updated here.
void TestOAVoucher::updateKeepsLinesNotShown()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 key = f.addVoucher(4, 1);
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 5}});
    f.addLine(key, "COMPLAINTS", {{"SegmentID", 1}});
    f.addLine(key, "TESTS", {{"SegmentID", 2}, {"PatientValue", "Hb 12"}});
    // This medicine has a segment in place of a dose. The screen does not list it, so its grid has
    // the heading and one medicine, although two are stored.
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 2}, {"SegmentID", 1}, {"Quantity", 3}});
    f.addLine(key, "ADVISED", {{"SegmentID", 2}});
    f.open();
    QCOMPARE(f.find<FlexGrid>(QStringLiteral("Grid"))->rows(), 2);

    f.click(QStringLiteral("cmd_Edit"));
    // Clearing the advice gives the update a real change to make: the lines of a kind shown here
    // go, and those not shown have to stay.
    f.find<QCheckBox>(QStringLiteral("Check4"))->click(); // the advice goes
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));

    auto lines = [&](const QString& condition) {
        return f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ? "
                                      "AND ") +
                           condition,
                       {key});
    };
    QCOMPARE(lines(QStringLiteral("Type = 'ADVISED'")), 0);
    QCOMPARE(lines(QStringLiteral("Type = 'PRESCRIPTION' AND DoseID = 2")), 1);
    QCOMPARE(lines(QStringLiteral("Type = 'COMPLAINTS' AND SegmentID = 1")), 1);
    QCOMPARE(lines(QStringLiteral("Type = 'TESTS' AND PatientValue = 'Hb 12'")), 1);
    // All the columns are compared, so the line has to be as it was and not stored again with a
    // dose filled in.
    QCOMPARE(lines(QStringLiteral("Type = 'PRESCRIPTION' AND DoseID IS NULL AND SegmentID = 1 "
                                  "AND Quantity = 3")),
             1);
}

// Two vouchers are stored at the start. A save makes 3, a save with another workstation's voucher
// in between makes 4, a deletion leaves 1, and printing leaves 2.
void TestOAVoucher::secondClickWhileBusy_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("again"); // the buttons clicked while it runs
    QTest::addColumn<int>("prints");
    QTest::addColumn<int>("vouchersAfter"); // of the two stored
    // Both buttons are tried during a save: cmd_New could save a second time and cmd_Print could
    // print a second time.
    const QStringList saveButtons{"cmd_New", "cmd_Print"};
    for (const QString& engine : testdb::engines()) {
        auto row = [&](const char* action, const QStringList& again, int prints, int after) {
            QTest::newRow(qPrintable(engine + '/' + action))
                << engine << action << again << prints << after;
        };
        row("print", {"cmd_Print"}, 1, 2);
        row("history", {"cmd_Search"}, 1, 2);
        row("delete", {"cmd_Delete"}, 0, 1);
        row("save then auto print", saveButtons, 1, 3);
        row("save telling the number", saveButtons, 0, 4); // one taken meanwhile
    }
}

// A click that comes while a writing or printing action runs (through a message box or the
// event loop) finds its buttons disabled: nothing is saved, deleted or printed twice, and
// afterwards the buttons are as the mode wants them.
void TestOAVoucher::secondClickWhileBusy()
{
    QFETCH(QString, engine);
    QFETCH(QString, action);
    QFETCH(QStringList, again);
    QFETCH(int, prints);
    QFETCH(int, vouchersAfter);
    Fixture f(engine);
    f.addPatient(12, QStringLiteral("Ali"));
    const qint32 first = f.addVoucher(1, 12);
    f.addVoucher(2, 12);
    // Each kind of save has its own moment for the second click: the print handler when auto print
    // is on, and the message with the new number when it is off.
    f.autoPrint = action != QLatin1String("save telling the number");
    int printed = 0;
    bool clickedAgain = false;
    // Clicks once per test. The flag is set before the clicks, since a click that did get through
    // would come back here by way of the handler or the message and go on without end.
    auto clickAgain = [&] {
        if (clickedAgain)
            return;
        clickedAgain = true;
        for (const QString& name : again)
            f.click(name);
    };
    // Called while the print is under way, which is when the second click is tried. The counter
    // then tells whether that click started a print of its own.
    report::setPrintHandler([&](const report::Report&, const QString&) {
        ++printed;
        clickAgain();
        return true;
    });
    // Runs while a message box is open, when the action behind it is not finished yet.
    f.whileShown = [&](const ui::Message& message) {
        if (message.text.startsWith(QLatin1String("Voucher Saved as")) ||
            message.title == QLatin1String("Delete Confirmation"))
            clickAgain();
    };
    f.open();

    if (action == QLatin1String("print")) {
        f.click(QStringLiteral("cmd_Print"));
    } else if (action == QLatin1String("history")) {
        f.click(QStringLiteral("cmd_Search"));
    } else if (action == QLatin1String("delete")) {
        f.click(QStringLiteral("cmd_Delete"));
    } else {
        beginValidNew(f);
        // Number 3 was given to the entry by New. Storing it here makes the save move on to 4 and
        // announce it, and that message is the moment for the second click.
        if (action == QLatin1String("save telling the number"))
            f.addVoucher(3, 12); // another workstation takes the number meanwhile
        f.click(QStringLiteral("cmd_New"));
    }
    // Taken off before the checks: a failed check returns from the function at once, and the
    // handler refers to variables that end with it.
    report::setPrintHandler(nullptr);

    // Without this check the test would also pass if the moment for the second click never came.
    QVERIFY(clickedAgain);
    QCOMPARE(printed, prints);
    QVERIFY(viewers().isEmpty());
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), vouchersAfter);
    // The first voucher has to be there still: the deletion takes the newest, which is the one
    // shown, and a second one getting through would take this one.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?"), {first}),
             1);
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.find<QPushButton>(QStringLiteral("cmd_New"))->text(), QStringLiteral("&New"));
    // All the buttons locked during the action have to be usable again, the auto-print box among
    // them.
    for (const char* name :
         {"cmd_New", "cmd_Edit", "cmd_Delete", "cmd_Print", "cmd_Search", "chk_AutoPrint"})
        QVERIFY2(f.find(QLatin1String(name))->isEnabled(), name);
}

// Opened from the main window, the screen loads at its first activation; after a log-in as
// another user the main window hands it the new user's rights.
void TestOAVoucher::shellActivatesAndRenewsRights()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(1, 1, {}, voucherstest::prefixOf(screen));
    // The screens have to be registered before the main window can open one by its name.
    vouchers::registerGridScreens();
    core::MainWindow main;
    // The discharge sheet opens from its menu entry.
    if (screen == QLatin1String("frm_DSVoucher")) {
        auto* entry = main.findChild<QAction*>(QStringLiteral("mnuPatientDS"));
        QVERIFY(entry);
        entry->trigger();
        QVERIFY(main.openScreens().contains(screen));
    }
    // The discharge sheet is already open at this point. The single entry in rightsKeys below
    // shows that asking for it again does not load it a second time.
    QWidget* opened = main.openScreen(screen);
    QVERIFY(qobject_cast<core::ChildScreen*>(opened));
    auto* voucherScreen = static_cast<vouchers::VoucherScreen*>(opened);
    QCOMPARE(voucherScreen->statusText(), QStringLiteral("Record:1/1"));
    QCOMPARE(f.rightsKeys.size(), 1);
    auto* newButton = opened->findChild<QPushButton*>(QStringLiteral("cmd_New"));
    QVERIFY(newButton->isEnabled());

    // The cast goes sideways from the widget to the interface through which the main window hands
    // over rights, so it has to be a dynamic_cast, and it gives null if the screen lacks the
    // interface.
    auto* rightsAware = dynamic_cast<core::RightsAware*>(opened);
    QVERIFY(rightsAware);
    // Changing the rights in the fixture alone does not touch the open screen; the buttons follow
    // when applyRights() is called.
    f.setRights(QStringLiteral("ALLOWED, PRINT"));
    rightsAware->applyRights();
    QVERIFY(!newButton->isEnabled());
    QVERIFY(!opened->findChild<QWidget*>(QStringLiteral("cmd_Edit"))->isEnabled());
    QVERIFY(opened->findChild<QWidget*>(QStringLiteral("cmd_Print"))->isEnabled());
}

// Each row types into a box, presses Enter and names where the focus ends. A code that finds its
// row goes on to the next box, and one that finds none goes to the combo beside it, where the row
// can be picked by hand.
void TestOAVoucher::enterMoves_data()
{
    addEngineColumn();
    QTest::addColumn<int>("page"); // -1: the header
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("message");
    struct Row
    {
        const char* name;
        int page;
        const char* box;
        const char* typed;
        const char* focus;
        const char* message;
    };
    // Enter in the last box of a list presses its Add button. With the days typed but no product
    // chosen, the Add complains and the focus goes to the product, the entry that is missing.
    const Row rows[] = {
        {"disease code, no row", 0, "txt_DiseasesCode", "99", "dbc_Diseases", ""},
        {"disease code, a row", 0, "txt_DiseasesCode", "11", "txt_PatientValue", ""},
        {"patient value adds", 0, "txt_PatientValue", "x", "dbc_Diseases",
         "Diseses / Other Detail Title is Missing..."},
        {"group code, no row", 1, "txt_GroupAdvised", "99", "dbc_GroupAdvised", ""},
        {"group code, a row", 2, "txt_GroupTherapy", "2", "txt_CategoryTherapy", ""},
        {"segment code, no row", 3, "txt_CategoryAvoid", "7", "dbc_CategoryAvoid", ""},
        {"item code, no row", 4, "txt_ItemCode", "999", "dbc_Item", ""},
        {"item code, a row", 4, "txt_ItemCode", "101", "txt_DoseCode", ""},
        {"dose code, no row", 4, "txt_DoseCode", "9", "dbc_Dose", ""},
        {"dose code, a row", 4, "txt_DoseCode", "2", "txt_Days", ""},
        {"days add", 4, "txt_Days", "3", "dbc_Item", "Item Name or Title is Missing..."},
        {"charge box moves on", -1, "txt_Amount", "5", "txt_Revisit", ""},
        {"age moves on", -1, "txt_Age", "30", "Cbo_Gender", ""},
    };
    QTest::addColumn<QString>("screen");
    for (const QString& engine : testdb::engines())
        for (const QString& screen : voucherstest::kGridScreens)
            for (const Row& row : rows)
                QTest::newRow(qPrintable(engine + '/' + screen + '/' + row.name))
                    << engine << row.page << row.box << row.typed << row.focus << row.message
                    << screen;
}

// Enter first moves to the next control; a box with a target of its own then decides where
// the focus ends.
void TestOAVoucher::enterMoves()
{
    QFETCH(QString, engine);
    QFETCH(int, page);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, focus);
    QFETCH(QString, message);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    // The box has to be on the page in front to take the focus; the header boxes, given as -1, are
    // in view whatever the page.
    if (page >= 0)
        f.find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(page);
    f.type(box, typed);
    // Anything said while typing is dropped, so the messages compared are those caused by Enter.
    f.messages.clear();
    QTest::keyClick(f.find(box), Qt::Key_Return);
    QCOMPARE(f.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Read for the failure text alone, which names the control that has the focus; no control may
    // have it, hence the test for null.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY2(f.find(focus)->hasFocus(), qPrintable(focused ? focused->objectName() : "none"));
}

// Styles 1 and 2 share one design and differ in the flag passed as formula 4. An index of -1, no
// style chosen, prints as style 1.
void TestOAVoucher::printStyles_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("urdu");
    QTest::addColumn<bool>("flag");
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/Style 1"))
            << engine << 0 << "rpt_OAVoucher" << false << false;
        QTest::newRow(qPrintable(engine + "/Style 2"))
            << engine << 1 << "rpt_OAVoucher" << false << true;
        QTest::newRow(qPrintable(engine + "/Style 3"))
            << engine << 2 << "rpt_OAVoucher3" << true << true;
        QTest::newRow(qPrintable(engine + "/Style 4"))
            << engine << 3 << "rpt_OAVoucher4" << false << true;
        QTest::newRow(qPrintable(engine + "/no style chosen"))
            << engine << -1 << "rpt_OAVoucher" << false << false;
    }
}

// Prints a voucher with a line of each kind into a preview and reads the report back: its design,
// its formulas and the data of its subreports.
void TestOAVoucher::printStyles()
{
    QFETCH(QString, engine);
    QFETCH(int, style);
    QFETCH(QString, design);
    QFETCH(bool, urdu);
    QFETCH(bool, flag);
    Fixture f(engine);
    f.addPatient(12, QStringLiteral("Ali"));
    const qint32 key = f.addVoucher(5, 12);
    f.addLine(key, "ADVISED", {{"SegmentID", 1}});
    f.addLine(key, "THERAPY", {{"SegmentID", 2}});
    f.addLine(key, "AVOID", {{"SegmentID", 3}});
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 5}});
    f.open();
    f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->setCurrentIndex(style);
    f.click(QStringLiteral("cmd_Print"));
    QCOMPARE(f.texts(), QStringList());
    QVERIFY(f.find(QStringLiteral("cmd_Print"))->isEnabled());

    const QList<frm_ReportViewer*> opened = viewers();
    QCOMPARE(opened.size(), 1);
    // The report belongs to the viewer, so this reference is good while the viewer is open;
    // cleanup() closes it after the test.
    const report::Report& report = *opened.first()->Temp;
    QCOMPARE(report.name(), design);
    QCOMPARE(report.reportTitle(), vouchers::kPrescriptionTitle);
    QCOMPARE(report.dataSource().recordCount(), 1);
    QCOMPARE(report.dataSource().text("Gender"), QStringLiteral("Female"));
    QCOMPARE(report.formula(2).toString(),
             urdu ? printing::UrduInstructionHeading
                  : QStringLiteral("Patient ID & Name : 12 - Ali, As On Date : 06-Jan-2024"));
    QCOMPARE(report.formula(4).toBool(), flag);
    // One advice and one therapy are stored, yet both subreports are expected to have two records:
    // each of them receives the lines of both kinds.
    QCOMPARE(report.subreport("rpt_Advised.rpt")->dataSource().recordCount(), 2);
    QCOMPARE(report.subreport("rpt_Therapy.rpt")->dataSource().recordCount(), 2);
    // Segment 3 reads "Sugar" on the screen, as pullBack shows; the print takes its other title,
    // "Cheeni".
    QCOMPARE(report.subreport("rpt_Avoid.rpt")->dataSource().text("SegmentTitle"),
             QStringLiteral("Cheeni"));
    QCOMPARE(report.subreport("rpt_Prescription.rpt")->dataSource().text("DoseName"),
             QStringLiteral("Twice a day"));
    // In the Urdu style the titles are also passed as one text, joined with commas; the other
    // styles leave this formula empty.
    QCOMPARE(report.subreport("rpt_Therapy.rpt")->formula(1).toString(),
             urdu ? QStringLiteral("Rest, Walk daily") : QString());
    QCOMPARE(report.subreport("rpt_Avoid.rpt")->formula(1).toString(),
             urdu ? QStringLiteral("Cheeni") : QString());

    if (!qEnvironmentVariableIsEmpty("TIBRA_SCREENSHOT_DIR"))
        report.writePdf(qEnvironmentVariable("TIBRA_SCREENSHOT_DIR") +
                        QStringLiteral("/oavoucher-%1-style%2.pdf").arg(engine).arg(style + 1));
}

// The History button prints all the vouchers of the patient in one report with a design of its
// own.
void TestOAVoucher::historyPrint()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(12, QStringLiteral("Ali"));
    for (int n = 1; n <= 3; ++n)
        f.addLine(f.addVoucher(n, 12), "ADVISED", {{"SegmentID", 1}});
    f.open();
    f.click(QStringLiteral("cmd_Search"));
    QCOMPARE(viewers().size(), 1);
    const report::Report& report = *viewers().first()->Temp;
    QCOMPARE(report.name(), QStringLiteral("rpt_OAVoucher2"));
    QCOMPARE(report.dataSource().recordCount(), 3);
    QCOMPARE(report.subreport("rpt_Advised.rpt")->dataSource().recordCount(), 3);
    // The lines of the three vouchers arrive in one recordset, so the key is needed to tell to
    // which visit a line belongs.
    QVERIFY(report.subreport("rpt_Advised.rpt")->dataSource().hasField("VoucherID"));
    QCOMPARE(report.formula(2).toString(),
             QStringLiteral("Patient ID & Name : 12 - Ali, As On Date : 04-Jan-2024"));
    if (!qEnvironmentVariableIsEmpty("TIBRA_SCREENSHOT_DIR"))
        report.writePdf(qEnvironmentVariable("TIBRA_SCREENSHOT_DIR") +
                        QStringLiteral("/oavoucher-%1-history.pdf").arg(engine));

    // The history of a patient number with no voucher.
    closeViewers();
    // New offers a patient number that no voucher has yet, so there is no history and no preview
    // opens.
    f.click(QStringLiteral("cmd_New"));
    f.click(QStringLiteral("cmd_Search"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral("No Data Found To Preview Report....")});
    QCOMPARE(f.messages.first().title, QStringLiteral("Preview Report"));
    f.messages.clear();
    // An empty number is answered by a message of its own, before any data is looked for.
    f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->clear();
    f.click(QStringLiteral("cmd_Search"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Invalid or Missing Patient ID")});
}

// The same save runs with and without the word PRINT in the rights, and the last column is the
// number of reports that should reach the printer.
void TestOAVoucher::autoPrintNeedsPrintRight_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("printed");
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/with print"))
            << engine << voucherstest::kAllRights << 1;
        QTest::newRow(qPrintable(engine + "/without print"))
            << engine << "ALLOWED, ADD NEW, EDIT" << 0;
    }
}

void TestOAVoucher::autoPrintNeedsPrintRight()
{
    QFETCH(QString, engine);
    QFETCH(QString, rights);
    QFETCH(int, printed);
    // The configured style is the index 3, which is style 4 and has the design rpt_OAVoucher4.
    Fixture f(engine, rights, 3);
    // Set before the opening, because the screen takes the state of its auto-print box from it
    // when it loads.
    f.autoPrint = true;
    QStringList designs;
    report::setPrintHandler([&](const report::Report& report, const QString&) {
        designs << report.name();
        return true;
    });
    f.open();
    QVERIFY(f.find<QCheckBox>(QStringLiteral("chk_AutoPrint"))->isChecked());
    beginValidNew(f);
    // Another style is chosen on the screen, so that the design printed shows which of the two
    // counts: the automatic print goes by the configured style and not by this choice.
    f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->setCurrentIndex(0);
    f.click(QStringLiteral("cmd_New"));
    report::setPrintHandler(nullptr);
    // A missing print right is no error: the voucher is saved, nothing is printed and nothing is
    // said.
    QCOMPARE(f.texts(), QStringList());
    // Printed at once, in the configured default style.
    QCOMPARE(designs.size(), printed);
    // The list is empty in the row without the right, and first() must not be called on an empty
    // list.
    if (printed)
        QCOMPARE(designs.first(), QStringLiteral("rpt_OAVoucher4"));
    QVERIFY(viewers().isEmpty());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestOAVoucher)
#include "tst_oavoucher.moc"

/*
 * Drives the three detail voucher screens, BK, FR and RA, through their own widgets and checks
 * what they show, store and print. The data functions cross the database engines with kScreens; a
 * test then builds its own Fixture, stores vouchers and patients, opens the screen, clicks and
 * types, and compares texts, recorded messages and table rows. The helpers in the unnamed
 * namespace hide the differences between the five entry rows and catch printed reports and search
 * lists. Those two hooks are global and hold references to locals, so they are taken out again
 * before the test that set them ends.
 */
#include "core/printing/protocol.h"
#include "core/services/formservices.h"
#include "fixture.h"
#include "platform/db/values.h"
#include "platform/report/report.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "vouchers/common/detaillists.h"
#include "vouchers/common/recordscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using ui::DataCombo;
using voucherstest::Fixture;

namespace {

// One screen under test. Its values go into the data table as QString columns, so the tests work
// on the fetched copies and not on this struct.
struct Screen
{
    // Given to Fixture::open and expected back as the screen's objectName. Characters 4 and 5 must
    // be the prefix, because tests without a prefix column cut it out: "frm_BKVoucher".mid(4, 2)
    // gives "BK".
    const char* name;
    // Stands before the hyphen in a stored number, as in "BK-4", and inside the caption and the
    // default remarks.
    const char* prefix;
    // The leading blank belongs to the title; the comparison with windowTitle() is exact.
    const char* windowTitle;
};

// A screen added here joins the data functions that loop over this table. productCodeAndDose_data
// names its screens itself, and presetsDose names one, so both need a look as well.
const Screen kScreens[] = {
    {"frm_BKVoucher", "BK", " Patients BK (Backache) Detail Information"},
    {"frm_FRVoucher", "FR", " Patients FR (Fracture) Detail Information"},
    {"frm_RAVoucher", "RA", " Patients RA (Rheumatod Arthritis) Detail Information"},
};

// One row per engine and detail screen.
void addScreenRows()
{
    // Values are streamed into a row in the order of these columns, while QFETCH finds them by
    // name. A test may leave columns unfetched, but fetching a name that is not declared here
    // fails.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("title");
    // The row tag is the engine, a slash and the screen, ending for example in "/frm_BKVoucher",
    // so one combination can be picked on the command line.
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens)
            QTest::newRow(qPrintable(engine + '/' + screen.name))
                << engine << QString(screen.name) << QString(screen.prefix)
                << QString(screen.windowTitle);
}

// A stored detail voucher as the screens write one: no type.
qint32 addDetailVoucher(Fixture& f, const QString& prefix, int number, int patientId)
{
    // Number 4 with prefix "BK" is stored as "BK-4". Address and doctor are fixed at 1, and other
    // tests count on the rest: the date prints as "02-Jan-2024", and the remark "stored" is what a
    // cancelled edit must bring back.
    f.db().execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, VoucherDate, AddressID, "
                                  "PatientID, Amount, Revisit, PanelCase, Remarks, DoctorID) "
                                  "VALUES (?, ?, 1, ?, 0, 0, 0, 'stored', 1)"),
                   {prefix + '-' + QString::number(number), QDate(2024, 1, 2), patientId});
    // Read on the same connection straight after the insert; another insert in between would hand
    // back a different key.
    return qint32(f.db().lastInsertId());
}

// Starts a new voucher for a new patient with a complete patient block, typed as the user
// types.
void beginValidNew(Fixture& f)
{
    // cmd_New has two jobs. In Browse it begins a voucher, and while one is open it saves, so the
    // second click on it in a test is the save.
    f.click(QStringLiteral("cmd_New"));
    // The address must be a chosen row and not mere text: validationOrder puts "x" into this list
    // and gets the address message.
    f.find<DataCombo>(QStringLiteral("dbc_Address"))->setBoundValue(1);
    // Ticked before the name is entered, so that the name counts as a new patient's. Space toggles
    // the box, so a second press, as in validationOrder, unticks it.
    QTest::keyClick(f.find(QStringLiteral("Chk_NewEntry")), Qt::Key_Space);
    // The apostrophe would break a statement that pasted the name between quotes; firstNewVoucher
    // reads the name back from the table.
    f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("O'Brien"));
    // A fraction, so that an age cut to a whole number on its way to the table would show.
    f.type(QStringLiteral("txt_Age"), QStringLiteral("45.5"));
    f.type(QStringLiteral("txt_Phone"), QStringLiteral("0300-1234567"));
    f.type(QStringLiteral("txt_Address"), QStringLiteral("House 4, Street 9"));
}

// What a test wants to know about one report. printed() copies it out while the print handler
// runs, so it can be examined after the action has ended. The order of the fields matters to the
// braces that build it there.
struct Printed
{
    QString design;
    QString title;
    // Index 0 holds formula 1. So value(1) is formula 2, the line with patient and date, and
    // value(3) is formula 4, the letterhead flag.
    QVariantList formulas; // 1 to 4
    QStringList columns;
    // Record counts in the order of printing::kPrescriptionSubreports; a change of that order
    // moves the expected numbers too.
    QList<int> subreportRows;
    QStringList medicines; // title and dose of each medicine line
    QStringList avoid;     // the avoid titles
    // Read from the report's main record set, so it tells which voucher was printed and not which
    // one the screen shows.
    QString voucherNo;
    QStringList lines; // the pages' texts
};

// The folder that screenshots and printed pages are written to for a look; none: not written.
QString lookFolder()
{
    // An unset variable yields an empty string, which both writers test before they touch the
    // disk.
    return qEnvironmentVariable("TIBRA_SCREENSHOT_DIR");
}

// The picture is for people to look at; no test compares it. The name given becomes the file name,
// with ".png" added.
void grabForALook(Fixture& f, const QString& name)
{
    if (!lookFolder().isEmpty())
        f.screen->grab().save(lookFolder() + '/' + name + QStringLiteral(".png"));
}

// Runs an action and keeps what reached the printer; nothing when nothing was printed. The
// pages go to a PDF file of the name given for a look.
std::optional<Printed> printed(const std::function<void()>& action, const QString& pdf = {})
{
    // Stays empty unless the handler runs, which is how a test tells "nothing printed" from a
    // report with empty fields. If an action printed twice, the later report would replace the
    // earlier one.
    std::optional<Printed> result;
    // The lambda holds references to the result and to the file name, so it must not stay
    // installed after this function returns.
    report::setPrintHandler([&](const report::Report& r, const QString&) {
        if (!lookFolder().isEmpty() && !pdf.isEmpty())
            r.writePdf(lookFolder() + '/' + pdf + QStringLiteral(".pdf"));
        // The braces follow the field order of Printed: name and title, then six empty fields from
        // formulas to voucherNo that are filled below, then the rendered lines. A field put in
        // between needs its own place here.
        Printed p{r.name(), r.reportTitle(), {}, {}, {}, {}, {}, {}, r.render().lines()};
        for (int i = 1; i <= 4; ++i)
            p.formulas << r.formula(i);
        // Only the column names and the current row's voucher number are needed, so a reference is
        // enough and the position is not moved.
        const db::Recordset& main = r.dataSource();
        for (int c = 0; c < main.fieldCount(); ++c)
            p.columns << main.fieldName(c);
        p.voucherNo = main.text(QStringLiteral("VoucherNo"));
        for (const QString& name : printing::kPrescriptionSubreports)
            p.subreportRows << r.subreport(name)->dataSource().recordCount();
        // Held as a local Recordset because the loop moves its position, which the const reference
        // used for the main data would not allow.
        db::Recordset medicines = r.subreport(QStringLiteral("rpt_Prescription.rpt"))->dataSource();
        for (medicines.moveFirst(); !medicines.eof(); medicines.moveNext())
            p.medicines << medicines.text(QStringLiteral("ProductTitle")) + " / " +
                               medicines.text(QStringLiteral("DoseName"));
        // The title is taken by position, column 0, and not by name; for segment 3 it is the Urdu
        // title "Cheeni".
        db::Recordset avoid = r.subreport(QStringLiteral("rpt_Avoid.rpt"))->dataSource();
        for (avoid.moveFirst(); !avoid.eof(); avoid.moveNext())
            p.avoid << avoid.value(0).toString();
        result = p;
        return true;
    });
    // The report must reach the handler before the action returns, since the next line takes the
    // handler out.
    action();
    report::setPrintHandler(nullptr);
    return result;
}

// Takes the number from the navigator's record set, where it carries its prefix ("BK-3"); the box
// txt_VNo holds the bare number. Comparing this value therefore also proves which complaint's
// voucher is shown.
QString shownNo(Fixture& f)
{
    return f.screen->navigator().Rs.text("VoucherNo");
}

// Tells the one screen where the dose follows the product: choosing product 101 there fills in its
// default dose, and emptying the product list empties the dose. The other two leave the dose
// alone.
bool presetsDose(const QString& screen)
{
    return screen == QLatin1String("frm_BKVoucher");
}

// One entry row: its tab page, its boxes in the order the user fills them, Add and the grid.
struct EntryRow
{
    // Index into the tabs of SSTab1, counted from 0: Other, Advised, Therapy, Avoid, Medicine.
    int page;
    // The order counts twice: fillRow puts the first value into the first box, and enterLine
    // presses Enter in the last one.
    QStringList boxes;
    QString add;
    QString grid;
};

// "Other", "Advised", "Therapy", "Avoid" or "Medicine".
EntryRow entryRow(const QString& list)
{
    // The names are spelled as the widgets' object names are, "Disesase" included, since the
    // lookup needs an exact match.
    if (list == QLatin1String("Other"))
        return {
            0, {"txt_DiseasesCode", "txt_PatientValue"}, "Cmd_AddDisesase", "Grid_OtherDisease"};
    if (list == QLatin1String("Medicine"))
        return {4, {"txt_ItemCode", "txt_DoseCode", "txt_Days"}, "cmd_AddPrescription", "Grid"};
    // The three segment lists share one naming pattern: "Advised" gives page 1, txt_GroupAdvised,
    // txt_CategoryAdvised, Cmd_AddAdvised and Grid_Advised. The last branch takes whatever is
    // neither "Advised" nor "Therapy" as page 3, so the list name must be one of the five.
    const int page = list == QLatin1String("Advised")   ? 1
                     : list == QLatin1String("Therapy") ? 2
                                                        : 3;
    return {page, {"txt_Group" + list, "txt_Category" + list}, "Cmd_Add" + list, "Grid_" + list};
}

// Widgets on a page that is not current are hidden and cannot hold the focus, so a test that
// types, clicks or checks focus on a page shows it first.
void showPage(Fixture& f, int page)
{
    f.find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(page);
}

// Types values ("11|high") into a row's first boxes, its page shown first.
void fillRow(Fixture& f, const QString& list, const QString& values)
{
    // With "Advised" and "2|1" this types 2 into txt_GroupAdvised and then 1 into
    // txt_CategoryAdvised. The group has to come first, because a change of group empties the
    // segment part.
    const EntryRow row = entryRow(list);
    showPage(f, row.page);
    // Splitting an empty string would give one empty value, not none, and the first box would then
    // be typed into; the empty list leaves the row untouched.
    const QStringList typed = values.isEmpty() ? QStringList() : values.split('|');
    // Fewer values than boxes leave the later boxes alone, which the tests of incomplete rows use.
    // More values than boxes would run past the end of the list.
    for (int i = 0; i < typed.size(); ++i)
        f.type(row.boxes[i], typed[i]);
}

// Fills a row and presses Enter in its last box, which adds the line.
void enterLine(Fixture& f, const QString& list, const QString& values)
{
    // The last box is the patient value, the segment code or the days, depending on the list.
    // Whether the line was taken is left to the caller, who checks gridRows and the messages.
    fillRow(f, list, values);
    QTest::keyClick(f.find(entryRow(list).boxes.last()), Qt::Key_Return);
}

int gridRows(Fixture& f, const QString& list)
{
    // The header counts as a row: an empty grid gives 1 and a grid with one line gives 2.
    return f.find<ui::FlexGrid>(entryRow(list).grid)->rows();
}

void clickLine(ui::FlexGrid* grid, int line)
{
    const QModelIndex cell = grid->model()->index(line - 1, 2);
    // visualRect is relative to the viewport, so a line scrolled out of view would give a point
    // outside it.
    grid->scrollTo(cell);
    // An item view receives its mouse events on the viewport; a click sent to the grid itself
    // would not select the cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

// Lets a test name a pick list or a code box alike. The pick list is tried first, and findChild
// gives null when no DataCombo has that name, which leaves the plain line edit.
QString text(Fixture& f, const QString& name)
{
    if (auto* list = f.screen->findChild<DataCombo*>(name))
        return list->text();
    return f.find<QLineEdit>(name)->text();
}

// The search lists choose the row that shows a text; none closes them without a choice.
// Counts the lists shown.
void chooseInSearchLists(const QString& shownText, int& shown)
{
    // The handler stays installed after this function returns and keeps a reference to the
    // caller's counter, so the caller has to reset it before the counter goes out of scope. The
    // text is captured by value and has no such tie.
    search::SearchList::setListHandler(
        [shownText, &shown](const search::SearchList&, const db::Recordset& rows) {
            ++shown;
            // A copy to walk through, since the rows arrive as const.
            db::Recordset r = rows;
            // Counts rows from 0 in step with the record set. The first row with a cell equal to
            // the text wins, whichever column the cell is in.
            int index = 0;
            for (r.moveFirst(); !r.eof(); r.moveNext(), ++index)
                for (int c = 0; c < r.fieldCount(); ++c)
                    if (!shownText.isEmpty() && r.value(c).toString() == shownText)
                        return index;
            // Reached for an empty text and for a text that no cell holds; it stands for closing
            // the list without a choice.
            return -1;
        });
}

} // namespace

// Qt Test runs the private slots in the order declared, calling a slot once for each row that its
// "_data" partner adds. The slots share no members: a test takes its state from its own Fixture,
// so the order carries no meaning. A new test that fetches an engine and a screen needs a "_data"
// slot too.
class TestDetailVouchers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithItsCaptions_data() { addScreenRows(); }
    void opensWithItsCaptions();
    void firstNewVoucher_data() { addScreenRows(); }
    void firstNewVoucher();
    void numbersAfterTheHighest_data() { addScreenRows(); }
    void numbersAfterTheHighest();
    void walksItsOwnPrefixOnly_data() { addScreenRows(); }
    void walksItsOwnPrefixOnly();
    void goByNumericValue_data() { addScreenRows(); }
    void goByNumericValue();
    void validationOrder_data();
    void validationOrder();
    void lastVisitStaysInThePanel_data() { addScreenRows(); }
    void lastVisitStaysInThePanel();
    void updateKeepsNumberAndDoctor_data() { addScreenRows(); }
    void updateKeepsNumberAndDoctor();
    void printsOnTheLetterhead_data();
    void printsOnTheLetterhead();
    void printWithoutPatientRow_data() { addScreenRows(); }
    void printWithoutPatientRow();
    void productCodeAndDose_data();
    void productCodeAndDose();
    void updateShowsTheEditedVoucher_data() { addScreenRows(); }
    void updateShowsTheEditedVoucher();
    void deleteShowsTheNeighbour_data() { addScreenRows(); }
    void deleteShowsTheNeighbour();
    void addInBrowseDoesNothing_data() { addScreenRows(); }
    void addInBrowseDoesNothing();
    void rightsWords_data();
    void rightsWords();
    void segmentGroupChange_data() { addScreenRows(); }
    void segmentGroupChange();
    void searchLists_data();
    void searchLists();
    void addChecks_data();
    void addChecks();
    void duplicatesById_data();
    void duplicatesById();
    void clearKeepsValueAndGroup_data() { addScreenRows(); }
    void clearKeepsValueAndGroup();
    void pullBack_data() { addScreenRows(); }
    void pullBack();
    void codeBoxes_data() { addScreenRows(); }
    void codeBoxes();
    void linesTypedAndSaved_data() { addScreenRows(); }
    void linesTypedAndSaved();
    void focusOrder_data() { addScreenRows(); }
    void focusOrder();
    void windowAndPanel_data() { addScreenRows(); }
    void windowAndPanel();
    void nullGenderShowsMale_data() { addScreenRows(); }
    void nullGenderShowsMale();
    void printStyleBackToFirst_data() { addScreenRows(); }
    void printStyleBackToFirst();
    void updateOfDeletedVoucher_data() { addScreenRows(); }
    void updateOfDeletedVoucher();
    void printHoldsItsButtons_data() { addScreenRows(); }
    void printHoldsItsButtons();
    void navigationEnds_data() { addScreenRows(); }
    void navigationEnds();
    void deleteTheOldest_data() { addScreenRows(); }
    void deleteTheOldest();
    void voucherWithoutItsPatient_data() { addScreenRows(); }
    void voucherWithoutItsPatient();
    void numericBoxes_data();
    void numericBoxes();
    void prerequisites_data();
    void prerequisites();
    void autoPrintAfterSave_data();
    void autoPrintAfterSave();
    void cancelAndCloseGuard_data() { addScreenRows(); }
    void cancelAndCloseGuard();
    void lastVisitSections_data() { addScreenRows(); }
    void lastVisitSections();
    void updateKeepsLineWithoutDose_data() { addScreenRows(); }
    void updateKeepsLineWithoutDose();
    void updateToNewPatient_data() { addScreenRows(); }
    void updateToNewPatient();
    void numberTakenMeanwhile_data() { addScreenRows(); }
    void numberTakenMeanwhile();
    void failedSaveLeavesNothing_data() { addScreenRows(); }
    void failedSaveLeavesNothing();
    void navigationTargetGone_data() { addScreenRows(); }
    void navigationTargetGone();
    void printsEachLineWithItsDose_data() { addScreenRows(); }
    void printsEachLineWithItsDose();
    // Qt Test calls this after each data row, failed ones included. A viewer left open by one row
    // would otherwise spoil the next check that no viewer is open.
    void cleanup() { voucherstest::closeViewers(); }
};

void TestDetailVouchers::opensWithItsCaptions()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    QFETCH(QString, title);
    Fixture f(engine, voucherstest::kAllRights, 3);
    f.open(screen);
    QCOMPARE(f.screen->objectName(), screen);
    QCOMPARE(f.screen->windowTitle(), title);
    // The caption is shorter than the window title: "Patients BK Detail Information", without the
    // complaint in brackets.
    QCOMPARE(f.find<QLabel>(QStringLiteral("lbl_Caption"))->text(),
             QStringLiteral("Patients ") + prefix + QStringLiteral(" Detail Information"));
    auto* pages = f.find<QTabWidget>(QStringLiteral("SSTab1"));
    QStringList captions;
    // tabText returns the text with its ampersand, which marks the shortcut key, so the expected
    // captions carry it as well.
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    QCOMPARE(captions, (QStringList{"&1.Other Diseases", "&2.Advised Sec.", "&3.Physio Therapy",
                                    "&4.Avoid/Dont Take", "&5.Prescription Info"}));
    // Two styles, the first preset whatever the prescription screens' default.
    auto* styles = f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"));
    QCOMPARE(styles->count(), 2);
    QCOMPARE(styles->itemText(1), QStringLiteral("Style-2"));
    QCOMPARE(styles->currentIndex(), 0);
    QCOMPARE(f.find<QPushButton>(QStringLiteral("cmd_Search"))->text(), QStringLiteral("Searc&h"));
    // isHidden tells whether the widget itself was hidden. A check on isVisible would also pass
    // for a widget that merely sits on a page not shown.
    QVERIFY(f.find(QStringLiteral("dbc_VoucherType"))->isHidden());
    QVERIFY(f.find(QStringLiteral("txt_PhysioCharges"))->isHidden());
    for (const char* clearGrid : {"Check1", "Check2", "Check3", "Check4", "Check5"})
        QVERIFY(f.find(QLatin1String(clearGrid))->isHidden());
    // Checked again with a new voucher open, as the mode might bring the box back. cmd_Close then
    // cancels that entry and leaves the screen open.
    f.click(QStringLiteral("cmd_New"));
    QVERIFY(f.find(QStringLiteral("Check5"))->isHidden());
    f.click(QStringLiteral("cmd_Close"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_PatientValue"))->maxLength(), 50);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->lineEdit()->maxLength(), 50);
    // The limits count characters and are the screens' own; failedSaveLeavesNothing has to go
    // around one of them to make an insert fail.
    const QList<QPair<const char*, int>> limits{
        {"txt_VNo", 10},       {"txt_Age", 10},     {"txt_Amount", 10},      {"txt_Revisit", 10},
        {"txt_PatientID", 12}, {"txt_Phone", 30},   {"txt_NICNo", 30},       {"txt_Address", 150},
        {"txt_Remarks", 150},  {"txt_ItemCode", 8}, {"txt_DiseasesCode", 8}, {"txt_GroupAvoid", 8}};
    for (const auto& [box, limit] : limits)
        QCOMPARE(f.find<QLineEdit>(QLatin1String(box))->maxLength(), limit);
    QCOMPARE(f.find<QGroupBox>(QStringLiteral("Frame9"))->title(),
             QString(36, ' ') + QStringLiteral("* LAST VISIT DETAIL *"));
    // The three screens ask for their rights under one and the same key. value(0) gives an empty
    // string if no key was asked for, so the comparison fails instead of reading past the end.
    QCOMPARE(f.rightsKeys.value(0), QStringLiteral("mnuPatientOAVoucher"));
}

// New on an empty set: number 1 with its remarks, stored under the prefix without a type.
void TestDetailVouchers::firstNewVoucher()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.open(screen);
    beginValidNew(f);
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("1"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("Patient ") + prefix + QStringLiteral(".V.No. 1"));
    // The voucher being entered is counted already, hence 1/1 on an empty table.
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/1"));
    f.find<QLineEdit>(QStringLiteral("txt_Revisit"))->setText(QStringLiteral("7"));
    QTest::keyClick(f.find(QStringLiteral("Chk_Panel")), Qt::Key_Space);
    f.click(QStringLiteral("cmd_New"));
    // No recorded message means that validation passed and the number shown was still free at the
    // save.
    QCOMPARE(f.texts(), QStringList());

    const db::Recordset row = f.db().execute(QStringLiteral("SELECT * FROM Voucher"));
    QCOMPARE(row.recordCount(), 1);
    QCOMPARE(row.text("VoucherNo"), prefix + QStringLiteral("-1"));
    QVERIFY(row.value("VoucherType").isNull());
    QCOMPARE(row.integer("DoctorID"), 1);
    QCOMPARE(row.value("Amount").toDouble(), 0.0);
    QCOMPARE(row.value("Revisit").toDouble(), 7.0);
    QCOMPARE(row.integer("PanelCase"), 1);
    // The patient is looked up by the key stored in the voucher, which proves both that the row
    // was registered and that the voucher points to it.
    const db::Recordset patient = f.db().execute(
        QStringLiteral("SELECT PatientName, Age, LoginID FROM PatientsInfo WHERE PatientID = ?"),
        {row.value("PatientID")});
    QCOMPARE(patient.text("PatientName"), QStringLiteral("O'Brien"));
    QCOMPARE(patient.value("Age").toDouble(), 45.5);
    QCOMPARE(patient.integer("LoginID"), 7);
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    // After the save the screen is back in Browse on the voucher just stored, now read from the
    // record set with its prefix.
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-1"));
}

void TestDetailVouchers::numbersAfterTheHighest()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addDetailVoucher(f, prefix, 9, 1);
    // As text "BK-9" sorts after "BK-10", so a text maximum would propose 10 again. The numeric
    // maximum is 10 and the next number 11.
    addDetailVoucher(f, prefix, 10, 1);
    // Another complaint's higher number is no concern of this screen's.
    addDetailVoucher(f, prefix == "BK" ? "FR" : "BK", 40, 1);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("11"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("Patient ") + prefix + QStringLiteral(".V.No. 11"));
    // Two stored vouchers of this prefix and the new one make 3 of 3; the voucher numbered 40
    // under the other prefix is not counted.
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:3/3"));
    QVERIFY(f.find(QStringLiteral("txt_PatientID"))->hasFocus());
    QVERIFY(!f.find(QStringLiteral("cmd_Search"))->isEnabled());
}

// The other prefixes' vouchers, and the prescriptions, are never walked.
void TestDetailVouchers::walksItsOwnPrefixOnly()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    // The same number 3 under each prefix, so that the number alone cannot tell the vouchers
    // apart.
    for (const Screen& other : kScreens)
        addDetailVoucher(f, other.prefix, 3, 1);
    f.addVoucher(4, 1);
    // "XBK-5" contains the prefix without starting with it. A search for the prefix anywhere in
    // the number would count it and show 1/2 or 2/2.
    addDetailVoucher(f, QStringLiteral("X") + prefix, 5, 1);
    f.open(screen);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/1"));
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-3"));
    // With a single voucher in the set, a move in any direction must end on it. The messages that
    // the moves may give are not compared here.
    for (const char* button : {"cmd_First", "cmd_Previous", "cmd_Next", "cmd_Last"}) {
        f.click(QLatin1String(button));
        QCOMPARE(shownNo(f), prefix + QStringLiteral("-3"));
    }
}

void TestDetailVouchers::goByNumericValue()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    for (int n : {5, 12, 20})
        addDetailVoucher(f, prefix, n, 1);
    f.open(screen);
    // The leading zero is dropped in reading: "012" is 12 and finds BK-12, the second of the
    // three.
    f.type(QStringLiteral("txt_VNo"), QStringLiteral("012"));
    f.click(QStringLiteral("cmd_GO"));
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-12"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/3"));
    // 13 lies between stored numbers. The search has to report it as not found and not settle on a
    // neighbour, and the voucher shown stays.
    f.type(QStringLiteral("txt_VNo"), QStringLiteral("13"));
    f.click(QStringLiteral("cmd_GO"));
    QCOMPARE(f.texts(), QStringList{"Sorry.. Voucher No Not Found..."});
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-12"));
}

void TestDetailVouchers::validationOrder_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    // An index into the messages here and into the breaks of validationOrder, so the two lists
    // must keep the same length and order.
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("message");
    // The order is that in which the screen checks. Eight messages and three screens make 24 rows
    // per engine.
    const QStringList messages{"Please Select The Hospital Address",
                               "Invalid or Missing V.No.",
                               "Invalid or Missing Patient ID",
                               "Patient Name is missing...",
                               "Invalid or Missing Age",
                               "Invalid or Missing Phone No",
                               "Invalid or Missing Patient Address",
                               "Invalid Patient ID..."};
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens)
            for (int check = 0; check < messages.size(); ++check)
                QTest::newRow(qPrintable(engine + '/' + screen.name + '/' + messages[check]))
                    << engine << QString(screen.name) << check << messages[check];
}

// Each row breaks one check and every later one: the first broken check speaks. The last is
// a new voucher for a patient number that names no patient, "New Entry" unticked.
void TestDetailVouchers::validationOrder()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(int, failing);
    QFETCH(QString, message);
    Fixture f(engine);
    f.open(screen);
    beginValidNew(f);
    // This second Space unticks "New Entry", so the screen expects a registered patient and number
    // 99 becomes an error.
    QTest::keyClick(f.find(QStringLiteral("Chk_NewEntry")), Qt::Key_Space);
    // The number goes in before age, phone and address, because typing a number can load a
    // patient's block; what is typed after it stands.
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("99"));
    f.type(QStringLiteral("txt_Age"), QStringLiteral("30"));
    f.type(QStringLiteral("txt_Phone"), QStringLiteral("0300-1234567"));
    f.type(QStringLiteral("txt_Address"), QStringLiteral("House 4"));
    // Entry i spoils what check i looks at. The last one does nothing, since the unknown number 99
    // already breaks that check.
    const QList<std::function<void()>> breaks{
        [&] { f.find<DataCombo>(QStringLiteral("dbc_Address"))->setText(QStringLiteral("x")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_VNo"))->setText(QStringLiteral("0")); },
        [&] { f.type(QStringLiteral("txt_PatientID"), QString()); },
        [&] { f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral(" ")); },
        [&] { f.type(QStringLiteral("txt_Age"), QStringLiteral("0")); },
        [&] { f.type(QStringLiteral("txt_Phone"), QStringLiteral("  ")); },
        [&] { f.type(QStringLiteral("txt_Address"), QString()); },
        [] {},
    };
    // With failing at 4 the age becomes 0, the phone blanks and the address empty, while 99 names
    // no patient. Four checks are broken, and just the age message may appear.
    for (int check = failing; check < breaks.size(); ++check)
        breaks[check]();
    // Drops what the entry itself may have recorded, so the comparison below sees the save alone.
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList{message});
    // The unknown patient is the one case whose title is compared; the text is spelled as the
    // screen shows it.
    if (failing == breaks.size() - 1)
        QCOMPARE(f.messages.first().title, QStringLiteral("Repetation Discouraged"));
    // A refused save must write nothing and must stay in New, so that the user can go on with the
    // same entry.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
    QCOMPARE(f.screen->voucherMode(), int(vouchers::New));
}

// The previous voucher of any kind shows in the panel; the caption stays, nothing is carried
// into the entry, and a registered name typed while "New Entry" is ticked is a new patient's:
// it shows no registered patient.
void TestDetailVouchers::lastVisitStaysInThePanel()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addPatient(2, QStringLiteral("Bilal"));
    // Stored through addVoucher, so it is a prescription and not one of this screen's numbers; the
    // panel must find it all the same.
    const qint32 previous = f.addVoucher(3, 1, QStringLiteral("old remarks"));
    f.addLine(previous, QStringLiteral("PRESCRIPTION"), {{"ProductID", 1}, {"DoseID", 2}});
    const QString caption = QString(36, ' ') + QStringLiteral("* LAST VISIT DETAIL *");
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("1"));
    auto* panel = f.find<ui::FlexGrid>(QStringLiteral("Grid_Prv"));
    // Row 0 is the header. This check stands before the read of row 1, which exists only if the
    // panel was filled.
    QVERIFY(panel->rows() > 1);
    QCOMPARE(panel->textMatrix(1, 1), QStringLiteral("Panadol"));
    QCOMPARE(f.find<QGroupBox>(QStringLiteral("Frame9"))->title(), caption);
    // The earlier voucher's "old remarks" must not replace the default remarks of the new one.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("Patient ") + prefix + QStringLiteral(".V.No. 1"));
    for (vouchers::DetailList* list : f.screen->detailLists())
        QCOMPARE(list->lines().size(), 0);

    // The box is ticked after patient 1 has been loaded, so there is something that a wrong lookup
    // of the typed name would overwrite.
    QTest::keyClick(f.find(QStringLiteral("Chk_NewEntry")), Qt::Key_Space);
    auto* names = f.find<DataCombo>(QStringLiteral("dbc_Patient"));
    names->setFocus();
    names->setText(QString());
    QTest::keyClicks(names, QStringLiteral("Bilal"));
    // Number box, list and panel still belong to patient 1. Had the name been looked up, the
    // number would be 2 and Panadol would be gone from the panel.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->text(), QStringLiteral("1"));
    QVERIFY(!names->hasChosenRow());
    QCOMPARE(panel->textMatrix(1, 1), QStringLiteral("Panadol"));
}

// An update rewrites the shown fields and keeps the number and the doctor.
void TestDetailVouchers::updateKeepsNumberAndDoctor()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 key = addDetailVoucher(f, prefix, 4, 1);
    // New vouchers get doctor 1, so a stored 3 shows whether the update leaves the column alone or
    // writes the default over it.
    f.db().execute(QStringLiteral("UPDATE Voucher SET DoctorID = 3 WHERE VoucherID = ?"), {key});
    f.open(screen);
    f.click(QStringLiteral("cmd_Edit"));
    QVERIFY(f.find(QStringLiteral("dbc_Patient"))->hasFocus());
    // Edit asks first and goes on, because the fixture has no other answer queued.
    QCOMPARE(f.texts(), QStringList{"Are you sure you want to Edit this Record..."});
    f.type(QStringLiteral("txt_Remarks"), QStringLiteral("back again"));
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());
    const db::Recordset row = f.db().execute(
        QStringLiteral("SELECT VoucherNo, DoctorID, Remarks, VoucherType FROM Voucher"));
    // One row proves that the save changed the voucher in place and did not add a second one.
    QCOMPARE(row.recordCount(), 1);
    QCOMPARE(row.text("VoucherNo"), prefix + QStringLiteral("-4"));
    QCOMPARE(row.integer("DoctorID"), 3);
    QCOMPARE(row.text("Remarks"), QStringLiteral("back again"));
    QVERIFY(row.value("VoucherType").isNull());
}

void TestDetailVouchers::printsOnTheLetterhead_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    // Index in the style list; -1 leaves none chosen.
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("patientChosen");
    // Expected value of formula 4, true for "Style-2" alone.
    QTest::addColumn<bool>("flag");
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens) {
            const QString name = engine + '/' + screen.name + '/';
            QTest::newRow(qPrintable(name + "Style-1"))
                << engine << QString(screen.name) << 0 << true << false;
            QTest::newRow(qPrintable(name + "Style-2"))
                << engine << QString(screen.name) << 1 << true << true;
            QTest::newRow(qPrintable(name + "none chosen, no patient in the list"))
                << engine << QString(screen.name) << -1 << false << false;
        }
}

// Both styles on the letterhead design, without its pictures; the advice and therapy lines
// reach both of their sub-reports. "Style-2" prints the letterhead doctor over the patient,
// "Style-1" leaves the letterhead off for paper that has it printed.
void TestDetailVouchers::printsOnTheLetterhead()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(int, style);
    QFETCH(bool, patientChosen);
    QFETCH(bool, flag);
    Fixture f(engine);
    f.addPatient(12, QStringLiteral("Ali"));
    // This table has no prefix column, so the prefix is cut from the screen name.
    const qint32 key = addDetailVoucher(f, screen.mid(4, 2), 5, 12);
    // One line of each kind, five in all. The expected counts 1, 2, 2, 1, 1 come from them: advice
    // and therapy together make 2, and both of their sub-reports show those 2.
    f.addLine(key, "OTHERDETAIL", {{"OtherDetailID", 1}, {"PatientValue", "High"}});
    f.addLine(key, "ADVISED", {{"SegmentID", 1}});
    f.addLine(key, "THERAPY", {{"SegmentID", 2}});
    f.addLine(key, "AVOID", {{"SegmentID", 3}});
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}});
    f.open(screen);
    // Chosen after the screen has opened, because showing a voucher sets the list back to its
    // first entry.
    f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->setCurrentIndex(style);
    // A text that matches no patient leaves no chosen row, and the heading then carries the date
    // alone.
    if (!patientChosen)
        f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("nobody"));
    // The tests that expect a report at the print handler have Auto Print ticked before they
    // print. Space toggles the box, so this relies on its starting unticked.
    QTest::keyClick(f.find(QStringLiteral("chk_AutoPrint")), Qt::Key_Space);
    // The file name counts styles from 1, so index 0 ends in "style1" and the case with none
    // chosen in "style0".
    const std::optional<Printed> print =
        printed([&] { f.click(QStringLiteral("cmd_Print")); },
                screen + '-' + engine + QStringLiteral("-style") + QString::number(style + 1));
    // QVERIFY leaves the test when the optional is empty, so the accesses below have a report to
    // read.
    QVERIFY(print);
    QCOMPARE(print->design, QStringLiteral("rpt_OAVoucher"));
    QCOMPARE(print->title, QStringLiteral("Patient OA Voucher Report"));
    QCOMPARE(print->formulas.value(1).toString(),
             patientChosen
                 ? QStringLiteral("Patient ID & Name : 12 - Ali, As On Date : 02-Jan-2024")
                 : QStringLiteral("As On Date : 02-Jan-2024"));
    QCOMPARE(print->formulas.value(3).toBool(), flag);
    // The flag is checked in the rendered text too: the line "Doctor" appears with the letterhead
    // and is absent without it.
    QCOMPARE(print->lines.contains(QStringLiteral("Doctor")), flag);
    QCOMPARE(print->columns.size(), 30); // the vital signs among them
    // Compared without regard to case, so a picture column is noticed however its name is written.
    QVERIFY(!print->columns.contains("HeaderImage", Qt::CaseInsensitive));
    QVERIFY(!print->columns.contains("FooterImage", Qt::CaseInsensitive));
    QCOMPARE(print->subreportRows, (QList<int>{1, 2, 2, 1, 1}));
    // The button is held while a print runs and has to be usable again afterwards.
    QVERIFY(f.find(QStringLiteral("cmd_Print"))->isEnabled());
}

void TestDetailVouchers::printWithoutPatientRow()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    // Patient 44 has no row, so the report finds nothing for a voucher that does exist.
    addDetailVoucher(f, prefix, 5, 44);
    f.open(screen);
    f.messages.clear();
    const std::optional<Printed> print = printed([&] { f.click(QStringLiteral("cmd_Print")); });
    // No report reached the handler. The message and the absence of a viewer below show that the
    // preview was given up as well.
    QVERIFY(!print);
    QCOMPARE(f.texts(), QStringList{"No Data Found To Preview Report...."});
    QVERIFY(voucherstest::viewers().isEmpty());
}

// The screens are written out and not looped over, since the expected values differ. On BK product
// 101 brings dose code 2 and Clear leaves "0" in the code box; on the other two both stay empty.
void TestDetailVouchers::productCodeAndDose_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("doseCode");
    QTest::addColumn<QString>("codeAfterClear");
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/frm_BKVoucher")) << engine << "frm_BKVoucher"
                                                             << "2"
                                                             << "0";
        QTest::newRow(qPrintable(engine + "/frm_FRVoucher")) << engine << "frm_FRVoucher"
                                                             << ""
                                                             << "";
        QTest::newRow(qPrintable(engine + "/frm_RAVoucher")) << engine << "frm_RAVoucher"
                                                             << ""
                                                             << "";
    }
}

// A product code with a default dose: the backache screen presets the dose, the others leave
// it; after Clear and after Add the code box shows "0" there and is empty here. The user's own
// emptying of the product list writes "0" on every screen and empties the dose on backache.
void TestDetailVouchers::productCodeAndDose()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, doseCode);
    QFETCH(QString, codeAfterClear);
    Fixture f(engine);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    // Only the product code is typed, so whatever appears in the dose boxes was put there by the
    // screen.
    fillRow(f, QStringLiteral("Medicine"), QStringLiteral("101"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Item"))->text(), QStringLiteral("Panadol"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_DoseCode"))->text(), doseCode);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Dose"))->text(),
             doseCode.isEmpty() ? QString() : QStringLiteral("Twice a day"));
    // Clear takes away a preset dose as well, which leaves the dose list empty on each of the
    // three screens.
    f.click(QStringLiteral("cmd_ClearPrescription"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_ItemCode"))->text(), codeAfterClear);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Dose"))->text(), QString());

    // The second way to empty the row: a complete line is added, and the boxes must end up as they
    // did after Clear.
    enterLine(f, QStringLiteral("Medicine"), QStringLiteral("101|2|3"));
    QCOMPARE(gridRows(f, QStringLiteral("Medicine")), 2);
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_ItemCode"))->text(), codeAfterClear);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Dose"))->text(), QString());

    // The dose is typed here, so on FR and RA it has to outlast the emptying of the product.
    fillRow(f, QStringLiteral("Medicine"), QStringLiteral("102|2"));
    auto* item = f.find<DataCombo>(QStringLiteral("dbc_Item"));
    item->setFocus();
    // Selecting the text and pressing Delete goes through the list's own key handling, as a user's
    // emptying does; the screen's own clearing above leaves another value in the code box on FR
    // and RA.
    item->lineEdit()->selectAll();
    QTest::keyClick(item, Qt::Key_Delete);
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_ItemCode"))->text(), QStringLiteral("0"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Dose"))->text(),
             presetsDose(screen) ? QString() : QStringLiteral("Twice a day"));
}

// Another workstation stores a newer voucher meanwhile: the update still shows the voucher it
// updated, so that Delete and Print act on the one shown.
void TestDetailVouchers::updateShowsTheEditedVoucher()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addDetailVoucher(f, prefix, 1, 1);
    // The newest voucher when the screen opens, and so the one shown and edited.
    const qint32 edited = addDetailVoucher(f, prefix, 2, 1);
    f.open(screen);
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-2"));
    f.click(QStringLiteral("cmd_Edit"));
    // A second connection plays the other workstation. After this insert the edited voucher is no
    // longer the last one.
    f.database->openAnother().execute(
        QStringLiteral("INSERT INTO Voucher (VoucherNo, PatientID, DoctorID) VALUES (?, 1, 1)"),
        {prefix + QStringLiteral("-3")});
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());
    // A reload that went to the newest voucher would show number 3. The key and the count, 2 of 3,
    // show that the set was read again and the position kept.
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-2"));
    QCOMPARE(f.screen->navigator().CurrentID, edited);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/3"));
}

// Keys 100, 110 and 120: the newest deleted shows the one before it; the only voucher
// deleted leaves an empty set.
void TestDetailVouchers::deleteShowsTheNeighbour()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    // The keys are given with gaps of ten, so a neighbour cannot be found by adding or taking away
    // 1. The numbers are a tenth of the keys: 110 is stored as "BK-11".
    for (int key : {100, 110, 120})
        f.db().execute(QStringLiteral("INSERT INTO Voucher (VoucherID, VoucherNo, PatientID, "
                                      "DoctorID) VALUES (?, ?, 1, 1)"),
                       {key, prefix + '-' + QString::number(key / 10)});
    // A line on the voucher deleted first, to see that its lines go with it.
    f.addLine(120, "ADVISED", {{"SegmentID", 1}});
    f.open(screen);
    QCOMPARE(f.screen->navigator().CurrentID, 120);
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.screen->navigator().CurrentID, 110);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/2"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 0);
    // Two more deletions remove 110 and then 100, the last one left.
    f.click(QStringLiteral("cmd_Delete"));
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:0/0"));
    // With an empty set there is nothing to delete, whatever the rights say.
    QVERIFY(!f.find(QStringLiteral("cmd_Delete"))->isEnabled());
}

// While browsing, Enter in the days box and the Add and Clear buttons leave the shown
// voucher's lines and the entry row as they are.
void TestDetailVouchers::addInBrowseDoesNothing()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addDetailVoucher(f, prefix, 1, 1);
    f.open(screen);
    // Index 4 is the medicine list, matching its page. The cast is not checked, so the order of
    // detailLists() must hold.
    auto* medicines = static_cast<vouchers::MedicineList*>(f.screen->detailLists()[4]);
    // The row is made complete, with product 102, dose 2 and 5 days, so that nothing but the
    // Browse mode can keep the line out.
    medicines->txt_ItemCode->setText(QStringLiteral("102"));
    medicines->dbc_Item->setBoundValue(2);
    medicines->dbc_Dose->setBoundValue(2);
    medicines->txt_Days->setText(QStringLiteral("5"));
    QTest::keyClick(medicines->txt_Days, Qt::Key_Return);
    QTest::mouseClick(f.find(QStringLiteral("cmd_AddPrescription")), Qt::LeftButton);
    QCOMPARE(medicines->lines().size(), 0);
    QTest::mouseClick(f.find(QStringLiteral("cmd_ClearPrescription")), Qt::LeftButton);
    // The days still read 5 after the click on Clear, so that button has done nothing either.
    QCOMPARE(medicines->txt_Days->text(), QStringLiteral("5"));
    QCOMPARE(f.texts(), QStringList());
}

void TestDetailVouchers::rightsWords_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    // The rights come as one text of words; the four flags after it say which buttons that text
    // should enable.
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("print");
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens) {
            const QString name = engine + '/' + screen.name + '/';
            QTest::newRow(qPrintable(name + "all"))
                << engine << QString(screen.name) << voucherstest::kAllRights << true << true
                << true << true;
            // "ALLOWED" opens the screen and gives no right to change or print; those words have
            // to be there as well.
            QTest::newRow(qPrintable(name + "allowed only"))
                << engine << QString(screen.name) << "ALLOWED" << false << false << false << false;
            QTest::newRow(qPrintable(name + "edit without add"))
                << engine << QString(screen.name) << "ALLOWED, EDIT" << false << true << false
                << false;
            QTest::newRow(qPrintable(name + "nothing"))
                << engine << QString(screen.name) << "NOTHING" << false << false << false << false;
            // The words are compared with regard to case, so "add new, edit, print" counts for
            // nothing.
            QTest::newRow(qPrintable(name + "small letters are no rights"))
                << engine << QString(screen.name) << "ALLOWED, add new, edit, print" << false
                << false << false << false;
        }
}

// The prescription screens' rights; the search button does nothing and is enabled in Browse
// whatever the rights, and Update is enabled by the edit right alone.
void TestDetailVouchers::rightsWords()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, rights);
    QFETCH(bool, add);
    QFETCH(bool, edit);
    QFETCH(bool, remove);
    QFETCH(bool, print);
    Fixture f(engine, rights);
    f.addPatient(1, QStringLiteral("Ali"));
    // A stored voucher is needed because Delete is disabled on an empty set, which would hide the
    // effect of the rights.
    addDetailVoucher(f, screen.mid(4, 2), 1, 1);
    f.open(screen);
    QCOMPARE(f.rightsKeys.value(0), QStringLiteral("mnuPatientOAVoucher"));
    QCOMPARE(f.find(QStringLiteral("cmd_New"))->isEnabled(), add);
    QCOMPARE(f.find(QStringLiteral("cmd_Edit"))->isEnabled(), edit);
    QCOMPARE(f.find(QStringLiteral("cmd_Delete"))->isEnabled(), remove);
    QCOMPARE(f.find(QStringLiteral("cmd_Print"))->isEnabled(), print);
    QVERIFY(f.find(QStringLiteral("cmd_Search"))->isEnabled());
    f.click(QStringLiteral("cmd_Search"));
    QCOMPARE(f.texts(), QStringList());
    QVERIFY(voucherstest::viewers().isEmpty());
    // The rest needs an open edit, which the rows without the edit right cannot reach.
    if (!edit)
        return;
    f.click(QStringLiteral("cmd_Edit"));
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Edit));
    // In Edit this button saves the update. With "ALLOWED, EDIT" it was disabled in Browse, for
    // want of the add right, and is enabled now.
    QVERIFY(f.find(QStringLiteral("cmd_New"))->isEnabled());
    QVERIFY(!f.find(QStringLiteral("cmd_Search"))->isEnabled());
}

// A group chosen by its code empties the segment part and lists that group's segments only.
void TestDetailVouchers::segmentGroupChange()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    auto* segments = f.find<DataCombo>(QStringLiteral("dbc_CategoryAdvised"));
    // No group is preset: every group's segments are listed.
    QVERIFY(!f.find<DataCombo>(QStringLiteral("dbc_GroupAdvised"))->hasChosenRow());
    // Three segments in all: "Rest" and "Walk daily" in group 2 and "Sugar" in group 1. The counts
    // 2 and 1 below follow from that.
    QCOMPARE(segments->rowCount(), 3);
    // Group code 2 and then segment code 2, counted within the group, which is "Walk daily".
    fillRow(f, QStringLiteral("Advised"), QStringLiteral("2|2"));
    QCOMPARE(segments->rowCount(), 2);
    QCOMPARE(segments->text(), QStringLiteral("Walk daily"));
    // Typed while a segment of group 2 is chosen. That segment does not belong to group 1 and must
    // go, code and title alike.
    f.type(QStringLiteral("txt_GroupAdvised"), QStringLiteral("1"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_GroupAdvised"))->text(),
             QStringLiteral("Things To Avoid"));
    QCOMPARE(text(f, QStringLiteral("txt_CategoryAdvised")), QString());
    QCOMPARE(segments->text(), QString());
    QCOMPARE(segments->rowCount(), 1);
    QCOMPARE(segments->rowText(0), QStringLiteral("Sugar"));
    // The change of list must not pull the focus away while the user is still typing the code.
    QVERIFY(f.find(QStringLiteral("txt_GroupAdvised"))->hasFocus());
}

void TestDetailVouchers::searchLists_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("chosen"); // the row chosen in the list; empty: none
    QTest::addColumn<int>("shown");      // lists shown
    QTest::addColumn<QString>("list");   // the pick list after it, and its code box
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("codeBox");
    QTest::addColumn<QString>("code");
    // One case without engine and screen. The fields stand in the order of the columns above, from
    // page on.
    struct Row
    {
        const char* name;
        int page;
        const char* control;
        // Both Key_Return and Key_Enter, the one on the number pad, occur in the table.
        Qt::Key key;
        const char* chosen;
        // 0 marks the key that must open nothing; the other cases expect exactly one list.
        int shown;
        const char* list;
        const char* title;
        const char* codeBox;
        const char* code;
    };
    // Where a choice is made, the expected code is the chosen row's own, such as 102 for "Brufen".
    // F1 in txt_DoseCode opens no list, so dose and code stay empty although a text to choose is
    // given.
    const Row rows[] = {
        {"F1 other details", 0, "dbc_Diseases", Qt::Key_F1, "Blood Pressure", 1, "dbc_Diseases",
         "Blood Pressure", "txt_DiseasesCode", "12"},
        {"Enter other details", 0, "dbc_Diseases", Qt::Key_Return, "Diabetes", 1, "dbc_Diseases",
         "Diabetes", "txt_DiseasesCode", "11"},
        {"closed without a choice", 0, "dbc_Diseases", Qt::Key_F1, "", 1, "dbc_Diseases", "",
         "txt_DiseasesCode", ""},
        {"F1 group", 1, "dbc_GroupAdvised", Qt::Key_F1, "Advice", 1, "dbc_GroupAdvised", "Advice",
         "txt_GroupAdvised", "2"},
        // Without a group the segment is not found under group 0: its code shows as "0".
        {"F1 segment without group", 2, "dbc_CategoryTherapy", Qt::Key_F1, "Walk daily", 1,
         "dbc_CategoryTherapy", "Walk daily", "txt_CategoryTherapy", "0"},
        {"Enter group to avoid", 3, "dbc_GroupAvoid", Qt::Key_Enter, "Things To Avoid", 1,
         "dbc_GroupAvoid", "Things To Avoid", "txt_GroupAvoid", "1"},
        {"F1 product", 4, "dbc_Item", Qt::Key_F1, "Brufen", 1, "dbc_Item", "Brufen", "txt_ItemCode",
         "102"},
        {"F1 product code", 4, "txt_ItemCode", Qt::Key_F1, "Brufen", 1, "dbc_Item", "Brufen",
         "txt_ItemCode", "102"},
        {"F1 dose", 4, "dbc_Dose", Qt::Key_F1, "Twice a day", 1, "dbc_Dose", "Twice a day",
         "txt_DoseCode", "2"},
        {"F1 in another code box", 4, "txt_DoseCode", Qt::Key_F1, "Twice a day", 0, "dbc_Dose", "",
         "txt_DoseCode", ""},
    };
    // Ten cases on three screens make 30 rows for an engine.
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens)
            for (const Row& row : rows)
                QTest::newRow(qPrintable(engine + '/' + screen.name + '/' + row.name))
                    << engine << QString(screen.name) << row.page << QString(row.control)
                    << int(row.key) << QString(row.chosen) << row.shown << QString(row.list)
                    << QString(row.title) << QString(row.codeBox) << QString(row.code);
}

// F1, or Enter on a list without a chosen row, opens the list's search list; F1 in the
// product code box the product codes. A list closed without a choice changes nothing.
void TestDetailVouchers::searchLists()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(int, page);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, chosen);
    QFETCH(int, shown);
    QFETCH(QString, list);
    QFETCH(QString, title);
    QFETCH(QString, codeBox);
    QFETCH(QString, code);
    Fixture f(engine);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    showPage(f, page);
    int lists = 0;
    // From here on the handler counts into the local variable until it is taken out below.
    chooseInSearchLists(chosen, lists);
    QWidget* target = f.find(control);
    // The focus goes to the control first, as a user's would; its page has been shown just above,
    // since a hidden control cannot take it.
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    // Stands before the comparisons: one that fails leaves the function at once, and the handler
    // would go on with a reference to a variable that is gone.
    search::SearchList::setListHandler(nullptr);
    QCOMPARE(lists, shown);
    // List and code box are compared together, because a choice in the list has to write its code
    // into the box.
    QCOMPARE(text(f, list), title);
    QCOMPARE(text(f, codeBox), code);
    QCOMPARE(f.texts(), QStringList());
}

void TestDetailVouchers::addChecks_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("list");
    // In the form fillRow takes; an empty text leaves the whole row untouched.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Passed through the table as an int, and the recorded icon is cast to int for the comparison.
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("focus");
    struct Row
    {
        const char* name;
        const char* list;
        const char* typed;
        const char* message;
        ui::Icon icon;
        const char* focus;
    };
    // Values missing at the end of a row leave its later boxes empty. "2|9" names a segment that
    // group 2 does not have, so its title counts as missing. Product 102 serves for the missing
    // dose because it presets none on any screen; 101 would on BK. Days of 0 are treated like
    // empty days.
    const Row rows[] = {
        {"nothing chosen", "Other", "", "Diseses / Other Detail Title is Missing...",
         ui::Icon::Critical, "dbc_Diseases"},
        {"no value", "Other", "11", "Diseases Patient Value is Missing...", ui::Icon::Information,
         "txt_PatientValue"},
        {"value of blanks", "Other", "11|   ", "Diseases Patient Value is Missing...",
         ui::Icon::Information, "txt_PatientValue"},
        {"advice group", "Advised", "", "Advised Group Segment Title is Missing...",
         ui::Icon::Critical, "dbc_GroupAdvised"},
        {"advice code of nothing", "Advised", "2|9", "Advised Segment Title is Missing...",
         ui::Icon::Critical, "dbc_CategoryAdvised"},
        {"therapy group", "Therapy", "", "Therapy Group Segment Title is Missing...",
         ui::Icon::Critical, "dbc_GroupTherapy"},
        {"therapy segment", "Therapy", "2", "Therapy Segment Title is Missing...",
         ui::Icon::Critical, "dbc_CategoryTherapy"},
        {"avoid group", "Avoid", "", "Avoid Group Segment Title is Missing...", ui::Icon::Critical,
         "dbc_GroupAvoid"},
        {"avoid segment", "Avoid", "1", "Avoid Segment Title is Missing...", ui::Icon::Critical,
         "dbc_CategoryAvoid"},
        {"product", "Medicine", "", "Item Name or Title is Missing...", ui::Icon::Critical,
         "dbc_Item"},
        {"dose", "Medicine", "102", "Dose Name or Title is Missing...", ui::Icon::Critical,
         "dbc_Dose"},
        {"days empty", "Medicine", "102|2", "Prescription Days is Missing...", ui::Icon::Critical,
         "txt_Days"},
        {"days 0", "Medicine", "102|2|0", "Prescription Days is Missing...", ui::Icon::Critical,
         "txt_Days"},
    };
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens)
            for (const Row& row : rows)
                QTest::newRow(qPrintable(engine + '/' + screen.name + '/' + row.name))
                    << engine << QString(screen.name) << QString(row.list) << QString(row.typed)
                    << QString(row.message) << int(row.icon) << QString(row.focus);
}

// Add names the first missing part of its row, with its icon, and goes to it; the row keeps
// what was typed and the grid stays as it was.
void TestDetailVouchers::addChecks()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, focus);
    Fixture f(engine);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    fillRow(f, list, typed);
    const EntryRow row = entryRow(list);
    // Read after the typing, so codes that the screen rewrote or put in by itself belong to the
    // state that Add must keep.
    QStringList before;
    for (const QString& box : row.boxes)
        before << text(f, box);
    f.messages.clear();
    // The button is used here, not Enter in the last box as in enterLine, so both ways of adding
    // are covered among the tests.
    f.click(row.add);
    QCOMPARE(f.texts(), QStringList{message});
    QCOMPARE(int(f.messages.first().icon), icon);
    // The focus goes to the pick list for a missing title, and to the text box for a missing
    // patient value or missing days.
    QVERIFY(f.find(focus)->hasFocus());
    // The header alone: the refused line did not reach the grid.
    QCOMPARE(gridRows(f, list), 1);
    for (int i = 0; i < row.boxes.size(); ++i)
        QCOMPARE(text(f, row.boxes[i]), before[i]);
}

void TestDetailVouchers::duplicatesById_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("firstList");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("secondList");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<QString>("focus");
    struct Row
    {
        const char* name;
        const char* firstList;
        const char* first;
        const char* secondList;
        const char* second;
        const char* message;
        const char* focus;
    };
    // The other detail and the product come back with different values beside the same code, so a
    // comparison of whole lines would let them in. The last case puts segment code 1 of group 1
    // into two lists, and both take it.
    const Row rows[] = {
        {"other detail, another value", "Other", "11|high", "Other", "11|low",
         "This Diseases or Other Detail Information Already has Been Entered...", "dbc_Diseases"},
        {"product, another dose", "Medicine", "101|2|3", "Medicine", "101|1|5",
         "This Item Name Already has Been Entered...", "dbc_Item"},
        {"advice twice", "Advised", "2|1", "Advised", "2|1",
         "This Advised Segment Title Information Already has Been Entered...",
         "dbc_CategoryAdvised"},
        {"therapy twice", "Therapy", "2|2", "Therapy", "2|2",
         "This Therapy Segment Title Information Already has Been Entered...",
         "dbc_CategoryTherapy"},
        {"avoid twice", "Avoid", "1|1", "Avoid", "1|1",
         "This Avoid Segment Title Information Already has Been Entered...", "dbc_CategoryAvoid"},
        {"one segment advised and avoided", "Advised", "1|1", "Avoid", "1|1", "", ""},
    };
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens)
            for (const Row& row : rows)
                QTest::newRow(qPrintable(engine + '/' + screen.name + '/' + row.name))
                    << engine << QString(screen.name) << QString(row.firstList)
                    << QString(row.first) << QString(row.secondList) << QString(row.second)
                    << QString(row.message) << QString(row.focus);
}

// A grid takes each id once, whatever the line's other parts; the lists are apart.
void TestDetailVouchers::duplicatesById()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, firstList);
    QFETCH(QString, first);
    QFETCH(QString, secondList);
    QFETCH(QString, second);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Fixture f(engine);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    // The first line must be accepted without a message, or the second would not be a duplicate at
    // all.
    enterLine(f, firstList, first);
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(gridRows(f, firstList), 2);
    enterLine(f, secondList, second);
    // The case without a message uses two different lists, so the second grid goes from 1 row to
    // 2.
    if (message.isEmpty()) {
        QCOMPARE(f.texts(), QStringList());
        QCOMPARE(gridRows(f, secondList), 2);
        return;
    }
    QCOMPARE(f.texts(), QStringList{message});
    QCOMPARE(f.messages.first().icon, ui::Icon::Information);
    QVERIFY(f.find(focus)->hasFocus());
    // Still 2: the header and the first line.
    QCOMPARE(gridRows(f, secondList), 2);
    // The refused row keeps what was typed.
    QCOMPARE(text(f, entryRow(secondList).boxes.last()), second.split('|').last());
}

// Clear empties the title part and keeps the patient value and the group for the next line.
void TestDetailVouchers::clearKeepsValueAndGroup()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    // Code 11 chooses a title, and the value is typed beside it; Clear has to treat the two
    // differently.
    fillRow(f, QStringLiteral("Other"), QStringLiteral("11|high"));
    f.click(QStringLiteral("Cmd_ClearDisesase"));
    QCOMPARE(text(f, QStringLiteral("txt_DiseasesCode")), QString());
    QCOMPARE(text(f, QStringLiteral("dbc_Diseases")), QString());
    QCOMPARE(text(f, QStringLiteral("txt_PatientValue")), QStringLiteral("high"));

    fillRow(f, QStringLiteral("Therapy"), QStringLiteral("2|1"));
    f.click(QStringLiteral("Cmd_ClearTherapy"));
    QCOMPARE(text(f, QStringLiteral("txt_CategoryTherapy")), QString());
    QCOMPARE(text(f, QStringLiteral("dbc_CategoryTherapy")), QString());
    QCOMPARE(text(f, QStringLiteral("txt_GroupTherapy")), QStringLiteral("2"));
    QCOMPARE(text(f, QStringLiteral("dbc_GroupTherapy")), QStringLiteral("Advice"));
    // The next segment of the group needs only its code.
    enterLine(f, QStringLiteral("Therapy"), QStringLiteral("2|2"));
    // The segment cleared before was not added, so the grid holds the header and this one line.
    QCOMPARE(gridRows(f, QStringLiteral("Therapy")), 2);
    // After a line is taken the focus returns to the first box of the row, ready for the next one.
    QVERIFY(f.find(QStringLiteral("txt_GroupTherapy"))->hasFocus());
    QCOMPARE(f.texts(), QStringList());
}

// A grid click moves its line back into the entry row: nothing while browsing, refused while
// the row shows a title, the group before the segment and the line's own dose after the
// product's default; the number of days as a number.
void TestDetailVouchers::pullBack()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 key = addDetailVoucher(f, prefix, 1, 1);
    // Stored with blanks around the value, which the pull back at the end of the test returns
    // trimmed.
    f.addLine(key, "OTHERDETAIL", {{"OtherDetailID", 2}, {"PatientValue", " 140/90 "}});
    f.addLine(key, "ADVISED", {{"SegmentID", 2}});
    // Product 1 has dose 2 as its default on BK, and this line is stored with dose 1. Pulled back,
    // it must show "As Directed"; the default written last would show "Twice a day".
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 1}, {"Quantity", 4}});
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 2}, {"DoseID", 2}, {"Quantity", 2}});
    f.open(screen);
    auto* grid = f.find<ui::FlexGrid>(QStringLiteral("Grid"));
    showPage(f, 4);
    // The screen is still in Browse, so the click must leave both lines in the grid and the entry
    // row empty.
    clickLine(grid, 1);
    QCOMPARE(grid->rows(), 3);
    QCOMPARE(text(f, QStringLiteral("dbc_Item")), QString());
    QCOMPARE(f.texts(), QStringList());

    f.click(QStringLiteral("cmd_Edit"));
    f.messages.clear();
    clickLine(grid, 1);
    QCOMPARE(grid->rows(), 2);
    QCOMPARE(grid->textMatrix(1, 2), QStringLiteral("Brufen"));
    QCOMPARE(text(f, QStringLiteral("dbc_Item")), QStringLiteral("Panadol"));
    QCOMPARE(text(f, QStringLiteral("txt_ItemCode")), QStringLiteral("101"));
    QCOMPARE(text(f, QStringLiteral("dbc_Dose")), QStringLiteral("As Directed"));
    QCOMPARE(text(f, QStringLiteral("txt_DoseCode")), QStringLiteral("1"));
    QCOMPARE(text(f, QStringLiteral("txt_Days")), QStringLiteral("4"));
    // The entry row holds Panadol now, so taking Brufen too would overwrite it. The click is
    // refused and the grid keeps its line.
    clickLine(grid, 1);
    QCOMPARE(f.texts(), QStringList{"First Clear the above entry...."});
    QCOMPARE(f.messages.first().icon, ui::Icon::Information);
    QCOMPARE(grid->rows(), 2);

    // Added again with days typed as 2.50: the last line, pulled back as 2.5.
    f.type(QStringLiteral("txt_Days"), QStringLiteral("2.50"));
    QTest::keyClick(f.find(QStringLiteral("txt_Days")), Qt::Key_Return);
    QCOMPARE(grid->rows(), 3);
    // Column 6 holds the days as typed; they become a number only on the way back, where 2.50
    // reads 2.5.
    QCOMPARE(grid->textMatrix(2, 6), QStringLiteral("2.50"));
    f.click(QStringLiteral("cmd_ClearPrescription"));
    clickLine(grid, 2);
    QCOMPARE(grid->rows(), 2);
    QCOMPARE(text(f, QStringLiteral("txt_Days")), QStringLiteral("2.5"));

    // The only line of a grid: the grid keeps its header alone.
    showPage(f, 1);
    auto* advised = f.find<ui::FlexGrid>(QStringLiteral("Grid_Advised"));
    clickLine(advised, 1);
    // The header stays when the last line is taken out.
    QCOMPARE(advised->rows(), 1);
    // The line stores just segment 2; its group, "Advice" with code 2, has to be found from it and
    // shown first.
    QCOMPARE(text(f, QStringLiteral("dbc_GroupAdvised")), QStringLiteral("Advice"));
    QCOMPARE(text(f, QStringLiteral("txt_GroupAdvised")), QStringLiteral("2"));
    QCOMPARE(text(f, QStringLiteral("dbc_CategoryAdvised")), QStringLiteral("Walk daily"));
    QCOMPARE(text(f, QStringLiteral("txt_CategoryAdvised")), QStringLiteral("2"));

    showPage(f, 0);
    clickLine(f.find<ui::FlexGrid>(QStringLiteral("Grid_OtherDisease")), 1);
    QCOMPARE(text(f, QStringLiteral("dbc_Diseases")), QStringLiteral("Blood Pressure"));
    QCOMPARE(text(f, QStringLiteral("txt_PatientValue")), QStringLiteral("140/90"));
    // The messages were not cleared after the refused click, so its text is the only one; the
    // later pull backs added none.
    QCOMPARE(f.texts(), QStringList{"First Clear the above entry...."});
}

// Codes read as whole numbers, halves to the even one; a code beyond 32 bits chooses nothing
// (not the code it would wrap to); a typed title that matches nothing goes on leaving.
void TestDetailVouchers::codeBoxes()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    // Adds titles under the even codes 2 and 4, the two that halves are expected to round to.
    f.db().execute(QStringLiteral(
        "INSERT INTO OtherDetailInfo (OtherDetailID, OtherDetailCode, OtherDetail, Discontinue) "
        "VALUES (3, 2, 'Asthma', 0), (4, 4, 'Gout', 0)"));
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    // 2.5 lies between 2 and 3 and goes to the even 2, "Asthma". Rounding halves up would give 3,
    // which has no title.
    fillRow(f, QStringLiteral("Other"), QStringLiteral("2.5"));
    QCOMPARE(text(f, QStringLiteral("dbc_Diseases")), QStringLiteral("Asthma"));
    // 3.5 goes to 4, also even. Cutting off the fraction would give 3 and choose nothing.
    fillRow(f, QStringLiteral("Other"), QStringLiteral("3.5"));
    QCOMPARE(text(f, QStringLiteral("dbc_Diseases")), QStringLiteral("Gout"));
    // The list writes the chosen row's own code back.
    QCOMPARE(text(f, QStringLiteral("txt_DiseasesCode")), QStringLiteral("4"));

    // 2^32 + 2 would wrap to code 2.
    fillRow(f, QStringLiteral("Advised"), QStringLiteral("2|4294967298"));
    // Group 2 does have a segment with code 2, "Walk daily", so a wrapped code would be noticed as
    // a chosen row.
    QVERIFY(!f.find<DataCombo>(QStringLiteral("dbc_CategoryAdvised"))->hasChosenRow());
    fillRow(f, QStringLiteral("Medicine"), QStringLiteral("102|4294967298"));
    QVERIFY(!f.find<DataCombo>(QStringLiteral("dbc_Dose"))->hasChosenRow());
    QCOMPARE(f.texts(), QStringList());

    // The numeric rule of the days box.
    f.type(QStringLiteral("txt_Days"), QStringLiteral("2.5.-+$, a1"));
    // Of "2.5.-+$, a1" the box keeps 2, the first point, 5 and 1. The second point, the signs, the
    // comma, the blank and the letter are dropped.
    QCOMPARE(text(f, QStringLiteral("txt_Days")), QStringLiteral("2.51"));

    // A list from the first page and one from the last; the page is shown first because the list
    // needs the focus.
    for (const auto& [page, name] : {std::pair{0, "dbc_Diseases"}, std::pair{4, "dbc_Item"}}) {
        showPage(f, page);
        auto* list = f.find<DataCombo>(QLatin1String(name));
        list->setFocus();
        list->lineEdit()->selectAll();
        QTest::keyClicks(list, QStringLiteral("zzz"));
        QCOMPARE(list->text(), QStringLiteral("zzz"));
        // Tab must get away from the list, and the unmatched text is emptied on the way.
        QTest::keyClick(list, Qt::Key_Tab);
        QVERIFY(!list->hasFocus());
        QCOMPARE(list->text(), QString());
    }
}

// One line on each page typed as the user types them: the save writes them in grid order as
// "Out" lines, the patient value trimmed (the grid shows it as typed) and days of 2.5.
void TestDetailVouchers::linesTypedAndSaved()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.open(screen);
    beginValidNew(f);
    // The lines are entered from the last page to the first, so the stored order below cannot come
    // from the order of typing.
    enterLine(f, QStringLiteral("Medicine"), QStringLiteral("101|2|2.5"));
    enterLine(f, QStringLiteral("Avoid"), QStringLiteral("1|1"));
    enterLine(f, QStringLiteral("Therapy"), QStringLiteral("2|2"));
    enterLine(f, QStringLiteral("Advised"), QStringLiteral("2|1"));
    enterLine(f, QStringLiteral("Other"), QStringLiteral("12|  O'High  "));
    // Column 3 still has the blanks around the value; only the stored one is trimmed.
    QCOMPARE(f.find<ui::FlexGrid>(QStringLiteral("Grid_OtherDisease"))->textMatrix(1, 3),
             QStringLiteral("  O'High  "));
    QCOMPARE(f.texts(), QStringList());
    grabForALook(f, screen + '-' + engine + QStringLiteral("-new"));
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());
    grabForALook(f, screen + '-' + engine + QStringLiteral("-browse"));
    // Sorted by the key, which grows with each insert, the rows show the order in which the save
    // wrote them.
    const db::Recordset lines = f.db().execute(QStringLiteral(
        "SELECT Type, InOrOut, OtherDetailID, PatientValue, SegmentID, ProductID, DoseID, "
        "Quantity FROM VoucherDetails ORDER BY VoucherDetailID"));
    QStringList rows;
    for (db::Recordset r = lines; !r.eof(); r.moveNext()) {
        // A row becomes one text with a bar between the columns; a null column appears as an empty
        // cell.
        QStringList cells;
        for (int c = 0; c < r.fieldCount(); ++c)
            cells << vouchers::shownValue(r.value(c));
        rows << cells.join('|');
    }
    // The typed codes have turned into keys: detail code 12 is stored as 2, product 101 as 1, and
    // group 1 with segment code 1 as segment 3.
    QCOMPARE(rows, (QStringList{"OTHERDETAIL|Out|2|O'High||||", "ADVISED|Out|||1|||",
                                "THERAPY|Out|||2|||", "AVOID|Out|||3|||",
                                "PRESCRIPTION|Out||||1|2|2.5"}));
}

// Tab and Enter follow the screen's focus order; Enter in the date box moves on once.
void TestDetailVouchers::focusOrder()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.open(screen);
    // Runs from the voucher and patient block through the five entry pages to the buttons, and
    // ends at the last-visit grid.
    const QStringList expected{"dbc_Address",
                               "dtp_Date",
                               "txt_VNo",
                               "cmd_GO",
                               "txt_PatientID",
                               "dbc_Patient",
                               "Chk_NewEntry",
                               "txt_Age",
                               "Cbo_Gender",
                               "txt_Phone",
                               "txt_NICNo",
                               "txt_Address",
                               "txt_Remarks",
                               "txt_Amount",
                               "txt_Revisit",
                               "Chk_Panel",
                               "txt_DiseasesCode",
                               "dbc_Diseases",
                               "txt_PatientValue",
                               "Cmd_AddDisesase",
                               "Cmd_ClearDisesase",
                               "Grid_OtherDisease",
                               "txt_GroupAdvised",
                               "dbc_GroupAdvised",
                               "txt_CategoryAdvised",
                               "dbc_CategoryAdvised",
                               "Cmd_AddAdvised",
                               "Cmd_ClearAdvised",
                               "Grid_Advised",
                               "txt_GroupTherapy",
                               "dbc_GroupTherapy",
                               "txt_CategoryTherapy",
                               "dbc_CategoryTherapy",
                               "Cmd_AddTherapy",
                               "Cmd_ClearTherapy",
                               "Grid_Therapy",
                               "txt_GroupAvoid",
                               "dbc_GroupAvoid",
                               "txt_CategoryAvoid",
                               "dbc_CategoryAvoid",
                               "Cmd_AddAvoid",
                               "Cmd_ClearAvoid",
                               "Grid_Avoid",
                               "txt_ItemCode",
                               "dbc_Item",
                               "txt_DoseCode",
                               "dbc_Dose",
                               "txt_Days",
                               "cmd_AddPrescription",
                               "cmd_ClearPrescription",
                               "Grid",
                               "cmd_First",
                               "cmd_Previous",
                               "cmd_Next",
                               "cmd_Last",
                               "cmd_New",
                               "cmd_Edit",
                               "cmd_Delete",
                               "cmd_Search",
                               "cmd_Print",
                               "cmd_Close",
                               "chk_AutoPrint",
                               "Cbo_PrintStyle",
                               "Grid_Prv"};
    QStringList order;
    // The tab control is no stop: its bar never takes the focus.
    for (QWidget* control : services::tabOrder(f.screen.get())) {
        QVERIFY(!qobject_cast<QTabBar*>(control));
        // Controls that the expected list does not name are passed over, so a new control has to
        // be entered there for its place to be checked.
        if (expected.contains(control->objectName()))
            order << control->objectName();
    }
    QCOMPARE(order, expected);

    f.click(QStringLiteral("cmd_New"));
    auto* date = f.find(QStringLiteral("dtp_Date"));
    date->setFocus();
    // Sent to whichever widget holds the focus, which need not be the object named dtp_Date
    // itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // In New, Enter passes over the number box and cmd_GO and stops at the patient number. A key
    // handled twice would end one stop further, on dbc_Patient.
    QVERIFY(f.find(QStringLiteral("txt_PatientID"))->hasFocus());
    f.find(QStringLiteral("txt_Phone"))->setFocus();
    QTest::keyClick(f.find(QStringLiteral("txt_Phone")), Qt::Key_Return);
    QVERIFY(f.find(QStringLiteral("txt_NICNo"))->hasFocus());
    QTest::keyClick(f.find(QStringLiteral("txt_NICNo")), Qt::Key_Tab);
    QVERIFY(f.find(QStringLiteral("txt_Address"))->hasFocus());
}

// A fixed window without minimise and maximise on the report background; the last-visit
// panel's columns of these screens.
void TestDetailVouchers::windowAndPanel()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.open(screen);
    const Qt::WindowFlags flags = f.screen->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // The plain grey shows here because no picture has been supplied yet; the second opening below
    // uses one.
    QCOMPARE(f.screen->palette().color(QPalette::Window), QColor(235, 235, 235));
    auto* panel = f.find<ui::FlexGrid>(QStringLiteral("Grid_Prv"));
    QCOMPARE(panel->textMatrix(0, 1), QStringLiteral("MEDICINES"));
    QCOMPARE(panel->textMatrix(0, 2), QStringLiteral("DOSE VALUE"));
    // Column 0 has width 0 and so is not seen, yet it holds the ids that lastVisitSections reads.
    QCOMPARE((QList<int>{panel->colWidth(0), panel->colWidth(1), panel->colWidth(2)}),
             (QList<int>{0, 2300, 1900}));

    // With the main window's pictures, the background is the report picture.
    vouchers::VoucherEnvironment env = vouchers::environment();
    QStringList asked;
    // Replaces the picture source in a copy of the present environment, so its other settings
    // stay. The pixmap has a real size because a null one would leave the brush without a texture.
    env.picture = [&asked](const QString& key) {
        asked << key;
        QPixmap picture(4, 4);
        picture.fill(Qt::blue);
        return picture;
    };
    vouchers::setEnvironment(env);
    // Opened again, as the screen opened before was built without the picture.
    f.open(screen);
    // One entry means that the screen asks for this picture once and for no other.
    QCOMPARE(asked, QStringList{"reportGraphics"});
    QVERIFY(!f.screen->palette().brush(QPalette::Window).texture().isNull());
}

// A patient without a gender shows "Male".
void TestDetailVouchers::nullGenderShowsMale()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addPatient(2, QStringLiteral("Bina"));
    f.db().execute(QStringLiteral("UPDATE PatientsInfo SET Gender = NULL WHERE PatientID = 2"));
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    auto* gender = f.find<QComboBox>(QStringLiteral("Cbo_Gender"));
    // Patient 1 comes first to set the box to "Female". "Male" for patient 2 is then neither left
    // over from before nor the state of an untouched box.
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("1"));
    QCOMPARE(gender->currentText(), QStringLiteral("Female"));
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("2"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->text(), QStringLiteral("Bina"));
    QCOMPARE(gender->currentText(), QStringLiteral("Male"));
}

// The style list goes back to "Style-1" whenever the screen is cleared: a voucher shown, New.
void TestDetailVouchers::printStyleBackToFirst()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine, voucherstest::kAllRights, 1);
    f.addPatient(1, QStringLiteral("Ali"));
    addDetailVoucher(f, prefix, 1, 1);
    addDetailVoucher(f, prefix, 2, 1);
    f.open(screen);
    auto* styles = f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"));
    QCOMPARE(styles->currentText(), QStringLiteral("Style-1"));
    // The second style is chosen by hand before each of the two actions, so that each has
    // something to set back.
    styles->setCurrentIndex(1);
    f.click(QStringLiteral("cmd_Previous"));
    QCOMPARE(styles->currentText(), QStringLiteral("Style-1"));
    styles->setCurrentIndex(1);
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(styles->currentText(), QStringLiteral("Style-1"));
}

// A line whose dose row has gone is not shown, and the update keeps it as stored; the lines
// shown are written again in grid order, a medicine pulled back with another dose among them.
void TestDetailVouchers::updateKeepsLineWithoutDose()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 key = addDetailVoucher(f, prefix, 1, 1);
    // No dose has the key 99, so the screen cannot show this line; that must not lead to its loss.
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 99}, {"Quantity", 3}});
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 2}, {"DoseID", 2}, {"Quantity", 4}});
    f.addLine(key, "ADVISED", {{"SegmentID", 1}});
    f.open(screen);
    auto* grid = f.find<ui::FlexGrid>(QStringLiteral("Grid"));
    // The header and the Brufen line; two medicine lines are stored.
    QCOMPARE(grid->rows(), 2);
    f.click(QStringLiteral("cmd_Edit"));
    showPage(f, 4);
    clickLine(grid, 1);
    QCOMPARE(text(f, QStringLiteral("dbc_Item")), QStringLiteral("Brufen"));
    enterLine(f, QStringLiteral("Medicine"), QStringLiteral("102|1|6"));
    enterLine(f, QStringLiteral("Therapy"), QStringLiteral("2|2"));
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());
    const db::Recordset lines = f.db().execute(
        QStringLiteral("SELECT Type, ProductID, DoseID, Quantity, SegmentID FROM VoucherDetails "
                       "WHERE VoucherID = ? ORDER BY VoucherDetailID"),
        {key});
    QStringList rows;
    for (db::Recordset r = lines; !r.eof(); r.moveNext()) {
        QStringList cells;
        for (int c = 0; c < r.fieldCount(); ++c)
            cells << vouchers::shownValue(r.value(c));
        rows << cells.join('|');
    }
    // The rows are sorted by key. The line with dose 99 was not touched and kept the lowest one;
    // the shown lines were written anew after it in page order, which is why advice now stands
    // before Brufen.
    QCOMPARE(rows, (QStringList{"PRESCRIPTION|1|99|3|", "ADVISED||||1", "THERAPY||||2",
                                "PRESCRIPTION|2|1|6|"}));
}

// An update with "New Entry" ticked registers the patient anew and moves the voucher to the
// new row; the old patient's row stays as it was.
void TestDetailVouchers::updateToNewPatient()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    // A gap in the patient numbers: the next one is the highest plus one, 5. Counting the rows
    // would give 3.
    f.addPatient(4, QStringLiteral("Bina"));
    const qint32 key = addDetailVoucher(f, prefix, 1, 1);
    f.open(screen);
    f.click(QStringLiteral("cmd_Edit"));
    // Ticked while patient 1 is still in the block, so the name typed next must start a new
    // patient and not rename the old one.
    QTest::keyClick(f.find(QStringLiteral("Chk_NewEntry")), Qt::Key_Space);
    auto* name = f.find<DataCombo>(QStringLiteral("dbc_Patient"));
    name->setFocus();
    name->lineEdit()->selectAll();
    QTest::keyClicks(name, QStringLiteral("Zara"));
    // A name of no patient: the block starts from the defaults.
    QCOMPARE(text(f, QStringLiteral("txt_Phone")), QString());
    // Phone and address are required by the validation and have just been emptied, so they are
    // typed again before the save.
    f.type(QStringLiteral("txt_Phone"), QStringLiteral("0333"));
    f.type(QStringLiteral("txt_Address"), QStringLiteral("Lane 2"));
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(f.count(QStringLiteral("SELECT PatientID FROM Voucher WHERE VoucherID = ?"), {key}),
             5);
    QCOMPARE(
        f.db()
            .execute(QStringLiteral("SELECT PatientName FROM PatientsInfo WHERE PatientID = 5"))
            .value(0)
            .toString(),
        QStringLiteral("Zara"));
    QCOMPARE(
        f.db()
            .execute(QStringLiteral("SELECT PatientName FROM PatientsInfo WHERE PatientID = 1"))
            .value(0)
            .toString(),
        QStringLiteral("Ali"));
    // Two patients before and one added. Together with the name of patient 1 above it shows that
    // nobody was overwritten.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 3);
}

// Another workstation takes the number meanwhile: the next free one is used and told, and the
// default remarks name it.
void TestDetailVouchers::numberTakenMeanwhile()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.open(screen);
    beginValidNew(f);
    // The number is proposed when the entry begins and is not held for this screen, which is what
    // lets the other connection take it.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("1"));
    f.addPatient(50, QStringLiteral("Other"));
    // Stores number 1 under the same prefix after the screen has proposed it, so the save has to
    // move on to 2.
    f.database->openAnother().execute(
        QStringLiteral("INSERT INTO Voucher (VoucherNo, PatientID, DoctorID) VALUES (?, 50, 1)"),
        {prefix + QStringLiteral("-1")});
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList{"Voucher Saved as " + prefix + "-2"});
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = ?"),
                     {prefix + QStringLiteral("-2")}),
             1);
    // The remarks were filled in with number 1 and not changed by the user, so they have to follow
    // the number to 2.
    QCOMPARE(f.db()
                 .execute(QStringLiteral("SELECT Remarks FROM Voucher WHERE VoucherNo = ?"),
                          {prefix + QStringLiteral("-2")})
                 .text(QStringLiteral("Remarks")),
             "Patient " + prefix + ".V.No. 2");
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-2"));
}

// A statement that fails halfway rolls the whole save back; the entry stays as typed.
void TestDetailVouchers::failedSaveLeavesNothing()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.open(screen);
    beginValidNew(f);
    // A line that could be stored goes in first. The failing one below is put straight into the
    // grid, because its entry box takes 50 characters at most.
    enterLine(f, QStringLiteral("Medicine"), QStringLiteral("101|2|3"));
    // A patient value longer than its column fails the line's insert after the voucher's.
    f.find<ui::FlexGrid>(QStringLiteral("Grid_OtherDisease"))
        ->addItem(QStringLiteral("1\t11\tDiabetes\t") + QString(120, 'x'));
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    // The size is compared before first() is used, which needs at least one message.
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages.first().title, QStringLiteral("Error occured"));
    QCOMPARE(f.messages.first().icon, ui::Icon::Critical);
    // The new patient and the voucher are written in the same save as the lines, so all three
    // tables must be empty again.
    for (const char* table : {"PatientsInfo", "Voucher", "VoucherDetails"})
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), 0);
    // The screen stays in New with its grid and patient name, so the user can change the entry and
    // save again.
    QCOMPARE(f.screen->voucherMode(), int(vouchers::New));
    QCOMPARE(gridRows(f, QStringLiteral("Medicine")), 2);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Patient"))->text(), QStringLiteral("O'Brien"));
    QVERIFY(f.find(QStringLiteral("cmd_New"))->isEnabled());
}

// A voucher deleted meanwhile on another workstation: the move goes to the newest voucher and
// the counters follow.
void TestDetailVouchers::navigationTargetGone()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 first = addDetailVoucher(f, prefix, 1, 1);
    addDetailVoucher(f, prefix, 2, 1);
    const qint32 third = addDetailVoucher(f, prefix, 3, 1);
    // Opens on the newest voucher, the third; the deletion that follows happens behind the
    // screen's back.
    f.open(screen);
    f.database->openAnother().execute(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"),
                                      {first});
    f.click(QStringLiteral("cmd_First"));
    // The first voucher can no longer be read. The screen goes to the third and not to the second,
    // which would now be the oldest.
    QCOMPARE(f.screen->navigator().CurrentID, third);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/2"));
    QCOMPARE(f.texts(), QStringList());
}

// Each medicine line prints with its dose, the Urdu name where the dose has one; the avoid
// lines with their Urdu titles.
void TestDetailVouchers::printsEachLineWithItsDose()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 key = addDetailVoucher(f, prefix, 1, 1);
    // Dose 2 has no Urdu name and prints as "Twice a day", dose 1 has one; so both cases are in
    // one report.
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 3}});
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 2}, {"DoseID", 1}, {"Quantity", 4}});
    f.addLine(key, "AVOID", {{"SegmentID", 3}});
    f.open(screen);
    QTest::keyClick(f.find(QStringLiteral("chk_AutoPrint")), Qt::Key_Space);
    const std::optional<Printed> print = printed([&] { f.click(QStringLiteral("cmd_Print")); });
    QVERIFY(print);
    // The expected name is read from the table, so the comparison follows whatever the fixture
    // stores there.
    const QString urdu = f.db()
                             .execute(QStringLiteral("SELECT DoseNameUrdu FROM DoseInfo WHERE "
                                                     "DoseID = 1"))
                             .text("DoseNameUrdu");
    QCOMPARE(print->medicines,
             (QStringList{"Panadol / Twice a day", QStringLiteral("Brufen / ") + urdu}));
    // Segment 3 is "Sugar" on the screen and "Cheeni" in print.
    QCOMPARE(print->avoid, QStringList{"Cheeni"});
}

// A voucher deleted on another workstation while it is edited: the update writes nothing, says
// so and goes back to Browse on the newest voucher.
void TestDetailVouchers::updateOfDeletedVoucher()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 older = addDetailVoucher(f, prefix, 1, 1);
    const qint32 edited = addDetailVoucher(f, prefix, 2, 1);
    f.addLine(edited, "ADVISED", {{"SegmentID", 1}});
    f.open(screen);
    f.click(QStringLiteral("cmd_Edit"));
    // Removes the voucher's row alone; its line stays behind and is counted below.
    f.database->openAnother().execute(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"),
                                      {edited});
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList{"Sorry.. Voucher No Not Found..."});
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?"),
                     {edited}),
             1);
    // Only the older voucher is left, so the update did not store the deleted one again.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 1);
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.screen->navigator().CurrentID, older);
}

// While a print runs, Print and Auto Print are disabled: a second click prints nothing.
void TestDetailVouchers::printHoldsItsButtons()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addDetailVoucher(f, prefix, 1, 1);
    f.open(screen);
    QTest::keyClick(f.find(QStringLiteral("chk_AutoPrint")), Qt::Key_Space);
    int prints = 0;
    // Collects two values for each report, Print first and Auto Print second, so the expected pair
    // also stands for a single run.
    QList<bool> enabled;
    // The handler is called in the middle of a print and can therefore see the buttons as they are
    // during it.
    report::setPrintHandler([&](const report::Report&, const QString&) {
        ++prints;
        enabled << f.find(QStringLiteral("cmd_Print"))->isEnabled()
                << f.find(QStringLiteral("chk_AutoPrint"))->isEnabled();
        // With the button enabled this click would start another print and enter the handler
        // again; the count below would then be more than 1.
        f.click(QStringLiteral("cmd_Print"));
        return true;
    });
    f.click(QStringLiteral("cmd_Print"));
    // Taken out before the comparisons, since it refers to locals and a failed comparison returns
    // at once.
    report::setPrintHandler(nullptr);
    QCOMPARE(prints, 1);
    QCOMPARE(enabled, (QList<bool>{false, false}));
    QVERIFY(f.find(QStringLiteral("cmd_Print"))->isEnabled());
    QVERIFY(f.find(QStringLiteral("chk_AutoPrint"))->isEnabled());
}

// At either end a move says so and leaves the voucher and the status as they were; an empty
// set shows nothing and finds nothing.
void TestDetailVouchers::navigationEnds()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture empty(engine);
    empty.open(screen);
    QCOMPARE(empty.screen->statusText(), QStringLiteral("Record:0/0"));
    QCOMPARE(text(empty, QStringLiteral("txt_VNo")), QString());
    QCOMPARE(empty.find<ui::FlexGrid>(QStringLiteral("Grid_Prv"))->rows(), 1);
    // 3 is a proper number that an empty set cannot contain, so the answer is "not found".
    empty.type(QStringLiteral("txt_VNo"), QStringLiteral("3"));
    empty.click(QStringLiteral("cmd_GO"));
    QCOMPARE(empty.texts(), QStringList{"Sorry.. Voucher No Not Found..."});
    empty.messages.clear();
    // 0 is refused as a number before any search, with a message of its own.
    empty.type(QStringLiteral("txt_VNo"), QStringLiteral("0"));
    empty.click(QStringLiteral("cmd_GO"));
    QCOMPARE(empty.texts(), QStringList{"Invalid Voucher No..."});

    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addDetailVoucher(f, prefix, 1, 1);
    addDetailVoucher(f, prefix, 2, 1);
    f.open(screen);
    // The screen opens on the newest voucher, so Next is at the end already.
    f.click(QStringLiteral("cmd_Next"));
    QCOMPARE(f.texts(), QStringList{"You are at the Last Record..."});
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-2"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/2"));
    f.messages.clear();
    f.click(QStringLiteral("cmd_First"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/2"));
    f.click(QStringLiteral("cmd_Previous"));
    QCOMPARE(f.texts(), QStringList{"You are at the First Record..."});
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-1"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/2"));
}

// The oldest voucher deleted shows the next one; the patient's row stays.
void TestDetailVouchers::deleteTheOldest()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addDetailVoucher(f, prefix, 1, 1);
    const qint32 second = addDetailVoucher(f, prefix, 2, 1);
    f.open(screen);
    // Goes to voucher 1, which has none before it; the deletion has to fall back on the one after
    // it.
    f.click(QStringLiteral("cmd_First"));
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.screen->navigator().CurrentID, second);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/1"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 1);
}

// A voucher whose patient row is gone shows its number with the patient defaults.
void TestDetailVouchers::voucherWithoutItsPatient()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    addDetailVoucher(f, prefix, 1, 44);
    f.open(screen);
    // The number comes from the voucher itself and is shown although no patient row has it.
    QCOMPARE(text(f, QStringLiteral("txt_PatientID")), QStringLiteral("44"));
    QCOMPARE(text(f, QStringLiteral("dbc_Patient")), QString());
    // The defaults of an empty patient block are age 1 and "Male", with the text boxes empty.
    QCOMPARE(text(f, QStringLiteral("txt_Age")), QStringLiteral("1"));
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_Gender"))->currentText(),
             QStringLiteral("Male"));
    for (const char* box : {"txt_NICNo", "txt_Phone", "txt_Address"})
        QCOMPARE(text(f, QLatin1String(box)), QString());
    QCOMPARE(f.texts(), QStringList());
}

void TestDetailVouchers::numericBoxes_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");
    // Seven boxes from three pages on three screens make 21 rows for an engine.
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens)
            for (const auto& [page, box] :
                 {std::pair{0, "txt_Age"}, std::pair{0, "txt_Amount"}, std::pair{0, "txt_Revisit"},
                  std::pair{0, "txt_DiseasesCode"}, std::pair{2, "txt_CategoryTherapy"},
                  std::pair{4, "txt_DoseCode"}, std::pair{4, "txt_Days"}})
                QTest::newRow(qPrintable(engine + '/' + screen.name + '/' + box))
                    << engine << QString(screen.name) << page << QString(box);
}

// The numeric boxes take digits and one point; letters, signs, the currency sign, thousands
// commas, blanks, a point first and control characters are dropped silently.
void TestDetailVouchers::numericBoxes()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(int, page);
    QFETCH(QString, box);
    Fixture f(engine);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    showPage(f, page);
    // Of ".4a5.-+$, 5.7" the leading point goes, 4 and 5 stay without the letter between them, the
    // next point stays, the signs, comma and blank go, 5 stays, the second point goes and 7 stays:
    // "45.57".
    f.type(box, QStringLiteral(".4a5.-+$, 5.7"));
    auto* edit = f.find<QLineEdit>(box);
    // A control character, as Ctrl with a letter types one.
    QKeyEvent control(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(QChar(1)));
    // Sent as a bare event that carries only the character, as Ctrl+A through keyClick would
    // select the whole text.
    QApplication::sendEvent(edit, &control);
    QCOMPARE(edit->text(), QStringLiteral("45.57"));
    // Backspace comes with a control character too but must go on working, so the filter may not
    // swallow it.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("45.5"));
    QCOMPARE(f.texts(), QStringList());
}

void TestDetailVouchers::prerequisites_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    // The name of the table to empty; it becomes part of the DELETE statement.
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("message");
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens) {
            const QString name = engine + '/' + screen.name + '/';
            // The messages are spelled as the screen gives them, including the double blank in the
            // one about doses.
            QTest::newRow(qPrintable(name + "segment groups"))
                << engine << QString(screen.name) << "SegmentGroupInfo"
                << "No Segment Group is Defined. Please First make atleast one Segment Group...";
            QTest::newRow(qPrintable(name + "doses"))
                << engine << QString(screen.name) << "DoseInfo"
                << "No Doses Detail is  Defined. Please First Make At least One Dose Information.";
        }
}

// Without segment groups or doses the first activation says so and the screen closes.
void TestDetailVouchers::prerequisites()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    Fixture f(engine);
    // Products and segments go first in both cases, so that none is left pointing at a dose or a
    // group that is removed next.
    f.db().execute(QStringLiteral("DELETE FROM ProductsInfo"));
    f.db().execute(QStringLiteral("DELETE FROM SegmentInfo"));
    f.db().execute(QStringLiteral("DELETE FROM ") + emptied);
    f.open(screen);
    // A single message, although the products and segments are gone as well: neither of those
    // gives one of its own here.
    QCOMPARE(f.texts(), QStringList{message});
    QVERIFY(!f.screen->isVisible());
}

void TestDetailVouchers::autoPrintAfterSave_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("prints");
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens) {
            const QString name = engine + '/' + screen.name + '/';
            QTest::newRow(qPrintable(name + "with print"))
                << engine << QString(screen.name) << QString(screen.prefix)
                << voucherstest::kAllRights << true;
            // Without the print right the same save goes through, and nothing may be printed
            // although Auto Print is ticked.
            QTest::newRow(qPrintable(name + "without print"))
                << engine << QString(screen.name) << QString(screen.prefix)
                << "ALLOWED, ADD NEW, EDIT" << false;
        }
}

// Auto Print after a save prints the voucher saved, in Style-1 whatever style was chosen
// before New, and only under the print right.
void TestDetailVouchers::autoPrintAfterSave()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    QFETCH(QString, rights);
    QFETCH(bool, prints);
    Fixture f(engine, rights);
    // Set before the screen opens, which takes the state of its box from here; the check below
    // confirms it.
    f.autoPrint = true;
    f.addPatient(1, QStringLiteral("Ali"));
    addDetailVoucher(f, prefix, 7, 1);
    f.open(screen);
    QVERIFY(f.find<QCheckBox>(QStringLiteral("chk_AutoPrint"))->isChecked());
    // Beginning a voucher sets the list back to "Style-1", so this choice must not show in the
    // report.
    f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->setCurrentIndex(1);
    beginValidNew(f);
    // The click that saves also starts the print, so the whole save runs inside printed().
    const std::optional<Printed> print = printed([&] { f.click(QStringLiteral("cmd_New")); });
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(bool(print), prints);
    if (prints) {
        // The stored voucher is number 7 and the new one 8; printing the voucher shown before the
        // entry would give 7.
        QCOMPARE(print->voucherNo, prefix + QStringLiteral("-8"));
        QCOMPARE(print->formulas.value(3).toBool(), false);
    }
    // Auto Print sends the report to the printer and opens no viewer, with or without the right.
    QVERIFY(voucherstest::viewers().isEmpty());
}

// Cancel asks first and then shows the stored voucher again; an open entry keeps the screen
// from closing.
void TestDetailVouchers::cancelAndCloseGuard()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addDetailVoucher(f, prefix, 3, 1);
    f.open(screen);
    f.click(QStringLiteral("cmd_Edit"));
    f.type(QStringLiteral("txt_Remarks"), QStringLiteral("typed"));
    f.messages.clear();
    // Answers the next question alone. With the queue empty again, the cancel by cmd_Close further
    // down goes through.
    f.answers << ui::Answer::No;
    QTest::keyClick(f.find(QStringLiteral("txt_Remarks")), Qt::Key_Escape);
    QCOMPARE(f.texts(), QStringList{"Cancel the Current Voucher???"});
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Edit));
    // close() gives false when the screen refuses the close event. The messages now hold the
    // cancel question and this warning, hence last().
    QVERIFY(!f.screen->close());
    QCOMPARE(f.texts().last(), QStringLiteral("Current Entry Must be Save or Cancel ? "));
    QVERIFY(f.screen->isVisible());
    // While an entry is open this button cancels it and does not close the screen.
    f.click(QStringLiteral("cmd_Close"));
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    // "stored" is the remark addDetailVoucher writes, so the typed one was given up and the
    // voucher read again.
    QCOMPARE(text(f, QStringLiteral("txt_Remarks")), QStringLiteral("stored"));
    // Esc closes a screen that is browsing.
    QTest::keyClick(f.find(QStringLiteral("txt_VNo")), Qt::Key_Escape);
    QVERIFY(!f.screen->isVisible());
}

// The panel shows the patient's previous voucher of any kind, leaving out the one shown: its
// medicines, the groups' marker, its advice and therapy, the details' marker and its other
// details; never its things to avoid.
void TestDetailVouchers::lastVisitSections()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 previous = f.addVoucher(3, 1, QStringLiteral("prescription"));
    // The lines are stored in another order than the panel's sections, so the sections cannot
    // simply follow the table.
    f.addLine(previous, "OTHERDETAIL", {{"OtherDetailID", 1}, {"PatientValue", "high"}});
    f.addLine(previous, "AVOID", {{"SegmentID", 3}});
    f.addLine(previous, "THERAPY", {{"SegmentID", 2}});
    f.addLine(previous, "ADVISED", {{"SegmentID", 1}});
    f.addLine(previous, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}});
    const qint32 shown = addDetailVoucher(f, prefix, 1, 1);
    // A line on the voucher being shown; Brufen in the panel would mean that the voucher was taken
    // for its own predecessor.
    f.addLine(shown, "PRESCRIPTION", {{"ProductID", 2}, {"DoseID", 2}});
    f.open(screen);
    auto* panel = f.find<ui::FlexGrid>(QStringLiteral("Grid_Prv"));
    // Each text is column 0, 1 and 2 with bars between them. "Sugar", the segment to avoid, has no
    // place in the list.
    const QStringList expected{"|Panadol|Twice a day",
                               "123456|   >>>>> GROUPS <<<<<   |   >>>>> SEGMENTS <<<<<   ",
                               "|Advice|Walk daily",
                               "|Advice|Rest",
                               "654321|   >>>>> DISEASES <<<<<   |   >>>>> DETAILS <<<<<   ",
                               "|Diabetes|high"};
    // Reads the panel without its header. Column 0 is kept just for the two marker rows, 123456
    // and 654321; the ids of ordinary lines are left blank so that the expected texts need not
    // know them.
    const auto rows = [panel] {
        QStringList all;
        for (int row = 1; row < panel->rows(); ++row) {
            const QString id = panel->textMatrix(row, 0);
            all << (id == "123456" || id == "654321" ? id : QString()) + '|' +
                       panel->textMatrix(row, 1) + '|' + panel->textMatrix(row, 2);
        }
        return all;
    };
    QCOMPARE(rows(), expected);
    // Edit must go on leaving out the voucher that is open, so the panel stays the same.
    f.click(QStringLiteral("cmd_Edit"));
    QCOMPARE(rows(), expected);
    QCOMPARE(f.find<QGroupBox>(QStringLiteral("Frame9"))->title(),
             QString(36, ' ') + QStringLiteral("* LAST VISIT DETAIL *"));
    QCOMPARE(gridRows(f, QStringLiteral("Medicine")), 2);

    // A previous voucher without lines: the two markers alone.
    f.addPatient(2, QStringLiteral("Bina"));
    f.addVoucher(4, 2);
    f.click(QStringLiteral("cmd_Close"));
    f.click(QStringLiteral("cmd_New"));
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("2"));
    // The markers are written even when a section has nothing to show. A patient with no earlier
    // voucher would leave the header alone.
    QCOMPARE(rows(), (QStringList{expected[1], expected[4]}));
}

// Creates the QApplication that widgets need and runs the slots. The moc file is included after it
// because a class with Q_OBJECT that is declared in a .cpp file needs its generated code in the
// same unit.
QTEST_MAIN(TestDetailVouchers)
#include "tst_detailvouchers.moc"

// The list prescription layouts on every engine, driven through their controls: the lists they
// fill, the patient block, the medicine row, showing a voucher and the last visit by mode with
// the carry-over, the rows a save writes, what an update keeps, the print question, delete, Go
// and numbering. Every layout on the list base passes the same tests; layout 5's picture folder
// is tested at the end.
#include "core/printing/protocol.h"
#include "core/services/formservices.h"
#include "fixture.h"
#include "platform/db/values.h"
#include "platform/report/report.h"
#include "platform/search/searchlist.h"
#include "platform/ui/checklist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/gridcelleditor.h"
#include "registers/patientsinfo.h"
#include "vouchers/list/listscreens.h"
#include "vouchers/list/listvoucherscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using vouchers::ListVoucherScreen;

namespace {

const QString kUrduAfterMeal = QString::fromUtf8("\u06a9\u06be\u0627\u0646\u06d2 \u06a9\u06d2 "
                                                 "\u0628\u0639\u062f");

// The clinic of the base fixture with the list layouts' segments: complaints, examination,
// diagnosis, advice and avoid entries, two tests, and a dose group for the two products.
class ListFixture : public voucherstest::Fixture
{
public:
    ListFixture(const QString& engine, const QString& screen,
                const QString& rights = voucherstest::kAllRights)
        : Fixture(engine, rights), m_screen(screen)
    {
        // Picture folders are made under a folder of the test's own, and opened nowhere.
        services::setDataFolder(dataFolder.path());
        registers::setFolderOpener([this](const QString& path) { opened << path; });
        db().execute(QStringLiteral("INSERT INTO SegmentGroupInfo (SegmentGroupID, "
                                    "SegmentGroupCode, SegmentGroup, Discontinue) VALUES "
                                    "(6, 6, 'Doses', 0)"));
        db().execute(
            QStringLiteral("INSERT INTO SegmentInfo (SegmentID, SegmentCode, SegmentTitle, "
                           "SegmentTitleUrdu, SegmentGroupID, Discontinue) VALUES "
                           "(4, 2, 'Rice', '', 1, 0), (10, 1, 'Fever', NULL, 3, 0), "
                           "(11, 2, 'Cough', NULL, 3, 0), (12, 3, 'Headache', NULL, 3, 0), "
                           "(13, 4, 'Old complaint', NULL, 3, 1), (20, 1, 'Pale', NULL, 4, 0), "
                           "(30, 1, 'Flu', NULL, 5, 0), (40, 1, 'Blood Sugar', NULL, 11, 0), "
                           "(41, 2, 'Hb', NULL, 11, 0), (50, 1, 'After meal', ?, 6, 0), "
                           "(51, 2, 'Before meal', 'Pehle', 6, 0)"),
            {kUrduAfterMeal});
        db().execute(QStringLiteral("UPDATE ProductsInfo SET SegmentGroupID = 6"));
    }

    ~ListFixture()
    {
        list.reset();
        registers::setFolderOpener(nullptr);
        services::setDataFolder(QString());
    }

    // Opens the fixture's layout as the main window would.
    ListVoucherScreen& openList()
    {
        list.reset(vouchers::createListScreen(m_screen));
        activate(list.get());
        return *list;
    }

    // Types over a box's whole text, so that the box never stands empty in between.
    void typeOver(const QString& name, const QString& text)
    {
        auto* box = find<QLineEdit>(name);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    ui::CheckList* checkList(const QString& name) { return find<ui::CheckList>(name); }
    ui::FlexGrid* grid(const QString& name) { return find<ui::FlexGrid>(name); }

    QStringList entries(const QString& name)
    {
        QStringList texts;
        ui::CheckList* l = checkList(name);
        for (int row = 0; row < l->count(); ++row)
            texts << l->item(row)->text();
        return texts;
    }

    // Ticks an entry with the space bar, as the user does.
    void tick(const QString& name, const QString& text)
    {
        ui::CheckList* l = checkList(name);
        const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        l->setFocus();
        l->setCurrentItem(found.first());
        QTest::keyClick(l, Qt::Key_Space);
    }

    // The value column of the tests grid.
    QStringList testValues()
    {
        QStringList values;
        ui::FlexGrid* tests = grid(QStringLiteral("Grid_Prv"));
        for (int row = 1; row < tests->rows(); ++row)
            values << tests->textMatrix(row, 2);
        return values;
    }

    // Types a value into the tests grid: a click on the value cell opens the editor, Enter
    // writes the value.
    void typeTest(int row, const QString& value)
    {
        ui::FlexGrid* tests = grid(QStringLiteral("Grid_Prv"));
        tests->setFocus();
        tests->setRow(row);
        tests->setCol(2);
        Q_EMIT tests->click();
        auto* editor = find<ui::GridCellEditor>(QStringLiteral("txt_Grid"));
        QVERIFY(editor->isVisible());
        QTest::keyClicks(editor, value);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    QStringList medicineTitles()
    {
        QStringList titles;
        ui::FlexGrid* medicines = grid(QStringLiteral("Grid_Med"));
        for (int row = 1; row < medicines->rows(); ++row)
            titles << medicines->textMatrix(row, 2);
        return titles;
    }

    // A stored voucher's lines, in key order: "TYPE:segment:product:value:dose".
    QStringList lines(qint32 voucher)
    {
        QStringList all;
        db::Recordset r = db().execute(
            QStringLiteral("SELECT Type, SegmentID, ProductID, PatientValue, DoseID, Quantity "
                           "FROM VoucherDetails WHERE VoucherID = ? ORDER BY VoucherDetailID"),
            {voucher});
        for (; !r.eof(); r.moveNext())
            all << QStringList{r.text("Type"), vouchers::shownValue(r.value("SegmentID")),
                               vouchers::shownValue(r.value("ProductID")), r.text("PatientValue"),
                               vouchers::shownValue(r.value("DoseID"))}
                       .join(':');
        return all;
    }

    qint32 newestVoucher()
    {
        return qint32(count(QStringLiteral("SELECT MAX(VoucherID) FROM Voucher")));
    }

    std::unique_ptr<ListVoucherScreen> list;
    QTemporaryDir dataFolder;
    // The folders handed to the desktop's file browser.
    QStringList opened;

private:
    QString m_screen;
};

// A list layout and what it shows of its own.
struct ListLayout
{
    QString screen;
    QString title;
    int printStyles = 6;
    // Whether its styles are layout 3's.
    bool layout3Styles = true;
    // The first focus of New, and where the tests editor goes past its last or first row.
    QString firstNewFocus = QStringLiteral("txt_PatientID");
    QString afterTests = QStringLiteral("cmd_New");
    // The last-visit line when there is no last visit.
    QString noLastVisit = QStringLiteral("* LAST VISIT DETAIL *");
};

// The layouts on the list base, each of which passes every shared test here.
const QList<ListLayout> kLayouts{
    {QStringLiteral("frm_OAVoucher3"), QStringLiteral(" Patients Prescription Entry (3)")},
    {.screen = QStringLiteral("frm_OAVoucher4"),
     .title = QStringLiteral(" Patients Prescription Entry (4)"),
     .printStyles = 11,
     .layout3Styles = false,
     .firstNewFocus = QStringLiteral("Chk_NewEntry"),
     .afterTests = QStringLiteral("txt_ItemCode"),
     .noLastVisit = QString()},
    {QStringLiteral("frm_OAVoucher5"), QStringLiteral(" Patients Prescription Entry (5)")},
};

const ListLayout& layoutOf(const QString& screen)
{
    for (const ListLayout& layout : kLayouts)
        if (layout.screen == screen)
            return layout;
    qFatal("no list layout %s", qPrintable(screen));
}

// The last-visit line: a label of its own where the layout has one, else the tests' frame.
QString lastVisitLine(const ListFixture& f)
{
    if (auto* label = f.list->findChild<QLabel*>(QStringLiteral("lbl_VisitInfo")))
        return label->text();
    return f.find<QGroupBox>(QStringLiteral("Frame9"))->title();
}

struct LayoutRow
{
    QString engine;
    ListLayout layout;
};

// One row per engine and layout.
QList<LayoutRow> layoutRows()
{
    QList<LayoutRow> rows;
    for (const QString& engine : testdb::engines())
        for (const ListLayout& layout : kLayouts)
            rows.append({engine, layout});
    return rows;
}

// The "engine" and "screen" columns that every test's table starts with.
void addLayoutColumns()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
}

// A row of a test's table, named by engine, screen and case; the case's columns follow.
QTestData& newRow(const LayoutRow& row, const char* name = nullptr)
{
    const QString tag = row.engine + '/' + row.layout.screen;
    QTestData& data =
        name ? QTest::addRow("%s: %s", qPrintable(tag), name) : QTest::newRow(qPrintable(tag));
    return data << row.engine << row.layout.screen;
}

// A table of one row per engine and layout.
void addLayoutRows()
{
    addLayoutColumns();
    for (const LayoutRow& row : layoutRows())
        newRow(row);
}

} // namespace

class TestOAVoucher3 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { vouchers::registerListScreens(); }

    void lists_data();
    void lists();
    void testsGridTopRow_data();
    void testsGridTopRow();
    void patientBlock_data();
    void patientBlock();
    void medicineRow_data() { addLayoutRows(); }
    void medicineRow();
    void doseList_data();
    void doseList();
    void lastVisitByMode_data() { addLayoutRows(); }
    void lastVisitByMode();
    void saveWritesRows_data() { addLayoutRows(); }
    void saveWritesRows();
    void joinedTextCutAtColumn_data() { addLayoutRows(); }
    void joinedTextCutAtColumn();
    void typedFindingsKept_data();
    void typedFindingsKept();
    void typedFindingsKeptOnUpdate_data();
    void typedFindingsKeptOnUpdate();
    void updateKeepsWhatItDoesNotShow_data();
    void updateKeepsWhatItDoesNotShow();
    void updateOfVanishedVoucher_data() { addLayoutRows(); }
    void updateOfVanishedVoucher();
    void entryChecks_data();
    void entryChecks();
    void numberTakenMeanwhile_data() { addLayoutRows(); }
    void numberTakenMeanwhile();
    void printQuestion_data();
    void printQuestion();
    void deleteShowsNeighbour_data() { addLayoutRows(); }
    void deleteShowsNeighbour();
    void goAndNumbering_data() { addLayoutRows(); }
    void goAndNumbering();
    void heldTypeAndAddress_data() { addLayoutRows(); }
    void heldTypeAndAddress();
    void testsEditorKeys_data();
    void testsEditorKeys();
    void printStyles_data();
    void printStyles();
    void printWithoutData_data() { addLayoutRows(); }
    void printWithoutData();
    void escCloses_data() { addLayoutRows(); }
    void escCloses();

    // Layout 5's picture folder.
    void pictureLinkByMode_data();
    void pictureLinkByMode();
    void folderMadeAfterSave_data();
    void folderMadeAfterSave();
    void noPatientOpensNothing_data();
    void noPatientOpensNothing();
    void unmakeableFolder_data() { testdb::addEngineRows(); }
    void unmakeableFolder();
};

void TestOAVoucher3::lists_data()
{
    addLayoutColumns();
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("printStyles");
    for (const LayoutRow& row : layoutRows())
        newRow(row) << row.layout.title << row.layout.printStyles;
}

// The five lists by their fixed groups: titles in order, Urdu avoid entries by SegmentID with
// the English title where the Urdu one is empty, discontinued segments left out; the tests.
void TestOAVoucher3::lists()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, title);
    QFETCH(int, printStyles);
    ListFixture f(engine, screen);
    f.openList();
    QCOMPARE(f.entries("Lst_Complaints"), (QStringList{"Cough", "Fever", "Headache"}));
    QCOMPARE(f.entries("Lst_Examination"), QStringList{"Pale"});
    QCOMPARE(f.entries("Lst_Diagnosis"), QStringList{"Flu"});
    QCOMPARE(f.entries("Lst_Advised"), (QStringList{"Rest", "Walk daily"}));
    QCOMPARE(f.entries("Lst_Avoid"), (QStringList{"Cheeni", "Rice"}));
    QCOMPARE(f.checkList("Lst_Avoid")->itemData(0).toInt(), 3);
    QCOMPARE(f.checkList("Lst_Avoid")->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(f.testValues(), (QStringList{"", ""}));
    QCOMPARE(f.grid("Grid_Prv")->textMatrix(1, 1), QStringLiteral("Blood Sugar"));
    QCOMPARE(f.find<QComboBox>("Cbo_PrintStyle")->count(), printStyles);
    QCOMPARE(f.find<QCheckBox>("Chk_NewEntry")->text(), QStringLiteral("Make New Patient ID"));
    QCOMPARE(f.list->windowTitle(), title);
    QCOMPARE(f.list->heldVoucherType(), QStringLiteral("OA"));
    QCOMPARE(f.list->heldAddress().toInt(), 1);

    // A product registered meanwhile is offered at the next activation.
    auto* products = f.find<ui::DataCombo>("dbc_Item");
    QCOMPARE(products->rowCount(), 2);
    f.db().execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, Discontinue) "
                   "VALUES (3, 103, 'Amoxil', 0)");
    f.list->activated();
    QCOMPARE(products->rowCount(), 3);
    QCOMPARE(products->rowText(0), QStringLiteral("Amoxil"));
}

void TestOAVoucher3::testsGridTopRow_data()
{
    addLayoutColumns();
    QTest::addColumn<int>("tests");
    QTest::addColumn<int>("topRow");
    for (const LayoutRow& row : layoutRows()) {
        newRow(row, "17 tests") << 17 << 1;
        newRow(row, "18 tests") << 18 << 2;
        newRow(row, "20 tests") << 20 << 4;
    }
}

void TestOAVoucher3::testsGridTopRow()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(int, tests);
    QFETCH(int, topRow);
    ListFixture f(engine, screen);
    for (int i = 3; i <= tests; ++i)
        f.db().execute(QStringLiteral("INSERT INTO SegmentInfo (SegmentID, SegmentCode, "
                                      "SegmentTitle, SegmentGroupID, Discontinue) "
                                      "VALUES (?, ?, ?, 11, 0)"),
                       {200 + i, i, QStringLiteral("Test %1").arg(i, 2, 10, QChar('0'))});
    f.openList();
    QCOMPARE(f.grid("Grid_Prv")->rows(), tests + 1);
    QCOMPARE(f.grid("Grid_Prv")->topRow(), topRow);
}

// The patient block in New, "Make New Patient ID" ticked or not: the boxes it opens, a name
// chosen loads the patient only while unticked, a number loads always ("007" is 7).
void TestOAVoucher3::patientBlock_data()
{
    addLayoutColumns();
    QTest::addColumn<bool>("ticked");
    for (const LayoutRow& row : layoutRows()) {
        newRow(row, "unticked") << false;
        newRow(row, "ticked") << true;
    }
}

void TestOAVoucher3::patientBlock()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(bool, ticked);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.addPatient(8, QStringLiteral("Yusuf"));
    f.openList();
    f.click("cmd_New");
    QVERIFY(f.find(layoutOf(screen).firstNewFocus)->hasFocus());
    QVERIFY(f.find<QLineEdit>("txt_PatientID")->text().isEmpty());
    if (ticked) {
        f.find("Chk_NewEntry")->setFocus();
        QTest::keyClick(f.find("Chk_NewEntry"), Qt::Key_Space);
    }
    for (const char* name : {"txt_Age", "Cbo_Gender", "txt_NICNo", "txt_Phone", "txt_Address"})
        QCOMPARE(f.find(name)->isEnabled(), ticked);

    auto* names = f.find<ui::DataCombo>("dbc_Patient");
    names->setFocus();
    QTest::keyClicks(names, QStringLiteral("Yusuf"));
    QCOMPARE(f.find<QLineEdit>("txt_PatientID")->text(), ticked ? QString() : QStringLiteral("8"));

    f.type("txt_PatientID", QStringLiteral("007"));
    QCOMPARE(names->text(), QStringLiteral("Zainab"));
    QCOMPARE(f.find<QLineEdit>("txt_Age")->text(), QStringLiteral("40"));
    f.type("txt_PatientID", QStringLiteral("abc"));
    QCOMPARE(f.find<QLineEdit>("txt_Age")->text(), QStringLiteral("1"));

    // F1: the search list closed without a choice changes nothing; Yusuf chosen loads him
    // only while the box is unticked.
    bool choose = false;
    search::SearchList::setListHandler([&](const search::SearchList&, db::Recordset rows) {
        int index = 0;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext(), ++index)
            if (choose && rows.integer("PT_ID") == 8)
                return index;
        return -1;
    });
    names->setFocus();
    QTest::keyClick(names, Qt::Key_F1);
    QCOMPARE(names->text(), QStringLiteral("Zainab"));
    choose = true;
    QTest::keyClick(names, Qt::Key_F1);
    search::SearchList::setListHandler(nullptr);
    QCOMPARE(names->text(), QStringLiteral("Yusuf"));
    QCOMPARE(f.find<QLineEdit>("txt_PatientID")->text(), ticked ? QString("abc") : QString("8"));
}

// Add checks product, repetition and dose; the pull-back takes a line back into the entry row;
// "Clear Grid" empties the grid on every click; nothing of it acts in Browse.
void TestOAVoucher3::medicineRow()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 visit = f.addVoucher(1, 7);
    f.addLine(visit, "PRESCRIPTION", {{"ProductID", 1}, {"SegmentID", 50}, {"Quantity", 5}});
    f.openList();
    QTest::mouseDClick(f.grid("Grid_Med")->viewport(), Qt::LeftButton);
    QCOMPARE(f.medicineTitles(), QStringList{"Panadol"});

    f.click("cmd_New");
    f.type("txt_PatientID", QStringLiteral("7"));
    QCOMPARE(f.medicineTitles(), QStringList{"Panadol"}); // carried in
    f.find<QTabWidget>("SSTab1")->setCurrentIndex(1);

    f.click("cmd_AddPrescription");
    QCOMPARE(f.texts().value(0), QStringLiteral("Item Name or Title is Missing..."));
    QCOMPARE(f.messages.value(0).icon, ui::Icon::Critical);
    f.type("txt_ItemCode", QStringLiteral("101"));
    QCOMPARE(f.find<ui::DataCombo>("dbc_Item")->text(), QStringLiteral("Panadol"));
    f.click("cmd_AddPrescription");
    QCOMPARE(f.texts().value(1), QStringLiteral("This Item Name Already has Been Entered..."));
    f.type("txt_ItemCode", QStringLiteral("102"));
    f.click("cmd_AddPrescription");
    QCOMPARE(f.texts().value(2), QStringLiteral("Please Select a valid Dose taken method"));
    QCOMPARE(f.medicineTitles(), QStringList{"Panadol"});

    // The line goes back into the entry row.
    f.click("cmd_ClearPrescription");
    ui::FlexGrid* medicines = f.grid("Grid_Med");
    // A click on a line shows its product's doses, the patient's last one ticked.
    medicines->setRow(1);
    Q_EMIT medicines->click();
    QCOMPARE(f.checkList("Lst_Dose")->tickedItemData(), QVariantList{50});
    Q_EMIT medicines->doubleClicked(medicines->model()->index(1, 2));
    QCOMPARE(f.medicineTitles(), QStringList());
    QCOMPARE(f.find<QLineEdit>("txt_ItemCode")->text(), QStringLiteral("101"));
    QCOMPARE(f.find<QLineEdit>("txt_Days")->text(), QStringLiteral("5"));
    Q_EMIT medicines->doubleClicked(medicines->model()->index(1, 2));
    QCOMPARE(f.texts().value(3), QStringLiteral("First Clear the above entry...."));

    f.type("txt_PatientID", QStringLiteral("7"));
    QCOMPARE(f.medicineTitles(), QStringList{"Panadol"});
    f.click("Check1");
    QCOMPARE(f.medicineTitles(), QStringList());
}

// Choosing a product lists its group's doses, ticked as the chosen patient's newest voucher
// gave them, or as every voucher did without a patient; Add (Enter in the days box) takes the
// ticked dose lowest in the list. A product whose group has no doses is refused.
void TestOAVoucher3::doseList_data()
{
    addLayoutColumns();
    QTest::addColumn<QString>("patient");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariantList>("ticked");
    QTest::addColumn<QString>("line");
    const QList<std::tuple<const char*, QString, QString, QVariantList, QString>> cases{
        {"patient's newest voucher", "7", "101", {50}, "After meal"},
        {"no patient", "", "101", {50, 51}, "Before meal"},
        {"no dose group", "7", "102", {}, ""},
    };
    for (const LayoutRow& row : layoutRows())
        for (const auto& [name, patient, code, ticked, line] : cases)
            newRow(row, name) << patient << code << ticked << line;
}

void TestOAVoucher3::doseList()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, patient);
    QFETCH(QString, code);
    QFETCH(QVariantList, ticked);
    QFETCH(QString, line);
    ListFixture f(engine, screen);
    f.db().execute("UPDATE ProductsInfo SET SegmentGroupID = NULL WHERE ProductID = 2");
    f.addPatient(7, QStringLiteral("Zainab"));
    f.addPatient(8, QStringLiteral("Yusuf"));
    f.addLine(f.addVoucher(1, 8), "PRESCRIPTION", {{"ProductID", 1}, {"SegmentID", 51}});
    f.addLine(f.addVoucher(2, 7), "PRESCRIPTION", {{"ProductID", 1}, {"SegmentID", 50}});
    f.openList();
    f.click("cmd_New");
    if (!patient.isEmpty())
        f.type("txt_PatientID", patient);
    f.click("Check1");
    f.find<QTabWidget>("SSTab1")->setCurrentIndex(1);
    f.type("txt_ItemCode", code);
    ui::CheckList* doses = f.checkList("Lst_Dose");
    if (code == QLatin1String("101")) {
        QCOMPARE(f.entries("Lst_Dose"), (QStringList{kUrduAfterMeal, "Pehle"}));
        QCOMPARE(doses->layoutDirection(), Qt::RightToLeft);
    }
    QCOMPARE(doses->tickedItemData(), ticked);
    QTest::keyClick(f.find("txt_ItemCode"), Qt::Key_Return);
    QVERIFY(f.find("txt_Days")->hasFocus());
    QTest::keyClicks(f.find("txt_Days"), QStringLiteral("5"));
    QTest::keyClick(f.find("txt_Days"), Qt::Key_Return);
    if (line.isEmpty()) {
        QCOMPARE(f.texts(), QStringList{"Please Select a valid Dose taken method"});
        QCOMPARE(f.medicineTitles(), QStringList());
        return;
    }
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(f.medicineTitles(), QStringList{"Panadol"});
    QCOMPARE(f.grid("Grid_Med")->textMatrix(1, 5), line);
    QCOMPARE(f.grid("Grid_Med")->textMatrix(1, 6), QStringLiteral("5"));
    QVERIFY(f.find("txt_ItemCode")->hasFocus());
    QVERIFY(f.find<QLineEdit>("txt_ItemCode")->text().isEmpty());
    QCOMPARE(doses->count(), 0);
}

// Browse shows the voucher itself; New carries the patient's newest voucher in, Edit the
// newest other one: ticks, test values and medicines, never texts or vital signs. A patient
// without a visit gives back what the entry held before the carry-over.
void TestOAVoucher3::lastVisitByMode()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.addPatient(9, QStringLiteral("Nobody Before"));
    const qint32 first = f.addVoucher(1, 7, QStringLiteral("Fever"));
    f.addLine(first, "COMPLAINTS", {{"SegmentID", 10}});
    f.addLine(first, "TESTS", {{"SegmentID", 41}, {"PatientValue", "12 g"}});
    f.addLine(first, "PRESCRIPTION", {{"ProductID", 1}, {"SegmentID", 50}, {"Quantity", 3}});
    const qint32 second = f.addVoucher(2, 7, QStringLiteral("Cough"));
    f.addLine(second, "COMPLAINTS", {{"SegmentID", 11}});
    // Another type's line of the same segment ticks nothing.
    f.addLine(second, "ADVISED", {{"SegmentID", 12}});
    f.addLine(second, "TESTS", {{"SegmentID", 40}, {"PatientValue", "110"}});
    const qint32 third = f.addVoucher(3, 8, QStringLiteral("Other patient"));
    Q_UNUSED(third);
    f.openList();
    f.click("cmd_Previous");
    QCOMPARE(lastVisitLine(f), QStringLiteral("Last Visit Date : 03-Jan-2024, V.No # OA-2"));
    QCOMPARE(f.checkList("Lst_Complaints")->tickedTexts(), QStringList{"Cough"});
    QCOMPARE(f.testValues(), (QStringList{"110", ""}));
    QCOMPARE(f.find<QLineEdit>("txt_Remarks")->text(), QStringLiteral("Cough"));

    // Edit: the newest other voucher of the patient.
    f.click("cmd_Edit");
    f.type("txt_PatientID", QStringLiteral("7"));
    QCOMPARE(f.checkList("Lst_Complaints")->tickedTexts(), QStringList{"Fever"});
    QCOMPARE(f.testValues(), (QStringList{"", "12 g"}));
    QCOMPARE(f.medicineTitles(), QStringList{"Panadol"});
    QCOMPARE(f.find<QLineEdit>("txt_Remarks")->text(), QStringLiteral("Cough"));
    f.answers << ui::Answer::Yes;
    f.click("cmd_Close");

    // New names no visit before its patient is chosen, then the newest voucher of the patient;
    // a patient without one takes it all out again.
    f.click("cmd_New");
    QCOMPARE(lastVisitLine(f), layoutOf(screen).noLastVisit);
    f.tick("Lst_Diagnosis", "Flu");
    f.type("txt_PatientID", QStringLiteral("7"));
    QCOMPARE(f.checkList("Lst_Complaints")->tickedTexts(), QStringList{"Cough"});
    QCOMPARE(f.checkList("Lst_Diagnosis")->tickedTexts(), QStringList());
    QCOMPARE(f.testValues(), (QStringList{"110", ""}));
    QVERIFY(f.find<QLineEdit>("txt_Remarks")->text().isEmpty());
    f.typeOver("txt_PatientID", QStringLiteral("9"));
    QCOMPARE(lastVisitLine(f), layoutOf(screen).noLastVisit);
    QCOMPARE(f.checkList("Lst_Complaints")->tickedTexts(), QStringList());
    QCOMPARE(f.checkList("Lst_Diagnosis")->tickedTexts(), QStringList{"Flu"});
    QCOMPARE(f.testValues(), (QStringList{"", ""}));
    QCOMPARE(f.medicineTitles(), QStringList());
}

// A new voucher for a new patient: the patient gets the next number and the user's code, the
// lines come in their order with the joined texts in list order, a test value keeps its
// apostrophe and a value of blanks is stored empty. The screen then shows the saved voucher.
void TestOAVoucher3::saveWritesRows()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 earlier = f.addVoucher(1, 7);
    f.addLine(earlier, "PRESCRIPTION", {{"ProductID", 2}, {"SegmentID", 51}, {"Quantity", 2}});
    f.openList();
    f.answers << ui::Answer::No; // the print question
    f.click("cmd_New");
    f.type("txt_PatientID", QStringLiteral("7")); // carries the medicine in
    // A new patient: the number shown stays until the save takes the next one.
    f.find("Chk_NewEntry")->setFocus();
    QTest::keyClick(f.find("Chk_NewEntry"), Qt::Key_Space);
    auto* names = f.find<ui::DataCombo>("dbc_Patient");
    names->setFocus();
    names->setText(QString());
    QTest::keyClicks(names, QStringLiteral("O'Neil"));
    f.type("txt_Age", QStringLiteral("30"));
    f.type("txt_Weight", QStringLiteral("70"));
    f.type("txt_Height", QStringLiteral("1.75"));
    f.tick("Lst_Complaints", "Headache");
    f.tick("Lst_Complaints", "Cough");
    f.tick("Lst_Examination", "Pale");
    f.tick("Lst_Avoid", "Rice");
    f.tick("Lst_Advised", "Rest");
    f.typeTest(1, QStringLiteral("it's high"));
    f.typeTest(2, QStringLiteral("   "));
    f.click("cmd_New");
    const qint32 saved = f.newestVoucher();
    QCOMPARE(f.texts(), QStringList{"Do you want to ...Print... this Record..."});
    QCOMPARE(f.messages.last().title, QStringLiteral("Print Prescription Entry"));
    QCOMPARE(f.messages.last().defaultButton, ui::Answer::No);
    QCOMPARE(f.lines(saved),
             (QStringList{"COMPLAINTS:11:::", "COMPLAINTS:12:::", "EXAMINATION:20:::",
                          "TESTS:40::it's high:", "TESTS:41:::", "ADVISED:1:::", "AVOID:4:::",
                          "PRESCRIPTION:51:2::"}));
    const db::Recordset voucher =
        f.db().execute(QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {saved});
    QCOMPARE(voucher.text("Remarks"), QStringLiteral("Cough, Headache"));
    QCOMPARE(voucher.text("Examination"), QStringLiteral("Pale"));
    QCOMPARE(voucher.text("VoucherNo"), QStringLiteral("OA-2"));
    QCOMPARE(voucher.value("BMI").toDouble(), 22.86);
    QCOMPARE(voucher.integer("PatientID"), 8);
    QCOMPARE(f.db()
                 .execute("SELECT LoginID, PatientName FROM PatientsInfo WHERE PatientID = 8")
                 .text("PatientName"),
             QStringLiteral("O'Neil"));
    // The saved voucher is shown, in Browse.
    QCOMPARE(f.list->voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.list->navigator().CurrentID, saved);
    QCOMPARE(f.find<QLineEdit>("txt_PatientID")->text(), QStringLiteral("8"));

    // Save, then New, then typing again.
    f.click("cmd_New");
    f.type("txt_PatientID", QStringLiteral("8"));
    QCOMPARE(f.checkList("Lst_Complaints")->tickedTexts(), (QStringList{"Cough", "Headache"}));
    QCOMPARE(f.find<QLineEdit>("txt_VNo")->text(), QStringLiteral("3"));
}

// A joined text longer than its column ends after the last whole title that fits; every
// ticked entry is still stored as its line.
void TestOAVoucher3::joinedTextCutAtColumn()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    QStringList titles;
    for (int i = 0; i < 6; ++i) {
        const QString title = QStringLiteral("Finding %1 ").arg(i) + QString(35, QChar('x'));
        titles << title;
        f.db().execute(QStringLiteral("INSERT INTO SegmentInfo (SegmentID, SegmentCode, "
                                      "SegmentTitle, SegmentGroupID, Discontinue) "
                                      "VALUES (?, ?, ?, 3, 0)"),
                       {100 + i, 100 + i, title});
    }
    f.openList();
    f.answers << ui::Answer::No;
    f.click("cmd_New");
    f.type("txt_PatientID", QStringLiteral("7"));
    for (const QString& title : titles)
        f.tick("Lst_Complaints", title);
    f.click("cmd_New");
    const qint32 saved = f.newestVoucher();
    const QString remarks =
        f.db().execute("SELECT Remarks FROM Voucher WHERE VoucherID = ?", {saved}).text("Remarks");
    QCOMPARE(remarks, QStringList(titles.mid(0, 5)).join(QStringLiteral(", ")));
    QVERIFY(remarks.size() <= 250);
    QCOMPARE(f.count("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ? AND Type = "
                     "'COMPLAINTS'",
                     {saved}),
             6);
}

// What is typed into a findings box is stored first, then the entries ticked in its list, cut
// after the last whole entry that fits in the column; the box then shows what was stored.
void TestOAVoucher3::typedFindingsKept_data()
{
    addLayoutColumns();
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    const QString long100 = QStringLiteral("pain ") + QString(95, QChar('p'));
    const QString long50 = QStringLiteral("swollen ") + QString(42, QChar('s'));
    struct Case
    {
        const char* name;
        const char* box;
        const char* list;
        QString typed;
        QStringList ticks;
        const char* column;
        QString stored;
    };
    const QList<Case> cases{
        {"complaint typed, none ticked",
         "txt_Remarks",
         "Lst_Complaints",
         "pain at night",
         {},
         "Remarks",
         "pain at night"},
        {"complaint typed and ticked",
         "txt_Remarks",
         "Lst_Complaints",
         "pain at night",
         {"Headache", "Cough"},
         "Remarks",
         "pain at night, Cough, Headache"},
        {"examination typed and ticked",
         "txt_Examination",
         "Lst_Examination",
         "swollen knee",
         {"Pale"},
         "Examination",
         "swollen knee, Pale"},
        {"diagnosis typed and ticked",
         "txt_Diagnosis",
         "Lst_Diagnosis",
         "viral",
         {"Flu"},
         "Diagnosis",
         "viral, Flu"},
        {"diagnosis typed, blanks around",
         "txt_Diagnosis",
         "Lst_Diagnosis",
         "  viral  ",
         {},
         "Diagnosis",
         "viral"},
        {"ticked only", "txt_Remarks", "Lst_Complaints", "", {"Fever"}, "Remarks", "Fever"},
        {"longest complaint",
         "txt_Remarks",
         "Lst_Complaints",
         long100,
         {"Fever"},
         "Remarks",
         long100 + ", Fever"},
        {"longest examination",
         "txt_Examination",
         "Lst_Examination",
         long50,
         {"Pale"},
         "Examination",
         long50 + ", Pale"},
    };
    for (const LayoutRow& row : layoutRows())
        for (const Case& c : cases)
            newRow(row, c.name) << QString(c.box) << QString(c.list) << c.typed << c.ticks
                                << QString(c.column) << c.stored;
}

void TestOAVoucher3::typedFindingsKept()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, box);
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(QStringList, ticks);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.openList();
    f.answers << ui::Answer::No; // the print question
    f.click("cmd_New");
    f.type("txt_PatientID", QStringLiteral("7"));
    f.type(box, typed);
    for (const QString& tick : ticks)
        f.tick(list, tick);
    f.click("cmd_New");
    QCOMPARE(f.list->voucherMode(), int(vouchers::Browse));
    const qint32 saved = f.newestVoucher();
    QCOMPARE(f.db()
                 .execute(QStringLiteral("SELECT %1 FROM Voucher WHERE VoucherID = ?").arg(column),
                          {saved})
                 .text(column),
             stored);
    QCOMPARE(f.find<QLineEdit>(box)->text(), stored.left(f.find<QLineEdit>(box)->maxLength()));
}

// An update keeps the typed part of a shown voucher's findings and follows the ticks as the
// user leaves them: entries unticked leave the text, entries ticked join it, and a text typed
// over replaces the typed part.
void TestOAVoucher3::typedFindingsKeptOnUpdate_data()
{
    addLayoutColumns();
    QTest::addColumn<QString>("storedBefore");
    QTest::addColumn<QStringList>("ticksBefore");
    QTest::addColumn<QString>("typedOver");
    QTest::addColumn<QStringList>("toggled");
    QTest::addColumn<QString>("storedAfter");
    struct Case
    {
        const char* name;
        QString before;
        QStringList ticks;
        QString typedOver;
        QStringList toggled;
        QString after;
    };
    const QString long200 = QStringLiteral("pain ") + QString(195, QChar('p'));
    const QList<Case> cases{
        {"nothing changed", "pain at night, Cough", {"Cough"}, {}, {}, "pain at night, Cough"},
        {"entry unticked", "pain at night, Cough", {"Cough"}, {}, {"Cough"}, "pain at night"},
        {"entry ticked",
         "pain at night, Cough",
         {"Cough"},
         {},
         {"Fever"},
         "pain at night, Cough, Fever"},
        {"typed over",
         "pain at night, Cough",
         {"Cough"},
         "worse at dawn",
         {},
         "worse at dawn, Cough"},
        {"older voucher of ticks only",
         "Cough, Headache",
         {"Cough", "Headache"},
         {},
         {"Headache"},
         "Cough"},
        {"typed only", "pain at night", {}, {}, {"Fever"}, "pain at night, Fever"},
        {"text longer than its box", long200 + ", Cough", {"Cough"}, {}, {}, long200 + ", Cough"},
    };
    for (const LayoutRow& row : layoutRows())
        for (const Case& c : cases)
            newRow(row, c.name) << c.before << c.ticks << c.typedOver << c.toggled << c.after;
}

void TestOAVoucher3::typedFindingsKeptOnUpdate()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, storedBefore);
    QFETCH(QStringList, ticksBefore);
    QFETCH(QString, typedOver);
    QFETCH(QStringList, toggled);
    QFETCH(QString, storedAfter);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 voucher = f.addVoucher(1, 7, storedBefore);
    const QHash<QString, int> segments{{"Fever", 10}, {"Cough", 11}, {"Headache", 12}};
    for (const QString& tick : ticksBefore)
        f.addLine(voucher, "COMPLAINTS", {{"SegmentID", segments.value(tick)}});
    f.openList();
    QCOMPARE(f.list->navigator().CurrentID, voucher);
    f.answers << ui::Answer::Yes // the edit question
              << ui::Answer::No; // the print question
    f.click("cmd_Edit");
    if (!typedOver.isEmpty())
        f.type("txt_Remarks", typedOver);
    for (const QString& tick : toggled)
        f.tick("Lst_Complaints", tick);
    f.click("cmd_New");
    QCOMPARE(f.list->voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.db()
                 .execute("SELECT Remarks FROM Voucher WHERE VoucherID = ?", {voucher})
                 .text("Remarks"),
             storedAfter);
}

// An update rewrites the lines the screen shows and keeps the others: other details and
// therapy, lines of discontinued segments and tests, a grid medicine's dose-register dose, and
// the columns it does not show; for a voucher as each other prescription screen writes it.
void TestOAVoucher3::updateKeepsWhatItDoesNotShow_data()
{
    addLayoutColumns();
    QTest::addColumn<QString>("writtenBy");
    for (const LayoutRow& row : layoutRows())
        for (const char* writer : {"base screen", "layout 2", "list layout", "layout 6"})
            newRow(row, writer) << QString(writer);
}

void TestOAVoucher3::updateKeepsWhatItDoesNotShow()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, writtenBy);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 voucher = f.addVoucher(1, 7);
    f.db().execute("UPDATE Voucher SET Occupation = 'Teacher', Smoking = 1, PhysioCharges = 50, "
                   "Height = 170, BP = '120/80' WHERE VoucherID = ?",
                   {voucher});
    QStringList expected;
    if (writtenBy == QLatin1String("base screen")) {
        f.addLine(voucher, "OTHERDETAIL", {{"OtherDetailID", 1}, {"PatientValue", "high"}});
        f.addLine(voucher, "THERAPY", {{"SegmentID", 2}});
        f.addLine(voucher, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 4}});
        expected = {"OTHERDETAIL:::high:", "THERAPY:2:::", "DIAGNOSIS:30:::", "PRESCRIPTION::1::2"};
    } else if (writtenBy == QLatin1String("layout 2")) {
        f.addLine(voucher, "THERAPY", {{"SegmentID", 2}});
        f.addLine(voucher, "ADVISED", {{"SegmentID", 1}});
        f.addLine(voucher, "AVOID", {{"SegmentID", 3}});
        f.addLine(voucher, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 4}});
        expected = {
            "THERAPY:2:::", "DIAGNOSIS:30:::", "ADVISED:1:::", "AVOID:3:::", "PRESCRIPTION::1::2"};
    } else if (writtenBy == QLatin1String("list layout")) {
        f.addLine(voucher, "COMPLAINTS", {{"SegmentID", 13}}); // discontinued since
        f.addLine(voucher, "TESTS", {{"SegmentID", 40}, {"PatientValue", "99"}});
        f.addLine(voucher, "ADVISED", {{"SegmentID", 10}}); // listed, but not as advice
        f.addLine(voucher, "PRESCRIPTION", {{"ProductID", 2}, {"SegmentID", 50}});
        expected = {"COMPLAINTS:13:::", "ADVISED:10:::", "DIAGNOSIS:30:::", "TESTS:40::99:",
                    "PRESCRIPTION:50:2::"};
    } else {
        f.addLine(voucher, "ADVISED", {{"SegmentID", 1}});
        f.addLine(voucher, "AVOID", {{"SegmentID", 3}});
        f.addLine(voucher, "PRESCRIPTION", {{"ProductID", 2}, {"SegmentID", 50}});
        expected = {"DIAGNOSIS:30:::", "ADVISED:1:::", "AVOID:3:::", "PRESCRIPTION:50:2::"};
    }
    f.openList();
    f.answers << ui::Answer::Yes << ui::Answer::No; // edit, then no print
    f.click("cmd_Edit");
    f.tick("Lst_Diagnosis", "Flu");
    f.click("cmd_New");
    QCOMPARE(f.lines(voucher), expected);
    const db::Recordset row =
        f.db().execute("SELECT * FROM Voucher WHERE VoucherID = ?", {voucher});
    QCOMPARE(row.text("Occupation"), QStringLiteral("Teacher"));
    QCOMPARE(row.integer("Smoking"), 1);
    QCOMPARE(row.value("PhysioCharges").toDouble(), 50.0);
    QCOMPARE(row.value("Amount").toDouble(), 100.0);
    QCOMPARE(row.text("VoucherNo"), QStringLiteral("OA-1"));
    QCOMPARE(row.text("Diagnosis"), QStringLiteral("Flu"));
    QCOMPARE(row.value("Height").toDouble(), 170.0);
    QCOMPARE(row.text("BP"), QStringLiteral("120/80"));
}

// An update of a voucher deleted meanwhile on another workstation writes nothing and shows the
// newest voucher.
void TestOAVoucher3::updateOfVanishedVoucher()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 older = f.addVoucher(1, 7);
    const qint32 shown = f.addVoucher(2, 7);
    f.openList();
    f.click("cmd_Edit");
    f.tick("Lst_Diagnosis", "Flu");
    f.db().execute("DELETE FROM Voucher WHERE VoucherID = ?", {shown});
    f.click("cmd_New");
    QCOMPARE(f.texts(), (QStringList{"Are you sure you want to Edit this Record...",
                                     "Sorry.. Voucher No Not Found..."}));
    QCOMPARE(f.count("SELECT COUNT(*) FROM VoucherDetails"), 0);
    QCOMPARE(f.list->voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.list->navigator().CurrentID, older);
}

// The save's checks: the voucher type (none listed), the number, the patient number (not while
// a new patient is made), a registered patient for a new voucher, name and age.
void TestOAVoucher3::entryChecks_data()
{
    addLayoutColumns();
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    const QList<std::tuple<const char*, const char*, const char*>> cases{
        {"no type", "Please Select The Voucher Type", ""},
        {"no number", "Invalid or Missing V.No.", ""},
        {"unregistered patient", "Invalid Patient ID...", "Repetation Discouraged"},
        {"no patient number", "Invalid or Missing Patient ID", ""},
        {"new patient without name", "Patient Name is missing...", ""},
    };
    for (const LayoutRow& row : layoutRows())
        for (const auto& [setup, message, title] : cases)
            newRow(row, setup) << QString(setup) << QString(message) << QString(title);
}

void TestOAVoucher3::entryChecks()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QString, title);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    if (setup == QLatin1String("no type"))
        f.db().execute("UPDATE VoucherTypeInfo SET Discontinue = 1");
    f.openList();
    f.click("cmd_New");
    f.type("txt_PatientID", QStringLiteral("7"));
    if (setup == QLatin1String("no number"))
        f.find<QLineEdit>("txt_VNo")->clear();
    if (setup == QLatin1String("unregistered patient"))
        f.type("txt_PatientID", QStringLiteral("44"));
    if (setup == QLatin1String("no patient number"))
        f.type("txt_PatientID", QString());
    if (setup == QLatin1String("new patient without name")) {
        f.find("Chk_NewEntry")->setFocus();
        QTest::keyClick(f.find("Chk_NewEntry"), Qt::Key_Space);
        f.type("txt_PatientID", QString());
        f.find<ui::DataCombo>("dbc_Patient")->setText(QString());
    }
    f.click("cmd_New");
    QCOMPARE(f.texts(), QStringList{message});
    if (!title.isEmpty())
        QCOMPARE(f.messages.first().title, title);
    QCOMPARE(f.messages.first().icon, ui::Icon::Information);
    QCOMPARE(f.list->voucherMode(), int(vouchers::New));
    QCOMPARE(f.count("SELECT COUNT(*) FROM Voucher"), 0);
}

// A number that another workstation took meanwhile: the next free one is saved and told.
void TestOAVoucher3::numberTakenMeanwhile()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.openList();
    f.answers << ui::Answer::No;
    f.click("cmd_New");
    f.type("txt_PatientID", QStringLiteral("7"));
    QCOMPARE(f.find<QLineEdit>("txt_VNo")->text(), QStringLiteral("1"));
    f.addVoucher(1, 7);
    f.click("cmd_New");
    QVERIFY(f.texts().contains(QStringLiteral("Voucher Saved as OA-2")));
    QCOMPARE(f.find<QLineEdit>("txt_VNo")->text(), QStringLiteral("2"));
}

// The print question after a save is asked only of a user who may print; Yes ticks Auto Print
// and prints the saved voucher at once.
void TestOAVoucher3::printQuestion_data()
{
    addLayoutColumns();
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("asked");
    for (const LayoutRow& row : layoutRows()) {
        newRow(row, "with PRINT") << voucherstest::kAllRights << true;
        newRow(row, "without PRINT") << QStringLiteral("ALLOWED, ADD NEW, EDIT") << false;
    }
}

void TestOAVoucher3::printQuestion()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, rights);
    QFETCH(bool, asked);
    ListFixture f(engine, screen, rights);
    f.addPatient(7, QStringLiteral("Zainab"));
    int printed = 0;
    report::setPrintHandler([&](const report::Report&, const QString&) {
        ++printed;
        return true;
    });
    f.openList();
    f.click("cmd_New");
    f.type("txt_PatientID", QStringLiteral("7"));
    f.answers << ui::Answer::Yes;
    f.click("cmd_New");
    report::setPrintHandler(nullptr);
    QCOMPARE(f.texts().contains(QStringLiteral("Do you want to ...Print... this Record...")),
             asked);
    QCOMPARE(f.find<QCheckBox>("chk_AutoPrint")->isChecked(), asked);
    QCOMPARE(printed, asked ? 1 : 0);
}

// Delete shows the previous voucher, or the next after the lowest; the patient stays.
void TestOAVoucher3::deleteShowsNeighbour()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 first = f.addVoucher(1, 7);
    const qint32 second = f.addVoucher(2, 7);
    const qint32 third = f.addVoucher(3, 7);
    f.addLine(second, "COMPLAINTS", {{"SegmentID", 10}});
    f.openList();
    f.click("cmd_Previous");
    f.answers << ui::Answer::Yes;
    f.click("cmd_Delete");
    QCOMPARE(f.list->navigator().CurrentID, first);
    QCOMPARE(f.count("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?", {second}), 0);
    f.answers << ui::Answer::Yes;
    f.click("cmd_Delete");
    QCOMPARE(f.list->navigator().CurrentID, third);
    QCOMPARE(f.count("SELECT COUNT(*) FROM PatientsInfo"), 1);
}

// Go finds "012" as OA-12 under the shown voucher's type; numbers compare as numbers.
void TestOAVoucher3::goAndNumbering()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 twelve = f.addVoucher(12, 7);
    f.addVoucher(9, 7);
    f.addVoucher(10, 7);
    f.openList();
    f.type("txt_VNo", QStringLiteral("012"));
    f.click("cmd_GO");
    QCOMPARE(f.list->navigator().CurrentID, twelve);
    f.type("txt_VNo", QStringLiteral("77"));
    f.click("cmd_GO");
    QCOMPARE(f.texts(), QStringList{"Sorry.. Voucher No Not Found..."});
    f.db().execute("DELETE FROM Voucher WHERE VoucherID = ?", {twelve});
    f.click("cmd_New");
    QCOMPARE(f.find<QLineEdit>("txt_VNo")->text(), QStringLiteral("11"));
}

// A shown voucher keeps its own type and address on update, though both were discontinued.
void TestOAVoucher3::heldTypeAndAddress()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    ListFixture f(engine, screen);
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 voucher = f.addVoucher(4, 7);
    f.db().execute("UPDATE Voucher SET AddressID = 2 WHERE VoucherID = ?", {voucher});
    f.db().execute("UPDATE VoucherTypeInfo SET Discontinue = 1 WHERE VoucherType = 'OA'");
    f.openList();
    QCOMPARE(f.list->heldVoucherType(), QStringLiteral("OA"));
    f.answers << ui::Answer::Yes << ui::Answer::No; // edit, then no print
    f.click("cmd_Edit");
    f.click("cmd_New");
    const db::Recordset row = f.db().execute(
        "SELECT VoucherType, AddressID, VoucherNo FROM Voucher WHERE VoucherID = ?", {voucher});
    QCOMPARE(row.text("VoucherType"), QStringLiteral("OA"));
    QCOMPARE(row.integer("AddressID"), 2);
    QCOMPARE(row.text("VoucherNo"), QStringLiteral("OA-4"));
}

// The tests editor on the screen: Enter goes on to the next test and past the last one to the
// save button, Up before the first one likewise; Esc drops the value and leaves the entry open;
// in Browse no editor opens.
void TestOAVoucher3::testsEditorKeys_data()
{
    addLayoutColumns();
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("focus");
    const QList<std::tuple<const char*, int, int, QStringList, QString>> cases{
        {"Enter on the first", 1, Qt::Key_Return, {"-5", ""}, "txt_Grid"},
        // Past the last or before the first test: the layout's own next box.
        {"Enter on the last", 2, Qt::Key_Return, {"", "-5"}, ""},
        {"Up on the first", 1, Qt::Key_Up, {"-5", ""}, ""},
        {"Esc", 1, Qt::Key_Escape, {"", ""}, "Grid_Prv"},
    };
    for (const LayoutRow& layout : layoutRows())
        for (const auto& [name, row, key, values, focus] : cases)
            newRow(layout, name) << row << key << values
                                 << (focus.isEmpty() ? layout.layout.afterTests : focus);
}

void TestOAVoucher3::testsEditorKeys()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(QStringList, values);
    QFETCH(QString, focus);
    ListFixture f(engine, screen);
    f.openList();
    ui::FlexGrid* tests = f.grid("Grid_Prv");
    auto* editor = f.find<ui::GridCellEditor>("txt_Grid");
    tests->setRow(1);
    tests->setCol(2);
    Q_EMIT tests->click();
    QVERIFY(!editor->isVisible()); // Browse

    f.click("cmd_New");
    tests->setFocus();
    tests->setRow(row);
    tests->setCol(2);
    Q_EMIT tests->click();
    QVERIFY(editor->isVisible());
    QTest::keyClicks(editor, QStringLiteral("-5"));
    QCOMPARE(editor->text(), QStringLiteral("0"));
    QTest::keyClick(editor, Qt::Key(key));
    // A negative value is written as "0".
    for (QString& value : values)
        if (value == QLatin1String("-5"))
            value = QStringLiteral("0");
    QCOMPARE(f.testValues(), values);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(f.list->voucherMode(), int(vouchers::New));
}

// The six styles on the report object: design, formula set and formula 4, the joined texts of
// the doctor styles; medicines of both dose kinds (a segment's Urdu title, the dose register's
// name) and a voucher without a hospital address print. On the page: the "Remarks:" line holds
// the voucher's remarks (layout 5: its diagnosis), and the doctor styles the visit's vital
// signs.
void TestOAVoucher3::printStyles_data()
{
    addLayoutColumns();
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("doctor");
    QTest::addColumn<bool>("flag");
    const QList<std::tuple<int, const char*, bool, bool>> cases{
        {0, "rpt_OAVoucher", false, false}, {1, "rpt_OAVoucher", false, true},
        {2, "rpt_OAVoucher3", true, false}, {3, "rpt_OAVoucher3", true, true},
        {4, "rpt_OAVoucher5", true, true},  {5, "rpt_OAVoucher10", false, true},
    };
    for (const LayoutRow& row : layoutRows())
        if (row.layout.layout3Styles)
            for (const auto& [style, design, doctor, flag] : cases)
                newRow(row, qPrintable(QStringLiteral("Style %1").arg(style + 1)))
                    << style << QString(design) << doctor << flag;
}

void TestOAVoucher3::printStyles()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(int, style);
    QFETCH(QString, design);
    QFETCH(bool, doctor);
    QFETCH(bool, flag);
    ListFixture f(engine, screen);
    f.db().execute("UPDATE DoctorInfo SET Experties1st = 'Bones', Address1st = 'Lane 1'");
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 voucher = f.addVoucher(1, 7);
    f.db().execute("UPDATE Voucher SET AddressID = NULL, Remarks = 'Knee pain', "
                   "Diagnosis = 'Gout', " +
                       voucherstest::kStoredVitals + " WHERE VoucherID = ?",
                   {voucher});
    f.addLine(voucher, "ADVISED", {{"SegmentID", 1}});
    f.addLine(voucher, "AVOID", {{"SegmentID", 3}});
    f.addLine(voucher, "AVOID", {{"SegmentID", 4}});
    f.addLine(voucher, "PRESCRIPTION", {{"ProductID", 1}, {"SegmentID", 50}, {"Quantity", 3}});
    f.addLine(voucher, "PRESCRIPTION", {{"ProductID", 2}, {"DoseID", 2}, {"Quantity", 5}});
    f.openList();
    f.find<QComboBox>("Cbo_PrintStyle")->setCurrentIndex(style);
    f.find<QCheckBox>("chk_AutoPrint")->setChecked(true);
    QString printed;
    QVariantList formulas, joined;
    QStringList doses, lines;
    report::setPrintHandler([&](const report::Report& report, const QString&) {
        printed = report.name();
        lines = report.render().lines();
        for (int i = 1; i <= 6; ++i)
            formulas << report.formula(i);
        joined << report.subreport(QStringLiteral("rpt_Therapy.rpt"))->formula(1)
               << report.subreport(QStringLiteral("rpt_Avoid.rpt"))->formula(1);
        db::Recordset medicines =
            report.subreport(QStringLiteral("rpt_Prescription.rpt"))->dataSource().clone();
        for (; !medicines.eof(); medicines.moveNext())
            doses << medicines.text("DoseName");
        if (!qEnvironmentVariableIsEmpty("TIBRA_SCREENSHOT_DIR"))
            report.writePdf(
                qEnvironmentVariable("TIBRA_SCREENSHOT_DIR") +
                QStringLiteral("/oavoucher3-%1-style%2.pdf").arg(engine).arg(style + 1));
        return true;
    });
    f.click("cmd_Print");
    report::setPrintHandler(nullptr);
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(printed, design);
    QCOMPARE(formulas.value(3).toBool(), flag);
    QCOMPARE(doses, (QStringList{kUrduAfterMeal, "Twice a day"}));
    QCOMPARE(voucherstest::printedAfter(lines, "Remarks:"),
             screen == "frm_OAVoucher5" ? QStringLiteral("Gout") : QStringLiteral("Knee pain"));
    if (doctor) {
        for (const auto& [caption, value] : voucherstest::kPrintedVitals)
            QCOMPARE(voucherstest::printedAfter(lines, caption), value);
        QCOMPARE(formulas.value(0).toString(), QStringLiteral("Bones"));
        QCOMPARE(formulas.value(2).toString(), printing::UrduInstructionHeading);
        QCOMPARE(formulas.value(4).toString(), QStringLiteral("Lane 1"));
        QCOMPARE(joined.value(0).toString(), QStringLiteral("Rest"));
        QCOMPARE(joined.value(1).toString(), QStringLiteral("Cheeni, Rice"));
    } else {
        QCOMPARE(formulas.value(1).toString(),
                 QStringLiteral("Patient ID & Name : 7 - Zainab, As On Date : 02-Jan-2024"));
        QCOMPARE(joined, (QVariantList{QVariant(), QVariant()}));
    }
}

// A voucher whose patient is not registered finds no main row in any style.
void TestOAVoucher3::printWithoutData()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    ListFixture f(engine, screen);
    f.addVoucher(1, 99);
    f.openList();
    int printed = 0;
    report::setPrintHandler([&](const report::Report&, const QString&) {
        ++printed;
        return true;
    });
    for (int style : {0, 2}) {
        f.find<QComboBox>("Cbo_PrintStyle")->setCurrentIndex(style);
        f.click("cmd_Print");
    }
    report::setPrintHandler(nullptr);
    QCOMPARE(printed, 0);
    QCOMPARE(f.texts(), QStringList(2, QStringLiteral("No Data Found To Preview Report....")));
}

// Esc asks to cancel an entry, as the Close button does, but in the patient list.
void TestOAVoucher3::escCloses()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    ListFixture f(engine, screen);
    f.openList();
    f.click("cmd_New");
    // The patient list keeps its own Esc.
    f.find("dbc_Patient")->setFocus();
    QTest::keyClick(f.find("dbc_Patient"), Qt::Key_Escape);
    QCOMPARE(f.texts(), QStringList());
    f.answers << ui::Answer::Yes;
    f.find("txt_Remarks")->setFocus();
    QTest::keyClick(f.find("txt_Remarks"), Qt::Key_Escape);
    QCOMPARE(f.texts(), QStringList{"Cancel the Current Voucher???"});
    QCOMPARE(f.list->voucherMode(), int(vouchers::Browse));
}

// ---- Layout 5: the picture folder ------------------------------------------------------------

namespace {

const QString kLayout5 = QStringLiteral("frm_OAVoucher5");
const QString kPrintQuestion = QStringLiteral("Do you want to ...Print... this Record...");

QString imageFolder(const ListFixture& f, int patient)
{
    return QDir(f.dataFolder.path()).filePath(QStringLiteral("Images/%1").arg(patient));
}

} // namespace

// "Click To Browse Reports" opens the shown patient's folder in Browse only, also after an
// entry was cancelled; in New and Edit it is disabled and a click opens nothing.
void TestOAVoucher3::pictureLinkByMode_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("enabled");
    const QList<std::pair<const char*, bool>> cases{
        {"Browse", true}, {"New", false}, {"Edit", false}, {"New cancelled", true}};
    for (const QString& engine : testdb::engines())
        for (const auto& [mode, enabled] : cases)
            QTest::addRow("%s: %s", qPrintable(engine), mode) << engine << QString(mode) << enabled;
}

void TestOAVoucher3::pictureLinkByMode()
{
    QFETCH(QString, engine);
    QFETCH(QString, mode);
    QFETCH(bool, enabled);
    ListFixture f(engine, kLayout5);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.addVoucher(1, 7);
    f.openList();
    auto* link = f.find<QLabel>("Label1");
    QCOMPARE(link->text(), QStringLiteral("Click To Browse Reports"));
    if (mode.startsWith(QLatin1String("New"))) {
        f.click("cmd_New");
        f.type("txt_PatientID", QStringLiteral("7"));
    }
    if (mode == QLatin1String("Edit")) {
        f.answers << ui::Answer::Yes;
        f.click("cmd_Edit");
    }
    if (mode == QLatin1String("New cancelled")) {
        f.answers << ui::Answer::Yes;
        f.click("cmd_Close");
        QCOMPARE(f.list->voucherMode(), int(vouchers::Browse));
    }
    QCOMPARE(link->isEnabled(), enabled);
    QTest::mouseClick(link, Qt::LeftButton);
    const QString folder = imageFolder(f, 7);
    QCOMPARE(f.opened, enabled ? QStringList{folder} : QStringList());
    // A folder that no save has made yet is made before it is opened.
    QCOMPARE(QFileInfo(folder).isDir(), enabled);
}

// Every save makes the folder of the patient the screen then shows, before the print
// question; the save opens nothing, the link then opens that folder.
void TestOAVoucher3::folderMadeAfterSave_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("save");
    QTest::addColumn<int>("patient");
    const QList<std::pair<const char*, int>> cases{
        {"new voucher", 7}, {"new patient", 8}, {"update", 7}};
    for (const QString& engine : testdb::engines())
        for (const auto& [save, patient] : cases)
            QTest::addRow("%s: %s", qPrintable(engine), save) << engine << QString(save) << patient;
}

void TestOAVoucher3::folderMadeAfterSave()
{
    QFETCH(QString, engine);
    QFETCH(QString, save);
    QFETCH(int, patient);
    ListFixture f(engine, kLayout5);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.addVoucher(1, 7);
    f.openList();
    if (save == QLatin1String("update")) {
        f.answers << ui::Answer::Yes;
        f.click("cmd_Edit");
    } else {
        f.click("cmd_New");
        f.type("txt_PatientID", QStringLiteral("7"));
    }
    if (save == QLatin1String("new patient")) {
        f.find("Chk_NewEntry")->setFocus();
        QTest::keyClick(f.find("Chk_NewEntry"), Qt::Key_Space);
        auto* names = f.find<ui::DataCombo>("dbc_Patient");
        names->setFocus();
        names->setText(QString());
        QTest::keyClicks(names, QStringLiteral("Omar"));
    }
    const QString folder = imageFolder(f, patient);
    bool madeBeforeQuestion = false;
    f.whileShown = [&](const ui::Message& message) {
        if (message.text == kPrintQuestion)
            madeBeforeQuestion = QFileInfo(folder).isDir();
    };
    f.answers << ui::Answer::No;
    f.click("cmd_New");
    QCOMPARE(f.texts().last(), kPrintQuestion);
    QVERIFY(madeBeforeQuestion);
    QCOMPARE(QDir(imageFolder(f, 0)).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QDir(f.dataFolder.path() + QStringLiteral("/Images"))
                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QString::number(patient)});
    QCOMPARE(f.opened, QStringList());
    QCOMPARE(f.find<QLineEdit>("txt_PatientID")->text(), QString::number(patient));
    QTest::mouseClick(f.find("Label1"), Qt::LeftButton);
    QCOMPARE(f.opened, QStringList{folder});
}

// Without a patient number above 0 the link opens nothing and makes no folder.
void TestOAVoucher3::noPatientOpensNothing_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("voucher");
    for (const QString& engine : testdb::engines()) {
        QTest::addRow("%s: no voucher", qPrintable(engine)) << engine << false;
        QTest::addRow("%s: patient number 0", qPrintable(engine)) << engine << true;
    }
}

void TestOAVoucher3::noPatientOpensNothing()
{
    QFETCH(QString, engine);
    QFETCH(bool, voucher);
    ListFixture f(engine, kLayout5);
    if (voucher)
        f.addVoucher(1, 0);
    f.openList();
    auto* link = f.find<QLabel>("Label1");
    QVERIFY(link->isEnabled());
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(f.opened, QStringList());
    QCOMPARE(f.texts(), QStringList());
    QVERIFY(!QFileInfo::exists(f.dataFolder.path() + QStringLiteral("/Images")));
}

// A folder that cannot be made (a file stands where "Images" should be) is told as an
// unexpected error; the voucher stays saved and the print question follows.
void TestOAVoucher3::unmakeableFolder()
{
    QFETCH(QString, engine);
    ListFixture f(engine, kLayout5);
    f.addPatient(7, QStringLiteral("Zainab"));
    voucherstest::writeFile(f.dataFolder, QStringLiteral("Images"), "not a folder");
    f.openList();
    f.click("cmd_New");
    f.type("txt_PatientID", QStringLiteral("7"));
    f.answers << ui::Answer::No;
    f.click("cmd_New");
    QCOMPARE(f.messages.size(), 2);
    QCOMPARE(f.messages.first().title, QStringLiteral("Error occured"));
    QCOMPARE(f.messages.first().icon, ui::Icon::Critical);
    QCOMPARE(f.messages.last().text, kPrintQuestion);
    QCOMPARE(f.count("SELECT COUNT(*) FROM Voucher WHERE PatientID = 7"), 1);
    QCOMPARE(f.list->voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.list->navigator().CurrentID, f.newestVoucher());
    // The link tells it again and opens nothing.
    QTest::mouseClick(f.find("Label1"), Qt::LeftButton);
    QCOMPARE(f.messages.size(), 3);
    QCOMPARE(f.messages.last().title, QStringLiteral("Error occured"));
    QCOMPARE(f.opened, QStringList());
}

QTEST_MAIN(TestOAVoucher3)
#include "tst_oavoucher3.moc"

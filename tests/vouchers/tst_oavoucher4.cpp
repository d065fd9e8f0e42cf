// Prescription layout 4 on every engine, driven through its controls: the six pages with their
// step buttons and tab clicks, the Enter hand-overs from page to page, the page after New,
// Edit, Cancel, the failed checks and the saves, the last visit on the basics page, and the
// eleven print styles.
#include "core/menutree.h"
#include "core/screenregistry.h"
#include "fixture.h"
#include "platform/report/report.h"
#include "platform/ui/checklist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/gridcelleditor.h"
#include "vouchers/list/frm_oavoucher4.h"
#include "vouchers/list/listscreens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using vouchers::ListVoucherScreen;

namespace {

// The base clinic with a complaint, an examination finding, a diagnosis and two tests, and a
// registered patient 7 with one voucher.
class Layout4Fixture : public voucherstest::Fixture
{
public:
    explicit Layout4Fixture(const QString& engine, int defaultStyle = 0)
        : Fixture(engine, voucherstest::kAllRights, defaultStyle)
    {
        db().execute(QStringLiteral(
            "INSERT INTO SegmentInfo (SegmentID, SegmentCode, SegmentTitle, SegmentGroupID, "
            "Discontinue) VALUES (10, 1, 'Fever', 3, 0), (20, 1, 'Pale', 4, 0), "
            "(30, 1, 'Flu', 5, 0), (40, 1, 'Blood Sugar', 11, 0), (41, 2, 'Hb', 11, 0)"));
        addPatient(7, QStringLiteral("Zainab"));
        voucher = addVoucher(1, 7);
    }

    ListVoucherScreen& openList()
    {
        list.reset(vouchers::createListScreen(QStringLiteral("frm_OAVoucher4")));
        activate(list.get());
        return *list;
    }

    int page() { return find<QTabWidget>(QStringLiteral("SSTab1"))->currentIndex(); }

    // Asserts the focus: on the named control, or (empty) on none of the pages' boxes.
    void checkFocus(const QString& name)
    {
        if (name.isEmpty())
            QVERIFY(!find(QStringLiteral("SSTab1"))->isAncestorOf(QApplication::focusWidget()));
        else
            QCOMPARE(focus(), name);
    }

    void step(int page) { click(QStringLiteral("Cmd_Nav%1").arg(page + 1)); }

    void clickTab(int page)
    {
        QTabBar* bar = find<QTabWidget>(QStringLiteral("SSTab1"))->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }

    // The control that holds the focus, by name; a combo's own text box counts as the combo.
    static QString focus()
    {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                return w->objectName();
        return {};
    }

    void beginEntry(const QString& mode)
    {
        if (mode == QLatin1String("New")) {
            click(QStringLiteral("cmd_New"));
        } else if (mode == QLatin1String("Edit")) {
            answers << ui::Answer::Yes;
            click(QStringLiteral("cmd_Edit"));
        }
    }

    void tickNewEntry()
    {
        QWidget* box = find(QStringLiteral("Chk_NewEntry"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }

    std::unique_ptr<ListVoucherScreen> list;
    qint32 voucher = 0;
};

QStringList modes()
{
    return {QStringLiteral("Browse"), QStringLiteral("New"), QStringLiteral("Edit")};
}

} // namespace

class TestOAVoucher4 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { vouchers::registerListScreens(); }

    void screenTexts_data() { testdb::addEngineRows(); }
    void screenTexts();
    void stepsAndTabs_data();
    void stepsAndTabs();
    void enterHandOvers_data();
    void enterHandOvers();
    void pageAfterModesAndSaves_data();
    void pageAfterModesAndSaves();
    void failedChecks_data();
    void failedChecks();
    void lastVisitLine_data() { testdb::addEngineRows(); }
    void lastVisitLine();
    void printStyles_data();
    void printStyles();
};

// The caption, the pages and steps, eleven styles of which the setting 10 presets the last,
// the grids' widths, and the screen that setting 3 opens.
void TestOAVoucher4::screenTexts()
{
    QFETCH(QString, engine);
    Layout4Fixture f(engine, 10);
    ListVoucherScreen& screen = f.openList();
    QCOMPARE(screen.windowTitle(), QStringLiteral(" Patients Prescription Entry (4)"));
    auto* tabs = f.find<QTabWidget>("SSTab1");
    QStringList pages, steps;
    for (int page = 0; page < tabs->count(); ++page) {
        pages << tabs->tabText(page);
        steps << f.find<QPushButton>(QStringLiteral("Cmd_Nav%1").arg(page + 1))->text();
    }
    QCOMPARE(pages, (QStringList{"&1. Patient info", "&2. Basics info", "&3. Complaints",
                                 "&4. Diagnosis", "&5. Prescription", "&6. Advised"}));
    QCOMPARE(steps, (QStringList{"Patient info", "Basic info", "Complaints", "Diagnosis",
                                 "Prescription", "Advised"}));
    QCOMPARE(f.page(), 0);
    auto* styles = f.find<QComboBox>("Cbo_PrintStyle");
    QCOMPARE(styles->count(), 11);
    QCOMPARE(styles->currentText(), QStringLiteral("Style 11"));
    QList<int> widths;
    for (const char* name : {"Grid_Med", "Grid_Prv"}) {
        auto* grid = f.find<ui::FlexGrid>(name);
        for (int column = 0; column < grid->cols(); ++column)
            widths << grid->colWidth(column);
    }
    QCOMPARE(widths, (QList<int>{0, 950, 4000, 0, 0, 1200, 1050, 0, 0, 2200, 3850}));

    std::unique_ptr<QWidget> reached(core::createScreen(core::prescriptionScreen(3)));
    QVERIFY(qobject_cast<vouchers::frm_OAVoucher4*>(reached.get()));
}

// A step button or a tab click brings its page forward in every mode and focuses the page's
// first box when that box is open; in Browse, where the boxes are locked, the page's first
// control that is not (the number box, a grid), and where the page has none the focus stays.
void TestOAVoucher4::stepsAndTabs_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("tab");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    const QStringList firstBoxes{"txt_PatientID", "txt_Weight",   "Lst_Complaints",
                                 "Lst_Diagnosis", "txt_ItemCode", "Lst_Advised"};
    for (const QString& engine : testdb::engines())
        for (const QString& mode : modes())
            for (bool tab : {false, true})
                for (int page = 0; page < 6; ++page) {
                    // In Browse the boxes are locked and the entry row is not shown; a page
                    // with nothing open leaves the focus where the step's click or the save
                    // button had it.
                    const QStringList openInBrowse{"", "txt_VNo", "", "Grid_Prv", "Grid_Med", ""};
                    const QString browseFocus = !openInBrowse[page].isEmpty() ? openInBrowse[page]
                                                : tab ? QStringLiteral("cmd_New")
                                                      : QStringLiteral("Cmd_Nav%1").arg(page + 1);
                    QTest::addRow("%s: %s, %s %d", qPrintable(engine), qPrintable(mode),
                                  tab ? "tab" : "step", page + 1)
                        << engine << mode << tab << page
                        << (mode == QLatin1String("Browse") ? browseFocus : firstBoxes[page]);
                }
}

void TestOAVoucher4::stepsAndTabs()
{
    QFETCH(QString, engine);
    QFETCH(QString, mode);
    QFETCH(bool, tab);
    QFETCH(int, page);
    QFETCH(QString, focus);
    Layout4Fixture f(engine);
    f.openList();
    f.beginEntry(mode);
    // From another page than the one asked for.
    f.step(page == 5 ? 4 : 5);
    f.find("cmd_New")->setFocus();
    if (tab)
        f.clickTab(page);
    else
        f.step(page);
    QCOMPARE(f.page(), page);
    QCOMPARE(Layout4Fixture::focus(), focus);
    QCOMPARE(f.texts(), mode == QLatin1String("Edit")
                            ? QStringList{"Are you sure you want to Edit this Record..."}
                            : QStringList());
}

// Enter at the end of a page goes on as the next page's step button does; in the avoid list
// it goes to the save or update button; the tests editor past its last or before its first
// row goes to the medicines; with a patient chosen Enter in the number goes to the age, which
// a registered patient's locked age refuses.
void TestOAVoucher4::enterHandOvers_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("newPatient");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("focusText");
    struct Case
    {
        const char* name;
        const char* mode;
        bool newPatient;
        const char* box;
        const char* typed;
        int key;
        int page;
        const char* focus;
        const char* focusText;
    };
    const QList<Case> cases{
        {"address", "New", true, "txt_Address", "Lane 4", Qt::Key_Return, 1, "txt_Weight", ""},
        {"revisit with a letter", "New", true, "txt_Revisit", "7a", Qt::Key_Return, 2,
         "Lst_Complaints", ""},
        {"examination", "New", true, "Lst_Examination", "", Qt::Key_Return, 3, "Lst_Diagnosis", ""},
        {"tests past the last row", "New", true, "2", "5", Qt::Key_Return, 4, "txt_ItemCode", ""},
        {"tests before the first row", "Edit", false, "1", "5", Qt::Key_Up, 4, "txt_ItemCode", ""},
        {"avoid in New", "New", true, "Lst_Avoid", "", Qt::Key_Return, 5, "cmd_New", "&Save"},
        {"avoid in Edit", "Edit", false, "Lst_Avoid", "", Qt::Key_Return, 5, "cmd_New", "&Update"},
        {"number of a new patient", "New", true, "txt_PatientID", "7", Qt::Key_Return, 0, "txt_Age",
         ""},
        {"number of a registered patient", "New", false, "txt_PatientID", "7", Qt::Key_Return, 0,
         "dbc_Patient", ""},
    };
    for (const QString& engine : testdb::engines())
        for (const Case& c : cases)
            QTest::addRow("%s: %s", qPrintable(engine), c.name)
                << engine << QString(c.mode) << c.newPatient << QString(c.box) << QString(c.typed)
                << c.key << c.page << QString(c.focus) << QString(c.focusText);
}

void TestOAVoucher4::enterHandOvers()
{
    QFETCH(QString, engine);
    QFETCH(QString, mode);
    QFETCH(bool, newPatient);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(QString, focusText);
    Layout4Fixture f(engine);
    f.openList();
    f.beginEntry(mode);
    if (newPatient)
        f.tickNewEntry();
    bool isTestRow = false;
    const int testRow = box.toInt(&isTestRow);
    QWidget* target = nullptr;
    if (isTestRow) {
        // A value typed into a test's cell editor.
        f.step(3);
        auto* tests = f.find<ui::FlexGrid>("Grid_Prv");
        tests->setFocus();
        tests->setRow(testRow);
        tests->setCol(2);
        Q_EMIT tests->click();
        target = f.find("txt_Grid");
        QVERIFY(target->isVisible());
    } else {
        target = f.find(box);
        target->setFocus();
        QVERIFY(target->hasFocus());
    }
    QTest::keyClicks(target, typed);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(f.page(), page);
    QCOMPARE(Layout4Fixture::focus(), focus);
    if (!focusText.isEmpty())
        QCOMPARE(f.find<QPushButton>(focus)->text(), focusText);
    // The revisit box is a number box.
    if (box == QLatin1String("txt_Revisit"))
        QCOMPARE(f.find<QLineEdit>(box)->text(), QStringLiteral("7"));
    if (isTestRow)
        QCOMPARE(f.find<ui::FlexGrid>("Grid_Prv")->textMatrix(testRow, 2), QStringLiteral("5"));
}

// New shows the first page with the focus on the new-patient box; Edit's first focus on the
// blood pressure shows the basics page; Cancel and an update keep the page in front; a new
// voucher's save ends on the first page.
void TestOAVoucher4::pageAfterModesAndSaves_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    const QList<std::tuple<const char*, int, const char*>> cases{
        {"New", 0, "Chk_NewEntry"}, {"Edit", 1, "txt_BP"}, {"Cancel", 5, "cmd_New"},
        {"Update", 3, ""},          {"Save", 0, ""},
    };
    for (const QString& engine : testdb::engines())
        for (const auto& [action, page, focus] : cases)
            QTest::addRow("%s: %s", qPrintable(engine), action)
                << engine << QString(action) << page << QString(focus);
}

void TestOAVoucher4::pageAfterModesAndSaves()
{
    QFETCH(QString, engine);
    QFETCH(QString, action);
    QFETCH(int, page);
    QFETCH(QString, focus);
    Layout4Fixture f(engine);
    f.openList();
    f.step(3);
    if (action == QLatin1String("New") || action == QLatin1String("Edit")) {
        f.beginEntry(action);
    } else if (action == QLatin1String("Cancel")) {
        f.beginEntry(QStringLiteral("New"));
        f.step(5);
        f.answers << ui::Answer::Yes;
        f.click("cmd_Close");
    } else if (action == QLatin1String("Update")) {
        f.beginEntry(QStringLiteral("Edit"));
        f.step(3);
        f.answers << ui::Answer::No; // no print
        f.click("cmd_New");
    } else {
        f.beginEntry(QStringLiteral("New"));
        f.type("txt_PatientID", QStringLiteral("7"));
        f.step(4);
        f.answers << ui::Answer::No;
        f.click("cmd_New");
        QCOMPARE(f.count("SELECT COUNT(*) FROM Voucher"), 2);
    }
    QCOMPARE(f.page(), page);
    f.checkFocus(focus);
    const bool saved = action == QLatin1String("Update") || action == QLatin1String("Save");
    QCOMPARE(f.list->voucherMode(), int(action == QLatin1String("New")    ? vouchers::New
                                        : action == QLatin1String("Edit") ? vouchers::Edit
                                                                          : vouchers::Browse));
    QCOMPARE(f.texts().contains(QStringLiteral("Do you want to ...Print... this Record...")),
             saved);
}

// A save from the medicines page: a failed number check keeps the page; a failed patient
// number, name or age check shows the patient page, also when the age box is locked (the focus
// then goes to the page's first box, the patient number); the focus on the patient number after
// "Invalid Patient ID..." shows its page too.
void TestOAVoucher4::failedChecks_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    const QList<std::tuple<const char*, const char*, int, const char*>> cases{
        {"no number", "Invalid or Missing V.No.", 4, ""},
        {"no patient number", "Invalid or Missing Patient ID", 0, "txt_PatientID"},
        {"new patient without name", "Patient Name is missing...", 0, "dbc_Patient"},
        {"new patient without age", "Invalid or Missing Age", 0, "txt_Age"},
        {"registered patient without age", "Invalid or Missing Age", 0, "txt_PatientID"},
        {"unregistered patient", "Invalid Patient ID...", 0, "txt_PatientID"},
    };
    for (const QString& engine : testdb::engines())
        for (const auto& [setup, message, page, focus] : cases)
            QTest::addRow("%s: %s", qPrintable(engine), setup)
                << engine << QString(setup) << QString(message) << page << QString(focus);
}

void TestOAVoucher4::failedChecks()
{
    QFETCH(QString, engine);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(int, page);
    QFETCH(QString, focus);
    Layout4Fixture f(engine);
    f.addPatient(8, QStringLiteral("Ageless"));
    f.db().execute("UPDATE PatientsInfo SET Age = 0 WHERE PatientID = 8");
    f.openList();
    f.beginEntry(QStringLiteral("New"));
    const QHash<QString, QString> patientNumber{{"no number", "7"},
                                                {"no patient number", ""},
                                                {"registered patient without age", "8"},
                                                {"unregistered patient", "44"}};
    if (patientNumber.contains(setup)) {
        // The name of a registered patient stays when the number changes to another.
        f.type("txt_PatientID", QStringLiteral("7"));
        f.type("txt_PatientID", patientNumber.value(setup));
    } else {
        f.tickNewEntry();
        if (setup == QLatin1String("new patient without age"))
            f.find<ui::DataCombo>("dbc_Patient")->setText(QStringLiteral("New Person"));
    }
    if (setup == QLatin1String("no number"))
        f.find<QLineEdit>("txt_VNo")->clear();
    f.step(4);
    f.click("cmd_New");
    QCOMPARE(f.texts(), QStringList{message});
    QCOMPARE(f.page(), page);
    f.checkFocus(focus);
    QCOMPARE(f.list->voucherMode(), int(vouchers::New));
    QCOMPARE(f.count("SELECT COUNT(*) FROM Voucher"), 1);
}

// Browse tells the shown voucher; New the chosen patient's newest voucher, or nothing.
void TestOAVoucher4::lastVisitLine()
{
    QFETCH(QString, engine);
    Layout4Fixture f(engine);
    f.addPatient(9, QStringLiteral("Nobody Before"));
    f.addVoucher(2, 7);
    f.openList();
    auto* line = f.find<QLabel>("lbl_VisitInfo");
    QCOMPARE(line->text(), QStringLiteral("Last Visit Date : 03-Jan-2024, V.No # OA-2"));
    f.click("cmd_Previous");
    QCOMPARE(line->text(), QStringLiteral("Last Visit Date : 02-Jan-2024, V.No # OA-1"));
    f.beginEntry(QStringLiteral("New"));
    f.type("txt_PatientID", QStringLiteral("7"));
    QCOMPARE(line->text(), QStringLiteral("Last Visit Date : 03-Jan-2024, V.No # OA-2"));
    f.type("txt_PatientID", QStringLiteral("9"));
    QCOMPARE(line->text(), QString());
    QCOMPARE(f.find<QGroupBox>("Frame9")->title(), QString());
}

// The eleven styles on the report object: design, formula set and formula 4, the joined texts
// of the doctor styles; and on the page, the patient's phone and address under their captions
// in every style, never the voucher's weight or blood pressure.
void TestOAVoucher4::printStyles_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("doctor");
    QTest::addColumn<bool>("flag");
    const QList<std::tuple<const char*, bool, bool>> cases{
        {"rpt_OAVoucher", false, false},  {"rpt_OAVoucher", false, true},
        {"rpt_OAVoucher3", true, false},  {"rpt_OAVoucher3", true, true},
        {"rpt_OAVoucher5", true, true},   {"rpt_OAVoucher6", false, true},
        {"rpt_OAVoucher7", true, true},   {"rpt_OAVoucher7", true, false},
        {"rpt_OAVoucher8", true, true},   {"rpt_OAVoucher9", false, true},
        {"rpt_OAVoucher11", false, true},
    };
    for (const QString& engine : testdb::engines())
        for (int style = 0; style < int(cases.size()); ++style) {
            const auto& [design, doctor, flag] = cases[style];
            QTest::addRow("%s: Style %d", qPrintable(engine), style + 1)
                << engine << style << QString(design) << doctor << flag;
        }
}

void TestOAVoucher4::printStyles()
{
    QFETCH(QString, engine);
    QFETCH(int, style);
    QFETCH(QString, design);
    QFETCH(bool, doctor);
    QFETCH(bool, flag);
    Layout4Fixture f(engine);
    f.db().execute("UPDATE DoctorInfo SET Experties1st = 'Bones', Address1st = 'Lane 1'");
    f.db().execute("UPDATE Voucher SET Weight = 72.5, BP = '120/80' WHERE VoucherID = ?",
                   {f.voucher});
    // Without a hospital address, and with a medicine of each dose kind.
    f.db().execute("UPDATE Voucher SET AddressID = NULL WHERE VoucherID = ?", {f.voucher});
    f.db().execute("INSERT INTO SegmentGroupInfo (SegmentGroupID, SegmentGroupCode, "
                   "SegmentGroup, Discontinue) VALUES (6, 6, 'Doses', 0)");
    f.db().execute("INSERT INTO SegmentInfo (SegmentID, SegmentCode, SegmentTitle, "
                   "SegmentTitleUrdu, SegmentGroupID, Discontinue) "
                   "VALUES (50, 1, 'After meal', '', 6, 0)");
    f.addLine(f.voucher, "ADVISED", {{"SegmentID", 1}});
    f.addLine(f.voucher, "AVOID", {{"SegmentID", 3}});
    f.addLine(f.voucher, "PRESCRIPTION", {{"ProductID", 1}, {"SegmentID", 50}, {"Quantity", 3}});
    f.addLine(f.voucher, "PRESCRIPTION", {{"ProductID", 2}, {"DoseID", 2}, {"Quantity", 5}});
    f.openList();
    f.find<QComboBox>("Cbo_PrintStyle")->setCurrentIndex(style);
    f.find<QCheckBox>("chk_AutoPrint")->setChecked(true);
    QString printed;
    QVariantList formulas, joined;
    QStringList contact, doses, lines;
    report::setPrintHandler([&](const report::Report& report, const QString&) {
        printed = report.name();
        lines = report.render().lines();
        db::Recordset medicines =
            report.subreport(QStringLiteral("rpt_Prescription.rpt"))->dataSource().clone();
        for (; !medicines.eof(); medicines.moveNext())
            doses << medicines.text("DoseName");
        for (int i = 1; i <= 6; ++i)
            formulas << report.formula(i);
        joined << report.subreport(QStringLiteral("rpt_Therapy.rpt"))->formula(1)
               << report.subreport(QStringLiteral("rpt_Avoid.rpt"))->formula(1);
        const db::Recordset& main = report.dataSource();
        contact << vouchers::shownValue(main.value(QStringLiteral("PhoneNo")))
                << main.text(QStringLiteral("PtAddress")) << main.text(QStringLiteral("NICNo"));
        return true;
    });
    f.click("cmd_Print");
    report::setPrintHandler(nullptr);
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(printed, design);
    QCOMPARE(formulas.value(3).toBool(), flag);
    QCOMPARE(contact, (QStringList{"0300", "Street 1", "N-1"}));
    for (const auto& [caption, value] :
         {std::pair{"Phone:", "0300"}, {"Address:", "Street 1"}, {"NIC No:", "N-1"}})
        QCOMPARE(voucherstest::printedAfter(lines, caption), QString(value));
    // The weight only under its own caption, the blood pressure (no caption here) nowhere.
    QCOMPARE(lines.count("72.5"), int(lines.contains("Weight:")));
    if (lines.contains("Weight:"))
        QCOMPARE(voucherstest::printedAfter(lines, "Weight:"), QStringLiteral("72.5"));
    QVERIFY(!lines.contains("120/80"));
    QCOMPARE(doses, (QStringList{"After meal", "Twice a day"}));
    if (doctor) {
        QCOMPARE(formulas.value(0).toString(), QStringLiteral("Bones"));
        QCOMPARE(joined, (QVariantList{QStringLiteral("Rest"), QStringLiteral("Cheeni")}));
    } else {
        QCOMPARE(formulas.value(1).toString(),
                 QStringLiteral("Patient ID & Name : 7 - Zainab, As On Date : 02-Jan-2024"));
        QCOMPARE(joined, (QVariantList{QVariant(), QVariant()}));
    }
    QCOMPARE(f.page(), 0);
}

QTEST_MAIN(TestOAVoucher4)
#include "tst_oavoucher4.moc"

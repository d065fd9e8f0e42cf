// The report-screen template and the four stock reports, driven as the user works them.
#include "core/printing/protocol.h"
#include "core/session.h"
#include "core/settings.h"
#include "fixture.h"
#include "platform/report/viewer.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/messagebox.h"
#include "stock/stockreports.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

using stocktest::Dispensary;

namespace {

using testdb::columnTexts;

// Also the day of the fixture's prescription and last sale, so those two lines fall inside a
// report run with its default dates. Moving this date alone would change the expected figures.
const QDate kToday(2024, 3, 10);

// The dispensary of the tests: two groups that sort differently by case ("syrups" before
// "Tablets" case-blind), with categories and products, and a month of lines.
struct Clinic : Dispensary
{
    int syrups, tablets, coughSyrups, painKillers, emptyGroup;
    int linctus, panadol, brufen;
    // Vouchers are written in the order receipt, prescription, sale, and the ledger test expects
    // OA-2 and SO-3 for the second and third of them. A voucher added ahead of these may shift
    // those numbers.
    explicit Clinic(const QString& engine) : Dispensary(engine)
    {
        tablets = addGroup("Tablets");
        syrups = addGroup("syrups");
        emptyGroup = addGroup("Zinc Group");
        coughSyrups = addCategory(syrups, "Cough");
        painKillers = addCategory(tablets, "Pain");
        const int bottle = addUnit("Bottle");
        linctus = addProduct(12, "Linctus", 10.0, syrups, coughSyrups, bottle);
        // A null opening means none was entered. Panadol's stock comes only from the 4 received on
        // 1 February.
        panadol = addProduct(7, "Panadol", QVariant(), tablets, painKillers);
        // Brufen is the one product here flagged by the last argument, and it has no voucher line,
        // just its opening of 2.
        brufen = addProduct(8, "Brufen", 2.0, tablets, painKillers, 0, true);
        // With the opening of 10 this gives Linctus 15 before 10 March. The two lines out on that
        // day, 3 and 1, make the 4 that the reports show as going out.
        move("SI", QDate(2024, 3, 1), linctus, "In", 5);
        addPatient(12, "Ali", 44.5);
        const int prescription = addVoucher("OA", QDate(2024, 3, 10), 12, QVariant());
        addLine(prescription, linctus, "Out", 3, "PRESCRIPTION");
        move("SO", QDate(2024, 3, 10), linctus, "Out", 1);
        move("SI", QDate(2024, 2, 1), panadol, "In", 4);
    }
};

// Looks through all descendants by object name and by type, so a control that exists under the
// name but has another class counts as missing too. Callers can use the result without a null
// check.
template <typename T = QWidget> T* child(QWidget* screen, const QString& name)
{
    T* w = screen->findChild<T*>(name);
    // QVERIFY cannot be used here, because it returns without a value. qFatal ends the whole test
    // program, not just the running test.
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

} // namespace

// Each test builds a Clinic, makes its connection the global one, opens a screen, works its
// controls and then reads the report from the viewer. The connection has to be set before open(),
// since the screen's lists already hold rows when open() returns. Screens are locals of the test,
// so they are gone before cleanup() takes the database away.
class TestStockReports : public QObject
{
    Q_OBJECT

    QList<ui::Message> m_messages;
    // Filled by the status handler in the order the texts arrive. Like the messages, it is emptied
    // before each test row, so the checks on size and content concern that row alone.
    QStringList m_statuses;
    // A member and not a local, because a failed QCOMPARE returns from the test at once. cleanup()
    // still runs then and releases it together with the global connection.
    std::unique_ptr<Clinic> m_clinic;

    // Opens a screen as the main window does: shown, then its first activation.
    template <typename Screen> std::unique_ptr<Screen> open()
    {
        auto screen = std::make_unique<Screen>();
        screen->resize(1200, 800);
        screen->show();
        // Keyboard focus belongs to the active window, so the tests that read
        // QApplication::focusWidget() or send keys depend on this.
        QApplication::setActiveWindow(screen.get());
        // Called directly so that the first activation has surely happened before a test looks at
        // the preset values.
        screen->activated();
        return screen;
    }
    // Null until a report has been shown, which is how the ledger test proves that a refused Show
    // produced nothing. Tests call it again after each Show to get the new report.
    report::ReportPtr shown(stock::ReportScreen& screen) { return screen.CRViewer->reportSource(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Every message is kept and answered with Ok, so no box waits for a user. The handlers
        // capture this object and are therefore removed again in cleanupTestCase().
        ui::setMessageHandler([this](const ui::Message& m) {
            m_messages << m;
            return ui::Answer::Ok;
        });
        printing::setStatusHandler([this](const QString& text) { m_statuses << text; });
        // The name and the footer come back as report formulas, but at different numbers: the
        // footer is formula 3 in the all-products report and formula 2 in the ledger.
        printing::setPrintSettings({QStringLiteral("City Clinic"), QStringLiteral("Footer"), 0, 0});
        // Fixes the date for the screens, so that preset dates and the "As On Date" text do not
        // depend on the day the tests run.
        core::gToday = kToday;
        // The ledger screen presets its From date with this day.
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
        m_messages.clear();
        m_statuses.clear();
    }
    void cleanup()
    {
        // The global is emptied before the dispensary it was taken from is destroyed, so it does
        // not outlive its database.
        core::gConnection = db::Connection();
        m_clinic.reset();
    }

    // Supplies the "engine" column that the test fetches, so the test body runs once per row with
    // a fresh database.
    void allProductsStock_data() { testdb::addEngineRows(); }
    void allProductsStock()
    {
        QFETCH(QString, engine);
        m_clinic = std::make_unique<Clinic>(engine);
        core::gConnection = m_clinic->db();
        auto screen = open<stock::frm_rpt_ProductWiseStockReport>();
        QCOMPARE(screen->windowTitle(), QString("  All Products Stock Report"));
        QCOMPARE(child<QLabel>(screen.get(), "lbl_Caption")->text(),
                 QString("All Products Stock Report"));
        // The first group by title, case-blind on both engines, with only its lists.
        auto* group = child<ui::DataCombo>(screen.get(), "dbc_Group");
        // Compared by character code, "Tablets" would come first, since capital T sorts before
        // small s.
        QCOMPARE(group->text(), QString("syrups"));
        // One of the two categories and one of the three products belong to syrups. Both lists
        // must be narrowed by the preset group without the user touching it.
        QCOMPARE(child<ui::DataCombo>(screen.get(), "dbc_Category")->rowCount(), 1);
        QCOMPARE(child<ui::DataCombo>(screen.get(), "dbc_Product")->rowCount(), 1);
        // With From and To both on 10 March, the receipt of 1 March counts in the opening and not
        // as a quantity in.
        QCOMPARE(child<ui::DateBox>(screen.get(), "dtp_From")->date(), kToday);
        QCOMPARE(child<ui::DateBox>(screen.get(), "dtp_To")->date(), kToday);

        QTest::mouseClick(screen->cmd_Show, Qt::LeftButton);
        report::ReportPtr r = shown(*screen);
        QVERIFY(r);
        QCOMPARE(r->name(), QString("rpt_PrductWiseStockIOReport2"));
        QCOMPARE(r->reportTitle(), QString("All Products Stock Report"));
        QCOMPARE(r->formula(1).toString(), QString("City Clinic"));
        QCOMPARE(r->formula(2).toString(), QString("Group : syrups,  As On Date : 10-Mar-2024"));
        QCOMPARE(r->formula(3).toString(), QString("Footer"));
        QCOMPARE(columnTexts(r->dataSource(), "ProductTitle"), QStringList{"Linctus"});
        // Opening 10 plus the 5 received on 1 March. The 4 out in the next check are the
        // prescription's 3 and the sale's 1.
        QCOMPARE(columnTexts(r->dataSource(), "Opening"), QStringList{"15"});
        QCOMPARE(columnTexts(r->dataSource(), "OutQuantity"), QStringList{"4"});
        // Exactly two texts: one before loading and one after it. The comparison fails if Show
        // reports any further status.
        QCOMPARE(m_statuses, QStringList({"Please Wait While loading Report...", "Ready..."}));
        QVERIFY(screen->cmd_Show->isEnabled());

        // The packing size picks the other design; emptying the group reports every group,
        // and "Show All Products" keeps those without stock (the discontinued one too).
        child<QCheckBox>(screen.get(), "Chk_WithPSize")->setChecked(true);
        child<QCheckBox>(screen.get(), "Chk_ShowAll")->setChecked(true);
        // The list is emptied as a user would do it: focus, select the whole text, Delete. That
        // leaves no group chosen, which lifts the group limit from the report.
        group->setFocus();
        group->lineEdit()->selectAll();
        QTest::keyClick(group, Qt::Key_Delete);
        QTest::mouseClick(screen->cmd_Show, Qt::LeftButton);
        r = shown(*screen);
        QCOMPARE(r->name(), QString("rpt_PrductWiseStockIOReport"));
        // Sorted by title across the groups: Linctus of syrups stands between the two products of
        // Tablets.
        QCOMPARE(columnTexts(r->dataSource(), "ProductTitle"),
                 QStringList({"Brufen", "Linctus", "Panadol"}));
        // Without a group its part of the heading is left out, and the blank before "As On Date"
        // stays.
        QCOMPARE(r->formula(2).toString(), QString(" As On Date : 10-Mar-2024"));
    }

    // The ledger needs a product: the code box chooses it as it is typed.
    void productLedger_data() { testdb::addEngineRows(); }
    void productLedger()
    {
        QFETCH(QString, engine);
        m_clinic = std::make_unique<Clinic>(engine);
        core::gConnection = m_clinic->db();
        auto screen = open<stock::frm_rpt_ProductLedgerReport>();
        auto* code = child<QLineEdit>(screen.get(), "txt_PCode");
        auto* product = child<ui::DataCombo>(screen.get(), "dbc_Product");
        // This screen starts with no group chosen, unlike the all-products and current-balance
        // screens, which preset the first one.
        QCOMPARE(child<ui::DataCombo>(screen.get(), "dbc_Group")->text(), QString());
        QCOMPARE(child<ui::DateBox>(screen.get(), "dtp_From")->date(), QDate(2024, 1, 1));
        QCOMPARE(QApplication::focusWidget(), code);

        // The first Show is made with no product. It must be refused before loading starts: one
        // message, no report, no status text, and the focus put on the product list.
        QTest::mouseClick(screen->cmd_Show, Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.last().text,
                 QString("Pleases Select A Valid Product Title To View its Ledger."));
        QVERIFY(!shown(*screen));
        QVERIFY(m_statuses.isEmpty());
        QCOMPARE(QApplication::focusWidget(), product);

        code->setFocus();
        // Keys arrive one at a time. No product has code 1, so the choice can only come with the
        // second digit.
        QTest::keyClicks(code, "12");
        QCOMPARE(product->text(), QString("Linctus"));
        child<QComboBox>(screen.get(), "cbo_Decimal")->setCurrentIndex(2);
        // The receipt of 1 March now lies before the period, so the opening in formula 3 is 10 + 5
        // = 15. Setting From to an earlier day leaves To on today, as dateRule() checks.
        screen->findChild<ui::DateBox*>("dtp_From")->setDate(QDate(2024, 3, 5)); // To: today
        QTest::mouseClick(screen->cmd_Show, Qt::LeftButton);
        const report::ReportPtr r = shown(*screen);
        QVERIFY(r);
        QCOMPARE(r->name(), QString("rpt_ProductLedgerReport"));
        QCOMPARE(r->reportTitle(), QString("Product Wise Stock Ledger Report"));
        QCOMPARE(r->formula(1).toString(), QString("City Clinic"));
        QCOMPARE(r->formula(2).toString(), QString("Footer"));
        QCOMPARE(r->formula(3).toDouble(), 15.0);
        QCOMPARE(r->formula(4).toInt(), 2);
        QCOMPARE(r->formula(5).toString(),
                 QString("Product Name : Linctus,  Date From : 05-Mar-2024 To 10-Mar-2024"));
        const db::Recordset rows = r->dataSource();
        QCOMPARE(rows.fieldCount(), 11);
        // Field names are compared in lower case, so the letter case an engine reports does not
        // matter.
        QCOMPARE(rows.fieldName(10).toLower(), QString("detailremarks"));
        // Same-day lines in the order written; a prescription line carries its patient.
        QCOMPARE(columnTexts(rows, "VoucherNo"), QStringList({"OA-2", "SO-3"}));
        // The patient's number, name and 44.5 come from the constructor of Clinic. The plain sale
        // has no patient and gives an empty text, not a missing row.
        QCOMPARE(columnTexts(rows, "DetailRemarks"),
                 QStringList({"12 - Ali, 44.5, 0300, Street 1", ""}));
    }

    void currentBalance_data() { testdb::addEngineRows(); }
    void currentBalance()
    {
        QFETCH(QString, engine);
        m_clinic = std::make_unique<Clinic>(engine);
        core::gConnection = m_clinic->db();
        auto screen = open<stock::frm_rpt_ProductCurrentBalanceReport>();
        QCOMPARE(child<ui::DataCombo>(screen.get(), "dbc_Group")->text(), QString("syrups"));
        QCOMPARE(child<QComboBox>(screen.get(), "cbo_Decimal")->currentText(), QString("0"));
        QTest::mouseClick(screen->cmd_Show, Qt::LeftButton);
        const report::ReportPtr r = shown(*screen);
        QCOMPARE(r->name(), QString("rpt_TrialBalanceReport2"));
        QCOMPARE(r->reportTitle(), QString("All Products Current Balance Report"));
        QCOMPARE(r->formula(4).toInt(), 0);
        const db::Recordset rows = r->dataSource();
        QCOMPARE(rows.fieldCount(), 5);
        QCOMPARE(rows.fieldName(3).toLower(), QString("outquantity"));
        // The values are read by position because this report puts the quantity out before the
        // quantity in. An opening of 10 with 5 in shows that the period reaches back to 1 March,
        // while the all-products report counts that receipt in its opening of 15.
        QCOMPARE(rows.value(2).toDouble(), 10.0);
        QCOMPARE(rows.value(3).toDouble(), 4.0);
        QCOMPARE(rows.value(4).toDouble(), 5.0);
    }

    void productsReport_data() { testdb::addEngineRows(); }
    void productsReport()
    {
        QFETCH(QString, engine);
        m_clinic = std::make_unique<Clinic>(engine);
        core::gConnection = m_clinic->db();
        auto screen = open<stock::frm_rpt_ProductsReport>();
        auto* style = child<QComboBox>(screen.get(), "Cbo_Style");
        QCOMPARE(style->currentText(), QString("Style A"));
        QCOMPARE(child<ui::DataCombo>(screen.get(), "dbc_Group")->text(), QString());
        QVERIFY(child<QRadioButton>(screen.get(), "Opt_Code")->isChecked());

        QTest::mouseClick(screen->cmd_Show, Qt::LeftButton);
        report::ReportPtr r = shown(*screen);
        QCOMPARE(r->name(), QString("rpt_ProductsInfo2"));
        QCOMPARE(r->reportTitle(), QString("Products Information Report"));
        // This design gets no fourth formula at all. The one chosen further down does, with the
        // value 0, so an invalid value and a zero must be kept apart.
        QVERIFY(!r->formula(4).isValid());
        QCOMPARE(r->formula(2).toString(), QString());
        // Ordered by group and category first: the design groups consecutive rows. A group
        // without categories is listed once.
        QCOMPARE(columnTexts(r->dataSource(), "GroupTitle"),
                 QStringList({"syrups", "Tablets", "Tablets", "Zinc Group"}));
        // Within Tablets the order is by code, 7 before 8, as the Opt_Code button asks. By title
        // Brufen would come before Panadol.
        QCOMPARE(columnTexts(r->dataSource(), "ProductTitle"),
                 QStringList({"Linctus", "Panadol", "Brufen", ""}));
        // The group without products shows its heading only: no fourth numbered row, and
        // three products in all.
        const QStringList page = r->render().lines();
        QVERIFY(page.contains("Zinc Group"));
        // The list's contains() matches whole entries only, so a 4 inside a longer text does not
        // count.
        QVERIFY(!page.contains("4"));
        // The total is the entry right after its label. If the label were absent, indexOf() would
        // give -1 and the first entry would be compared instead.
        QCOMPARE(page.value(page.indexOf("Total Products") + 1), QString("3"));

        style->setCurrentIndex(2);
        // Ordered by title, the rows ignore the groups, and the group without products no longer
        // has a row.
        child<QRadioButton>(screen.get(), "Opt_Title")->setChecked(true);
        QTest::mouseClick(screen->cmd_Show, Qt::LeftButton);
        r = shown(*screen);
        QCOMPARE(r->name(), QString("rpt_ProductsInfo"));
        QCOMPARE(r->formula(4).toInt(), 0);
        QCOMPARE(columnTexts(r->dataSource(), "ProductTitle"),
                 QStringList({"Brufen", "Linctus", "Panadol"}));
        QCOMPARE(columnTexts(r->dataSource(), "UnitPrice"), QStringList({"0", "0", "0"}));
    }

    // The template's rules, on the all-products report.
    void dateRule_data()
    {
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("expectedTo");
        // To becomes 20 March although that is later than today: To follows From and is not capped
        // at the current day.
        QTest::newRow("From after To takes To along")
            << QDate(2024, 3, 1) << QDate(2024, 3, 20) << QDate(2024, 3, 20);
        QTest::newRow("From before To sets To back to today")
            << QDate(2024, 3, 5) << QDate(2024, 2, 1) << kToday;
    }
    void dateRule()
    {
        QFETCH(QDate, to);
        QFETCH(QDate, from);
        QFETCH(QDate, expectedTo);
        m_clinic = std::make_unique<Clinic>("sqlite");
        core::gConnection = m_clinic->db();
        auto screen = open<stock::frm_rpt_ProductWiseStockReport>();
        auto* toBox = child<ui::DateBox>(screen.get(), "dtp_To");
        // To has to be set first, because it is the change of From that triggers the rule. In the
        // other order the test would read back just the date it had set.
        toBox->setDate(to);
        child<ui::DateBox>(screen.get(), "dtp_From")->setDate(from);
        QCOMPARE(toBox->date(), expectedTo);
    }

    void codeBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("product");
        QTest::newRow("a code") << "7"
                                << "Panadol";
        QTest::newRow("no product has it") << "99"
                                           << "";
        // This is 4294967296 + 7. Cut to 32 bits it would become 7 and wrongly choose Panadol.
        QTest::newRow("beyond the 32-bit range") << "4294967303"
                                                 << "";
        QTest::newRow("letters") << "abc"
                                 << "";
    }
    void codeBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, product);
        m_clinic = std::make_unique<Clinic>("sqlite");
        core::gConnection = m_clinic->db();
        auto screen = open<stock::frm_rpt_ProductLedgerReport>();
        auto* code = child<QLineEdit>(screen.get(), "txt_PCode");
        auto* list = child<ui::DataCombo>(screen.get(), "dbc_Product");
        code->setFocus();
        QTest::keyClicks(code, typed);
        // Text may stand in the list without a row being chosen, so the title counts only when
        // hasChosenRow() agrees.
        QCOMPARE(list->hasChosenRow() ? list->text() : QString(), product);
        QCOMPARE(code->text(), typed); // never rewritten while typed
        // Enter goes on to the product list while none is chosen, else to Show.
        QTest::keyClick(code, Qt::Key_Return);
        // The focus may rest on a child of the list, such as its line edit, so the check below
        // accepts the list or anything inside it.
        QWidget* focus = QApplication::focusWidget();
        if (product.isEmpty())
            QVERIFY(focus == list || list->isAncestorOf(focus));
        else
            QCOMPARE(focus, screen->cmd_Show);
    }

    // Choosing in the product list writes its code; typed text that matches nothing is
    // dropped on leaving; a search list closed without a choice changes nothing.
    void productList()
    {
        m_clinic = std::make_unique<Clinic>("sqlite");
        core::gConnection = m_clinic->db();
        auto screen = open<stock::frm_rpt_ProductLedgerReport>();
        auto* code = child<QLineEdit>(screen.get(), "txt_PCode");
        auto* list = child<ui::DataCombo>(screen.get(), "dbc_Product");
        // Chooses by product id, not by code. The code box must then show 7, the code of that
        // product.
        list->setBoundValue(m_clinic->panadol);
        QCOMPARE(code->text(), QString("7"));

        int searches = 0;
        // Stands in for the user at the search list: it counts the calls, and -1 closes the list
        // without a choice. It refers to the local counter, so it is removed at the end of the
        // test.
        search::SearchList::setListHandler([&](const search::SearchList&, const db::Recordset&) {
            ++searches;
            return -1;
        });
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F1);
        QCOMPARE(searches, 1);
        QCOMPARE(list->text(), QString("Panadol"));

        list->lineEdit()->selectAll();
        QTest::keyClicks(list, "Nothing like it");
        QVERIFY(!list->hasChosenRow());
        // Moving the focus away is what triggers the clean-up. The code box is emptied as well, so
        // no code stays behind without its product.
        code->setFocus();
        QCOMPARE(list->text(), QString());
        QCOMPARE(code->text(), QString());
        search::SearchList::setListHandler(nullptr);
    }

    // A failing Show is reported; the screen stays usable. Activations after the first
    // change nothing.
    void failureAndActivation()
    {
        m_clinic = std::make_unique<Clinic>("sqlite");
        core::gConnection = m_clinic->db();
        auto screen = open<stock::frm_rpt_ProductWiseStockReport>();
        auto* group = child<ui::DataCombo>(screen.get(), "dbc_Group");
        // A group other than the preset one is chosen. If the second activation repeated the
        // first-time setup, the text would go back to "syrups".
        group->setBoundValue(m_clinic->tablets);
        screen->activated();
        QCOMPARE(group->text(), QString("Tablets"));

        // The report's query fails once this view is gone, while the screen itself is already open
        // and filled. Each test has its own Clinic, so no other test misses the view.
        m_clinic->db().execute("DROP VIEW vw_ProductsInfo");
        QTest::mouseClick(screen->cmd_Show, Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.last().title, QString("Error occured"));
        QVERIFY(screen->cmd_Show->isEnabled());
        // The status must return to "Ready..." on the failing path too, otherwise the waiting text
        // would stay.
        QCOMPARE(m_statuses.last(), QString("Ready..."));

        // A zoom set by hand lasts only until the next resize, after which the viewer goes back to
        // fitting the page width.
        screen->CRViewer->setZoom(100);
        screen->resize(900, 700);
        // Lets the pending events of the resize be handled before the zoom is read.
        QCoreApplication::processEvents();
        QCOMPARE(screen->CRViewer->zoom(), int(report::Viewer::kPageWidth));
    }
};

// Provides a main() with a QApplication, which widgets need.
QTEST_MAIN(TestStockReports)
#include "tst_stockreports.moc"

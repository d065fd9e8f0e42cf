// The product search window and the search-window protocol, driven by keys and clicks in a
// main window's work area: a calling screen with the product register's group and category
// lists opens the window, and takes the chosen key at its next activation.
//
// The products: two groups, three categories, two units; Aspirin is discontinued.
//   ID  code  title     group    category  unit
//   1   11    Panadol   Tablets  Pain      Strip
//   2   12    Brufen    Tablets  Pain      Strip
//   3   13    Calpol    Tablets  Fever     Bottle
//   4   14    Aspirin   Tablets  Pain      Strip   (discontinued)
//   5   21    Benadryl  Syrups   Cough     Bottle
//
// The parties of the party modes: regions North and South; areas Hills and Lakes in North,
// Coast in South; sectors Pine (Hills), Oak (Lakes) and Bay (Coast).
//   ID  code  title    kind  shown to  sector  note
//   1   101   Alpha    1     both      Pine
//   2   102   Beta     1     both      Oak
//   3   103   Gamma    1     both      Bay     discontinued
//   4   201   Delta    2     both      Pine
//   5   104   Echo     1     both      (gone)
//   6   202   Foxtrot  2     kind 2    Oak
#include "core/childscreen.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datacombo.h"
#include "registers/searchwindowproducts.h"
#include "searchfixture.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

void prepare(db::Connection& c)
{
    c.execute("INSERT INTO GroupInfo (GroupID, GroupCode, GroupTitle, Discontinue) "
              "VALUES (1, 1, 'Tablets', 0), (2, 2, 'Syrups', 0)");
    c.execute("INSERT INTO CategoryInfo (CategoryID, GroupID, CategoryCode, CategoryTitle, "
              "Discontinue) VALUES (1, 1, 1, 'Pain', 0), (2, 1, 2, 'Fever', 0), "
              "(3, 2, 3, 'Cough', 0)");
    c.execute("INSERT INTO UnitsInfo (UnitID, UnitTitle, Scale, Discontinue) "
              "VALUES (1, 'Strip', 1, 0), (2, 'Bottle', 1, 0)");
    c.execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, GroupID, "
              "CategoryID, UnitID, Discontinue) VALUES (1, 11, 'Panadol', 1, 1, 1, 0), "
              "(2, 12, 'Brufen', 1, 1, 1, 0), (3, 13, 'Calpol', 1, 2, 2, 0), "
              "(4, 14, 'Aspirin', 1, 1, 1, 1), (5, 21, 'Benadryl', 2, 3, 2, 0)");
    c.execute("INSERT INTO gen_RegionInfo (RegionID, RegionTitle) VALUES (1, 'North'), "
              "(2, 'South')");
    c.execute("INSERT INTO gen_AreaInfo (AreaID, AreaTitle, RegionID) VALUES (1, 'Hills', 1), "
              "(2, 'Lakes', 1), (3, 'Coast', 2)");
    c.execute("INSERT INTO gen_SectorInfo (SectorID, SectorTitle, AreaID) VALUES (1, 'Pine', 1), "
              "(2, 'Oak', 2), (3, 'Bay', 3)");
    c.execute("INSERT INTO gen_PartiesInfo (PartyID, PartyCode, PartyTitle, PartyTypeID, ShowIN, "
              "SectorID, Discontinue) VALUES (1, 101, 'Alpha', 1, 0, 1, 0), "
              "(2, 102, 'Beta', 1, 0, 2, 0), (3, 103, 'Gamma', 1, 0, 3, 1), "
              "(4, 201, 'Delta', 2, 0, 1, 0), (5, 104, 'Echo', 1, 0, 99, 0), "
              "(6, 202, 'Foxtrot', 2, 1, 2, 0)");
}

// A screen that searches as the product register does: its Search button opens the product
// search window, and each activation takes the chosen key.
class Caller : public core::ChildScreen
{
public:
    explicit Caller(db::Connection& c)
    {
        setObjectName("frm_Product");
        auto* layout = new QVBoxLayout(this);
        for (const char* name : {"dbc_Group", "dbc_Category"}) {
            auto* list = new ui::DataCombo(this);
            list->setObjectName(name);
            layout->addWidget(list);
        }
        list("dbc_Group")
            ->setRows(c.execute("SELECT GroupID, GroupTitle FROM GroupInfo"), "GroupTitle",
                      "GroupID");
        list("dbc_Category")
            ->setRows(c.execute("SELECT CategoryID, CategoryTitle FROM CategoryInfo"),
                      "CategoryTitle", "CategoryID");
        cmd_Search = new QPushButton("&Search", this);
        cmd_Search->setObjectName("cmd_Search");
        layout->addWidget(cmd_Search);
        connect(cmd_Search, &QPushButton::clicked, this,
                [this] { registers::openProductSearch(search, this); });
    }
    void activated() override
    {
        ++activations;
        if (const std::optional<int> key = search.takeChosenKey())
            taken << *key;
    }
    ui::DataCombo* list(const char* name) { return findChild<ui::DataCombo*>(name); }

    QPushButton* cmd_Search = nullptr;
    registers::SearchWindowProtocol search;
    QList<int> taken;
    int activations = 0;
};

struct Clinic : searchfixture::SearchClinic<registers::SearchWindowProducts>
{
    explicit Clinic(const QString& engine) : SearchClinic(engine, prepare)
    {
        caller = new Caller(database.connection());
        start(caller);
    }

    // Clicks the caller's Search button; the new window.
    registers::SearchWindowProducts* search() { return SearchClinic::search(caller->cmd_Search); }
    QLineEdit* code() const { return find<QLineEdit>("txt_PCode"); }
    // The texts of the four list labels.
    QStringList labels() const
    {
        QStringList texts;
        for (const char* name : {"lbl_Group", "lbl_Category", "lbl_Unit", "lbl_Product"})
            texts << find<QLabel>(name)->text();
        return texts;
    }
    QStringList rows(const char* name) const
    {
        QStringList texts;
        for (int r = 0; r < list(name)->rowCount(); ++r)
            texts << list(name)->rowText(r);
        return texts;
    }

    // Closes the window the way named: "Cancel", "Escape" or "close box".
    void closeWithoutChoice(const QString& how)
    {
        if (how == "Cancel") {
            click("Cmd_Cancel");
        } else if (how == "Escape") {
            code()->setFocus();
            QTest::keyClick(code(), Qt::Key_Escape);
        } else {
            qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
        }
    }

    Caller* caller = nullptr;
};

using searchfixture::focusName;

} // namespace

class TestSearchWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The caption, labels and the seven grid columns of the product mode; a mode the window
    // does not know keeps its design captions, fills nothing and finds nothing.
    void look_data() { testdb::addEngineRows(); }
    void look()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        QVERIFY(s.search());
        QCOMPARE(s.window->windowTitle(), QString("Search Window - Products"));
        QCOMPARE(s.find<QLabel>("lbl_Caption")->text(), QString("Search Window - Products"));
        QCOMPARE(s.labels(), (QStringList{"Group :", "Category :", "Unit :", "Product :"}));
        QCOMPARE(s.columns(), (QList<QStringList>{{"ID", "0", "1"},
                                                  {"Code", "1300", "4"},
                                                  {"Product Title", "5000", "1"},
                                                  {"C.I.D", "0", "1"},
                                                  {"Category", "3250", "4"},
                                                  {"G.I.D", "0", "1"},
                                                  {"Group", "0", "1"}}));
        QCOMPARE(s.grid()->rowHeight(0), 375);
        QCOMPARE(s.status(), QString("Ready"));
        QVERIFY(s.find<QPushButton>("cmd_Show")->isDefault());

        registers::SearchWindowProducts other(7);
        other.show();
        QCOMPARE(other.windowTitle(), QString(" Search Window -"));
        QCOMPARE(other.findChild<QLabel*>("lbl_Group")->text(), QString("&Group :"));
        QCOMPARE(other.findChild<ui::DataCombo*>("dbc_Group")->rowCount(), 0);
        QCOMPARE(other.findChild<ui::FlexGrid*>("Grid")->cols(), 0);
        QTest::mouseClick(other.findChild<QPushButton*>("cmd_Show"), Qt::LeftButton);
        QVERIFY(s.boxes.shown.isEmpty());
    }

    // Show finds the products under the chosen filters by title, discontinued ones included;
    // the unit narrows the search, the code box acts through the product list.
    void filters_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("found");
        for (const QString& e : testdb::engines()) {
            QTest::newRow(qPrintable(e + ": no filter"))
                << e << ""
                << ""
                << ""
                << "" << QStringList{"14", "21", "12", "13", "11"};
            QTest::newRow(qPrintable(e + ": group")) << e << "Tablets"
                                                     << ""
                                                     << ""
                                                     << "" << QStringList{"14", "12", "13", "11"};
            QTest::newRow(qPrintable(e + ": group and category"))
                << e << "Tablets"
                << "Pain"
                << ""
                << "" << QStringList{"14", "12", "11"};
            QTest::newRow(qPrintable(e + ": unit")) << e << ""
                                                    << ""
                                                    << "Bottle"
                                                    << "" << QStringList{"21", "13"};
            QTest::newRow(qPrintable(e + ": group and unit")) << e << "Tablets"
                                                              << ""
                                                              << "Bottle"
                                                              << "" << QStringList{"13"};
            QTest::newRow(qPrintable(e + ": product by code")) << e << "Tablets"
                                                               << ""
                                                               << ""
                                                               << "12" << QStringList{"12"};
            QTest::newRow(qPrintable(e + ": a discontinued code chooses no product"))
                << e << "Tablets"
                << "Pain"
                << ""
                << "14" << QStringList{"14", "12", "11"};
            QTest::newRow(qPrintable(e + ": nothing found")) << e << "Tablets"
                                                             << "Fever"
                                                             << "Strip"
                                                             << "" << QStringList{};
        }
    }
    void filters()
    {
        QFETCH(QString, engine);
        QFETCH(QString, group);
        QFETCH(QString, category);
        QFETCH(QString, unit);
        QFETCH(QString, code);
        QFETCH(QStringList, found);
        Clinic s(engine);
        QVERIFY(s.search());
        s.choose("dbc_Group", group);
        s.choose("dbc_Category", category);
        s.choose("dbc_Unit", unit);
        s.code()->setFocus();
        QTest::keyClicks(s.code(), code);
        s.click("cmd_Show");
        QCOMPARE(s.gridColumn(1), found);
        QCOMPARE(s.status(), QString::number(found.size()) + " Items Found.");
        QCOMPARE(s.boxes.texts(),
                 found.isEmpty() ? QStringList{"No Data Found...."} : QStringList{});
        if (found.isEmpty()) {
            QCOMPARE(s.boxes.shown.first().icon, ui::Icon::Information);
            QCOMPARE(s.boxes.shown.first().title, ui::kApplicationTitle);
        }
        QCOMPARE(focusName(), QString("Grid"));
        QVERIFY(s.window->gCurrentRs.recordCount() == found.size());
    }

    // The row of a found product: every column as the grid shows it.
    void foundRow_data() { testdb::addEngineRows(); }
    void foundRow()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        QVERIFY(s.search());
        s.choose("dbc_Group", "Syrups");
        s.click("cmd_Show");
        QStringList cells;
        for (int c = 0; c < 7; ++c)
            cells << s.grid()->textMatrix(1, c);
        QCOMPARE(cells, (QStringList{"5", "21", "Benadryl", "3", "Cough", "2", "Syrups"}));
    }

    // A group narrows the categories and the products and empties the lists after it; the
    // units stay whole and a unit does not narrow the products; no discontinued product is
    // listed.
    void lists_data() { testdb::addEngineRows(); }
    void lists()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        QVERIFY(s.search());
        QCOMPARE(s.rows("dbc_Group"), (QStringList{"Syrups", "Tablets"}));
        QCOMPARE(s.rows("dbc_Category"), (QStringList{"Cough", "Fever", "Pain"}));
        QCOMPARE(s.rows("dbc_Product"), (QStringList{"Benadryl", "Brufen", "Calpol", "Panadol"}));
        s.choose("dbc_Group", "Syrups");
        s.choose("dbc_Category", "Cough");
        s.choose("dbc_Unit", "Bottle");
        s.choose("dbc_Product", "Benadryl");
        s.click("cmd_Show");
        QCOMPARE(s.grid()->rows(), 2);

        s.choose("dbc_Group", "Tablets");
        QCOMPARE(s.list("dbc_Category")->text(), QString());
        QCOMPARE(s.list("dbc_Unit")->text(), QString());
        QCOMPARE(s.list("dbc_Product")->text(), QString());
        QCOMPARE(s.code()->text(), QString());
        QCOMPARE(s.grid()->rows(), 1);
        QCOMPARE(s.rows("dbc_Category"), (QStringList{"Fever", "Pain"}));
        QCOMPARE(s.rows("dbc_Unit"), (QStringList{"Bottle", "Strip"}));
        QCOMPARE(s.rows("dbc_Product"), (QStringList{"Brufen", "Calpol", "Panadol"}));
        s.choose("dbc_Category", "Pain");
        QCOMPARE(s.rows("dbc_Product"), (QStringList{"Brufen", "Panadol"}));
        s.choose("dbc_Unit", "Bottle");
        QCOMPARE(s.rows("dbc_Product"), (QStringList{"Brufen", "Panadol"}));
        // A typed text that names no row is dropped on leaving the list.
        s.choose("dbc_Category", "Nothing");
        QCOMPARE(s.list("dbc_Category")->text(), QString());
    }

    // The code box chooses the listed product with that code and nothing for any other text;
    // emptying it chooses none; choosing a product shows its code.
    void codeBox_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("product");
        for (const QString& e : testdb::engines()) {
            QTest::newRow(qPrintable(e + ": a code")) << e << ""
                                                      << "11"
                                                      << "Panadol";
            QTest::newRow(qPrintable(e + ": blanks")) << e << ""
                                                      << " 12 "
                                                      << "Brufen";
            QTest::newRow(qPrintable(e + ": unknown")) << e << ""
                                                       << "99"
                                                       << "";
            QTest::newRow(qPrintable(e + ": letters")) << e << ""
                                                       << "1x"
                                                       << "";
            QTest::newRow(qPrintable(e + ": beyond integers")) << e << ""
                                                               << "999999"
                                                               << "";
            QTest::newRow(qPrintable(e + ": discontinued")) << e << ""
                                                            << "14"
                                                            << "";
            QTest::newRow(qPrintable(e + ": outside the group")) << e << "Syrups"
                                                                 << "11"
                                                                 << "";
            QTest::newRow(qPrintable(e + ": inside the group")) << e << "Syrups"
                                                                << "21"
                                                                << "Benadryl";
        }
    }
    void codeBox()
    {
        QFETCH(QString, engine);
        QFETCH(QString, group);
        QFETCH(QString, typed);
        QFETCH(QString, product);
        Clinic s(engine);
        QVERIFY(s.search());
        s.choose("dbc_Group", group);
        s.code()->setFocus();
        QTest::keyClicks(s.code(), typed);
        QCOMPARE(s.list("dbc_Product")->text(), product);
        QCOMPARE(s.code()->text(), typed);
        QVERIFY(s.boxes.shown.isEmpty());

        QTest::keyClick(s.code(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(s.code(), Qt::Key_Backspace);
        QVERIFY(!s.list("dbc_Product")->hasChosenRow());
        s.choose("dbc_Product", group.isEmpty() ? "Calpol" : "Benadryl");
        QCOMPARE(s.code()->text(), QString(group.isEmpty() ? "13" : "21"));
        s.choose("dbc_Product", "");
        QCOMPARE(s.code()->text(), QString());
    }

    // F1 in the product list, and Enter there while no product is chosen and Show is no longer
    // the default button, open the product-title search list; a list closed without a choice
    // chooses nothing.
    void productTitleSearch_data() { testdb::addEngineRows(); }
    void productTitleSearch()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        QVERIFY(s.search());
        QStringList titles;
        QString choose = "Calpol";
        search::SearchList::setListHandler(
            [&](const search::SearchList& list, const db::Recordset& rows) {
                titles = testdb::columnTexts(rows, list.displayField());
                return int(titles.indexOf(choose));
            });
        ui::DataCombo* product = s.list("dbc_Product");
        product->setFocus();
        QTest::keyClick(product, Qt::Key_F1);
        QCOMPARE(product->text(), QString("Calpol"));
        QCOMPARE(s.code()->text(), QString("13"));
        QVERIFY(!titles.contains("Aspirin"));
        choose.clear();
        QTest::keyClick(product, Qt::Key_F1);
        QCOMPARE(product->text(), QString("Calpol"));

        // While Show is the default button, Enter shows the found rows instead.
        s.choose("dbc_Product", "");
        titles.clear();
        choose = "Brufen";
        product->setFocus();
        QTest::keyClick(product, Qt::Key_Return);
        QVERIFY(titles.isEmpty());
        QCOMPARE(s.grid()->rows(), 6);
        product->setFocus();
        QTest::keyClick(product, Qt::Key_Return);
        QCOMPARE(product->text(), QString("Brufen"));
        QCOMPARE(s.grid()->rows(), 1);
        search::SearchList::setListHandler(nullptr);
    }

    // Show is the default button until the grid first has the focus: Enter in the code box
    // shows the found rows, afterwards it moves on to the product list or to Show.
    void defaultButton_data() { testdb::addEngineRows(); }
    void defaultButton()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        QVERIFY(s.search());
        s.code()->setFocus();
        QTest::keyClicks(s.code(), "12");
        QTest::keyClick(s.code(), Qt::Key_Return);
        QCOMPARE(s.gridColumn(1), QStringList{"12"});
        QCOMPARE(focusName(), QString("Grid"));
        QVERIFY(!s.find<QPushButton>("cmd_Show")->isDefault());

        s.code()->setFocus();
        QTest::keyClick(s.code(), Qt::Key_Return);
        QCOMPARE(focusName(), QString("cmd_Show"));
        QCOMPARE(s.grid()->rows(), 2);
        s.code()->setFocus();
        QTest::keyClicks(s.code(), "9");
        QTest::keyClick(s.code(), Qt::Key_Return);
        QCOMPARE(focusName(), QString("dbc_Product"));
        QCOMPARE(s.status(), QString("1 Items Found."));
        // Enter on a focused button clicks that button.
        s.find<QPushButton>("cmd_Show")->setFocus();
        QTest::keyClick(s.find<QPushButton>("cmd_Show"), Qt::Key_Return);
        QCOMPARE(s.status(), QString("5 Items Found."));
    }

    // Clear empties every filter and the grid and says "Ready..."; the lists keep the rows they
    // were narrowed to.
    void clear_data() { testdb::addEngineRows(); }
    void clear()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        QVERIFY(s.search());
        s.choose("dbc_Group", "Tablets");
        s.choose("dbc_Category", "Pain");
        s.choose("dbc_Unit", "Strip");
        s.choose("dbc_Product", "Brufen");
        s.click("cmd_Show");
        QCOMPARE(s.grid()->rows(), 2);
        s.click("cmd_Clear");
        for (const char* name : {"dbc_Group", "dbc_Category", "dbc_Unit", "dbc_Product"})
            QCOMPARE(s.list(name)->text(), QString());
        QCOMPARE(s.code()->text(), QString());
        QCOMPARE(s.grid()->rows(), 1);
        QCOMPARE(s.status(), QString("Ready..."));
        QCOMPARE(s.rows("dbc_Category"), (QStringList{"Fever", "Pain"}));
        QCOMPARE(s.rows("dbc_Product"), (QStringList{"Brufen", "Panadol"}));
        s.click("cmd_Show");
        QCOMPARE(s.grid()->rows(), 6);
    }

    // A click, Space or Enter on a found row chooses it: the window closes, the caller is
    // enabled again, its group and category become the product's, and at its activation it
    // takes the product's key. The header row alone chooses nothing.
    void choice_data() { searchfixture::addEngineAndWayRows({"click", "Space", "Enter"}); }
    void choice()
    {
        QFETCH(QString, engine);
        QFETCH(QString, how);
        Clinic s(engine);
        QVERIFY(s.search());
        QVERIFY(s.window->gExists());
        QVERIFY(!s.caller->isEnabled());
        QCOMPARE(s.caller->search.PendingSearchWindow, QString("frm_SearchWindowProducts"));
        s.choose("dbc_Group", "Tablets");
        s.choose("dbc_Category", "Fever");
        s.click("cmd_Show");
        s.click("cmd_Clear");
        QTest::keyClick(s.grid(), Qt::Key_Space); // only the header row
        QVERIFY(s.window);
        s.click("cmd_Show");
        QCOMPARE(s.gridColumn(2),
                 (QStringList{"Aspirin", "Benadryl", "Brufen", "Calpol", "Panadol"}));
        const int activations = s.caller->activations;
        s.chooseRow(4, how);
        Clinic::settle();
        QVERIFY(!s.window);
        QVERIFY(s.caller->isEnabled());
        QCOMPARE(s.caller->activations, activations + 1);
        QCOMPARE(s.caller->taken, QList<int>{3});
        QCOMPARE(s.caller->search.PendingSearchWindow, QString());
        QCOMPARE(s.caller->search.gSelectedId().toDouble(), 3.0);
        QCOMPARE(s.caller->list("dbc_Group")->text(), QString("Tablets"));
        QCOMPARE(s.caller->list("dbc_Category")->text(), QString("Fever"));
        // A later activation takes nothing more.
        s.caller->activated();
        QCOMPARE(s.caller->taken, QList<int>{3});
    }

    // Cancel, Escape and the close box choose nothing: the caller is enabled again, keeps
    // its lists and takes no key; its search stays pending. The next search opens a new,
    // empty window.
    void noChoice_data() { searchfixture::addEngineAndWayRows({"Cancel", "Escape", "close box"}); }
    void noChoice()
    {
        QFETCH(QString, engine);
        QFETCH(QString, how);
        Clinic s(engine);
        s.caller->list("dbc_Group")->setBoundValue(2);
        QPointer<registers::SearchWindowProducts> first = s.search();
        QVERIFY(first);
        s.choose("dbc_Group", "Tablets");
        s.click("cmd_Show");
        s.closeWithoutChoice(how);
        Clinic::settle();
        QVERIFY(!first);
        QVERIFY(s.caller->isEnabled());
        QVERIFY(s.caller->taken.isEmpty());
        QVERIFY(!s.caller->search.gSelectedId().isValid());
        QCOMPARE(s.caller->search.PendingSearchWindow, QString("frm_SearchWindowProducts"));
        QCOMPARE(s.caller->list("dbc_Group")->text(), QString("Syrups"));
        QVERIFY(s.boxes.shown.isEmpty());

        QVERIFY(s.search());
        QVERIFY(s.window != first);
        QVERIFY(!s.caller->isEnabled());
        QCOMPARE(s.list("dbc_Group")->text(), QString());
        QCOMPARE(s.grid()->rows(), 1);
        QCOMPARE(s.area->subWindowList().size(), 2);
    }

    // With another child window opened while the search window is open, a closing search
    // window gives the front and the focus back to its caller, whichever way it closes; a
    // choice is taken and shown at once, with no click into the caller.
    void callerComesBack_data()
    {
        searchfixture::addEngineAndWayRows(
            {"click", "Space", "Enter", "Cancel", "Escape", "close box"});
    }
    void callerComesBack()
    {
        QFETCH(QString, engine);
        QFETCH(QString, how);
        Clinic s(engine);
        auto* callerWindow = qobject_cast<QMdiSubWindow*>(s.caller->parentWidget());
        QVERIFY(s.search());
        // Another window opened meanwhile, then the search window in front again.
        auto* other = new QLineEdit;
        s.area->addSubWindow(other)->show();
        s.area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(s.window->parentWidget()));
        s.click("cmd_Show");
        QCOMPARE(s.gridColumn(2).value(2), QString("Brufen"));
        const bool choice = how == "click" || how == "Space" || how == "Enter";
        if (choice)
            s.chooseRow(3, how);
        else
            s.closeWithoutChoice(how);
        Clinic::settle();
        QVERIFY(!s.window);
        QCOMPARE(s.area->activeSubWindow(), callerWindow);
        QVERIFY(s.caller->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(s.caller->taken, choice ? QList<int>{2} : QList<int>{});
    }

    // A failing search is shown as an unexpected error; the window stays open and its Cancel
    // still gives the caller back.
    void failingSearch_data() { testdb::addEngineRows(); }
    void failingSearch()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        QVERIFY(s.search());
        for (const char* drop : {"DROP VIEW vw_StockDetail", "DROP VIEW vw_ProductsInfo"})
            s.database.connection().execute(drop);
        s.click("cmd_Show");
        QCOMPARE(s.boxes.shown.size(), 1);
        QCOMPARE(s.boxes.shown.first().title, QString("Error occured"));
        QCOMPARE(s.boxes.shown.first().icon, ui::Icon::Critical);
        QVERIFY(s.window && s.window->isVisible());
        s.click("Cmd_Cancel");
        Clinic::settle();
        QVERIFY(!s.window);
        QVERIFY(s.caller->isEnabled());
    }

    // A window opened with no calling screen opens in the main window's work area, disables
    // nothing and writes into no screen.
    void withoutCaller_data() { testdb::addEngineRows(); }
    void withoutCaller()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        s.window = new registers::SearchWindowProducts;
        s.window->present();
        QCOMPARE(s.area->activeSubWindow()->widget(), s.window.data());
        QVERIFY(s.caller->isEnabled());
        s.click("cmd_Show");
        s.grid()->setRow(1);
        QTest::keyClick(s.grid(), Qt::Key_Return);
        Clinic::settle();
        QVERIFY(!s.window);
        QCOMPARE(s.caller->list("dbc_Group")->text(), QString());
        QVERIFY(s.caller->taken.isEmpty());
    }

    // The party modes: caption, labels and grid columns; each mode's party list holds the
    // parties shown to its kind, discontinued ones left out; the region narrows the areas,
    // sectors and parties, the area the sectors and parties.
    void partyLook_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("parties");
        for (const QString& e : testdb::engines()) {
            QTest::newRow(qPrintable(e + ": mode 1"))
                << e << 1 << QStringList{"Alpha", "Beta", "Delta", "Echo"};
            QTest::newRow(qPrintable(e + ": mode 2"))
                << e << 2 << QStringList{"Alpha", "Beta", "Delta", "Echo", "Foxtrot"};
        }
    }
    void partyLook()
    {
        QFETCH(QString, engine);
        QFETCH(int, mode);
        QFETCH(QStringList, parties);
        Clinic s(engine);
        QVERIFY(s.open(mode));
        QCOMPARE(s.window->windowTitle(), QString("Search Window - Parties"));
        QCOMPARE(s.find<QLabel>("lbl_Caption")->text(), QString("Search Window - Parties"));
        QCOMPARE(s.labels(), (QStringList{"Region :", "Area :", "Sector :", "Party :"}));
        QCOMPARE(s.columns(), (QList<QStringList>{{"ID", "0", "1"},
                                                  {"Code", "1300", "4"},
                                                  {"Party Title", "5000", "1"},
                                                  {"Sector", "0", "1"},
                                                  {"Sector", "3250", "4"},
                                                  {"AreaID", "0", "1"},
                                                  {"Area", "0", "1"}}));
        QCOMPARE(s.rows("dbc_Group"), (QStringList{"North", "South"}));
        QCOMPARE(s.rows("dbc_Category"), (QStringList{"Coast", "Hills", "Lakes"}));
        QCOMPARE(s.rows("dbc_Unit"), (QStringList{"Bay", "Oak", "Pine"}));
        QCOMPARE(s.rows("dbc_Product"), parties);

        s.choose("dbc_Group", "North");
        QCOMPARE(s.rows("dbc_Category"), (QStringList{"Hills", "Lakes"}));
        QCOMPARE(s.rows("dbc_Unit"), (QStringList{"Oak", "Pine"}));
        parties.removeAll("Echo");
        QCOMPARE(s.rows("dbc_Product"), parties);
        s.choose("dbc_Category", "Lakes");
        QCOMPARE(s.rows("dbc_Unit"), (QStringList{"Oak"}));
        parties.removeAll("Alpha");
        parties.removeAll("Delta");
        QCOMPARE(s.rows("dbc_Product"), parties);
        QVERIFY(s.boxes.shown.isEmpty());
    }

    // Show finds the parties of the mode's kind under the chosen region, area, sector and
    // party, by title, discontinued ones included.
    void partyFilters_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("filters"); // region, area, sector, party
        QTest::addColumn<QStringList>("found");
        for (const QString& e : testdb::engines()) {
            const auto row = [&](const char* name, int mode, const QStringList& filters,
                                 const QStringList& found) {
                QTest::newRow(qPrintable(e + ": " + name)) << e << mode << filters << found;
            };
            row("kind 1", 1, {"", "", "", ""}, {"101", "102", "104", "103"});
            row("kind 2", 2, {"", "", "", ""}, {"201", "202"});
            row("region", 1, {"North", "", "", ""}, {"101", "102"});
            row("region and area", 1, {"North", "Lakes", "", ""}, {"102"});
            row("sector", 1, {"", "", "Bay", ""}, {"103"});
            row("kind 2 by sector", 2, {"", "", "Pine", ""}, {"201"});
            row("party", 1, {"", "", "", "Beta"}, {"102"});
            row("a party of the other kind", 1, {"", "", "", "Delta"}, {});
            row("nothing found", 2, {"South", "", "", ""}, {});
        }
    }
    void partyFilters()
    {
        QFETCH(QString, engine);
        QFETCH(int, mode);
        QFETCH(QStringList, filters);
        QFETCH(QStringList, found);
        Clinic s(engine);
        QVERIFY(s.open(mode));
        const std::array<const char*, 4> lists{"dbc_Group", "dbc_Category", "dbc_Unit",
                                               "dbc_Product"};
        for (int i = 0; i < 4; ++i)
            if (!filters[i].isEmpty())
                s.choose(lists[i], filters[i]);
        s.click("cmd_Show");
        QCOMPARE(s.gridColumn(1), found);
        QCOMPARE(s.status(), QString::number(found.size()) + " Items Found.");
        QCOMPARE(s.boxes.texts(),
                 found.isEmpty() ? QStringList{"No Data Found...."} : QStringList{});
    }

    // A found party's row: every column as the grid shows it, empty where its sector is gone;
    // a choice closes the window and keeps the party's key.
    void partyRow_data() { testdb::addEngineRows(); }
    void partyRow()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        QVERIFY(s.open(1));
        s.click("cmd_Show");
        QCOMPARE(s.gridColumn(2), (QStringList{"Alpha", "Beta", "Echo", "Gamma"}));
        const auto cells = [&](int row) {
            QStringList texts;
            for (int c = 0; c < 7; ++c)
                texts << s.grid()->textMatrix(row, c);
            return texts;
        };
        QCOMPARE(cells(1), (QStringList{"1", "101", "Alpha", "1", "Pine", "1", "Hills"}));
        QCOMPARE(cells(3), (QStringList{"5", "104", "Echo", "99", "", "", ""}));
        registers::SearchWindowProducts* window = s.window;
        s.grid()->setRow(2);
        QTest::keyClick(s.grid(), Qt::Key_Space);
        QCOMPARE(window->gSelectedId, QVariant(2.0));
        Clinic::settle();
        QVERIFY(!s.window);
    }
};

QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"

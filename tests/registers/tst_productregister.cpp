// The product register on a small clinic, driven by clicks and keys: the group and category
// filter, the product's own pick lists, saves under the filter, repeated titles, the delete
// guard, the movement buttons and a product shown from outside (the search window's choice).
#include "core/screenregistry.h"
#include "fixture.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datacombo.h"
#include "registers/productregister.h"
#include "registers/registerscreens.h"
#include "registers/searchwindowproducts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using fixture::Register;

namespace {

const QString kTitleTaken = QStringLiteral("Product Title Already Exists");

// Groups by title: "Syrups" (2) with the categories "Allergy" (3) and "Cough" (2), "Tablets"
// (1) with "Pain" (1), and "Vials" (3) without a category. Syrups/Allergy holds Zyrtec and
// Piriton, Tablets/Pain holds Panadol.
void prepare(db::Connection& c)
{
    c.execute("INSERT INTO GroupInfo (GroupID, GroupCode, GroupTitle, Discontinue) VALUES "
              "(1, 1, 'Tablets', 0), (2, 2, 'Syrups', 0), (3, 3, 'Vials', 0), "
              "(4, 4, 'Old Stock', 1)");
    c.execute("INSERT INTO CategoryInfo (CategoryID, GroupID, CategoryCode, CategoryTitle, "
              "Discontinue) VALUES (1, 1, 1, 'Pain', 0), (2, 2, 2, 'Cough', 0), "
              "(3, 2, 3, 'Allergy', 0), (4, 4, 4, 'Expired', 0)");
    c.execute("INSERT INTO UnitsInfo (UnitID, UnitTitle, Scale) VALUES (1, 'Tab', 1), "
              "(2, 'Bottle', 1)");
    c.execute("INSERT INTO DoseInfo (DoseID, DoseCode, DoseName, Discontinue) VALUES "
              "(2, 2, 'Twice Daily', 0)");
    c.execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, GroupID, "
              "CategoryID, UnitID, DoseID, SegmentGroupID, Discontinue, Remarks) VALUES "
              "(1, 1, 'Zyrtec', 2, 3, 2, 2, 2, 0, 'at night'), "
              "(2, 2, 'Piriton', 2, 3, 2, NULL, NULL, 1, ''), "
              "(3, 3, 'Panadol', 1, 1, 1, 1, NULL, 0, ''), "
              "(4, 4, 'Old Syrup', 4, 4, 2, NULL, NULL, 0, '')");
}

struct ProductScreen : Register
{
    explicit ProductScreen(const QString& engine,
                           const std::function<void(db::Connection&)>& prepareWith = prepare)
        : Register(engine, "frm_Product", prepareWith)
    {
    }
    ui::DataCombo* list(const QString& name) const { return find<ui::DataCombo>(name); }
    // Types a list's text and leaves it with Tab, as a user chooses a row.
    void choose(const QString& name, const QString& text)
    {
        ui::DataCombo* l = list(name);
        l->setFocus();
        l->lineEdit()->selectAll();
        QTest::keyClicks(l, text);
        QTest::keyClick(l, Qt::Key_Tab);
    }
    // Empties a list's text and leaves it: no row is chosen.
    void clear(const QString& name)
    {
        ui::DataCombo* l = list(name);
        l->setFocus();
        l->lineEdit()->selectAll();
        QTest::keyClick(l, Qt::Key_Backspace);
        QTest::keyClick(l, Qt::Key_Tab);
    }
    QVariant product(const QString& column, const QString& title)
    {
        return value("SELECT " + column + " FROM ProductsInfo WHERE ProductTitle = ?", {title});
    }
    registers::ProductRegister* products() const
    {
        return qobject_cast<registers::ProductRegister*>(screen.data());
    }
};

// Adds products 10 and up to Syrups/Allergy, numbered by key.
void addProducts(db::Connection& c, int count)
{
    for (int i = 0; i < count; ++i)
        c.execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, GroupID, "
                  "CategoryID, UnitID, Discontinue) VALUES (?, ?, ?, 2, 3, 2, 0)",
                  {10 + i, 10 + i, QStringLiteral("Syrup %1").arg(10 + i)});
}

} // namespace

class TestProductRegister : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registered()
    {
        registers::registerScreens();
        QVERIFY(core::isScreenRegistered("frm_Product"));
        std::unique_ptr<QWidget> screen(core::createScreen("frm_Product"));
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), QStringLiteral("frm_Product"));
        registers::setEnvironment({});
    }

    void screen()
    {
        ProductScreen r("sqlite");
        QCOMPARE(r.screen->windowTitle(), QStringLiteral("* Products Information *"));
        QCOMPARE(r.find<QLabel>("lbl_Caption")->text(), QStringLiteral("Products Information"));
        QCOMPARE(r.find<QLabel>("lbl_TerminalName")->text(), QStringLiteral("Group :"));
        QVERIFY(!r.find("chk_discontinue")->isVisible());
        QVERIFY(!r.enabled("txt_Code"));
        QCOMPARE(r.find<QLineEdit>("txt_Code")->maxLength(), 8);
        const QStringList captions{"&First", "Pre&vious", "Ne&xt",   "&Last", "&New",
                                   "&Edit",  "&Delete",   "Searc&h", "&Close"};
        const QStringList buttons{"cmd_First", "cmd_Previous", "cmd_Next",   "cmd_Last", "cmd_New",
                                  "cmd_Edit",  "cmd_Delete",   "cmd_Search", "cmd_Close"};
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(r.caption(buttons[i]), captions[i]);
        ui::FlexGrid* g = r.grid();
        QCOMPARE(g->textMatrix(0, 0), QStringLiteral("id"));
        QCOMPARE(g->textMatrix(0, 1), QStringLiteral("Code"));
        QCOMPARE(g->textMatrix(0, 2), QStringLiteral("Product Title"));
        QCOMPARE(g->colWidth(0), 0);
        // The unit list offers every unit, the segment groups run backwards by name.
        QCOMPARE(r.list("dbc_Unit")->rowText(0), QStringLiteral("Bottle"));
        QCOMPARE(r.list("dbc_SegmentGroupID")->rowText(0), QStringLiteral("Things To Avoid"));
    }

    // Loading chooses the first group by title and its first category, which shows the newest
    // product of the pair; another group shows its own; a group without categories leaves the
    // screen as it was, and a save there is refused.
    void filterCascade_data() { testdb::addEngineRows(); }
    void filterCascade()
    {
        QFETCH(QString, engine);
        ProductScreen r(engine);
        QCOMPARE(r.list("dbc_Group")->text(), QStringLiteral("Syrups"));
        QCOMPARE(r.list("dbc_Category")->text(), QStringLiteral("Allergy"));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Piriton"));
        QVERIFY(r.find<QCheckBox>("chk_discontinue")->isChecked());
        QVERIFY(!r.list("dbc_Dose")->hasChosenRow());
        QCOMPARE(r.list("dbc_Unit")->text(), QStringLiteral("Bottle"));
        QCOMPARE(r.gridColumn(2), (QStringList{"Zyrtec", "Piriton"}));
        QCOMPARE(r.screen->statusText(), QStringLiteral("Record(s) : 2/2"));
        QCOMPARE(r.list("dbc_Category")->rowCount(), 2);

        r.choose("dbc_Group", "Tablets");
        QCOMPARE(r.list("dbc_Category")->text(), QStringLiteral("Pain"));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Panadol"));
        QCOMPARE(r.gridColumn(2), QStringList{"Panadol"});

        r.choose("dbc_Group", "Vials");
        QCOMPARE(r.list("dbc_Category")->rowCount(), 0);
        QCOMPARE(r.list("dbc_Category")->text(), QString());
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Panadol"));
        QCOMPARE(r.gridColumn(2), QStringList{"Panadol"});
        r.click("cmd_New");
        r.type("txt_Title", "Insulin");
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList{" Please Select The Category "});
        QCOMPARE(r.boxes.shown.last().title, QStringLiteral("Save Validation"));
        QCOMPARE(r.count("ProductsInfo"), qint64(4));

        // A text that names no group does not stay.
        r.click("cmd_Close");
        r.choose("dbc_Group", "Nothing");
        QCOMPARE(r.list("dbc_Group")->text(), QString());
    }

    // A new product lands under the filter with the lists' choices, and is shown and
    // highlighted by its key; its remarks' lines are joined without a gap, an edit's with one
    // blank.
    void saveUnderFilter_data() { testdb::addEngineRows(); }
    void saveUnderFilter()
    {
        QFETCH(QString, engine);
        ProductScreen r(engine);
        r.choose("dbc_Group", "Tablets");
        r.click("cmd_New");
        QCOMPARE(r.text("txt_Code"), QStringLiteral("5"));
        QVERIFY(!r.enabled("dbc_Group") && !r.enabled("dbc_Category"));
        QCOMPARE(r.screen->focusWidget(), r.find("txt_Title"));
        r.type("txt_Title", "Brufen's 400");
        QTest::keyClick(r.find("txt_Title"), Qt::Key_Return);
        QCOMPARE(r.screen->focusWidget(), r.find("dbc_Unit"));
        r.choose("dbc_Unit", "Tab");
        r.choose("dbc_Dose", "Twice Daily");
        r.choose("dbc_SegmentGroupID", "Advice");
        r.find<QPlainTextEdit>("txt_Remarks")->insertPlainText("after\nmeals");
        QTest::keyClick(r.find("txt_Remarks"), Qt::Key_Return);
        QCOMPARE(r.screen->focusWidget(), r.find("cmd_New"));
        QCOMPARE(r.text("txt_Remarks"), QStringLiteral("after\nmeals"));
        r.click("cmd_New");

        QCOMPARE(r.boxes.texts(), QStringList());
        const QString title = QStringLiteral("Brufen's 400");
        QCOMPARE(r.product("ProductCode", title).toInt(), 5);
        QCOMPARE(r.product("GroupID", title).toInt(), 1);
        QCOMPARE(r.product("CategoryID", title).toInt(), 1);
        QCOMPARE(r.product("UnitID", title).toInt(), 1);
        QCOMPARE(r.product("DoseID", title).toInt(), 2);
        QCOMPARE(r.product("SegmentGroupID", title).toInt(), 2);
        QCOMPARE(r.product("Discontinue", title).toInt(), 0);
        QCOMPARE(r.product("Remarks", title).toString(), QStringLiteral("aftermeals"));
        QCOMPARE(r.screen->registerMode(), int(registers::Browse));
        QCOMPARE(r.text("txt_Title"), title);
        QCOMPARE(r.gridColumn(2), (QStringList{"Panadol", title}));
        QCOMPARE(r.grid()->row(), 2);
        QCOMPARE(r.screen->statusText(), QStringLiteral("Record(s) : 2/2"));

        r.click("cmd_Edit");
        auto* remarks = r.find<QPlainTextEdit>("txt_Remarks");
        remarks->selectAll();
        remarks->insertPlainText(" before\nmeals ");
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList{"Are you sure you want to Edit this Record..."});
        QCOMPARE(r.product("Remarks", title).toString(), QStringLiteral("before meals"));
        QCOMPARE(r.product("GroupID", title).toInt(), 1);
        QCOMPARE(r.text("txt_Title"), title);
    }

    // Titles are compared as they are stored (trimmed, without line breaks), case-blind, over
    // every group, on a new product and on an edit.
    void duplicateTitles_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("taken");
        for (const QString& engine : testdb::engines()) {
            for (bool editing : {false, true}) {
                const auto row = [&](const char* what) -> QTestData& {
                    return QTest::newRow(
                               qPrintable(engine + (editing ? ": edit, " : ": new, ") + what))
                           << engine << editing;
                };
                row("same title") << "Zyrtec" << true;
                row("other case") << "ZYRTEC" << true;
                row("leading blanks") << "  Zyrtec" << true;
                row("a line break") << "Zyr\ntec" << true;
                row("another group's") << "panadol" << true;
                row("a free title") << "Zyrtec D" << false;
            }
        }
    }
    void duplicateTitles()
    {
        QFETCH(QString, engine);
        QFETCH(bool, editing);
        QFETCH(QString, title);
        QFETCH(bool, taken);
        ProductScreen r(engine);
        // Piriton is shown: an edit renames it, New adds one beside it.
        r.click(editing ? "cmd_Edit" : "cmd_New");
        auto* box = r.find<QPlainTextEdit>("txt_Title");
        box->selectAll();
        box->insertPlainText(title);
        r.boxes.clear();
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), taken ? QStringList{kTitleTaken} : QStringList());
        QCOMPARE(r.count("ProductsInfo"), qint64(editing || taken ? 4 : 5));
        if (taken) {
            QCOMPARE(r.boxes.shown.first().title, QStringLiteral("Repetation Discouraged"));
            QCOMPARE(r.screen->registerMode(), int(editing ? registers::Edit : registers::New));
            QCOMPARE(r.screen->focusWidget(), static_cast<QWidget*>(box));
            QCOMPARE(r.count("ProductsInfo", "ProductTitle = 'Piriton'"), qint64(1));
        } else {
            QCOMPARE(r.count("ProductsInfo", "ProductTitle = 'Zyrtec D'"), qint64(1));
        }
    }

    // The dose and segment group are optional: text that names no row is dropped when the
    // list is left and the product stores Null. F1 opens the dose search list even with a dose
    // chosen, Enter only without one; a search list closed without a choice changes nothing.
    void nullDoseAndSegmentGroup_data() { testdb::addEngineRows(); }
    void nullDoseAndSegmentGroup()
    {
        QFETCH(QString, engine);
        ProductScreen r(engine);
        r.click("cmd_New");
        r.type("txt_Title", "Cetirizine");
        r.choose("dbc_Dose", "Thrice");
        QCOMPARE(r.list("dbc_Dose")->text(), QString());
        r.choose("dbc_SegmentGroupID", "xyz");
        QCOMPARE(r.list("dbc_SegmentGroupID")->text(), QString());

        QStringList opened;
        QString pick;
        search::SearchList::setListHandler(
            [&](const search::SearchList& list, const db::Recordset& rows) {
                opened << list.title();
                const QStringList names = testdb::columnTexts(rows, list.findField());
                return pick.isEmpty() ? -1 : int(names.indexOf(pick));
            });
        ui::DataCombo* dose = r.list("dbc_Dose");
        dose->setFocus();
        QTest::keyClick(dose, Qt::Key_Return); // none chosen: the list opens, none is picked
        QVERIFY(!dose->hasChosenRow());
        pick = "Twice Daily";
        dose->setFocus();
        QTest::keyClick(dose, Qt::Key_F1);
        QCOMPARE(dose->text(), pick);
        dose->setFocus();
        QTest::keyClick(dose, Qt::Key_Return); // a dose chosen: Enter opens nothing
        pick.clear();
        QTest::keyClick(dose, Qt::Key_F1); // closed without a choice: the dose stays
        QCOMPARE(dose->text(), QStringLiteral("Twice Daily"));
        ui::DataCombo* segments = r.list("dbc_SegmentGroupID");
        segments->setFocus();
        QTest::keyClick(segments, Qt::Key_F1);
        search::SearchList::setListHandler(nullptr);
        QCOMPARE(opened.size(), 4);
        QVERIFY(!segments->hasChosenRow());

        r.clear("dbc_Dose");
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList());
        QVERIFY(r.product("DoseID", "Cetirizine").isNull());
        QVERIFY(r.product("SegmentGroupID", "Cetirizine").isNull());
        QCOMPARE(r.product("UnitID", "Cetirizine").toInt(), 2);
    }

    // A product that a voucher line names is not deleted; one that none names is, and the
    // previous product is shown (the next one when it had the smallest key).
    void deleteGuard_data() { testdb::addEngineRows(); }
    void deleteGuard()
    {
        QFETCH(QString, engine);
        ProductScreen r(engine);
        r.connection().execute("INSERT INTO VoucherDetails (VoucherID, ProductID) VALUES (1, 2)");
        r.click("cmd_Delete");
        QCOMPARE(r.boxes.texts(), QStringList{"\nThis product is used in vouchers."});
        QCOMPARE(r.boxes.shown.first().icon, ui::Icon::Critical);
        QCOMPARE(r.count("ProductsInfo", "ProductID = 2"), qint64(1));

        r.connection().execute("DELETE FROM VoucherDetails");
        r.boxes.clear();
        r.click("cmd_Delete");
        QCOMPARE(r.boxes.texts(), QStringList{"Are you sure you want to Delete this Record..."});
        QCOMPARE(r.count("ProductsInfo", "ProductID = 2"), qint64(0));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Zyrtec"));
        QCOMPARE(r.gridColumn(2), QStringList{"Zyrtec"});

        r.click("cmd_Delete");
        QCOMPARE(r.screen->statusText(), QStringLiteral("Record(s) : 0/0"));
        for (const char* button : {"cmd_First", "cmd_Previous", "cmd_Next", "cmd_Last", "cmd_Edit",
                                   "cmd_Delete", "cmd_Search"})
            QVERIFY2(!r.enabled(button), button);
        QVERIFY(r.enabled("cmd_New") && r.enabled("cmd_Close"));
        r.click("cmd_New");
        QCOMPARE(r.text("txt_Code"), QStringLiteral("5"));
    }

    // The movement buttons move the navigator, then the grid's row and its top row by their
    // own rule. The set holds 2 products and 40 more, codes in key order. A top row of 0: the
    // grid is scrolled to its end (the rule's top row, 32, lies beyond it).
    void movement_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("topRow");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        for (const QString& engine : testdb::engines()) {
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(engine + ": " + what)) << engine;
            };
            row("First") << QStringList{"cmd_First"} << 1 << 1 << "Zyrtec"
                         << "";
            row("Next after First") << QStringList{"cmd_First", "cmd_Next"} << 2 << 1 << "Piriton"
                                    << "";
            row("Previous at row 1")
                << QStringList{"cmd_First", "cmd_Previous"} << 1 << 1 << "Zyrtec"
                << "You are at the First Record...";
            row("Last") << QStringList{"cmd_First", "cmd_Last"} << 42 << 0 << "Syrup 49"
                        << "";
            row("Next at the last row")
                << QStringList{"cmd_First", "cmd_Last", "cmd_Next"} << 42 << 0 << "Syrup 49"
                << "You are at the Last Record...";
            row("Previous after Last")
                << QStringList{"cmd_First", "cmd_Last", "cmd_Previous"} << 41 << 0 << "Syrup 48"
                << "";
            row("Next past the top row")
                << QStringList{"cmd_First", "cmd_Next", "cmd_Next", "cmd_Next", "cmd_Next",
                               "cmd_Next",  "cmd_Next", "cmd_Next", "cmd_Next", "cmd_Next",
                               "cmd_Next",  "cmd_Next", "cmd_Next"}
                << 13 << 3 << "Syrup 20"
                << "";
        }
    }
    void movement()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, buttons);
        QFETCH(int, row);
        QFETCH(int, topRow);
        QFETCH(QString, title);
        QFETCH(QString, message);
        ProductScreen r(engine, [](db::Connection& c) {
            prepare(c);
            addProducts(c, 40);
        });
        for (const QString& button : buttons)
            r.click(button);
        QCOMPARE(r.grid()->row(), row);
        QScrollBar* scroll = r.grid()->verticalScrollBar();
        if (topRow > 0)
            QCOMPARE(r.grid()->topRow(), topRow);
        else
            QCOMPARE(scroll->value(), scroll->maximum());
        QCOMPARE(r.text("txt_Title"), title);
        QCOMPARE(r.boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The grid's row follows its own rule, also where the navigator does not move: with the
    // codes against the keys' order, Next at the newest product keeps it and moves the row.
    void movementRowOfItsOwn_data() { testdb::addEngineRows(); }
    void movementRowOfItsOwn()
    {
        QFETCH(QString, engine);
        ProductScreen r(engine, [](db::Connection& c) {
            prepare(c);
            c.execute("UPDATE ProductsInfo SET ProductCode = 99 WHERE ProductID = 1");
        });
        QCOMPARE(r.gridColumn(2), (QStringList{"Piriton", "Zyrtec"}));
        r.clickGridRow(1);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Piriton"));
        r.click("cmd_Next");
        QCOMPARE(r.boxes.texts(), QStringList{"You are at the Last Record..."});
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Piriton"));
        QCOMPARE(r.grid()->row(), 2);
        r.click("cmd_First");
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Zyrtec"));
        QCOMPARE(r.grid()->row(), 1);
    }

    // Cancel asks, then returns the filter to the first group and its first category and
    // shows that pair's newest product; nothing typed is saved.
    void cancelResetsFilter_data() { testdb::addEngineRows(); }
    void cancelResetsFilter()
    {
        QFETCH(QString, engine);
        ProductScreen r(engine);
        r.choose("dbc_Group", "Tablets");
        r.click("cmd_New");
        r.type("txt_Title", "Aspirin");
        QTest::keyClick(r.find("txt_Title"), Qt::Key_Escape);
        QCOMPARE(r.boxes.texts(), QStringList{"Do you want to Cancel Current Operation"});
        QCOMPARE(r.boxes.shown.first().title, QStringLiteral("Cancel Confirmation"));
        QCOMPARE(r.screen->registerMode(), int(registers::Browse));
        QCOMPARE(r.list("dbc_Group")->text(), QStringLiteral("Syrups"));
        QCOMPARE(r.list("dbc_Category")->text(), QStringLiteral("Allergy"));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Piriton"));
        QCOMPARE(r.gridColumn(2), (QStringList{"Zyrtec", "Piriton"}));
        QCOMPARE(r.screen->focusWidget(), r.find("dbc_Category"));
        QCOMPARE(r.count("ProductsInfo"), qint64(4));
    }

    // The screen opens only when categories and units exist.
    void prerequisites_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        for (const QString& engine : testdb::engines()) {
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(engine + ": " + what)) << engine;
            };
            row("no category") << "CategoryInfo"
                               << "No Product Category is Defined. Please First Make At least "
                                  "One Product Category.";
            row("no unit") << "UnitsInfo"
                           << "No Product Unit is Defined. Please First Make At least One Unit.";
            row("both") << ""
                        << "";
        }
    }
    void prerequisites()
    {
        QFETCH(QString, engine);
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        ProductScreen r(engine, [&](db::Connection& c) {
            prepare(c);
            if (!emptied.isEmpty())
                c.execute("DELETE FROM " + emptied);
        });
        QCOMPARE(r.boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(r.screen->isVisible(), message.isEmpty());
        QCOMPARE(r.screen->firstActivationDone(), message.isEmpty());
    }

    // A code that another workstation took after New began is not saved twice.
    void codeTakenMeanwhile_data() { testdb::addEngineRows(); }
    void codeTakenMeanwhile()
    {
        QFETCH(QString, engine);
        ProductScreen r(engine);
        r.click("cmd_New");
        QCOMPARE(r.text("txt_Code"), QStringLiteral("5"));
        db::Connection other = r.database.openAnother();
        other.execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, GroupID, "
                      "CategoryID, UnitID, Discontinue) VALUES (100, 5, 'Arinac', 1, 1, 1, 0)");
        r.type("txt_Title", "Softin");
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList());
        QCOMPARE(r.product("ProductCode", "Softin").toInt(), 6);
        QCOMPARE(r.text("txt_Code"), QStringLiteral("6"));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Softin"));
    }

    // A product chosen elsewhere is shown with its group and category in the filter; one whose
    // group the lists do not offer leaves the filter and shows the set's newest product.
    void showProduct_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("title");
        for (const QString& engine : testdb::engines()) {
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(engine + ": " + what)) << engine;
            };
            row("another group") << 3 << "Tablets"
                                 << "Pain"
                                 << "Panadol";
            row("the set's older product") << 1 << "Syrups"
                                           << "Allergy"
                                           << "Zyrtec";
            row("a discontinued group") << 4 << "Syrups"
                                        << "Allergy"
                                        << "Piriton";
            row("no such product") << 99 << "Syrups"
                                   << "Allergy"
                                   << "Piriton";
        }
    }
    void showProduct()
    {
        QFETCH(QString, engine);
        QFETCH(int, product);
        QFETCH(QString, group);
        QFETCH(QString, category);
        QFETCH(QString, title);
        ProductScreen r(engine);
        r.products()->showProduct(product);
        QCOMPARE(r.list("dbc_Group")->text(), group);
        QCOMPARE(r.list("dbc_Category")->text(), category);
        QCOMPARE(r.text("txt_Title"), title);
        QCOMPARE(r.gridColumn(2).contains(title), true);
        QCOMPARE(r.boxes.texts(), QStringList());
    }

    // Search opens the product search window; a product chosen there is shown, with its
    // group and category, when the register is active again. The register waits disabled
    // meanwhile.
    void searchWindowChoice_data() { testdb::addEngineRows(); }
    void searchWindowChoice()
    {
        QFETCH(QString, engine);
        ProductScreen r(engine);
        r.click("cmd_Search");
        registers::SearchWindowProducts* search = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<registers::SearchWindowProducts*>(w))
                search = found;
        QVERIFY(search);
        QVERIFY(!r.screen->isEnabled());
        auto* code = search->findChild<QLineEdit*>("txt_PCode");
        code->setFocus();
        QTest::keyClicks(code, "1"); // Zyrtec, not the newest of its set
        QTest::mouseClick(search->findChild<QPushButton*>("cmd_Show"), Qt::LeftButton);
        auto* grid = search->findChild<ui::FlexGrid*>("Grid");
        QCOMPARE(grid->rows(), 2);
        grid->setFocus();
        grid->setRow(1);
        QTest::keyClick(grid, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(r.screen->isEnabled());
        r.screen->activated();
        QCOMPARE(r.list("dbc_Group")->text(), QStringLiteral("Syrups"));
        QCOMPARE(r.list("dbc_Category")->text(), QStringLiteral("Allergy"));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Zyrtec"));
    }

    // Edit with no product in the set, and the closing refused while editing.
    void editAndClose_data() { testdb::addEngineRows(); }
    void editAndClose()
    {
        QFETCH(QString, engine);
        ProductScreen r(engine);
        r.choose("dbc_Category", "Cough");
        QCOMPARE(r.screen->statusText(), QStringLiteral("Record(s) : 0/0"));
        QVERIFY(!r.enabled("cmd_Edit"));
        r.click("cmd_New");
        r.screen->close();
        QCOMPARE(r.boxes.texts(), QStringList{"Current Entry Must be Save or Cancel ? "});
        QVERIFY(r.screen->isVisible());
    }
};

QTEST_MAIN(TestProductRegister)
#include "tst_productregister.moc"

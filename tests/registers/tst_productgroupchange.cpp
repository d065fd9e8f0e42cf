// The product group and category shifting screen, driven by keys on a small database: two
// groups with a category each and two products in the first.
#include "fixture.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datacombo.h"
#include "registers/productgroupchange.h"

#include <QMainWindow>

using fixture::Boxes;

namespace {

// Runs the shifting screen against a seeded database and checks its messages, its focus and the
// rows it leaves behind. Each test builds a Screen, which fills the database, installs the
// register environment, shows the screen and activates it. choose() and transfer() then send real
// key and mouse events, Boxes records the messages raised, and row() reads the product back. The
// environment and the search list handler are shared by the whole program, so whoever sets one
// clears it again. Tests clear the recorded boxes just before the click, so that the counts cover
// that click alone.
void prepare(db::Connection& c)
{
    c.execute("INSERT INTO GroupInfo (GroupID, GroupCode, GroupTitle, Discontinue) "
              "VALUES (1, 1, 'Tablets', 0), (2, 2, 'Syrups', 0)");
    c.execute("INSERT INTO CategoryInfo (CategoryID, GroupID, CategoryCode, CategoryTitle, "
              "Discontinue) VALUES (1, 1, 1, 'Pain', 0), (2, 2, 2, 'Cough', 0)");
    // Codes 11 and 12 differ from the IDs 1 and 2, so mixing up a code and an ID shows in a test.
    // The different units 7 and 8 do the same for an update that touches a column it should leave
    // alone.
    c.execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, GroupID, "
              "CategoryID, UnitID, Discontinue) VALUES (1, 11, 'Panadol', 1, 1, 7, 0), "
              "(2, 12, 'Brufen', 1, 1, 8, 0)");
}

// Owns the database, the main window and the screen for one test. The environment's lambdas hold
// this object's address, so it must stay where it was built until the destructor has cleared them.
struct Screen
{
    explicit Screen(const QString& engine, bool withProducts = true) : database(engine)
    {
        // Without these rows, the activation at the end of the constructor meets the case of no
        // products, which noProduct relies on.
        if (withProducts)
            prepare(database.connection());
        registers::RegisterEnvironment env;
        // The environment must be in place before the screen is created and activated, as this is
        // how the screen gets its connection and main window.
        env.connection = [this] { return database.connection(); };
        env.mainWindow = [this]() -> QWidget* { return &main; };
        registers::setEnvironment(env);
        screen = new registers::ProductGroupChange;
        screen->show();
        // Keyboard focus belongs to the active window, and several tests compare the focused
        // widget. A timeout below gives a warning and lets the test go on.
        QApplication::setActiveWindow(screen);
        if (!QTest::qWaitForWindowActive(screen))
            qWarning("the screen did not become active");
        // Messages raised here are already recorded, because the boxes member is built before the
        // constructor body runs.
        screen->activated();
    }
    ~Screen()
    {
        // The screen has no parent, so it is deleted here, while the environment and the database
        // still exist. The QPointer turns null if the screen was destroyed earlier, and deleting
        // null does nothing.
        delete screen.data();
        registers::setEnvironment({});
    }
    // The lookup goes by object name and gives null when nothing matches, so renaming a widget in
    // the screen breaks these tests.
    ui::DataCombo* list(const char* name) { return screen->findChild<ui::DataCombo*>(name); }
    QLineEdit* code() { return screen->findChild<QLineEdit*>("txt_PCode"); }
    // Types a list's text and leaves it with Tab, as a user chooses a row.
    void choose(const char* name, const QString& text)
    {
        ui::DataCombo* l = list(name);
        l->setFocus();
        // An empty text sends no keys, so choose() then just enters the list and leaves it. The
        // "no group" and "no category" rows of checks() depend on this.
        QTest::keyClicks(l, text);
        QTest::keyClick(l, Qt::Key_Tab);
    }
    void transfer()
    {
        // The click is delivered before this returns, so the tests can look at boxes and rows
        // straight afterwards.
        QTest::mouseClick(screen->findChild<QAbstractButton*>("cmd_Transfer"), Qt::LeftButton);
    }
    // Gives group, category, code, title and unit as strings, so that engines with different
    // integer types compare alike. Brufen as seeded reads "1", "1", "12", "Brufen", "8".
    QVariantList row(int productId)
    {
        const db::Recordset rs = database.connection().execute(
            "SELECT GroupID, CategoryID, ProductCode, ProductTitle, UnitID FROM ProductsInfo "
            "WHERE ProductID = ?",
            {productId});
        QVariantList values;
        // The bound must match the number of columns in the SELECT above.
        for (int i = 0; i < 5; ++i)
            values << rs.value(i).toString();
        return values;
    }

    // Members are destroyed in reverse order, so the database, declared first, outlives the
    // others.
    testdb::TestDatabase database;
    QMainWindow main;
    QPointer<registers::ProductGroupChange> screen;
    Boxes boxes;
};

// Compared character by character, spaces and line ends included. The code and title in it are
// those of product 2, the one transfer() shifts.
const QString kSuccess = QStringLiteral(" All The Products Transactions In Given Criteria.....\r\n"
                                        " \r\n"
                                        " Of  Product   [ 12  -  Brufen ]   \r\n"
                                        "  \r\n"
                                        " Have Been Successfully Shifted...");

} // namespace

class TestProductGroupChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noProduct_data() { testdb::addEngineRows(); }
    void noProduct()
    {
        QFETCH(QString, engine);
        Screen s(engine, false);
        QCOMPARE(s.boxes.texts(),
                 QStringList{"No Products is  Defined. Please First Make At least One Product."});
        // The constructor showed the screen, so it must have hidden itself after the message.
        QVERIFY(!s.screen->isVisible());
    }

    // The checks run in order group, category, product, each leaving the focus on its list.
    void checks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        for (const QString& engine : testdb::engines()) {
            QTest::newRow(qPrintable(engine + ": no group"))
                << engine << ""
                << ""
                << "Pleases Select a Valid Group Title..."
                << "dbc_Group";
            // No seeded group has this title, so typed text without a matching row must count as
            // no choice.
            QTest::newRow(qPrintable(engine + ": unknown group"))
                << engine << "Capsules"
                << ""
                << "Pleases Select a Valid Group Title..."
                << "dbc_Group";
            QTest::newRow(qPrintable(engine + ": no category"))
                << engine << "Syrups"
                << ""
                << "Pleases Select a Valid Category Title..."
                << "dbc_Category";
            // "Pain" exists but belongs to group 1, so it must not pass as a category of "Syrups".
            QTest::newRow(qPrintable(engine + ": category of another group"))
                << engine << "Syrups"
                << "Pain"
                << "Pleases Select a Valid Category Title..."
                << "dbc_Category";
            QTest::newRow(qPrintable(engine + ": no product"))
                << engine << "Syrups"
                << "Cough"
                << "Pleases Select A Valid Product To Shifts Its Group And Category."
                << "dbc_Product";
        }
    }
    void checks()
    {
        QFETCH(QString, engine);
        QFETCH(QString, group);
        QFETCH(QString, category);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Screen s(engine);
        s.choose("dbc_Group", group);
        s.choose("dbc_Category", category);
        s.boxes.clear();
        s.transfer();
        // Exactly one message: the first failed check ends the transfer, before any question is
        // asked.
        QCOMPARE(s.boxes.texts(), QStringList{message});
        QCOMPARE(s.boxes.shown.first().icon, ui::Icon::Critical);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(s.row(2), (QVariantList{"1", "1", "12", "Brufen", "8"}));
    }

    // The code box chooses the product, and the answer to the question decides the update:
    // two columns of one row, committed before the success message shows.
    void transfer_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("yes");
        for (const QString& engine : testdb::engines()) {
            QTest::newRow(qPrintable(engine + ": No")) << engine << false;
            QTest::newRow(qPrintable(engine + ": Yes")) << engine << true;
        }
    }
    void transfer()
    {
        QFETCH(QString, engine);
        QFETCH(bool, yes);
        Screen s(engine);
        s.choose("dbc_Group", "Syrups");
        s.choose("dbc_Category", "Cough");
        s.code()->setFocus();
        QTest::keyClicks(s.code(), "12");
        // Product 2 is still in group 1 here, so the product list is not narrowed to the chosen
        // target group "Syrups".
        QCOMPARE(s.list("dbc_Product")->text(), QString("Brufen"));
        // Queued before the click, since the question is asked and answered while the click is
        // being handled.
        s.boxes.answers << (yes ? ui::Answer::Yes : ui::Answer::No);
        QVariantList seenByAnother;
        bool busyWhileShown = false;
        // Runs while a box is up, which is the one moment when the disabled state and the commit
        // can be observed together.
        s.boxes.onShow = [&](const ui::Message& m) {
            if (m.title != "Shifting Data Confirmation")
                return;
            // A second connection sees the new group and category only once they are committed, so
            // reading "2", "2" here proves the commit came before the message.
            const db::Recordset rs = s.database.openAnother().execute(
                "SELECT GroupID, CategoryID FROM ProductsInfo WHERE ProductID = 2");
            seenByAnother << rs.value(0).toString() << rs.value(1).toString();
            busyWhileShown = !s.main.isEnabled() &&
                             !s.screen->findChild<QWidget*>("cmd_Transfer")->isEnabled() &&
                             !s.screen->findChild<QWidget*>("cmd_Close")->isEnabled();
        };
        // Drops the recorded boxes, while the queued answer and the onShow handler set above must
        // survive it.
        s.boxes.clear();
        s.transfer();
        // Yes gives the question and the success message, No the question alone.
        QCOMPARE(s.boxes.shown.size(), yes ? 2 : 1);
        QCOMPARE(s.boxes.shown.first().buttons, ui::Buttons::YesNo);
        QCOMPARE(s.row(1), (QVariantList{"1", "1", "11", "Panadol", "7"}));
        if (!yes) {
            QCOMPARE(s.row(2), (QVariantList{"1", "1", "12", "Brufen", "8"}));
            return;
        }
        // Only the first two values change, from "1", "1" to "2", "2"; code, title and unit stay.
        QCOMPARE(s.row(2), (QVariantList{"2", "2", "12", "Brufen", "8"}));
        QCOMPARE(s.boxes.last(), kSuccess);
        QCOMPARE(s.boxes.shown.last().icon, ui::Icon::Information);
        QCOMPARE(seenByAnother, (QVariantList{"2", "2"}));
        QVERIFY(busyWhileShown);
        QVERIFY(s.main.isEnabled());
        QVERIFY(s.screen->findChild<QWidget*>("cmd_Transfer")->isEnabled());
    }

    // A product deleted on another workstation after it was chosen: nothing is shifted, the
    // user is told to choose a valid product instead of a success, and the screen goes on.
    void productDeletedMeanwhile_data() { testdb::addEngineRows(); }
    void productDeletedMeanwhile()
    {
        QFETCH(QString, engine);
        Screen s(engine);
        s.choose("dbc_Group", "Syrups");
        s.choose("dbc_Category", "Cough");
        s.choose("dbc_Product", "Brufen");
        // The delete goes through its own connection after the choice, so the screen still holds
        // product 2 when the click comes.
        db::Connection other = s.database.openAnother();
        other.execute("DELETE FROM ProductsInfo WHERE ProductID = 2");
        other.close();
        s.boxes.clear();
        s.transfer();
        // The question's text is taken from the box itself, so this pins the number of boxes at
        // two and the wording of the second. No answer is queued, so getting past the question
        // relies on what Boxes answers by default.
        QCOMPARE(s.boxes.texts(),
                 (QStringList{s.boxes.shown.first().text,
                              "Pleases Select A Valid Product To Shifts Its Group And Category."}));
        QCOMPARE(s.boxes.shown.first().buttons, ui::Buttons::YesNo);
        QCOMPARE(s.row(1), (QVariantList{"1", "1", "11", "Panadol", "7"}));
        // An update that matches no row must still end its transaction.
        QVERIFY(!s.database.connection().inTransaction());
        QVERIFY(s.main.isEnabled());
        QVERIFY(s.screen->findChild<QWidget*>("cmd_Transfer")->isEnabled());
        QVERIFY(s.list("dbc_Product")->hasFocus());
    }

    // A failing update is rolled back, reported, and leaves everything enabled.
    void failingUpdate_data() { testdb::addEngineRows(); }
    void failingUpdate()
    {
        QFETCH(QString, engine);
        Screen s(engine);
        s.choose("dbc_Group", "Syrups");
        s.choose("dbc_Category", "Cough");
        s.choose("dbc_Product", "Brufen");
        // The choices are made first, while the lists can still be filled. The views go before the
        // table because an engine such as PostgreSQL refuses to drop a table that a view depends
        // on.
        for (const char* drop :
             {"DROP VIEW vw_StockDetail", "DROP VIEW vw_ProductsInfo", "DROP TABLE ProductsInfo"})
            s.database.connection().execute(drop);
        s.boxes.clear();
        s.transfer();
        // The last box is checked, as the question comes before the error.
        QCOMPARE(s.boxes.shown.last().title, QString("Error occured"));
        QVERIFY(!s.database.connection().inTransaction());
        QVERIFY(s.main.isEnabled());
        QVERIFY(s.screen->findChild<QWidget*>("cmd_Transfer")->isEnabled());
    }

    // The code box chooses the product whose code it holds, and nothing for any other text;
    // emptying it chooses none, and choosing a product shows its code.
    void codeBox_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("product");
        for (const QString& engine : testdb::engines()) {
            QTest::newRow(qPrintable(engine + ": a code")) << engine << "11"
                                                           << "Panadol";
            // 11.4 rounds to 11, the code of Panadol.
            QTest::newRow(qPrintable(engine + ": rounded")) << engine << "11.4"
                                                            << "Panadol";
            QTest::newRow(qPrintable(engine + ": unknown")) << engine << "99"
                                                            << "";
            QTest::newRow(qPrintable(engine + ": letters")) << engine << "1x"
                                                            << "";
            // 9999999999 is above 2147483647, the largest 32-bit integer, and must choose nothing
            // instead of wrapping round or failing.
            QTest::newRow(qPrintable(engine + ": beyond integers")) << engine << "9999999999"
                                                                    << "";
        }
    }
    void codeBox()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QString, product);
        Screen s(engine);
        s.code()->setFocus();
        QTest::keyClicks(s.code(), typed);
        QCOMPARE(s.list("dbc_Product")->text(), product);
        QTest::keyClick(s.code(), Qt::Key_Return);
        // Return moves on to the transfer button once a product is chosen, and otherwise to the
        // product list so that one can be picked there.
        QCOMPARE(s.screen->focusWidget()->objectName(),
                 QString(product.isEmpty() ? "dbc_Product" : "cmd_Transfer"));
        // A code that matches nothing is passed over without a message.
        QVERIFY(s.boxes.shown.isEmpty());

        s.code()->setFocus();
        // Selecting everything first empties the box with one Backspace. After "11" this has to
        // drop Panadol; after "99" there was no choice to drop.
        QTest::keyClick(s.code(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(s.code(), Qt::Key_Backspace);
        QVERIFY(!s.list("dbc_Product")->hasChosenRow());
        s.choose("dbc_Product", "Brufen");
        QCOMPARE(s.code()->text(), QString("12"));
    }

    // F1 in the product list chooses the product picked in the search list; a search list
    // closed without a choice leaves the product chosen before.
    void productSearchList_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("product");
        for (const QString& engine : testdb::engines()) {
            QTest::newRow(qPrintable(engine + ": a choice")) << engine << "Brufen"
                                                             << "Brufen";
            QTest::newRow(qPrintable(engine + ": none")) << engine << ""
                                                         << "Panadol";
        }
    }
    void productSearchList()
    {
        QFETCH(QString, engine);
        QFETCH(QString, picked);
        QFETCH(QString, product);
        Screen s(engine);
        s.choose("dbc_Product", "Panadol");
        // The handler stands in for the user and returns the index of the picked row, or -1 for
        // closing the list without a choice.
        search::SearchList::setListHandler(
            [&](const search::SearchList&, const db::Recordset& rows) {
                const QStringList titles = testdb::columnTexts(rows, "Product_Title");
                return picked.isEmpty() ? -1 : int(titles.indexOf(picked));
            });
        ui::DataCombo* list = s.list("dbc_Product");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F1);
        // The handler refers to this function's local variables, so it must be removed before they
        // go out of scope.
        search::SearchList::setListHandler(nullptr);
        QCOMPARE(list->text(), product);
        // The code box has to follow the list: 11 for Panadol, 12 for Brufen.
        QCOMPARE(s.code()->text(), QString(product == "Panadol" ? "11" : "12"));
    }

    // Every activation fills the lists afresh and drops the choices made.
    void reloadsOnActivation_data() { testdb::addEngineRows(); }
    void reloadsOnActivation()
    {
        QFETCH(QString, engine);
        Screen s(engine);
        s.choose("dbc_Group", "Syrups");
        // Added after the lists were filled, so it can appear only if the next activation reads
        // the products again.
        s.database.connection().execute(
            "INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, Discontinue) "
            "VALUES (3, 13, 'Arinac', 0)");
        s.screen->activated();
        QVERIFY(!s.list("dbc_Group")->hasChosenRow());
        // Arinac has the highest ID and code but comes first by title, so this checks the sort
        // order as well as the reload.
        QCOMPARE(s.list("dbc_Product")->rowText(0), QString("Arinac"));
        // With the choice of "Syrups" gone, the categories of both groups are listed again.
        QCOMPARE(s.list("dbc_Category")->rowCount(), 2);
    }
};

QTEST_MAIN(TestProductGroupChange)
#include "tst_productgroupchange.moc"

// The products' opening editor, driven with the keyboard as the user works it.
#include "core/printing/frm_reportviewer.h"
#include "core/printing/protocol.h"
#include "core/session.h"
#include "core/settings.h"
#include "fixture.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/messagebox.h"
#include "stock/stockopening.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

using stocktest::Dispensary;

namespace {

// Two groups; the first by title ("Capsules") holds one category with four products, one of
// each kind of opening, listed by code.
struct Clinic : Dispensary
{
    // Keys of the inserted rows, filled by the constructor for queries and for choosing a group.
    int capsules, tablets, vitamins, pain;
    int brought, never, sent, none;
    explicit Clinic(const QString& engine) : Dispensary(engine)
    {
        // Tablets goes in before Capsules on purpose: the first group by key and the first by
        // title differ, so a screen showing Capsules first must be ordering by title.
        tablets = addGroup("Tablets");
        capsules = addGroup("Capsules");
        pain = addCategory(tablets, "Pain");
        vitamins = addCategory(capsules, "Vitamins");
        // The openings are a positive number, 0, a negative number and Null. Folic is also
        // discontinued, which lets the tests see that such a product is still listed and saved.
        brought = addProduct(1, "Zinc", 12.5, capsules, vitamins);
        never = addProduct(2, "Iron", 0, capsules, vitamins);
        sent = addProduct(3, "Folic", -3, capsules, vitamins, 0, true);
        none = addProduct(4, "Omega", QVariant(), capsules, vitamins);
        // The only product outside Capsules, used to see that work on one group leaves another
        // group's opening at 1.
        addProduct(5, "Panadol", 1, tablets, pain);
    }
    // Queries the table afresh, so a test compares what was really stored and not what the grid
    // shows. The variant keeps Null distinct from 0.
    QVariant opening(int product)
    {
        return db()
            .execute("SELECT Opening FROM ProductsInfo WHERE ProductID = ?", {product})
            .value(0);
    }
};

// Reads one grid column from top to bottom. Every cell in it must have an item, as the pointer is
// used without a check.
QStringList column(QTableWidget* grid, int c)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->item(r, c)->text();
    return texts;
}

} // namespace

// Each test that uses the screen points core::gConnection at a fresh database, opens the screen
// and drives it with key and mouse events. Message boxes never appear: a handler records them in
// m_messages and replies with m_answer, so a test sets the answer before the key that raises the
// question. Results are read from the widgets, from the table or from the report.
class TestStockOpening : public QObject
{
    Q_OBJECT

    QList<ui::Message> m_messages;
    // The reply to every message until a test changes it; init() puts it back to Yes.
    ui::Answer m_answer = ui::Answer::Yes;
    std::unique_ptr<Clinic> m_clinic;

    // Shows and activates a screen on the current core::gConnection, which must be set first. The
    // caller owns the screen, so it is destroyed when the test function ends, before cleanup()
    // runs.
    std::unique_ptr<stock::frm_StockOpening> open()
    {
        auto screen = std::make_unique<stock::frm_StockOpening>();
        screen->resize(800, 600);
        screen->show();
        // A widget reports focus only while its window is active, and many checks here rest on
        // hasFocus().
        QApplication::setActiveWindow(screen.get());
        screen->activated();
        return screen;
    }
    // Edit, answered Yes, then a click on a quantity cell opens the box over it.
    void editCell(stock::frm_StockOpening& s, int row, int column)
    {
        // Space presses a button as a user without a mouse would. Edit asks for confirmation, so
        // m_answer must be Yes at this point.
        QTest::keyClick(s.cmd_Edit, Qt::Key_Space);
        QCOMPARE(s.mode(), stock::frm_StockOpening::Edit);
        // Item views take mouse events on their viewport, and visualItemRect() gives the cell in
        // viewport coordinates, so the two belong together.
        QTest::mouseClick(s.Grid->viewport(), Qt::LeftButton, {},
                          s.Grid->visualItemRect(s.Grid->item(row, column)).center());
        QVERIFY(s.txt_Grid->isVisible());
        QVERIFY(s.txt_Grid->hasFocus());
        QCOMPARE(s.Grid->currentRow(), row);
        QCOMPARE(s.Grid->currentColumn(), column);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The handler captures this object, so cleanupTestCase() takes it out again before the
        // object goes away.
        ui::setMessageHandler([this](const ui::Message& m) {
            m_messages << m;
            return m_answer;
        });
        // The two texts come back in the print tests as formulas 1 and 3 of the report.
        printing::setPrintSettings({QStringLiteral("City Clinic"), QStringLiteral("Footer"), 0, 0});
        // A fixed day keeps the printed heading at 10-Mar-2024 whenever the tests run.
        core::gToday = QDate(2024, 3, 10);
    }
    void cleanupTestCase() { ui::setMessageHandler(nullptr); }
    void init()
    {
        // Qt Test calls init() before each test and each data row, so messages and answers do not
        // carry over from one to the next.
        m_messages.clear();
        m_answer = ui::Answer::Yes;
    }
    void cleanup()
    {
        // The global connection is let go first, so it no longer refers to the clinic's database
        // when that is destroyed. The reset does nothing for tests that made no clinic.
        core::gConnection = db::Connection();
        m_clinic.reset();
    }

    // The signed opening joined from the two cells.
    void join_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<double>("opening");
        // The two are not netted: In 5 with Out 3 gives 5, not 2.
        QTest::newRow("in wins over out") << "5"
                                          << "3" << 5.0;
        QTest::newRow("out alone") << ""
                                   << "4" << -4.0;
        QTest::newRow("both empty") << ""
                                    << "" << 0.0;
        // A 0 in In counts as nothing entered, so Out decides the result.
        QTest::newRow("in 0 gives out") << "0"
                                        << "2.5" << -2.5;
        // The number is read up to the first character that does not fit, so "7x" counts as 7 and
        // not as 0.
        QTest::newRow("leading number") << "7x"
                                        << "" << 7.0;
    }
    void join()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(double, opening);
        QCOMPARE(stock::frm_StockOpening::joinOpening(in, out), opening);
    }

    void listAndSave_data() { testdb::addEngineRows(); }
    void listAndSave()
    {
        QFETCH(QString, engine);
        m_clinic = std::make_unique<Clinic>(engine);
        core::gConnection = m_clinic->db();
        auto s = open();
        QCOMPARE(s->windowTitle(), QString(" Stock Opening Balances"));
        QCOMPARE(s->dbc_Group->text(), QString("Capsules"));
        QCOMPARE(s->dbc_Category->text(), QString("Vitamins"));
        // The split: positive In, negative Out as its magnitude, 0 and Null both empty.
        QCOMPARE(column(s->Grid, 2), QStringList({"Zinc", "Iron", "Folic", "Omega"}));
        // Columns 2, 3 and 4 hold the title, In and Out.
        QCOMPARE(column(s->Grid, 3), QStringList({"12.5", "", "", ""}));
        QCOMPARE(column(s->Grid, 4), QStringList({"", "", "3", ""}));
        // Each total adds up its own column, so the 3 of Folic is not taken off the 12.5 of Zinc.
        QCOMPARE(s->txt_NetStockIn->text(), QString("12.5"));
        QCOMPARE(s->txt_NetStockOut->text(), QString("3"));
        QVERIFY(s->cmd_Edit->hasFocus());
        QVERIFY(s->cmd_New->isHidden());

        // Row 1 is Iron, whose stored 0 shows as an empty cell, so the typed 7 stands alone in the
        // box.
        editCell(*s, 1, 3);
        QTest::keyClicks(s->txt_Grid, "7");
        QTest::keyClick(s->txt_Grid, Qt::Key_Return); // to Iron's Out cell
        QCOMPARE(s->Grid->currentRow(), 1);
        QCOMPARE(s->Grid->currentColumn(), 4);
        QVERIFY(s->txt_Grid->hasFocus());
        QTest::keyClick(s->txt_Grid, Qt::Key_Down); // to Folic's Out cell, its text selected
        // The typed 4 replaces the selected 3. Were the old text not selected, the cell would end
        // up with two digits.
        QTest::keyClicks(s->txt_Grid, "4");
        QTest::keyClick(s->txt_Grid, Qt::Key_Down); // then Omega's
        QTest::keyClick(s->txt_Grid, Qt::Key_Down); // past the last row: to Update
        QVERIFY(s->txt_Grid->isHidden());
        QVERIFY(s->cmd_New->hasFocus());
        // In is now 12.5 + 7 = 19.5, and Out is 4 in place of 3. The totals follow the cells
        // before anything is saved.
        QCOMPARE(s->txt_NetStockIn->text(), QString("19.5"));
        QCOMPARE(s->txt_NetStockOut->text(), QString("4"));

        // Another workstation saves Zinc's opening meanwhile: this screen did not change it.
        m_clinic->db().execute("UPDATE ProductsInfo SET Opening = 99 WHERE ProductID = ?",
                               {m_clinic->brought});
        // In Edit mode cmd_New is the Update button. Only rows changed on this screen may be
        // written: writing the whole grid would put Zinc back to 12.5 over the 99.
        QTest::keyClick(s->cmd_New, Qt::Key_Space);
        QCOMPARE(s->mode(), stock::frm_StockOpening::Browse);
        QVERIFY(s->isEnabled());
        QCOMPARE(m_clinic->opening(m_clinic->brought).toDouble(), 99.0);
        QCOMPARE(m_clinic->opening(m_clinic->never).toDouble(), 7.0);
        QCOMPARE(m_clinic->opening(m_clinic->sent).toDouble(), -4.0);
        QVERIFY(m_clinic->opening(m_clinic->none).isNull()); // never entered, left untouched
        // The 99 in the first row shows that the grid is read again from the table after the save.
        QCOMPARE(column(s->Grid, 3), QStringList({"99", "7", "", ""}));
        QCOMPARE(m_clinic->db()
                     .execute("SELECT Opening FROM ProductsInfo WHERE ProductCode = 5")
                     .value(0)
                     .toDouble(),
                 1.0);
    }

    // The box's moves at the edges of the four quantity cells (two rows shown).
    void editorMoves_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toRow"); // -1: to Update
        // Read only when toRow is 0 or more; the rows that end at Update carry a 0 here as filler.
        QTest::addColumn<int>("toColumn");
        // Right and Left follow reading order: In, Out, then In of the next row. Up and Down stay
        // in their column.
        QTest::newRow("right in to out") << 0 << 3 << int(Qt::Key_Right) << 0 << 4;
        QTest::newRow("right out to next in") << 0 << 4 << int(Qt::Key_Right) << 1 << 3;
        QTest::newRow("right last out") << 3 << 4 << int(Qt::Key_Right) << -1 << 0;
        QTest::newRow("left out to in") << 1 << 4 << int(Qt::Key_Left) << 1 << 3;
        QTest::newRow("left in to row above") << 1 << 3 << int(Qt::Key_Left) << 0 << 4;
        // Leaving past the first cell leads to Update just as leaving past the last one does.
        QTest::newRow("left first in") << 0 << 3 << int(Qt::Key_Left) << -1 << 0;
        QTest::newRow("up") << 2 << 4 << int(Qt::Key_Up) << 1 << 4;
        QTest::newRow("up first row") << 0 << 4 << int(Qt::Key_Up) << -1 << 0;
        QTest::newRow("down last row") << 3 << 3 << int(Qt::Key_Down) << -1 << 0;
    }
    void editorMoves()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(int, toRow);
        QFETCH(int, toColumn);
        m_clinic = std::make_unique<Clinic>(QStringLiteral("sqlite"));
        core::gConnection = m_clinic->db();
        auto s = open();
        editCell(*s, row, column);
        QTest::keyClick(s->txt_Grid, Qt::Key(key));
        // Off the grid there is no current cell to compare, so the hidden box and the focus on
        // Update are checked instead.
        if (toRow < 0) {
            QVERIFY(s->txt_Grid->isHidden());
            QVERIFY(s->cmd_New->hasFocus());
            return;
        }
        QCOMPARE(s->Grid->currentRow(), toRow);
        QCOMPARE(s->Grid->currentColumn(), toColumn);
        QVERIFY(s->txt_Grid->hasFocus());
    }

    // What typing and pasting leave in the box; Esc discards it.
    void editorTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits and a point") << "2.5"
                                            << "2.5";
        // Only the second point is dropped and typing goes on: 1.2, then the 3, gives 1.23.
        QTest::newRow("second point refused") << "1.2.3"
                                              << "1.23";
        // Of the seven keys only the 1 and the 2 are accepted, which leaves 12.
        QTest::newRow("signs and blanks refused") << "-1 +2,$"
                                                  << "12";
        QTest::newRow("letters refused") << "a9b"
                                         << "9";
    }
    void editorTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        m_clinic = std::make_unique<Clinic>(QStringLiteral("sqlite"));
        core::gConnection = m_clinic->db();
        auto s = open();
        editCell(*s, 1, 3);
        // The keys arrive one at a time, so a refused one does not stop those after it.
        QTest::keyClicks(s->txt_Grid, typed);
        QCOMPARE(s->txt_Grid->text(), shown);
        QTest::keyClick(s->txt_Grid, Qt::Key_Escape);
        QVERIFY(s->txt_Grid->isHidden());
        // Iron's cell was empty before, so an empty text means the typed value never reached the
        // grid. Esc closes just the box here, and the screen stays in Edit.
        QCOMPARE(s->Grid->item(1, 3)->text(), QString());
        QCOMPARE(s->mode(), stock::frm_StockOpening::Edit);
    }

    void pastedNegativeBecomesZero()
    {
        m_clinic = std::make_unique<Clinic>(QStringLiteral("sqlite"));
        core::gConnection = m_clinic->db();
        auto s = open();
        editCell(*s, 1, 3);
        // insert() puts the whole text in at once without key events, as a paste does, so refusing
        // single keys cannot keep the minus sign out.
        s->txt_Grid->insert(QStringLiteral("-5"));
        QCOMPARE(s->txt_Grid->text(), QString("0"));
    }

    void cancelGoesBackToFirstGroup()
    {
        m_clinic = std::make_unique<Clinic>(QStringLiteral("sqlite"));
        core::gConnection = m_clinic->db();
        auto s = open();
        // Choosing the group by key also brings up its category and products, here the single row
        // Panadol.
        s->dbc_Group->setBoundValue(m_clinic->tablets);
        QCOMPARE(column(s->Grid, 2), QStringList({"Panadol"}));
        editCell(*s, 0, 3);
        QTest::keyClicks(s->txt_Grid, "8");
        QTest::keyClick(s->txt_Grid, Qt::Key_Return);
        // In Edit mode cmd_Close is the Cancel button. Answering No must leave the edit as it was.
        m_answer = ui::Answer::No;
        QTest::keyClick(s->cmd_Close, Qt::Key_Space);
        QCOMPARE(s->mode(), stock::frm_StockOpening::Edit);
        m_answer = ui::Answer::Yes;
        // The key goes to the grid because the box would take Esc for itself and only close.
        QTest::keyClick(s->Grid, Qt::Key_Escape); // Esc presses Cancel outside the box
        QCOMPARE(m_messages.last().text, QString("Do you want to Cancel Current Operation"));
        QCOMPARE(m_messages.last().title, QString("Cancel Confirmation"));
        QCOMPARE(s->mode(), stock::frm_StockOpening::Browse);
        // Tablets was being edited, but after Cancel the screen starts over at the first group by
        // title.
        QCOMPARE(s->dbc_Group->text(), QString("Capsules"));
        QCOMPARE(s->cmd_Close->text(), QString("&Close"));
        QVERIFY(s->dbc_Group->isEnabled());
        // The typed 8 was dropped with the edit, so Panadol still has its stored 1.
        QCOMPARE(m_clinic->db()
                     .execute("SELECT Opening FROM ProductsInfo WHERE ProductCode = 5")
                     .value(0)
                     .toDouble(),
                 1.0);
    }

    // The print lists the stored, signed openings, not the grid's unsaved text.
    void print_data() { testdb::addEngineRows(); }
    void print()
    {
        QFETCH(QString, engine);
        m_clinic = std::make_unique<Clinic>(engine);
        core::gConnection = m_clinic->db();
        auto s = open();
        editCell(*s, 1, 3);
        QTest::keyClicks(s->txt_Grid, "9");
        QTest::keyClick(s->txt_Grid, Qt::Key_Return);
        m_answer = ui::Answer::Yes;
        QTest::keyClick(s->cmd_Close, Qt::Key_Space); // Cancel: nothing saved
        QTest::keyClick(s->cmd_Print, Qt::Key_Space);
        QVERIFY(s->preview());
        // The test takes ownership of the preview window. Declared after the screen, it is
        // destroyed before it.
        std::unique_ptr<frm_ReportViewer> window(s->preview());
        const report::ReportPtr r = window->Temp;
        QCOMPARE(r->name(), QString("rpt_ProductsInfo3"));
        QCOMPARE(r->reportTitle(), QString("Stock Opening Balances of Current Capsules-Vitamins"));
        QCOMPARE(r->formula(1).toString(), QString("City Clinic"));
        // The heading joins the fixed day of initTestCase() with the titles of the chosen group
        // and category.
        QCOMPARE(
            r->formula(2).toString(),
            QString("Stock Opening As On : 10-Mar-2024, Group : Capsules, Category : Vitamins"));
        QCOMPARE(r->formula(3).toString(), QString("Footer"));
        QCOMPARE(r->formula(4).toInt(), 0);
        QCOMPARE(testdb::columnTexts(r->dataSource(), "ProductTitle"),
                 QStringList({"Zinc", "Iron", "Folic", "Omega"}));
        // Unlike the grid, the report tells 0 from Null and keeps the sign: Iron prints 0, Folic
        // -3 and Omega nothing. The 9 typed for Iron does not appear.
        QCOMPARE(testdb::columnTexts(r->dataSource(), "Opening"),
                 QStringList({"12.5", "0", "-3", ""}));
        QVERIFY(s->cmd_Print->isEnabled());
    }

    // The print names the group and category whose products are listed, also after the group
    // was typed and the balances edited and updated: a group typed on past its name is dropped
    // from its box when the box is left, and the category still shown names its group.
    void printAfterTypedGroupAndUpdate_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QString>("opening");
        // The engine is part of the row name, so a failing row shows which database it ran on.
        for (const QString& engine : testdb::engines()) {
            QTest::newRow(qPrintable(engine + "/a group")) << engine << "Tablets"
                                                           << "Group : Tablets, Category : Pain"
                                                           << "6";
            QTest::newRow(qPrintable(engine + "/no such group"))
                << engine << "Tablets 2"
                << "Group : Tablets, Category : Pain"
                << "6";
        }
    }
    void printAfterTypedGroupAndUpdate()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QString, criteria);
        QFETCH(QString, opening);
        m_clinic = std::make_unique<Clinic>(engine);
        core::gConnection = m_clinic->db();
        auto s = open();
        s->dbc_Group->setFocus();
        // Typing must replace the group already shown; without the selection the keys would be
        // added to "Capsules".
        s->dbc_Group->lineEdit()->selectAll();
        QTest::keyClicks(s->dbc_Group, typed);
        // Tab leaves the box, which settles the typed text before the edit starts.
        QTest::keyClick(s->dbc_Group, Qt::Key_Tab);
        // Row 0 is Panadol with a stored 1, which the update turns into 6.
        editCell(*s, 0, 3);
        QTest::keyClicks(s->txt_Grid, opening);
        QTest::keyClick(s->txt_Grid, Qt::Key_Return);
        QTest::keyClick(s->cmd_New, Qt::Key_Space);
        QCOMPARE(s->mode(), stock::frm_StockOpening::Browse);
        QTest::keyClick(s->cmd_Print, Qt::Key_Space);
        QVERIFY(s->preview());
        std::unique_ptr<frm_ReportViewer> window(s->preview());
        const report::ReportPtr r = window->Temp;
        QCOMPARE(r->formula(2).toString(), "Stock Opening As On : 10-Mar-2024, " + criteria);
        // value(0) gives an empty text when the report has no rows, so the comparison fails
        // cleanly and does not read past the end.
        QCOMPARE(testdb::columnTexts(r->dataSource(), "Opening").value(0), opening);
    }

    void failedSaveEnablesTheWindowAgain()
    {
        m_clinic = std::make_unique<Clinic>(QStringLiteral("sqlite"));
        core::gConnection = m_clinic->db();
        auto s = open();
        editCell(*s, 1, 3);
        QTest::keyClicks(s->txt_Grid, "6");
        QTest::keyClick(s->txt_Grid, Qt::Key_Return);
        core::gConnection = db::Connection(); // the database is gone
        // The question asked by Edit is already in the list; clearing it makes the count below
        // cover the save alone.
        m_messages.clear();
        QTest::keyClick(s->cmd_New, Qt::Key_Space);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QString("Error occured"));
        QVERIFY(s->isEnabled());
        // A failed save keeps the edit open and the typed 6 in the grid, so the user can try again
        // without typing it once more.
        QCOMPARE(s->mode(), stock::frm_StockOpening::Edit);
        QCOMPARE(s->Grid->item(1, 3)->text(), QString("6"));
    }

    // F1 in the grid chooses a product from the list of active products and selects its row.
    void locateWithF1()
    {
        m_clinic = std::make_unique<Clinic>(QStringLiteral("sqlite"));
        core::gConnection = m_clinic->db();
        auto s = open();
        QTest::keyClick(s->cmd_Edit, Qt::Key_Space);
        // Stands in for the list window: it gets the rows the user would see and returns the
        // position of the chosen one, or -1 when Omega is not among them.
        search::SearchList::setListHandler([](const search::SearchList&, db::Recordset rows) {
            for (rows.moveFirst(); !rows.eof(); rows.moveNext())
                if (rows.value("Product_Title").toString() == "Omega")
                    return rows.position();
            return -1;
        });
        QTest::keyClick(s->Grid, Qt::Key_F1);
        // Taken out before the checks, because a failing check returns from the test at once and
        // would leave the handler in place for later tests.
        search::SearchList::setListHandler(nullptr);
        // Omega is the fourth product by code, so its row index is 3.
        QCOMPARE(s->Grid->currentRow(), 3);
        // One row of the grid has five cells, so a count of 5 means that no second row is selected
        // with it.
        QCOMPARE(s->Grid->selectionModel()->selectedIndexes().size(), 5);
        QVERIFY(s->txt_Grid->isHidden());
    }

    void failedLoadIsShown()
    {
        m_clinic = std::make_unique<Clinic>(QStringLiteral("sqlite"));
        core::gConnection = m_clinic->db();
        auto s = open();
        core::gConnection = db::Connection(); // the database is gone
        // Ticking the order box loads the list again, which now fails. Edit was not pressed, so no
        // earlier question is in m_messages.
        QTest::keyClick(s->Chk_OrderBy, Qt::Key_Space);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QString("Error occured"));
        // The four rows loaded before stay in the grid when the new load fails.
        QCOMPARE(s->Grid->rowCount(), 4);
    }

    // Cancel while the first group has no category: Browse with an empty grid.
    void cancelToAGroupWithoutCategories()
    {
        m_clinic = std::make_unique<Clinic>(QStringLiteral("sqlite"));
        core::gConnection = m_clinic->db();
        auto s = open();
        editCell(*s, 0, 3);
        // Added behind the open screen's back. By title Antacids comes before Capsules, so Cancel,
        // which returns to the first group, lands on a group with no category or products.
        m_clinic->addGroup("Antacids");
        QTest::keyClick(s->cmd_Close, Qt::Key_Space);
        QCOMPARE(s->mode(), stock::frm_StockOpening::Browse);
        QCOMPARE(s->dbc_Group->text(), QString("Antacids"));
        QCOMPARE(s->Grid->rowCount(), 0);
        QCOMPARE(s->cmd_Close->text(), QString("&Close"));
        // With no rows there is nothing to edit, but the group box stays usable so the user can
        // move to another group.
        QVERIFY(!s->cmd_Edit->isEnabled());
        QVERIFY(s->dbc_Group->isEnabled());
    }

    void withoutProducts_data() { testdb::addEngineRows(); }
    void withoutProducts()
    {
        QFETCH(QString, engine);
        // A bare database without the clinic's rows. It is declared before the screen and so
        // outlives it.
        testdb::TestDatabase database(engine);
        core::gConnection = database.connection();
        auto s = open();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text,
                 QString("No Products is  Defined. Please First Make At least One Product."));
        // The screen was shown inside open(), so being hidden here means it closed itself after
        // the message.
        QVERIFY(!s->isVisible());
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests. The moc output is included after it because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestStockOpening)
#include "tst_stockopening.moc"

// The stock-in, stock-out and stock-journal voucher screens, driven with the keyboard and the
// mouse as the user works them, on both engines.
#include "core/printing/frm_reportviewer.h"
#include "core/printing/protocol.h"
#include "core/screenregistry.h"
#include "platform/db/values.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datebox.h"
#include "stock/stockreports.h"
#include "voucherfixture.h"
#include "vouchers/common/codelistpairing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <optional>

using stocktest::VoucherFixture;

namespace {

// Starts at row 1 because row 0 holds the headings. A grid without lines gives an empty list, so
// comparing the result with a list checks the number and order of the lines as well as their
// texts.
QStringList gridColumn(const ui::FlexGrid* grid, int column)
{
    QStringList texts;
    for (int row = 1; row < grid->rows(); ++row)
        texts << grid->textMatrix(row, column);
    return texts;
}

// The texts come in the order of m_totals: one for stock-in and stock-out, two for the journal,
// what came in before what went out. The whole list is compared, so a missing or surplus total box
// also fails the test.
QStringList totals(const stock::StockVoucherScreen& s)
{
    QStringList texts;
    for (const QLineEdit* total : s.m_totals)
        texts << total->text();
    return texts;
}

// Adds one data row per engine, named like "sqlite/out", with the engine already streamed as its
// first value. A _data function that uses it must therefore add the "engine" column first, and the
// callback must stream the other values in the order of their columns.
void addEngineRows(const char* name, const std::function<void(QTestData&)>& values)
{
    for (const QString& engine : testdb::engines())
        values(QTest::newRow(qPrintable(engine + '/' + name)) << engine);
}

// A search list's answer: the row whose key column holds the key, -1 (no choice) when none.
search::SearchList::ListHandler choose(const QString& column, int key)
{
    // Column and key are captured by value, since the handler is kept by the search list and runs
    // after this function has returned.
    return [column, key](const search::SearchList&, const db::Recordset& rows) {
        // The rows arrive const and looking for the key moves the cursor, so the search runs on a
        // clone.
        db::Recordset r = rows.clone();
        for (r.moveFirst(); !r.eof(); r.moveNext())
            if (r.value(column).toInt() == key)
                return r.position();
        return -1;
    };
}

// A viewer is a top-level window of its own and is not closed by the test that opened it. One left
// behind would be counted by previewOpensViewer, which expects exactly one.
void closeViewers()
{
    // topLevelWidgets() returns its list by value, so deleting a viewer inside the loop does not
    // disturb the iteration.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frm_ReportViewer*>(w))
            delete w;
}

// What one print handed to the printer.
struct Printed
{
    QString design;
    QString title;
    // A clone taken inside the print handler, so the rows can still be read when the print is
    // over.
    db::Recordset rows;
    // Formulas 1 to 4 in that order: the clinic's name, the date line, the footer and whether the
    // voucher is a journal.
    QVariantList formulas;
    QStringList lines; // the rendered pages' texts
};

} // namespace

class TestStockVouchers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Set once for the whole run. print() expects these two texts as formulas 1 and 3 of the
        // report, so a change here needs the same change there.
        printing::setPrintSettings({QStringLiteral("City Clinic"), QStringLiteral("Footer"), 0, 0});
    }
    // Qt Test calls this after each data row, a failed one included, so no viewer reaches the next
    // row.
    void cleanup() { closeViewers(); }

    void layoutByVariant_data();
    void layoutByVariant();
    // Tests that vary by engine alone take their rows from testdb's function of this name. The one
    // at the top of the file serves the tables that carry further columns.
    void firstActivationWithoutProducts_data() { testdb::addEngineRows(); }
    void firstActivationWithoutProducts();
    void buttonStates_data();
    void buttonStates();
    void numbering_data() { testdb::addEngineRows(); }
    void numbering();
    void numberTakenMeanwhile_data();
    void numberTakenMeanwhile();
    void rowsWritten_data();
    void rowsWritten();
    void emptyVoucherRefused_data() { testdb::addEngineRows(); }
    void emptyVoucherRefused();
    void updateReplacesShownLines_data() { testdb::addEngineRows(); }
    void updateReplacesShownLines();
    void updateOfDeletedVoucher_data() { testdb::addEngineRows(); }
    void updateOfDeletedVoucher();
    void deleteShowsNeighbour_data();
    void deleteShowsNeighbour();
    void deleteGuard_data() { testdb::addEngineRows(); }
    void deleteGuard();
    void goByTypedText_data();
    void goByTypedText();
    void codeBoxFindsProduct_data();
    void codeBoxFindsProduct();
    void keyOfCode_data();
    void keyOfCode();
    void listFillsCodeBox_data() { testdb::addEngineRows(); }
    void listFillsCodeBox();
    void addRefusals_data() { testdb::addEngineRows(); }
    void addRefusals();
    void pullBack_data() { testdb::addEngineRows(); }
    void pullBack();
    void journalTotals_data() { testdb::addEngineRows(); }
    void journalTotals();
    void addressList_data() { testdb::addEngineRows(); }
    void addressList();
    void headerRemarksCopied_data() { testdb::addEngineRows(); }
    void headerRemarksCopied();
    void manyLinesScrollToLast_data() { testdb::addEngineRows(); }
    void manyLinesScrollToLast();
    void cancelAndCloseGuard_data() { testdb::addEngineRows(); }
    void cancelAndCloseGuard();
    void print_data();
    void print();
    void printWithoutRows_data() { testdb::addEngineRows(); }
    void printWithoutRows();
    void autoPrintAfterNewOnly_data() { testdb::addEngineRows(); }
    void autoPrintAfterNewOnly();
    void previewOpensViewer_data() { testdb::addEngineRows(); }
    void previewOpensViewer();
    void failedSaveRollsBack();
    void navigatorTargetGone_data() { testdb::addEngineRows(); }
    void navigatorTargetGone();
    void newUserRights_data() { testdb::addEngineRows(); }
    void newUserRights();
    void registeredByName();
};

// ---- The screen --------------------------------------------------------------------------------

void TestStockVouchers::layoutByVariant_data()
{
    // There is no engine column, as the test opens its fixture on SQLite itself. Later tests rely
    // on the column order given here: the journal's InOrOut at 3 moves Remarks to 4 and Quantity
    // to 5, while the other two screens have Remarks at 3 and Quantity at 4.
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("totalNames");
    QTest::addColumn<bool>("address");
    QTest::addColumn<bool>("direction");
    QTest::newRow("in") << "SI"
                        << " Stock In Voucher"
                        << QStringList{"ItemID", "Code", "Item Title", "Remarks", "Quantity"}
                        << QStringList{"txt_NetQty"} << true << false;
    QTest::newRow("out") << "SO"
                         << " Stock Out Voucher"
                         << QStringList{"ItemID", "Code", "Item Title", "Remarks", "Quantity"}
                         << QStringList{"txt_NetQty"} << false << false;
    QTest::newRow("journal") << "SJ"
                             << " Stock Journal Voucher"
                             << QStringList{"ItemID",  "Code",    "Item Title",
                                            "InOrOut", "Remarks", "Quantity"}
                             << QStringList{"txt_NetInQty", "txt_NetOutQty"} << false << true;
}

void TestStockVouchers::layoutByVariant()
{
    QFETCH(QString, prefix);
    QFETCH(QString, caption);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, totalNames);
    QFETCH(bool, address);
    QFETCH(bool, direction);
    VoucherFixture f(QStringLiteral("sqlite"));
    stock::StockVoucherScreen& s = f.open(prefix);
    QCOMPARE(s.windowTitle(), caption);
    // The window title keeps the leading blank of " Stock In Voucher"; the label inside the screen
    // shows the same text without it.
    QCOMPARE(s.lbl_Caption->text(), caption.trimmed());
    QCOMPARE(s.objectName(), stocktest::variantOf(prefix).screenName);
    // value(0) gives an empty text when no rights were asked for, so that case fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(f.rightsKeys.value(0), stocktest::variantOf(prefix).rightsKey);
    // Compared before the loop, because a failed QCOMPARE leaves the function: the headings are
    // then read only within the grid, and an extra column cannot go unnoticed.
    QCOMPARE(s.Grid->cols(), columns.size());
    for (int c = 0; c < columns.size(); ++c)
        QCOMPARE(s.Grid->textMatrix(0, c), columns[c]);
    // The item's key stays in the grid but out of the user's sight, by a width of 0. The columns
    // the user sees begin at 1.
    QCOMPARE(s.Grid->colWidth(0), 0);
    for (int i = 0; i < totalNames.size(); ++i)
        QCOMPARE(s.m_totals[i]->objectName(), totalNames[i]);
    // The address list exists on stock-in alone and the direction list on the journal alone; on
    // the other screens the pointers are null. Code shared by the variants has to check them
    // before use.
    QCOMPARE(s.dbc_Address != nullptr, address);
    QCOMPARE(s.Cbo_InOrOut != nullptr, direction);
    QCOMPARE(f.find<QPushButton>("cmd_GO")->text(), QStringLiteral("&?"));
    QCOMPARE(f.find<QPushButton>("cmd_Search")->text(), QStringLiteral("Searc&h"));
    QCOMPARE(f.find<QPushButton>("cmd_New")->text(), QStringLiteral("&New"));
    auto* styles = f.find<QComboBox>("Cbo_PrintStyle");
    QCOMPARE(styles->count(), 2);
    QCOMPARE(styles->currentText(), QStringLiteral("Style-1"));
    QCOMPARE(s.statusText(), QStringLiteral("Record:0/0"));
    QCOMPARE(s.dbc_Product->rowCount(), 2); // the discontinued product is not listed
    // In Browse the grid takes the entry row's place.
    QVERIFY(!s.txt_ProductCode->isVisible());
    QVERIFY(s.Grid->isVisible());
    QCOMPARE(s.txt_ProductCode->maxLength(), 6);
    QCOMPARE(s.txt_Quantity->maxLength(), 12);
    QCOMPARE(s.txt_Remarks->maxLength(), 100);
    QCOMPARE(s.txt_DetailRemarks->maxLength(), 100);
}

// The fixture's second argument, false here, sets up the case without products. The whole list of
// messages is compared, so a second box would fail the test, and the screen must not stay open
// behind the message.
void TestStockVouchers::firstActivationWithoutProducts()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine, false);
    f.open(QStringLiteral("SO"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral(
                            "No Product is Defined. Please First Make At least One Product.")});
    QVERIFY(!f.screen->isVisible());
}

// Crosses four rights texts with and without a stored voucher, eight rows per engine. That
// separates the two conditions of a button: the right without a voucher to use it on, and a
// voucher without the right.
void TestStockVouchers::buttonStates_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("vouchers");
    const QStringList rights{"NOTHING", "ALLOWED", "ALLOWED, EDIT", QString(stocktest::kAllRights)};
    for (const QString& engine : testdb::engines())
        for (const QString& r : rights)
            for (bool v : {true, false})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1/%2/%3").arg(engine, r, v ? "vouchers" : "none")))
                    << engine << r << v;
}

void TestStockVouchers::buttonStates()
{
    QFETCH(QString, engine);
    QFETCH(QString, rights);
    QFETCH(bool, vouchers);
    VoucherFixture f(engine);
    // Set before open(), so that the screen starts with these rights. newUserRights covers a
    // change while the screen is open.
    f.rights = rights;
    if (vouchers)
        f.storeLine(f.storeVoucher("SJ-1"), f.panadol, "In", 2);
    f.storeVoucher("SO-1"); // another kind counts for nothing here
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SJ"));
    const auto enabled = [&](const char* name) { return f.find(name)->isEnabled(); };
    // A right counts as given when its words occur in the rights text. "ALLOWED, EDIT" gives add
    // false and edit true, so with a voucher stored Edit is enabled while New, Delete and Print
    // stay disabled. "NOTHING" and plain "ALLOWED" give none of the four.
    const bool add = rights.contains("ADD NEW"), edit = rights.contains("EDIT");
    for (const char* move : {"cmd_First", "cmd_Previous", "cmd_Next", "cmd_Last", "cmd_Search"})
        QCOMPARE(enabled(move), vouchers);
    QCOMPARE(enabled("cmd_New"), add);
    QCOMPARE(enabled("cmd_Edit"), vouchers && edit);
    QCOMPARE(enabled("cmd_Delete"), vouchers && rights.contains("DELETE"));
    QCOMPARE(enabled("cmd_Print"), vouchers && rights.contains("PRINT"));
    // Close, the number box and its button depend neither on the rights nor on stored vouchers.
    QVERIFY(enabled("cmd_Close"));
    QVERIFY(enabled("txt_VNo"));
    QVERIFY(enabled("cmd_GO"));
    QCOMPARE(s.statusText(),
             vouchers ? QStringLiteral("Record:1/1") : QStringLiteral("Record:0/0"));
    // cmd_Search does nothing.
    if (vouchers) {
        f.click("cmd_Search");
        QVERIFY(f.messages.isEmpty());
    }

    // An edit: Update follows the edit right, only Cancel is left otherwise.
    if (vouchers && edit) {
        f.click("cmd_Edit");
        QCOMPARE(s.voucherMode(), int(vouchers::Edit));
        QCOMPARE(f.find<QPushButton>("cmd_New")->text(), QStringLiteral("&Update"));
        QVERIFY(enabled("cmd_New"));
        QCOMPARE(f.find<QPushButton>("cmd_Close")->text(), QStringLiteral("&Cancel"));
        for (const char* off : {"cmd_First", "cmd_Edit", "cmd_Delete", "cmd_Print", "cmd_Search",
                                "txt_VNo", "cmd_GO"})
            QVERIFY2(!enabled(off), off);
        // The button is Close in Browse and Cancel during an entry, so this click ends the edit
        // and leaves the screen open.
        f.click("cmd_Close");
        QCOMPARE(s.voucherMode(), int(vouchers::Browse));
    }
    // Needs the screen back in Browse, which the cancel above has seen to. During an edit the same
    // button is Update, and the click would save instead of starting a new voucher.
    if (add) {
        f.click("cmd_New");
        QCOMPARE(s.voucherMode(), int(vouchers::New));
        QCOMPARE(f.find<QPushButton>("cmd_New")->text(), QStringLiteral("&Save"));
        QVERIFY(enabled("cmd_New"));
        QVERIFY(!enabled("cmd_Search"));
        QVERIFY(s.txt_ProductCode->hasFocus());
    }
}

// ---- Numbering and saving ----------------------------------------------------------------------

void TestStockVouchers::numbering()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    // SJ-9 beside SJ-10 shows that numbers are compared as numbers: as text "9" is the higher one,
    // and the next would wrongly be 10. SO-50 shows that each kind counts on its own, since it
    // moves neither the journal's number nor stock-in's, which starts at 1.
    for (const char* number : {"SJ-9", "SJ-10", "SO-50"})
        f.storeVoucher(QLatin1String(number));
    const QList<std::pair<QString, QString>> expected{{"SJ", "11"}, {"SO", "51"}, {"SI", "1"}};
    for (const auto& [prefix, next] : expected) {
        stock::StockVoucherScreen& s = f.open(prefix);
        // The new voucher is counted as one more than those stored of its kind. The journal has
        // two, so the status reads Record:3/3; stock-out goes to 2/2 and stock-in, with none, to
        // 1/1.
        const qint64 stored =
            f.count("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE ?", {prefix + "-%"});
        f.click("cmd_New");
        QCOMPARE(f.find<QLineEdit>("txt_VNo")->text(), next);
        // Both remarks boxes start with the same default text, for the journal "SJ.V.No. 11".
        const QString remark = prefix + ".V.No. " + next;
        QCOMPARE(s.txt_Remarks->text(), remark);
        QCOMPARE(s.txt_DetailRemarks->text(), remark);
        QCOMPARE(s.statusText(), QStringLiteral("Record:%1/%1").arg(stored + 1));
        QVERIFY(s.txt_ProductCode->hasFocus());
        f.click("cmd_Close"); // Cancel, answered Yes
        QCOMPARE(s.voucherMode(), int(vouchers::Browse));
    }
}

void TestStockVouchers::numberTakenMeanwhile_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typedRemarks"); // typed over the default; empty keeps it
    QTest::addColumn<QString>("savedRemarks");
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/default remarks"))
            << engine << QString() << QStringLiteral("SO.V.No. 2");
        // The typed text begins with the default text, "SO.V.No. 1". It must still stay as typed,
        // which shows that only remarks equal to the whole default are renumbered, not those that
        // merely start with it.
        QTest::newRow(qPrintable(engine + "/typed remarks"))
            << engine << QStringLiteral("SO.V.No. 1 for ward 2")
            << QStringLiteral("SO.V.No. 1 for ward 2");
    }
}

// The voucher is saved under the next free number; remarks that are still the screen's own
// default text name that number, the user's own stay as typed.
void TestStockVouchers::numberTakenMeanwhile()
{
    QFETCH(QString, engine);
    QFETCH(QString, typedRemarks);
    QFETCH(QString, savedRemarks);
    VoucherFixture f(engine);
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SO"));
    f.click("cmd_New");
    QCOMPARE(f.find<QLineEdit>("txt_VNo")->text(), QStringLiteral("1"));
    QCOMPARE(s.txt_Remarks->text(), QStringLiteral("SO.V.No. 1"));
    if (!typedRemarks.isEmpty())
        f.type(s.txt_Remarks, typedRemarks);
    // No remarks are given, so this line takes what the line remarks box holds: the default text,
    // or the header's text copied there while it was typed. The next line brings remarks of its
    // own, which no renumbering may touch.
    f.addLine("12", "4");
    f.addLine("14", "2", {}, QStringLiteral("Ward 2"));
    // Another workstation saves SO-1 meanwhile.
    db::Connection other = f.database.openAnother();
    // The number is taken after the screen has shown 1 and before it saves. The screen cannot know
    // of it until the save itself.
    other.execute("INSERT INTO Voucher (VoucherNo, VoucherDate) VALUES ('SO-1', ?)",
                  {QDate(2024, 1, 1)});
    f.click("cmd_New");
    QCOMPARE(f.texts().last(), QStringLiteral("Voucher Saved as SO-2"));
    QCOMPARE(f.find<QLineEdit>("txt_VNo")->text(), QStringLiteral("2"));
    QCOMPARE(s.voucherMode(), int(vouchers::Browse));
    // Both tables have a Remarks column, so the line's gets an alias. Ordering by the line's key
    // returns the lines as they were entered.
    db::Recordset saved = f.db().execute(
        "SELECT v.Remarks, d.Remarks AS LineRemarks FROM VoucherDetails d JOIN Voucher v ON "
        "v.VoucherID = d.VoucherID WHERE v.VoucherNo = 'SO-2' ORDER BY d.VoucherDetailID");
    QCOMPARE(saved.recordCount(), 2);
    QCOMPARE(saved.text("Remarks"), savedRemarks);
    // The first line follows the header. With default remarks both change from "SO.V.No. 1" to
    // "SO.V.No. 2"; with typed ones both stay, although the voucher itself is saved as SO-2.
    QCOMPARE(saved.text("LineRemarks"), typedRemarks.isEmpty() ? savedRemarks : typedRemarks);
    saved.moveNext();
    QCOMPARE(saved.text("LineRemarks"), QStringLiteral("Ward 2"));
}

// Each row describes one voucher of two lines, so the lists hold two entries. An empty lineRemarks
// or headerRemarks leaves the box as the screen filled it, and a null address means that the
// column must be NULL.
void TestStockVouchers::rowsWritten_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("chooseAddress");
    QTest::addColumn<QString>("lineRemarks"); // typed into the line remarks box
    QTest::addColumn<QString>("headerRemarks");
    QTest::addColumn<QStringList>("directions"); // each line's; typed only on the journal
    QTest::addColumn<QStringList>("storedRemarks");
    QTest::addColumn<QVariant>("address");
    addEngineRows("in with address", [](QTestData& d) {
        d << "SI" << true << ""
          << "" << QStringList{"In", "In"} << QStringList{"SI.V.No. 1", "SI.V.No. 1"}
          << QVariant(1);
    });
    addEngineRows("in without address", [](QTestData& d) {
        d << "SI" << false << ""
          << "" << QStringList{"In", "In"} << QStringList{"SI.V.No. 1", "SI.V.No. 1"} << QVariant();
    });
    // Typed with blanks around it, the text is stored trimmed. The second line is added without
    // remarks and gets "batch 7" too, because the box keeps its text for the next line.
    addEngineRows("out", [](QTestData& d) {
        d << "SO" << false << "  batch 7  "
          << "" << QStringList{"Out", "Out"} << QStringList{"batch 7", "batch 7"} << QVariant();
    });
    addEngineRows("journal in and out", [](QTestData& d) {
        d << "SJ" << false << ""
          << "" << QStringList{"In", "Out"} << QStringList{"SJ.V.No. 1", "SJ.V.No. 1"}
          << QVariant();
    });
    // An apostrophe ends a text literal in SQL, so these remarks would break a statement put
    // together from unescaped text. Header and line differ, which also shows that each goes to its
    // own table.
    addEngineRows("apostrophes", [](QTestData& d) {
        d << "SJ" << false << "Ali's box"
          << "Don't move" << QStringList{"Out", "In"} << QStringList{"Ali's box", "Ali's box"}
          << QVariant();
    });
}

void TestStockVouchers::rowsWritten()
{
    QFETCH(QString, engine);
    QFETCH(QString, prefix);
    QFETCH(bool, chooseAddress);
    QFETCH(QString, lineRemarks);
    QFETCH(QString, headerRemarks);
    QFETCH(QStringList, directions);
    QFETCH(QStringList, storedRemarks);
    QFETCH(QVariant, address);
    VoucherFixture f(engine);
    stock::StockVoucherScreen& s = f.open(prefix);
    f.click("cmd_New");
    f.find<ui::DateBox>("dtp_Date")->setDate(QDate(2024, 3, 5));
    // The header goes first: typing it copies the text to the line remarks box, and would
    // overwrite line remarks typed earlier.
    if (!headerRemarks.isEmpty())
        f.type(s.txt_Remarks, headerRemarks);
    // The address list is a null pointer on stock-out and the journal, so the data may ask for an
    // address on stock-in rows only.
    if (chooseAddress)
        s.dbc_Address->setBoundValue(1);
    f.addLine("12", "5", directions[0], lineRemarks);
    f.addLine("14", "2.5", directions[1]);
    // A product left in the entry row is not saved.
    f.type(s.txt_ProductCode, "12");
    f.click("cmd_New");
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('|')));
    QCOMPARE(s.voucherMode(), int(vouchers::Browse));

    // Read without a condition, because the fixture has stored no voucher in this test: the count
    // of 1 also shows that nothing else was written.
    const db::Recordset voucher =
        f.db().execute("SELECT VoucherID, VoucherNo, VoucherDate, Remarks, AddressID FROM Voucher");
    QCOMPARE(voucher.recordCount(), 1);
    QCOMPARE(voucher.text("VoucherNo"), prefix + "-1");
    QCOMPARE(db::toDate(voucher.value("VoucherDate")), QDate(2024, 3, 5));
    QCOMPARE(voucher.text("Remarks"),
             headerRemarks.isEmpty() ? prefix + ".V.No. 1" : headerRemarks);
    // Null is compared before the number, since toInt() turns a NULL into 0 and a stored 0 would
    // look the same as no address.
    QCOMPARE(voucher.value("AddressID").isNull(), address.isNull());
    if (!address.isNull())
        QCOMPARE(voucher.value("AddressID").toInt(), address.toInt());
    const db::Recordset lines = f.db().execute(
        "SELECT ProductID, Quantity, Remarks, InOrOut, Type FROM VoucherDetails WHERE VoucherID "
        "= ? ORDER BY VoucherDetailID",
        {voucher.value("VoucherID")});
    QCOMPARE(testdb::columnTexts(lines, "ProductID"),
             (QStringList{QString::number(f.panadol), QString::number(f.brufen)}));
    QCOMPARE(testdb::columnTexts(lines, "Quantity"), (QStringList{"5", "2.5"}));
    QCOMPARE(testdb::columnTexts(lines, "InOrOut"), directions);
    QCOMPARE(testdb::columnTexts(lines, "Remarks"), storedRemarks);
    QCOMPARE(testdb::columnTexts(lines, "Type"), (QStringList{"", ""}));
    // The saved voucher is shown.
    QCOMPARE(s.Grid->rows(), 3);
    QCOMPARE(f.find<QLineEdit>("txt_VNo")->text(), QStringLiteral("1"));
    QCOMPARE(s.statusText(), QStringLiteral("Record:1/1"));
}

// The entry row is filled in but never added, so the grid holds no line. A half-made entry does
// not count as voucher detail, and the refusal comes before anything is written: the screen stays
// in New and the table stays empty.
void TestStockVouchers::emptyVoucherRefused()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SJ"));
    f.click("cmd_New");
    f.type(s.txt_ProductCode, "12");
    f.type(s.txt_Quantity, "3");
    f.click("cmd_New");
    QCOMPARE(f.texts(),
             QStringList{QStringLiteral("Sorry, Empty Detail Of Voucher Not Allowed....")});
    QCOMPARE(f.messages.last().icon, ui::Icon::Information);
    QCOMPARE(s.voucherMode(), int(vouchers::New));
    QVERIFY(s.txt_ProductCode->hasFocus());
    QCOMPARE(f.count("SELECT COUNT(*) FROM Voucher"), 0);
}

void TestStockVouchers::updateReplacesShownLines()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    const int voucher = f.storeVoucher("SJ-4", QDate(2024, 1, 2));
    const int first = f.storeLine(voucher, f.panadol, "In", 5);
    f.storeLine(voucher, f.brufen, "Out", 2);
    // A line whose product is gone is not shown, and an edit keeps it.
    db::Connection db = f.db();
    // No product has the key 999. The line takes its key after Panadol's and Brufen's, which
    // matters for the order checked at the end.
    db.execute("INSERT INTO VoucherDetails (VoucherID, ProductID, Quantity, InOrOut) VALUES (?, "
               "999, 7, 'In')",
               {voucher});
    const qint64 hidden = db.lastInsertId();
    // The screen opens on the newest voucher, now SJ-5, so First is needed to reach SJ-4. It also
    // shows that an update stays on the edited voucher instead of going to the newest.
    f.storeVoucher("SJ-5"); // a newer voucher of the kind
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SJ"));
    f.find<QPushButton>("cmd_First")->click();
    QCOMPARE(gridColumn(s.Grid, 2), (QStringList{"Panadol", "Brufen"}));
    f.click("cmd_Edit");
    QCOMPARE(s.voucherMode(), int(vouchers::Edit));
    f.find<ui::DateBox>("dtp_Date")->setDate(QDate(2024, 2, 1));
    f.doubleClickLine(1); // Panadol out of the grid
    QCOMPARE(s.txt_ProductCode->text(), QStringLiteral("12"));
    // The double click has moved the Panadol line out of the grid into the entry row. Clearing
    // that row drops it, which is how a line is removed from a voucher.
    s.ClearEntryRow();
    f.addLine("14", "1", "In", "again");
    f.click("cmd_New");
    QVERIFY2(f.messages.size() == 1, qPrintable(f.texts().join('|'))); // the edit's question
    QCOMPARE(s.voucherMode(), int(vouchers::Browse));
    QCOMPARE(f.find<QLineEdit>("txt_VNo")->text(), QStringLiteral("4"));

    const db::Recordset lines = db.execute("SELECT VoucherDetailID, ProductID, Quantity, Remarks "
                                           "FROM VoucherDetails WHERE VoucherID = ? "
                                           "ORDER BY VoucherDetailID",
                                           {voucher});
    // The shown lines are deleted and written anew. The untouched Brufen line thus gets a key
    // above the hidden line's and now sorts behind it: 999 first with its old key, then Brufen
    // with its stored remarks "line", then the added Brufen with "again".
    QCOMPARE(testdb::columnTexts(lines, "ProductID"),
             (QStringList{"999", QString::number(f.brufen), QString::number(f.brufen)}));
    QCOMPARE(testdb::columnTexts(lines, "Remarks"), (QStringList{"", "line", "again"}));
    QCOMPARE(testdb::columnTexts(lines, "VoucherDetailID").first(), QString::number(hidden));
    QVERIFY(testdb::columnTexts(lines, "VoucherDetailID").last().toLongLong() > hidden);
    // Panadol's key is gone, so the line taken out of the grid has left the table as well.
    QVERIFY(!testdb::columnTexts(lines, "VoucherDetailID").contains(QString::number(first)));
    const db::Recordset stored =
        db.execute("SELECT VoucherNo, VoucherDate FROM Voucher WHERE VoucherID = ?", {voucher});
    QCOMPARE(stored.text("VoucherNo"), QStringLiteral("SJ-4"));
    QCOMPARE(db::toDate(stored.value("VoucherDate")), QDate(2024, 2, 1));
    // The updated voucher stays shown; an update is never printed.
    QCOMPARE(s.navigator().CurrentID, voucher);
}

// The header disappears from another connection while its edit is open. The save has to notice
// this before it touches the lines, or it would remove the old line or leave new ones that belong
// to no voucher.
void TestStockVouchers::updateOfDeletedVoucher()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    const int older = f.storeVoucher("SO-1");
    f.storeLine(older, f.panadol, "Out", 1);
    const int edited = f.storeVoucher("SO-2");
    f.storeLine(edited, f.brufen, "Out", 3);
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SO"));
    // The screen has opened on SO-2, the newest, so that is the voucher being edited.
    f.click("cmd_Edit");
    f.addLine("12", "9");
    f.database.openAnother().execute("DELETE FROM Voucher WHERE VoucherID = ?", {edited});
    f.click("cmd_New");
    QCOMPARE(f.texts().last(), QStringLiteral("Sorry.. Voucher No Not Found..."));
    QCOMPARE(s.voucherMode(), int(vouchers::Browse));
    QCOMPARE(s.navigator().CurrentID, older);
    // The deleted header's line is still there and the typed Panadol line was not written: one
    // line for SO-2, and two in all with SO-1's.
    QCOMPARE(f.count("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?", {edited}), 1);
    QCOMPARE(f.count("SELECT COUNT(*) FROM VoucherDetails"), 2);
}

// Places count from 0 in the order of storing and refer to the vouchers as they stood before the
// delete. After a delete the one before is shown, or the one after when the lowest was deleted.
void TestStockVouchers::deleteShowsNeighbour_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("vouchers");
    QTest::addColumn<int>("deleted"); // by place, from 0
    QTest::addColumn<int>("shown");   // by place; -1 none
    addEngineRows("lowest key shows the next", [](QTestData& d) { d << 3 << 0 << 1; });
    addEngineRows("another shows the previous", [](QTestData& d) { d << 3 << 2 << 1; });
    addEngineRows("the only one leaves none", [](QTestData& d) { d << 1 << 0 << -1; });
}

void TestStockVouchers::deleteShowsNeighbour()
{
    QFETCH(QString, engine);
    QFETCH(int, vouchers);
    QFETCH(int, deleted);
    QFETCH(int, shown);
    VoucherFixture f(engine);
    QList<int> keys;
    for (int i = 0; i < vouchers; ++i) {
        keys << f.storeVoucher(QStringLiteral("SI-%1").arg(i + 1));
        f.storeLine(keys.last(), f.panadol, "In", i + 1);
    }
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SI"));
    // The vouchers are numbered from 1, so place 0 is SI-1. Going there by number puts the screen
    // on any voucher, not just the newest it opened on.
    f.type("txt_VNo", QString::number(deleted + 1));
    f.click("cmd_GO");
    QCOMPARE(s.navigator().CurrentID, keys[deleted]);
    f.answers = {ui::Answer::Yes};
    f.click("cmd_Delete");
    const ui::Message question = f.messages.last();
    QCOMPARE(question.text, QStringLiteral("Are you sure you want to Delete this Record..."));
    QCOMPARE(question.title, QStringLiteral("Delete Confirmation"));
    // No is the default button, so an Enter pressed by habit keeps the voucher.
    QCOMPARE(question.defaultButton, ui::Answer::No);
    QCOMPARE(f.count("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {keys[deleted]}), 0);
    QCOMPARE(f.count("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?", {keys[deleted]}),
             0);
    // A CurrentID of 0 stands for no voucher shown.
    QCOMPARE(s.navigator().CurrentID, shown < 0 ? 0 : keys[shown]);
    // Places are turned into record numbers after the delete, and a voucher behind the deleted one
    // moves up by one. Of three, deleting place 0 shows place 1, which gives 1 + 1 - 1 and
    // Record:1/2; deleting place 2 shows place 1 as Record:2/2.
    QCOMPARE(
        s.statusText(),
        shown < 0
            ? QStringLiteral("Record:0/0")
            : QStringLiteral("Record:%1/%2").arg(shown + 1 - (shown > deleted)).arg(vouchers - 1));
}

void TestStockVouchers::deleteGuard()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    const int voucher = f.storeVoucher("SJ-1");
    f.storeLine(voucher, f.panadol, "In", 1);
    // This row declares VoucherDetails dependent on Voucher, with the text to show, so the stored
    // line now blocks the delete. deleteShowsNeighbour adds no such row, and there the lines are
    // deleted together with their voucher.
    f.db().execute("INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, "
                   "ForeignKey, ErrorMessage) VALUES ('VOUCHER', 'VOUCHERID', 'VoucherDetails', "
                   "'VoucherID', 'This voucher has lines.')");
    f.open(QStringLiteral("SJ"));
    f.click("cmd_Delete");
    // The guard's box, and no question after it.
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages[0].text.contains(QStringLiteral("This voucher has lines.")));
    QCOMPARE(f.messages[0].icon, ui::Icon::Critical);
    QCOMPARE(f.count("SELECT COUNT(*) FROM Voucher"), 1);
}

// An empty box and a zero are refused as invalid; other texts are looked up and may be reported as
// not found. The expected message is the whole outcome, with an empty one standing for a voucher
// that is found.
void TestStockVouchers::goByTypedText_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: found
    addEngineRows("empty", [](QTestData& d) {
        d << ""
          << "Invalid Voucher No...";
    });
    addEngineRows("zero", [](QTestData& d) {
        d << "0"
          << "Invalid Voucher No...";
    });
    // 99 does exist, but as SO-99. The journal's screen must not find another kind's voucher.
    addEngineRows("no such number", [](QTestData& d) {
        d << "99"
          << "Sorry.. Voucher No Not Found...";
    });
    addEngineRows("found", [](QTestData& d) {
        d << "11"
          << "";
    });
    // The apostrophe has to lead to the plain not-found message, not to an SQL error and not to
    // voucher 11.
    addEngineRows("pasted apostrophe finds nothing", [](QTestData& d) {
        d << "11'"
          << "Sorry.. Voucher No Not Found...";
    });
    // The number is matched as typed. Were the text turned into a number first, 011 would find
    // SJ-11.
    addEngineRows("leading zero finds nothing", [](QTestData& d) {
        d << "011"
          << "Sorry.. Voucher No Not Found...";
    });
}

void TestStockVouchers::goByTypedText()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    VoucherFixture f(engine);
    const int eleven = f.storeVoucher("SJ-11");
    f.storeVoucher("SO-99");
    const int twelve = f.storeVoucher("SJ-12");
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SJ"));
    // The newest journal voucher is shown on opening, so a refused number must leave the screen on
    // it.
    QCOMPARE(s.navigator().CurrentID, twelve);
    if (typed.contains('\''))
        f.find<QLineEdit>("txt_VNo")->setText(typed); // pasted: no key filter
    else
        f.type("txt_VNo", typed);
    f.click("cmd_GO");
    if (message.isEmpty()) {
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(s.navigator().CurrentID, eleven);
        QCOMPARE(s.txt_Remarks->text(), QStringLiteral("Stored SJ-11"));
        // A found voucher moves the focus on to New; a refusal leaves it in the number box, where
        // the user can correct the number.
        QVERIFY(f.find("cmd_New")->hasFocus());
    } else {
        QCOMPARE(f.texts(), QStringList{message});
        QCOMPARE(s.navigator().CurrentID, twelve);
        QVERIFY(f.find("txt_VNo")->hasFocus());
    }
}

// ---- The entry row -----------------------------------------------------------------------------

void TestStockVouchers::codeBoxFindsProduct_data()
{
    // The codes behind these rows are 12 for Panadol, 14 for Brufen and 13 for the discontinued
    // product, which lies between them and so shows up wrong rounding.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("product"); // empty: none chosen
    addEngineRows("whole code", [](QTestData& d) {
        d << "12"
          << "Panadol";
    });
    // 12.5 goes to 12. Rounded half up it would be 13, the discontinued product, and nothing would
    // be chosen.
    addEngineRows("half rounds to even below", [](QTestData& d) {
        d << "12.5"
          << "Panadol";
    });
    // 13.5 goes to 14. With the fraction cut off it would be 13, and again nothing would be
    // chosen.
    addEngineRows("half rounds to even above", [](QTestData& d) {
        d << "13.5"
          << "Brufen";
    });
    addEngineRows("unknown code", [](QTestData& d) {
        d << "77"
          << "";
    });
    addEngineRows("discontinued product", [](QTestData& d) {
        d << "13"
          << "";
    });
}

// The code a code box looks up: its whole number; nothing for an empty box or a number beyond
// the 32-bit range (a pasted text counts by its numeric value).
void TestStockVouchers::keyOfCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariant>("looked");
    QTest::newRow("empty") << "" << QVariant();
    QTest::newRow("whole") << "12" << QVariant(12);
    QTest::newRow("half to even below") << "12.5" << QVariant(12);
    QTest::newRow("half to even above") << "13.5" << QVariant(14);
    // The number at the start of the text counts and the rest is ignored.
    QTest::newRow("pasted text") << "7 tablets" << QVariant(7);
    QTest::newRow("highest 32-bit") << "2147483647" << QVariant(2147483647);
    // One more than the highest 32-bit value. It must give no key instead of wrapping round to a
    // negative code.
    QTest::newRow("beyond 32 bits") << "2147483648" << QVariant();
    QTest::newRow("below 32 bits") << "-2147483649" << QVariant();
}

void TestStockVouchers::keyOfCode()
{
    QFETCH(QString, code);
    QFETCH(QVariant, looked);
    QVariant asked;
    // The look-up answers the code itself as the key; 0 (no row) for code 0.
    const QVariant key = vouchers::keyOfCode(code, [&](int c) {
        asked = c;
        return c;
    });
    // asked starts as a null QVariant and is set only inside the look-up. A null here therefore
    // shows that the look-up was not called at all, as for an empty box or a number out of range.
    QCOMPARE(asked, looked);
    QCOMPARE(key, looked);
    // A look-up that answers 0 has found no row, and the result is then null whatever the code
    // was, not a key of 0.
    QCOMPARE(vouchers::keyOfCode(code, [](int) { return 0; }), QVariant());
}

void TestStockVouchers::codeBoxFindsProduct()
{
    QFETCH(QString, engine);
    QFETCH(QString, code);
    QFETCH(QString, product);
    VoucherFixture f(engine);
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SJ"));
    f.click("cmd_New");
    f.type(s.txt_ProductCode, code);
    QCOMPARE(s.dbc_Product->text(), product);
    QCOMPARE(s.txt_ProductCode->text(), code); // as typed
    // Enter moves on: to the list while none is chosen, else past the direction to the remarks.
    QTest::keyClick(s.txt_ProductCode, Qt::Key_Return);
    QVERIFY(product.isEmpty() ? s.dbc_Product->hasFocus() : s.txt_DetailRemarks->hasFocus());
    if (product.isEmpty()) {
        f.type(s.txt_Quantity, "2");
        f.click("cmd_AddEntry");
        QCOMPARE(f.texts().last(), QStringLiteral(" Product Title is Missing"));
    } else {
        f.type(s.txt_Quantity, "2");
        // Enter in the quantity box adds the line, as the Add button does.
        QTest::keyClick(s.txt_Quantity, Qt::Key_Return);
        // The grid keeps the code as typed, not the one it was rounded to: 12.5 stands beside
        // Panadol, whose own code is 12.
        QCOMPARE(gridColumn(s.Grid, 1), QStringList{code});
        QCOMPARE(gridColumn(s.Grid, 2), QStringList{product});
        QVERIFY(s.txt_ProductCode->hasFocus());
    }
}

void TestStockVouchers::listFillsCodeBox()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SO"));
    f.click("cmd_New");
    f.type(s.dbc_Product, "Brufen");
    QCOMPARE(s.txt_ProductCode->text(), QStringLiteral("14"));
    // F1 in the list: the title search list's choice.
    search::SearchList::setListHandler(choose("ProductID", f.panadol));
    // The handler answers in place of the search list's window, so no dialog has to be worked. It
    // stays set until it is replaced.
    QTest::keyClick(s.dbc_Product, Qt::Key_F1);
    QCOMPARE(s.dbc_Product->text(), QStringLiteral("Panadol"));
    QCOMPARE(s.txt_ProductCode->text(), QStringLiteral("12"));
    // A list closed without a choice changes nothing.
    search::SearchList::setListHandler(
        [](const search::SearchList&, const db::Recordset&) { return -1; });
    QTest::keyClick(s.dbc_Product, Qt::Key_F1);
    QCOMPARE(s.dbc_Product->text(), QStringLiteral("Panadol"));
    // F1 in the code box: the code chosen, as if typed, and on to the remarks.
    search::SearchList::setListHandler(choose("ProductID", f.brufen));
    s.txt_ProductCode->setFocus();
    QTest::keyClick(s.txt_ProductCode, Qt::Key_F1);
    QCOMPARE(s.txt_ProductCode->text(), QStringLiteral("14"));
    QCOMPARE(s.dbc_Product->text(), QStringLiteral("Brufen"));
    QVERIFY(s.txt_DetailRemarks->hasFocus());
    // Removed again, as the handler is shared by the whole program and would go on answering the
    // lists of later tests.
    search::SearchList::setListHandler(nullptr);
    // Emptying the list's text empties the code box.
    f.type(s.dbc_Product, "");
    s.dbc_Product->setFocus();
    s.dbc_Product->setText(QString());
    QCOMPARE(s.txt_ProductCode->text(), QString());
}

void TestStockVouchers::addRefusals()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SJ"));
    // In Browse Add and Clear do nothing.
    s.AddEntry();
    QVERIFY(f.messages.isEmpty());
    f.click("cmd_New");
    // Only a quantity is given, so the missing product is what gets reported, and the focus goes
    // to the product list.
    f.type(s.txt_Quantity, "3");
    f.click("cmd_AddEntry");
    QCOMPARE(f.messages.last().text, QStringLiteral(" Product Title is Missing"));
    QCOMPARE(f.messages.last().icon, ui::Icon::Critical);
    QVERIFY(s.dbc_Product->hasFocus());
    f.type(s.txt_ProductCode, "14");
    // The product is now chosen, so only the quantity can be refused. Each refusal empties the box
    // and puts the focus there, which lets the next value be typed into an empty box.
    for (const char* quantity : {"0", "0.00", ""}) {
        f.type(s.txt_Quantity, QLatin1String(quantity));
        f.click("cmd_AddEntry");
        QCOMPARE(f.messages.last().text, QStringLiteral("Product Quantity is Missing"));
        QCOMPARE(f.messages.last().icon, ui::Icon::Information);
        QCOMPARE(s.txt_Quantity->text(), QString());
        QVERIFY(s.txt_Quantity->hasFocus());
    }
    // Only the heading row is there: none of the refused entries left a line behind.
    QCOMPARE(s.Grid->rows(), 1);
    // Pasted text counts by its numeric value; the same product twice gives two lines.
    s.txt_Quantity->setText(QStringLiteral("12.50kg"));
    f.click("cmd_AddEntry");
    f.addLine("14", "1");
    // "12.50kg" was set without passing the key filter. It is taken as 12.5, and the grid shows
    // neither the unit nor the trailing zero.
    QCOMPARE(gridColumn(s.Grid, 5), (QStringList{"12.5", "1"}));
    QCOMPARE(gridColumn(s.Grid, 3), (QStringList{"In", "In"}));
    QCOMPARE(gridColumn(s.Grid, 4), (QStringList{"SJ.V.No. 1", "SJ.V.No. 1"}));
    // The direction and the remarks stay for the next line.
    QCOMPARE(s.Cbo_InOrOut->currentText(), QStringLiteral("In"));
    QCOMPARE(s.txt_DetailRemarks->text(), QStringLiteral("SJ.V.No. 1"));
}

void TestStockVouchers::pullBack()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    const int voucher = f.storeVoucher("SJ-1");
    f.storeLine(voucher, f.panadol, "Out", 4, "first");
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SJ"));
    // In Browse a double click does nothing.
    f.doubleClickLine(1);
    QCOMPARE(s.Grid->rows(), 2);
    QVERIFY(f.messages.isEmpty());
    f.click("cmd_Edit");
    // With text in the entry row the line stays.
    f.type(s.txt_Quantity, "2");
    // Pulling a line back fills the entry row and takes the line out of the grid, so it would
    // overwrite what is typed there. The screen asks for the row to be cleared first and leaves
    // the grid as it was.
    f.doubleClickLine(1);
    QCOMPARE(f.texts().last(), QStringLiteral("First Clear the above entry...."));
    QCOMPARE(s.Grid->rows(), 2);
    f.click("cmd_ClearEntry");
    // Only the line remarks hold text: the only line comes back without a message.
    const int before = f.messages.size();
    f.doubleClickLine(1);
    QCOMPARE(f.messages.size(), before);
    QCOMPARE(s.Grid->rows(), 1);
    // The totals are worked out again once the line has left the grid, and show "0" for no
    // quantity, not an empty box.
    QCOMPARE(totals(s), (QStringList{"0", "0"}));
    QCOMPARE(s.txt_ProductCode->text(), QStringLiteral("12"));
    QCOMPARE(s.dbc_Product->text(), QStringLiteral("Panadol"));
    QCOMPARE(s.Cbo_InOrOut->currentText(), QStringLiteral("Out"));
    QCOMPARE(s.txt_DetailRemarks->text(), QStringLiteral("first"));
    QCOMPARE(s.txt_Quantity->text(), QStringLiteral("4"));
    // Corrected and added back, at the bottom.
    f.type(s.txt_Quantity, "6");
    QTest::keyClick(s.txt_Quantity, Qt::Key_Return);
    QCOMPARE(gridColumn(s.Grid, 5), QStringList{"6"});
    // The direction came back with the line, so the corrected quantity of 6 is added to the Out
    // total.
    QCOMPARE(totals(s), (QStringList{"0", "6"}));
}

void TestStockVouchers::journalTotals()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SJ"));
    f.click("cmd_New");
    f.addLine("12", "5", "In");
    f.addLine("14", "2.5", "Out");
    f.addLine("12", "1.25", "In");
    // In is 5 + 1.25 and Out is 2.5.
    QCOMPARE(totals(s), (QStringList{"6.25", "2.5"}));
    // An exact "In" between blanks counts in; a lower-case one counts out.
    s.Grid->setTextMatrix(1, 3, QStringLiteral(" In "));
    s.Grid->setTextMatrix(3, 3, QStringLiteral("in"));
    // The two cells were written straight into the grid, so the sum is called by hand. Row 1 with
    // " In " gives In 5; row 3 with "in" joins Out, which makes 2.5 + 1.25 = 3.75. Whatever is not
    // exactly "In" after trimming goes to Out.
    s.SumLineTotals();
    QCOMPARE(totals(s), (QStringList{"5", "3.75"}));

    stock::StockVoucherScreen& out = f.open(QStringLiteral("SO"));
    f.click("cmd_New");
    f.addLine("12", "5");
    f.addLine("14", "2.5");
    f.addLine("12", "1.25");
    // Stock-out has no direction column, so all three lines go into one total: 5 + 2.5 + 1.25.
    QCOMPARE(totals(out), QStringList{"8.75"});
}

// The stock-in header's address list: F1 opens its search list, a text that names no address
// does not stay.
void TestStockVouchers::addressList()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SI"));
    f.click("cmd_New");
    QCOMPARE(s.dbc_Address->rowCount(), 1); // the discontinued address is not listed
    s.dbc_Address->setFocus();
    search::SearchList::setListHandler(choose("AddressID", 1));
    QTest::keyClick(s.dbc_Address, Qt::Key_F1);
    search::SearchList::setListHandler(nullptr);
    QCOMPARE(s.dbc_Address->text(), QStringLiteral("Main Store"));
    f.type(s.dbc_Address, "Nowhere");
    // The text is checked when the list loses the focus, so Tab is needed before it can be seen to
    // go.
    QTest::keyClick(s.dbc_Address, Qt::Key_Tab);
    QCOMPARE(s.dbc_Address->text(), QString());
    QVERIFY(!s.dbc_Address->hasChosenRow());
}

// The copy goes one way. Typing in the header sets the line remarks, trimmed; typing in the line
// remarks leaves the header as it is, with its blanks.
void TestStockVouchers::headerRemarksCopied()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SO"));
    f.click("cmd_New");
    f.type(s.txt_Remarks, "  to ward 3  ");
    QCOMPARE(s.txt_DetailRemarks->text(), QStringLiteral("to ward 3"));
    f.type(s.txt_DetailRemarks, "other");
    QCOMPARE(s.txt_Remarks->text(), QStringLiteral("  to ward 3  "));
    // Enter in the date box goes on to the header remarks: the number and its button are shut.
    auto* date = f.find<ui::DateBox>("dtp_Date");
    date->setFocus();
    // The key goes to the widget that holds the focus, which need not be the date box itself but
    // may be a part of it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(s.txt_Remarks->hasFocus());
}

void TestStockVouchers::manyLinesScrollToLast()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    const int voucher = f.storeVoucher("SO-1");
    for (int i = 1; i <= 20; ++i)
        f.storeLine(voucher, f.panadol, "Out", i);
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SO"));
    QCOMPARE(s.Grid->rows(), 21);
    // Twenty lines and the heading make 21 rows. A top row of 7 means the grid has scrolled down,
    // with rows 7 to 20, fourteen lines, from there to the end. The number depends on the height
    // of the grid and its rows.
    QCOMPARE(s.Grid->topRow(), 7);
    QCOMPARE(gridColumn(s.Grid, 4).first(), QStringLiteral("1"));
    // The sum of 1 to 20 is 20 * 21 / 2 = 210, so lines scrolled out of sight are counted too.
    QCOMPARE(totals(s), QStringList{"210"});
}

void TestStockVouchers::cancelAndCloseGuard()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    const int voucher = f.storeVoucher("SO-1");
    f.storeLine(voucher, f.panadol, "Out", 4);
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SO"));
    f.click("cmd_New");
    f.addLine("14", "3");
    // close() returns false when the screen refuses its close event, as it does while an entry is
    // open.
    QVERIFY(!s.close());
    QCOMPARE(f.texts().last(), QStringLiteral("Current Entry Must be Save or Cancel ? "));
    // Esc is Cancel; No keeps the entry, Yes shows the stored voucher again.
    f.answers = {ui::Answer::No};
    // The one answer set above, No, is used up by this Esc. The second Esc gets the fixture's
    // usual Yes and ends the entry.
    QTest::keyClick(s.txt_ProductCode, Qt::Key_Escape);
    QCOMPARE(f.messages.last().title, QStringLiteral("Voucher Cancellation"));
    QCOMPARE(s.voucherMode(), int(vouchers::New));
    QTest::keyClick(s.txt_ProductCode, Qt::Key_Escape);
    QCOMPARE(s.voucherMode(), int(vouchers::Browse));
    QCOMPARE(gridColumn(s.Grid, 2), QStringList{"Panadol"});
    QVERIFY(f.find("cmd_New")->hasFocus());
    QVERIFY(s.close());
}

// ---- Print -------------------------------------------------------------------------------------

void TestStockVouchers::print_data()
{
    // There is no column for a result by style, so both styles must print the same design and
    // values; the journal is run with each of them. The titles lack the leading blank that the
    // window titles have.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("style");
    addEngineRows("journal style 1", [](QTestData& d) {
        d << "SJ"
          << "Stock Journal Voucher" << 0;
    });
    addEngineRows("journal style 2", [](QTestData& d) {
        d << "SJ"
          << "Stock Journal Voucher" << 1;
    });
    addEngineRows("out", [](QTestData& d) {
        d << "SO"
          << "Stock Out Voucher" << 0;
    });
    addEngineRows("in", [](QTestData& d) {
        d << "SI"
          << "Stock In Voucher" << 1;
    });
}

void TestStockVouchers::print()
{
    QFETCH(QString, engine);
    QFETCH(QString, prefix);
    QFETCH(QString, title);
    QFETCH(int, style);
    VoucherFixture f(engine);
    const int voucher = f.storeVoucher(prefix + "-3", QDate(2026, 3, 5));
    // One line each way is stored whatever the kind of voucher. The journal must keep them apart
    // as 5.00 and 2.50, while stock-in and stock-out add both into 7.50 without looking at the
    // direction.
    f.storeLine(voucher, f.brufen, "In", 5, "first");
    f.storeLine(voucher, f.panadol, "Out", 2.5, "second");
    stock::StockVoucherScreen& s = f.open(prefix);
    f.find<QComboBox>("Cbo_PrintStyle")->setCurrentIndex(style);
    // With the box checked Print goes straight to the printer, and so to the handler below.
    // Unchecked it opens the viewer, as previewOpensViewer shows.
    f.find<QCheckBox>("chk_AutoPrint")->setChecked(true);
    // Stays empty when the handler is never called, which tells a print that did not happen from
    // one with empty contents.
    std::optional<Printed> printed;
    report::setPrintHandler([&](const report::Report& report, const QString&) {
        printed =
            Printed{report.name(),
                    report.reportTitle(),
                    report.dataSource().clone(),
                    {report.formula(1), report.formula(2), report.formula(3), report.formula(4)},
                    report.render().lines()};
        return true;
    });
    f.click("cmd_Print");
    // Removed before the first check, because a failed check leaves the function at once. The
    // handler refers to the local variable printed and must not outlive it.
    report::setPrintHandler(nullptr);
    QVERIFY(printed);
    QCOMPARE(printed->design, QStringLiteral("rpt_StockVoucher"));
    QCOMPARE(printed->title, title);
    const bool journal = prefix == "SJ";
    QCOMPARE(printed->formulas,
             (QVariantList{"City Clinic", " As On Date : 05-Mar-2026", "Footer", journal}));
    // A journal totals what came in and what went out apart, as its screen does; the others
    // their one total.
    const QStringList& lines = printed->lines;
    // Gives the text that follows a label on the rendered page. A missing label makes indexOf()
    // return -1 and would yield the page's first text, so the checks below confirm that the labels
    // are there before it is called.
    const auto after = [&lines](const char* label) {
        return lines.value(lines.indexOf(QLatin1String(label)) + 1);
    };
    QCOMPARE(lines.contains("Total Quantity"), !journal);
    QCOMPARE(lines.contains("Net In Quantity"), journal);
    QCOMPARE(lines.contains("Net Out Quantity"), journal);
    if (journal) {
        QCOMPARE(after("Net In Quantity"), QStringLiteral("5.00"));
        QCOMPARE(after("Net Out Quantity"), QStringLiteral("2.50"));
    } else {
        QCOMPARE(after("Total Quantity"), QStringLiteral("7.50"));
    }
    const db::Recordset& rows = printed->rows;
    QStringList fields;
    for (int c = 0; c < rows.fieldCount(); ++c)
        fields << rows.fieldName(c).toLower(); // names are case-blind
    // Checks the names and the order of the fields the report design is given, so adding, dropping
    // or moving a column in the print query fails here.
    QCOMPARE(fields, QStringLiteral("VoucherID,VoucherDate,VoucherNo,Remarks,ProductID,ProductCode,"
                                    "ProductTitle,InOrOut,Quantity,DetailRemarks,InQuantity,"
                                    "OutQuantity")
                         .toLower()
                         .split(','));
    QCOMPARE(testdb::columnTexts(rows, "ProductTitle"), (QStringList{"Brufen", "Panadol"}));
    QCOMPARE(testdb::columnTexts(rows, "InOrOut"), (QStringList{"In", "Out"}));
    QCOMPARE(testdb::columnTexts(rows, "DetailRemarks"), (QStringList{"first", "second"}));
    QCOMPARE(testdb::columnTexts(rows, "VoucherNo"), (QStringList{prefix + "-3", prefix + "-3"}));
    QVERIFY(f.find("cmd_Print")->isEnabled());
    QVERIFY(!s.isHidden());
}

void TestStockVouchers::printWithoutRows()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    f.open(QStringLiteral("SJ"));
    // Without a voucher the screen disables Print. The test enables it by force to reach the
    // print's own check for missing rows.
    f.find<QPushButton>("cmd_Print")->setEnabled(true);
    f.click("cmd_Print");
    QCOMPARE(f.texts(), QStringList{QStringLiteral("No Data Found To Preview Report....")});
    QCOMPARE(f.messages.last().title, QStringLiteral("Preview Report"));
}

void TestStockVouchers::autoPrintAfterNewOnly()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    // Set before open(), so that the screen comes up with its box already checked.
    f.autoPrint = true;
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SO"));
    QVERIFY(f.find<QCheckBox>("chk_AutoPrint")->isChecked());
    int prints = 0;
    report::setPrintHandler([&](const report::Report&, const QString&) {
        ++prints;
        return true;
    });
    f.click("cmd_New");
    f.addLine("12", "1");
    // The same button twice: the first click started the voucher, this one saves it and causes the
    // single print.
    f.click("cmd_New");
    QCOMPARE(prints, 1);
    f.click("cmd_Edit");
    f.addLine("14", "2");
    f.click("cmd_New");
    QCOMPARE(s.voucherMode(), int(vouchers::Browse));
    // Still 1 although the box is checked: saving an update prints nothing.
    QCOMPARE(prints, 1);
    report::setPrintHandler(nullptr);
}

void TestStockVouchers::previewOpensViewer()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    f.storeLine(f.storeVoucher("SI-1"), f.panadol, "In", 3);
    f.open(QStringLiteral("SI"));
    QVERIFY(!f.find<QCheckBox>("chk_AutoPrint")->isChecked());
    int prints = 0;
    // Installed although no print is expected: should one happen, it is counted here and does not
    // go to a printer.
    report::setPrintHandler([&](const report::Report&, const QString&) {
        ++prints;
        return true;
    });
    f.click("cmd_Print");
    report::setPrintHandler(nullptr);
    QCOMPARE(prints, 0);
    int viewers = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* viewer = qobject_cast<frm_ReportViewer*>(w)) {
            ++viewers;
            QCOMPARE(viewer->CRViewer()->reportSource()->reportTitle(),
                     QStringLiteral("Stock In Voucher"));
        }
    // Also guards the title check in the loop, which would pass unnoticed if no viewer were open.
    QCOMPARE(viewers, 1);
}

// A statement that fails inside the save rolls it all back; the entry stays as typed.
void TestStockVouchers::failedSaveRollsBack()
{
    VoucherFixture f(QStringLiteral("sqlite"));
    // The trigger lets the voucher's own row be written and stops its first line, so the save
    // fails halfway. Its RAISE syntax is SQLite's, which is why this test runs on that engine
    // alone.
    f.db().execute("CREATE TRIGGER no_lines BEFORE INSERT ON VoucherDetails "
                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SO"));
    f.click("cmd_New");
    f.addLine("12", "4");
    f.click("cmd_New");
    QCOMPARE(f.messages.last().title, QStringLiteral("Error occured"));
    QCOMPARE(f.messages.last().icon, ui::Icon::Critical);
    QCOMPARE(s.voucherMode(), int(vouchers::New));
    QCOMPARE(gridColumn(s.Grid, 2), QStringList{"Panadol"});
    // No header without lines may remain: what was written before the failing line has to go with
    // it.
    QCOMPARE(f.count("SELECT COUNT(*) FROM Voucher"), 0);
    // Save stays enabled, so the user can try again with the lines still in the grid.
    QVERIFY(f.find("cmd_New")->isEnabled());
}

// Last goes to a voucher that another workstation has deleted meanwhile: the newest is shown.
void TestStockVouchers::navigatorTargetGone()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    const int first = f.storeVoucher("SJ-1");
    const int second = f.storeVoucher("SJ-2");
    const int third = f.storeVoucher("SJ-3");
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SJ"));
    f.click("cmd_First");
    QCOMPARE(s.navigator().CurrentID, first);
    // Deleted through another connection after the screen has opened, when SJ-3 was still its last
    // voucher.
    f.database.openAnother().execute("DELETE FROM Voucher WHERE VoucherID = ?", {third});
    f.click("cmd_Last");
    QCOMPARE(s.navigator().CurrentID, second);
    // The status reads 2/2 and not 2/3, so the count is renewed along with the voucher shown.
    QCOMPARE(s.statusText(), QStringLiteral("Record:2/2"));
}

// After a log-in as another user the open screen takes the new rights.
void TestStockVouchers::newUserRights()
{
    QFETCH(QString, engine);
    VoucherFixture f(engine);
    // With a voucher stored, Edit and Print depend on the rights alone.
    f.storeVoucher("SO-1");
    f.rights = QStringLiteral("NOTHING");
    stock::StockVoucherScreen& s = f.open(QStringLiteral("SO"));
    QVERIFY(!f.find("cmd_New")->isEnabled());
    QVERIFY(!f.find("cmd_Edit")->isEnabled());
    f.rights = stocktest::kAllRights;
    // Brings the buttons in line with the changed rights without opening the screen again.
    s.applyRights();
    QVERIFY(f.find("cmd_New")->isEnabled());
    QVERIFY(f.find("cmd_Edit")->isEnabled());
    QVERIFY(f.find("cmd_Print")->isEnabled());
}

// The three screens open by the names the menu's entries carry.
void TestStockVouchers::registeredByName()
{
    VoucherFixture f(QStringLiteral("sqlite"));
    stock::registerScreens();
    for (const char* prefix : {"SI", "SO", "SJ"}) {
        const stock::StockVoucherVariant& v = stocktest::variantOf(QLatin1String(prefix));
        QVERIFY(core::isScreenRegistered(v.screenName));
        // The caller owns the created screen, so it is held in a unique_ptr and destroyed at the
        // end of each turn.
        std::unique_ptr<QWidget> screen(core::createScreen(v.screenName));
        auto* voucher = qobject_cast<stock::StockVoucherScreen*>(screen.get());
        QVERIFY(voucher);
        // All three names create the same class, so the cast alone would not notice a mix-up; the
        // prefix shows that the name led to the right variant.
        QCOMPARE(voucher->variant().prefix, v.prefix);
    }
}

// Supplies a main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestStockVouchers)
#include "tst_stockvouchers.moc"

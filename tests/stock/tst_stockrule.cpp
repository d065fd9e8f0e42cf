// The stock rule: a product's stock is its signed opening plus the "In" and less the "Out"
// quantities of its voucher lines of every kind; no balance is stored.
#include "fixture.h"
#include "stock/stockrule.h"

#include <QTest>

using stocktest::Dispensary;

namespace {

// The day the openings are asked for. Lines of a case are dated relative to it, so only those with
// a negative day count lie before it.
const QDate kAsOf(2024, 3, 10);

// A line of a case: its voucher prefix, days from kAsOf, direction and quantity.
struct Line
{
    const char* prefix;
    // Zero is kAsOf itself, negative numbers lie before it and positive ones after it: -1 is 9
    // March 2024.
    int days;
    const char* direction;
    // Given without a sign; the direction alone decides whether it is added or taken off.
    double quantity;
};

} // namespace

// Lets a test column carry a list of lines through QVariant. It has to stand outside any namespace
// and ahead of the first addColumn() or QFETCH that uses the type.
Q_DECLARE_METATYPE(QList<Line>)

class TestStockRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingQuantity_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("opening");
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<bool>("allDates");
        QTest::addColumn<bool>("unknownProduct");
        QTest::addColumn<double>("expected");
        struct Case
        {
            const char* name;
            // A null value means no opening was entered, which is a different input from 0.0 but
            // must count as zero.
            QVariant opening;
            QList<Line> lines;
            // Lifts the date limit, so lines on and after kAsOf count as well.
            bool allDates;
            // Asks for an id that was not created, while the real product still has an opening and
            // lines.
            bool unknown;
            double expected;
        };
        // The sums can be followed by hand. The lines going out give 10 - 2 - 1 - 3 = 4, the
        // unrounded ones 0 + 2.5 - 0.25 = 2.25, and "every date" 1 + 2 + 4 = 7, where the 4 is
        // dated 30 days after kAsOf. In the third case the 5 of the day itself is left out and
        // only the 3 of the day before counts.
        const QList<Case> cases = {
            {"opening alone", 7.0, {}, false, false, 7},
            {"no opening entered", QVariant(), {}, false, false, 0},
            {"the day itself is not counted, the day before is",
             0.0,
             {{"SI", 0, "In", 5}, {"SI", -1, "In", 3}},
             false,
             false,
             3},
            {"a negative opening stays negative", -4.0, {{"SI", -2, "In", 1}}, false, false, -3},
            {"a journal in and out of one product",
             2.0,
             {{"SJ", -3, "In", 5}, {"SJ", -3, "Out", 5}},
             false,
             false,
             2},
            {"patient-entry and prescription lines go out",
             10.0,
             {{"PE", -1, "Out", 2}, {"OA", -1, "Out", 1}, {"SO", -1, "Out", 3}},
             false,
             false,
             4},
            {"quantities are not rounded",
             QVariant(),
             {{"SI", -5, "In", 2.5}, {"SO", -4, "Out", 0.25}},
             false,
             false,
             2.25},
            {"every date", 1.0, {{"SI", -5, "In", 2}, {"SI", 30, "In", 4}}, true, false, 7},
            {"a product that does not exist", 5.0, {{"SI", -5, "In", 2}}, false, true, 0},
        };
        // Every case runs on every engine, and the engine is part of the row's name, so a failure
        // tells which one it was.
        for (const QString& engine : testdb::engines())
            for (const Case& c : cases)
                QTest::newRow(qPrintable(engine + ": " + c.name))
                    << engine << c.opening << c.lines << c.allDates << c.unknown << c.expected;
    }
    void openingQuantity()
    {
        QFETCH(QString, engine);
        QFETCH(QVariant, opening);
        QFETCH(QList<Line>, lines);
        QFETCH(bool, allDates);
        QFETCH(bool, unknownProduct);
        QFETCH(double, expected);
        Dispensary d(engine);
        const int product = d.addProduct(1, "Panadol", opening);
        const int other = d.addProduct(2, "Brufen", 100.0);
        // Together with its opening of 100 this makes a second stock of 150. If the rule did not
        // limit its sums to the product asked for, every expected figure would be far off.
        d.move("SI", kAsOf.addDays(-1), other, "In", 50); // another product's line
        for (const Line& l : lines)
            d.move(l.prefix, kAsOf.addDays(l.days), product, l.direction, l.quantity);
        // Only two products exist, so an id 1000 higher belongs to neither. The answer must then
        // be 0 and not an error.
        const int asked = unknownProduct ? product + 1000 : product;
        QCOMPARE(stock::ProductOpeningQty(d.db(), asked, kAsOf, allDates), expected);
    }

    // One product with opening 10, In 5 on 01-Mar-2024, Out 3 and Out 1 on 10-Mar-2024; the
    // two period statements over it.
    void periodStatements_data() { testdb::addEngineRows(); }
    void periodStatements()
    {
        QFETCH(QString, engine);
        Dispensary d(engine);
        const int group = d.addGroup("Tablets");
        const int tabs = d.addUnit("Tabs");
        const int p1 = d.addProduct(1, "Panadol", 10.0, group, 0, tabs);
        d.move("SI", QDate(2024, 3, 1), p1, "In", 5);
        // Both lines out share one voucher and one product. They must be added up to 4, with
        // neither lost nor counted twice.
        const int voucher = d.addVoucher("SO", QDate(2024, 3, 10));
        d.addLine(voucher, p1, "Out", 3);
        d.addLine(voucher, p1, "Out", 1);
        // Fractions that sum to a binary residue: In 0.1 and 0.2, Out 0.3 leave no stock.
        const int p2 = d.addProduct(2, "Arinac", QVariant(), group);
        // In doubles 0.1 + 0.2 - 0.3 is about 5.6e-17 and not 0. A plain test for "not zero" would
        // list Arinac as having stock.
        d.move("SI", QDate(2024, 3, 2), p2, "In", 0.1);
        d.move("SI", QDate(2024, 3, 2), p2, "In", 0.2);
        d.move("SO", QDate(2024, 3, 3), p2, "Out", 0.3);
        d.addProduct(3, "Zinc", QVariant(), group); // no line at all

        // Left at its defaults, the filter limits nothing.
        const stock::ProductFilter all;
        db::Recordset rs = stock::productStock(d.db(), all, QDate(2024, 3, 5), QDate(2024, 3, 10),
                                               false, stock::StockColumns::WithUnit);
        // Only Panadol remains: Arinac's residue counts as no stock, and Zinc has neither an
        // opening nor a line.
        QCOMPARE(rs.recordCount(), 1);
        const QStringList withUnit{"ProductCode", "ProductTitle", "UnitTitle",
                                   "Opening",     "InQuantity",   "OutQuantity"};
        // Checks the order of the columns as well as their names, in lower case because the case
        // may differ between engines.
        for (int c = 0; c < withUnit.size(); ++c)
            QCOMPARE(rs.fieldName(c).toLower(), withUnit[c].toLower());
        QCOMPARE(rs.text("UnitTitle"), QString("Tabs"));
        // From is 5 March, so the receipt of 1 March is already in the opening: 10 + 5 = 15, with
        // nothing in and 3 + 1 = 4 out.
        QCOMPARE(rs.value("Opening").toDouble(), 15.0);
        QCOMPARE(rs.value("InQuantity").toDouble(), 0.0);
        QCOMPARE(rs.value("OutQuantity").toDouble(), 4.0);

        // The period now starts on the day of the receipt, which moves its 5 from the opening to
        // the quantity in: 10 + 5 - 4 = 11, the same closing stock as 15 - 4 above. The first day
        // of a period belongs to it.
        rs = stock::productStock(d.db(), all, QDate(2024, 3, 1), QDate(2024, 3, 10), false,
                                 stock::StockColumns::OutBeforeIn);
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.fieldName(3).toLower(), QString("outquantity"));
        // This layout has no unit column, so the opening is at position 2, followed by the
        // quantity out and then the quantity in.
        QCOMPARE(rs.value(2).toDouble(), 10.0);
        QCOMPARE(rs.value(3).toDouble(), 4.0);
        QCOMPARE(rs.value(4).toDouble(), 5.0);

        // "Show All Products": every product, ordered by title, also those with no stock.
        rs = stock::productStock(d.db(), all, QDate(2024, 3, 1), QDate(2024, 3, 10), true,
                                 stock::StockColumns::WithUnit);
        QStringList titles;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            titles << rs.text("ProductTitle");
        // By title and not by code, since Arinac has code 2 and Panadol code 1.
        QCOMPARE(titles, QStringList({"Arinac", "Panadol", "Zinc"}));

        // A product chosen limits every part to it; a To before From moves nothing.
        stock::ProductFilter one;
        // With "Show All Products" on, as it is below, the other two products would be listed if
        // the filter were ignored.
        one.productId = p1;
        rs = stock::productStock(d.db(), one, QDate(2024, 3, 10), QDate(2024, 3, 1), true,
                                 stock::StockColumns::WithUnit);
        QCOMPARE(rs.recordCount(), 1);
        // The opening looks only at From: lines before 10 March give 10 + 5 = 15, and the two
        // lines of that day itself are not yet taken off.
        QCOMPARE(rs.value("Opening").toDouble(), 15.0);
        QCOMPARE(rs.value("InQuantity").toDouble() + rs.value("OutQuantity").toDouble(), 0.0);
    }

    // A line without its voucher (one written for a voucher that never was, or one whose
    // voucher was deleted and its lines left) counts in no period: every period, all dates
    // included, gives what it gives without the line. Panadol: opening 10, In 4 on 1-Mar and
    // Out 3 on 15-Mar-2024.
    void lineWithoutVoucher_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("orphan");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // The figures are joined into one text, so a failure shows all three at once.
        QTest::addColumn<QString>("row"); // opening|in|out
        struct Case
        {
            const char* name;
            QDate from, to;
            QString row;
        };
        // The orphan's 100 must appear in none of these. On 10 March the opening is 10 + 4 = 14
        // with nothing moving; from April it is 10 + 4 - 3 = 11; in February neither voucher
        // counts yet and it stays 10.
        const QList<Case> cases = {
            {"all dates", QDate(2024, 3, 1), QDate(2024, 3, 15), "10|4|3"},
            {"March", QDate(2024, 3, 1), QDate(2024, 3, 31), "10|4|3"},
            {"the year", QDate(2024, 1, 1), QDate(2024, 12, 31), "10|4|3"},
            {"the orphan's own day", QDate(2024, 3, 10), QDate(2024, 3, 10), "14|0|0"},
            {"before every voucher", QDate(2024, 2, 1), QDate(2024, 2, 29), "10|0|0"},
            {"after every voucher", QDate(2024, 4, 1), QDate(2024, 4, 30), "11|0|0"},
        };
        // Two kinds of orphan and six periods make twelve rows for each engine.
        for (const QString& engine : testdb::engines())
            for (const char* orphan : {"never had a voucher", "voucher deleted"})
                for (const Case& c : cases)
                    QTest::addRow("%s: %s, %s", qPrintable(engine), orphan, c.name)
                        << engine << QString(orphan) << c.from << c.to << c.row;
    }
    void lineWithoutVoucher()
    {
        QFETCH(QString, engine);
        QFETCH(QString, orphan);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, row);
        Dispensary d(engine);
        const int panadol = d.addProduct(1, "Panadol", 10.0);
        d.move("SI", QDate(2024, 3, 1), panadol, "In", 4);
        d.move("SO", QDate(2024, 3, 15), panadol, "Out", 3);
        if (orphan == QLatin1String("voucher deleted")) {
            // The voucher's id is kept for the delete below. The quantity of 100 is far larger
            // than the others, so it would stand out in whichever figure it slipped into.
            const int gone = d.move("SI", QDate(2024, 3, 10), panadol, "In", 100);
            // Removes the voucher row only and leaves its line behind, which is the state under
            // test.
            d.db().execute("DELETE FROM Voucher WHERE VoucherID = ?", {gone});
        } else {
            // No voucher has this id, as the test itself writes only two. The line therefore has
            // no date that could place it in a period.
            d.addLine(99999, panadol, "In", 100);
        }

        const stock::ProductFilter all;
        db::Recordset rs =
            stock::productStock(d.db(), all, from, to, true, stock::StockColumns::WithUnit);
        QCOMPARE(rs.recordCount(), 1);
        QStringList figures;
        // QString::number() writes whole doubles without decimals, so 10.0 becomes "10" and
        // matches the expected text.
        for (const char* figure : {"Opening", "InQuantity", "OutQuantity"})
            figures << QString::number(rs.value(figure).toDouble());
        QCOMPARE(figures.join('|'), row);
        const double before = row.section('|', 0, 0).toDouble();
        // The statement and the single-product function must agree on the opening for the same
        // day. A change to how one of them counts lines has to be matched in the other.
        QCOMPARE(stock::ProductOpeningQty(d.db(), panadol, from, false), before);
        // With all dates the day passed in has no effect: 10 + 4 - 3 = 11 in every row, again
        // without the orphan's 100.
        QCOMPARE(stock::ProductOpeningQty(d.db(), panadol, from, true), 11.0);
    }

    // Every product's row over periods that leave lines before, after or outside them, and
    // over periods that hold every voucher. The dispensary: Panadol (opening 10) and Brufen (no
    // opening, in a category) of Tablets, Arinac (opening 2) and Zinc (no line) of Syrups; lines
    // on 28-Feb, 1-Mar, 15-Mar, 31-Mar and 1-Apr-2024, one of them without a quantity.
    void productRows_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("showAll");
        // Adds a voucher with a null date and a line of 100 in for Panadol, which must leave the
        // expected rows unchanged.
        QTest::addColumn<bool>("undatedVoucher");
        QTest::addColumn<QStringList>("rows");
        struct Case
        {
            const char* name;
            QDate from, to;
            // "category" sets the group as well as the category; "product" sets the product alone.
            const char* chosen; // "", "group", "category" or "product"
            bool showAll;
            bool undated;
            QStringList rows; // code|title|unit|opening|in|out, by title
        };
        const QDate march1(2024, 3, 1), march31(2024, 3, 31);
        // The days of the earliest and the latest voucher. A period from one to the other holds
        // every dated line, so its openings are just those entered for the products.
        const QDate first(2024, 2, 28), last(2024, 4, 1);
        // For March, Panadol opens with 10 + 5 = 15 because of the February receipt. Brufen opens
        // with 0 - 1 = -1, since a stock below zero is reported as it is. Brufen has no unit,
        // which leaves that field empty.
        const QStringList march{"3|Arinac|Bottle|2|6|1.5", "2|Brufen||-1|2|0",
                                "1|Panadol|Tabs|15|4|3"};
        // Over the whole time the February and April lines move into the period: Panadol gets 5 +
        // 4 + 7 = 16 in, Brufen 2 + 1 = 3 in and 1 out. Arinac moved only in March, so its row is
        // the same as above.
        const QStringList every{"3|Arinac|Bottle|2|6|1.5", "2|Brufen||0|3|1",
                                "1|Panadol|Tabs|10|16|3"};
        // Zinc appears only where every product is asked for, because it has an opening of 0 and
        // no line. Leaving out the last day takes away just the April receipt: Panadol's quantity
        // in falls from 16 to 9 and Brufen's from 3 to 2.
        const QList<Case> cases = {
            {"March, lines before and after it", march1, march31, "", false, false, march},
            {"March with a voucher without a date", march1, march31, "", false, true, march},
            {"March, every product", march1, march31, "", true, false,
             march + QStringList{"4|Zinc|Bottle|0|0|0"}},
            {"first to last voucher's day", first, last, "", false, false, every},
            {"a year around every voucher", QDate(2024, 1, 1), QDate(2024, 12, 31), "", false,
             false, every},
            {"every day with a voucher without a date", first, last, "", false, true, every},
            {"every day but the last",
             first,
             last.addDays(-1),
             "",
             false,
             false,
             {"3|Arinac|Bottle|2|6|1.5", "2|Brufen||0|2|1", "1|Panadol|Tabs|10|9|3"}},
            {"every day, every product", first, last, "", true, false,
             every + QStringList{"4|Zinc|Bottle|0|0|0"}},
            {"every day, one group",
             first,
             last,
             "group",
             false,
             false,
             {"2|Brufen||0|3|1", "1|Panadol|Tabs|10|16|3"}},
            {"every day, one category", first, last, "category", false, false, {"2|Brufen||0|3|1"}},
            {"every day, one product",
             first,
             last,
             "product",
             true,
             false,
             {"3|Arinac|Bottle|2|6|1.5"}},
            {"March, one product",
             march1,
             march31,
             "product",
             true,
             false,
             {"3|Arinac|Bottle|2|6|1.5"}},
        };
        for (const QString& engine : testdb::engines())
            for (const Case& c : cases)
                QTest::newRow(qPrintable(engine + ": " + c.name))
                    << engine << c.from << c.to << QString(c.chosen) << c.showAll << c.undated
                    << c.rows;
    }
    void productRows()
    {
        QFETCH(QString, engine);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, chosen);
        QFETCH(bool, showAll);
        QFETCH(bool, undatedVoucher);
        QFETCH(QStringList, rows);
        Dispensary d(engine);
        const int tablets = d.addGroup("Tablets");
        const int syrups = d.addGroup("Syrups");
        const int strong = d.addCategory(tablets, "Strong");
        const int tabs = d.addUnit("Tabs");
        const int bottle = d.addUnit("Bottle");
        const int panadol = d.addProduct(1, "Panadol", 10.0, tablets, 0, tabs);
        // Brufen alone has a category, no opening and no unit. It shows that missing values come
        // out as 0 and as empty text and do not drop the product from the list.
        const int brufen = d.addProduct(2, "Brufen", QVariant(), tablets, strong);
        const int arinac = d.addProduct(3, "Arinac", 2.0, syrups, 0, bottle);
        d.addProduct(4, "Zinc", 0.0, syrups, 0, bottle);

        d.move("SI", QDate(2024, 2, 28), panadol, "In", 5);
        d.move("SO", QDate(2024, 2, 28), brufen, "Out", 1);
        // One receipt with lines for two products: each must get only its own quantity, though
        // they share the voucher.
        const int received = d.addVoucher("SI", QDate(2024, 3, 1));
        d.addLine(received, panadol, "In", 4);
        d.addLine(received, arinac, "In", 6);
        d.addLine(received, arinac, "In", QVariant()); // counts nothing
        const int journal = d.addVoucher("SJ", QDate(2024, 3, 15));
        d.addLine(journal, panadol, "Out", 3);
        d.addLine(journal, brufen, "In", 2);
        // A line on the last day of March and one on the first show that both ends of the period
        // belong to it.
        d.move("SO", QDate(2024, 3, 31), arinac, "Out", 1.5);
        const int late = d.addVoucher("SI", QDate(2024, 4, 1));
        d.addLine(late, panadol, "In", 7);
        d.addLine(late, brufen, "In", 1);
        // The date passed is a null QDate. The 100 must show up neither in the period nor in the
        // opening, even when the period spans all the other vouchers.
        if (undatedVoucher) // its lines are in no period
            d.move("SI", QDate(), panadol, "In", 100);

        // With an empty "chosen" none of the conditions below applies and the statement covers
        // every product.
        stock::ProductFilter filter;
        if (chosen == "group")
            filter.groupId = tablets;
        if (chosen == "category") {
            filter.groupId = tablets;
            filter.categoryId = strong;
        }
        if (chosen == "product")
            filter.productId = arinac;
        db::Recordset rs =
            stock::productStock(d.db(), filter, from, to, showAll, stock::StockColumns::WithUnit);
        // Rows are collected in the order they are returned, so the final comparison checks the
        // sorting by title along with the figures.
        QStringList shown;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList fields{rs.text("ProductCode"), rs.text("ProductTitle"),
                               rs.text("UnitTitle")};
            for (const char* figure : {"Opening", "InQuantity", "OutQuantity"})
                fields << QString::number(rs.value(figure).toDouble());
            shown << fields.join('|');
        }
        QCOMPARE(shown, rows);
    }
};

// Needs no QApplication and no display, because the rule is tested on the database alone. A test
// that uses widgets here would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestStockRule)
#include "tst_stockrule.moc"

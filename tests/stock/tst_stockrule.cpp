// The stock rule: a product's stock is its signed opening plus the "In" and less the "Out"
// quantities of its voucher lines of every kind; no balance is stored.
#include "fixture.h"
#include "stock/stockrule.h"

#include <QTest>

using stocktest::Dispensary;

namespace {

const QDate kAsOf(2024, 3, 10);

// A line of a case: its voucher prefix, days from kAsOf, direction and quantity.
struct Line
{
    const char* prefix;
    int days;
    const char* direction;
    double quantity;
};

} // namespace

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
            QVariant opening;
            QList<Line> lines;
            bool allDates;
            bool unknown;
            double expected;
        };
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
        d.move("SI", kAsOf.addDays(-1), other, "In", 50); // another product's line
        for (const Line& l : lines)
            d.move(l.prefix, kAsOf.addDays(l.days), product, l.direction, l.quantity);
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
        const int voucher = d.addVoucher("SO", QDate(2024, 3, 10));
        d.addLine(voucher, p1, "Out", 3);
        d.addLine(voucher, p1, "Out", 1);
        // Fractions that sum to a binary residue: In 0.1 and 0.2, Out 0.3 leave no stock.
        const int p2 = d.addProduct(2, "Arinac", QVariant(), group);
        d.move("SI", QDate(2024, 3, 2), p2, "In", 0.1);
        d.move("SI", QDate(2024, 3, 2), p2, "In", 0.2);
        d.move("SO", QDate(2024, 3, 3), p2, "Out", 0.3);
        d.addProduct(3, "Zinc", QVariant(), group); // no line at all

        const stock::ProductFilter all;
        db::Recordset rs = stock::productStock(d.db(), all, QDate(2024, 3, 5), QDate(2024, 3, 10),
                                               false, stock::StockColumns::WithUnit);
        QCOMPARE(rs.recordCount(), 1);
        const QStringList withUnit{"ProductCode", "ProductTitle", "UnitTitle",
                                   "Opening",     "InQuantity",   "OutQuantity"};
        for (int c = 0; c < withUnit.size(); ++c)
            QCOMPARE(rs.fieldName(c).toLower(), withUnit[c].toLower());
        QCOMPARE(rs.text("UnitTitle"), QString("Tabs"));
        QCOMPARE(rs.value("Opening").toDouble(), 15.0);
        QCOMPARE(rs.value("InQuantity").toDouble(), 0.0);
        QCOMPARE(rs.value("OutQuantity").toDouble(), 4.0);

        rs = stock::productStock(d.db(), all, QDate(2024, 3, 1), QDate(2024, 3, 10), false,
                                 stock::StockColumns::OutBeforeIn);
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.fieldName(3).toLower(), QString("outquantity"));
        QCOMPARE(rs.value(2).toDouble(), 10.0);
        QCOMPARE(rs.value(3).toDouble(), 4.0);
        QCOMPARE(rs.value(4).toDouble(), 5.0);

        // "Show All Products": every product, ordered by title, also those with no stock.
        rs = stock::productStock(d.db(), all, QDate(2024, 3, 1), QDate(2024, 3, 10), true,
                                 stock::StockColumns::WithUnit);
        QStringList titles;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            titles << rs.text("ProductTitle");
        QCOMPARE(titles, QStringList({"Arinac", "Panadol", "Zinc"}));

        // A product chosen limits every part to it; a To before From moves nothing.
        stock::ProductFilter one;
        one.productId = p1;
        rs = stock::productStock(d.db(), one, QDate(2024, 3, 10), QDate(2024, 3, 1), true,
                                 stock::StockColumns::WithUnit);
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value("Opening").toDouble(), 15.0);
        QCOMPARE(rs.value("InQuantity").toDouble() + rs.value("OutQuantity").toDouble(), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestStockRule)
#include "tst_stockrule.moc"

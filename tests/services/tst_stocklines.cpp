// The stock rule over the narrow form of the voucher lines gives what it gives over
// vw_StockDetail, on every engine: a product's opening plus what came in less what went out
// on the lines dated before a day; lines without a product and quantities left empty count
// nothing.
#include "support/testdb.h"

#include <QTest>

using testdb::TestDatabase;

namespace {

void addStock(const db::Connection& c)
{
    c.execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, Opening, "
              "Discontinue) VALUES (1, 10, 'Panadol', 10, 0), (2, 20, 'Brufen', 0, 0), "
              "(3, 30, 'Unmoved', 4, 0)");
    c.execute("INSERT INTO Voucher (VoucherID, VoucherNo, VoucherDate, VoucherType) VALUES "
              "(1, 'SI-1', ?, NULL), (2, 'SO-1', ?, NULL), (3, 'OA-1', ?, 'OA')",
              {QDate(2024, 1, 1), QDate(2024, 1, 10), QDate(2024, 1, 20)});
    c.execute("INSERT INTO VoucherDetails (VoucherID, ProductID, Quantity, InOrOut, Type) VALUES "
              "(1, 1, 5, 'In', NULL), (1, 2, 3, 'In', NULL), (2, 1, 2, 'Out', NULL), "
              "(3, 1, NULL, 'Out', 'PRESCRIPTION'), (3, 2, 1, 'Out', 'PRESCRIPTION'), "
              "(3, NULL, 7, 'Out', 'ADVISED')");
}

// Each product's stock on a day through one form of the lines, as "product:stock" texts.
QStringList stockOn(const db::Connection& c, const QString& view, QDate day)
{
    db::Recordset rows = c.execute(
        "SELECT p.ProductID, p.Opening + COALESCE(SUM(s.InQuantity - s.OutQuantity), 0) AS "
        "Stock FROM ProductsInfo p LEFT JOIN " +
            view +
            " s ON s.ProductID = p.ProductID AND s.VoucherDate < ? GROUP BY p.ProductID, "
            "p.Opening ORDER BY p.ProductID",
        {day});
    QStringList stock;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        stock << QStringLiteral("%1:%2").arg(rows.integer("ProductID")).arg(rows.number("Stock"));
    return stock;
}

} // namespace

class TestStockLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stockOnDay_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("expected");
        const QList<std::tuple<const char*, QDate, QStringList>> cases{
            {"before every line", QDate(2024, 1, 1), {"1:10", "2:0", "3:4"}},
            {"after the stock in", QDate(2024, 1, 2), {"1:15", "2:3", "3:4"}},
            {"after the stock out", QDate(2024, 1, 11), {"1:13", "2:3", "3:4"}},
            {"after the prescription", QDate(2024, 2, 1), {"1:13", "2:2", "3:4"}},
        };
        for (const QString& engine : testdb::engines())
            for (const auto& [name, day, expected] : cases)
                QTest::addRow("%s: %s", qPrintable(engine), name) << engine << day << expected;
    }
    void stockOnDay()
    {
        QFETCH(QString, engine);
        QFETCH(QDate, day);
        QFETCH(QStringList, expected);
        TestDatabase t(engine);
        addStock(t.connection());
        QCOMPARE(stockOn(t.connection(), "vw_StockLines", day), expected);
        QCOMPARE(stockOn(t.connection(), "vw_StockDetail", day), expected);
    }

    // One row per line that names a product, with the same date, direction and quantities.
    void sameLines_data() { testdb::addEngineRows(); }
    void sameLines()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        addStock(t.connection());
        const QString columns = "ProductID, VoucherDate, InOrOut, InQuantity, OutQuantity";
        const auto lines = [&](const QString& view) {
            db::Recordset rows = t.connection().execute("SELECT " + columns + " FROM " + view +
                                                        " ORDER BY " + columns);
            QStringList all;
            for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
                QStringList values;
                for (int i = 0; i < rows.fieldCount(); ++i)
                    values << rows.value(i).toString();
                all << values.join('|');
            }
            return all;
        };
        QCOMPARE(lines("vw_StockLines").size(), 5);
        QCOMPARE(lines("vw_StockLines"), lines("vw_StockDetail"));
    }
};

QTEST_MAIN(TestStockLines)
#include "tst_stocklines.moc"

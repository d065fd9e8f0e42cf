// The stock vouchers' rows as the store writes and reads them, without the screens, on both
// engines.
#include "fixture.h"
#include "platform/db/values.h"
#include "stock/stockvoucherstore.h"

#include <QTest>

using stocktest::Dispensary;
namespace store = stock::voucherstore;

// Qt Test runs each _data slot before the test of the same name, then the test once per row, so
// every case is repeated for each engine and builds its own Dispensary.
class TestStockVoucherStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void voucherRow_data();
    void voucherRow();
    void linesShownAndReplaced_data() { testdb::addEngineRows(); }
    void linesShownAndReplaced();
    void printRows_data() { testdb::addEngineRows(); }
    void printRows();
};

void TestStockVoucherStore::voucherRow_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("withAddress");
    QTest::addColumn<QVariant>("address");
    // Three rows per engine, differing in whether the address is written and with what.
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/no address column")) << engine << false << QVariant();
        // A Null that has a type, qint64, unlike the invalid QVariant of the row above; here
        // withAddress is true.
        QTest::newRow(qPrintable(engine + "/address Null"))
            << engine << true << QVariant(QMetaType::fromType<qint64>());
        QTest::newRow(qPrintable(engine + "/address")) << engine << true << QVariant(3);
    }
}

// A voucher is written with its number; an update rewrites date, remarks and address only.
void TestStockVoucherStore::voucherRow()
{
    QFETCH(QString, engine);
    QFETCH(bool, withAddress);
    QFETCH(QVariant, address);
    Dispensary d(engine);
    // The apostrophe must come back unchanged after the insert.
    store::VoucherRow row{QDate(2024, 3, 5), QStringLiteral("Ali's stock"), withAddress, address};
    const qint32 key = store::insertVoucher(d.db(), QStringLiteral("SI-7"), row);
    QVERIFY(key > 0);
    const auto stored = [&] {
        return d.db().execute(
            "SELECT VoucherNo, VoucherDate, Remarks, AddressID FROM Voucher WHERE VoucherID = ?",
            {key});
    };
    db::Recordset v = stored();
    QCOMPARE(v.text("VoucherNo"), QStringLiteral("SI-7"));
    QCOMPARE(db::toDate(v.value("VoucherDate")), QDate(2024, 3, 5));
    QCOMPARE(v.text("Remarks"), QStringLiteral("Ali's stock"));
    QCOMPARE(v.value("AddressID").isNull(), address.isNull());

    // No row passes 9, so it shows whether the update wrote the address or left it alone.
    d.db().execute("UPDATE Voucher SET AddressID = 9 WHERE VoucherID = ?", {key});
    row.date = QDate(2024, 4, 1);
    row.remarks = QStringLiteral("changed");
    store::updateVoucher(d.db(), key, row);
    v = stored();
    QCOMPARE(v.text("VoucherNo"), QStringLiteral("SI-7"));
    QCOMPARE(db::toDate(v.value("VoucherDate")), QDate(2024, 4, 1));
    QCOMPARE(v.text("Remarks"), QStringLiteral("changed"));
    // Without the address column the stored address stays.
    QCOMPARE(v.value("AddressID").isNull() ? QVariant() : QVariant(v.value("AddressID").toInt()),
             withAddress ? (address.isNull() ? QVariant() : QVariant(address.toInt()))
                         : QVariant(9));
}

// The lines shown are those of products on record, in key order; deleting them keeps the rest.
void TestStockVoucherStore::linesShownAndReplaced()
{
    QFETCH(QString, engine);
    Dispensary d(engine);
    const int panadol = d.addProduct(12, "Panadol", 0);
    const int brufen = d.addProduct(14, "Brufen", 0, 0, 0, 0, true);
    const int voucher = d.addVoucher("SJ", QDate(2024, 1, 2));
    const int other = d.addVoucher("SJ", QDate(2024, 1, 3));
    // Brufen goes in first, so key order gives the codes 14, 12; an order by code would give 12,
    // 14 and fail below.
    store::insertLines(d.db(), voucher,
                       {{brufen, 2.5, QStringLiteral("it's out"), QStringLiteral("Out")},
                        {panadol, 5, QStringLiteral("in"), QStringLiteral("In")}});
    d.addLine(voucher, 999, "In", 1); // a product that is gone
    // A line of another voucher, which the delete below must not touch.
    d.addLine(other, panadol, "Out", 8);
    db::Recordset shown = store::shownLines(d.db(), voucher);
    QCOMPARE(testdb::columnTexts(shown, "ProductTitle"), (QStringList{"Brufen", "Panadol"}));
    QCOMPARE(testdb::columnTexts(shown, "Remarks"), (QStringList{"it's out", "in"}));
    QCOMPARE(testdb::columnTexts(shown, "InOrOut"), (QStringList{"Out", "In"}));
    QCOMPARE(testdb::columnTexts(shown, "Quantity"), (QStringList{"2.5", "5"}));
    QCOMPARE(testdb::columnTexts(shown, "ProductCode"), (QStringList{"14", "12"}));

    store::deleteShownLines(d.db(), voucher);
    QCOMPARE(store::shownLines(d.db(), voucher).recordCount(), 0);
    // What is left is the line without a product, which was not shown, and the other voucher's
    // line.
    QCOMPARE(testdb::columnTexts(
                 d.db().execute("SELECT ProductID FROM VoucherDetails ORDER BY VoucherDetailID"),
                 "ProductID"),
             (QStringList{"999", QString::number(panadol)}));
}

// The print's ten columns, then each line's quantity as what came in and what went out; by
// line key; a line whose product is gone is left out.
void TestStockVoucherStore::printRows()
{
    QFETCH(QString, engine);
    Dispensary d(engine);
    const int panadol = d.addProduct(12, "Panadol", 0);
    const int brufen = d.addProduct(14, "Brufen", 0);
    const qint32 voucher = store::insertVoucher(
        d.db(), QStringLiteral("SJ-3"), {QDate(2026, 3, 5), QStringLiteral("head"), false, {}});
    // Product 999 was not added, so its line, the middle one of three, must be missing from the
    // rows below.
    store::insertLines(d.db(), voucher,
                       {{brufen, 1, QStringLiteral("b"), QStringLiteral("In")},
                        {999, 1, QStringLiteral("gone"), QStringLiteral("In")},
                        {panadol, 4, QStringLiteral("p"), QStringLiteral("Out")}});
    const db::Recordset rows = store::printRows(d.db(), voucher);
    // Both sides are lowercased, so the order and spelling of the columns are compared but not the
    // case an engine reports.
    QStringList fields;
    for (int c = 0; c < rows.fieldCount(); ++c)
        fields << rows.fieldName(c).toLower();
    QCOMPARE(fields, QStringLiteral("VoucherID,VoucherDate,VoucherNo,Remarks,ProductID,ProductCode,"
                                    "ProductTitle,InOrOut,Quantity,DetailRemarks,InQuantity,"
                                    "OutQuantity")
                         .toLower()
                         .split(','));
    QCOMPARE(testdb::columnTexts(rows, "ProductTitle"), (QStringList{"Brufen", "Panadol"}));
    QCOMPARE(testdb::columnTexts(rows, "DetailRemarks"), (QStringList{"b", "p"}));
    // The line of 1 In gives 1 and 0, the line of 4 Out gives 0 and 4; the side that does not
    // apply reads 0, not blank.
    QCOMPARE(testdb::columnTexts(rows, "InQuantity"), (QStringList{"1", "0"}));
    QCOMPARE(testdb::columnTexts(rows, "OutQuantity"), (QStringList{"0", "4"}));
    // The voucher's own remarks repeat on each line, apart from the line's remarks in
    // DetailRemarks.
    QCOMPARE(testdb::columnTexts(rows, "Remarks"), (QStringList{"head", "head"}));
    // Only one voucher was inserted, so the next key has none and the result is an empty set.
    QCOMPARE(store::printRows(d.db(), voucher + 1).recordCount(), 0);
}

// The moc include below is needed because the Q_OBJECT class is declared in this source and not in
// a header.
QTEST_MAIN(TestStockVoucherStore)
#include "tst_stockvoucherstore.moc"

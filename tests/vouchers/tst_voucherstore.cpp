/*
 * Writes vouchers and their detail lines through the store's functions and reads them back with
 * plain SQL, so the checks do not lean on the store itself. Each test runs once per engine row, on
 * a TestDatabase of its own. The key that insertVoucher returns ties the steps together: updates,
 * lines and the delete all take it. The column list passed along with a row decides what is
 * written, whatever else the row holds.
 */
#include "platform/db/values.h"
#include "support/testdb.h"
#include "vouchers/store/voucherstore.h"

#include <QTest>

using vouchers::store::DetailLine;
using vouchers::store::VoucherRow;

namespace {

// A row with every column the store writes.
VoucherRow fullRow(int number = 17)
{
    VoucherRow row;
    // The number is all that differs between two rows, so tests with a second voucher can tell
    // them apart by VoucherNo.
    row.VoucherNo = QStringLiteral("DS-%1").arg(number);
    row.VoucherDate = QDate(2024, 3, 5);
    row.injuryDate = QDate(2024, 2, 29);
    row.VoucherType = QStringLiteral("DS");
    row.AddressID = 1;
    row.PatientID = 12;
    row.Amount = 1500.5;
    row.Revisit = 7;
    row.PanelCase = 1;
    row.PhysioCharges = 10;
    row.POPCharges = 20;
    row.DressingCharges = 30;
    // The apostrophe would end a quoted SQL literal early, so this text survives only if it is
    // bound or escaped.
    row.Remarks = QStringLiteral("Plate fixed, it's fine");
    row.Examination = QStringLiteral("Swelling");
    row.Diagnosis = QStringLiteral("Fracture");
    row.DoctorID = 1;
    return row;
}

// The same names serve as the store's column list, as keys into the row and as columns of the
// result, so they must match in all three places.
const QStringList kAllColumns{"VoucherNo", "VoucherDate",   "injuryDate", "VoucherType",
                              "AddressID", "PatientID",     "Amount",     "Revisit",
                              "PanelCase", "PhysioCharges", "POPCharges", "DressingCharges",
                              "Remarks",   "Examination",   "Diagnosis",  "DoctorID"};

} // namespace

class TestVoucherStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertWritesChosenColumns_data() { testdb::addEngineRows(); }
    void insertWritesChosenColumns();
    void updateKeepsColumnsNotChosen_data() { testdb::addEngineRows(); }
    void updateKeepsColumnsNotChosen();
    void unknownColumnWritesNothing_data() { testdb::addEngineRows(); }
    void unknownColumnWritesNothing();
    void linesInOrderAndDelete_data() { testdb::addEngineRows(); }
    void linesInOrderAndDelete();
};

void TestVoucherStore::insertWritesChosenColumns()
{
    QFETCH(QString, engine);
    testdb::TestDatabase database(engine);
    db::Connection& db = database.connection();
    const qint32 key = vouchers::store::insertVoucher(db, fullRow(), kAllColumns);
    QVERIFY(key > 0);
    const db::Recordset stored =
        db.execute(QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {key});
    QCOMPARE(stored.recordCount(), 1);
    const VoucherRow row = fullRow();
    for (const QString& column : kAllColumns) {
        const QVariant value = stored.value(column);
        const QVariant expected = row.value(column);
        // The type of the expected value picks the comparison, since a driver may return a column
        // under another type than was written. Numbers are compared as doubles, so an integer 7
        // matches a stored 7.0.
        if (expected.typeId() == QMetaType::QDate)
            QCOMPARE(db::toDate(value), expected.toDate());
        else if (expected.typeId() == QMetaType::QString)
            QCOMPARE(value.toString(), expected.toString());
        else
            QCOMPARE(value.toDouble(), expected.toDouble());
    }
    // A column left out stays Null.
    const qint32 bare = vouchers::store::insertVoucher(db, fullRow(18), {"VoucherNo"});
    // fullRow(18) does carry remarks, so the Null shows that the column list, not the content of
    // the row, decides what is written.
    QVERIFY(db.execute(QStringLiteral("SELECT Remarks FROM Voucher WHERE VoucherID = ?"), {bare})
                .value(0)
                .isNull());
}

void TestVoucherStore::updateKeepsColumnsNotChosen()
{
    QFETCH(QString, engine);
    testdb::TestDatabase database(engine);
    db::Connection& db = database.connection();
    const qint32 key = vouchers::store::insertVoucher(db, fullRow(), kAllColumns);
    // An update that missed its key condition would change this voucher as well; the end of the
    // test checks that it did not.
    vouchers::store::insertVoucher(db, fullRow(19), kAllColumns); // another voucher
    VoucherRow changed;
    changed.VoucherNo = QStringLiteral("DS-18");
    changed.Remarks = QStringLiteral("Changed");
    changed.PatientID = QVariant(); // bound as Null
    // The other members of changed were never set. Diagnosis and injuryDate must therefore keep
    // their stored values and not be overwritten from it.
    vouchers::store::updateVoucher(db, key, changed, {"VoucherNo", "Remarks", "PatientID"});
    const db::Recordset stored = db.execute(
        QStringLiteral("SELECT VoucherNo, Remarks, PatientID, Diagnosis, injuryDate FROM Voucher "
                       "ORDER BY VoucherID"));
    QCOMPARE(stored.text("VoucherNo"), QStringLiteral("DS-18"));
    QCOMPARE(stored.text("Remarks"), QStringLiteral("Changed"));
    QVERIFY(stored.value("PatientID").isNull());
    QCOMPARE(stored.text("Diagnosis"), QStringLiteral("Fracture"));
    QCOMPARE(db::toDate(stored.value("injuryDate")), QDate(2024, 2, 29));
    // stored is const and moveNext() moves the current row, so a copy is stepped to the second
    // voucher.
    db::Recordset rest = stored;
    rest.moveNext();
    QCOMPARE(rest.text("VoucherNo"), QStringLiteral("DS-19"));
    QCOMPARE(rest.text("Remarks"), fullRow().Remarks.toString());
}

// A column name that is not one of the store's never reaches the SQL text.
void TestVoucherStore::unknownColumnWritesNothing()
{
    QFETCH(QString, engine);
    testdb::TestDatabase database(engine);
    db::Connection& db = database.connection();
    // The bad name follows a valid one, so the call must throw without leaving a row that holds
    // just the valid column.
    QVERIFY_THROWS_EXCEPTION(std::exception, vouchers::store::insertVoucher(
                                                 db, fullRow(), {"VoucherNo", "Remarks; --"}));
    QCOMPARE(db.execute(QStringLiteral("SELECT COUNT(*) FROM Voucher")).value(0).toInt(), 0);
}

void TestVoucherStore::linesInOrderAndDelete()
{
    QFETCH(QString, engine);
    testdb::TestDatabase database(engine);
    db::Connection& db = database.connection();
    const qint32 key = vouchers::store::insertVoucher(db, fullRow(), kAllColumns);
    const qint32 kept = vouchers::store::insertVoucher(db, fullRow(18), kAllColumns);
    DetailLine other{QStringLiteral("OTHERDETAIL")};
    other.OtherDetailID = 2;
    other.PatientValue = QStringLiteral("High");
    DetailLine advised{QStringLiteral("ADVISED")};
    advised.SegmentID = 3;
    DetailLine medicine{QStringLiteral("PRESCRIPTION")};
    medicine.ProductID = 1;
    medicine.DoseID = 2;
    medicine.Quantity = 5;
    // The types go in out of alphabetical order, so a result sorted by type would not pass for the
    // order of insertion.
    for (const DetailLine& line : {other, advised, medicine})
        vouchers::store::insertLine(db, key, line);
    vouchers::store::insertLine(db, kept, advised);
    const db::Recordset lines = db.execute(
        QStringLiteral("SELECT Type, OtherDetailID, PatientValue, SegmentID, ProductID, DoseID, "
                       "Quantity, InOrOut FROM VoucherDetails WHERE VoucherID = ? "
                       "ORDER BY VoucherDetailID"),
        {key});
    QCOMPARE(testdb::columnTexts(lines, "Type"),
             (QStringList{"OTHERDETAIL", "ADVISED", "PRESCRIPTION"}));
    // The test never sets InOrOut; the lines come back with "Out" all the same.
    QCOMPARE(testdb::columnTexts(lines, "InOrOut"), (QStringList{"Out", "Out", "Out"}));
    // Members a line leaves unset read back as empty texts, so a value that slipped into a
    // neighbouring line would show.
    QCOMPARE(testdb::columnTexts(lines, "PatientValue"), (QStringList{"High", "", ""}));
    QCOMPARE(testdb::columnTexts(lines, "SegmentID"), (QStringList{"", "3", ""}));
    QCOMPARE(testdb::columnTexts(lines, "DoseID"), (QStringList{"", "", "2"}));

    // Takes the voucher's lines with it. The second voucher and its one line, stored under kept,
    // must remain.
    vouchers::store::deleteVoucher(db, key);
    QCOMPARE(db.execute(QStringLiteral("SELECT COUNT(*) FROM Voucher")).value(0).toInt(), 1);
    QCOMPARE(db.execute(QStringLiteral("SELECT VoucherID FROM VoucherDetails")).value(0).toInt(),
             kept);
}

QTEST_MAIN(TestVoucherStore)
#include "tst_voucherstore.moc"

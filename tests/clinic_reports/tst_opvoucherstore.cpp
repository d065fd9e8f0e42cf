// The operative voucher's rows as the store writes them, on both engines.
#include "clinic_reports/opvoucherstore.h"
#include "platform/db/values.h"
#include "support/testdb.h"

#include <QTest>

using opvoucherstore::OpVoucherRow;

namespace {

// The two dates, the two ids and the five fees all differ, so a column bound to its neighbour's
// value fails a check. The three texts carry apostrophes, which would break an SQL statement built
// by joining strings.
OpVoucherRow sampleRow()
{
    OpVoucherRow row;
    row.voucherNo = QStringLiteral("OT-4");
    row.voucherDate = QDate(2024, 3, 5);
    row.injuryDate = QDate(2024, 3, 1);
    row.addressId = 2;
    row.patientId = 9;
    row.surgeonFee = 5000;
    row.assistantFee = 12.5;
    row.visitFee = 0;
    row.anesthetistFee = 1500;
    row.otCharges = 2500.75;
    row.panelCase = true;
    row.remarks = QStringLiteral("Patient's K-wire fixation");
    row.examination = QStringLiteral("Swelling, O'Donoghue sign");
    row.diagnosis = QStringLiteral("Colles' fracture");
    return row;
}

} // namespace

// A slot ending in _data feeds the slot it is named after, and Qt Test runs that slot once for
// each row added. Each run makes its own TestDatabase for the engine it fetched.
class TestOpVoucherStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertWritesEveryColumn_data() { testdb::addEngineRows(); }
    void insertWritesEveryColumn()
    {
        QFETCH(QString, engine);
        testdb::TestDatabase database(engine);
        db::Connection& db = database.connection();
        db.begin();
        // The query below finds the row by the key returned here, so a key without a row fails at
        // the record count before a column is compared.
        const qint32 key = opvoucherstore::insertVoucher(db, sampleRow());
        db.commit();

        const db::Recordset r =
            db.execute(QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {key});
        QCOMPARE(r.recordCount(), 1);
        QCOMPARE(r.text(QStringLiteral("VoucherNo")), QStringLiteral("OT-4"));
        QCOMPARE(db::toDate(r.value(QStringLiteral("VoucherDate"))), QDate(2024, 3, 5));
        QCOMPARE(db::toDate(r.value(QStringLiteral("injuryDate"))), QDate(2024, 3, 1));
        QCOMPARE(r.integer(QStringLiteral("AddressID")), 2);
        QCOMPARE(r.integer(QStringLiteral("PatientID")), 9);
        // The expected fees are written as doubles because QCOMPARE wants both sides of one type.
        // 12.5 and 2500.75 have exact binary forms.
        QCOMPARE(r.number(QStringLiteral("SurgeonFee")), 5000.0);
        QCOMPARE(r.number(QStringLiteral("AssistantFee")), 12.5);
        QCOMPARE(r.number(QStringLiteral("VisitFee")), 0.0);
        QCOMPARE(r.number(QStringLiteral("AnesthetistFee")), 1500.0);
        QCOMPARE(r.number(QStringLiteral("OTCharges")), 2500.75);
        QCOMPARE(r.integer(QStringLiteral("PanelCase")), 1);
        QCOMPARE(r.text(QStringLiteral("Remarks")), QStringLiteral("Patient's K-wire fixation"));
        QCOMPARE(r.text(QStringLiteral("Examination")),
                 QStringLiteral("Swelling, O'Donoghue sign"));
        QCOMPARE(r.text(QStringLiteral("Diagnosis")), QStringLiteral("Colles' fracture"));
        // The letterhead doctor; an operative voucher has no type, amount or revisit.
        QCOMPARE(r.integer(QStringLiteral("DoctorID")), 1);
        // The column name doubles as the failure message, so a failed check tells which of the
        // three was not Null.
        for (const char* none : {"VoucherType", "Amount", "Revisit"})
            QVERIFY2(r.value(QLatin1String(none)).isNull(), none);
    }

    void updateKeepsNumberAndDoctor_data() { testdb::addEngineRows(); }
    void updateKeepsNumberAndDoctor()
    {
        QFETCH(QString, engine);
        testdb::TestDatabase database(engine);
        db::Connection& db = database.connection();
        const qint32 key = opvoucherstore::insertVoucher(db, sampleRow());
        // The insert writes doctor 1, so the row is moved to 2 first. Without this step a doctor
        // that was kept could not be told from one written again as 1.
        db.execute(QStringLiteral("UPDATE Voucher SET DoctorID = 2 WHERE VoucherID = ?"), {key});
        OpVoucherRow edited = sampleRow();
        edited.voucherNo = QStringLiteral("OT-99"); // not the store's to change
        // Going from true to false and from 5000 to 0 shows that an update writes zero values too,
        // and does not take them for fields left unset.
        edited.panelCase = false;
        edited.surgeonFee = 0;
        edited.injuryDate = QDate(2024, 2, 28);
        edited.diagnosis = QStringLiteral("Smith's fracture");
        opvoucherstore::updateVoucher(db, key, edited);

        const db::Recordset r =
            db.execute(QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {key});
        QCOMPARE(r.text(QStringLiteral("VoucherNo")), QStringLiteral("OT-4"));
        QCOMPARE(r.integer(QStringLiteral("DoctorID")), 2);
        QCOMPARE(r.integer(QStringLiteral("PanelCase")), 0);
        QCOMPARE(r.number(QStringLiteral("SurgeonFee")), 0.0);
        QCOMPARE(db::toDate(r.value(QStringLiteral("injuryDate"))), QDate(2024, 2, 28));
        QCOMPARE(r.text(QStringLiteral("Diagnosis")), QStringLiteral("Smith's fracture"));
    }
};

QTEST_MAIN(TestOpVoucherStore)
#include "tst_opvoucherstore.moc"

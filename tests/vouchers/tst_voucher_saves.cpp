// The voucher screen's save frame with other workstations at work: numbers under voucher types
// of any length, and updates and deletes of a voucher that was deleted or followed by a newer
// one meanwhile.
#include "fixture.h"
#include "platform/ui/datacombo.h"

#include <QCheckBox>

using ui::DataCombo;
using voucherstest::Fixture;

namespace {

// New under the voucher type, a new patient typed in, Save.
void saveNewVoucher(Fixture& f, const QString& type)
{
    f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->setBoundValue(type);
    f.click(QStringLiteral("cmd_New"));
    f.find<DataCombo>(QStringLiteral("dbc_Address"))->setBoundValue(1);
    f.find<QCheckBox>(QStringLiteral("Chk_NewEntry"))->setChecked(true);
    f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("Sara Khan"));
    f.type(QStringLiteral("txt_Age"), QStringLiteral("30"));
    f.type(QStringLiteral("txt_Phone"), QStringLiteral("0300-1234567"));
    f.type(QStringLiteral("txt_Address"), QStringLiteral("House 4, Street 9"));
    f.click(QStringLiteral("cmd_New"));
}

QString shownVoucherNo(const Fixture& f)
{
    return f.screen->navigator().Rs.text(QStringLiteral("VoucherNo"));
}

} // namespace

class TestVoucherSaves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Types of three and two letters side by side: each numbers its own vouchers, shows the
    // number after its hyphen, and Go finds a number under the type chosen.
    void numbersPerType_data() { testdb::addEngineRows(); }
    void numbersPerType()
    {
        QFETCH(QString, engine);
        Fixture f(engine);
        f.db().execute(QStringLiteral("INSERT INTO VoucherTypeInfo (VoucherTypeCode, VoucherType, "
                                      "Remarks, Discontinue) VALUES (9, 'ABC', 'Clinic B', 0)"));
        f.open();
        for (const auto& [type, saved] : QList<std::pair<QString, QString>>{
                 {"ABC", "ABC-1"}, {"ABC", "ABC-2"}, {"OA", "OA-1"}}) {
            saveNewVoucher(f, type);
            QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('|')));
            QCOMPARE(shownVoucherNo(f), saved);
            QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), saved.section('-', 1));
        }
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(DISTINCT VoucherNo) FROM Voucher")), 3);

        f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->setBoundValue(QStringLiteral("ABC"));
        f.type(QStringLiteral("txt_VNo"), QStringLiteral("2"));
        QTest::keyClick(f.find(QStringLiteral("cmd_GO")), Qt::Key_Space);
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('|')));
        QCOMPARE(shownVoucherNo(f), QStringLiteral("ABC-2"));
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("2"));
    }

    // The voucher shown is deleted on another workstation while the user updates or deletes
    // it: nothing is written (no lines for the vanished voucher), the user is told, and the
    // screen goes to Browse on the newest voucher.
    void voucherDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("button");
        for (const QString& engine : testdb::engines())
            for (const char* button : {"cmd_Edit", "cmd_Delete"})
                QTest::newRow(qPrintable(engine + ' ' + button)) << engine << button;
    }
    void voucherDeletedMeanwhile()
    {
        QFETCH(QString, engine);
        QFETCH(QString, button);
        Fixture f(engine);
        f.addPatient(1, QStringLiteral("Ali"));
        f.addVoucher(1, 1);
        const qint32 gone = f.addVoucher(2, 1);
        f.addLine(gone, "ADVISED", {{"SegmentID", 1}});
        const qint32 newest = f.addVoucher(3, 1);
        f.open();
        f.click(QStringLiteral("cmd_Previous"));
        QCOMPARE(f.screen->navigator().CurrentID, gone);
        if (button == QLatin1String("cmd_Edit")) {
            f.click(QStringLiteral("cmd_Edit"));
            f.type(QStringLiteral("txt_Revisit"), QStringLiteral("14"));
        }
        db::Connection other = f.database->openAnother();
        other.execute(QStringLiteral("DELETE FROM VoucherDetails WHERE VoucherID = ?"), {gone});
        other.execute(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {gone});
        other.close();
        f.messages.clear();
        bool shownInTransaction = false;
        f.whileShown = [&](const ui::Message&) { shownInTransaction |= f.db().inTransaction(); };
        f.click(button == QLatin1String("cmd_Edit") ? QStringLiteral("cmd_New")
                                                    : QStringLiteral("cmd_Delete"));
        QVERIFY(!shownInTransaction);
        QCOMPARE(f.texts().last(), QStringLiteral("Sorry.. Voucher No Not Found..."));
        QCOMPARE(f.messages.last().icon, ui::Icon::Information);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 2);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE Revisit = 14")), 0);
        QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
        QCOMPARE(f.screen->navigator().CurrentID, newest);
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("3"));
        QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/2"));
    }

    // After an update the screen shows the voucher it updated, also when another workstation
    // has stored a newer one meanwhile.
    void updateShowsUpdatedVoucher_data() { testdb::addEngineRows(); }
    void updateShowsUpdatedVoucher()
    {
        QFETCH(QString, engine);
        Fixture f(engine);
        f.addPatient(1, QStringLiteral("Ali"));
        const qint32 edited = f.addVoucher(1, 1);
        f.open();
        QCOMPARE(f.screen->navigator().CurrentID, edited);
        f.click(QStringLiteral("cmd_Edit"));
        f.type(QStringLiteral("txt_Revisit"), QStringLiteral("14"));
        db::Connection other = f.database->openAnother();
        other.execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, VoucherDate, VoucherType, "
                                     "AddressID, PatientID, DoctorID) VALUES ('OA-2', ?, 'OA', "
                                     "1, 1, 1)"),
                      {QDate(2024, 1, 6)});
        other.close();
        f.click(QStringLiteral("cmd_New"));
        QVERIFY2(f.texts().size() == 1, qPrintable(f.texts().join('|'))); // the Edit question
        QCOMPARE(f.screen->navigator().CurrentID, edited);
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("1"));
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Revisit"))->text(), QStringLiteral("14"));
        QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/2"));
    }

    // A voucher moved to another type during an edit is numbered under that type: a number
    // the type holds already gives the next free one, and the user is told.
    void updateUnderAnotherType_data() { testdb::addEngineRows(); }
    void updateUnderAnotherType()
    {
        QFETCH(QString, engine);
        Fixture f(engine);
        f.addPatient(1, QStringLiteral("Ali"));
        f.db().execute(QStringLiteral("INSERT INTO VoucherTypeInfo (VoucherTypeCode, "
                                      "VoucherType, Remarks, Discontinue) VALUES "
                                      "(9, 'OB', 'Observation', 0)"));
        f.addVoucher(1, 1, {}, QStringLiteral("OB"));
        const qint32 edited = f.addVoucher(1, 1);
        f.open();
        QCOMPARE(shownVoucherNo(f), QStringLiteral("OA-1"));
        f.click(QStringLiteral("cmd_Edit"));
        f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->setBoundValue(QStringLiteral("OB"));
        f.messages.clear();
        f.click(QStringLiteral("cmd_New"));
        QCOMPARE(f.texts(), QStringList{QStringLiteral("Voucher Saved as OB-2")});
        QCOMPARE(f.screen->navigator().CurrentID, edited);
        QCOMPARE(shownVoucherNo(f), QStringLiteral("OB-2"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = 'OB-1'")),
                 1);
    }
};

QTEST_MAIN(TestVoucherSaves)
#include "tst_voucher_saves.moc"

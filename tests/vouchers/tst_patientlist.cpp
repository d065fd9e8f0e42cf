// The prescription screen's patient list, on every engine: the screen opens without loading
// the patients, typing a name lists the patients whose name begins with it (wildcards and
// apostrophes as letters) and completes it to the first of them, whose patient is loaded, and
// a saved patient is in the list afterwards.
#include "fixture.h"
#include "platform/ui/datacombo.h"
#include "vouchers/common/patientblock.h"
#include "vouchers/list/listscreens.h"
#include "vouchers/list/listvoucherscreen.h"

#include <QCheckBox>

using ui::DataCombo;
using voucherstest::Fixture;

namespace {

QStringList rowsOf(const DataCombo& combo)
{
    QStringList names;
    for (int row = 0; row < combo.rowCount(); ++row)
        names << combo.rowText(row);
    return names;
}

void addPatients(Fixture& f)
{
    const QStringList names{"Ali", "O'Brien", "O'Neil", "a_b", "axb", "a%c"};
    for (int i = 0; i < names.size(); ++i)
        f.addPatient(i + 1, names[i]);
}

} // namespace

class TestPatientList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("patientNumber");
        const QList<std::tuple<const char*, QString, QStringList, QString>> cases{
            {"apostrophe", "o'", {"O'Brien", "O'Neil"}, "2"},
            {"whole name with an apostrophe", "O'Neil", {"O'Neil"}, "3"},
            {"underscore", "a_", {"a_b"}, "4"},
            {"percent, whole name", "A%C", {"a%c"}, "6"},
            {"no such name", "Zoe", {}, ""},
        };
        for (const QString& engine : testdb::engines())
            for (const auto& [name, typed, listed, number] : cases)
                QTest::addRow("%s: %s", qPrintable(engine), name)
                    << engine << typed << listed << number;
    }
    void typing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        QFETCH(QString, patientNumber);
        Fixture f(engine);
        addPatients(f);
        f.open();
        auto* patients = f.find<DataCombo>(QStringLiteral("dbc_Patient"));
        QCOMPARE(patients->rowCount(), 0);
        f.click(QStringLiteral("cmd_New"));
        patients->setFocus();
        QTest::keyClicks(patients, typed);
        QCOMPARE(rowsOf(*patients), listed);
        QCOMPARE(patients->hasChosenRow(), !patientNumber.isEmpty());
        if (patientNumber.isEmpty())
            return;
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->text(), patientNumber);
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Phone"))->text(), QStringLiteral("0300"));
    }

    // Every screen with a patient name list hears at most one choice a key: the typed letter
    // and the list completing it are one, and the list following the patient shown is none.
    // Each choice shows the patient and the last visit, so that a key would wait for them
    // twice.
    void nameKeyIsOneChoice_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("screen");
        for (const QString& engine : testdb::engines())
            for (const char* screen :
                 {"frm_OAVoucher", "frm_OAVoucher2", "frm_DSVoucher", "frm_BKVoucher",
                  "frm_FRVoucher", "frm_RAVoucher", "frm_OAVoucher3", "frm_OAVoucher4",
                  "frm_OAVoucher5", "frm_OAVoucher6"})
                QTest::addRow("%s: %s", qPrintable(engine), screen) << engine << QString(screen);
    }
    void nameKeyIsOneChoice()
    {
        QFETCH(QString, engine);
        QFETCH(QString, screen);
        Fixture f(engine);
        addPatients(f);
        std::unique_ptr<vouchers::ListVoucherScreen> list(vouchers::createListScreen(screen));
        if (list)
            f.activate(list.get());
        else
            f.open(screen);
        f.click(QStringLiteral("cmd_New"));
        // Layout 6 begins a new patient's entry: the registered patients are listed once the
        // box is unticked.
        f.find<QCheckBox>(QStringLiteral("Chk_NewEntry"))->setChecked(false);
        auto* patients = f.find<DataCombo>(QStringLiteral("dbc_Patient"));
        auto* block = patients->parentWidget()->window()->findChild<vouchers::PatientBlock*>();
        QVERIFY(block);
        int choices = 0;
        connect(block, &vouchers::PatientBlock::nameChosen, this, [&] { ++choices; });
        patients->setFocus();
        for (const QChar key : QStringLiteral("o'n")) {
            choices = 0;
            QTest::keyClick(patients, key.toLatin1());
            QVERIFY2(choices <= 1,
                     qPrintable(QStringLiteral("%1 choices at '%2'").arg(choices).arg(key)));
        }
        QCOMPARE(patients->boundValue().toInt(), 3);
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->text(), QStringLiteral("3"));
    }

    void savedPatientListed_data() { testdb::addEngineRows(); }
    void savedPatientListed()
    {
        QFETCH(QString, engine);
        Fixture f(engine);
        addPatients(f);
        f.open();
        f.click(QStringLiteral("cmd_New"));
        f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->setBoundValue(QStringLiteral("OA"));
        f.find<DataCombo>(QStringLiteral("dbc_Address"))->setBoundValue(1);
        f.find<QCheckBox>(QStringLiteral("Chk_NewEntry"))->setChecked(true);
        auto* patients = f.find<DataCombo>(QStringLiteral("dbc_Patient"));
        patients->setFocus();
        QTest::keyClicks(patients, QStringLiteral("Sara Khan"));
        f.find<QLineEdit>(QStringLiteral("txt_Age"))->setText(QStringLiteral("30"));
        f.find<QLineEdit>(QStringLiteral("txt_Phone"))->setText(QStringLiteral("0300-1"));
        f.find<QLineEdit>(QStringLiteral("txt_Address"))->setText(QStringLiteral("House 4"));
        f.find<DataCombo>(QStringLiteral("dbc_Item"))->setBoundValue(1);
        f.find<QLineEdit>(QStringLiteral("txt_Days"))->setText(QStringLiteral("2"));
        f.click(QStringLiteral("cmd_AddPrescription"));
        f.click(QStringLiteral("cmd_New"));
        QCOMPARE(f.texts(), QStringList());

        QCOMPARE(rowsOf(*patients), QStringList{"Sara Khan"});
        QCOMPARE(patients->boundValue().toInt(), 7);
        f.click(QStringLiteral("cmd_New"));
        patients->setFocus();
        QTest::keyClicks(patients, QStringLiteral("sa"));
        QCOMPARE(rowsOf(*patients), QStringList{"Sara Khan"});
    }
};

QTEST_MAIN(TestPatientList)
#include "tst_patientlist.moc"

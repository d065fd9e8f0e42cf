#include "core/printing/protocol.h"
#include "fixture.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/picturebox.h"
#include "vouchers/common/detaillists.h"
#include "vouchers/common/prescriptionprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using ui::DataCombo;
using voucherstest::addScreenRows;
using voucherstest::Fixture;
using voucherstest::prefixOf;

namespace {

const QString kOA = QStringLiteral("frm_OAVoucher");
const QString kDS = QStringLiteral("frm_DSVoucher");

// Starts a new voucher with a complete, valid patient block for a new patient.
void beginValidNew(Fixture& f)
{
    f.click(QStringLiteral("cmd_New"));
    if (f.screen->objectName() == kOA)
        f.find<DataCombo>(QStringLiteral("dbc_VoucherType"))->setBoundValue(QStringLiteral("OA"));
    f.find<DataCombo>(QStringLiteral("dbc_Address"))->setBoundValue(1);
    f.find<QCheckBox>(QStringLiteral("Chk_NewEntry"))->setChecked(true);
    f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("Sara Khan"));
    f.find<QLineEdit>(QStringLiteral("txt_Age"))->setText(QStringLiteral("30"));
    f.find<QLineEdit>(QStringLiteral("txt_Phone"))->setText(QStringLiteral("0300-1234567"));
    f.find<QLineEdit>(QStringLiteral("txt_Address"))->setText(QStringLiteral("House 4, Street 9"));
}

QStringList gridLines(Fixture& f, const QString& grid)
{
    auto* g = f.find<ui::FlexGrid>(grid);
    QStringList lines;
    for (int row = 1; row < g->rows(); ++row)
        lines << g->textMatrix(row, 0);
    return lines;
}

} // namespace

class TestDSVoucher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both grid screens.
    void rightsWords_data();
    void rightsWords();
    void pictures_data() { addScreenRows(); }
    void pictures();
    void deleteChoosesNeighbour_data() { addScreenRows(); }
    void deleteChoosesNeighbour();
    void keepsDiscontinuedChoices_data() { addScreenRows(); }
    void keepsDiscontinuedChoices();
    // The discharge sheet's own.
    void opensWithItsOwnControls_data() { testdb::addEngineRows(); }
    void opensWithItsOwnControls();
    void validationOrder_data();
    void validationOrder();
    void newSaveWritesRows_data() { testdb::addEngineRows(); }
    void newSaveWritesRows();
    void updateKeepsKeyAndNumber_data() { testdb::addEngineRows(); }
    void updateKeepsKeyAndNumber();
    void numbering_data() { testdb::addEngineRows(); }
    void numbering();
    void goByNumber_data();
    void goByNumber();
    void navigatorWalksSheetsOnly_data() { testdb::addEngineRows(); }
    void navigatorWalksSheetsOnly();
    void carryOverAndBack_data() { testdb::addEngineRows(); }
    void carryOverAndBack();
    void defaultPrintStyle_data();
    void defaultPrintStyle();
    void printStyles_data();
    void printStyles();
    void historyPrint_data() { testdb::addEngineRows(); }
    void historyPrint();
    void cleanup() { voucherstest::closeViewers(); }
};

// ---- Both grid screens ---------------------------------------------------------------------

void TestDSVoucher::rightsWords_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("print");
    for (const QString& engine : testdb::engines())
        for (const QString& screen : voucherstest::kGridScreens) {
            const QString name = engine + '/' + screen + '/';
            QTest::newRow(qPrintable(name + "all"))
                << engine << screen << voucherstest::kAllRights << true << true << true << true;
            QTest::newRow(qPrintable(name + "print only"))
                << engine << screen << "ALLOWED, PRINT" << false << false << false << true;
            QTest::newRow(qPrintable(name + "add and edit"))
                << engine << screen << "ALLOWED, ADD NEW, EDIT" << true << true << false << false;
        }
}

// Both screens ask the prescription screens' rights; History follows the print right.
void TestDSVoucher::rightsWords()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, rights);
    QFETCH(bool, add);
    QFETCH(bool, edit);
    QFETCH(bool, remove);
    QFETCH(bool, print);
    Fixture f(engine, rights);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(1, 1, {}, prefixOf(screen));
    f.open(screen);
    QCOMPARE(f.rightsKeys, QStringList{QStringLiteral("mnuPatientOAVoucher")});
    QCOMPARE(f.find(QStringLiteral("cmd_New"))->isEnabled(), add);
    QCOMPARE(f.find(QStringLiteral("cmd_Edit"))->isEnabled(), edit);
    QCOMPARE(f.find(QStringLiteral("cmd_Delete"))->isEnabled(), remove);
    QCOMPARE(f.find(QStringLiteral("cmd_Print"))->isEnabled(), print);
    QCOMPARE(f.find(QStringLiteral("cmd_Search"))->isEnabled(), print);
}

// Slot 3 only on a new voucher; Clear 2 then Update empties slot 2 of that voucher alone.
void TestDSVoucher::pictures()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QTemporaryDir dir;
    const QByteArray red = voucherstest::jpegBytes(Qt::red);
    const QString redFile = voucherstest::writeFile(dir, "red.jpg", red);
    Fixture f(engine);
    f.open(screen);
    beginValidNew(f);
    f.nextFile = redFile;
    f.click(QStringLiteral("Cmd_AddImage3rd"));
    f.click(QStringLiteral("cmd_New"));
    const qint32 first = f.screen->navigator().CurrentID;
    db::Recordset row = f.db().execute(QStringLiteral("SELECT * FROM Voucher"));
    QVERIFY(row.isNull("VoucherImage"));
    QVERIFY(row.isNull("VoucherImage2"));
    QCOMPARE(row.value("VoucherImage3").toByteArray(), red);

    beginValidNew(f);
    f.click(QStringLiteral("Cmd_AddImage1st"));
    f.click(QStringLiteral("Cmd_AddImage2nd"));
    f.click(QStringLiteral("cmd_New"));
    const qint32 second = f.screen->navigator().CurrentID;
    f.click(QStringLiteral("cmd_Edit"));
    f.click(QStringLiteral("Cmd_ClearImage2nd"));
    f.click(QStringLiteral("cmd_New"));
    row = f.db().execute(QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {second});
    QCOMPARE(row.value("VoucherImage").toByteArray(), red);
    QVERIFY(row.isNull("VoucherImage2"));
    row = f.db().execute(QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {first});
    QCOMPARE(row.value("VoucherImage3").toByteArray(), red);
}

// The delete shows the previous voucher, else the next; the last one leaves the empty state.
void TestDSVoucher::deleteChoosesNeighbour()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const QString prefix = prefixOf(screen);
    const qint32 one = f.addVoucher(1, 1, {}, prefix);
    f.addLine(one, "ADVISED", {{"SegmentID", 1}});
    f.addVoucher(2, 1, {}, prefix);
    f.open(screen);
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.screen->navigator().Rs.text("VoucherNo"), prefix + QStringLiteral("-1"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/1"));
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 1);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:0/0"));
    QVERIFY(!f.find(QStringLiteral("cmd_Edit"))->isEnabled());
    QVERIFY(!f.find(QStringLiteral("cmd_Delete"))->isEnabled());
}

// A voucher keeps its address and type when they have been discontinued since; the lists
// offer them only while that voucher is shown.
void TestDSVoucher::keepsDiscontinuedChoices()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const QString prefix = prefixOf(screen);
    f.addVoucher(1, 1, {}, prefix);
    const qint32 key = f.addVoucher(2, 1, {}, prefix);
    f.db().execute(QStringLiteral("UPDATE Voucher SET AddressID = 2 WHERE VoucherID = ?"), {key});
    f.db().execute(QStringLiteral("UPDATE VoucherTypeInfo SET Discontinue = 1"));
    f.open(screen);
    auto* address = f.find<DataCombo>(QStringLiteral("dbc_Address"));
    QCOMPARE(address->text(), QStringLiteral("Old Wing"));
    f.click(QStringLiteral("cmd_Edit"));
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(),
             QStringList{QStringLiteral("Are you sure you want to Edit this Record...")});
    const db::Recordset row =
        f.db().execute(QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {key});
    QCOMPARE(row.integer("AddressID"), 2);
    QCOMPARE(row.text("VoucherType"), prefix);
    QCOMPARE(row.text("VoucherNo"), prefix + QStringLiteral("-2"));
    f.click(QStringLiteral("cmd_Previous"));
    QCOMPARE(address->text(), QStringLiteral("Main Clinic"));
    QCOMPARE(address->rowWithKey(2), -1);
}

// ---- The discharge sheet -------------------------------------------------------------------

void TestDSVoucher::opensWithItsOwnControls()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.db().execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, VoucherType, AddressID, "
                                  "PatientID, DoctorID) VALUES ('DS-1', 'DS', 1, 1, 1)"));
    f.open(kDS);
    QCOMPARE(f.screen->windowTitle(), QStringLiteral(" Patients Discharge Sheet Entry"));
    QCOMPARE(f.find<QLabel>(QStringLiteral("lbl_Caption"))->text(),
             QStringLiteral("Patients Discharge Sheet Entry"));
    auto* types = f.find<DataCombo>(QStringLiteral("dbc_VoucherType"));
    QCOMPARE(types->text(), QStringLiteral("DS - DISCHARGE SHEET"));
    QCOMPARE(types->boundValue().toString(), QStringLiteral("DS"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Examination"))->maxLength(), 100);
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Diagnosis"))->maxLength(), 100);
    QVERIFY(!f.find(QStringLiteral("dtp_injuryDate"))->isEnabled());
    auto* styles = f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"));
    QCOMPARE(styles->count(), 8);
    QCOMPARE(styles->itemText(7), QStringLiteral("Style 8"));
    QCOMPARE(f.find<QTabWidget>(QStringLiteral("SSTab1"))->count(), 6);
    // A sheet without dates shows today's.
    QCOMPARE(f.find<ui::DateBox>(QStringLiteral("dtp_Date"))->date(), QDate(2024, 1, 5));
    QCOMPARE(f.find<ui::DateBox>(QStringLiteral("dtp_injuryDate"))->date(), QDate(2024, 1, 5));

    // New: the patient number has the focus, the remarks name the number.
    f.click(QStringLiteral("cmd_New"));
    QVERIFY(f.find(QStringLiteral("txt_PatientID"))->hasFocus());
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("Patient Detail Entry V.No. 2"));
    QCOMPARE(f.find<ui::DateBox>(QStringLiteral("dtp_injuryDate"))->date(), QDate(2024, 1, 5));
    QVERIFY(f.find(QStringLiteral("txt_Examination"))->isEnabled());
    // Enter in the injury date moves on, as in the entry date.
    f.find(QStringLiteral("dtp_injuryDate"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(f.find(QStringLiteral("txt_PatientID"))->hasFocus());
    f.find(QStringLiteral("txt_Examination"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(f.find(QStringLiteral("txt_Diagnosis"))->hasFocus());
}

void TestDSVoucher::validationOrder_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("message");
    const QStringList messages{"Please Select The Hospital Address",
                               "Invalid or Missing V.No.",
                               "Invalid or Missing Patient ID",
                               "Patient Name is missing...",
                               "Invalid or Missing Age",
                               "Invalid or Missing Phone No",
                               "Invalid or Missing Patient Address",
                               "Invalid Patient ID..."};
    for (const QString& engine : testdb::engines())
        for (int check = 0; check < messages.size(); ++check)
            QTest::newRow(qPrintable(engine + '/' + messages[check]))
                << engine << check << messages[check];
}

// Each row breaks one check and every later one: the first broken check speaks. The last is
// a new sheet for a patient number that names no patient, "New Entry" unticked.
void TestDSVoucher::validationOrder()
{
    QFETCH(QString, engine);
    QFETCH(int, failing);
    QFETCH(QString, message);
    Fixture f(engine);
    f.open(kDS);
    beginValidNew(f);
    f.find<QCheckBox>(QStringLiteral("Chk_NewEntry"))->setChecked(false);
    // The number box has the focus: the unknown number empties the patient's fields.
    f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->setText(QStringLiteral("99"));
    f.find<QLineEdit>(QStringLiteral("txt_Age"))->setText(QStringLiteral("30"));
    f.find<QLineEdit>(QStringLiteral("txt_Phone"))->setText(QStringLiteral("0300-1234567"));
    f.find<QLineEdit>(QStringLiteral("txt_Address"))->setText(QStringLiteral("House 4"));
    const QList<std::function<void()>> breaks{
        [&] { f.find<DataCombo>(QStringLiteral("dbc_Address"))->setText(QStringLiteral("x")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_VNo"))->setText(QStringLiteral("0")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->setText(QString()); },
        [&] { f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral(" ")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_Age"))->setText(QStringLiteral("0")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_Phone"))->setText(QStringLiteral("  ")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_Address"))->clear(); },
        [] {},
    };
    for (int check = failing; check < breaks.size(); ++check)
        breaks[check]();
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList{message});
    if (failing == breaks.size() - 1)
        QCOMPARE(f.messages.first().title, QStringLiteral("Repetation Discouraged"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
    QCOMPARE(f.screen->voucherMode(), int(vouchers::New));
}

// All sixteen columns and the lines in the order of the lists.
void TestDSVoucher::newSaveWritesRows()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.open(kDS);
    beginValidNew(f);
    f.find<ui::DateBox>(QStringLiteral("dtp_injuryDate"))->setDate(QDate(2023, 12, 30));
    f.find<QLineEdit>(QStringLiteral("txt_Examination"))->setText(QStringLiteral("O'Neil test"));
    f.find<QLineEdit>(QStringLiteral("txt_Diagnosis"))->setText(QStringLiteral("Fracture\r\nleft"));
    f.find<QLineEdit>(QStringLiteral("txt_Amount"))->setText(QStringLiteral("1500"));
    f.find<QCheckBox>(QStringLiteral("Chk_Panel"))->setChecked(true);
    // The lists are filled in the reverse of their saving order.
    auto* screen = f.screen.get();
    const QVector<vouchers::DetailList*>& lists = screen->detailLists();
    lists[4]->setLines({{"1", "101", "Panadol", "2", "2", "Twice a day", "5"}});
    lists[3]->setLines({{"1", "1", "Diet", "3", "1", "Sugar"}});
    lists[2]->setLines({{"2", "1", "Exercise", "2", "2", "Walk daily"}});
    lists[1]->setLines({{"2", "1", "Exercise", "1", "1", "Rest"}});
    lists[0]->setLines({{"1", "11", "Diabetes", "High"}});
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());

    const db::Recordset row = f.db().execute(QStringLiteral("SELECT * FROM Voucher"));
    QCOMPARE(row.recordCount(), 1);
    QCOMPARE(row.text("VoucherNo"), QStringLiteral("DS-1"));
    QCOMPARE(row.text("VoucherType"), QStringLiteral("DS"));
    QCOMPARE(db::toDate(row.value("VoucherDate")), QDate(2024, 1, 5));
    QCOMPARE(db::toDate(row.value("injuryDate")), QDate(2023, 12, 30));
    QCOMPARE(row.integer("AddressID"), 1);
    QCOMPARE(row.integer("PatientID"), 1);
    QCOMPARE(row.value("Amount").toDouble(), 1500.0);
    QCOMPARE(row.integer("PanelCase"), 1);
    QCOMPARE(row.integer("DoctorID"), 1);
    QCOMPARE(row.text("Remarks"), QStringLiteral("Patient Detail Entry V.No. 1"));
    QCOMPARE(row.text("Examination"), QStringLiteral("O'Neil test"));
    QCOMPARE(row.text("Diagnosis"), QStringLiteral("Fractureleft"));
    const db::Recordset lines =
        f.db().execute(QStringLiteral("SELECT Type FROM VoucherDetails ORDER BY VoucherDetailID"));
    QCOMPARE(testdb::columnTexts(lines, "Type"),
             (QStringList{"OTHERDETAIL", "ADVISED", "THERAPY", "AVOID", "PRESCRIPTION"}));
    // The saved sheet is shown with its own fields.
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Diagnosis"))->text(),
             QStringLiteral("Fractureleft"));
    QCOMPARE(f.find<ui::DateBox>(QStringLiteral("dtp_injuryDate"))->date(), QDate(2023, 12, 30));

    // Grabbed for a look at the saved sheet as a user sees it.
    if (!qEnvironmentVariableIsEmpty("TIBRA_SCREENSHOT_DIR")) {
        f.screen->resize(1100, 760);
        f.screen->grab().save(qEnvironmentVariable("TIBRA_SCREENSHOT_DIR") +
                              QStringLiteral("/dsvoucher-%1.png").arg(engine));
    }
}

// An update replaces the lines, keeps the key and "DS-17", and writes "Panel Case" both ways.
void TestDSVoucher::updateKeepsKeyAndNumber()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 key = f.addVoucher(17, 1, {}, QStringLiteral("DS"));
    f.addLine(key, "ADVISED", {{"SegmentID", 1}});
    f.open(kDS);
    for (const bool panel : {true, false}) {
        f.click(QStringLiteral("cmd_Edit"));
        f.find<QCheckBox>(QStringLiteral("Chk_Panel"))->setChecked(panel);
        f.screen->detailLists()[1]->setLines({{"2", "1", "Exercise", "2", "2", "Walk daily"}});
        f.click(QStringLiteral("cmd_New"));
        QCOMPARE(f.texts(),
                 QStringList{QStringLiteral("Are you sure you want to Edit this Record...")});
        f.messages.clear();
        const db::Recordset row = f.db().execute(QStringLiteral("SELECT * FROM Voucher"));
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.integer("VoucherID"), key);
        QCOMPARE(row.text("VoucherNo"), QStringLiteral("DS-17"));
        QCOMPARE(row.integer("PanelCase"), panel ? 1 : 0);
        QCOMPARE(testdb::columnTexts(
                     f.db().execute(QStringLiteral("SELECT SegmentID FROM VoucherDetails")),
                     "SegmentID"),
                 QStringList{"2"});
        QCOMPARE(f.screen->navigator().CurrentID, key);
    }
}

// DS-1, DS-2, DS-9 and OA-50 give 10; a tail that is not a number is skipped.
void TestDSVoucher::numbering()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    for (int n : {1, 2, 9})
        f.addVoucher(n, 1, {}, QStringLiteral("DS"));
    f.addVoucher(50, 1, {}, QStringLiteral("OA"));
    f.db().execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, VoucherType, PatientID, "
                                  "DoctorID) VALUES ('DS-12A', 'DS', 1, 1)"));
    f.open(kDS);
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("10"));
    f.click(QStringLiteral("cmd_Close")); // Cancel, Yes

    // Another workstation takes number 10 meanwhile: the sheet is saved under 11, and said so.
    beginValidNew(f);
    f.database->openAnother().execute(
        QStringLiteral("INSERT INTO Voucher (VoucherNo, VoucherType, PatientID, DoctorID) "
                       "VALUES ('DS-10', 'DS', 1, 1)"));
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Voucher Saved as DS-11")});
    QCOMPARE(f.screen->navigator().Rs.text("VoucherNo"), QStringLiteral("DS-11"));
}

void TestDSVoucher::goByNumber_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    for (const QString& engine : testdb::engines()) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + name));
        };
        row("/found") << engine << "7"
                      << ""
                      << "DS-7";
        row("/leading zero") << engine << "07"
                             << "Sorry.. Voucher No Not Found..."
                             << "DS-9";
        row("/absent") << engine << "8"
                       << "Sorry.. Voucher No Not Found..."
                       << "DS-9";
        row("/other type") << engine << "5"
                           << "Sorry.. Voucher No Not Found..."
                           << "DS-9";
        row("/zero") << engine << "0"
                     << "Invalid Voucher No..."
                     << "DS-9";
        row("/empty") << engine << ""
                      << "Invalid Voucher No..."
                      << "DS-9";
        row("/letters") << engine << "abc"
                        << "Invalid Voucher No..."
                        << "DS-9";
    }
}

void TestDSVoucher::goByNumber()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(7, 1, {}, QStringLiteral("DS"));
    f.addVoucher(5, 1, {}, QStringLiteral("OA"));
    f.addVoucher(9, 1, {}, QStringLiteral("DS"));
    f.open(kDS);
    f.find<QLineEdit>(QStringLiteral("txt_VNo"))->setText(typed);
    f.click(QStringLiteral("cmd_GO"));
    QCOMPARE(f.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.screen->navigator().Rs.text("VoucherNo"), shown);
}

// A type ending in "DS" is no discharge sheet: its "ADS-5" is neither walked nor rewritten.
void TestDSVoucher::navigatorWalksSheetsOnly()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addVoucher(3, 1, {}, QStringLiteral("DS"));
    f.addVoucher(5, 1, {}, QStringLiteral("ADS"));
    f.open(kDS);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/1"));
    QCOMPARE(f.screen->navigator().Rs.text("VoucherNo"), QStringLiteral("DS-3"));
    f.click(QStringLiteral("cmd_Next"));
    QCOMPARE(f.screen->navigator().Rs.text("VoucherNo"), QStringLiteral("DS-3"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = 'ADS-5'")), 1);
}

// The last visit a prescription: examination and diagnosis empty, injury date today; a
// patient without a visit then takes the carry-over out again.
void TestDSVoucher::carryOverAndBack()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addPatient(2, QStringLiteral("Bano"));
    const qint32 visit = f.addVoucher(4, 1, QStringLiteral("Prescribed"), QStringLiteral("OA"));
    f.addLine(visit, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 5}});
    f.open(kDS);
    f.click(QStringLiteral("cmd_New"));
    auto* examination = f.find<QLineEdit>(QStringLiteral("txt_Examination"));
    auto* diagnosis = f.find<QLineEdit>(QStringLiteral("txt_Diagnosis"));
    auto* injury = f.find<ui::DateBox>(QStringLiteral("dtp_injuryDate"));
    examination->setText(QStringLiteral("Typed"));
    diagnosis->setText(QStringLiteral("Typed too"));
    injury->setDate(QDate(2023, 6, 1));
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("1"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("Prescribed"));
    QCOMPARE(examination->text(), QString());
    QCOMPARE(diagnosis->text(), QString());
    QCOMPARE(injury->date(), QDate(2024, 1, 5));
    QCOMPARE(gridLines(f, QStringLiteral("Grid")), QStringList{"1"});

    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("2"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("Patient Detail Entry V.No. 1"));
    QCOMPARE(examination->text(), QStringLiteral("Typed"));
    QCOMPARE(diagnosis->text(), QStringLiteral("Typed too"));
    QCOMPARE(injury->date(), QDate(2023, 6, 1));
    QCOMPARE(gridLines(f, QStringLiteral("Grid")), QStringList());
}

void TestDSVoucher::defaultPrintStyle_data()
{
    QTest::addColumn<int>("configured");
    QTest::addColumn<QString>("shown");
    QTest::newRow("3") << 3 << "Style 4";
    QTest::newRow("7") << 7 << "Style 8";
    QTest::newRow("8") << 8 << "Style 1";
    QTest::newRow("9") << 9 << "Style 1";
    QTest::newRow("10") << 10 << "Style 1";
}

void TestDSVoucher::defaultPrintStyle()
{
    QFETCH(int, configured);
    QFETCH(QString, shown);
    Fixture f(QStringLiteral("sqlite"), voucherstest::kAllRights, configured);
    f.open(kDS);
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->currentText(), shown);
}

void TestDSVoucher::printStyles_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("urdu");
    QTest::addColumn<bool>("flag");
    const char* const designs[] = {"rpt_OAVoucher",  "rpt_OAVoucher", "rpt_OAVoucher3",
                                   "rpt_OAVoucher4", "rpt_OAVoucher", "rpt_OAVoucher",
                                   "rpt_OAVoucher",  "rpt_OAVoucher"};
    for (const QString& engine : testdb::engines())
        for (int style = 0; style < 8; ++style)
            QTest::newRow(qPrintable(engine + QStringLiteral("/Style %1").arg(style + 1)))
                << engine << style << designs[style] << (style == 2) << (style != 0);
}

void TestDSVoucher::printStyles()
{
    QFETCH(QString, engine);
    QFETCH(int, style);
    QFETCH(QString, design);
    QFETCH(bool, urdu);
    QFETCH(bool, flag);
    Fixture f(engine);
    f.addPatient(12, QStringLiteral("Ali"));
    const qint32 key = f.addVoucher(5, 12, {}, QStringLiteral("DS"));
    f.addLine(key, "ADVISED", {{"SegmentID", 1}});
    f.addLine(key, "THERAPY", {{"SegmentID", 2}});
    f.addLine(key, "AVOID", {{"SegmentID", 3}});
    f.open(kDS);
    f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->setCurrentIndex(style);
    f.click(QStringLiteral("cmd_Print"));
    QCOMPARE(f.texts(), QStringList());
    const QList<frm_ReportViewer*> opened = voucherstest::viewers();
    QCOMPARE(opened.size(), 1);
    const report::Report& report = *opened.first()->Temp;
    QCOMPARE(report.name(), design);
    QCOMPARE(report.formula(2).toString(),
             urdu ? printing::UrduInstructionHeading
                  : QStringLiteral("Patient ID & Name : 12 - Ali, As On Date : 06-Jan-2024"));
    QCOMPARE(report.formula(4).toBool(), flag);
    QCOMPARE(report.subreport("rpt_Therapy.rpt")->formula(1).toString(),
             urdu ? QStringLiteral("Rest, Walk daily") : QString());
    QCOMPARE(report.subreport("rpt_Avoid.rpt")->formula(1).toString(),
             urdu ? QStringLiteral("Cheeni") : QString());
    if (!qEnvironmentVariableIsEmpty("TIBRA_SCREENSHOT_DIR"))
        report.writePdf(qEnvironmentVariable("TIBRA_SCREENSHOT_DIR") +
                        QStringLiteral("/dsvoucher-%1-style%2.pdf").arg(engine).arg(style + 1));
}

// The history on its own design; a sheet without its patient row finds nothing to print.
void TestDSVoucher::historyPrint()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(12, QStringLiteral("Ali"));
    f.addVoucher(1, 12, {}, QStringLiteral("DS"));
    f.addVoucher(2, 12, {}, QStringLiteral("OA"));
    f.open(kDS);
    f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->setCurrentIndex(5);
    f.click(QStringLiteral("cmd_Search"));
    QCOMPARE(f.texts(), QStringList());
    const QList<frm_ReportViewer*> opened = voucherstest::viewers();
    QCOMPARE(opened.size(), 1);
    const report::Report& report = *opened.first()->Temp;
    QCOMPARE(report.name(), QStringLiteral("rpt_OAVoucher2"));
    QCOMPARE(report.dataSource().recordCount(), 2);
    QCOMPARE(report.formula(4).toBool(), true);
    voucherstest::closeViewers();

    f.db().execute(QStringLiteral("DELETE FROM PatientsInfo"));
    f.click(QStringLiteral("cmd_Print"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral("No Data Found To Preview Report....")});
    f.messages.clear();
    f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->clear();
    f.click(QStringLiteral("cmd_Search"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Invalid or Missing Patient ID")});
}

QTEST_MAIN(TestDSVoucher)
#include "tst_dsvoucher.moc"

#include "core/printing/protocol.h"
#include "fixture.h"
#include "platform/db/values.h"
#include "platform/report/report.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "vouchers/common/detaillists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using ui::DataCombo;
using voucherstest::Fixture;

namespace {

struct Screen
{
    const char* name;
    const char* prefix;
    const char* windowTitle;
};

const Screen kScreens[] = {
    {"frm_BKVoucher", "BK", " Patients BK (Backache) Detail Information"},
    {"frm_FRVoucher", "FR", " Patients FR (Fracture) Detail Information"},
    {"frm_RAVoucher", "RA", " Patients RA (Rheumatod Arthritis) Detail Information"},
};

// One row per engine and detail screen.
void addScreenRows()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("title");
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens)
            QTest::newRow(qPrintable(engine + '/' + screen.name))
                << engine << QString(screen.name) << QString(screen.prefix)
                << QString(screen.windowTitle);
}

// A stored detail voucher as the screens write one: no type.
qint32 addDetailVoucher(Fixture& f, const QString& prefix, int number, int patientId)
{
    f.db().execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, VoucherDate, AddressID, "
                                  "PatientID, Amount, Revisit, PanelCase, Remarks, DoctorID) "
                                  "VALUES (?, ?, 1, ?, 0, 0, 0, 'stored', 1)"),
                   {prefix + '-' + QString::number(number), QDate(2024, 1, 2), patientId});
    return qint32(f.db().lastInsertId());
}

// Starts a new voucher for a new patient with a complete patient block, typed as the user
// types.
void beginValidNew(Fixture& f)
{
    f.click(QStringLiteral("cmd_New"));
    f.find<DataCombo>(QStringLiteral("dbc_Address"))->setBoundValue(1);
    QTest::keyClick(f.find(QStringLiteral("Chk_NewEntry")), Qt::Key_Space);
    f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("O'Brien"));
    f.type(QStringLiteral("txt_Age"), QStringLiteral("45.5"));
    f.type(QStringLiteral("txt_Phone"), QStringLiteral("0300-1234567"));
    f.type(QStringLiteral("txt_Address"), QStringLiteral("House 4, Street 9"));
}

struct Printed
{
    QString design;
    QString title;
    QVariantList formulas; // 1 to 4
    QStringList columns;
    QList<int> subreportRows;
};

// Runs an action and keeps what reached the printer; nothing when nothing was printed.
std::optional<Printed> printed(const std::function<void()>& action)
{
    std::optional<Printed> result;
    report::setPrintHandler([&](const report::Report& r, const QString&) {
        Printed p{r.name(), r.reportTitle(), {}, {}, {}};
        for (int i = 1; i <= 4; ++i)
            p.formulas << r.formula(i);
        const db::Recordset& main = r.dataSource();
        for (int c = 0; c < main.fieldCount(); ++c)
            p.columns << main.fieldName(c);
        for (const QString& name : printing::kPrescriptionSubreports)
            p.subreportRows << r.subreport(name)->dataSource().recordCount();
        result = p;
        return true;
    });
    action();
    report::setPrintHandler(nullptr);
    return result;
}

QString shownNo(Fixture& f)
{
    return f.screen->navigator().Rs.text("VoucherNo");
}

} // namespace

class TestDetailVouchers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithItsCaptions_data() { addScreenRows(); }
    void opensWithItsCaptions();
    void firstNewVoucher_data() { addScreenRows(); }
    void firstNewVoucher();
    void numbersAfterTheHighest_data() { addScreenRows(); }
    void numbersAfterTheHighest();
    void walksItsOwnPrefixOnly_data() { addScreenRows(); }
    void walksItsOwnPrefixOnly();
    void goByNumericValue_data() { addScreenRows(); }
    void goByNumericValue();
    void validationOrder_data();
    void validationOrder();
    void lastVisitStaysInThePanel_data() { addScreenRows(); }
    void lastVisitStaysInThePanel();
    void updateKeepsNumberAndDoctor_data() { addScreenRows(); }
    void updateKeepsNumberAndDoctor();
    void printsOnTheLetterhead_data();
    void printsOnTheLetterhead();
    void printWithoutPatientRow_data() { addScreenRows(); }
    void printWithoutPatientRow();
    void productCodeAndDose_data();
    void productCodeAndDose();
    void updateShowsTheEditedVoucher_data() { addScreenRows(); }
    void updateShowsTheEditedVoucher();
    void deleteShowsTheNeighbour_data() { addScreenRows(); }
    void deleteShowsTheNeighbour();
    void addInBrowseDoesNothing_data() { addScreenRows(); }
    void addInBrowseDoesNothing();
    void rightsWords_data();
    void rightsWords();
    void cleanup() { voucherstest::closeViewers(); }
};

void TestDetailVouchers::opensWithItsCaptions()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, title);
    Fixture f(engine, voucherstest::kAllRights, 3);
    f.open(screen);
    QCOMPARE(f.screen->objectName(), screen);
    QCOMPARE(f.screen->windowTitle(), title);
    QCOMPARE(f.find<QLabel>(QStringLiteral("lbl_Caption"))->text(), title.mid(1));
    auto* pages = f.find<QTabWidget>(QStringLiteral("SSTab1"));
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    QCOMPARE(captions, (QStringList{"&1.Other Diseases", "&2.Advised Sec.", "&3.Physio Therapy",
                                    "&4.Avoid/Dont Take", "&5.Prescription Info"}));
    // Two styles, the first preset whatever the prescription screens' default.
    auto* styles = f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"));
    QCOMPARE(styles->count(), 2);
    QCOMPARE(styles->itemText(1), QStringLiteral("Style-2"));
    QCOMPARE(styles->currentIndex(), 0);
    QCOMPARE(f.find<QPushButton>(QStringLiteral("cmd_Search"))->text(), QStringLiteral("Searc&h"));
    QVERIFY(f.find(QStringLiteral("dbc_VoucherType"))->isHidden());
    QVERIFY(f.find(QStringLiteral("txt_PhysioCharges"))->isHidden());
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_PatientValue"))->maxLength(), 50);
    QCOMPARE(f.find<QGroupBox>(QStringLiteral("Frame9"))->title(),
             QString(36, ' ') + QStringLiteral("* LAST VISIT DETAIL *"));
    QCOMPARE(f.rightsKeys.value(0), QStringLiteral("mnuPatientOAVoucher"));
}

// New on an empty set: number 1 with its remarks, stored under the prefix without a type.
void TestDetailVouchers::firstNewVoucher()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.open(screen);
    beginValidNew(f);
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("1"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("Patient ") + prefix + QStringLiteral(".V.No. 1"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/1"));
    f.find<QLineEdit>(QStringLiteral("txt_Revisit"))->setText(QStringLiteral("7"));
    QTest::keyClick(f.find(QStringLiteral("Chk_Panel")), Qt::Key_Space);
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());

    const db::Recordset row = f.db().execute(QStringLiteral("SELECT * FROM Voucher"));
    QCOMPARE(row.recordCount(), 1);
    QCOMPARE(row.text("VoucherNo"), prefix + QStringLiteral("-1"));
    QVERIFY(row.value("VoucherType").isNull());
    QCOMPARE(row.integer("DoctorID"), 1);
    QCOMPARE(row.value("Amount").toDouble(), 0.0);
    QCOMPARE(row.value("Revisit").toDouble(), 7.0);
    QCOMPARE(row.integer("PanelCase"), 1);
    const db::Recordset patient = f.db().execute(
        QStringLiteral("SELECT PatientName, Age, LoginID FROM PatientsInfo WHERE PatientID = ?"),
        {row.value("PatientID")});
    QCOMPARE(patient.text("PatientName"), QStringLiteral("O'Brien"));
    QCOMPARE(patient.value("Age").toDouble(), 45.5);
    QCOMPARE(patient.integer("LoginID"), 7);
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-1"));
}

void TestDetailVouchers::numbersAfterTheHighest()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addDetailVoucher(f, prefix, 9, 1);
    addDetailVoucher(f, prefix, 10, 1);
    // Another complaint's higher number is no concern of this screen's.
    addDetailVoucher(f, prefix == "BK" ? "FR" : "BK", 40, 1);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_VNo"))->text(), QStringLiteral("11"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("Patient ") + prefix + QStringLiteral(".V.No. 11"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:3/3"));
    QVERIFY(f.find(QStringLiteral("txt_PatientID"))->hasFocus());
    QVERIFY(!f.find(QStringLiteral("cmd_Search"))->isEnabled());
}

// The other prefixes' vouchers, and the prescriptions, are never walked.
void TestDetailVouchers::walksItsOwnPrefixOnly()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    for (const Screen& other : kScreens)
        addDetailVoucher(f, other.prefix, 3, 1);
    f.addVoucher(4, 1);
    addDetailVoucher(f, QStringLiteral("X") + prefix, 5, 1);
    f.open(screen);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/1"));
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-3"));
    for (const char* button : {"cmd_First", "cmd_Previous", "cmd_Next", "cmd_Last"}) {
        f.click(QLatin1String(button));
        QCOMPARE(shownNo(f), prefix + QStringLiteral("-3"));
    }
}

void TestDetailVouchers::goByNumericValue()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    for (int n : {5, 12, 20})
        addDetailVoucher(f, prefix, n, 1);
    f.open(screen);
    f.type(QStringLiteral("txt_VNo"), QStringLiteral("012"));
    f.click(QStringLiteral("cmd_GO"));
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-12"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/3"));
    f.type(QStringLiteral("txt_VNo"), QStringLiteral("13"));
    f.click(QStringLiteral("cmd_GO"));
    QCOMPARE(f.texts(), QStringList{"Sorry.. Voucher No Not Found..."});
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-12"));
}

void TestDetailVouchers::validationOrder_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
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
        for (const Screen& screen : kScreens)
            for (int check = 0; check < messages.size(); ++check)
                QTest::newRow(qPrintable(engine + '/' + screen.name + '/' + messages[check]))
                    << engine << QString(screen.name) << check << messages[check];
}

// Each row breaks one check and every later one: the first broken check speaks. The last is
// a new voucher for a patient number that names no patient, "New Entry" unticked.
void TestDetailVouchers::validationOrder()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(int, failing);
    QFETCH(QString, message);
    Fixture f(engine);
    f.open(screen);
    beginValidNew(f);
    QTest::keyClick(f.find(QStringLiteral("Chk_NewEntry")), Qt::Key_Space);
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("99"));
    f.type(QStringLiteral("txt_Age"), QStringLiteral("30"));
    f.type(QStringLiteral("txt_Phone"), QStringLiteral("0300-1234567"));
    f.type(QStringLiteral("txt_Address"), QStringLiteral("House 4"));
    const QList<std::function<void()>> breaks{
        [&] { f.find<DataCombo>(QStringLiteral("dbc_Address"))->setText(QStringLiteral("x")); },
        [&] { f.find<QLineEdit>(QStringLiteral("txt_VNo"))->setText(QStringLiteral("0")); },
        [&] { f.type(QStringLiteral("txt_PatientID"), QString()); },
        [&] { f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral(" ")); },
        [&] { f.type(QStringLiteral("txt_Age"), QStringLiteral("0")); },
        [&] { f.type(QStringLiteral("txt_Phone"), QStringLiteral("  ")); },
        [&] { f.type(QStringLiteral("txt_Address"), QString()); },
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

// The previous voucher of any kind shows in the panel; the caption stays, nothing is carried
// into the entry, and a name chosen while "New Entry" is ticked loads its patient.
void TestDetailVouchers::lastVisitStaysInThePanel()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    f.addPatient(2, QStringLiteral("Bilal"));
    const qint32 previous = f.addVoucher(3, 1, QStringLiteral("old remarks"));
    f.addLine(previous, QStringLiteral("PRESCRIPTION"), {{"ProductID", 1}, {"DoseID", 2}});
    const QString caption = QString(36, ' ') + QStringLiteral("* LAST VISIT DETAIL *");
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    f.type(QStringLiteral("txt_PatientID"), QStringLiteral("1"));
    auto* panel = f.find<ui::FlexGrid>(QStringLiteral("Grid_Prv"));
    QVERIFY(panel->rows() > 1);
    QCOMPARE(panel->textMatrix(1, 1), QStringLiteral("Panadol"));
    QCOMPARE(f.find<QGroupBox>(QStringLiteral("Frame9"))->title(), caption);
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Remarks"))->text(),
             QStringLiteral("Patient ") + prefix + QStringLiteral(".V.No. 1"));
    for (vouchers::DetailList* list : f.screen->detailLists())
        QCOMPARE(list->lines().size(), 0);

    QTest::keyClick(f.find(QStringLiteral("Chk_NewEntry")), Qt::Key_Space);
    auto* names = f.find<DataCombo>(QStringLiteral("dbc_Patient"));
    names->setFocus();
    names->setText(QString());
    QTest::keyClicks(names, QStringLiteral("Bilal"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->text(), QStringLiteral("2"));
}

// An update rewrites the shown fields and keeps the number and the doctor.
void TestDetailVouchers::updateKeepsNumberAndDoctor()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    const qint32 key = addDetailVoucher(f, prefix, 4, 1);
    f.db().execute(QStringLiteral("UPDATE Voucher SET DoctorID = 3 WHERE VoucherID = ?"), {key});
    f.open(screen);
    f.click(QStringLiteral("cmd_Edit"));
    QVERIFY(f.find(QStringLiteral("dbc_Patient"))->hasFocus());
    QCOMPARE(f.texts(), QStringList{"Are you sure you want to Edit this Record..."});
    f.type(QStringLiteral("txt_Remarks"), QStringLiteral("back again"));
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());
    const db::Recordset row = f.db().execute(
        QStringLiteral("SELECT VoucherNo, DoctorID, Remarks, VoucherType FROM Voucher"));
    QCOMPARE(row.recordCount(), 1);
    QCOMPARE(row.text("VoucherNo"), prefix + QStringLiteral("-4"));
    QCOMPARE(row.integer("DoctorID"), 3);
    QCOMPARE(row.text("Remarks"), QStringLiteral("back again"));
    QVERIFY(row.value("VoucherType").isNull());
}

void TestDetailVouchers::printsOnTheLetterhead_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("patientChosen");
    QTest::addColumn<bool>("flag");
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens) {
            const QString name = engine + '/' + screen.name + '/';
            QTest::newRow(qPrintable(name + "Style-1"))
                << engine << QString(screen.name) << 0 << true << false;
            QTest::newRow(qPrintable(name + "Style-2"))
                << engine << QString(screen.name) << 1 << true << true;
            QTest::newRow(qPrintable(name + "none chosen, no patient in the list"))
                << engine << QString(screen.name) << -1 << false << false;
        }
}

// Both styles on the letterhead design, without its pictures; the advice and therapy lines
// reach both of their sub-reports.
void TestDetailVouchers::printsOnTheLetterhead()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(int, style);
    QFETCH(bool, patientChosen);
    QFETCH(bool, flag);
    Fixture f(engine);
    f.addPatient(12, QStringLiteral("Ali"));
    const qint32 key = addDetailVoucher(f, screen.mid(4, 2), 5, 12);
    f.addLine(key, "OTHERDETAIL", {{"OtherDetailID", 1}, {"PatientValue", "High"}});
    f.addLine(key, "ADVISED", {{"SegmentID", 1}});
    f.addLine(key, "THERAPY", {{"SegmentID", 2}});
    f.addLine(key, "AVOID", {{"SegmentID", 3}});
    f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}});
    f.open(screen);
    f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->setCurrentIndex(style);
    if (!patientChosen)
        f.find<DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("nobody"));
    QTest::keyClick(f.find(QStringLiteral("chk_AutoPrint")), Qt::Key_Space);
    const std::optional<Printed> print = printed([&] { f.click(QStringLiteral("cmd_Print")); });
    QVERIFY(print);
    QCOMPARE(print->design, QStringLiteral("rpt_OAVoucher"));
    QCOMPARE(print->title, QStringLiteral("Patient OA Voucher Report"));
    QCOMPARE(print->formulas.value(1).toString(),
             patientChosen
                 ? QStringLiteral("Patient ID & Name : 12 - Ali, As On Date : 02-Jan-2024")
                 : QStringLiteral("As On Date : 02-Jan-2024"));
    QCOMPARE(print->formulas.value(3).toBool(), flag);
    QCOMPARE(print->columns.size(), 24);
    QVERIFY(!print->columns.contains("HeaderImage", Qt::CaseInsensitive));
    QVERIFY(!print->columns.contains("FooterImage", Qt::CaseInsensitive));
    QCOMPARE(print->subreportRows, (QList<int>{1, 2, 2, 1, 1}));
    QVERIFY(f.find(QStringLiteral("cmd_Print"))->isEnabled());
}

void TestDetailVouchers::printWithoutPatientRow()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    addDetailVoucher(f, prefix, 5, 44);
    f.open(screen);
    f.messages.clear();
    const std::optional<Printed> print = printed([&] { f.click(QStringLiteral("cmd_Print")); });
    QVERIFY(!print);
    QCOMPARE(f.texts(), QStringList{"No Data Found To Preview Report...."});
    QVERIFY(voucherstest::viewers().isEmpty());
}

void TestDetailVouchers::productCodeAndDose_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("doseCode");
    QTest::addColumn<QString>("codeAfterClear");
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/frm_BKVoucher")) << engine << "frm_BKVoucher"
                                                             << "2"
                                                             << "0";
        QTest::newRow(qPrintable(engine + "/frm_FRVoucher")) << engine << "frm_FRVoucher"
                                                             << ""
                                                             << "";
        QTest::newRow(qPrintable(engine + "/frm_RAVoucher")) << engine << "frm_RAVoucher"
                                                             << ""
                                                             << "";
    }
}

// A product code with a default dose: the backache screen presets the dose, the others leave
// it; after Clear the code box shows "0" there and is empty here.
void TestDetailVouchers::productCodeAndDose()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, doseCode);
    QFETCH(QString, codeAfterClear);
    Fixture f(engine);
    f.open(screen);
    f.click(QStringLiteral("cmd_New"));
    f.find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(4);
    f.type(QStringLiteral("txt_ItemCode"), QStringLiteral("101"));
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Item"))->text(), QStringLiteral("Panadol"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_DoseCode"))->text(), doseCode);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Dose"))->text(),
             doseCode.isEmpty() ? QString() : QStringLiteral("Twice a day"));
    f.click(QStringLiteral("cmd_ClearPrescription"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_ItemCode"))->text(), codeAfterClear);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Dose"))->text(), QString());
}

// Another workstation stores a newer voucher meanwhile: the update still shows the voucher it
// updated, so that Delete and Print act on the one shown.
void TestDetailVouchers::updateShowsTheEditedVoucher()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addDetailVoucher(f, prefix, 1, 1);
    const qint32 edited = addDetailVoucher(f, prefix, 2, 1);
    f.open(screen);
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-2"));
    f.click(QStringLiteral("cmd_Edit"));
    f.database->openAnother().execute(
        QStringLiteral("INSERT INTO Voucher (VoucherNo, PatientID, DoctorID) VALUES (?, 1, 1)"),
        {prefix + QStringLiteral("-3")});
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(shownNo(f), prefix + QStringLiteral("-2"));
    QCOMPARE(f.screen->navigator().CurrentID, edited);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/3"));
}

// Keys 100, 110 and 120: the newest deleted shows the one before it; the only voucher
// deleted leaves an empty set.
void TestDetailVouchers::deleteShowsTheNeighbour()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    for (int key : {100, 110, 120})
        f.db().execute(QStringLiteral("INSERT INTO Voucher (VoucherID, VoucherNo, PatientID, "
                                      "DoctorID) VALUES (?, ?, 1, 1)"),
                       {key, prefix + '-' + QString::number(key / 10)});
    f.addLine(120, "ADVISED", {{"SegmentID", 1}});
    f.open(screen);
    QCOMPARE(f.screen->navigator().CurrentID, 120);
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.screen->navigator().CurrentID, 110);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/2"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 0);
    f.click(QStringLiteral("cmd_Delete"));
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:0/0"));
    QVERIFY(!f.find(QStringLiteral("cmd_Delete"))->isEnabled());
}

// While browsing, Enter in the days box and the Add and Clear buttons leave the shown
// voucher's lines and the entry row as they are.
void TestDetailVouchers::addInBrowseDoesNothing()
{
    QFETCH(QString, engine);
    QFETCH(QString, screen);
    QFETCH(QString, prefix);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"));
    addDetailVoucher(f, prefix, 1, 1);
    f.open(screen);
    auto* medicines = static_cast<vouchers::MedicineList*>(f.screen->detailLists()[4]);
    medicines->txt_ItemCode->setText(QStringLiteral("102"));
    medicines->dbc_Item->setBoundValue(2);
    medicines->dbc_Dose->setBoundValue(2);
    medicines->txt_Days->setText(QStringLiteral("5"));
    QTest::keyClick(medicines->txt_Days, Qt::Key_Return);
    QTest::mouseClick(f.find(QStringLiteral("cmd_AddPrescription")), Qt::LeftButton);
    QCOMPARE(medicines->lines().size(), 0);
    QTest::mouseClick(f.find(QStringLiteral("cmd_ClearPrescription")), Qt::LeftButton);
    QCOMPARE(medicines->txt_Days->text(), QStringLiteral("5"));
    QCOMPARE(f.texts(), QStringList());
}

void TestDetailVouchers::rightsWords_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("print");
    for (const QString& engine : testdb::engines())
        for (const Screen& screen : kScreens) {
            const QString name = engine + '/' + screen.name + '/';
            QTest::newRow(qPrintable(name + "all"))
                << engine << QString(screen.name) << voucherstest::kAllRights << true << true
                << true << true;
            QTest::newRow(qPrintable(name + "allowed only"))
                << engine << QString(screen.name) << "ALLOWED" << false << false << false << false;
            QTest::newRow(qPrintable(name + "edit without add"))
                << engine << QString(screen.name) << "ALLOWED, EDIT" << false << true << false
                << false;
        }
}

// The prescription screens' rights; the search button does nothing and is enabled in Browse
// whatever the rights, and Update is enabled by the edit right alone.
void TestDetailVouchers::rightsWords()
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
    addDetailVoucher(f, screen.mid(4, 2), 1, 1);
    f.open(screen);
    QCOMPARE(f.rightsKeys.value(0), QStringLiteral("mnuPatientOAVoucher"));
    QCOMPARE(f.find(QStringLiteral("cmd_New"))->isEnabled(), add);
    QCOMPARE(f.find(QStringLiteral("cmd_Edit"))->isEnabled(), edit);
    QCOMPARE(f.find(QStringLiteral("cmd_Delete"))->isEnabled(), remove);
    QCOMPARE(f.find(QStringLiteral("cmd_Print"))->isEnabled(), print);
    QVERIFY(f.find(QStringLiteral("cmd_Search"))->isEnabled());
    f.click(QStringLiteral("cmd_Search"));
    QCOMPARE(f.texts(), QStringList());
    QVERIFY(voucherstest::viewers().isEmpty());
    if (!edit)
        return;
    f.click(QStringLiteral("cmd_Edit"));
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Edit));
    QVERIFY(f.find(QStringLiteral("cmd_New"))->isEnabled());
    QVERIFY(!f.find(QStringLiteral("cmd_Search"))->isEnabled());
}

QTEST_MAIN(TestDetailVouchers)
#include "tst_detailvouchers.moc"

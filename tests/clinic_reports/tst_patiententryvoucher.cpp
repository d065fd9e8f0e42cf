// The patient-entry voucher: the stock-out voucher with the out-patient typed inline, driven
// with the keyboard as the user works it, on both engines.
#include "clinic_reports/patiententryblock.h"
#include "clinic_reports/patiententryvoucher.h"
#include "core/printing/frm_reportviewer.h"
#include "core/printing/protocol.h"
#include "platform/db/values.h"
#include "platform/report/report.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datebox.h"
#include "stock/voucherfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <optional>

namespace {

using clinic_reports::PatientEntryBlock;

// A dispensary with the registers the block chooses from, one row of each discontinued.
class PatientEntryFixture : public stocktest::VoucherFixture
{
public:
    // The registers are filled here, before openScreen(), so the screen finds them when it first
    // loads its lists. Tests rely on these ids: 1 is the usual choice (Medicine, Quetta, Fever)
    // and 2 the changed one (Surgery, Zhob, Cough).
    explicit PatientEntryFixture(const QString& engine) : VoucherFixture(engine)
    {
        // Department 3 is there to be refused: discontinuedOnEdit() points a stored voucher at it.
        db().execute("INSERT INTO DepartmentInfo (DepartmentID, DepartmentCode, DepartmentName, "
                     "Discontinue) VALUES (1, 1, 'Medicine', 0), (2, 2, 'Surgery', 0), "
                     "(3, 3, 'Closed Ward', 1)");
        db().execute("INSERT INTO CityInfo (CityID, CityCode, CityName, Discontinue) "
                     "VALUES (1, 1, 'Quetta', 0), (2, 2, 'Zhob', 0)");
        db().execute("INSERT INTO DiagnosisInfo (DiagnosisID, DiagnosisCode, Diagnosis, "
                     "Discontinue) VALUES (1, 1, 'Fever', 0), (2, 2, 'Cough', 0)");
    }

    // Vouchers that a test wants shown at once must be stored before this call, as the screen
    // opens on the newest one. Calling it again replaces the earlier screen, so references taken
    // from that one must not be used afterwards.
    clinic_reports::PatientEntryVoucherScreen& openScreen()
    {
        auto* s = new clinic_reports::PatientEntryVoucherScreen;
        screen.reset(s);
        s->show();
        // Qt gives keyboard focus to widgets of the active window, so the checks on focusWidget()
        // and the Tab walk depend on this line.
        QApplication::setActiveWindow(s);
        s->activated();
        return *s;
    }
    // Call this after openScreen(): the cast is not checked at run time, and before that call
    // there is no screen to point into.
    PatientEntryBlock& block() const
    {
        return *static_cast<clinic_reports::PatientEntryVoucherScreen*>(screen.get())->block();
    }

    // The patient as the user types it, Tab from box to box; an empty text is left alone.
    void typePatient(const QStringList& texts)
    {
        PatientEntryBlock& b = block();
        // The position in this list decides which box a text goes to, so it must keep the order
        // used by kFull and the validation cases. A shorter list of texts fills the first boxes
        // and stops: {"Eye"} types a department and nothing else. More than ten texts would run
        // past the end.
        const QList<QWidget*> boxes{
            b.dbc_Department, b.dbc_City,   b.dbc_Address,  b.txt_OPNo,  b.txt_PatientName,
            b.txt_Age,        b.Cbo_Gender, b.txt_FamilyNo, b.txt_NICNo, b.dbc_Diagnosis};
        for (int i = 0; i < texts.size(); ++i) {
            // A skipped box gets no Tab either, so its content stays as the screen left it. This
            // lets an edit change the age from 30 to 44.5 and leave the name alone.
            if (texts[i].isEmpty())
                continue;
            // Pick lists are handled first because they may already hold a chosen row whose text
            // has to go before the new one is typed.
            if (auto* list = qobject_cast<ui::DataCombo*>(boxes[i])) {
                // A chosen row's text is replaced, as the user selects it and types.
                list->setFocus();
                list->lineEdit()->selectAll();
                // Without this, a voucher showing Fever could end up with Cough typed onto the old
                // text, which matches no row.
                QTest::keyClick(list->lineEdit(), Qt::Key_Delete);
                QTest::keyClicks(list, texts[i]);
            } else if (auto* sex = qobject_cast<QComboBox*>(boxes[i])) {
                // The sex box is not editable, so typed keys do not enter text. QComboBox uses
                // them to jump to an item that begins with them, and "F" picks F.
                sex->setFocus();
                QTest::keyClicks(sex, texts[i]);
            } else {
                type(boxes[i], texts[i]);
            }
            // The Tab goes to the box just filled and leaves it as a user would, so whatever the
            // box does on losing focus happens before the next one is typed.
            QTest::keyClick(boxes[i], Qt::Key_Tab);
        }
    }

    // Writes the voucher straight to the table, past the screen's checks, which lets a test store
    // what the screen would refuse, such as diagnosis 99. It adds no detail lines; callers do that
    // with storeLine() and the id returned. The remark reads "PE.V.No. 12" whatever number is
    // passed.
    int storePatientVoucher(const QString& voucherNo, const QVariant& diagnosis = 1)
    {
        db().execute("INSERT INTO Voucher (VoucherNo, VoucherDate, Remarks, DepartmentID, CityID, "
                     "AddressID, OpNo, PatientName, Age, Gender, DiagnosisID, FamilyNo, NICNo) "
                     "VALUES (?, ?, ?, 1, 1, 1, 345, 'Ali', 30, 'M', ?, 7, 0)",
                     {voucherNo, QDate(2026, 3, 5), QStringLiteral("PE.V.No. 12"), diagnosis});
        // Must be read before another insert runs on this connection, or the id would belong to
        // that later row.
        return int(db().lastInsertId());
    }
};

// Every box of the patient: department, city, address, OP, name, age, sex, family, NIC,
// diagnosis.
const QStringList kFull{"Medicine", "Quetta", "Main Store", "", "Ali", "30", "M", "", "", "Fever"};

// Filled inside the print handler and checked after it has returned, so it holds copies and no
// reference to the report.
struct Printed
{
    QString design;
    QString title;
    db::Recordset rows;
    QVariantList formulas;
};

// topLevelWidgets() returns a list of its own, so deleting a viewer does not disturb the loop.
void closeViewers()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frm_ReportViewer*>(w))
            delete w;
}

} // namespace

// Tests with a _data slot run once for each row, and those rows name the engine. The layout,
// identity-card and Tab tests have none and take the first engine, since they look at widgets and
// not at stored rows. Each test builds its own fixture.
class TestPatientEntryVoucher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. print() expects these two texts back as the report's first
    // and third formulas.
    void initTestCase()
    {
        printing::setPrintSettings({QStringLiteral("City Clinic"), QStringLiteral("Footer"), 0, 0});
    }
    // Qt Test calls this after each test row, also after a failed one, so a viewer left open by
    // one row does not stay for the next.
    void cleanup() { closeViewers(); }

    void layout();
    void autoPrintAfterNewOnly_data() { testdb::addEngineRows(); }
    void autoPrintAfterNewOnly();
    void deleteVoucher_data() { testdb::addEngineRows(); }
    void deleteVoucher();
    void validationOrder_data();
    void validationOrder();
    void storedRow_data() { testdb::addEngineRows(); }
    void storedRow();
    void updateRewritesBlock_data() { testdb::addEngineRows(); }
    void updateRewritesBlock();
    void newKeepsPlaces_data() { testdb::addEngineRows(); }
    void newKeepsPlaces();
    void listsFilledAgain_data() { testdb::addEngineRows(); }
    void listsFilledAgain();
    void numbering_data() { testdb::addEngineRows(); }
    void numbering();
    void identityCardDigits();
    void searchLists_data();
    void searchLists();
    void shownVoucher_data() { testdb::addEngineRows(); }
    void shownVoucher();
    void discontinuedOnEdit_data() { testdb::addEngineRows(); }
    void discontinuedOnEdit();
    void tabOrderThroughBlock();
    void print_data();
    void print();
    void prescriptionFormWithoutDiagnosis_data() { testdb::addEngineRows(); }
    void prescriptionFormWithoutDiagnosis();
};

void TestPatientEntryVoucher::layout()
{
    PatientEntryFixture f(testdb::engines().first());
    clinic_reports::PatientEntryVoucherScreen& s = f.openScreen();
    QCOMPARE(s.objectName(), QStringLiteral("frm_PatientEntryVoucher"));
    QCOMPARE(s.windowTitle(), QStringLiteral(" Patient Entry Voucher"));
    QCOMPARE(s.lbl_Caption->text(), QStringLiteral("Patient Entry Voucher"));
    QCOMPARE(s.txt_Quantity->maxLength(), 8);
    QCOMPARE(f.block().txt_PatientName->maxLength(), 50);
    QCOMPARE(f.block().objectName(), QStringLiteral("Frame4"));
    QCOMPARE(f.block().Cbo_Gender->isEditable(), false);
    QCOMPARE(f.find<QComboBox>("Cbo_PrintStyle")->currentText(), QStringLiteral("Style-1"));
    QCOMPARE(f.rightsKeys.value(0), QStringLiteral("mnuPatientEntryVoucher"));
    // Browse shows the block shut; the entry row only during an entry.
    QVERIFY(!f.block().dbc_Department->isEnabled());
    // isVisible() is also false for a child of a hidden window, so the same check after New has
    // meaning because openScreen() has shown the screen.
    QVERIFY(!s.txt_ProductCode->isVisible());
    f.click("cmd_New");
    QVERIFY(s.txt_ProductCode->isVisible());
    QVERIFY(f.block().dbc_Department->isEnabled());
}

// A save with Auto Print ticked prints the saved voucher on the prescription form; an update
// prints nothing.
void TestPatientEntryVoucher::autoPrintAfterNewOnly()
{
    QFETCH(QString, engine);
    PatientEntryFixture f(engine);
    // Set before the screen opens, so it is in place by the time the screen is built.
    f.autoPrint = true;
    f.openScreen();
    QStringList printed;
    // The handler stands in for the printer and notes design and patient as
    // "rpt_PrescriptionForm:Ali". It writes to a local list, so it has to be taken off again
    // before the test ends.
    report::setPrintHandler([&](const report::Report& report, const QString&) {
        printed << report.name() + ':' + report.dataSource().text("PatientName");
        return true;
    });
    f.click("cmd_New");
    f.typePatient(kFull);
    f.addLine("12", "1");
    // The same button starts and ends an entry: the first click opened a new voucher, and this one
    // saves it.
    f.click("cmd_New");
    QCOMPARE(printed, QStringList{"rpt_PrescriptionForm:Ali"});
    f.click("cmd_Edit");
    // Saves the edit with nothing changed. The list must still hold the one entry from the first
    // save.
    f.click("cmd_New");
    report::setPrintHandler(nullptr);
    QCOMPARE(printed.size(), 1);
}

void TestPatientEntryVoucher::deleteVoucher()
{
    QFETCH(QString, engine);
    PatientEntryFixture f(engine);
    // Two vouchers are stored so that something remains to move to. The screen opens on PE-2, the
    // newer one, deletes it and must then stand on PE-1.
    const int first = f.storePatientVoucher("PE-1");
    f.storeLine(first, f.panadol, "Out", 1);
    const int second = f.storePatientVoucher("PE-2");
    f.storeLine(second, f.brufen, "Out", 1);
    f.openScreen();
    f.click("cmd_Delete");
    // The deletion happens after this question, so the fixture's message handling has answered
    // yes.
    QCOMPARE(f.texts(), QStringList{"Are you sure you want to Delete this Record..."});
    QCOMPARE(f.count("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {second}), 0);
    // The detail line must go with its voucher; otherwise it would stay in the table with no
    // voucher to belong to.
    QCOMPARE(f.count("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?", {second}), 0);
    QCOMPARE(f.screen->navigator().CurrentID, first);
    // The registers stay as they were.
    QCOMPARE(f.count("SELECT COUNT(*) FROM DepartmentInfo"), 3);
}

// Most cases spoil one box of an otherwise valid patient, so the message and the focus can be
// traced to that box. The first case leaves all ten boxes empty yet expects the department's
// message alone, which shows that checking stops at the first failure.
void TestPatientEntryVoucher::validationOrder_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("patient");
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Each tuple holds the row name, the ten texts in typePatient() order, whether a detail line
    // is added, the message, and the box that must get the focus. The ages cover both ends: 0 and
    // empty count as missing, while 151 is the first whole number above the limit of 150.
    const QList<std::tuple<const char*, QStringList, bool, const char*, const char*>> cases{
        {"no department, nothing else",
         {"", "", "", "", "", "", "", "", "", ""},
         true,
         "Invalid or Missing Department...",
         "dbc_Department"},
        {"unmatched city",
         {"Medicine", "Nowhere", "Main Store", "", "Ali", "30", "", "", "", "Fever"},
         true,
         "Invalid or Missing City...",
         "dbc_City"},
        {"discontinued address",
         {"Medicine", "Quetta", "Old Wing", "", "Ali", "30", "", "", "", "Fever"},
         true,
         "Invalid or Missing Address...",
         "dbc_Address"},
        {"name of blanks",
         {"Medicine", "Quetta", "Main Store", "", "   ", "30", "", "", "", "Fever"},
         true,
         "Invalid or Missing Patient Name...",
         "txt_PatientName"},
        {"age 0",
         {"Medicine", "Quetta", "Main Store", "", "Ali", "0", "", "", "", "Fever"},
         true,
         "Invalid or Missing Patient Age...",
         "txt_Age"},
        {"age empty",
         {"Medicine", "Quetta", "Main Store", "", "Ali", "", "", "", "", "Fever"},
         true,
         "Invalid or Missing Patient Age...",
         "txt_Age"},
        {"age of a slip of the keys",
         {"Medicine", "Quetta", "Main Store", "", "Ali", "1234567890", "", "", "", "Fever"},
         true,
         "Invalid Age: a patient's age is at most 150 years.",
         "txt_Age"},
        {"age above the oldest",
         {"Medicine", "Quetta", "Main Store", "", "Ali", "151", "", "", "", "Fever"},
         true,
         "Invalid Age: a patient's age is at most 150 years.",
         "txt_Age"},
        {"no diagnosis",
         {"Medicine", "Quetta", "Main Store", "", "Ali", "30", "", "", "", ""},
         true,
         "Invalid or Missing Diagnosis...",
         "dbc_Diagnosis"},
        {"no line", kFull, false, "Sorry, Empty Detail Of Voucher Not Allowed....",
         "txt_ProductCode"},
    };
    // Crosses every case with every engine. The engine goes into the row name, so a failure tells
    // which database it happened on.
    for (const QString& engine : testdb::engines())
        for (const auto& [name, patient, withLine, message, focus] : cases)
            QTest::newRow(qPrintable(engine + '/' + name))
                << engine << patient << withLine << QString::fromLatin1(message)
                << QString::fromLatin1(focus);
}

void TestPatientEntryVoucher::validationOrder()
{
    QFETCH(QString, engine);
    QFETCH(QStringList, patient);
    QFETCH(bool, withLine);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    PatientEntryFixture f(engine);
    f.openScreen();
    f.click("cmd_New");
    // New starts at the OP number, with nothing chosen in an empty database.
    QCOMPARE(QApplication::focusWidget(), f.block().txt_OPNo);
    // In the first case all texts are empty, so nothing is typed and the save meets the block just
    // as New left it.
    f.typePatient(patient);
    if (withLine)
        f.addLine("12", "2");
    f.click("cmd_New");
    // Comparing the whole list also proves that no second message followed the first.
    QCOMPARE(f.texts(), QStringList{message});
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // A refused save must keep the entry open for correction and write no row.
    QCOMPARE(f.screen->voucherMode(), int(vouchers::New));
    QCOMPARE(f.count("SELECT COUNT(*) FROM Voucher"), 0);
}

// Follows one voucher from the keyboard to the tables and back to the screen. The choices have id
// 2 where the register allows it, so a store that wrote the first row of each list would be
// caught.
void TestPatientEntryVoucher::storedRow()
{
    QFETCH(QString, engine);
    PatientEntryFixture f(engine);
    f.openScreen();
    f.click("cmd_New");
    f.find<ui::DateBox>("dtp_Date")->setDate(QDate(2024, 3, 5));
    // The name has an apostrophe and a trailing blank, and both must be stored as typed. The OP
    // and family numbers are left empty and must be stored as 0.
    f.typePatient({"Surgery", "Zhob", "Main Store", "", "O'Brien ", "0.5", "F", "", "1234567890123",
                   "Cough"});
    f.addLine("12", "5");
    // This line has its own remark and the one before has none. The earlier line must then take
    // the voucher's remark, "PE.V.No. 1".
    f.addLine("14", "2.5", {}, "after meals");
    f.click("cmd_New");
    // If the save was refused, the screen's own messages become the failure text, which explains
    // the missing row better than a count would.
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('|')));
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));

    const db::Recordset v = f.db().execute(
        "SELECT VoucherID, VoucherNo, Remarks, DepartmentID, CityID, AddressID, OpNo, PatientName, "
        "Age, Gender, DiagnosisID, FamilyNo, NICNo, PatientID FROM Voucher");
    QCOMPARE(v.recordCount(), 1);
    // The database held no voucher, so numbering starts at 1. The number is stored with its prefix
    // as "PE-1" and goes into the default remark as "PE.V.No. 1".
    QCOMPARE(v.text("VoucherNo"), QStringLiteral("PE-1"));
    QCOMPARE(v.text("Remarks"), QStringLiteral("PE.V.No. 1"));
    QCOMPARE(v.value("DepartmentID").toInt(), 2);
    QCOMPARE(v.value("CityID").toInt(), 2);
    QCOMPARE(v.value("AddressID").toInt(), 1);
    QCOMPARE(v.value("DiagnosisID").toInt(), 2);
    QCOMPARE(v.value("OpNo").toDouble(), 0.0);
    QCOMPARE(v.value("FamilyNo").toDouble(), 0.0);
    QCOMPARE(v.text("PatientName"), QStringLiteral("O'Brien "));
    QCOMPARE(v.value("Age").toDouble(), 0.5);
    QCOMPARE(v.text("Gender"), QStringLiteral("F"));
    // The number is read as a double and then cast. That loses nothing here: 1234567890123 is far
    // below 2^53, up to which a double holds every whole number.
    QCOMPARE(qint64(v.value("NICNo").toDouble()), Q_INT64_C(1234567890123));
    // The patient typed inline lives in the voucher's own columns, so no patient record is linked.
    QVERIFY(v.value("PatientID").isNull());
    // Ordering by the detail id makes the first row the line entered first, which the remark and
    // product checks below depend on.
    const db::Recordset lines =
        f.db().execute("SELECT ProductID, Quantity, Remarks, InOrOut FROM VoucherDetails "
                       "WHERE VoucherID = ? ORDER BY VoucherDetailID",
                       {v.value("VoucherID")});
    QCOMPARE(testdb::columnTexts(lines, "InOrOut"), (QStringList{"Out", "Out"}));
    QCOMPARE(testdb::columnTexts(lines, "Remarks"), (QStringList{"PE.V.No. 1", "after meals"}));
    QCOMPARE(lines.value("ProductID").toInt(), f.panadol);

    // Shown again as stored: the empty numbers as "0".
    PatientEntryBlock& b = f.block();
    QCOMPARE(b.txt_OPNo->text(), QStringLiteral("0"));
    QCOMPARE(b.txt_FamilyNo->text(), QStringLiteral("0"));
    QCOMPARE(b.txt_Age->text(), QStringLiteral("0.5"));
    QCOMPARE(b.txt_NICNo->text(), QStringLiteral("1234567890123"));
    QCOMPARE(b.Cbo_Gender->currentText(), QStringLiteral("F"));
    QCOMPARE(b.dbc_Diagnosis->text(), QStringLiteral("Cough"));
    // The save has returned the screen to Browse, where the block is shut again.
    QVERIFY(!b.txt_PatientName->isEnabled());
}

void TestPatientEntryVoucher::updateRewritesBlock()
{
    QFETCH(QString, engine);
    PatientEntryFixture f(engine);
    const int voucher = f.storePatientVoucher("PE-12");
    f.storeLine(voucher, f.panadol, "Out", 3);
    clinic_reports::PatientEntryVoucherScreen& s = f.openScreen();
    PatientEntryBlock& b = f.block();
    QCOMPARE(b.txt_PatientName->text(), QStringLiteral("Ali"));
    QCOMPARE(b.txt_OPNo->text(), QStringLiteral("345"));
    f.click("cmd_Edit");
    QCOMPARE(s.voucherMode(), int(vouchers::Edit));
    // Age, sex and diagnosis are changed and the other boxes skipped. The checks below need both:
    // the new values must be written, and OP number 345 must survive although the row is written
    // again.
    f.typePatient({"", "", "", "", "", "44.5", "F", "", "", "Cough"});
    f.addLine("14", "1");
    f.click("cmd_New");
    // The question belongs to pressing Edit, not to saving; discontinuedOnEdit() clears the
    // messages between the two and sees none from a successful save.
    QCOMPARE(f.texts(), QStringList{"Are you sure you want to Edit this Record..."});
    QCOMPARE(s.voucherMode(), int(vouchers::Browse));
    const db::Recordset v =
        f.db().execute("SELECT VoucherNo, Age, Gender, DiagnosisID, OpNo FROM Voucher");
    QCOMPARE(v.text("VoucherNo"), QStringLiteral("PE-12"));
    QCOMPARE(v.value("Age").toDouble(), 44.5);
    QCOMPARE(v.text("Gender"), QStringLiteral("F"));
    QCOMPARE(v.value("DiagnosisID").toInt(), 2);
    QCOMPARE(v.value("OpNo").toDouble(), 345.0);
    // One line was stored and one added. A save that doubled the old line would give 3, and one
    // that dropped it would give 1.
    QCOMPARE(f.count("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?", {voucher}), 2);
}

// New carries department, city and address over from the voucher on show, and empties what belongs
// to one patient. A voucher is therefore stored first, as without one there would be nothing to
// carry over.
void TestPatientEntryVoucher::newKeepsPlaces()
{
    QFETCH(QString, engine);
    PatientEntryFixture f(engine);
    const int voucher = f.storePatientVoucher("PE-3");
    f.storeLine(voucher, f.panadol, "Out", 3);
    f.openScreen();
    f.click("cmd_New");
    PatientEntryBlock& b = f.block();
    QCOMPARE(b.dbc_Department->text(), QStringLiteral("Medicine"));
    QCOMPARE(b.dbc_City->text(), QStringLiteral("Quetta"));
    QCOMPARE(b.dbc_Address->text(), QStringLiteral("Main Store"));
    for (QLineEdit* box : {b.txt_OPNo, b.txt_PatientName, b.txt_Age, b.txt_FamilyNo, b.txt_NICNo})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    // A pick list is judged by its chosen row, since that is what a save needs, and not by its
    // text.
    QVERIFY(!b.dbc_Diagnosis->hasChosenRow());
    QCOMPARE(b.Cbo_Gender->currentText(), QStringLiteral("M"));
    // One row is the heading alone, so the old voucher's line has gone from the grid.
    QCOMPARE(f.screen->Grid->rows(), 1);
    // The next number follows the highest one stored: PE-3 gives 4.
    QCOMPARE(f.screen->txt_Remarks->text(), QStringLiteral("PE.V.No. 4"));
}

// A department added by someone else during an entry has to be on offer in the next one. The two
// parts check this for both ways of ending an entry, by cancelling and by saving.
void TestPatientEntryVoucher::listsFilledAgain()
{
    QFETCH(QString, engine);
    PatientEntryFixture f(engine);
    f.openScreen();
    // Inserts straight into the table, so the screen is not told and has to read the register
    // again by itself.
    const auto addDepartment = [&](int id, const QString& name) {
        f.db().execute("INSERT INTO DepartmentInfo (DepartmentID, DepartmentCode, DepartmentName, "
                       "Discontinue) VALUES (?, ?, ?, 0)",
                       {id, id, name});
    };
    // Cancelled.
    f.click("cmd_New");
    // Added after New, when the entry is already open, so the department can turn up later just by
    // the lists being filled again.
    addDepartment(10, "Eye");
    // During an entry this button cancels the voucher and does not close the screen, as the check
    // for Browse confirms.
    f.click("cmd_Close");
    QCOMPARE(f.screen->voucherMode(), int(vouchers::Browse));
    f.click("cmd_New");
    f.typePatient({"Eye"});
    // Text alone would prove little, as any text can be typed; a chosen row means that "Eye" was
    // found in the list.
    QVERIFY(f.block().dbc_Department->hasChosenRow());
    // Saved.
    addDepartment(11, "Skin");
    f.typePatient(kFull);
    f.addLine("12", "1");
    f.click("cmd_New");
    // The one message comes from the cancelled entry, so the save that followed went through
    // without any.
    QCOMPARE(f.texts(), QStringList{"Cancel the Current Voucher???"});
    f.click("cmd_New");
    f.typePatient({"Skin"});
    QVERIFY(f.block().dbc_Department->hasChosenRow());
}

void TestPatientEntryVoucher::numbering()
{
    QFETCH(QString, engine);
    PatientEntryFixture f(engine);
    // A stock-out voucher shares the table but has its own numbers. If SO-40 were counted, New
    // would offer 41 instead of 1.
    f.storeVoucher("SO-40");
    f.openScreen();
    f.click("cmd_New");
    QCOMPARE(f.screen->findChild<QLineEdit*>("txt_VNo")->text(), QStringLiteral("1"));
    f.click("cmd_Close");
    // 9 and 10 show that the highest number is found by value. Compared as text, "PE-9" sorts
    // after "PE-10", and the next number would come out as 10, which is taken.
    f.storePatientVoucher("PE-9");
    f.storePatientVoucher("PE-10");
    f.click("cmd_New");
    QCOMPARE(f.screen->findChild<QLineEdit*>("txt_VNo")->text(), QStringLiteral("11"));
}

// The identity-card box takes no more digits than the stored number keeps exactly.
void TestPatientEntryVoucher::identityCardDigits()
{
    PatientEntryFixture f(testdb::engines().first());
    f.openScreen();
    f.click("cmd_New");
    QLineEdit* nic = f.block().txt_NICNo;
    // Twenty digits are typed and the first fifteen stay. A double keeps any whole number of
    // fifteen digits exactly, because the largest, 999999999999999, is below 2^53.
    f.type(nic, "12345678901234567890");
    QCOMPARE(nic->text(), QStringLiteral("123456789012345"));
}

void TestPatientEntryVoucher::searchLists_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("chosen");
    // The first text is the widget's object name, used both to find the list and to name the row.
    // The last is the text expected once the row has been picked by its key.
    const QList<std::tuple<const char*, const char*, const char*, const char*>> lists{
        {"dbc_Department", "Department Search List ...", "DepartmentID", "Surgery"},
        {"dbc_City", "City Search List ...", "CityID", "Zhob"},
        {"dbc_Address", "Address Search List ...", "AddressID", "Main Store"},
        {"dbc_Diagnosis", "Diagnosis Search List ...", "DiagnosisID", "Cough"}};
    for (const QString& engine : testdb::engines())
        for (const auto& [list, title, key, chosen] : lists)
            QTest::newRow(qPrintable(engine + '/' + list))
                << engine << QString(list) << QString(title) << QString(key) << QString(chosen);
}

// F1 always, Enter only with no row chosen, opens the list's search list; a search list
// closed without a choice changes nothing.
void TestPatientEntryVoucher::searchLists()
{
    QFETCH(QString, engine);
    QFETCH(QString, list);
    QFETCH(QString, title);
    QFETCH(QString, keyColumn);
    QFETCH(QString, chosen);
    PatientEntryFixture f(engine);
    f.openScreen();
    f.click("cmd_New");
    auto* combo = f.find<ui::DataCombo>(list);
    QStringList titles;
    // Tells the handler what the user does: below 0 closes the search list without a choice, and
    // any other value is the key to pick. The handler holds it by reference, so changing it
    // between key presses changes the next answer.
    int answer = -1;
    search::SearchList::setListHandler(
        [&](const search::SearchList& searchList, const db::Recordset& rows) {
            titles << searchList.title();
            if (answer < 0)
                return -1;
            // The rows come in as const, and walking through them moves the current record, so the
            // search runs on a copy. The position found there is the answer, not the key.
            db::Recordset r = rows.clone();
            for (r.moveFirst(); !r.eof(); r.moveNext())
                if (r.value(keyColumn).toInt() == answer)
                    return r.position();
            return -1;
        });
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Return); // nothing chosen: the search list, closed
    QVERIFY(!combo->hasChosenRow());
    // The key must fit the expected text: Main Store has id 1, while Surgery, Zhob and Cough each
    // have id 2.
    answer = chosen == "Main Store" ? 1 : 2;
    QTest::keyClick(combo, Qt::Key_F1);
    QCOMPARE(combo->text(), chosen);
    answer = -1;
    QTest::keyClick(combo, Qt::Key_F1); // closed without a choice: the row stays
    QCOMPARE(combo->text(), chosen);
    QTest::keyClick(combo, Qt::Key_Return); // a row chosen: no search list
    search::SearchList::setListHandler(nullptr);
    // Four keys were pressed but three titles are expected: Enter with nothing chosen, F1 with a
    // choice and F1 closed. The last Enter, with a row chosen, must add none.
    QCOMPARE(titles, QStringList(3, title));
}

void TestPatientEntryVoucher::shownVoucher()
{
    QFETCH(QString, engine);
    PatientEntryFixture f(engine);
    // Has the same number as PE-7 under another prefix, and another product. If the screen mixed
    // the two kinds, the search for 7 could land here and show the wrong line.
    const int other = f.storeVoucher("SO-7");
    f.storeLine(other, f.brufen, "Out", 1);
    const int seven = f.storePatientVoucher("PE-7");
    f.storeLine(seven, f.panadol, "Out", 2);
    const int blank = f.storePatientVoucher("PE-8");
    // The three columns are emptied afterwards because storePatientVoucher() fills them. The
    // family number keeps its 7, which shows that Nulls are judged column by column.
    f.db().execute(
        "UPDATE Voucher SET Gender = NULL, OpNo = NULL, NICNo = NULL WHERE VoucherID = ?", {blank});
    f.openScreen();
    PatientEntryBlock& b = f.block();
    // The newest patient-entry voucher, with its Nulls shown empty and its sex "M".
    QCOMPARE(f.screen->findChild<QLineEdit*>("txt_VNo")->text(), QStringLiteral("8"));
    QCOMPARE(b.Cbo_Gender->currentText(), QStringLiteral("M"));
    QCOMPARE(b.txt_OPNo->text(), QString());
    QCOMPARE(b.txt_NICNo->text(), QString());
    QCOMPARE(b.txt_FamilyNo->text(), QStringLiteral("7"));
    // Three vouchers are stored, but the stock-out voucher must not be counted among those to
    // browse.
    QCOMPARE(f.screen->navigator().RecordCount, 2);
    f.type("txt_VNo", "7");
    f.click("cmd_GO");
    QCOMPARE(f.screen->navigator().CurrentID, seven);
    QCOMPARE(b.txt_OPNo->text(), QStringLiteral("345"));
    QCOMPARE(b.dbc_Department->text(), QStringLiteral("Medicine"));
    // Row 0 is the heading, so the first product line is row 1. Panadol belongs to PE-7, whereas
    // SO-7 holds the other product.
    QCOMPARE(f.screen->Grid->textMatrix(1, 2), QStringLiteral("Panadol"));
    // A pasted apostrophe finds nothing; the voucher shown stays.
    f.find<QLineEdit>("txt_VNo")->setText("7'");
    f.click("cmd_GO");
    // The quote must be searched for as part of the number. The answer is the ordinary not-found
    // message, not a database error.
    QCOMPARE(f.texts(), QStringList{"Sorry.. Voucher No Not Found..."});
    QCOMPARE(f.screen->navigator().CurrentID, seven);
}

// A voucher whose department has been discontinued since shows none and must choose again.
void TestPatientEntryVoucher::discontinuedOnEdit()
{
    QFETCH(QString, engine);
    PatientEntryFixture f(engine);
    const int voucher = f.storePatientVoucher("PE-1");
    f.storeLine(voucher, f.panadol, "Out", 2);
    // The department is closed in the register from the start, and moving the voucher to it has
    // the same effect as a department discontinued later.
    f.db().execute("UPDATE Voucher SET DepartmentID = 3 WHERE VoucherID = ?", {voucher});
    f.openScreen();
    PatientEntryBlock& b = f.block();
    QCOMPARE(b.dbc_Department->text(), QString());
    f.click("cmd_Edit");
    // Pressing Edit asked its own question. Clearing it leaves just what the save says for the
    // check that follows.
    f.messages.clear();
    f.click("cmd_New");
    QCOMPARE(f.texts(), QStringList{"Invalid or Missing Department..."});
    f.messages.clear();
    // The department is the one thing typed again. The rest of the block still holds the stored
    // patient, so this choice is enough for the save to pass.
    f.typePatient({"Surgery"});
    f.click("cmd_New");
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('|')));
    // count() serves here to read a single number, the department id of the only voucher, and not
    // to count rows.
    QCOMPARE(f.count("SELECT DepartmentID FROM Voucher"), 2);
}

// Tab goes from the header remarks through the block to the entry row.
void TestPatientEntryVoucher::tabOrderThroughBlock()
{
    PatientEntryFixture f(testdb::engines().first());
    f.openScreen();
    f.click("cmd_New");
    PatientEntryBlock& b = f.block();
    f.screen->txt_Remarks->setFocus();
    QStringList visited;
    // Eleven steps are the ten boxes of the block and then the product code. If the block gains or
    // loses a box, this number has to change with it.
    for (int i = 0; i < 11; ++i) {
        // The key goes to whatever holds the focus now, so one wrong step shifts every name after
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* at = QApplication::focusWidget();
        // A pick list's focus sits in its line edit.
        visited << (qobject_cast<QComboBox*>(at->parentWidget()) ? at->parentWidget() : at)
                       ->objectName();
    }
    // The expected order is taken from the block's own controls(), so the test holds the Tab order
    // to that list.
    QStringList expected;
    for (QWidget* control : b.controls())
        expected << control->objectName();
    expected << "txt_ProductCode";
    QCOMPARE(visited, expected);
}

void TestPatientEntryVoucher::print_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("style");
    // The number is the index in the print style box: 0 picks Style-1, the prescription form, and
    // 1 picks Style-2, the stock voucher.
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/Style-1")) << engine << 0;
        QTest::newRow(qPrintable(engine + "/Style-2")) << engine << 1;
    }
}

void TestPatientEntryVoucher::print()
{
    QFETCH(QString, engine);
    QFETCH(int, style);
    PatientEntryFixture f(engine);
    const int voucher = f.storePatientVoucher("PE-12");
    // The age is changed from 30 to 44.5 so that a fraction goes through the report's text, where
    // a whole number would not show rounding.
    f.db().execute("UPDATE Voucher SET OpNo = 345, Age = 44.5 WHERE VoucherID = ?", {voucher});
    f.storeLine(voucher, f.brufen, "Out", 5, "first");
    f.storeLine(voucher, f.panadol, "Out", 2.5, "second");
    f.openScreen();
    f.find<QComboBox>("Cbo_PrintStyle")->setCurrentIndex(style);
    f.find<QCheckBox>("chk_AutoPrint")->setChecked(true);
    // Stays empty until the handler runs, which separates a report that was never printed from one
    // printed with empty fields.
    std::optional<Printed> printed;
    // Clones the rows while the report is still at hand, as the checks come after printing has
    // ended. Returning true tells the caller that the report was printed.
    report::setPrintHandler([&](const report::Report& report, const QString&) {
        printed = Printed{report.name(),
                          report.reportTitle(),
                          report.dataSource().clone(),
                          {report.formula(1), report.formula(2), report.formula(3)}};
        return true;
    });
    f.click("cmd_Print");
    report::setPrintHandler(nullptr);
    // Guards the accesses below, which need a value. If nothing was printed, the screen's messages
    // are shown as the reason.
    QVERIFY2(printed, qPrintable(f.texts().join('|')));
    const db::Recordset& rows = printed->rows;
    QStringList fields;
    // Field names are compared in lower case, so a difference in letter case between the engines
    // does not count as an error. Their order does count.
    for (int c = 0; c < rows.fieldCount(); ++c)
        fields << rows.fieldName(c).toLower();
    if (style == 0) {
        QCOMPARE(printed->design, QStringLiteral("rpt_PrescriptionForm"));
        QCOMPARE(printed->title, QStringLiteral("PRESCRIPTION FORM (PF)"));
        QCOMPARE(printed->formulas.first(), QVariant("City Clinic"));
        // An unset formula may arrive as Null or as empty text, and both are accepted.
        QVERIFY(printed->formulas[1].isNull() || printed->formulas[1].toString().isEmpty());
        QCOMPARE(fields, QStringLiteral("VoucherID,VoucherDate,VoucherNo,Remarks,OpNo,CityName,"
                                        "PatientName,Age,Gender,Address,FamilyNo,NICNo,Diagnosis,"
                                        "ProductTitle,Quantity,DetailRemarks")
                             .toLower()
                             .split(','));
        QCOMPARE(testdb::columnTexts(rows, "CityName"), (QStringList{"Quetta", "Quetta"}));
        QCOMPARE(testdb::columnTexts(rows, "Diagnosis"), (QStringList{"Fever", "Fever"}));
    } else {
        QCOMPARE(printed->design, QStringLiteral("rpt_StockVoucher"));
        QCOMPARE(printed->title, QStringLiteral("Patient Entry Voucher"));
        // The second formula gathers date and places in one line, with the stored 2026-03-05
        // written as 05-Mar-2026. This report has no columns of its own for the places and the
        // diagnosis.
        QCOMPARE(printed->formulas,
                 (QVariantList{"City Clinic",
                               " As On Date : 05-Mar-2026, Dept: Medicine, City: Quetta, Add: "
                               "Main Store, Diag.: Fever",
                               "Footer"}));
        QCOMPARE(fields, QStringLiteral("VoucherID,VoucherDate,VoucherNo,Remarks,ProductID,"
                                        "ProductCode,ProductTitle,InOrOut,Quantity,DetailRemarks,"
                                        "InQuantity,OutQuantity")
                             .toLower()
                             .split(','));
        // This style has no OP column either, so 345 is joined to the number as "PE-12 / 345", and
        // it must be so on both lines. Name, age and sex go in front of the remark in the same
        // way.
        QCOMPARE(testdb::columnTexts(rows, "VoucherNo"),
                 (QStringList{"PE-12 / 345", "PE-12 / 345"}));
        QCOMPARE(rows.text("Remarks"), QStringLiteral("Ali, Age : 44.5, Sex : M, PE.V.No. 12"));
    }
    // Holds for both styles: two lines, in the order they were stored.
    QCOMPARE(testdb::columnTexts(rows, "DetailRemarks"), (QStringList{"first", "second"}));
}

void TestPatientEntryVoucher::prescriptionFormWithoutDiagnosis()
{
    QFETCH(QString, engine);
    PatientEntryFixture f(engine);
    // Diagnosis 99 is not in the register, which has 1 and 2. The voucher and its line do exist,
    // so finding nothing to print comes from the diagnosis alone.
    const int voucher = f.storePatientVoucher("PE-1", 99);
    f.storeLine(voucher, f.panadol, "Out", 1);
    f.openScreen();
    // Chosen outright, so the test does not depend on which style the screen opens with.
    f.find<QComboBox>("Cbo_PrintStyle")->setCurrentIndex(0);
    f.click("cmd_Print");
    QCOMPARE(f.texts(), QStringList{QStringLiteral("No Data Found To Preview Report....")});
    QCOMPARE(f.messages.last().title, QStringLiteral("Preview Report"));
}

QTEST_MAIN(TestPatientEntryVoucher)
#include "tst_patiententryvoucher.moc"

// Prescription layout 6 on every engine, driven through its controls: what New shows, the
// numbering and Go of the kind "GD", the rows a save writes for a new and a registered patient,
// what an update keeps, the carry-over of the last visit, the medicines in their order, the
// print styles with the screen's own query and margins, the hidden History button and the
// check for the "GD" type.
#include "core/printing/protocol.h"
#include "fixture.h"
#include "platform/db/values.h"
#include "platform/report/report.h"
#include "platform/ui/checklist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"
#include "vouchers/list/listscreens.h"
#include "vouchers/list/listvoucherscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

using vouchers::ListVoucherScreen;

namespace {

// The base clinic with the lists of layout 6 (diagnosis, advice, avoid), a dose group of two
// doses for every product, and four products whose titles sort apart from the order they are
// entered in.
class Layout6Fixture : public voucherstest::Fixture
{
public:
    explicit Layout6Fixture(const QString& engine) : Fixture(engine)
    {
        db().execute("INSERT INTO SegmentGroupInfo (SegmentGroupID, SegmentGroupCode, "
                     "SegmentGroup, Discontinue) VALUES (6, 6, 'Doses', 0)");
        db().execute("INSERT INTO SegmentInfo (SegmentID, SegmentCode, SegmentTitle, "
                     "SegmentTitleUrdu, SegmentGroupID, Discontinue) VALUES "
                     "(4, 2, 'Rice', 'Chawal', 1, 0), (10, 1, 'Fever', NULL, 3, 0), "
                     "(20, 1, 'Pale', NULL, 4, 0), (30, 1, 'Flu', NULL, 5, 0), "
                     "(31, 2, 'Asthma', NULL, 5, 0), (40, 1, 'Hb', NULL, 11, 0), "
                     "(50, 1, 'After meal', 'Baad', 6, 0), (51, 2, 'Before meal', 'Pehle', 6, 0)");
        db().execute(
            "INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, DoseID, "
            "Discontinue) VALUES (3, 103, 'Calpol', NULL, 0), (4, 104, 'Amoxil', NULL, 0)");
        db().execute("UPDATE ProductsInfo SET SegmentGroupID = 6");
    }

    ListVoucherScreen& openList()
    {
        list.reset(vouchers::createListScreen(QStringLiteral("frm_OAVoucher6")));
        activate(list.get());
        return *list;
    }

    ui::CheckList* checkList(const QString& name) { return find<ui::CheckList>(name); }
    ui::FlexGrid* medicines() { return find<ui::FlexGrid>(QStringLiteral("Grid_Med")); }
    QComboBox* combo(const QString& name) { return find<QComboBox>(name); }
    QString text(const QString& name) { return find<QLineEdit>(name)->text(); }
    QString frameCaption() { return find<QGroupBox>(QStringLiteral("Frame4"))->title(); }

    // Ticks an entry with the space bar, as the user does.
    void tick(const QString& name, const QString& text)
    {
        ui::CheckList* l = checkList(name);
        const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        l->setFocus();
        l->setCurrentItem(found.first());
        QTest::keyClick(l, Qt::Key_Space);
    }

    // Unticks the new-patient box with the space bar and types a registered patient's name.
    void chooseRegistered(const QString& name)
    {
        find("Chk_NewEntry")->setFocus();
        if (find<QCheckBox>("Chk_NewEntry")->isChecked())
            QTest::keyClick(find("Chk_NewEntry"), Qt::Key_Space);
        auto* names = find<ui::DataCombo>("dbc_Patient");
        names->setFocus();
        names->setText(QString());
        QTest::keyClicks(names, name);
    }

    // A medicine by its code with the first dose, its days typed and Enter.
    void addMedicine(const QString& code, const QString& days = QStringLiteral("3"))
    {
        type("txt_ItemCode", code);
        tick("Lst_Dose", "Baad");
        type("txt_Days", days);
        QTest::keyClick(find("txt_Days"), Qt::Key_Return);
    }

    // Chooses a smoking entry with the keys.
    void chooseSmoking(int position)
    {
        QComboBox* smoke = combo("cbo_Smoke");
        smoke->setFocus();
        QTest::keyClick(smoke, Qt::Key_Home);
        for (int i = 0; i < position; ++i)
            QTest::keyClick(smoke, Qt::Key_Down);
    }

    QStringList medicineTitles()
    {
        QStringList titles;
        for (int row = 1; row < medicines()->rows(); ++row)
            titles << medicines()->textMatrix(row, 2);
        return titles;
    }

    // A stored voucher's lines in key order: "TYPE:segment:product".
    QStringList lines(qint32 voucher)
    {
        QStringList all;
        db::Recordset r = db().execute("SELECT Type, SegmentID, ProductID FROM VoucherDetails "
                                       "WHERE VoucherID = ? ORDER BY VoucherDetailID",
                                       {voucher});
        for (; !r.eof(); r.moveNext())
            all << QStringList{r.text("Type"), vouchers::shownValue(r.value("SegmentID")),
                               vouchers::shownValue(r.value("ProductID"))}
                       .join(':');
        return all;
    }

    db::Recordset voucher(qint32 key)
    {
        return db().execute("SELECT * FROM Voucher WHERE VoucherID = ?", {key});
    }

    qint32 newestVoucher() { return qint32(count("SELECT MAX(VoucherID) FROM Voucher")); }

    // A stored layout-6 visit of the patient: its five fields and a diagnosis, an advice, an
    // avoid entry and a medicine.
    qint32 addVisit(int number, int patientId, const QVariant& smoking = QStringLiteral("2"))
    {
        const qint32 key = addVoucher(number, patientId, {}, QStringLiteral("GD"));
        db().execute("UPDATE Voucher SET AddressID = NULL, Weight = 70, BP = '120/80', "
                     "Occupation = 'Farmer', Examination = 'Two years ago', Smoking = ? "
                     "WHERE VoucherID = ?",
                     {smoking, key});
        addLine(key, "DIAGNOSIS", {{"SegmentID", 30}});
        addLine(key, "ADVISED", {{"SegmentID", 1}});
        addLine(key, "AVOID", {{"SegmentID", 4}});
        addLine(key, "PRESCRIPTION", {{"ProductID", 3}, {"SegmentID", 50}, {"Quantity", 5}});
        return key;
    }

    // The five carried fields, the ticks of the three lists and the medicines, as one list.
    QStringList carried()
    {
        return {text("txt_Weight"),
                text("txt_BP"),
                text("txt_Occupation"),
                text("txt_HOATT"),
                combo("cbo_Smoke")->currentText(),
                checkList("Lst_Diagnosis")->tickedTexts().join('+'),
                checkList("Lst_Advised")->tickedTexts().join('+'),
                checkList("Lst_Avoid")->tickedTexts().join('+'),
                medicineTitles().join('+')};
    }

    std::unique_ptr<ListVoucherScreen> list;
};

// What a print handed to the printer: the design, formulas 1 to 6, the main row, the medicine
// sub-report's titles, the joined titles, the margins and the page's texts.
struct Printed
{
    QString design;
    QStringList lines;
    QVariantList formulas;
    QVariantMap main;
    QStringList medicines;
    QVariantList joined;
    int topMargin = 0;
    int bottomMargin = 0;
};

Printed printWith(Layout6Fixture& f, int style)
{
    Printed printed;
    f.combo("Cbo_PrintStyle")->setCurrentIndex(style);
    f.find<QCheckBox>("chk_AutoPrint")->setChecked(true);
    report::setPrintHandler([&](const report::Report& report, const QString&) {
        printed.design = report.name();
        printed.lines = report.render().lines();
        for (int i = 1; i <= 6; ++i)
            printed.formulas << report.formula(i);
        db::Recordset main = report.dataSource().clone();
        for (const char* column :
             {"Smoking", "NICNo", "PhoneNo", "Address", "Occupation", "Examination", "Diagnosis",
              "PatientName", "FooterImage", "VoucherNo", "Weight", "BP"})
            printed.main[column] = main.isEmpty() ? QVariant() : main.value(column);
        db::Recordset lines =
            report.subreport(QStringLiteral("rpt_Prescription.rpt"))->dataSource().clone();
        for (; !lines.eof(); lines.moveNext())
            printed.medicines << lines.text("ProductTitle");
        printed.joined << report.subreport(QStringLiteral("rpt_Therapy.rpt"))->formula(1)
                       << report.subreport(QStringLiteral("rpt_Avoid.rpt"))->formula(1);
        printed.topMargin = report.topMargin();
        printed.bottomMargin = report.bottomMargin();
        return true;
    });
    f.click("cmd_Print");
    report::setPrintHandler(nullptr);
    return printed;
}

} // namespace

class TestOAVoucher6 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { vouchers::registerListScreens(); }
    void cleanup() { printing::setPrintSettings({}); }

    void newShows_data() { testdb::addEngineRows(); }
    void newShows();
    void numberingAndGo_data();
    void numberingAndGo();
    void newVoucherChecks_data() { testdb::addEngineRows(); }
    void newVoucherChecks();
    void newPatientSave_data() { testdb::addEngineRows(); }
    void newPatientSave();
    void registeredPatientSave_data() { testdb::addEngineRows(); }
    void registeredPatientSave();
    void updateNeverRegisters_data() { testdb::addEngineRows(); }
    void updateNeverRegisters();
    void updateKeepsOtherLayoutVoucher_data() { testdb::addEngineRows(); }
    void updateKeepsOtherLayoutVoucher();
    void carryOver_data();
    void carryOver();
    void medicinesInSavedOrder_data() { testdb::addEngineRows(); }
    void medicinesInSavedOrder();
    void printStyles_data();
    void printStyles();
    void printedVoucher_data() { testdb::addEngineRows(); }
    void printedVoucher();
    void noHistoryButton_data() { testdb::addEngineRows(); }
    void noHistoryButton();
    void needsTheGdType_data() { testdb::addEngineRows(); }
    void needsTheGdType();
    void freeTextSmokingKept_data() { testdb::addEngineRows(); }
    void freeTextSmokingKept();
    void oddGenderKeepsTheBox_data() { testdb::addEngineRows(); }
    void oddGenderKeepsTheBox();
};

// New: the controls' values, the focus in the name, age and gender open, the next patient
// number, the medicine grid under the medicine row; Tab follows the screen's order; a click of
// the new-patient box changes no control.
void TestOAVoucher6::newShows()
{
    QFETCH(QString, engine);
    Layout6Fixture f(engine);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.addVisit(1, 7);
    f.openList();
    QCOMPARE(f.list->windowTitle(), QStringLiteral(" Patients Prescription Entry (6)"));
    QCOMPARE(f.combo("cbo_Smoke")->currentText(), QStringLiteral("Ex. Smoker"));
    // The medicine grid covers the medicine row in Browse and stands under it in New.
    QCOMPARE(f.medicines()->height(), ui::twipsToPixels(4850));
    QVERIFY(!f.find("txt_ItemCode")->isVisible());
    f.click("cmd_New");
    QCOMPARE(f.medicines()->height(), ui::twipsToPixels(4275));
    QVERIFY(f.find("txt_ItemCode")->isVisible());
    QVERIFY(f.find("dbc_Patient")->hasFocus());
    const QList<std::pair<const char*, QString>> shown{
        {"txt_VNo", "2"},   {"txt_PatientID", "8"}, {"dbc_Patient", ""},
        {"txt_Age", ""},    {"Cbo_Gender", "Male"}, {"cbo_Smoke", "Smoker"},
        {"txt_Weight", ""}, {"txt_BP", ""},         {"txt_Occupation", ""},
        {"txt_HOATT", ""},  {"txt_Revisit", ""},    {"Cbo_PrintStyle", "Style 1"}};
    for (const auto& [name, value] : shown) {
        QWidget* control = f.find(name);
        QString text;
        if (auto* box = qobject_cast<QLineEdit*>(control))
            text = box->text();
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            text = combo->currentText();
        QVERIFY2(text == value, name);
    }
    QCOMPARE(f.find<ui::DateBox>("dtp_Date")->date(), QDate(2024, 1, 5));
    QVERIFY(f.find<QCheckBox>("Chk_NewEntry")->isChecked());
    QCOMPARE(f.find<QCheckBox>("Chk_NewEntry")->text(),
             QStringLiteral("Check ON for New Patient ID"));
    for (const char* name : {"Lst_Diagnosis", "Lst_Advised", "Lst_Avoid"})
        QCOMPARE(f.checkList(name)->tickedTexts(), QStringList());
    QCOMPARE(f.checkList("Lst_Diagnosis")->count(), 2);
    QCOMPARE(f.medicines()->rows(), 1);
    QVERIFY(!f.find("Lst_Complaints")->isVisible());
    QVERIFY(!f.find("Grid_Prv")->isVisible());

    f.find("Chk_NewEntry")->setFocus();
    for (int click = 0; click < 2; ++click) {
        QTest::keyClick(f.find("Chk_NewEntry"), Qt::Key_Space);
        for (const char* name : {"txt_PatientID", "dbc_Patient", "txt_Age", "Cbo_Gender"})
            QVERIFY2(f.find(name)->isEnabled(), name);
    }

    f.find("txt_Weight")->setFocus();
    for (const char* next :
         {"txt_BP", "txt_Occupation", "txt_HOATT", "cbo_Smoke", "txt_Revisit", "Lst_Diagnosis",
          "txt_ItemCode", "dbc_Item", "txt_Days", "Lst_Dose", "cmd_AddPrescription"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(f.find(next)->hasFocus() ||
                     f.find(next)->isAncestorOf(QApplication::focusWidget()),
                 next);
    }
    // Three numeric characters at most in the revisit box.
    f.type("txt_Revisit", QStringLiteral("12a345"));
    QCOMPARE(f.text("txt_Revisit"), QStringLiteral("123"));
}

void TestOAVoucher6::numberingAndGo_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    for (const QString& engine : testdb::engines())
        for (const char* typed : {"7", "07"})
            QTest::newRow(qPrintable(engine + '/' + typed)) << engine << QString(typed);
}

// GD-1 to GD-9 and OA-15 give the next number 10; Go finds GD-7 by 7 and by 07, never OA-7.
void TestOAVoucher6::numberingAndGo()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    Layout6Fixture f(engine);
    f.addPatient(7, QStringLiteral("Zainab"));
    qint32 gd7 = 0;
    for (int number = 1; number <= 9; ++number) {
        const qint32 key = f.addVoucher(number, 7, {}, QStringLiteral("GD"));
        if (number == 7)
            gd7 = key;
    }
    f.addVoucher(15, 7);
    f.addVoucher(7, 7);
    f.openList();
    f.click("cmd_First");
    f.type("txt_VNo", typed);
    f.click("cmd_GO");
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(f.list->navigator().CurrentID, gd7);
    f.type("txt_VNo", QStringLiteral("15"));
    f.click("cmd_GO");
    QCOMPARE(f.texts(), QStringList{"Sorry.. Voucher No Not Found..."});
    f.click("cmd_New");
    QCOMPARE(f.text("txt_VNo"), QStringLiteral("10"));
}

// A new voucher: with the box unticked the patient number must name a patient; with it ticked
// the number is not checked. A number taken meanwhile gives the next free one of the kind GD.
void TestOAVoucher6::newVoucherChecks()
{
    QFETCH(QString, engine);
    Layout6Fixture f(engine);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.openList();
    f.click("cmd_New");
    f.chooseRegistered(QStringLiteral("Zainab"));
    f.type("txt_PatientID", QStringLiteral("99"));
    f.click("cmd_New");
    QCOMPARE(f.texts(), QStringList{"Invalid Patient ID..."});
    QCOMPARE(f.messages.first().title, QStringLiteral("Repetation Discouraged"));
    QCOMPARE(f.count("SELECT COUNT(*) FROM Voucher"), 0);

    f.messages.clear();
    f.find("Chk_NewEntry")->setFocus();
    QTest::keyClick(f.find("Chk_NewEntry"), Qt::Key_Space);
    f.type("txt_Age", QStringLiteral("30"));
    f.addVoucher(1, 7, {}, QStringLiteral("GD")); // another workstation's
    f.answers << ui::Answer::No;
    f.click("cmd_New");
    QCOMPARE(f.texts(),
             (QStringList{"Voucher Saved as GD-2", "Do you want to ...Print... this Record..."}));
    QCOMPARE(f.voucher(f.newestVoucher()).text("VoucherNo"), QStringLiteral("GD-2"));
    QCOMPARE(f.voucher(f.newestVoucher()).integer("PatientID"), 8);
}

// A new patient's voucher: the patient with the fixed contact values and the user's code, the
// voucher of the kind GD with its own columns, the lines in their order, and no column the
// screen does not write.
void TestOAVoucher6::newPatientSave()
{
    QFETCH(QString, engine);
    Layout6Fixture f(engine);
    f.openList();
    f.answers << ui::Answer::No; // the print question
    f.click("cmd_New");
    QTest::keyClicks(f.find("dbc_Patient"), QStringLiteral("O'Neil"));
    f.type("txt_Age", QStringLiteral("40"));
    f.type("txt_Weight", QStringLiteral("70"));
    f.type("txt_BP", QStringLiteral("120/80"));
    f.type("txt_Occupation", QStringLiteral("Farmer's son"));
    f.type("txt_HOATT", QStringLiteral("Didn't finish"));
    f.chooseSmoking(2);
    f.type("txt_Revisit", QStringLiteral("7"));
    f.tick("Lst_Diagnosis", "Flu");
    f.tick("Lst_Diagnosis", "Asthma");
    f.tick("Lst_Advised", "Rest");
    f.tick("Lst_Avoid", "Chawal");
    f.addMedicine("103");
    f.addMedicine("103");
    QCOMPARE(f.texts(), QStringList{"This Medicine Name Already has Been Entered..."});
    f.messages.clear();
    f.click("cmd_ClearPrescription");
    f.addMedicine("104");
    f.click("cmd_New");
    QCOMPARE(f.texts(), QStringList{"Do you want to ...Print... this Record..."});

    const qint32 saved = f.newestVoucher();
    const db::Recordset v = f.voucher(saved);
    const QList<std::pair<const char*, QString>> columns{{"VoucherNo", "GD-1"},
                                                         {"VoucherType", "GD"},
                                                         {"PatientID", "1"},
                                                         {"Revisit", "7"},
                                                         {"Weight", "70"},
                                                         {"BP", "120/80"},
                                                         {"Diagnosis", "Asthma, Flu"},
                                                         {"Occupation", "Farmer's son"},
                                                         {"Examination", "Didn't finish"},
                                                         {"Smoking", "2"},
                                                         {"DoctorID", "1"}};
    for (const auto& [column, value] : columns)
        QVERIFY2(vouchers::shownValue(v.value(column)) == value, column);
    for (const char* column : {"AddressID", "Height", "BMI", "Waist", "Hip", "WHRatio", "Remarks"})
        QVERIFY2(v.value(column).isNull(), column);
    QCOMPARE(f.lines(saved), (QStringList{"DIAGNOSIS:31:", "DIAGNOSIS:30:", "ADVISED:1:",
                                          "AVOID:4:", "PRESCRIPTION:50:3", "PRESCRIPTION:50:4"}));
    const db::Recordset patient = f.db().execute("SELECT * FROM PatientsInfo WHERE PatientID = 1");
    QCOMPARE(patient.text("PatientName"), QStringLiteral("O'Neil"));
    QCOMPARE(patient.integer("Age"), 40);
    QCOMPARE(patient.text("NICNo"), QStringLiteral("71946"));
    QCOMPARE(patient.text("PhoneNo"), QStringLiteral("0300"));
    QCOMPARE(patient.text("Address"), QStringLiteral("Norvale"));
    QCOMPARE(patient.integer("LoginID"), 7);
    // The saved voucher is shown.
    QCOMPARE(f.list->navigator().CurrentID, saved);
    QCOMPARE(f.combo("cbo_Smoke")->currentText(), QStringLiteral("Ex. Smoker"));
    QCOMPARE(f.frameCaption(), QStringLiteral("Last Visit Date : 05-Jan-2024, V.No # GD-1"));
}

// A new voucher for a registered patient rewrites only the name, age and gender.
void TestOAVoucher6::registeredPatientSave()
{
    QFETCH(QString, engine);
    Layout6Fixture f(engine);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.openList();
    f.answers << ui::Answer::No;
    f.click("cmd_New");
    f.chooseRegistered(QStringLiteral("Zainab"));
    QCOMPARE(f.text("txt_PatientID"), QStringLiteral("7"));
    QCOMPARE(f.text("txt_Age"), QStringLiteral("40"));
    f.type("txt_Age", QStringLiteral("41"));
    f.combo("Cbo_Gender")->setFocus();
    QTest::keyClick(f.combo("Cbo_Gender"), Qt::Key_Up);
    f.click("cmd_New");
    QCOMPARE(f.count("SELECT COUNT(*) FROM PatientsInfo"), 1);
    const db::Recordset patient = f.db().execute("SELECT * FROM PatientsInfo WHERE PatientID = 7");
    QCOMPARE(patient.integer("Age"), 41);
    QCOMPARE(patient.integer("Gender"), 0);
    QCOMPARE(patient.text("NICNo"), QStringLiteral("N-1"));
    QCOMPARE(patient.text("PhoneNo"), QStringLiteral("0300"));
    QCOMPARE(patient.text("Address"), QStringLiteral("Street 1"));
    QCOMPARE(patient.integer("LoginID"), 1);
    QCOMPARE(f.voucher(f.newestVoucher()).integer("PatientID"), 7);
}

// A patient whose stored gender is neither entry leaves the gender box as it was.
void TestOAVoucher6::oddGenderKeepsTheBox()
{
    QFETCH(QString, engine);
    Layout6Fixture f(engine);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.addPatient(8, QStringLiteral("Odd"));
    f.db().execute(QStringLiteral("UPDATE PatientsInfo SET Gender = 5 WHERE PatientID = 8"));
    f.openList();
    f.click("cmd_New");
    f.chooseRegistered(QStringLiteral("Zainab"));
    const int before = f.combo("Cbo_Gender")->currentIndex();
    QVERIFY(before == 0 || before == 1);
    // The number typed over Zainab's in one key: no other patient is looked up on the way.
    auto* number = f.find<QLineEdit>("txt_PatientID");
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("8"));
    QCOMPARE(f.find<ui::DataCombo>("dbc_Patient")->text(), QStringLiteral("Odd"));
    QCOMPARE(f.combo("Cbo_Gender")->currentIndex(), before);
}

// An update corrects the shown patient with the box ticked, never registers one, and refuses a
// patient number that names nobody.
void TestOAVoucher6::updateNeverRegisters()
{
    QFETCH(QString, engine);
    Layout6Fixture f(engine);
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 visit = f.addVisit(1, 7);
    f.openList();
    f.click("cmd_Edit");
    QVERIFY(f.find("txt_Weight")->hasFocus());
    QVERIFY(f.find<QCheckBox>("Chk_NewEntry")->isChecked());
    QVERIFY(f.find("txt_Age")->isEnabled());
    auto* names = f.find<ui::DataCombo>("dbc_Patient");
    names->setFocus();
    names->lineEdit()->selectAll();
    QTest::keyClicks(names, QStringLiteral("Zainab Bibi"));
    f.answers << ui::Answer::No;
    f.click("cmd_New");
    QCOMPARE(f.count("SELECT COUNT(*) FROM PatientsInfo"), 1);
    QCOMPARE(f.db().execute("SELECT PatientName FROM PatientsInfo").text("PatientName"),
             QStringLiteral("Zainab Bibi"));
    QCOMPARE(f.voucher(visit).integer("PatientID"), 7);

    f.click("cmd_Edit");
    f.messages.clear();
    f.type("txt_PatientID", QStringLiteral("99"));
    f.click("cmd_New");
    QCOMPARE(f.texts(), QStringList{"Invalid Patient ID..."});
    QCOMPARE(f.messages.first().title, QStringLiteral("Repetation Discouraged"));
    QCOMPARE(f.list->voucherMode(), int(vouchers::Edit));
    QCOMPARE(f.voucher(visit).integer("PatientID"), 7);
}

// Another layout's voucher keeps its number, type, the lines the screen does not show and the
// columns it does not write.
void TestOAVoucher6::updateKeepsOtherLayoutVoucher()
{
    QFETCH(QString, engine);
    Layout6Fixture f(engine);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.addVoucher(12, 7, {}, QStringLiteral("GD"));
    const qint32 other = f.addVoucher(12, 7, QStringLiteral("Fever"));
    f.db().execute("UPDATE Voucher SET Height = 1.7, BMI = 24.2, Waist = 80, Hip = 90, "
                   "WHRatio = 0.89 WHERE VoucherID = ?",
                   {other});
    f.addLine(other, "COMPLAINTS", {{"SegmentID", 10}});
    f.addLine(other, "EXAMINATION", {{"SegmentID", 20}});
    f.addLine(other, "TESTS", {{"SegmentID", 40}, {"PatientValue", "12 g"}});
    f.addLine(other, "OTHERDETAIL", {{"OtherDetailID", 1}, {"PatientValue", "yes"}});
    f.addLine(other, "THERAPY", {{"SegmentID", 2}});
    f.addLine(other, "DIAGNOSIS", {{"SegmentID", 30}});
    f.addLine(other, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 4}});
    f.openList();
    QCOMPARE(f.list->navigator().CurrentID, other);
    QCOMPARE(f.text("txt_VNo"), QStringLiteral("12"));
    f.click("cmd_Edit");
    f.type("txt_Occupation", QStringLiteral("Clerk"));
    f.tick("Lst_Diagnosis", "Flu"); // unticked
    f.answers << ui::Answer::No;
    f.click("cmd_New");
    QCOMPARE(f.texts().last(), QStringLiteral("Do you want to ...Print... this Record..."));
    QCOMPARE(f.list->voucherMode(), int(vouchers::Browse));

    const db::Recordset v = f.voucher(other);
    const QList<std::pair<const char*, QString>> kept{
        {"VoucherNo", "OA-12"}, {"VoucherType", "OA"}, {"AddressID", "1"},     {"Remarks", "Fever"},
        {"Height", "1.7"},      {"BMI", "24.2"},       {"Waist", "80"},        {"Hip", "90"},
        {"WHRatio", "0.89"},    {"Amount", "100"},     {"Occupation", "Clerk"}};
    for (const auto& [column, value] : kept)
        QVERIFY2(vouchers::shownValue(v.value(column)) == value, column);
    QStringList types = f.lines(other);
    types.sort();
    QCOMPARE(types, (QStringList{"COMPLAINTS:10:", "EXAMINATION:20:", "OTHERDETAIL::",
                                 "PRESCRIPTION::1", "TESTS:40:", "THERAPY:2:"}));
    QCOMPARE(f.count("SELECT DoseID FROM VoucherDetails WHERE VoucherID = ? AND "
                     "Type = 'PRESCRIPTION'",
                     {other}),
             2);
    QCOMPARE(f.count("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = 'GD-12'"), 1);
}

void TestOAVoucher6::carryOver_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("editing");
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/new")) << engine << false;
        QTest::newRow(qPrintable(engine + "/edit")) << engine << true;
    }
}

// Choosing a patient carries the last visit's five fields, ticks and medicines in with the
// caption of Frame4; choosing then a patient without a visit gives back what the entry held
// (the lists are unticked by every choice of a patient).
void TestOAVoucher6::carryOver()
{
    QFETCH(QString, engine);
    QFETCH(bool, editing);
    Layout6Fixture f(engine);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.addPatient(8, QStringLiteral("Yusuf"));
    f.addPatient(9, QStringLiteral("Nobody Before"));
    f.addVisit(3, 7);
    const qint32 own = f.addVoucher(4, 8, {}, QStringLiteral("GD"));
    f.openList();
    QCOMPARE(f.list->navigator().CurrentID, own);
    f.click(editing ? "cmd_Edit" : "cmd_New");
    if (!editing) // a new entry names the visit of no voucher shown before
        QCOMPARE(f.frameCaption(), QStringLiteral("* LAST VISIT DETAIL *"));
    f.type("txt_Weight", QStringLiteral("55"));
    f.type("txt_Occupation", QStringLiteral("Teacher"));
    f.chooseSmoking(3);
    f.addMedicine("104");
    const QStringList before = f.carried();
    QCOMPARE(before, (QStringList{"55", "", "Teacher", "", "Huqqa Smoker", "", "", "", "Amoxil"}));

    f.chooseRegistered(QStringLiteral("Zainab"));
    QCOMPARE(f.carried(), (QStringList{"70", "120/80", "Farmer", "Two years ago", "Ex. Smoker",
                                       "Flu", "Rest", "Chawal", "Calpol"}));
    QCOMPARE(f.frameCaption(), QStringLiteral("Last Visit Date : 04-Jan-2024, V.No # GD-3"));

    f.chooseRegistered(editing ? QStringLiteral("Yusuf") : QStringLiteral("Nobody Before"));
    QCOMPARE(f.frameCaption(), QStringLiteral("* LAST VISIT DETAIL *"));
    QCOMPARE(f.carried(), before);
}

// Medicines saved C, A, B come back in that order; with 20 lines the last 17 are in view.
void TestOAVoucher6::medicinesInSavedOrder()
{
    QFETCH(QString, engine);
    Layout6Fixture f(engine);
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 many = f.addVoucher(1, 7, {}, QStringLiteral("GD"));
    for (int i = 0; i < 20; ++i)
        f.db().execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, "
                       "Discontinue, SegmentGroupID) VALUES (?, ?, ?, 0, 6)",
                       {100 + i, 1000 + i, QStringLiteral("Product %1").arg(19 - i)});
    for (int i = 0; i < 20; ++i)
        f.addLine(many, "PRESCRIPTION", {{"ProductID", 100 + i}, {"SegmentID", 50}});
    f.openList();
    f.answers << ui::Answer::No;
    f.click("cmd_New");
    f.chooseRegistered(QStringLiteral("Zainab"));
    f.click("Check1");
    for (const char* code : {"103", "104", "102"})
        f.addMedicine(code);
    f.click("cmd_New");
    QCOMPARE(f.medicineTitles(), (QStringList{"Calpol", "Amoxil", "Brufen"}));
    f.click("cmd_First");
    QCOMPARE(f.medicines()->rows(), 21);
    QCOMPARE(f.medicines()->textMatrix(1, 2), QStringLiteral("Product 19"));
    QCOMPARE(f.medicines()->topRow(), 4);
}

void TestOAVoucher6::printStyles_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("doctor");
    QTest::addColumn<bool>("flag");
    const struct
    {
        const char* design;
        bool doctor;
        bool flag;
    } styles[] = {{"rpt_OAVoucher12", false, false}, {"rpt_OAVoucher11", false, true},
                  {"rpt_OAVoucher3", true, false},   {"rpt_OAVoucher3", true, true},
                  {"rpt_OAVoucher5", true, true},    {"rpt_OAVoucher10", false, true}};
    for (const QString& engine : testdb::engines())
        for (int style = 0; style < 6; ++style)
            QTest::newRow(qPrintable(engine + QStringLiteral("/Style %1").arg(style + 1)))
                << engine << style << QString(styles[style].design) << styles[style].doctor
                << styles[style].flag;
}

// The six styles: design, formula set and formula 4; the doctor styles' joined titles in the
// order they were saved, and the visit's vital signs and remarks on their page; every caption
// with its own value: the hospital the voucher names, the patient's phone and identity number,
// the visit's occupation and blood pressure only under captions of their own.
void TestOAVoucher6::printStyles()
{
    QFETCH(QString, engine);
    QFETCH(int, style);
    QFETCH(QString, design);
    QFETCH(bool, doctor);
    QFETCH(bool, flag);
    Layout6Fixture f(engine);
    f.db().execute("UPDATE DoctorInfo SET Experties1st = 'Lungs'");
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 visit = f.addVisit(1, 7);
    f.db().execute("DELETE FROM VoucherDetails WHERE Type = 'ADVISED'");
    f.addLine(visit, "ADVISED", {{"SegmentID", 2}});
    f.addLine(visit, "ADVISED", {{"SegmentID", 1}});
    f.db().execute("UPDATE Voucher SET Remarks = 'Cough', AddressID = 1, " +
                       voucherstest::kStoredVitals + " WHERE VoucherID = ?",
                   {visit});
    f.openList();
    const Printed printed = printWith(f, style);
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(printed.design, design);
    QCOMPARE(printed.formulas.value(3).toBool(), flag);
    const QStringList& lines = printed.lines;
    QCOMPARE(voucherstest::printedAfter(lines, "Hospital:"), QStringLiteral("Main Clinic"));
    // The first style's short form shows the occupation and weight where the others show the
    // phone and identity number.
    const bool reduced = style == 0;
    for (const char* caption : {"Phone:", "NIC No:"})
        QCOMPARE(lines.contains(caption), !reduced);
    for (const auto& [caption, value] : {std::pair{"Phone:", "0300"},
                                         {"NIC No:", "N-1"},
                                         {"Occupation:", "Farmer"},
                                         {"BP:", "120/80"},
                                         {"Weight:", "64"}})
        if (lines.contains(caption))
            QCOMPARE(voucherstest::printedAfter(lines, caption), QString(value));
    QCOMPARE(lines.count("Farmer"), lines.count("Occupation:"));
    QCOMPARE(lines.count("120/80"), lines.count("BP:"));
    QCOMPARE(lines.count("64"), lines.count("Weight:"));
    if (doctor) {
        for (const auto& [caption, value] : voucherstest::kPrintedVitals)
            QCOMPARE(voucherstest::printedAfter(printed.lines, caption), value);
        QCOMPARE(voucherstest::printedAfter(printed.lines, "Remarks:"), QStringLiteral("Cough"));
        QCOMPARE(printed.formulas.value(0).toString(), QStringLiteral("Lungs"));
        QCOMPARE(printed.joined.value(0).toString(), QStringLiteral("Walk daily, Rest"));
    } else {
        QCOMPARE(printed.formulas.value(1).toString(),
                 QStringLiteral("Patient ID & Name : 7 - Zainab, As On Date : 02-Jan-2024"));
    }
}

// The screen's own main row: the patient's identity number and phone, the visit's weight, blood
// pressure and occupation in their own columns, the smoking status as shown, a voucher without
// an address; medicines in their saved order; the margins of the settings where they are
// above 0.
void TestOAVoucher6::printedVoucher()
{
    QFETCH(QString, engine);
    Layout6Fixture f(engine);
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 visit = f.addVisit(1, 7);
    f.addLine(visit, "PRESCRIPTION", {{"ProductID", 4}, {"SegmentID", 51}, {"Quantity", 2}});
    f.addLine(visit, "PRESCRIPTION", {{"ProductID", 2}, {"SegmentID", 51}, {"Quantity", 2}});
    printing::setPrintSettings({QStringLiteral("City Clinic"), {}, 500, 0});
    f.openList();
    Printed printed = printWith(f, 1);
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(printed.main.value("Smoking").toString(), QStringLiteral("Ex. Smoker"));
    QCOMPARE(printed.main.value("NICNo").toString(), QStringLiteral("N-1"));
    QCOMPARE(printed.main.value("PhoneNo").toString(), QStringLiteral("0300"));
    QCOMPARE(printed.main.value("Weight").toDouble(), 70.0);
    QCOMPARE(printed.main.value("BP").toString(), QStringLiteral("120/80"));
    QVERIFY(printed.main.value("Address").isNull());
    QCOMPARE(printed.main.value("Occupation").toString(), QStringLiteral("Farmer"));
    QCOMPARE(printed.main.value("Examination").toString(), QStringLiteral("Two years ago"));
    QCOMPARE(printed.main.value("Diagnosis").toString(), QString());
    QCOMPARE(printed.main.value("VoucherNo").toString(), QStringLiteral("GD-1"));
    QVERIFY(printed.main.value("FooterImage").isNull());
    QCOMPARE(printed.medicines, (QStringList{"Calpol", "Amoxil", "Brufen"}));
    QCOMPARE(printed.topMargin, 500);
    QCOMPARE(printed.bottomMargin, 0);

    // The smoking status as the screen shows it, and a bottom margin above 0.
    printing::setPrintSettings({QStringLiteral("City Clinic"), {}, 0, 300});
    f.click("cmd_Edit");
    f.chooseSmoking(3);
    f.answers << ui::Answer::No;
    f.click("cmd_New");
    printed = printWith(f, 0);
    QCOMPARE(printed.main.value("Smoking").toString(), QStringLiteral("Huqqa Smoker"));
    QCOMPARE(printed.topMargin, 0);
    QCOMPARE(printed.bottomMargin, 300);
}

// The History button stays hidden in every mode and its access key prints nothing.
void TestOAVoucher6::noHistoryButton()
{
    QFETCH(QString, engine);
    Layout6Fixture f(engine);
    f.addPatient(7, QStringLiteral("Zainab"));
    f.addVisit(1, 7);
    f.openList();
    int printed = 0;
    report::setPrintHandler([&](const report::Report&, const QString&) {
        ++printed;
        return true;
    });
    auto* history = f.find<QPushButton>("cmd_Search");
    QVERIFY(!history->isVisible());
    QTest::keyClick(f.list.get(), Qt::Key_H, Qt::AltModifier);
    f.click("cmd_Edit");
    QVERIFY(!history->isVisible());
    f.answers << ui::Answer::Yes;
    QTest::keyClick(f.find("txt_Occupation"), Qt::Key_Escape);
    QCOMPARE(f.texts().last(), QStringLiteral("Cancel the Current Voucher???"));
    f.click("cmd_New");
    QVERIFY(!history->isVisible());
    report::setPrintHandler(nullptr);
    QCOMPARE(printed, 0);
}

// Without the "GD" row of the voucher-type register the screen tells so and closes; a
// discontinued row is enough.
void TestOAVoucher6::needsTheGdType()
{
    QFETCH(QString, engine);
    {
        Layout6Fixture f(engine);
        f.db().execute("UPDATE VoucherTypeInfo SET Discontinue = 1 WHERE VoucherType = 'GD'");
        f.openList();
        QCOMPARE(f.texts(), QStringList());
        QVERIFY(f.list->isVisible());
    }
    Layout6Fixture f(engine);
    f.db().execute("DELETE FROM VoucherTypeInfo WHERE VoucherType = 'GD'");
    f.openList();
    QCOMPARE(
        f.texts(),
        QStringList{"No Voucher Type GD is Defined. Please First make the Voucher Type GD..."});
    QVERIFY(!f.list->isVisible());
}

// A free-text smoking status of another layout shows no entry, prints as stored and is written
// back unchanged until the user chooses an entry.
void TestOAVoucher6::freeTextSmokingKept()
{
    QFETCH(QString, engine);
    Layout6Fixture f(engine);
    f.addPatient(7, QStringLiteral("Zainab"));
    const qint32 visit = f.addVisit(1, 7, QStringLiteral("Non Smoker"));
    f.openList();
    QCOMPARE(f.combo("cbo_Smoke")->currentIndex(), -1);
    QCOMPARE(printWith(f, 1).main.value("Smoking").toString(), QStringLiteral("Non Smoker"));
    f.click("cmd_Edit");
    f.answers << ui::Answer::No;
    f.click("cmd_New");
    QCOMPARE(f.voucher(visit).text("Smoking"), QStringLiteral("Non Smoker"));
    f.click("cmd_Edit");
    f.chooseSmoking(1);
    f.answers << ui::Answer::No;
    f.click("cmd_New");
    QCOMPARE(f.voucher(visit).text("Smoking"), QStringLiteral("1"));
}

QTEST_MAIN(TestOAVoucher6)
#include "tst_oavoucher6.moc"

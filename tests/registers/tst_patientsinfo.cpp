// The patient register driven as a user drives it, on both engines.
#include "core/screenenvironment.h"
#include "core/services/formservices.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/messagebox.h"
#include "registers/patientsinfo.h"
#include "support/messagelog.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using registers::PatientRegister;

namespace {

// The screen looks for the words inside this one string, with case, so a test narrows the rights
// by leaving words out.
const QString kAllRights = QStringLiteral("ALLOWED, ADD NEW, EDIT, DELETE, PRINT");

// Answers the next search lists with the row of the patient with this number; 0 closes them
// without a choice.
void answerSearchLists(qint64 patientId, int* shown = nullptr)
{
    // The handler takes the place of a user at the list: it returns the position of the chosen
    // row, counted from 0, or -1 for a list closed without a choice. The rows come in as const, so
    // the search moves through a copy. The optional counter is kept as a pointer and must outlive
    // the handler.
    search::SearchList::setListHandler([=](const search::SearchList&, const db::Recordset& rows) {
        if (shown)
            ++*shown;
        db::Recordset r = rows;
        int index = 0;
        for (r.moveFirst(); !r.eof(); r.moveNext(), ++index)
            if (patientId > 0 && r.integer(QStringLiteral("PT_ID")) == patientId)
                return index;
        return -1;
    });
}

// A clinic database, the screen's environment pointing at it, every message box answered and
// recorded, the folders opened recorded, and the picture folders in a folder of the test's own.
class Fixture : public testsupport::MessageLog
{
public:
    // Prepares everything but the screen itself, which open() creates later. That gap lets a test
    // insert patients and change the rights or the settings before the screen reads them.
    explicit Fixture(const QString& engine)
        : database(std::make_unique<testdb::TestDatabase>(engine))
    {
        core::screens::ScreenEnvironment env;
        db::Connection connection = database->connection();
        env.connection = [connection] { return connection; };
        // Reads the member at the time of the call, so a test can change the rights while the
        // screen is open and have applyRights() pick them up. The keys asked for are kept for
        // comparison.
        env.rights = [this](const QString& key) {
            rightsKeys << key;
            return rights;
        };
        // Differs from the 1 that addPatient writes as LoginID, so a stored row tells whether the
        // screen or the preparation registered the patient.
        env.userCode = [] { return 7; };
        env.settings = [this] {
            core::screens::ScreenSettings settings;
            settings.autoPrint = autoPrint;
            return settings;
        };
        core::screens::setEnvironment(env);
        registers::setFolderOpener([this](const QString& path) { opened << path; });
        services::setDataFolder(dataFolder.path());
        // Unless a test sets its own answer, search lists are closed without a choice.
        answerSearchLists(0);
    }

    // The screen goes first, while the database, the folder and the environment it was built on
    // are still there. Then the global hooks are reset: several of them hold a pointer to this
    // object and would outlive it. Left to the members' own order, the temporary folder and the
    // rights would be destroyed before the screen.
    ~Fixture()
    {
        screen.reset();
        search::SearchList::setListHandler(nullptr);
        services::setDataFolder({});
        registers::setFolderOpener(nullptr);
        core::screens::setEnvironment({});
    }

    db::Connection& db() { return database->connection(); }

    // Call it after the rows, rights and settings are in place. The window is made active because
    // the application reports no focus widget otherwise, and many checks depend on the focus.
    PatientRegister& open()
    {
        screen = std::make_unique<PatientRegister>();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        screen->activated();
        return *screen;
    }

    // A wrong name or type ends the whole run with the name printed, so callers can use the result
    // without testing it for null.
    template <typename T = QWidget> T* find(const QString& name) const
    {
        T* widget = screen->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    void click(const QString& name) { QTest::mouseClick(find(name), Qt::LeftButton); }

    // Types into a box as the user does: the focus first, its text replaced by the keys.
    void type(const QString& name, const QString& text)
    {
        // Accepts a line edit or an editable combo box, whose inner line edit then gets the keys.
        // Delete is pressed apart from the typing so that an empty text really empties the box.
        QWidget* box = find(name);
        box->setFocus();
        auto* edit = qobject_cast<QLineEdit*>(box);
        if (!edit)
            edit = qobject_cast<QComboBox*>(box)->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // The name box is a DataCombo and is tried first; whatever else is asked for has to be a line
    // edit.
    QString text(const QString& name) const
    {
        if (auto* combo = screen->findChild<ui::DataCombo*>(name))
            return combo->text();
        return find<QLineEdit>(name)->text();
    }

    QStringList texts() const
    {
        QStringList all;
        for (const ui::Message& m : messages)
            all << m.text;
        return all;
    }

    // Passing an empty QVariant as the gender stores Null, which two tests need. The remaining
    // columns are the same for each patient, so the number and the name tell them apart.
    void addPatient(int id, const QString& name, const QVariant& gender = 1)
    {
        db().execute(
            QStringLiteral("INSERT INTO PatientsInfo (PatientID, PatientName, Age, Gender, "
                           "NICNo, PhoneNo, Address, LoginID) "
                           "VALUES (?, ?, 40, ?, 'N-1', '0300', 'Street 1', 1)"),
            {id, name, gender});
    }

    // Numbers run from 1 without gaps, so a patient's number equals the position in the status
    // line, and the name follows from the number. The jump and search tests rely on both; a count
    // of 0 adds nothing.
    void addPatients(int count)
    {
        for (int id = 1; id <= count; ++id)
            addPatient(id, QStringLiteral("Patient %1").arg(id));
    }

    // Gives the patient a hospital voucher, which is what makes the screen refuse the delete.
    void addVoucher(int patientId)
    {
        db().execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, VoucherType, PatientID, "
                                    "DoctorID) VALUES (?, 'OA', ?, 1)"),
                     {QStringLiteral("OA-%1").arg(patientId), patientId});
    }

    // Returns the first column of the first row as a number, so it serves for a single stored
    // value as well as for COUNT(*).
    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        return db().execute(sql, params).value(0).toLongLong();
    }

    // The enabled command buttons, by name.
    QStringList enabledButtons() const
    {
        // The result keeps the order of this list, and the tests compare whole lists, so expected
        // lists have to name the buttons in the same order.
        QStringList names;
        for (const char* name : {"cmd_First", "cmd_Previous", "cmd_Next", "cmd_Last", "cmd_New",
                                 "cmd_Edit", "cmd_Delete", "cmd_Search", "cmd_Print", "cmd_Close"})
            if (find(QLatin1String(name))->isEnabled())
                names << QLatin1String(name);
        return names;
    }

    // A new patient with the fields a save needs.
    void beginValidNew(const QString& name = QStringLiteral("Sara Khan"))
    {
        // Leaves the entry open and unsaved; the caller clicks cmd_New once more to save it. The
        // age is there because a save refuses an empty one.
        click(QStringLiteral("cmd_New"));
        type(QStringLiteral("dbc_Patient"), name);
        type(QStringLiteral("txt_Age"), QStringLiteral("30"));
    }

    // Declared before the screen, so that it is destroyed after it even without the explicit reset
    // in the destructor.
    std::unique_ptr<testdb::TestDatabase> database;
    std::unique_ptr<PatientRegister> screen;
    QTemporaryDir dataFolder;
    // Looked up by the environment at each request, as is autoPrint below; changing it has no
    // effect on the screen until the screen asks again.
    QString rights = kAllRights;
    bool autoPrint = false;
    QStringList rightsKeys;
    QStringList opened;
};

} // namespace

// Each test fills a Fixture, opens the screen and then acts through clicks and keys, reading
// results from the boxes, the recorded messages and the table. The cmd_New button begins a record
// in Browse and saves it in New or Edit, while cmd_Close cancels an open entry. Messages pile up
// over a whole test, so a comparison of the full list needs a clear() first wherever earlier
// messages do not belong to it.
class TestPatientsInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opening_data() { testdb::addEngineRows(); }
    void opening();
    void numbering_data();
    void numbering();
    void rowsWritten_data() { testdb::addEngineRows(); }
    void rowsWritten();
    void keysAndLimits_data() { testdb::addEngineRows(); }
    void keysAndLimits();
    void validationOrder_data();
    void validationOrder();
    void updateOfVanishedPatient_data() { testdb::addEngineRows(); }
    void updateOfVanishedPatient();
    void rightsWords_data();
    void rightsWords();
    void deleteMoves_data();
    void deleteMoves();
    void deleteOnlyPatient_data() { testdb::addEngineRows(); }
    void deleteOnlyPatient();
    void jump_data();
    void jump();
    void moveAtEnds_data() { testdb::addEngineRows(); }
    void moveAtEnds();
    void cancelAndClose_data() { testdb::addEngineRows(); }
    void cancelAndClose();
    void searchFillsNameOnly_data() { testdb::addEngineRows(); }
    void searchFillsNameOnly();
    void failedSaveKeepsEntry_data() { testdb::addEngineRows(); }
    void failedSaveKeepsEntry();
    void folders_data() { testdb::addEngineRows(); }
    void folders();
    void folderFailureKeepsSave_data() { testdb::addEngineRows(); }
    void folderFailureKeepsSave();
};

void TestPatientsInfo::opening()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // Has to be set before open(), since the check box is filled from the settings when the screen
    // starts.
    f.autoPrint = true;
    f.addPatients(3);
    f.addPatient(4, QStringLiteral("Zara"), QVariant());
    f.open();

    QCOMPARE(f.screen->windowTitle(), QStringLiteral(" Patients Entry Information"));
    QCOMPARE(f.find<QLabel>(QStringLiteral("lbl_Caption"))->text(),
             QStringLiteral("Patients Entry Information"));
    // The whole list is compared: opening the screen asks for the rights exactly once, under this
    // key.
    QCOMPARE(f.rightsKeys, QStringList{QStringLiteral("mnuPatientInfo")});
    // The newest patient first, a Null gender shown as "Male".
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QStringLiteral("4"));
    QCOMPARE(f.text(QStringLiteral("dbc_Patient")), QStringLiteral("Zara"));
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_Gender"))->currentText(),
             QStringLiteral("Male"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:4/4"));
    QCOMPARE(f.find<QPushButton>(QStringLiteral("cmd_New"))->text(), QStringLiteral("&New"));
    QCOMPARE(f.find<QPushButton>(QStringLiteral("cmd_Search"))->text(), QStringLiteral("Searc&h"));
    QVERIFY(f.find(QStringLiteral("cmd_New"))->hasFocus());
    // In Browse the number box is open for jumping to a patient, while the name stays locked until
    // an entry begins.
    QVERIFY(f.find(QStringLiteral("txt_PatientID"))->isEnabled());
    QVERIFY(!f.find(QStringLiteral("dbc_Patient"))->isEnabled());
    QCOMPARE(f.find<QComboBox>(QStringLiteral("Cbo_PrintStyle"))->currentText(),
             QStringLiteral("Style-1"));
    QVERIFY(f.find<QCheckBox>(QStringLiteral("chk_AutoPrint"))->isChecked());

    // Enter walks the fields in the screen's order, the telephone before the identity card.
    f.click(QStringLiteral("cmd_New"));
    QStringList walked;
    for (int i = 0; i < 5; ++i) {
        // The name is noted before the key is pressed, so the first one is the box on which New
        // itself puts the focus.
        walked << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(walked,
             (QStringList{"dbc_Patient", "txt_Age", "Cbo_Gender", "txt_Phone", "txt_NICNo"}));

    // Print prints nothing and gives its controls back.
    f.answers << ui::Answer::Yes;
    // Ends the New entry, with the queued Yes as the answer to its question, so that Print is
    // pressed in Browse.
    f.click(QStringLiteral("cmd_Close"));
    f.click(QStringLiteral("cmd_Print"));
    QVERIFY(f.find(QStringLiteral("cmd_Print"))->isEnabled());
    QVERIFY(f.find(QStringLiteral("chk_AutoPrint"))->isEnabled());
}

void TestPatientsInfo::numbering_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("patients");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("expected");
    for (const QString& engine : testdb::engines()) {
        // The next number is the largest one present plus one, and gaps are not filled. Without 4,
        // the largest of ten is still 10, which gives 11; without 10, the largest is 9, which
        // gives 10 again; an empty table gives 1.
        QTest::newRow(qPrintable(engine + "/a gap below the largest")) << engine << 10 << 4 << 11;
        QTest::newRow(qPrintable(engine + "/the largest deleted")) << engine << 10 << 10 << 10;
        QTest::newRow(qPrintable(engine + "/an empty table")) << engine << 0 << 0 << 1;
    }
}

void TestPatientsInfo::numbering()
{
    QFETCH(QString, engine);
    QFETCH(int, patients);
    QFETCH(int, deleted);
    QFETCH(int, expected);
    Fixture f(engine);
    f.addPatients(patients);
    // Runs in the empty-table case too, where the number is 0 and nothing matches, because the
    // prepared numbers start at 1.
    f.db().execute(QStringLiteral("DELETE FROM PatientsInfo WHERE PatientID = ?"), {deleted});
    f.open();

    f.beginValidNew();
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QString::number(expected));
    // Counts records, not numbers: ten patients less one deleted plus the new one gives
    // Record:10/10, even when the new patient's number is 11. The single argument fills both
    // places marked %1.
    QCOMPARE(f.screen->statusText(),
             QStringLiteral("Record:%1/%1").arg(patients - (deleted > 0) + 1));
    f.click(QStringLiteral("cmd_New"));

    // Reads the stored number itself through count(), so the row is proved to carry the number the
    // box promised.
    QCOMPARE(f.count(QStringLiteral("SELECT PatientID FROM PatientsInfo WHERE PatientName = ?"),
                     {QStringLiteral("Sara Khan")}),
             expected);
    // The screen shows the patient saved.
    QCOMPARE(f.screen->recordMode(), int(core::screens::Browse));
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QString::number(expected));
}

void TestPatientsInfo::rowsWritten()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(1, QStringLiteral("Ali"), QVariant());
    f.open();

    f.click(QStringLiteral("cmd_New"));
    // The blanks at the end and the apostrophe are there to be kept: this screen stores the name
    // and the telephone as typed, without trimming.
    f.type(QStringLiteral("dbc_Patient"), QStringLiteral("O'Brien  "));
    f.type(QStringLiteral("txt_Age"), QStringLiteral("12.5"));
    auto* gender = f.find<QComboBox>(QStringLiteral("Cbo_Gender"));
    gender->setFocus();
    // One step down the list picks the entry written as 1. The entry "Male", left standing in the
    // update further down, is written as 0.
    QTest::keyClick(gender, Qt::Key_Down);
    f.type(QStringLiteral("txt_Phone"), QStringLiteral(" 0300 "));
    f.type(QStringLiteral("txt_NICNo"), QStringLiteral("35202-1"));
    // A pasted line break.
    f.find<QLineEdit>(QStringLiteral("txt_Address"))->setText(QStringLiteral("House 4\r\nLahore"));
    f.click(QStringLiteral("cmd_New"));

    db::Recordset row =
        f.db().execute(QStringLiteral("SELECT * FROM PatientsInfo WHERE PatientID = 2"));
    QCOMPARE(row.text(QStringLiteral("PatientName")), QStringLiteral("O'Brien  "));
    QCOMPARE(row.value(QStringLiteral("Age")).toDouble(), 12.5);
    QCOMPARE(row.value(QStringLiteral("Gender")).toInt(), 1);
    QCOMPARE(row.text(QStringLiteral("PhoneNo")), QStringLiteral(" 0300 "));
    QCOMPARE(row.text(QStringLiteral("NICNo")), QStringLiteral("35202-1"));
    // The pasted line break vanishes with no blank in its place, so "4" and "Lahore" run together.
    QCOMPARE(row.text(QStringLiteral("Address")), QStringLiteral("House 4Lahore"));
    // A new row takes the user code of the environment, 7. The update below leaves the 1 that was
    // there before, so LoginID goes on naming the user who registered the patient.
    QCOMPARE(row.value(QStringLiteral("LoginID")).toInt(), 7);
    QCOMPARE(f.text(QStringLiteral("txt_Age")), QStringLiteral("12.5"));
    QCOMPARE(f.text(QStringLiteral("dbc_Patient")), QStringLiteral("O'Brien  "));

    // The patient with a Null gender, edited: the gender is written as 0, the number and the
    // user who registered the patient stay.
    f.click(QStringLiteral("cmd_First"));
    f.click(QStringLiteral("cmd_Edit"));
    QCOMPARE(f.screen->recordMode(), int(core::screens::Edit));
    QCOMPARE(f.find<QPushButton>(QStringLiteral("cmd_New"))->text(), QStringLiteral("&Update"));
    // The number identifies the row being updated, so it is locked during Edit.
    QVERIFY(!f.find(QStringLiteral("txt_PatientID"))->isEnabled());
    f.type(QStringLiteral("dbc_Patient"), QStringLiteral("Ali Raza"));
    f.click(QStringLiteral("cmd_New"));
    row = f.db().execute(QStringLiteral("SELECT * FROM PatientsInfo WHERE PatientID = 1"));
    QCOMPARE(row.text(QStringLiteral("PatientName")), QStringLiteral("Ali Raza"));
    // Tested apart from the value, because a Null converted to a number would read as 0 too and
    // the next check could not tell the two apart.
    QCOMPARE(row.value(QStringLiteral("Gender")).isNull(), false);
    QCOMPARE(row.value(QStringLiteral("Gender")).toInt(), 0);
    QCOMPARE(row.value(QStringLiteral("LoginID")).toInt(), 1);
    // After the update the screen shows the patient updated.
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QStringLiteral("1"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:1/2"));
    QCOMPARE(f.screen->recordMode(), int(core::screens::Browse));
}

void TestPatientsInfo::keysAndLimits()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.open();
    f.click(QStringLiteral("cmd_New"));
    // The signs, the comma, the dollar and the blank are turned away as they are typed, which
    // leaves 4.5; the decimal point is accepted.
    f.type(QStringLiteral("txt_Age"), QStringLiteral("-+,$ 4.5"));
    QCOMPARE(f.text(QStringLiteral("txt_Age")), QStringLiteral("4.5"));
    // The name list takes no more than the name column holds.
    f.type(QStringLiteral("dbc_Patient"), QString(60, QLatin1Char('n')));
    QCOMPARE(f.text(QStringLiteral("dbc_Patient")), QString(50, QLatin1Char('n')));
    // The shortened name saves without a message, and the query finds it at its full fifty
    // characters, so the box and the stored value agree.
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList());
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo WHERE PatientName = ?"),
                     {QString(50, QLatin1Char('n'))}),
             1);
}

void TestPatientsInfo::validationOrder_data()
{
    QTest::addColumn<QString>("engine");
    // False makes the test empty the number box, which New has filled. An empty focus in the last
    // column means that the focus is not checked.
    QTest::addColumn<bool>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    for (const QString& engine : testdb::engines()) {
        // Number, name and age are all missing here and just the number is reported, which fixes
        // it as the first check. The next row does the same for the name, made of blanks, before
        // the age.
        QTest::newRow(qPrintable(engine + "/no number first")) << engine << false << ""
                                                               << ""
                                                               << "Invalid or Missing Patient ID"
                                                               << "";
        QTest::newRow(qPrintable(engine + "/blank name before age")) << engine << true << "   "
                                                                     << ""
                                                                     << "Patient Name is missing..."
                                                                     << "dbc_Patient";
        QTest::newRow(qPrintable(engine + "/no age")) << engine << true << "Ali"
                                                      << ""
                                                      << "Invalid or Missing Age"
                                                      << "txt_Age";
        QTest::newRow(qPrintable(engine + "/age 0")) << engine << true << "Ali"
                                                     << "0"
                                                     << "Invalid or Missing Age"
                                                     << "txt_Age";
        // Far above the limit of 150, as when a number meant for another box is typed here; the
        // refusal comes with a message of its own.
        QTest::newRow(qPrintable(engine + "/age of a slip of the keys"))
            << engine << true << "Ali"
            << "1234567890"
            << "Invalid Age: a patient's age is at most 150 years."
            << "txt_Age";
    }
}

void TestPatientsInfo::validationOrder()
{
    QFETCH(QString, engine);
    QFETCH(bool, number);
    QFETCH(QString, name);
    QFETCH(QString, age);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Fixture f(engine);
    f.open();
    f.click(QStringLiteral("cmd_New"));
    if (!number)
        f.find<QLineEdit>(QStringLiteral("txt_PatientID"))->clear();
    f.type(QStringLiteral("dbc_Patient"), name);
    f.type(QStringLiteral("txt_Age"), age);
    // Moves the focus away from the boxes under test. Finding it on the name or the age afterwards
    // then proves that the refused save put it there.
    f.find(QStringLiteral("txt_Phone"))->setFocus();
    f.click(QStringLiteral("cmd_New"));

    QCOMPARE(f.texts(), QStringList{message});
    QCOMPARE(f.messages.first().icon, ui::Icon::Information);
    QCOMPARE(f.messages.first().title, ui::kApplicationTitle);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 0);
    QCOMPARE(f.screen->recordMode(), int(core::screens::New));
    // A refused save leaves the entry open with its text, so the user can correct it and need not
    // type it again.
    QCOMPARE(f.text(QStringLiteral("txt_Age")), age);
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget(), f.find(focus));
}

void TestPatientsInfo::updateOfVanishedPatient()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatients(2);
    f.open();
    f.click(QStringLiteral("cmd_Edit"));
    f.type(QStringLiteral("dbc_Patient"), QStringLiteral("Changed"));
    // The second connection plays another workstation, which deletes the patient while the entry
    // is open here.
    f.database->openAnother().execute(
        QStringLiteral("DELETE FROM PatientsInfo WHERE PatientID = 2"));
    // Removes the question that Edit asked, so that the refusal of the update is the one message
    // left.
    f.messages.clear();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Invalid Patient ID...")});
    QCOMPARE(f.messages.first().title, QStringLiteral("Repetation Discouraged"));
    QCOMPARE(f.screen->recordMode(), int(core::screens::Edit));
    QCOMPARE(f.text(QStringLiteral("dbc_Patient")), QStringLiteral("Changed"));
    // The update must not bring the deleted patient back as a new row under the changed name.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo WHERE PatientName = ?"),
                     {QStringLiteral("Changed")}),
             0);
}

void TestPatientsInfo::rightsWords_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QStringList>("browse");
    // Whether Edit can begin, and then whether Update is enabled.
    QTest::addColumn<bool>("update");
    // Moving needs no right of its own; these four are enabled in all the rows, together with
    // Search and Close.
    const QStringList moves{"cmd_First", "cmd_Previous", "cmd_Next", "cmd_Last"};
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/NOTHING"))
            << engine << "NOTHING" << moves + QStringList{"cmd_Search", "cmd_Close"} << false;
        QTest::newRow(qPrintable(engine + "/edit only"))
            << engine << "ALLOWED, EDIT"
            << moves + QStringList{"cmd_Edit", "cmd_Search", "cmd_Close"} << true;
        QTest::newRow(qPrintable(engine + "/add only"))
            << engine << "ALLOWED, ADD NEW"
            << moves + QStringList{"cmd_New", "cmd_Search", "cmd_Close"} << false;
        QTest::newRow(qPrintable(engine + "/all rights"))
            << engine << kAllRights << moves + QStringList{"cmd_New",    "cmd_Edit",  "cmd_Delete",
                                                           "cmd_Search", "cmd_Print", "cmd_Close"}
            << true;
        // The words are searched with case.
        QTest::newRow(qPrintable(engine + "/lower case"))
            << engine << "allowed, add new, edit" << moves + QStringList{"cmd_Search", "cmd_Close"}
            << false;
    }
}

void TestPatientsInfo::rightsWords()
{
    QFETCH(QString, engine);
    QFETCH(QString, rights);
    QFETCH(QStringList, browse);
    QFETCH(bool, update);
    Fixture f(engine);
    f.rights = rights;
    // Patients are needed because on an empty table moving, Edit, Delete and Print are disabled
    // whatever the rights, which would hide what this test is after.
    f.addPatients(2);
    f.open();
    QCOMPARE(f.enabledButtons(), browse);
    if (!update) {
        // Another user logs in: the screen takes the new rights.
        f.rights = kAllRights;
        // The new string is not noticed by itself; the screen asks the environment again when this
        // is called. Rows without the edit right end here, as they cannot go on to Edit.
        f.screen->applyRights();
        QVERIFY(f.find(QStringLiteral("cmd_Delete"))->isEnabled());
        return;
    }
    f.click(QStringLiteral("cmd_Edit"));
    // During an entry just saving and cancelling are left. With the "edit only" rights cmd_New was
    // disabled in Browse but is enabled now, because in Edit it stands for Update.
    QCOMPARE(f.enabledButtons(), (QStringList{"cmd_New", "cmd_Close"}));
    QCOMPARE(f.find<QPushButton>(QStringLiteral("cmd_Close"))->text(), QStringLiteral("&Cancel"));
}

void TestPatientsInfo::deleteMoves_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("hasVoucher");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("status");
    for (const QString& engine : testdb::engines()) {
        // Three patients to begin with. Without 2, patient 1 is shown as 1/2; without 3, patient 2
        // as 2/2; without 1 there is no previous one, so patient 2 is shown, now first, as 1/2.
        // When the voucher stops the delete, all three remain and the screen still moves, to 1/3.
        QTest::newRow(qPrintable(engine + "/middle: to the previous"))
            << engine << 2 << false << "1"
            << "Record:1/2";
        QTest::newRow(qPrintable(engine + "/newest: to the previous"))
            << engine << 3 << false << "2"
            << "Record:2/2";
        QTest::newRow(qPrintable(engine + "/first: to the next")) << engine << 1 << false << "2"
                                                                  << "Record:1/2";
        QTest::newRow(qPrintable(engine + "/refused: still to the previous"))
            << engine << 2 << true << "1"
            << "Record:1/3";
    }
}

void TestPatientsInfo::deleteMoves()
{
    QFETCH(QString, engine);
    QFETCH(int, shown);
    QFETCH(bool, hasVoucher);
    QFETCH(QString, after);
    QFETCH(QString, status);
    Fixture f(engine);
    f.addPatients(3);
    if (hasVoucher)
        f.addVoucher(shown);
    f.open();
    // Reaches the patient by its number, the jump of the Browse mode, since the screen opens on
    // the newest one.
    f.type(QStringLiteral("txt_PatientID"), QString::number(shown));
    QTest::keyClick(f.find(QStringLiteral("txt_PatientID")), Qt::Key_Return);

    // No: nothing happens.
    f.answers << ui::Answer::No;
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QString::number(shown));
    // The question offers No as its default, so a stray Enter does not delete a patient.
    QCOMPARE(f.messages.last().defaultButton, ui::Answer::No);
    QCOMPARE(f.messages.last().title, QStringLiteral("Delete Confirmation"));

    bool transactionOpen = false;
    // Runs while each message is on the screen and remembers whether a transaction was open at
    // that moment. None may be, because a transaction kept open while the user thinks would hold
    // its locks against other workstations.
    f.whileShown = [&](const ui::Message&) { transactionOpen |= f.db().inTransaction(); };
    f.messages.clear();
    // No answer is queued this time, and the question is then answered so that the delete goes
    // ahead.
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(transactionOpen, false);
    const QStringList expected =
        hasVoucher ? QStringList{"Are you sure you want to Delete this Record...",
                                 "This Patient ID is used in Hospital Vouchers..."}
                   : QStringList{"Are you sure you want to Delete this Record..."};
    QCOMPARE(f.texts(), expected);
    // The refused patient has to be still in the table, even though the screen has moved on to
    // another one.
    QCOMPARE(
        f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo WHERE PatientID = ?"), {shown}),
        hasVoucher ? 1 : 0);
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), after);
    QCOMPARE(f.screen->statusText(), status);
}

void TestPatientsInfo::deleteOnlyPatient()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatients(1);
    f.open();
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 0);
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:0/0"));
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QString());
    // Of the buttons that act on a patient only New is left; Search does nothing.
    QCOMPARE(f.enabledButtons(), (QStringList{"cmd_New", "cmd_Search", "cmd_Close"}));

    // Edit with nothing shown.
    f.messages.clear();
    // Called directly because cmd_Edit is disabled with nothing shown and a click would not reach
    // it.
    f.screen->BeginEdit();
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Please Select The Proper Record.")});
    QCOMPARE(f.messages.first().title, QStringLiteral("Edit Validation"));
    QCOMPARE(f.screen->recordMode(), int(core::screens::Browse));
}

void TestPatientsInfo::jump_data()
{
    QTest::addColumn<QString>("engine");
    // An empty message stands for a jump that succeeds. The last column is the text left in the
    // number box, which after a refusal is exactly what was typed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/a patient")) << engine << "2"
                                                         << ""
                                                         << "2";
        QTest::newRow(qPrintable(engine + "/blanks around")) << engine << " 1 "
                                                             << ""
                                                             << "1";
        QTest::newRow(qPrintable(engine + "/empty")) << engine << ""
                                                     << "Invalid or Missing Patient ID..."
                                                     << "";
        QTest::newRow(qPrintable(engine + "/blanks")) << engine << "   "
                                                      << "Invalid or Missing Patient ID..."
                                                      << "   ";
        const QString notFound =
            QStringLiteral("Sorry... No Data Not Found Against This PatientID...");
        QTest::newRow(qPrintable(engine + "/nobody")) << engine << "7" << notFound << "7";
        QTest::newRow(qPrintable(engine + "/letters")) << engine << "abc" << notFound << "abc";
        // More than a 32-bit integer can hold. It has to end as an ordinary "not found" rather
        // than wrap round to the number of some patient.
        QTest::newRow(qPrintable(engine + "/beyond the integers"))
            << engine << "999999999999" << notFound << "999999999999";
        // Patient 2 exists, so cutting or rounding the entry to a whole number would find
        // somebody; the fraction must not.
        QTest::newRow(qPrintable(engine + "/a fraction")) << engine << "2.5" << notFound << "2.5";
    }
}

void TestPatientsInfo::jump()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    Fixture f(engine);
    f.addPatients(3);
    f.open();
    f.type(QStringLiteral("txt_PatientID"), typed);
    QTest::keyClick(f.find(QStringLiteral("txt_PatientID")), Qt::Key_Return);

    QCOMPARE(f.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), shown);
    if (message.isEmpty()) {
        // The box shows the number without the blanks typed round it. Number and position agree
        // because the three patients are numbered without gaps.
        QCOMPARE(f.screen->statusText(), QStringLiteral("Record:%1/3").arg(shown.trimmed()));
        QCOMPARE(f.text(QStringLiteral("dbc_Patient")),
                 QStringLiteral("Patient %1").arg(shown.trimmed()));
    } else {
        // The patient shown before stays.
        QCOMPARE(f.screen->navigator().CurrentID, 3);
        QCOMPARE(f.messages.first().icon, ui::Icon::Information);
    }
    // Nothing typed keeps the user in the number box to try again; a number that was looked up,
    // whether found or not, sends the focus on to cmd_New.
    const bool blank = typed.trimmed().isEmpty();
    QCOMPARE(QApplication::focusWidget(),
             f.find(blank ? QStringLiteral("txt_PatientID") : QStringLiteral("cmd_New")));
}

void TestPatientsInfo::moveAtEnds()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatients(3);
    f.open();
    // The screen opens on the newest patient, so the first Next already runs into the end.
    f.click(QStringLiteral("cmd_Next"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral("You are at the Last Record...")});
    f.click(QStringLiteral("cmd_First"));
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QStringLiteral("1"));
    f.click(QStringLiteral("cmd_Previous"));
    QCOMPARE(f.texts().last(), QStringLiteral("You are at the First Record..."));
    // Trying to pass the first record gives a message and leaves the same patient shown; it does
    // not wrap round to the last.
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QStringLiteral("1"));
    f.click(QStringLiteral("cmd_Next"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/3"));
    f.click(QStringLiteral("cmd_Last"));
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QStringLiteral("3"));
}

void TestPatientsInfo::cancelAndClose()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatients(3);
    f.open();
    // Leaves the newest patient for number 2, so that a return to 2 after the Cancel cannot be
    // mistaken for a jump to the end.
    f.click(QStringLiteral("cmd_Previous"));
    f.beginValidNew();
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:4/4"));

    // The window stays while an entry is open.
    QVERIFY(!f.screen->close());
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Current Entry Must be Save or Cancel ? ")});

    // No keeps the entry; Yes shows the patient shown before.
    f.answers << ui::Answer::No;
    // Uses up the queued No. The Escape further down asks the same question with no answer queued,
    // and that time the entry is given up.
    f.click(QStringLiteral("cmd_Close"));
    QCOMPARE(f.screen->recordMode(), int(core::screens::New));
    QCOMPARE(f.text(QStringLiteral("dbc_Patient")), QStringLiteral("Sara Khan"));
    QCOMPARE(f.messages.last().title, QStringLiteral("Voucher Cancellation"));
    QCOMPARE(f.messages.last().text, QStringLiteral("Cancel the Current Voucher???"));
    QTest::keyClick(f.find(QStringLiteral("txt_Age")), Qt::Key_Escape);
    QCOMPARE(f.screen->recordMode(), int(core::screens::Browse));
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QStringLiteral("2"));
    QCOMPARE(f.text(QStringLiteral("dbc_Patient")), QStringLiteral("Patient 2"));
    QCOMPARE(f.screen->statusText(), QStringLiteral("Record:2/3"));
    // The status counted the entry as a fourth record while it was open, but the table has kept
    // its three rows.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 3);

    // The same call that was refused during the entry succeeds once the screen is back in Browse.
    QVERIFY(f.screen->close());
}

void TestPatientsInfo::searchFillsNameOnly()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatients(3);
    f.open();
    f.click(QStringLiteral("cmd_New"));
    f.type(QStringLiteral("dbc_Patient"), QStringLiteral("Typed"));
    f.type(QStringLiteral("txt_Age"), QStringLiteral("9"));

    // Closed without a choice: nothing changes.
    int shown = 0;
    answerSearchLists(0, &shown);
    QTest::keyClick(f.find(QStringLiteral("dbc_Patient")), Qt::Key_F1);
    // Makes sure that F1 really opened the list; without that, the unchanged name would prove
    // nothing.
    QCOMPARE(shown, 1);
    QCOMPARE(f.text(QStringLiteral("dbc_Patient")), QStringLiteral("Typed"));

    // A choice brings the name only.
    answerSearchLists(2);
    QTest::keyClick(f.find(QStringLiteral("dbc_Patient")), Qt::Key_F1);
    QCOMPARE(f.text(QStringLiteral("dbc_Patient")), QStringLiteral("Patient 2"));
    // Patient 2 was chosen, but the entry keeps its own number 4 and the age typed before; the
    // telephone of the chosen patient is not taken over either.
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QStringLiteral("4"));
    QCOMPARE(f.text(QStringLiteral("txt_Age")), QStringLiteral("9"));
    QCOMPARE(f.text(QStringLiteral("txt_Phone")), QString());
    f.click(QStringLiteral("cmd_New"));
    // Two rows carry the name now, the one chosen from and the new one: the choice fills in a name
    // and does not turn the entry into an edit of that patient.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo WHERE PatientName = ?"),
                     {QStringLiteral("Patient 2")}),
             2);
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QStringLiteral("4"));
}

void TestPatientsInfo::failedSaveKeepsEntry()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.open();
    // Begun before the table is renamed, because New reads the table to find the next number.
    f.beginValidNew();
    // The table is out of reach while the save runs.
    f.db().execute(QStringLiteral("ALTER TABLE PatientsInfo RENAME TO PatientsAway"));
    f.click(QStringLiteral("cmd_New"));
    // Put back before the checks, which count the rows of the table and then save again.
    f.db().execute(QStringLiteral("ALTER TABLE PatientsAway RENAME TO PatientsInfo"));

    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages.first().title, QStringLiteral("Error occured"));
    QCOMPARE(f.messages.first().icon, ui::Icon::Critical);
    // The failed save has to close what it opened; a transaction left open would swallow the
    // second attempt made below.
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 0);
    // The entry stays as typed, and saves once the table is back.
    QCOMPARE(f.screen->recordMode(), int(core::screens::New));
    QCOMPARE(f.text(QStringLiteral("dbc_Patient")), QStringLiteral("Sara Khan"));
    QVERIFY(f.find(QStringLiteral("cmd_New"))->isEnabled());
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 1);
}

void TestPatientsInfo::folders()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.open();
    const QString images = QDir(f.dataFolder.path()).filePath(QStringLiteral("Images"));

    // An empty table aims at the folder "0", with no message of the screen's own.
    f.click(QStringLiteral("Label1"));
    // With no patient shown the number is 0, and the path is built from it all the same.
    QCOMPARE(f.opened, QStringList{images + QStringLiteral("/0")});

    f.beginValidNew();
    f.click(QStringLiteral("Label1"));
    QCOMPARE(f.opened.last(), images + QStringLiteral("/1"));
    // During New the click passes on the path the patient will have but creates nothing; the
    // folder is made by the save.
    QVERIFY(!QFileInfo::exists(images + QStringLiteral("/1")));
    f.click(QStringLiteral("cmd_New"));
    QVERIFY(QFileInfo(images + QStringLiteral("/1")).isDir());

    // An update makes a folder that went missing again.
    QDir(images).rmdir(QStringLiteral("1"));
    f.click(QStringLiteral("cmd_Edit"));
    f.click(QStringLiteral("cmd_New"));
    QVERIFY(QFileInfo(images + QStringLiteral("/1")).isDir());
    // The list covers the whole test: neither the clicks on the label nor the two saves added a
    // message to the question Edit asks.
    QCOMPARE(f.texts(),
             QStringList{QStringLiteral("Are you sure you want to Edit this Record...")});
}

void TestPatientsInfo::folderFailureKeepsSave()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // "Images" is a file: no folder can be made under it.
    QFile blocker(QDir(f.dataFolder.path()).filePath(QStringLiteral("Images")));
    // Opening for writing creates the file, empty, and that is enough to occupy the name. Checked
    // because without it the folder could be made and the test would lose its point.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.open();
    f.beginValidNew();
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages.first().title, QStringLiteral("Error occured"));
    // The row stays stored and the screen returns to Browse, so a folder that cannot be made is
    // reported but does not undo the save.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")), 1);
    QCOMPARE(f.screen->recordMode(), int(core::screens::Browse));
    QCOMPARE(f.text(QStringLiteral("txt_PatientID")), QStringLiteral("1"));
}

// Supplies the main function and the application object for the widgets; the moc output follows
// because the test class lives in a source file.
QTEST_MAIN(TestPatientsInfo)
#include "tst_patientsinfo.moc"

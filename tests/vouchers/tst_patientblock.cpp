// The patient block on its own, on every engine, in a bare window as any screen would hold it:
// showing a patient row, the checks in their order, the name's length, the age keys, the
// patients search list, which names the user's choice and nothing else, and the rows it writes.
#include "platform/search/searchlist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/messagebox.h"
#include "support/testdb.h"
#include "vouchers/common/patientblock.h"
#include "vouchers/common/voucherscreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>

using ui::DataCombo;
using vouchers::PatientBlock;

namespace {

// A window holding the block over a fresh database, its messages answered and recorded, and
// the numbers the block names as the user's choices.
struct Fixture
{
    // Puts the block in the state the tests start from: lists filled, open for entry, and its
    // window shown and active. The tests add their patients after this point, so the block has to
    // find them by its own later queries.
    explicit Fixture(const QString& engine, const PatientBlock::Options& options = {})
        : database(engine)
    {
        // The lambda holds its own copy of the connection, because this local is gone once the
        // constructor returns while the block may ask for a connection at any later time.
        db::Connection connection = database.connection();
        block = new PatientBlock(
            &owner, [connection] { return connection; }, options);
        QObject::connect(block, &PatientBlock::nameChosen,
                         [this](double patientId) { chosen << patientId; });
        // The handler answers Ok at once, so that a refused entry cannot stop the run waiting for
        // a click. It is set for the whole program and captures this fixture, which is why the
        // destructor has to take it out again.
        ui::setMessageHandler([this](const ui::Message& message) {
            messages << message;
            return ui::Answer::Ok;
        });
        block->fillLists();
        block->setOpen(true);
        owner.show();
        // Qt reports a focus widget only within the active window, so the focus checks and the
        // typed keys depend on this.
        QApplication::setActiveWindow(&owner);
    }

    // Runs also when a failed check leaves a test early. Both handlers outlive the fixture unless
    // removed: the first points into it, and the one set by searchList refers to that test's
    // locals, so a later row would call into dead objects.
    ~Fixture()
    {
        ui::setMessageHandler(nullptr);
        search::SearchList::setListHandler(nullptr);
    }

    db::Connection& db() { return database.connection(); }

    // Takes the seven values in the order of the column list, from PatientID to Address. LoginID
    // is fixed at 1, which lets the write test tell a kept user from the 7 it passes in.
    void addPatient(const QVariantList& columns)
    {
        db().execute(QStringLiteral("INSERT INTO PatientsInfo (PatientID, PatientName, Age, "
                                    "Gender, NICNo, PhoneNo, Address, LoginID) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
                     columns);
    }

    // For tests where only the number and the name matter; the other columns get fixed values,
    // among them gender 1, which the block shows as Female.
    void addPatient(int id, const QString& name)
    {
        addPatient({id, name, 40, 1, QStringLiteral("N-1"), QStringLiteral("0300"),
                    QStringLiteral("Street 1")});
    }

    // Types into a box as the user does: focus first, then the keys.
    static void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }

    // What the block shows, box by box.
    QStringList shown() const
    {
        // The order matches the columns addPatient takes, so a stored row and the expected texts
        // can be read side by side. Texts are taken untrimmed, which keeps trailing blanks visible
        // to the comparison.
        return {block->txt_PatientID->text(), block->dbc_Patient->text(),
                block->txt_Age->text(),       block->Cbo_Gender->currentText(),
                block->txt_NICNo->text(),     block->txt_Phone->text(),
                block->txt_Address->text()};
    }

    // Declared before the window, so it is destroyed after it: members go in reverse order, and
    // the database is still there while the window is torn down.
    testdb::TestDatabase database;
    QWidget owner;
    PatientBlock* block = nullptr;
    QList<ui::Message> messages;
    // Filled only by the nameChosen signal, in the order of arrival. A test that types before the
    // step it examines clears it first.
    QList<double> chosen;
};

} // namespace

// Qt Test runs the private slots as tests and calls the slot of the same name ending in _data
// first. Each row it adds then runs the test once, with a fixture and a database of its own.
class TestPatientBlock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showPatient_data();
    void showPatient();
    void validation_data();
    void validation();
    // Tests without cases of their own fetch nothing but the engine name, so the shared engine
    // rows are enough.
    void nameLength_data() { testdb::addEngineRows(); }
    void nameLength();
    void ageKeys_data();
    void ageKeys();
    void nameChosenByUserOnly_data() { testdb::addEngineRows(); }
    void nameChosenByUserOnly();
    void newEntryNameStaysNew_data();
    void newEntryNameStaysNew();
    void searchList_data();
    void searchList();
    void write_data();
    void write();
    void clearAndLock_data() { testdb::addEngineRows(); }
    void clearAndLock();
    void listBranchOptions_data();
    void listBranchOptions();
};

// Pairs the columns as stored with the texts expected in the boxes. The Null row shows that a Null
// text becomes an empty box and a Null gender falls back to Male, the same as a stored 0.
void TestPatientBlock::showPatient_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<QStringList>("shown");
    const QVariant null;
    const QList<std::tuple<const char*, QVariantList, QStringList>> cases{
        {"every column",
         {5, "Ali", 40, 1, "N-1", "0300", "Street 1"},
         {"5", "Ali", "40", "Female", "N-1", "0300", "Street 1"}},
        {"a fractional age, male",
         {6, "O'Brien  ", 12.5, 0, "", "", ""},
         {"6", "O'Brien  ", "12.5", "Male", "", "", ""}},
        {"Null texts and a Null gender",
         {7, null, null, null, null, null, null},
         {"7", "", "", "Male", "", "", ""}},
    };
    // Every case is repeated for each engine, and the row's label begins with the engine, so a
    // failure names both.
    for (const QString& engine : testdb::engines())
        for (const auto& [name, stored, shown] : cases)
            QTest::addRow("%s: %s", qPrintable(engine), name) << engine << stored << shown;
}

void TestPatientBlock::showPatient()
{
    QFETCH(QString, engine);
    QFETCH(QVariantList, stored);
    QFETCH(QStringList, shown);
    Fixture f(engine);
    f.addPatient(stored);
    // The patient's number is the first stored value; the block takes it as a double, the type
    // nameChosen also carries.
    QVERIFY(f.block->showPatient(stored.first().toDouble()));
    QCOMPARE(f.shown(), shown);
    // The name list holds the patient shown, chosen by its number.
    QVERIFY(f.block->dbc_Patient->hasChosenRow());
    QCOMPARE(f.block->dbc_Patient->boundValue().toLongLong(), stored.first().toLongLong());
    // Showing is the program's doing, not a choice of the user's.
    QVERIFY(f.chosen.isEmpty());

    // A number that names nobody keeps the number and the name and takes the defaults.
    f.block->txt_PatientID->setText(QStringLiteral("99"));
    f.block->dbc_Patient->setText(QStringLiteral("Typed Name"));
    // Female is set beforehand so that the Male expected below can only come from a reset, not
    // from a box left as it was.
    f.block->Cbo_Gender->setCurrentIndex(1);
    QVERIFY(!f.block->showPatient(99));
    // The age falls back to 1 here, whereas clear() leaves it empty. The details of the patient
    // shown before are gone, so they cannot be taken for those of number 99.
    QCOMPARE(f.shown(), (QStringList{"99", "Typed Name", "1", "Male", "", "", ""}));
    QVERIFY(f.messages.isEmpty());
}

// An empty message marks an entry that passes; otherwise the row gives the one message expected
// and the object name of the box that must get the focus.
void TestPatientBlock::validation_data()
{
    const QString kOldestRefused =
        QStringLiteral("Invalid Age: a patient's age is at most 150 years.");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The first and third rows fix the order of the checks: with everything empty the number is
    // reported, and with a blank name and no age the name is. The age limit is inclusive: 150
    // passes and 150.5 is refused.
    const QList<std::tuple<const char*, QString, QString, QString, QString, QString>> cases{
        {"everything missing", "", "", "", "Invalid or Missing Patient ID", "txt_PatientID"},
        {"number 0", "0", "Ali", "40", "Invalid or Missing Patient ID", "txt_PatientID"},
        {"blank name, no age", "3", "   ", "", "Patient Name is missing...", "dbc_Patient"},
        {"age 0", "3", "Ali", "0", "Invalid or Missing Age", "txt_Age"},
        {"age missing", "3", "Ali", "", "Invalid or Missing Age", "txt_Age"},
        {"age of a slip of the keys", "3", "Ali", "1234567890", kOldestRefused, "txt_Age"},
        {"age just above the oldest", "3", "Ali", "150.5", kOldestRefused, "txt_Age"},
        {"all present", "3", "Ali", "0.5", "", ""},
        {"the oldest age", "3", "Ali", "150", "", ""},
    };
    for (const QString& engine : testdb::engines())
        for (const auto& [caseName, number, name, age, message, focus] : cases)
            QTest::addRow("%s: %s", qPrintable(engine), caseName)
                << engine << number << name << age << message << focus;
}

void TestPatientBlock::validation()
{
    QFETCH(QString, engine);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, age);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Fixture f(engine);
    f.block->txt_PatientID->setText(number);
    f.block->dbc_Patient->setText(name);
    f.block->txt_Age->setText(age);
    // The address is never the box a check complains about, so finding the focus elsewhere
    // afterwards proves that validate() moved it.
    f.block->txt_Address->setFocus();
    QCOMPARE(f.block->validate(), message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(f.messages.isEmpty());
        return;
    }
    // Exactly one message, even when several boxes are wrong: validation stops at the first
    // failure.
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages.first().text, message);
    QCOMPARE(f.messages.first().icon, ui::Icon::Information);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

// PatientName holds 50 characters: the list takes no more, so a long name saves.
void TestPatientBlock::nameLength()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // These are 56 characters, and the 50th is the blank after "District". The cut name therefore
    // ends in a blank, and the comparison with the stored row also shows that this blank is not
    // trimmed on the way.
    const QString typed =
        QStringLiteral("Muhammad Abdullah Khan Niazi of Mianwali District Punjab");
    // Guards the test itself: if the limit were raised past this text, nothing would be cut and
    // the checks below would prove nothing.
    QVERIFY(typed.size() > patientstore::kNameLength);
    Fixture::type(f.block->dbc_Patient, typed);
    QCOMPARE(f.block->dbc_Patient->text(), typed.left(patientstore::kNameLength));

    f.block->txt_Age->setText(QStringLiteral("30"));
    // Makes write() insert a row; the number box stays empty, so the number has to come from the
    // return value.
    f.block->Chk_NewEntry->setChecked(true);
    // The caller owns the transaction: write() runs between begin and commit on the connection it
    // is handed, so a screen can save the patient together with its own rows.
    f.db().begin();
    const int id = f.block->write(f.db(), 7);
    f.db().commit();
    QCOMPARE(f.db()
                 .execute(QStringLiteral("SELECT PatientName FROM PatientsInfo "
                                         "WHERE PatientID = ?"),
                          {id})
                 .text(QStringLiteral("PatientName")),
             typed.left(patientstore::kNameLength));
}

void TestPatientBlock::ageKeys_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // An unwanted key is dropped by itself and the keys around it stay: "1-2" leaves "12", not
    // "1". The decimal point is kept because ages may be fractional.
    const QList<std::tuple<const char*, QString, QString>> cases{
        {"minus", "1-2", "12"},    {"plus", "+12", "12"},  {"comma", "1,2", "12"},
        {"dollar", "$12", "12"},   {"space", "1 2", "12"}, {"decimal point", "12.5", "12.5"},
        {"letters", "1a2b", "12"},
    };
    for (const QString& engine : testdb::engines())
        for (const auto& [name, typed, kept] : cases)
            QTest::addRow("%s: %s", qPrintable(engine), name) << engine << typed << kept;
}

void TestPatientBlock::ageKeys()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Fixture f(engine);
    // Goes through real key presses, since the test is about what the box does with each key as it
    // arrives.
    Fixture::type(f.block->txt_Age, typed);
    QCOMPARE(f.block->txt_Age->text(), kept);
}

// A name the user chooses is named to the screen; the program's own choices are not.
void TestPatientBlock::nameChosenByUserOnly()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(3, QStringLiteral("Ali"));
    // Keeps the focus out of the name box, so that the choice made next is plainly the program's
    // and not part of any typing.
    f.block->txt_Age->setFocus();
    f.block->chooseInList(3);
    QCOMPARE(f.block->dbc_Patient->text(), QStringLiteral("Ali"));
    QVERIFY(f.chosen.isEmpty());

    f.block->clear();
    Fixture::type(f.block->dbc_Patient, QStringLiteral("Ali"));
    // Only the last entry is compared, because the list may complete the name, and so name a
    // choice, before the final letter is typed.
    QCOMPARE(f.chosen.last(), 3.0);
    // The number is the screen's to change.
    QCOMPARE(f.block->txt_PatientID->text(), QString());
}

void TestPatientBlock::newEntryNameStaysNew_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("newEntry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // after Tab
    QTest::addColumn<double>("chosen"); // the last number named as the user's choice
    // Without New Entry, "Ali Raza" is completed to "Ali Raza Akhtar" and names 36. With it ticked
    // the same keys stay as typed and the expected number is 0, which here stands for no choice at
    // all.
    const QList<std::tuple<const char*, bool, QString, QString, double>> cases{
        {"a registered name's beginning", false, "Ali Raza", "Ali Raza Akhtar", 36},
        {"a registered name", false, "Fracture Fay", "Fracture Fay", 37},
        {"a new patient: a registered name's beginning", true, "Ali Raza", "Ali Raza", 0},
        {"a new patient with a registered name", true, "Fracture Fay", "Fracture Fay", 0},
    };
    for (const QString& engine : testdb::engines())
        for (const auto& [name, newEntry, typed, shown, chosen] : cases)
            QTest::addRow("%s: %s", qPrintable(engine), name)
                << engine << newEntry << typed << shown << chosen;
}

// With "New Entry" ticked the name typed is a new patient's: no registered patient completes
// it or is chosen by it, whose number and visits the screen would then show.
void TestPatientBlock::newEntryNameStaysNew()
{
    QFETCH(QString, engine);
    QFETCH(bool, newEntry);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, chosen);
    Fixture f(engine);
    f.addPatient(36, QStringLiteral("Ali Raza Akhtar"));
    f.addPatient(37, QStringLiteral("Fracture Fay"));
    // Has to come before the typing: completion happens key by key, so a later tick would find the
    // name already completed.
    f.block->Chk_NewEntry->setChecked(newEntry);
    Fixture::type(f.block->dbc_Patient, typed);
    // Tab is sent to whichever widget holds the focus, as a real key would be. Leaving the box is
    // part of the test, since a name must not be completed or chosen at that moment either.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(f.block->dbc_Patient->text(), shown);
    // No patient here has the number 0, so a positive expected number doubles as the answer to
    // whether a row is chosen.
    QCOMPARE(f.block->dbc_Patient->hasChosenRow(), chosen > 0);
    QCOMPARE(f.chosen.isEmpty() ? 0.0 : f.chosen.last(), chosen);

    // Unticked again, the names are listed again as they are typed.
    if (newEntry) {
        f.block->Chk_NewEntry->setChecked(false);
        // Empties the box first, otherwise the new keys would be added to the name left from the
        // first part.
        f.block->dbc_Patient->lineEdit()->clear();
        Fixture::type(f.block->dbc_Patient, QStringLiteral("Fracture Fay"));
        QCOMPARE(f.chosen.last(), 37.0);
    }
}

void TestPatientBlock::searchList_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("nameBefore");
    QTest::addColumn<int>("choice"); // the row the user picks, -1 for none
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("nameAfter");
    // F1 opens the list whatever the name box holds, Enter only when it is empty or blank. The
    // last row offers a choice that must go unused, because after a name Enter opens nothing.
    const QList<std::tuple<const char*, int, QString, int, bool, QString>> cases{
        {"F1, a choice", Qt::Key_F1, "Typed", 0, true, "Ali"},
        {"F1, closed without a choice", Qt::Key_F1, "Typed", -1, true, "Typed"},
        {"Enter in an empty name, a choice", Qt::Key_Return, "", 0, true, "Ali"},
        {"Enter in a blank name, no choice", Qt::Key_Return, "  ", -1, true, "  "},
        {"Enter after a name", Qt::Key_Return, "Typed", 0, false, "Typed"},
    };
    for (const QString& engine : testdb::engines())
        for (const auto& [name, key, before, choice, opened, after] : cases)
            QTest::addRow("%s: %s", qPrintable(engine), name)
                << engine << key << before << choice << opened << after;
}

// The search list supplies the name only: the number and the other boxes stay for the screen.
void TestPatientBlock::searchList()
{
    QFETCH(QString, engine);
    QFETCH(int, key);
    QFETCH(QString, nameBefore);
    QFETCH(int, choice);
    QFETCH(bool, opened);
    QFETCH(QString, nameAfter);
    Fixture f(engine);
    f.addPatient(4, QStringLiteral("Ali"));
    // Number 9 and age 33 differ from the 4 and 40 of the stored patient, so any box filled from
    // the chosen row would show up in the checks at the end.
    f.block->txt_PatientID->setText(QStringLiteral("9"));
    f.block->txt_Age->setText(QStringLiteral("33"));
    Fixture::type(f.block->dbc_Patient, nameBefore);
    // Drops whatever the typing above may have named, so that the list's own choice is all that is
    // counted.
    f.chosen.clear();
    // The search list is a window of its own: while it answers, the block's window is not
    // the active one.
    QWidget searchWindow;
    int shown = 0;
    // Stands in for the user: it counts how often the list opens and returns the row picked, or -1
    // for closing it. Everything is captured by reference, so it may only run while this test's
    // locals exist.
    search::SearchList::setListHandler([&](const search::SearchList&, const db::Recordset&) {
        ++shown;
        searchWindow.show();
        QApplication::setActiveWindow(&searchWindow);
        return choice;
    });
    QTest::keyClick(f.block->dbc_Patient, Qt::Key(key));
    QCOMPARE(shown, opened ? 1 : 0);
    QCOMPARE(f.block->dbc_Patient->text(), nameAfter);
    // Patient 4 must be named exactly once; a second signal for the same choice would fail here,
    // as would one after the list is closed without a choice.
    QCOMPARE(f.chosen, opened && choice >= 0 ? QList<double>{4} : QList<double>{});
    QCOMPARE(f.block->txt_PatientID->text(), QStringLiteral("9"));
    QCOMPARE(f.block->txt_Age->text(), QStringLiteral("33"));
    QVERIFY(f.messages.isEmpty());
}

void TestPatientBlock::write_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("newEntry");
    QTest::addColumn<int>("gender");
    QTest::addColumn<QStringList>("stored");
    for (const QString& engine : testdb::engines()) {
        // Patients 1 to 3 exist, so the new one gets 4 although the number box still says 2.
        // LoginID becomes the 7 passed to write().
        QTest::addRow("%s: New Entry registers the next number", qPrintable(engine))
            << engine << true << 1
            << QStringList{"4", "O'Brien  ", "12.5", "1", "N1", "0300", "Street 1", "7"};
        // Gender index -1 means nothing is selected in the box, and it is stored as 0. LoginID
        // stays at the 1 the row was added with, although write() is given 7.
        QTest::addRow("%s: an update keeps the number and the user", qPrintable(engine))
            << engine << false << -1
            << QStringList{"2", "O'Brien  ", "12.5", "0", "N1", "0300", "Street 1", "1"};
    }
}

void TestPatientBlock::write()
{
    QFETCH(QString, engine);
    QFETCH(bool, newEntry);
    QFETCH(int, gender);
    QFETCH(QStringList, stored);
    Fixture f(engine);
    for (int id = 1; id <= 3; ++id)
        f.addPatient(id, QStringLiteral("Patient %1").arg(id));
    f.block->txt_PatientID->setText(QStringLiteral("2"));
    f.block->dbc_Patient->setText(QStringLiteral("O'Brien  "));
    f.block->txt_Age->setText(QStringLiteral("12.5"));
    f.block->Cbo_Gender->setCurrentIndex(gender);
    // A pasted line break goes; the blanks stay.
    f.block->txt_NICNo->setText(QStringLiteral("N\r\n1"));
    f.block->txt_Phone->setText(QStringLiteral("0300"));
    f.block->txt_Address->setText(QStringLiteral("Street 1"));
    f.block->Chk_NewEntry->setChecked(newEntry);

    f.db().begin();
    const int id = f.block->write(f.db(), 7);
    f.db().commit();

    // The returned number is checked first, since the row is then read back by it: 4 for a new
    // patient, the 2 from the number box for an update.
    QCOMPARE(QString::number(id), stored.first());
    const db::Recordset row = f.db().execute(
        QStringLiteral("SELECT PatientID, PatientName, Age, Gender, NICNo, PhoneNo, Address, "
                       "LoginID FROM PatientsInfo WHERE PatientID = ?"),
        {id});
    QStringList texts;
    // Eight is the number of columns selected above. The values are compared as texts, in the form
    // the screens show them.
    for (int column = 0; column < 8; ++column)
        texts << vouchers::shownValue(row.value(column));
    QCOMPARE(texts, stored);
    // Tells an insert from an update by the row count: a fourth row for New Entry, and still three
    // when patient 2 is changed in place.
    QCOMPARE(f.db().execute(QStringLiteral("SELECT COUNT(*) FROM PatientsInfo")).value(0).toInt(),
             newEntry ? 4 : 3);
}

void TestPatientBlock::clearAndLock()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addPatient(5, QStringLiteral("Ali"));
    f.block->showPatient(5);
    // Makes sure the gender is away from its default, so that the Male expected after clear()
    // shows a real reset.
    f.block->Cbo_Gender->setCurrentIndex(1);
    f.block->Chk_NewEntry->setChecked(true);
    f.block->clear();
    QCOMPARE(f.shown(), (QStringList{"", "", "", "Male", "", "", ""}));
    QVERIFY(!f.block->Chk_NewEntry->isChecked());

    f.block->setOpen(false);
    // All eight controls of the block, New Entry included; with the default options they open and
    // close together, unlike in the list screens' form tested below.
    const QList<QWidget*> controls{f.block->txt_PatientID, f.block->dbc_Patient, f.block->txt_Age,
                                   f.block->Cbo_Gender,    f.block->txt_NICNo,   f.block->txt_Phone,
                                   f.block->txt_Address,   f.block->Chk_NewEntry};
    for (QWidget* control : controls)
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    // Opening again shows that closing leaves nothing locked for good.
    f.block->setOpen(true);
    for (QWidget* control : controls)
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
}

// The list screens' block: "Make New Patient ID" opens the new patient's details during an
// entry (and clearing, which unticks it, closes them), and a new patient needs no number.
void TestPatientBlock::listBranchOptions_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("detailsOpen");
    QTest::addColumn<QString>("message");
    // The details are open only when the block is open and the box is ticked. The message depends
    // on the tick alone, so the browse row passes validation although its boxes are closed.
    const QList<std::tuple<const char*, bool, bool, bool, QString>> cases{
        {"entry, unticked", true, false, false, "Invalid or Missing Patient ID"},
        {"entry, ticked", true, true, true, ""},
        {"browse, ticked", false, true, false, ""},
    };
    for (const QString& engine : testdb::engines())
        for (const auto& [name, open, ticked, detailsOpen, message] : cases)
            QTest::addRow("%s: %s", qPrintable(engine), name)
                << engine << open << ticked << detailsOpen << message;
}

void TestPatientBlock::listBranchOptions()
{
    QFETCH(QString, engine);
    QFETCH(bool, open);
    QFETCH(bool, ticked);
    QFETCH(bool, detailsOpen);
    QFETCH(QString, message);
    // Differs from the default options in all four values set here; the caption and the address
    // length can be read straight from the controls, the other two show in what is enabled and
    // what validate() accepts.
    Fixture f(engine, {.newEntryCaption = QStringLiteral("Make New Patient ID"),
                       .addressLength = 100,
                       .detailsOnlyForNewPatient = true,
                       .newPatientNeedsNumber = false});
    QCOMPARE(f.block->Chk_NewEntry->text(), QStringLiteral("Make New Patient ID"));
    QCOMPARE(f.block->txt_Address->maxLength(), 100);
    f.block->setOpen(open);
    f.block->Chk_NewEntry->setChecked(ticked);
    // These three follow the open state alone; the tick must not affect them, or the user could
    // not untick the box again.
    for (QWidget* control : {static_cast<QWidget*>(f.block->txt_PatientID),
                             static_cast<QWidget*>(f.block->dbc_Patient),
                             static_cast<QWidget*>(f.block->Chk_NewEntry)})
        QCOMPARE(control->isEnabled(), open);
    // The tick comes after setOpen, so the browse row also shows that ticking a closed block does
    // not open the details.
    for (QWidget* control :
         {static_cast<QWidget*>(f.block->txt_Age), static_cast<QWidget*>(f.block->Cbo_Gender),
          static_cast<QWidget*>(f.block->txt_NICNo), static_cast<QWidget*>(f.block->txt_Phone),
          static_cast<QWidget*>(f.block->txt_Address)})
        QVERIFY2(control->isEnabled() == detailsOpen, qPrintable(control->objectName()));

    // No number: refused only for a registered patient.
    f.block->dbc_Patient->setText(QStringLiteral("Ali"));
    // Setting a text from code works on a disabled box too, so name and age are valid in every row
    // and only the empty number is left for validate() to judge.
    f.block->txt_Age->setText(QStringLiteral("30"));
    QCOMPARE(f.block->validate(), message.isEmpty());
    QCOMPARE(f.messages.isEmpty() ? QString() : f.messages.first().text, message);

    // Only here were the details open beforehand, so only here does finding the age box disabled
    // show that clear() closed them.
    if (open && ticked) {
        f.block->clear();
        QVERIFY(!f.block->txt_Age->isEnabled());
    }
}

// Supplies main() with the application object the widgets need. The class is declared in a source
// file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestPatientBlock)
#include "tst_patientblock.moc"

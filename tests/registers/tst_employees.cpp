// The staff register on both engines, driven by clicks and keys: the new-record defaults, the
// columns a save writes, repeated codes and names, the administrator's row, the business-unit
// rule, Cancel, the delete and the movement buttons.
#include "core/screenregistry.h"
#include "fixture.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/optionaldatebox.h"
#include "registers/registerscreens.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using fixture::Register;

namespace {

// Compared character for character with the title of the repeated-name message, so it has to keep
// the spelling the screen shows.
const QString kTitles = QStringLiteral("Repetation Discouraged");

// Employees by key: 1 Administrator, 2 Ali, 3 Sara, all of the seeded staff group "General"
// and business unit "Clinic".
void threeEmployees(db::Connection& c)
{
    // The three rows differ in name, city and flags, so a check of one box tells which employee is
    // shown. Keys and codes both run from 1 to 3; tests that press New count on this, expecting
    // code 4 in the box and key 4 in the table.
    c.execute("INSERT INTO Employees (EmployeeID, EmployeeCode, EmployeeName, StaffGroupID, "
              "BusinessUnitID, City, Discontinue, Salesman, SalariedEmployee, MonthlySalary, "
              "AccountNo) VALUES (1, 1, 'Administrator', 1, 1, 'Norvale', 0, 0, 0, 0, 0), "
              "(2, 2, 'Ali', 1, 1, 'Lahore', 0, 1, 0, 5000, 0), "
              "(3, 3, 'Sara', 1, 1, 'Multan', 0, 0, 1, 0, 0)");
}

// Stands in for threeEmployees, the default preparation, when a test needs the table empty; the
// seeded staff group and business unit are still there for New to pick.
void noEmployees(db::Connection&) {}

// Opens the staff register on a prepared database and adds shorthands for its lists, its status
// line and its stored columns. The preparation has to be handed to the constructor, because the
// tests expect its rows to be on the screen as soon as the object exists.
struct StaffScreen : Register
{
    explicit StaffScreen(const QString& engine,
                         const std::function<void(db::Connection&)>& prepareWith = threeEmployees)
        : Register(engine, "frm_EmployeesInfo", prepareWith)
    {
    }
    ui::DataCombo* list(const QString& name) const { return find<ui::DataCombo>(name); }
    // The column name is pasted into the statement, since a column cannot be a bound parameter,
    // while the key is bound. Pass a plain column name from the test itself.
    QVariant employee(const QString& column, int key)
    {
        return value("SELECT " + column + " FROM Employees WHERE EmployeeID = ?", {key});
    }
    // Types into a box after selecting what it holds.
    void retype(const QString& box, const QString& text)
    {
        // Handles one-line and many-line boxes, which select their text through different classes.
        // For another kind of widget nothing would be selected, and the new text would be added to
        // what is there.
        QWidget* w = find(box);
        w->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->selectAll();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            plain->selectAll();
        // The selection is deleted with a key of its own because an empty text types nothing:
        // without this, the "salary empty" row would leave the old salary standing.
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClicks(w, text);
    }
    QString status() const { return screen->statusText(); }
};

} // namespace

// Each test builds its own StaffScreen and works it through clicks and keys, then compares the
// boxes, the messages and the table. Two buttons change their meaning with the mode: cmd_New
// begins an entry in Browse and saves it in New or Edit, and cmd_Close cancels an open entry. So a
// pair of cmd_New clicks means begin and save. Slots ending in _data run first and supply the
// rows, here one set for each engine.
class TestEmployees : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registeredAndLaidOut()
    {
        registers::registerScreens();
        QVERIFY(core::isScreenRegistered("frm_EmployeesInfo"));
        registers::setEnvironment({});

        StaffScreen r("sqlite");
        QCOMPARE(r.screen->windowTitle(), QStringLiteral(" Employees Information"));
        QCOMPARE(r.find<QLabel>("lbl_Caption")->text(), QStringLiteral("Employees Information"));
        QCOMPARE(r.screen->spec().background, QStringLiteral("formGraphicsMedium2"));
        ui::FlexGrid* g = r.grid();
        QCOMPARE(g->textMatrix(0, 0), QStringLiteral("ID"));
        QCOMPARE(g->textMatrix(0, 1), QStringLiteral("Code"));
        QCOMPARE(g->textMatrix(0, 2), QStringLiteral("Employee Name"));
        // The list runs by key, so the newest employee is its last line and the opening position
        // reads 3/3.
        QCOMPARE(r.gridColumn(2), (QStringList{"Administrator", "Ali", "Sara"}));
        // The newest employee is shown, with its own values.
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Sara"));
        QCOMPARE(r.text("txt_City"), QStringLiteral("Multan"));
        QVERIFY(r.find<QCheckBox>("Chk_SalariedEmployee")->isChecked());
        QCOMPARE(r.status(), QStringLiteral("Record(s) : 3/3"));
        // Hi&re Date and Ci&ty : lead to their boxes.
        QTest::keyClick(r.screen, Qt::Key_R, Qt::AltModifier);
        // In Browse the date box is disabled and cannot take the focus, so the shortcut can be
        // judged by where the focus lands only after cmd_New has enabled the boxes.
        QVERIFY(!r.enabled("DTHireDate"));
        r.click("cmd_New");
        QTest::keyClick(r.screen, Qt::Key_T, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), r.find("txt_City"));
        QTest::keyClick(r.screen, Qt::Key_R, Qt::AltModifier);
        // The focus may rest on the date box itself or on an editor inside it, so both are
        // accepted.
        QVERIFY(r.find("DTHireDate")->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == r.find("DTHireDate"));
    }

    // New on an empty table: the code 1, the fixed defaults, the seeded group and unit (the
    // unit locked, being the only one), the focus on the staff group. Browse on the empty table
    // shows no defaults, before the New and after a Cancel.
    void defaults_data() { testdb::addEngineRows(); }
    void defaults()
    {
        // Goes through the empty table three times on one screen: plain Browse, New followed by
        // Cancel, and New followed by a save.
        QFETCH(QString, engine);
        StaffScreen r(engine, noEmployees);
        QCOMPARE(r.status(), QStringLiteral("Record(s) : 0/0"));
        QVERIFY(!r.enabled("dbc_BusinessUnit"));
        const char* const preset[] = {"txt_City",   "txt_Country", "txt_NICNo",
                                      "txt_Mobile", "txt_Email",   "txt_Phone"};
        // These are the boxes to which New gives a text that is not empty, as the longer table
        // further down shows. Finding them blank proves that no default has leaked into Browse.
        for (const char* box : preset)
            QVERIFY2(r.text(box).isEmpty(), box);
        r.click("cmd_New");
        // No answer is queued here, and the question is then answered so that the Cancel goes
        // through; the status falls back from the unsaved record to 0/0.
        r.click("cmd_Close");
        QCOMPARE(r.status(), QStringLiteral("Record(s) : 0/0"));
        for (const char* box : preset)
            QVERIFY2(r.text(box).isEmpty(), box);
        // The save at the end is checked against an empty list of messages, so the question has to
        // be dropped first.
        r.boxes.clear(); // the Cancel's question
        r.click("cmd_New");
        QCOMPARE(r.text("txt_Code"), QStringLiteral("1"));
        const std::pair<const char*, const char*> boxes[] = {
            {"txt_City", "Norvale"}, {"txt_Country", "Pakistan"}, {"txt_NICNo", "71946"},
            {"txt_Mobile", "0300"},  {"txt_Email", "@"},          {"txt_Phone", "079"},
            {"txt_Title", ""},       {"txt_Address", ""},         {"txt_MonthlySalary", ""}};
        for (const auto& [box, text] : boxes)
            QCOMPARE(r.text(box), QString(text));
        QCOMPARE(r.find<ui::OptionalDateBox>("DTHireDate")->value(), QDate::currentDate());
        QCOMPARE(r.list("dbc_StaffGroup")->text(), QStringLiteral("General"));
        QCOMPARE(r.list("dbc_BusinessUnit")->text(), QStringLiteral("Clinic"));
        QVERIFY(!r.enabled("dbc_BusinessUnit"));
        QVERIFY(!r.enabled("txt_AccountNo"));
        QCOMPARE(QApplication::focusWidget(), r.list("dbc_StaffGroup"));
        // The position and the total already count the unsaved record: none stored plus one being
        // entered gives 1/1.
        QCOMPARE(r.status(), QStringLiteral("New Record:1/1"));
        // Enter in the staff group goes on to the name.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), r.find("txt_Title"));
        // The name is the one thing typed before the save. The city, the account number and the
        // hire date read back below therefore come from the defaults.
        QTest::keyClicks(r.find("txt_Title"), "Nadia");
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList());
        QCOMPARE(r.status(), QStringLiteral("Record(s) : 1/1"));
        QCOMPARE(r.value("SELECT City FROM Employees WHERE EmployeeName = 'Nadia'").toString(),
                 QStringLiteral("Norvale"));
        // The account box is locked during the entry, yet the column gets a value: 0. The query
        // needs no condition because the table holds a single row by now.
        QCOMPARE(r.value("SELECT AccountNo FROM Employees").toInt(), 0);
        QCOMPARE(db::toDate(r.value("SELECT HireDate FROM Employees")), QDate::currentDate());
    }

    // What an insert and an update write into each column from what the box holds: trimmed,
    // an apostrophe kept as one, a line break a blank on insert and gone on update (the remarks
    // a blank on both), the salary the number it starts with.
    void columns_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        // The expected values are variants because the salary rows compare numbers and the others
        // text. Insert and update have a column each since the address is stored differently by
        // the two.
        QTest::addColumn<QVariant>("inserted");
        QTest::addColumn<QVariant>("updated");
        for (const QString& e : testdb::engines()) {
            // The engine's name goes in front of each row name, so the same case on two engines
            // stays apart in the test output.
            const QByteArray p = e.toLatin1() + ' ';
            QTest::newRow(p + "name") << e << "txt_Title"
                                      << "EmployeeName"
                                      << "  O'Neil " << QVariant("O'Neil") << QVariant("O'Neil");
            // The outer blanks go first. From "5 Mall\nRd's" the insert then makes "5 Mall Rd's"
            // and the update "5 MallRd's". As the two differ, this row also shows that the update
            // really wrote to the table.
            QTest::newRow(p + "address")
                << e << "txt_Address"
                << "Address"
                << " 5 Mall\nRd's " << QVariant("5 Mall Rd's") << QVariant("5 MallRd's");
            QTest::newRow(p + "remarks")
                << e << "txt_Notes"
                << "Remarks"
                << "night\nshift " << QVariant("night shift") << QVariant("night shift");
            QTest::newRow(p + "city") << e << "txt_City"
                                      << "City"
                                      << " D'Khan " << QVariant("D'Khan") << QVariant("D'Khan");
            QTest::newRow(p + "country") << e << "txt_Country"
                                         << "Country"
                                         << "UK" << QVariant("UK") << QVariant("UK");
            QTest::newRow(p + "nic") << e << "txt_NICNo"
                                     << "NICNO"
                                     << "71946-1 " << QVariant("71946-1") << QVariant("71946-1");
            QTest::newRow(p + "mobile") << e << "txt_Mobile"
                                        << "MobilePhone"
                                        << "0300 12" << QVariant("0300 12") << QVariant("0300 12");
            QTest::newRow(p + "phone") << e << "txt_Phone"
                                       << "HomePhone"
                                       << "079 1" << QVariant("079 1") << QVariant("079 1");
            QTest::newRow(p + "e-mail") << e << "txt_Email"
                                        << "Email"
                                        << "a@b.pk" << QVariant("a@b.pk") << QVariant("a@b.pk");
            QTest::newRow(p + "salary") << e << "txt_MonthlySalary"
                                        << "MonthlySalary"
                                        << "1250.5" << QVariant(1250.5) << QVariant(1250.5);
            // The digits 1, 2 and 0 are kept in their order and make 120; the minus, the dollar
            // sign, the comma, the blank and the letter leave no trace in the number.
            QTest::newRow(p + "salary signs") << e << "txt_MonthlySalary"
                                              << "MonthlySalary"
                                              << "-$1,2 x0" << QVariant(120.0) << QVariant(120.0);
            QTest::newRow(p + "salary empty") << e << "txt_MonthlySalary"
                                              << "MonthlySalary"
                                              << "" << QVariant(0.0) << QVariant(0.0);
        }
    }
    void columns()
    {
        QFETCH(QString, engine);
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QVariant, inserted);
        QFETCH(QVariant, updated);
        StaffScreen r(engine);
        // Fills the box under test and makes the entry fit to save. The name is required, so it is
        // typed first as "Zara", except when the name is itself the box under test.
        const auto enter = [&] {
            if (box == "txt_Title")
                return r.retype(box, text);
            r.retype("txt_Title", "Zara");
            if (text.contains('\n'))
                // Enter never types a line break: it comes in pasted.
                static_cast<QPlainTextEdit*>(r.find(box))->setPlainText(text);
            else
                r.retype(box, text);
        };
        // Converts to the kind of the expected value before comparing, because the engines may
        // hand back a number in types of their own. Key 4 is the row the first save adds after the
        // three prepared ones.
        const auto stored = [&] {
            const QVariant v = r.value("SELECT " + column + " FROM Employees WHERE EmployeeID = 4");
            return inserted.typeId() == QMetaType::Double ? QVariant(v.toDouble())
                                                          : QVariant(v.toString());
        };
        r.click("cmd_New");
        enter();
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList());
        QCOMPARE(stored(), inserted);
        QCOMPARE(r.value("SELECT AccountNo FROM Employees WHERE EmployeeID = 4").toInt(), 0);

        // After the insert the screen stays on the employee just saved, so Edit opens row 4 and
        // both halves of the test read the same row.
        r.click("cmd_Edit");
        r.retype("txt_Title", "Zara");
        enter();
        r.click("cmd_New");
        // The list was empty after the insert and has not been cleared since, so this one question
        // is the whole output of Edit and update together.
        QCOMPARE(r.boxes.texts(), QStringList{"Are you sure you want to Edit this Record..."});
        QCOMPARE(stored(), updated);
    }

    // Names compare as they are stored (trimmed, case-blind), on New and on Update.
    void repeated_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("name");
        // An empty message means that the save is expected to succeed.
        QTest::addColumn<QString>("message");
        for (const QString& e : testdb::engines()) {
            const QByteArray p = e.toLatin1() + ' ';
            QTest::newRow(p + "new same") << e << false << "Ali"
                                          << "Employee Name Already Exists";
            QTest::newRow(p + "new blanks") << e << false << " ali "
                                            << "Employee Name Already Exists";
            // "Alia" begins with "Ali" and must still be accepted: whole names are compared, not
            // their beginnings.
            QTest::newRow(p + "new free") << e << false << "Alia"
                                          << "";
            // The update's message ends in a blank that the one for a new record lacks. Both are
            // compared exactly, so the blank has to stay.
            QTest::newRow(p + "edit other") << e << true << " ALI"
                                            << "Employee Name Already Exists ";
            // Sara is the newest employee and so the one being edited. Her own row must not count
            // as a repetition, even when the name differs in case and blanks.
            QTest::newRow(p + "edit own") << e << true << "sara "
                                          << "";
        }
    }
    void repeated()
    {
        QFETCH(QString, engine);
        QFETCH(bool, edit);
        QFETCH(QString, name);
        QFETCH(QString, message);
        StaffScreen r(engine);
        r.click(edit ? "cmd_Edit" : "cmd_New");
        // Edit asks its question at the click that begins it. Clearing here leaves just the
        // messages of the save to be compared.
        r.boxes.clear();
        r.retype("txt_Title", name);
        r.click("cmd_New");
        // Four rows are right in one case, a new name that was accepted. A refused new name leaves
        // three, and so does an edit, whether it is accepted or refused.
        QCOMPARE(r.count("Employees"), qint64(edit || !message.isEmpty() ? 3 : 4));
        if (message.isEmpty()) {
            QCOMPARE(r.boxes.texts(), QStringList());
            QCOMPARE(r.screen->registerMode(), int(registers::Browse));
            return;
        }
        QCOMPARE(r.boxes.texts(), QStringList{message});
        QCOMPARE(r.boxes.shown.last().title, kTitles);
        QCOMPARE(QApplication::focusWidget(), r.find("txt_Title"));
    }

    // A code another workstation took after New began: the save takes the next free one.
    void codeTakenMeanwhile_data() { testdb::addEngineRows(); }
    void codeTakenMeanwhile()
    {
        QFETCH(QString, engine);
        StaffScreen r(engine);
        r.click("cmd_New");
        QCOMPARE(r.text("txt_Code"), QStringLiteral("4"));
        // The row goes in while the entry on the screen still shows code 4. The save has to look
        // again and gives Hina 5, without a message.
        r.connection().execute("INSERT INTO Employees (EmployeeID, EmployeeCode, EmployeeName) "
                               "VALUES (10, 4, 'Other')");
        r.type("txt_Title", "Hina");
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList());
        QCOMPARE(r.value("SELECT EmployeeCode FROM Employees WHERE EmployeeName = 'Hina'").toInt(),
                 5);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Hina"));
    }

    // Missing choices, in their order; a staff group discontinued since refuses an update.
    void saveValidation_data() { testdb::addEngineRows(); }
    void saveValidation()
    {
        QFETCH(QString, engine);
        StaffScreen r(engine);
        r.click("cmd_New");
        // The staff group is preselected by New, so at this point the name is what the save finds
        // missing. The group is emptied afterwards to reach the next message.
        r.click("cmd_New");
        QCOMPARE(r.boxes.last(), QStringLiteral(" Please Enter The Employee Name "));
        QCOMPARE(r.boxes.shown.last().title, QStringLiteral("Save Validation"));
        r.type("txt_Title", "Hina");
        ui::DataCombo* group = r.list("dbc_StaffGroup");
        group->setFocus();
        group->lineEdit()->selectAll();
        QTest::keyClick(group, Qt::Key_Backspace);
        r.click("cmd_New");
        QCOMPARE(r.boxes.last(), QStringLiteral(" Please Select Staff Group "));
        QCOMPARE(r.count("Employees"), qint64(3));

        // A staff group discontinued since the employee was saved.
        StaffScreen s(engine, [](db::Connection& c) {
            threeEmployees(c);
            c.execute("UPDATE gen_StaffGroups SET Discontinue = 1");
        });
        // Edit itself is allowed with the discontinued group; the refusal comes at the update, and
        // the screen stays in Edit so that another group can be chosen.
        s.click("cmd_Edit");
        s.click("cmd_New");
        QCOMPARE(s.boxes.last(), QStringLiteral(" Please Select Staff Group "));
        QCOMPARE(s.screen->registerMode(), int(registers::Edit));
    }

    // The administrator's row is neither edited nor deleted.
    void administrator_data() { testdb::addEngineRows(); }
    void administrator()
    {
        QFETCH(QString, engine);
        StaffScreen r(engine);
        r.click("cmd_First");
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Administrator"));
        r.click("cmd_Edit");
        // The whole list is compared, which shows that the refusal comes in place of the usual
        // question about editing, not after it.
        QCOMPARE(r.boxes.texts(), QStringList{"Can Not Edit the Administrator Account."});
        QCOMPARE(r.boxes.shown.last().title, QStringLiteral("Edit Validation"));
        QCOMPARE(r.screen->registerMode(), int(registers::Browse));
        r.click("cmd_Delete");
        QCOMPARE(r.boxes.last(), QStringLiteral("Can Not Delete the Administrator Account."));
        QCOMPARE(r.boxes.shown.last().title, QStringLiteral("Delete Validation"));
        QCOMPARE(r.count("Employees"), qint64(3));
    }

    // One unit: locked. Two: chosen in Browse before the first New, then locked.
    void businessUnits_data() { testdb::addEngineRows(); }
    void businessUnits()
    {
        QFETCH(QString, engine);
        StaffScreen r(engine, [](db::Connection& c) {
            threeEmployees(c);
            c.execute("INSERT INTO gen_BusinessUnitsInfo (BusinessUnitTitle) VALUES ('Annex')");
        });
        ui::DataCombo* units = r.list("dbc_BusinessUnit");
        QVERIFY(units->isEnabled());
        QCOMPARE(units->text(), QStringLiteral("Clinic"));
        // Typing the title and leaving with Tab makes the choice. It has to happen before cmd_New,
        // which locks the list.
        units->setFocus();
        units->lineEdit()->selectAll();
        QTest::keyClicks(units, "Annex");
        QTest::keyClick(units, Qt::Key_Tab);
        r.click("cmd_New");
        QVERIFY(!units->isEnabled());
        QCOMPARE(units->text(), QStringLiteral("Annex"));
        r.type("txt_Title", "Hina");
        r.click("cmd_New");
        // Goes through the stored key to the unit's title, so it proves that the row was saved
        // with the Annex and not merely that the list displayed it.
        QCOMPARE(r.value("SELECT BusinessUnitTitle FROM gen_BusinessUnitsInfo u JOIN Employees e "
                         "ON e.BusinessUnitID = u.BusinessUnitID WHERE e.EmployeeName = 'Hina'")
                     .toString(),
                 QStringLiteral("Annex"));
        QVERIFY(!units->isEnabled());
    }

    // Cancel asks, then shows the employee shown before, as it was; nothing is written.
    void cancel_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("begin");
        for (const QString& e : testdb::engines()) {
            QTest::newRow(qPrintable(e + " new")) << e << "cmd_New";
            QTest::newRow(qPrintable(e + " edit")) << e << "cmd_Edit";
        }
    }
    void cancel()
    {
        QFETCH(QString, engine);
        QFETCH(QString, begin);
        StaffScreen r(engine);
        // Moves off the newest employee first. Otherwise a Cancel that jumped to the last record
        // would look the same as one that returned to the record shown before.
        r.click("cmd_Previous");
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Ali"));
        r.click(begin);
        r.retype("txt_Title", "Changed");
        r.retype("txt_City", "Quetta");
        // Beginning with cmd_Edit has already shown a question; it is dropped so that the Cancel's
        // question stands alone.
        r.boxes.clear();
        r.boxes.answers = {ui::Answer::No};
        // Escape asks the same question as cmd_Close. It uses up the queued No and the typed text
        // stays; the click below finds no answer queued and goes through.
        QTest::keyClick(r.find("txt_City"), Qt::Key_Escape);
        QCOMPARE(r.boxes.texts(), QStringList{"Cancel the Current Voucher???"});
        QCOMPARE(r.boxes.shown.last().title, QStringLiteral("Voucher Cancellation"));
        QCOMPARE(r.boxes.shown.last().icon, ui::Icon::Question);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Changed"));
        r.click("cmd_Close");
        QCOMPARE(r.screen->registerMode(), int(registers::Browse));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Ali"));
        QCOMPARE(r.text("txt_City"), QStringLiteral("Lahore"));
        QCOMPARE(r.caption("cmd_New"), QStringLiteral("&New"));
        QVERIFY(!r.enabled("txt_Title"));
        QCOMPARE(QApplication::focusWidget(), r.find("cmd_New"));
        QCOMPARE(r.count("Employees"), qint64(3));
        QCOMPARE(r.employee("EmployeeName", 2).toString(), QStringLiteral("Ali"));
    }

    // The delete asks and removes the row with no guard; the previous employee is shown, or
    // the next when the first was deleted.
    void deleteAndNeighbour_data() { testdb::addEngineRows(); }
    void deleteAndNeighbour()
    {
        QFETCH(QString, engine);
        StaffScreen r(engine, [](db::Connection& c) {
            threeEmployees(c);
            c.execute("INSERT INTO data_SalesInfo (SalesVNo, EmployeeID) VALUES (1, 2)");
            // With this name the row with key 1 can be deleted at the end of the test, although
            // the same key is refused as "Administrator": the guard goes by the name.
            c.execute("UPDATE Employees SET EmployeeName = 'Admin' WHERE EmployeeID = 1");
        });
        // From Sara to Ali, the middle row. Deleting Ali falls back to Admin; deleting Admin, then
        // the first, moves on to Sara.
        r.click("cmd_Previous");
        r.click("cmd_Delete");
        QCOMPARE(r.boxes.texts(), QStringList{"Are you sure you want to Delete this Record..."});
        QCOMPARE(r.count("Employees", "EmployeeID = 2"), qint64(0));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Admin"));
        QCOMPARE(r.gridColumn(2), (QStringList{"Admin", "Sara"}));
        r.click("cmd_Delete");
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Sara"));
        QCOMPARE(r.status(), QStringLiteral("Record(s) : 1/1"));
    }

    // Next and Last keep the highlighted line within twelve lines of the top, putting the line
    // eleven from the top when it would go further; the grid lists by key as the navigator walks.
    void movement_data() { testdb::addEngineRows(); }
    void movement()
    {
        QFETCH(QString, engine);
        StaffScreen r(engine, [](db::Connection& c) {
            // Keys go in from 20 down to 1 while codes and names run the other way: key 20 has
            // code 1 and "Staff A", key 1 has code 20 and "Staff T". Sorting by code, by name or
            // by order of entry would each put key 20 first, so a 1 in the first line proves the
            // order by key.
            for (int i = 20; i >= 1; --i)
                c.execute("INSERT INTO Employees (EmployeeID, EmployeeCode, EmployeeName, "
                          "StaffGroupID, BusinessUnitID) VALUES (?, ?, ?, 1, 1)",
                          {i, 21 - i, QStringLiteral("Staff %1").arg(QChar('A' + 20 - i))});
        });
        ui::FlexGrid* g = r.grid();
        QCOMPARE(g->textMatrix(1, 0), QStringLiteral("1"));
        r.click("cmd_First");
        QCOMPARE(g->row(), 1);
        for (int i = 0; i < 13; ++i)
            r.click("cmd_Next");
        QCOMPARE(g->row(), 14);
        QCOMPARE(g->topRow(), 3);
        // The highlighted line and the record in the boxes are moved together; the key in the grid
        // has to match the navigator's after the scrolling too.
        QCOMPARE(g->textMatrix(g->row(), 0), QString::number(r.screen->navigator().CurrentID));
        r.click("cmd_Last");
        QCOMPARE(g->row(), 20);
        // The rule's top row, 9, lies beyond the grid's end: the grid is scrolled to its end.
        QCOMPARE(g->verticalScrollBar()->value(), g->verticalScrollBar()->maximum());
        QCOMPARE(r.text("txt_Title"), r.employee("EmployeeName", 20).toString());
        r.click("cmd_Previous");
        QCOMPARE(g->textMatrix(g->row(), 0), QStringLiteral("19"));
    }

    // Without the staff tables the screen shows the error and the program goes on.
    void missingTables()
    {
        StaffScreen r("sqlite", [](db::Connection& c) { c.execute("DROP TABLE Employees"); });
        // Checked before first() is called, which must not be done on an empty list; a failing
        // QVERIFY leaves the test at once.
        QVERIFY(!r.boxes.shown.isEmpty());
        QCOMPARE(r.boxes.shown.first().title, QStringLiteral("Error occured"));
    }
};

// Supplies a main function with the application object that widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TestEmployees)
#include "tst_employees.moc"

// What each register does beyond the template, and the template's own flows that one register
// shows for all: an empty table, the move after a delete, cancel and close, Enter, a failed
// save, and a button that is busy while its action runs.
#include "core/mainwindow.h"
#include "core/screenregistry.h"
#include "core/session.h"
#include "fixture.h"
#include "platform/ui/picturebox.h"
#include "registers/registerscreens.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

using fixture::Register;

namespace {

// The code follows the position in the list, starting at 1. The last name is therefore the newest
// record, the one a register shows on opening, whatever its place in the alphabet.
void insertDepartments(db::Connection& c, const QStringList& names)
{
    for (int i = 0; i < names.size(); ++i)
        c.execute("INSERT INTO DepartmentInfo (DepartmentCode, DepartmentName, Remarks, "
                  "Discontinue) VALUES (?, ?, '', 0)",
                  {i + 1, names[i]});
}

QString urdu(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A picture file of one colour, in the given format.
QString pictureFile(const QTemporaryDir& dir, const QString& name, const QColor& colour,
                    const char* format = "JPG")
{
    // The image is filled before it is saved, since a new QImage has undefined pixels. The format
    // is passed explicitly, so it decides the encoding and not the suffix of the name.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

// Returns the raw bytes without decoding them, so a comparison with a database column is exact to
// the byte and also shows that the picture was not encoded again.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// QApplication::focusWidget() is null while no window of the program is active, so a test that
// follows the focus has to activate the screen and wait for it first.
void activate(QWidget* screen)
{
    QApplication::setActiveWindow(screen);
    QVERIFY(QTest::qWaitForWindowActive(screen));
}

} // namespace

// Slots with addEngineRows() run once per database engine. The fixture's boxes keep every message
// until clear(), so a test that compares an exact list clears earlier ones first. A queued answer
// serves one question, and without one the question counts as answered Yes. In New and Edit the
// cmd_New button saves and cmd_Close cancels, which is why the tests click the same button to
// begin and to finish an entry.
class TestRegisterMembers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registeredScreens()
    {
        // The registry has to be filled before core::createScreen() can make a screen by name.
        registers::registerScreens();
        for (const QString& name : registers::registerScreenNames()) {
            QVERIFY2(core::isScreenRegistered(name), qPrintable(name));
            // The screens are made without a parent, so the unique_ptr owns each one and destroys
            // it before the next is created.
            std::unique_ptr<QWidget> screen(core::createScreen(name));
            QVERIFY(screen);
            QCOMPARE(screen->objectName(), name);
            QVERIFY(screen->findChild<QWidget*>("cmd_New"));
        }
        // A register added to or taken out of this list needs the number changed here too. The
        // three names that registerTable() appends are not counted in the 12.
        QCOMPARE(registers::registerScreenNames().size(), 12);
        registers::setEnvironment({});
    }

    // Each register's name stands once, in the registers' table: its spec and its screen carry
    // that name, and a name that is no register makes nothing.
    void registerTable()
    {
        const QStringList names = registers::screenNames();
        // The comparison covers order as well as content: first the names from
        // registerScreenNames(), then these three, which makes 15 in all.
        QCOMPARE(names, registers::registerScreenNames()
                            << QStringLiteral("frm_DoctorInfo") << QStringLiteral("frm_Product")
                            << QStringLiteral("frm_EmployeesInfo"));
        for (const QString& name : names) {
            QCOMPARE(registers::registerSpec(name).screenName, name);
            std::unique_ptr<QWidget> screen(registers::makeRegister(name));
            QVERIFY2(screen, qPrintable(name));
            QCOMPARE(screen->objectName(), name);
        }
        // A name that is not in the table gives a spec with an empty table name and a null screen,
        // so a caller can test for either.
        QVERIFY(registers::registerSpec(QStringLiteral("frm_ProductGroupChange")).table.isEmpty());
        QVERIFY(!registers::makeRegister(QStringLiteral("frm_ProductGroupChange")));
    }

    // The main window opens a register in a child window of its own, once; the child window
    // does not close while the register is in New.
    void opensInMainWindow()
    {
        // The database and the boxes stand outside the inner block, so the main window and its
        // screens are gone before either of them is destroyed.
        testdb::TestDatabase database("sqlite");
        fixture::Boxes boxes;
        core::gConnection = database.connection();
        registers::registerScreens();
        {
            core::MainWindow main;
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            auto* screen =
                qobject_cast<registers::RegisterScreen*>(main.openScreen("frm_SegmentsInfo"));
            QVERIFY(screen);
            // The group box is filled during the first activation, which happens in the event loop
            // after openScreen() returns. Reading the combo box before that could find it empty.
            QTRY_VERIFY(screen->firstActivationDone());
            QCOMPARE(screen->findChild<QComboBox*>("dbc_Group")->currentText(),
                     QStringLiteral("Advice"));
            // A second call gives back the same screen object and does not open another.
            QCOMPARE(main.openScreen("frm_SegmentsInfo"), screen);

            // The cast doubles as a check that the register sits directly in an MDI child window,
            // whose close() is what the next lines try.
            auto* child = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
            QVERIFY(child);
            QTest::mouseClick(screen->findChild<QPushButton*>("cmd_New"), Qt::LeftButton);
            // Earlier messages are dropped here, so the list compared below holds just what the
            // close attempt shows.
            boxes.clear();
            child->close();
            QCOMPARE(boxes.texts(), QStringList{"Current Entry Must be Save or Cancel ? "});
            QVERIFY(child->isVisible());
            // The first click cancels the new entry, with the cancel question answered Yes by
            // default. The second finds the screen in Browse and closes it.
            QTest::mouseClick(screen->findChild<QPushButton*>("cmd_Close"), Qt::LeftButton);
            QTest::mouseClick(screen->findChild<QPushButton*>("cmd_Close"), Qt::LeftButton);
            // The name leaves openScreens() once the event loop has dealt with the closed window,
            // so the check is retried.
            QTRY_VERIFY(!main.openScreens().contains("frm_SegmentsInfo"));
        }
        core::gConnection = db::Connection();
        registers::setEnvironment({});
    }

    // ---- The template on the department register --------------------------------------------

    void emptyTable_data() { testdb::addEngineRows(); }
    // With no row to work on, Edit and Delete are off while New and Close stay on.
    void emptyTable()
    {
        QFETCH(QString, engine);
        Register r(engine, "frm_DepartmentInfo");
        QCOMPARE(r.screen->statusText(), QStringLiteral("Record(s) : 0/0"));
        QVERIFY(!r.enabled("cmd_Edit") && !r.enabled("cmd_Delete"));
        QVERIFY(r.enabled("cmd_New") && r.enabled("cmd_Close"));
        QCOMPARE(r.text("txt_Title"), QString());
        // The one line is the grid's heading. It counts in rows(), so the data lines start at row
        // 1.
        QCOMPARE(r.grid()->rows(), 1);
        // Numbering in an empty table starts at 1, and the status line already counts the record
        // being entered, hence 1/1 and not 1/0.
        r.click("cmd_New");
        QCOMPARE(r.text("txt_Code"), QStringLiteral("1"));
        QCOMPARE(r.screen->statusText(), QStringLiteral("New Record:1/1"));
    }

    // A code beyond the box's usual two digits is shown and stored whole.
    void threeDigitCode()
    {
        // The row with code 99 makes the next number 99 + 1 = 100, the first with three digits.
        Register r("sqlite", "frm_DepartmentInfo", [](db::Connection& c) {
            c.execute("INSERT INTO DepartmentInfo (DepartmentCode, DepartmentName, Discontinue) "
                      "VALUES (99, 'Alpha', 0)");
        });
        r.click("cmd_New");
        QCOMPARE(r.text("txt_Code"), QStringLiteral("100"));
        r.type("txt_Title", "Beta");
        // The screen is in New, so this click saves. It does not begin another entry, and the code
        // box goes on showing the saved record's 100.
        r.click("cmd_New");
        QCOMPARE(r.value("SELECT DepartmentCode FROM DepartmentInfo WHERE DepartmentName = 'Beta'")
                     .toInt(),
                 100);
        QCOMPARE(r.text("txt_Code"), QStringLiteral("100"));
    }

    void deleteMovesToNeighbour_data() { testdb::addEngineRows(); }
    // Walks through the three cases of the move after a delete with the keys 1, 2 and 3: deleting
    // 2 goes to 1, deleting 1 goes to 3, and deleting 3 leaves an empty form. The delete question
    // is answered Yes by default.
    void deleteMovesToNeighbour()
    {
        QFETCH(QString, engine);
        Register r(engine, "frm_DepartmentInfo", [](db::Connection& c) {
            insertDepartments(c, {"Alpha", "Beta", "Gamma"});
        });
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Gamma")); // the newest
        // Row 0 is the heading, so row 2 is the second department.
        r.clickGridRow(2);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Beta"));
        QCOMPARE(r.screen->statusText(), QStringLiteral("Record(s) : 2/3"));

        r.click("cmd_Delete"); // a middle row: the previous one by key
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Alpha"));
        QCOMPARE(r.gridColumn(1), (QStringList{"Alpha", "Gamma"}));
        r.click("cmd_Delete"); // the smallest key: the next one
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Gamma"));
        r.click("cmd_Delete"); // the only row: nothing left
        QCOMPARE(r.text("txt_Title"), QString());
        QCOMPARE(r.screen->statusText(), QStringLiteral("Record(s) : 0/0"));
        // Deleting the last row must bring back the same button state as a table that was empty
        // from the start.
        QVERIFY(!r.enabled("cmd_Edit") && !r.enabled("cmd_Delete"));
        QCOMPARE(r.count("DepartmentInfo"), 0);
    }

    void cancelAndClose()
    {
        Register r("sqlite", "frm_DepartmentInfo", [](db::Connection& c) {
            insertDepartments(c, {"Alpha", "Beta"});
        });
        r.clickGridRow(1);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Alpha"));
        r.click("cmd_New");
        r.type("txt_Title", "Typed");
        // close() returns false when the close event is refused, which happens here because an
        // entry is open.
        QVERIFY(!r.screen->close());
        QCOMPARE(r.boxes.last(), QStringLiteral("Current Entry Must be Save or Cancel ? "));
        QVERIFY(r.screen->isVisible());

        // The single queued No is used up by the first Escape, so the second one gets the default
        // Yes.
        r.boxes.answers << ui::Answer::No;
        QTest::keyClick(r.find("txt_Title"), Qt::Key_Escape);
        QCOMPARE(r.boxes.last(), QStringLiteral("Do you want to Cancel Current Operation"));
        QCOMPARE(r.screen->registerMode(), int(registers::New));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Typed"));

        QTest::keyClick(r.find("txt_Title"), Qt::Key_Escape); // Yes
        QCOMPARE(r.screen->registerMode(), int(registers::Browse));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Beta")); // the newest, not the one before
        QCOMPARE(r.count("DepartmentInfo"), 2);

        r.boxes.clear();
        // In Browse nothing can be lost, so the same button closes the screen without a question.
        r.click("cmd_Close");
        QVERIFY(r.boxes.shown.isEmpty());
        QVERIFY(!r.screen->isVisible());
    }

    void enterMovesFocus()
    {
        Register r("sqlite", "frm_DepartmentInfo");
        // Without an active window the focus checks below would compare against null.
        activate(r.screen);
        r.click("cmd_New");
        QCOMPARE(QApplication::focusWidget(), r.find("txt_Title"));
        r.type("txt_Title", "Surgery");
        QTest::keyClick(r.find("txt_Title"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), r.find("txt_Remarks"));
        r.type("txt_Remarks", "Ward 3");
        QTest::keyClick(r.find("txt_Remarks"), Qt::Key_Return);
        // From the last field Enter moves to the save button without pressing it. The mode checked
        // below is still New, so nothing has been saved yet.
        QCOMPARE(QApplication::focusWidget(), r.find("cmd_New"));
        QCOMPARE(r.text("txt_Remarks"), QStringLiteral("Ward 3"));
        QCOMPARE(r.screen->registerMode(), int(registers::New));
    }

    // A save that fails in the database leaves nothing written, says so, and keeps the screen
    // in New with what was typed.
    void failedSaveKeepsEntry_data() { testdb::addEngineRows(); }
    void failedSaveKeepsEntry()
    {
        QFETCH(QString, engine);
        // The refusal comes from a trigger, so the entry passes the screen's own checks and fails
        // in the database itself. The trigger is made while the data is prepared, before the
        // screen opens.
        Register r(engine, "frm_DepartmentInfo", [&](db::Connection& c) {
            if (engine == "sqlite") {
                c.execute("CREATE TRIGGER refuse BEFORE INSERT ON DepartmentInfo "
                          "BEGIN SELECT RAISE(ABORT, 'insert refused'); END");
            } else {
                // PostgreSQL triggers call a function, so the function has to exist before the
                // trigger that names it. SQLite takes the body inside the trigger.
                c.execute("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE "
                          "EXCEPTION 'insert refused'; END $$ LANGUAGE plpgsql");
                c.execute("CREATE TRIGGER refuse BEFORE INSERT ON DepartmentInfo FOR EACH ROW "
                          "EXECUTE FUNCTION refuse()");
            }
        });
        r.click("cmd_New");
        r.type("txt_Title", "Radiology");
        r.click("cmd_New");
        // Exactly one box: the failure must not be reported again on its way up.
        QCOMPARE(r.boxes.shown.size(), 1);
        QCOMPARE(r.boxes.shown.first().title, QStringLiteral("Error occured"));
        QCOMPARE(r.boxes.shown.first().icon, ui::Icon::Critical);
        QVERIFY(r.boxes.last().contains("insert refused"));
        QCOMPARE(r.screen->registerMode(), int(registers::New));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Radiology"));
        // The button is disabled while its action runs, and it must come back after a failure too,
        // or the user could not try again.
        QVERIFY(r.enabled("cmd_New"));
        QCOMPARE(r.count("DepartmentInfo"), 0);
        // The failed save has to end its transaction. On PostgreSQL a transaction left open after
        // an error refuses every further statement until it is rolled back.
        QVERIFY(!r.connection().inTransaction());
    }

    void busyButtonWhileDeleting()
    {
        Register r("sqlite", "frm_DepartmentInfo",
                   [](db::Connection& c) { insertDepartments(c, {"Alpha"}); });
        // Starts as true so that the test also fails if the question is never shown and the
        // callback never runs.
        bool enabledDuringQuestion = true;
        // The callback runs while the message is up, which is inside the click's own handler, the
        // only moment at which the busy state can be seen.
        r.boxes.onShow = [&](const ui::Message&) {
            enabledDuringQuestion = r.enabled("cmd_Delete");
        };
        // No keeps the row. With Yes the table would be empty, and Delete would rightly stay
        // disabled after the action.
        r.boxes.answers << ui::Answer::No;
        r.click("cmd_Delete");
        QVERIFY(!enabledDuringQuestion);
        QVERIFY(r.enabled("cmd_Delete"));
    }

    void gridMarksSavedRowAfterSave()
    {
        // The new department gets code 3 but sorts before Beta and Gamma. The marked line must
        // therefore be row 1, where marking by code or by position of entry would give row 3.
        Register r("sqlite", "frm_DepartmentInfo", [](db::Connection& c) {
            insertDepartments(c, {"Beta", "Gamma"});
        });
        r.click("cmd_New");
        r.type("txt_Title", "Alpha");
        r.click("cmd_New");
        QCOMPARE(r.grid()->row(), 1); // the grid runs by title
        // On a shown column, so the arrow keys move from that line at once.
        QVERIFY(!r.grid()->isColumnHidden(r.grid()->col()));
        // The record shown is the one saved, not the grid's last line.
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Alpha"));
    }

    // ---- Doses --------------------------------------------------------------------------------

    void doseUrduName_data() { testdb::addEngineRows(); }
    // Latin keys typed in the Urdu box turn into Urdu letters one for one: r, a, t, k and o give
    // U+0631, U+0627, U+062A, U+0643 and U+06C1, and the space stays a space.
    void doseUrduName()
    {
        QFETCH(QString, engine);
        Register r(engine, "frm_DoseInfo");
        r.click("cmd_New");
        r.type("txt_Title", "Zinc at night");
        r.type("txt_TitleUrdu", "rat ko");
        // The stored text compared below has no line break, so Enter must not add one to the name.
        QTest::keyClick(r.find("txt_TitleUrdu"), Qt::Key_Return);
        r.click("cmd_New");
        const QString typed = urdu("\u0631\u0627\u062A \u0643\u06C1");
        QCOMPARE(r.value("SELECT DoseNameUrdu FROM DoseInfo WHERE DoseName = 'Zinc at night'")
                     .toString(),
                 typed);
        QCOMPARE(r.text("txt_TitleUrdu"), typed);
        r.clickGridRow(1); // "As Directed", the seed row
        QCOMPARE(r.text("txt_TitleUrdu"), urdu("حسب ہدایت"));
        // Going to the seed row and back makes the box show the name from the table again, and not
        // just what was left in it from typing.
        r.clickGridRow(2);
        QCOMPARE(r.text("txt_TitleUrdu"), typed);
    }

    void doseShownAfterSaveAndByArrows()
    {
        Register r("sqlite", "frm_DoseInfo");
        r.click("cmd_New");
        r.type("txt_Title", "Zinc");
        r.click("cmd_New");
        // The click before this one saved Zinc and returned to Browse, so this one begins the
        // second entry.
        r.click("cmd_New");
        r.type("txt_Title", "Bedtime");
        r.click("cmd_New");
        // The saved dose, though its name does not sort last.
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Bedtime"));
        QCOMPARE(r.gridColumn(1), (QStringList{"As Directed", "Bedtime", "Zinc"}));

        // Moving through the grid with the keys shows each dose in turn.
        QCOMPARE(r.grid()->row(), 2); // the line of the dose shown
        // Starting on row 2, Up goes to row 1, and the two Downs go to rows 2 and 3. Each key
        // press must also change the record shown, not just the marked line.
        QTest::keyClick(r.grid(), Qt::Key_Up);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("As Directed"));
        QTest::keyClick(r.grid(), Qt::Key_Down);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Bedtime"));
        QTest::keyClick(r.grid(), Qt::Key_Down);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Zinc"));
    }

    void doseKeepsLineBreaks()
    {
        Register r("sqlite", "frm_DoseInfo");
        r.click("cmd_New");
        // The text is set in one go, so the line break arrives without an Enter key press.
        r.find<QPlainTextEdit>("txt_Title")->setPlainText("Morning\nEvening"); // pasted
        r.click("cmd_New");
        // The entry has code 2, because the seed dose holds 1.
        const db::Recordset row = r.connection().execute(
            "SELECT DoseName, DoseNameUrdu FROM DoseInfo WHERE DoseCode = 2");
        QCOMPARE(row.text("DoseName"), QStringLiteral("Morning\nEvening"));
        // A null and an empty QString compare as equal, so the text check alone would let a Null
        // pass. This line proves that an empty Urdu name is stored as an empty string.
        QVERIFY(!row.isNull("DoseNameUrdu"));
        QCOMPARE(row.text("DoseNameUrdu"), QString());
    }

    // ---- Segments and categories ------------------------------------------------------------

    void segmentNumberingPerGroup_data() { testdb::addEngineRows(); }
    // Codes and titles are unique within a group. The two Advice segments get 1 and 2, the first
    // Complaints segment gets 1 again, and REST is accepted there although Advice already has
    // Rest.
    void segmentNumberingPerGroup()
    {
        QFETCH(QString, engine);
        Register r(engine, "frm_SegmentsInfo");
        auto* groups = r.find<QComboBox>("dbc_Group");
        QCOMPARE(groups->currentText(), QStringLiteral("Advice"));
        for (const QString title : {"Rest", "Walk daily"}) {
            r.click("cmd_New");
            r.type("txt_Title", title);
            r.click("cmd_New");
        }
        QCOMPARE(r.value("SELECT SegmentCode FROM SegmentInfo WHERE SegmentTitle = 'Walk daily'")
                     .toInt(),
                 2);

        // Choosing another group reloads the grid and the counter for that group, so only the
        // heading line is left.
        groups->setCurrentIndex(groups->findText("Complaints"));
        QCOMPARE(r.grid()->rows(), 1);
        QCOMPARE(r.screen->statusText(), QStringLiteral("Record(s) : 0/0"));
        r.click("cmd_New");
        QCOMPARE(r.text("txt_Code"), QStringLiteral("1"));
        // The group is locked during an entry, because the code shown was counted in that group
        // and would not fit another.
        QVERIFY(!groups->isEnabled());
        r.type("txt_Title", "REST"); // the same title in another group
        r.click("cmd_New");
        QVERIFY2(r.boxes.shown.isEmpty(), qPrintable(r.boxes.texts().join('|')));
        QCOMPARE(r.count("SegmentInfo", "SegmentGroupID = 3 AND SegmentCode = 1"), 1);
        QCOMPARE(r.gridColumn(1), QStringList{"REST"});

        // Going back shows that the rows of the first group were filtered out of view and not
        // changed.
        groups->setCurrentIndex(groups->findText("Advice"));
        QCOMPARE(r.gridColumn(1), (QStringList{"Rest", "Walk daily"}));
    }

    void segmentWithoutGroups()
    {
        // The groups are removed before the screen opens. It then shows its message and does not
        // stay open, since a segment cannot be numbered without a group.
        Register r("sqlite", "frm_SegmentsInfo",
                   [](db::Connection& c) { c.execute("DELETE FROM SegmentGroupInfo"); });
        QCOMPARE(r.boxes.texts(),
                 QStringList{"No Segment Group is Defined. Please First make atleast one "
                             "Segment Group..."});
        QCOMPARE(r.boxes.shown.first().title, ui::kApplicationTitle);
        QVERIFY(!r.screen->isVisible());
    }

    void segmentWithDiscontinuedGroups()
    {
        // Here groups exist but all are discontinued. That is not the case of
        // segmentWithoutGroups(): the screen opens without a message, with an empty group list and
        // no rows in the grid, although one segment is stored.
        Register r("sqlite", "frm_SegmentsInfo", [](db::Connection& c) {
            c.execute("INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, SegmentGroupID, "
                      "Remarks, Discontinue) VALUES (1, 'Rest', 2, '', 0)");
            c.execute("UPDATE SegmentGroupInfo SET Discontinue = 1");
        });
        QVERIFY(r.boxes.shown.isEmpty());
        QCOMPARE(r.find<QComboBox>("dbc_Group")->count(), 0);
        QCOMPARE(r.grid()->rows(), 1);
        QVERIFY(!r.enabled("cmd_Edit") && !r.enabled("cmd_Delete"));
        // New can still be started without a group. The refusal comes at the save, and the count
        // at the end shows that nothing was written.
        r.click("cmd_New");
        r.type("txt_Title", "Sleep early");
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList{"Please Select The Valid Segment Group"});
        QCOMPARE(r.boxes.shown.last().title, QStringLiteral("Repetation Discouraged"));
        r.click("cmd_Close"); // Cancel: the whole table, as no group is chosen
        QCOMPARE(r.gridColumn(1), QStringList{"Rest"});
        QCOMPARE(r.count("SegmentInfo"), 1);
    }

    void categoriesOverAllGroups_data() { testdb::addEngineRows(); }
    void categoriesOverAllGroups()
    {
        QFETCH(QString, engine);
        Register r(engine, "frm_CategoryInfo", [](db::Connection& c) {
            c.execute("INSERT INTO GroupInfo (GroupCode, GroupTitle, Remarks, Discontinue) "
                      "VALUES (1, 'Vitamins', '', 0), (2, 'Antibiotics', '', 0)");
        });
        auto* groups = r.find<QComboBox>("dbc_Group");
        // The list runs by title, so Antibiotics with GroupID 2 comes before Vitamins with GroupID
        // 1 and is the one chosen on opening.
        QCOMPARE(groups->currentText(), QStringLiteral("Antibiotics"));
        r.click("cmd_New");
        QCOMPARE(r.text("txt_Code"), QStringLiteral("1"));
        r.type("txt_Title", "Pain");
        r.click("cmd_New");

        groups->setCurrentIndex(groups->findText("Vitamins"));
        r.click("cmd_New");
        QCOMPARE(r.text("txt_Code"), QStringLiteral("2")); // codes run over every group
        // The leading space and the capitals do not make it a different title, and neither does
        // the other group: Pain is stored under Antibiotics while this entry is for Vitamins.
        r.type("txt_Title", " PAIN");
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList{"Category Name or Title Already Exists"});

        r.click("cmd_Close"); // Cancel: back to the first group by title
        QCOMPARE(groups->currentText(), QStringLiteral("Antibiotics"));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Pain"));
        QCOMPARE(r.gridColumn(1), QStringList{"Pain"});
        // The category keeps the GroupID chosen when it was saved. Switching groups and the
        // refused second entry have not moved it.
        QCOMPARE(r.value("SELECT GroupID FROM CategoryInfo WHERE CategoryTitle = 'Pain'").toInt(),
                 2);
    }

    // CheckInUse refuses the delete of a row that another table uses, also where the
    // reference guard knows nothing of it.
    void checkInUse_data()
    {
        // For each screen, prepare makes the row to be deleted, user is the statement that makes
        // another table refer to it, with the key bound to its question mark, and refusal is the
        // message expected.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("prepare");
        QTest::newRow("segment")
            << "frm_SegmentsInfo"
            << "INSERT INTO VoucherDetails (VoucherID, SegmentID) VALUES (1, ?)"
            << "This Segment is Used in Vouchers Information..."
            << "INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, "
               "SegmentGroupID, Discontinue) VALUES (1, 'Rest', 2, 0)";
        QTest::newRow("group") << "frm_GroupInfo"
                               << "INSERT INTO ProductsInfo (ProductTitle, GroupID) VALUES ('P', ?)"
                               << "This Group is Used in Products Information..."
                               << "INSERT INTO GroupInfo (GroupCode, GroupTitle, Discontinue) "
                                  "VALUES (1, 'Tablets', 0)";
        QTest::newRow("category")
            << "frm_CategoryInfo"
            << "INSERT INTO ProductsInfo (ProductTitle, CategoryID) VALUES ('P', ?)"
            << "This Category is Used in Products Information..."
            << "INSERT INTO GroupInfo (GroupCode, GroupTitle, Discontinue) VALUES (1, 'Tablets', "
               "0); INSERT INTO CategoryInfo (CategoryCode, CategoryTitle, GroupID, Discontinue) "
               "VALUES (1, 'Pain', 1, 0)";
        QTest::newRow("unit") << "frm_UnitsInformation"
                              << "INSERT INTO ProductsInfo (ProductTitle, UnitID) VALUES ('P', ?)"
                              << "This Unit is Used in Products Information..."
                              << "INSERT INTO UnitsInfo (UnitTitle, Scale, Discontinue) VALUES "
                                 "('Strip', 10, 0)";
    }
    void checkInUse()
    {
        QFETCH(QString, screen);
        QFETCH(QString, user);
        QFETCH(QString, refusal);
        QFETCH(QString, prepare);
        Register r("sqlite", screen, [&](db::Connection& c) {
            // Emptying this table takes away what the reference guard goes by, so the refusal can
            // come only from the register's own CheckInUse.
            c.execute("DELETE FROM TableRelationships");
            // Statements run one at a time. The category row needs two, a group and then the
            // category in it, so the text is split at a semicolon and a space, and no value in it
            // may contain that pair.
            for (const QString& statement : prepare.split("; "))
                c.execute(statement);
        });
        // The key is read from the open screen, as the database assigned it. That is why the row
        // that uses it is inserted after the screen has opened.
        const qint64 key = r.screen->navigator().CurrentID;
        QVERIFY(key > 0);
        r.connection().execute(user, {key});
        r.click("cmd_Delete");
        // The list holds the refusal alone, so the user is not first asked to confirm a delete
        // that cannot go ahead.
        QCOMPARE(r.boxes.texts(), QStringList{refusal});
        QCOMPARE(r.boxes.shown.last().title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(r.boxes.shown.last().icon, ui::Icon::Critical);
        QCOMPARE(r.count(r.screen->spec().table), 1);
        // After a refusal the screen stays on the same record.
        QCOMPARE(r.screen->navigator().CurrentID, key);
    }

    // ---- Units --------------------------------------------------------------------------------

    void unitScale_data() { testdb::addEngineRows(); }
    void unitScale()
    {
        QFETCH(QString, engine);
        Register r(engine, "frm_UnitsInformation");
        QVERIFY(!r.screen->findChild<QWidget*>("txt_Code"));
        r.click("cmd_New");
        r.type("txt_Title", "Strip");
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList{" Please Enter The Valid Scale No. "});
        // The application has no focus widget while the window is inactive. The screen's own
        // focusWidget() then tells which field would have the focus.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                             : r.screen->focusWidget()->objectName(),
                 QStringLiteral("txt_Scale"));
        // The leading point is dropped, 1 is kept, the signs, spaces, comma and letter are
        // dropped, then the first point after a digit, 5 and 2 are kept and the second point is
        // dropped. That leaves 1.52.
        r.type("txt_Scale", ".1-+ $,a.5.2");
        QCOMPARE(r.text("txt_Scale"), QStringLiteral("1.52"));
        // Backspace leaves 1.5, which has three characters. Two of the four nines fit before the
        // limit of five is reached, giving 1.599.
        QTest::keyClick(r.find("txt_Scale"), Qt::Key_Backspace);
        r.type("txt_Scale", "9999");
        QCOMPARE(r.text("txt_Scale"), QStringLiteral("1.599")); // five characters at most
        r.boxes.clear();
        r.click("cmd_New");
        QVERIFY2(r.boxes.shown.isEmpty(), qPrintable(r.boxes.texts().join('|')));
        QCOMPARE(r.value("SELECT Scale FROM UnitsInfo WHERE UnitTitle = 'Strip'").toDouble(),
                 1.599);
        QCOMPARE(r.text("txt_Scale"), QStringLiteral("1.599"));
        QCOMPARE(r.gridColumn(3), QStringList{QString()});
    }

    // ---- Addresses ----------------------------------------------------------------------------

    void addressFooterPicture_data() { testdb::addEngineRows(); }
    void addressFooterPicture()
    {
        QFETCH(QString, engine);
        QTemporaryDir dir;
        const QString red = pictureFile(dir, "red.jpg", Qt::red);
        const QString blue = pictureFile(dir, "blue.png", Qt::blue, "PNG");
        const QString green = pictureFile(dir, "green.jpg", Qt::green);
        // The name ends in .jpg but the content is plain text, so the refusal further down must
        // come from reading the file and not from its suffix.
        const QString text = dir.filePath("notes.jpg");
        {
            QFile f(text);
            f.open(QIODevice::WriteOnly);
            f.write("not a picture at all");
        }
        Register r(engine, "frm_AddressInfo");
        auto* picture = r.find<ui::PictureBox>("Pic_Footer");
        // A picture can be chosen only during an entry. In Browse the button is off.
        QVERIFY(!r.enabled("cmd_BrowseF"));

        // New with a picture: the bytes as they were on disk, read when chosen.
        r.click("cmd_New");
        QVERIFY(r.enabled("cmd_BrowseF"));
        r.type("txt_Title", "Main Hospital");
        // chosenFiles is the queue of answers for the file dialog. Each click on the browse button
        // takes one path, and an empty queue acts as Cancel.
        r.chosenFiles << red;
        r.click("cmd_BrowseF");
        QVERIFY(picture->hasPicture());
        QFile::remove(red); // the save does not read the file again
        r.click("cmd_New");
        QVERIFY2(r.boxes.shown.isEmpty(), qPrintable(r.boxes.texts().join('|')));
        const QString stored = "SELECT FooterImage FROM AddressInfo WHERE Address = ?";
        // The file is gone by now, so the column is compared with the bytes the picture box holds.
        // The next line rules out that both are empty.
        QCOMPARE(r.value(stored, {"Main Hospital"}).toByteArray(), picture->bytes());
        QVERIFY(!picture->bytes().isEmpty());

        // Edit: two choices store the second, in its own format and bytes.
        r.click("cmd_Edit");
        // Both paths are queued at once, and the two clicks take them in this order, so blue is
        // the last choice and the one to be stored.
        r.chosenFiles << green << blue;
        r.click("cmd_BrowseF");
        r.click("cmd_BrowseF");
        r.click("cmd_New");
        QCOMPARE(r.value(stored, {"Main Hospital"}).toByteArray(), fileBytes(blue));

        // Edit without a choice keeps the stored picture.
        r.click("cmd_Edit");
        // Changing the title gives the save something to write, and the new title then finds the
        // row. An update that also wrote the untouched picture field as empty would show up here.
        retitle(r, "Main Hospital Lahore");
        r.click("cmd_New");
        QCOMPARE(r.value(stored, {"Main Hospital Lahore"}).toByteArray(), fileBytes(blue));
        QVERIFY(picture->hasPicture());

        // A file that is no picture is refused and never stored; a cancelled dialog is silent.
        r.click("cmd_New");
        // New has to clear the picture of the record shown before, or it could be saved with the
        // new address.
        QVERIFY(!picture->hasPicture());
        r.type("txt_Title", "City Clinic");
        r.boxes.clear();
        r.chosenFiles << text;
        r.click("cmd_BrowseF");
        QCOMPARE(r.boxes.texts(), QStringList{"It's Not a picture..."});
        QCOMPARE(r.boxes.shown.last().icon, ui::Icon::Warning);
        QCOMPARE(r.boxes.shown.last().title, ui::kApplicationTitle);
        r.boxes.clear();
        r.click("cmd_BrowseF"); // Cancel in the dialog
        QVERIFY(r.boxes.shown.isEmpty());
        r.click("cmd_New");
        // The refused file and the cancelled dialog leave the column Null, not filled with an
        // empty value.
        QVERIFY(r.value(stored, {"City Clinic"}).isNull());
        QVERIFY(!picture->hasPicture());

        // A picture chosen and then cancelled is not stored.
        r.click("cmd_Edit");
        // The screen shows City Clinic, which has no picture, so any bytes found there after the
        // cancel could come only from this choice.
        r.chosenFiles << green;
        r.click("cmd_BrowseF");
        r.click("cmd_Close"); // Cancel, Yes
        QVERIFY(r.value(stored, {"City Clinic"}).isNull());
        QVERIFY(!r.enabled("cmd_BrowseF"));
    }

    // ---- The other registers' own fields ----------------------------------------------------

    void diagnosisFortnightlyFlag_data() { testdb::addEngineRows(); }
    void diagnosisFortnightlyFlag()
    {
        QFETCH(QString, engine);
        Register r(engine, "frm_DiagnosisInfo", [](db::Connection& c) {
            // The flag is Null in this row, as it can be in data saved without it. The box shows
            // Null as not checked.
            c.execute("INSERT INTO DiagnosisInfo (DiagnosisCode, Diagnosis, ViewFortNightly, "
                      "Discontinue) VALUES (1, 'Typhoid', NULL, 0)");
        });
        auto* flag = r.find<QCheckBox>("Chk_FortNightly");
        QVERIFY(flag->isVisible() && !flag->isEnabled() && !flag->isChecked());
        r.click("cmd_Edit");
        r.click("cmd_New"); // saved untouched: Null becomes 0
        QCOMPARE(r.value("SELECT ViewFortNightly FROM DiagnosisInfo").toInt(), 0);
        // toInt() gives 0 for Null as well, so the comparison above needs this second check to
        // prove that a real 0 was written.
        QVERIFY(!r.value("SELECT ViewFortNightly FROM DiagnosisInfo").isNull());

        r.click("cmd_New");
        QVERIFY(flag->isEnabled() && !flag->isChecked());
        r.type("txt_Title", "Malaria");
        // The click goes 5 pixels from the left edge at half height, onto the check mark itself.
        // The middle of a wide box may lie beyond the part that reacts to the mouse.
        QTest::mouseClick(flag, Qt::LeftButton, {}, QPoint(5, flag->height() / 2));
        r.click("cmd_New");
        QCOMPARE(r.value("SELECT ViewFortNightly FROM DiagnosisInfo WHERE Diagnosis = 'Malaria'")
                     .toInt(),
                 1);
        QVERIFY(flag->isChecked());
        // The grid runs by name, so Malaria is row 1 and Typhoid row 2, although Typhoid was
        // entered first.
        r.clickGridRow(2); // Typhoid
        QVERIFY(!flag->isChecked());
    }

    // The box can be used only during an entry. The test sets it on a new group and clears it
    // again in Edit, so both 1 and 0 are seen to reach the table.
    void segmentGroupDiscontinue()
    {
        Register r("sqlite", "frm_SegmentGroupInfo");
        auto* box = r.find<QCheckBox>("chk_Discontinoue");
        QVERIFY(box->isVisible() && !box->isEnabled());
        r.click("cmd_New");
        QVERIFY(box->isEnabled() && !box->isChecked());
        r.type("txt_Title", "Diet");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        r.click("cmd_New");
        QCOMPARE(
            r.value("SELECT Discontinue FROM SegmentGroupInfo WHERE SegmentGroup = 'Diet'").toInt(),
            1);
        r.click("cmd_Edit");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        r.click("cmd_New");
        QCOMPARE(
            r.value("SELECT Discontinue FROM SegmentGroupInfo WHERE SegmentGroup = 'Diet'").toInt(),
            0);
    }

    // A hidden Discontinue box writes back what the row had.
    void cityKeepsDiscontinue()
    {
        // The row starts with Discontinue at 1. A save that wrote the default of an unseen box
        // would turn it to 0 and quietly bring the city back into use.
        Register r("sqlite", "frm_CityInfo", [](db::Connection& c) {
            c.execute("INSERT INTO CityInfo (CityCode, CityName, Discontinue) VALUES (1, "
                      "'Multan', 1)");
        });
        QVERIFY(!r.find("chk_Discontinoue")->isVisible());
        r.click("cmd_Edit");
        retitle(r, "Multan Cantt");
        r.click("cmd_New");
        QCOMPARE(
            r.value("SELECT Discontinue FROM CityInfo WHERE CityName = 'Multan Cantt'").toInt(), 1);
    }

    // The prefixes of the program's own vouchers are refused as voucher types, as typed in any
    // letter case and with spaces around; a new type of another length is taken.
    void voucherTypeReservedPrefixes_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        const QStringList reserved{"SI", "SO", "SJ", "PE", "OT", "DS", "BK", "FR", "RA"};
        // The engines are combined with the cases by hand, since each engine needs the full set:
        // nine reserved prefixes and four variations, 13 rows an engine.
        for (const QString& engine : testdb::engines()) {
            for (const QString& prefix : reserved)
                QTest::newRow(qPrintable(engine + ' ' + prefix)) << engine << prefix << true;
            QTest::newRow(qPrintable(engine + " lower case")) << engine << "ds" << true;
            QTest::newRow(qPrintable(engine + " spaces around")) << engine << " OT " << true;
            QTest::newRow(qPrintable(engine + " three letters")) << engine << "ABC" << false;
            // SIX begins with SI but is accepted, so the whole title is compared and not just its
            // first two letters.
            QTest::newRow(qPrintable(engine + " beginning with one")) << engine << "SIX" << false;
        }
    }
    void voucherTypeReservedPrefixes()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        Register r(engine, "frm_VoucherTypeInfo");
        // The table already has types of its own, so the test compares with the count at the start
        // and not with a fixed number.
        const qint64 before = r.count("VoucherTypeInfo");
        r.click("cmd_New");
        r.type("txt_Title", typed);
        r.click("cmd_New");
        if (!refused) {
            QVERIFY2(r.boxes.shown.isEmpty(), qPrintable(r.boxes.texts().join('|')));
            QCOMPARE(r.count("VoucherTypeInfo"), before + 1);
            return;
        }
        QCOMPARE(
            r.boxes.texts(),
            QStringList{"VoucherType Name or Title is Reserved for the System's Own Vouchers"});
        QCOMPARE(r.boxes.shown.last().title, QStringLiteral("Save Validation"));
        QCOMPARE(r.count("VoucherTypeInfo"), before);
        QCOMPARE(r.screen->registerMode(), int(registers::New));
        // After the refusal the focus goes back to the title, so the user can correct it at once.
        QVERIFY(r.find("txt_Title")->hasFocus());

        // Nor can a stored type be renamed to one.
        r.click("cmd_Close");
        r.click("cmd_Edit");
        retitle(r, typed);
        r.boxes.clear();
        r.click("cmd_New");
        QCOMPARE(
            r.boxes.texts(),
            QStringList{"VoucherType Name or Title is Reserved for the System's Own Vouchers"});
        // The title is trimmed for this search because a save would drop the spaces around it.
        // Looking for the text as typed could miss a row that had been stored.
        QCOMPARE(r.count("VoucherTypeInfo", "VoucherType = ?", {typed.trimmed()}), 0);
    }

    void voucherTypeBlankRemarks_data() { testdb::addEngineRows(); }
    void voucherTypeBlankRemarks()
    {
        QFETCH(QString, engine);
        Register r(engine, "frm_VoucherTypeInfo");
        r.click("cmd_New");
        // The database comes with two types, GD and OA, so the next code is 3.
        QCOMPARE(r.text("txt_Code"), QStringLiteral("3"));
        r.type("txt_Title", "EN");
        r.click("cmd_New");
        const QVariant remarks =
            r.value("SELECT Remarks FROM VoucherTypeInfo WHERE VoucherType = 'EN'");
        // An empty string and a Null both read as empty text, so this check is what tells them
        // apart: remarks left blank are stored as an empty string.
        QVERIFY(!remarks.isNull());
        QCOMPARE(remarks.toString(), QString());
        QCOMPARE(r.gridColumn(1), (QStringList{"EN", "GD", "OA"}));
    }

private:
    // In Edit the box already holds the stored title. Selecting it all makes the first key replace
    // it, where plain typing could add to the old text. Real key presses are used so that the
    // change reaches the screen as a user's typing would.
    static void retitle(Register& r, const QString& title)
    {
        auto* box = r.find<QLineEdit>("txt_Title");
        box->selectAll();
        QTest::keyClicks(box, title);
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestRegisterMembers)
#include "tst_register_members.moc"

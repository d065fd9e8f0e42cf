// The shared form services: focus movement in a screen's tab order, grid headers, the
// delete guard over TableRelationships, placing screens and patient picture folders.
#include "core/services/formservices.h"
#include "platform/ui/datebox.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using testdb::TestDatabase;

namespace {

// A window that counts its paints.
struct PaintedWindow : QWidget
{
    int paints = 0;
    // Counts without drawing anything. Qt merges pending updates into one paint event, so a single
    // count can stand for several update() calls.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Collects the message boxes shown while it lives.
struct Messages
{
    QList<ui::Message> shown;
    Messages()
    {
        // The handler captures this, so it must not outlive the object. It answers Ok at once,
        // which lets a routine that shows a message run on without a user.
        ui::setMessageHandler([this](const ui::Message& m) {
            shown << m;
            return ui::Answer::Ok;
        });
    }
    // Taking the handler out here keeps a later message from reaching a destroyed collector.
    ~Messages() { ui::setMessageHandler(nullptr); }
};

// A screen with text boxes, a label, a combo, a date box, a tab control with a box on each
// page, a several-line box and a button; the tab order is set apart from the creation order.
struct Screen
{
    // Must stay the first member: the initialisers below pass its address as the parent. As their
    // parent it also deletes the controls, so the raw pointers need no delete.
    QWidget window;
    QLineEdit* first = new QLineEdit("one", &window);
    QLabel* label = new QLabel("label", &window);
    QLineEdit* second = new QLineEdit("two", &window);
    QComboBox* combo = new QComboBox(&window);
    ui::DateBox* date = new ui::DateBox(&window);
    QTabWidget* tabs = new QTabWidget(&window);
    // The page boxes start without a parent. The page layouts in the constructor give them one,
    // and addTab then brings the pages into the window.
    QLineEdit* page0Box = new QLineEdit("page 0");
    QLineEdit* page1Box = new QLineEdit("page 1");
    QPlainTextEdit* remarks = new QPlainTextEdit("remarks", &window);
    QPushButton* button = new QPushButton("Save", &window);

    Screen()
    {
        // An editable combo owns an inner line edit, which moveFocusFollowsTheTabOrder passes in
        // place of the combo.
        combo->setEditable(true);
        combo->addItems({"a", "b"});
        auto* p0 = new QWidget;
        (new QVBoxLayout(p0))->addWidget(page0Box);
        auto* p1 = new QWidget;
        (new QVBoxLayout(p1))->addWidget(page1Box);
        tabs->addTab(p0, "page 0");
        tabs->addTab(p1, "page 1");
        // The tab bar takes no part in these tests.
        tabs->setFocusPolicy(Qt::NoFocus);
        tabs->findChild<QTabBar*>()->setFocusPolicy(Qt::NoFocus);
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{first, label, second, combo, date, tabs,
                                                          remarks, button})
            layout->addWidget(w);
        // Tab order: second, first, combo, date, page 0, page 1, remarks, button.
        QWidget::setTabOrder(second, first);
        // Each call puts its second widget right after its first, so the pairs are chained from
        // front to back. Both widgets must be in the same window, which is why this comes after
        // the pages were added to the tab control.
        QWidget::setTabOrder(first, combo);
        QWidget::setTabOrder(combo, date);
        QWidget::setTabOrder(date, page0Box);
        QWidget::setTabOrder(page0Box, page1Box);
        QWidget::setTabOrder(page1Box, remarks);
        QWidget::setTabOrder(remarks, button);
        window.show();
        window.activateWindow();
        // QApplication::focusWidget() reports a widget only while one of the application's windows
        // is active, so the focus checks depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// Can be null when nothing has the focus, and can be an inner part of a compound control such as
// the date box.
QWidget* focused()
{
    return QApplication::focusWidget();
}

} // namespace

// Qt Test calls each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. The focus tests build their own Screen, so a control disabled or hidden
// in one does not carry over to the next.
class TestFormServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabOrderLeavesOutPartsAndLabels()
    {
        Screen s;
        const QList<QWidget*> order = services::tabOrder(&s.window);
        // second comes before first although it was created later, so a plain walk over the child
        // widgets would fail here. The box on the page behind is expected too, while the label,
        // the tab control and the inner editors are not.
        const QList<QWidget*> expected{s.second,   s.first,    s.combo,   s.date,
                                       s.page0Box, s.page1Box, s.remarks, s.button};
        QCOMPARE(order, expected);
    }

    void moveFocusFollowsTheTabOrder()
    {
        Screen s;
        s.second->setFocus();
        services::MoveFocus(&s.window, s.second);
        QCOMPARE(focused(), s.first);
        QCOMPARE(s.first->selectedText(), QString("one")); // a text box gets its text selected
        services::MoveFocus(&s.window, s.first);
        QCOMPARE(focused(), s.combo);
        // The combo's own line edit stands for the combo.
        services::MoveFocus(&s.window, s.combo->lineEdit());
        // The date box may pass the focus on to a child widget, so either one counts as having
        // arrived.
        QVERIFY(focused() == s.date || s.date->isAncestorOf(focused()));
    }

    void lastControlKeepsTheFocus()
    {
        Screen s;
        s.button->setFocus();
        services::MoveFocus(&s.window, s.button);
        QCOMPARE(focused(), s.button);
        // Nor does a disabled or hidden tail let it wrap around.
        s.remarks->setFocus();
        // With the button disabled, remarks is the last control able to take the focus. The search
        // finds nothing after it and must not start again at second.
        s.button->setEnabled(false);
        services::MoveFocus(&s.window, s.remarks);
        QCOMPARE(focused(), s.remarks);
    }

    void skipsControlsThatCannotTakeTheFocus()
    {
        Screen s;
        // Three different reasons to be passed over: disabled, hidden and no focus policy.
        // Starting from second, the move has to step over first, combo and date and land on the
        // box of page 0.
        s.first->setEnabled(false);
        s.combo->hide();
        s.date->setFocusPolicy(Qt::NoFocus);
        s.second->setFocus();
        services::MoveFocus(&s.window, s.second);
        QCOMPARE(focused(), s.page0Box);
    }

    void activeControlThatCannotTakeTheFocus()
    {
        Screen s;
        s.second->setFocus();
        s.second->setEnabled(false); // disabled in the meantime
        // Read after the disabling, because Qt may itself move the focus away from a widget that
        // gets disabled. The test asks only that MoveFocus changes nothing from there on.
        QWidget* before = focused();
        services::MoveFocus(&s.window, s.second);
        QCOMPARE(focused(), before);
    }

    void pageNotInFrontIsBroughtForward()
    {
        Screen s;
        QCOMPARE(s.tabs->currentIndex(), 0);
        // The box is not visible on screen while page 0 is in front, so a test on isVisible()
        // would wrongly rule it out and MoveFocus would pass over page 1.
        QVERIFY(services::CanTakeFocus(s.page1Box)); // its own flags count
        s.page0Box->setFocus();
        services::MoveFocus(&s.window, s.page0Box);
        // The page has to change from 0 to 1 for the box to receive the focus, as a widget on a
        // hidden page cannot hold it.
        QCOMPARE(s.tabs->currentIndex(), 1);
        QCOMPARE(focused(), s.page1Box);
    }

    void enterMovesTheFocus()
    {
        Screen s;
        services::installFormKeys(&s.window);
        s.second->setFocus();
        // The key goes to whichever widget has the focus, as it would from a real keyboard, so the
        // installed key handling is exercised and not MoveFocus directly.
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), s.first);
        // Focus by mouse or program also selects a text box's whole text.
        s.first->setSelection(0, 0);
        s.second->setFocus();
        QCOMPARE(s.second->selectedText(), QString("two"));
        // A several-line box selects its whole text too, and takes no line break from
        // Shift+Enter; Enter moves on without taking the line break.
        s.remarks->setFocus();
        QCOMPARE(s.remarks->textCursor().selectedText(), QString("remarks"));
        QTest::keyClick(focused(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(focused(), s.remarks);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), s.button);
        // The whole text was selected when the keys arrived, so a line break let through would
        // have replaced it. The unchanged text shows that both key presses were held back.
        QCOMPARE(s.remarks->toPlainText(), QString("remarks"));
        // A button is pressed by Enter.
        QSignalSpy clicked(s.button, &QPushButton::clicked);
        QTest::keyClick(s.button, Qt::Key_Return);
        // Keeps running events until the count is reached, so the click may arrive some time after
        // the key press.
        QTRY_COMPARE(clicked.size(), 1);
    }

    void gridHeader_data()
    {
        QTest::addColumn<int>("values");
        QTest::addColumn<int>("columns");
        // Columns are described by three values each, so 12 values make 4 columns. 13 and 14 leave
        // an incomplete group of one or two values, which adds no column.
        QTest::newRow("12 values") << 12 << 4;
        QTest::newRow("13 values") << 13 << 4;
        QTest::newRow("14 values") << 14 << 4;
        QTest::newRow("none") << 0 << 0;
    }
    void gridHeader()
    {
        QFETCH(int, values);
        QFETCH(int, columns);
        // The groups are title, width and alignment. The trailing "extra", 100 is the incomplete
        // fifth group that the 13 and 14 value rows cut into.
        const QVariantList all{
            "ODID",          0,    1, "Code",  700, 4, "Other Diseases / Detail", 4845, 1,
            "Patient Value", 3075, 4, "extra", 100};
        ui::FlexGrid grid;
        // The grid starts with two columns and some rows, so the checks below also show that
        // setting a header replaces the old columns and drops the old rows, leaving the header row
        // alone.
        grid.setCols(2);
        grid.addItem("1\tfirst");
        grid.addItem("2\tsecond");
        services::SetGridHeader(grid, all.mid(0, values));
        QCOMPARE(grid.cols(), columns);
        QCOMPARE(grid.rows(), 1);
        // The empty header leaves no columns, so there are no cells or widths to read in that
        // case.
        if (columns == 4) {
            QCOMPARE(grid.textMatrix(0, 2), QString("Other Diseases / Detail"));
            // The first group gives width 0, which must also hide the column. The other widths
            // come back as they were given, such as 3075 for column 3.
            QCOMPARE(grid.colWidth(0), 0);
            QVERIFY(grid.isColumnHidden(0));
            QCOMPARE(grid.colWidth(3), 3075);
            QCOMPARE(grid.colAlignment(1), 4);
        }
    }

    void centreInTheWorkArea()
    {
        QMdiArea area;
        area.resize(800, 600);
        area.show();
        auto* screen = new QWidget;
        screen->resize(300, 200);
        // The area wraps the screen in a subwindow. CenterForm is given the inner screen, yet it
        // is the subwindow around it that has to move.
        QMdiSubWindow* child = area.addSubWindow(screen);
        child->show();
        services::CenterForm(screen, &area);
        const QSize inner = area.viewport()->size();
        // The two halves are rounded separately, and the expected value must do the same. With 800
        // and 305 this gives 400 - 152 = 248, whereas halving the difference would give 247.
        QCOMPARE(child->pos(), QPoint(inner.width() / 2 - child->width() / 2,
                                      inner.height() / 2 - child->height() / 2));
        // Wider than the area: a negative left edge, the size kept.
        child->resize(1200, 200);
        services::CenterForm(screen, &area);
        // For a viewport 800 wide the left edge is 400 - 600 = -200. It is not held at 0.
        QVERIFY(child->x() < 0);
        QCOMPARE(child->width(), 1200);
    }

    void deleteGuard_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        // An empty message stands for a record that may be deleted; deleteGuard derives the
        // expected return value from it.
        QTest::addColumn<QString>("message");
        for (const QString& e : testdb::engines()) {
            // Fills the engine column and hands back the row, so each caller streams the remaining
            // four values in the order the columns were added.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s: %s", qPrintable(e), name) << e;
            };
            row("no relationships") << "VoucherTypeInfo"
                                    << "VoucherTypeID" << 1 << "";
            row("key held nowhere") << "GroupInfo"
                                    << "GroupID" << 99 << "";
            row("one referring table") << "UnitsInfo"
                                       << "UnitID" << 1 << "\nThis unit is used by products.";
            // Every referring table adds a line break and its own text, so two of them make one
            // prompt of two lines. The odd casing checks that table and key names are matched
            // without regard to case.
            row("two referring tables, names in any case")
                << "groupinfo"
                << "GroupId" << 1
                << "\nThis group is used by products.\nThis group has categories.";
        }
    }
    void deleteGuard()
    {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(QString, message);
        TestDatabase t(engine);
        auto& c = t.connection();
        // Units and groups go in before the rows that name their keys. Unit 1 is held by the
        // product alone, group 1 by both the category and the product, and group 99 by nothing.
        c.execute("INSERT INTO UnitsInfo (UnitID, UnitTitle) VALUES (1, 'Tab')");
        c.execute("INSERT INTO GroupInfo (GroupID, GroupTitle) VALUES (1, 'Pain')");
        c.execute("INSERT INTO CategoryInfo (CategoryID, CategoryTitle, GroupID) "
                  "VALUES (1, 'Tablets', 1)");
        c.execute("INSERT INTO ProductsInfo (ProductID, ProductTitle, UnitID, GroupID) "
                  "VALUES (1, 'Panadol', 1, 1)");
        Messages messages;
        // Starts with leftover text to show that the prompt is replaced even when nothing refers
        // to the record, where it must end up empty.
        QString prompt = "old";
        const bool referenced = services::IsRecordReferenced(c, table, key, value, &prompt);
        QCOMPARE(referenced, !message.isEmpty());
        QCOMPARE(prompt, message);
        if (message.isEmpty()) {
            QVERIFY(messages.shown.isEmpty());
        } else {
            // Two referring tables still give one box, with the joined text.
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].text, message);
            QCOMPARE(messages.shown[0].icon, ui::Icon::Critical);
            QCOMPARE(messages.shown[0].buttons, ui::Buttons::Ok);
        }
    }

    // A relationship row naming something the schema lacks (or SQL instead of a name) is
    // refused before it reaches a statement, so the delete it guards stops.
    void deleteGuardChecksNames_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("foreignTable");
        QTest::addColumn<QString>("foreignKey");
        for (const QString& e : testdb::engines()) {
            QTest::addRow("%s: unknown table", qPrintable(e)) << e << "NoSuchTable"
                                                              << "UnitID";
            QTest::addRow("%s: unknown column", qPrintable(e)) << e << "ProductsInfo"
                                                               << "NoKey";
            // The table name carries a second statement. Had it been run, the count at the end of
            // deleteGuardChecksNames would be 0.
            QTest::addRow("%s: statement text", qPrintable(e))
                << e << "ProductsInfo; DELETE FROM UnitsInfo"
                << "UnitID";
        }
    }
    void deleteGuardChecksNames()
    {
        QFETCH(QString, engine);
        QFETCH(QString, foreignTable);
        QFETCH(QString, foreignKey);
        TestDatabase t(engine);
        auto& c = t.connection();
        c.execute("INSERT INTO UnitsInfo (UnitID, UnitTitle) VALUES (1, 'Tab')");
        // The names are bound as values, so even the statement text is stored as plain data and
        // first matters when the guard reads the row back.
        c.execute("INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, "
                  "ForeignKey, ErrorMessage) VALUES ('UNITSINFO', 'UNITID', ?, ?, 'x')",
                  {foreignTable, foreignKey});
        Messages messages;
        // No product is added in this test, so no real reference can answer for unit 1 and the bad
        // relationship row has to be what ends the call.
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 services::IsRecordReferenced(c, "UnitsInfo", "UnitID", 1));
        QCOMPARE(c.execute("SELECT COUNT(*) AS n FROM UnitsInfo").integer("n"), 1);
    }

    // Events let run in the middle of a routine: a queued call runs there, the window's
    // repaint waits until the routine returns and then paints what each step changed, once.
    void letEventsRunHoldsTheRepaint()
    {
        PaintedWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Showing the window brings paints of its own. They are worked off here before the counter
        // is set to 0, or they would be counted as held repaints.
        QCoreApplication::processEvents();
        window.paints = 0;

        bool queuedRan = false;
        // A queued call runs only when the event loop gets a turn, so the flag proves that
        // letEventsRun really handled events.
        QMetaObject::invokeMethod(
            &window, [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);
        window.update();
        services::letEventsRun();
        QVERIFY(queuedRan);
        QCOMPARE(window.paints, 0);
        // A second, smaller update, with the event flags passed explicitly this time. It must be
        // held back just like the first.
        window.update(QRect(0, 0, 10, 10));
        services::letEventsRun(QEventLoop::AllEvents);
        QCOMPARE(window.paints, 0);

        QCoreApplication::processEvents();
        // The two held updates, the whole window and the 10 by 10 corner, come out as one paint.
        QCOMPARE(window.paints, 1);
        window.update();
        QCoreApplication::processEvents();
        // A further update paints as usual, so the holding back ended with the routine.
        QCOMPARE(window.paints, 2);
    }

    void showError()
    {
        Messages messages;
        // The first argument is the text the user sees; the statement in the second must not show
        // up in the box.
        services::ShowError(db::Error("Disk full", "INSERT ..."));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].title, QString("Error occured"));
        QCOMPARE(messages.shown[0].text, QString("Disk full"));
        QCOMPARE(messages.shown[0].icon, ui::Icon::Critical);
    }

    void patientImageFolder()
    {
        QTemporaryDir dir;
        services::setDataFolder(dir.path());
        Messages messages;
        // The temporary folder starts out empty, so both Images and the patient's folder below it
        // have to be created.
        const QString path = services::CreatePatientImageFolder(42);
        QCOMPARE(path, dir.filePath("Images/42"));
        QVERIFY(QFileInfo(path).isDir());
        // The file serves as a marker: it would be gone if the second call emptied or recreated
        // the folder.
        QFile marker(path + "/x.jpg");
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        // An existing folder is left as it is.
        QCOMPARE(services::CreatePatientImageFolder(42), path);
        QVERIFY(marker.exists());
        QVERIFY(messages.shown.isEmpty());

        // A data folder that cannot hold folders: the failure is shown and the caller goes on.
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The data folder now names an ordinary file, so no folder can be created beneath it.
        services::setDataFolder(blocker.fileName());
        QCOMPARE(services::CreatePatientImageFolder(7), QString());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].title, QString("Error occured"));
        // The setting lives outside this object, so it is cleared here and no longer points into
        // the temporary folder, which is deleted on return.
        services::setDataFolder(QString());
    }
};

// Supplies main() with the QApplication that the widgets need before the first of them is created.
QTEST_MAIN(TestFormServices)
#include "tst_formservices.moc"

// Every registered screen worked by keys in each of its modes, on a clinic made by the
// generator: a page's Alt+digit key, from a box above the pages and from every other page in
// any order, puts the focus on the page's first control that can take it, the one Tab meets
// first; the key that opens a grid cell's editor is the editor's first character, and Tab and
// Shift+Tab leave the editor and its grid; every Tab stop draws its focus; a button's access
// key presses it and a label's reaches its box; and after a message box closes, the focus is
// on a control of the screen, so that its access keys act at once.
#include "core/screenregistry.h"
#include "core/services/formservices.h"
#include "platform/report/report.h"
#include "program.h"
#include "support/keywalk.h"
#include "support/smallclinic.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <memory>

namespace {

enum class Mode
{
    Browse,
    New,
    Edit
};

QString nameOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// The control a focused part belongs to: a combo box's line edit is the combo box.
QWidget* controlOf(QWidget* w, const QWidget* screen)
{
    QWidget* control = w;
    for (QWidget* a = w; a && a != screen; a = a->parentWidget())
        if (qobject_cast<QComboBox*>(a) || qobject_cast<QAbstractSpinBox*>(a))
            control = a;
    return control;
}

QWidget* focusedControl(const QWidget* screen)
{
    return controlOf(QApplication::focusWidget(), screen);
}

// A control that takes the keys now: shown, enabled, on the screen.
bool takesKeys(const QWidget* w, const QWidget* screen)
{
    return w && w->isVisible() && w->isEnabled() && screen->isAncestorOf(w);
}

// The controls that Tab visits now, in its order.
QList<QWidget*> tabStops(QWidget* screen)
{
    QList<QWidget*> stops;
    for (QWidget* w : services::tabOrder(screen))
        if (services::CanTakeFocus(w))
            stops << w;
    return stops;
}

// The first control of a page that can take the focus, in the order Tab follows.
QWidget* firstOnPage(QWidget* screen, QTabWidget* tabs, int page)
{
    for (QWidget* w : tabStops(screen))
        if (tabs->widget(page)->isAncestorOf(w))
            return w;
    return nullptr;
}

QWidget* stopBefore(QWidget* screen, QWidget* control)
{
    const QList<QWidget*> stops = tabStops(screen);
    const qsizetype at = stops.indexOf(control);
    return at < 0 ? nullptr : stops[(at - 1 + stops.size()) % stops.size()];
}

// Types a key on the first line of a grid, at a column; the cell editor it opened, if any.
QLineEdit* openCell(QTableView* grid, int col, Qt::Key key)
{
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(grid->model()->index(0, col));
    QTest::keyClick(grid, key);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return editor && editor->isVisible() && grid->viewport()->isAncestorOf(editor) ? editor
                                                                                   : nullptr;
}

void pressKey(const QKeySequence& key)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key[0].key(), key[0].keyboardModifiers());
}

// Every screen in each of its modes, as table rows.
void screensInModes(const QList<Mode>& modes)
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("mode");
    programtest::Program::registerScreens();
    const QStringList names{"browse", "new", "edit"};
    for (const QString& name : core::registeredScreens())
        for (Mode mode : modes)
            QTest::newRow(qPrintable(name + ' ' + names[int(mode)])) << name << int(mode);
}

// The screen open in the mode, its New or Edit pressed by key; nullptr (after a skip) where the
// screen has no such mode here.
QWidget* openIn(programtest::Program& program, const QString& name, Mode mode)
{
    QWidget* w = program.openOrSkip(name);
    if (!w || mode == Mode::Browse)
        return w;
    auto* command = w->findChild<QPushButton*>(mode == Mode::New ? QStringLiteral("cmd_New")
                                                                 : QStringLiteral("cmd_Edit"));
    if (!command || !command->isVisibleTo(w) || !command->isEnabled()) {
        QTest::qSkip("no such mode on this screen", __FILE__, __LINE__);
        return nullptr;
    }
    QTest::keyClick(command, Qt::Key_Space);
    QCoreApplication::processEvents();
    return w;
}

} // namespace

class TestScreenKeys : public QObject
{
    Q_OBJECT

    // One clinic for all the rows of a check, each screen closed again after its row.
    std::unique_ptr<programtest::Program> m_program;

    programtest::Program& program()
    {
        if (!m_program) {
            m_program = std::make_unique<programtest::Program>();
            smallclinic::generate(m_program->database.connection(), 7);
        }
        return *m_program;
    }

    void answerWithFirstButton()
    {
        programtest::Program* p = m_program.get();
        ui::setMessageHandler([p](const ui::Message& m) {
            p->messages << m;
            return ui::firstButton(m.buttons);
        });
    }

private Q_SLOTS:
    // Each screen is closed after its row; an entry is cancelled first. A screen that stays
    // open leaves the clinic to the row after it no more: that row starts on a new one.
    void cleanup()
    {
        report::setPrintHandler(nullptr);
        if (!m_program)
            return;
        answerWithFirstButton();
        for (QMdiSubWindow* window : m_program->main->mdiArea()->subWindowList()) {
            auto* cancel = window->widget()->findChild<QPushButton*>(QStringLiteral("cmd_Close"));
            if (cancel && cancel->isEnabled() && cancel->text().contains(QStringLiteral("Cancel")))
                cancel->click();
            window->close();
        }
        QCoreApplication::processEvents();
        if (!m_program->main->mdiArea()->subWindowList().isEmpty())
            m_program.reset();
    }
    void cleanupTestCase() { m_program.reset(); }

    void pageKeys_data() { screensInModes({Mode::Browse, Mode::New, Mode::Edit}); }
    void pageKeys()
    {
        QFETCH(QString, screen);
        QFETCH(int, mode);
        QWidget* w = openIn(program(), screen, Mode(mode));
        if (!w)
            return;
        QList<QTabWidget*> tabControls;
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
            if (tabs->isVisible())
                tabControls << tabs;
        if (tabControls.isEmpty())
            QSKIP("no pages");
        for (QTabWidget* tabs : tabControls) {
            QList<int> keyed;
            for (int page = 0; page < tabs->count(); ++page)
                if (!QKeySequence::mnemonic(tabs->tabText(page)).isEmpty())
                    keyed << page;
            QWidget* header = nullptr;
            for (QWidget* stop : tabStops(w))
                if (!tabs->isAncestorOf(stop) && !qobject_cast<QPushButton*>(stop)) {
                    header = stop;
                    break;
                }
            // From the header box (-1) and from every page, to every page.
            for (int from = -1; from < tabs->count(); ++from) {
                if (from >= 0 && !keyed.contains(from))
                    continue;
                if (from < 0 && !header)
                    continue;
                for (int to : keyed) {
                    if (from == to)
                        continue;
                    if (from < 0)
                        header->setFocus(Qt::MouseFocusReason);
                    else
                        pressKey(QKeySequence::mnemonic(tabs->tabText(from)));
                    const QString path = (from < 0 ? nameOf(header) : tabs->tabText(from)) +
                                         " -> " + tabs->tabText(to) + ": ";
                    pressKey(QKeySequence::mnemonic(tabs->tabText(to)));
                    QCOMPARE(tabs->currentIndex(), to);
                    QWidget* first = firstOnPage(w, tabs, to);
                    QWidget* focus = focusedControl(w);
                    if (first)
                        QVERIFY2(focus == first,
                                 qPrintable(path + nameOf(focus) + " instead of " + nameOf(first)));
                    else
                        QVERIFY2(takesKeys(focus, w), qPrintable(path + nameOf(focus)));
                }
            }
            // Tab comes to each page at the same first control.
            for (int to : keyed) {
                QWidget* first = firstOnPage(w, tabs, to);
                QWidget* before = first ? stopBefore(w, first) : nullptr;
                if (!before || before == first)
                    continue;
                before->setFocus(Qt::TabFocusReason);
                pressKey(QKeySequence(Qt::Key_Tab));
                QVERIFY2(focusedControl(w) == first,
                         qPrintable("Tab from " + nameOf(before) + " to " + tabs->tabText(to) +
                                    ": " + nameOf(focusedControl(w)) + " instead of " +
                                    nameOf(first)));
            }
        }
    }

    // In an entry, every grid whose cells open an editor: the key that opens it is its
    // first character, and Tab and Shift+Tab write the text and leave the grid for the next
    // and the previous control.
    void gridCells_data() { screensInModes({Mode::New, Mode::Edit}); }
    void gridCells()
    {
        QFETCH(QString, screen);
        QFETCH(int, mode);
        QWidget* w = openIn(program(), screen, Mode(mode));
        if (!w)
            return;
        int editors = 0;
        for (QTableView* grid : w->findChildren<QTableView*>()) {
            if (!services::CanTakeFocus(grid) || grid->model()->rowCount() == 0)
                continue;
            for (int col = 0; col < grid->model()->columnCount(); ++col) {
                if (grid->isColumnHidden(col))
                    continue;
                const QString where = nameOf(grid) + QStringLiteral(" column %1: ").arg(col);
                QLineEdit* editor = openCell(grid, col, Qt::Key_7);
                if (!editor)
                    continue;
                ++editors;
                const QModelIndex cell = grid->currentIndex();
                QTest::keyClicks(editor, QStringLiteral(".25"));
                QVERIFY2(editor->text() == QStringLiteral("7.25"),
                         qPrintable(where + editor->text()));
                QWidget* next = tabStops(w).value(tabStops(w).indexOf(grid) + 1);
                QTest::keyClick(editor, Qt::Key_Tab);
                QWidget* focus = focusedControl(w);
                QVERIFY2(takesKeys(focus, w) && focus != grid && !grid->isAncestorOf(focus),
                         qPrintable(where + "Tab went to " + nameOf(focus)));
                if (next)
                    QVERIFY2(focus == next, qPrintable(where + "Tab went to " + nameOf(focus) +
                                                       " instead of " + nameOf(next)));
                QCOMPARE(cell.data().toString(), QStringLiteral("7.25"));

                QWidget* previous = stopBefore(w, grid);
                editor = openCell(grid, col, Qt::Key_3);
                QVERIFY2(editor, qPrintable(where + "no editor the second time"));
                const QModelIndex again = grid->currentIndex();
                QTest::keyClick(editor, Qt::Key_Tab, Qt::ShiftModifier);
                focus = focusedControl(w);
                QVERIFY2(focus == previous,
                         qPrintable(where + "Shift+Tab went to " + nameOf(focus) + " instead of " +
                                    nameOf(previous)));
                QCOMPARE(again.data().toString(), QStringLiteral("3"));
            }
        }
        if (editors == 0)
            QSKIP("no cell editor on this screen");
    }

    // Every control that Tab stops at draws its focus: the control with the focus looks
    // otherwise than without it.
    void focusMarks_data() { screensInModes({Mode::Browse, Mode::New}); }
    void focusMarks()
    {
        QFETCH(QString, screen);
        QFETCH(int, mode);
        QWidget* w = openIn(program(), screen, Mode(mode));
        if (!w)
            return;
        QWidget* start = focusedControl(w);
        QVERIFY2(takesKeys(start, w), qPrintable(nameOf(start)));
        const int most = 3 * int(tabStops(w).size()) + 10;
        QStringList unmarked;
        for (int i = 0; i < most; ++i) {
            pressKey(QKeySequence(Qt::Key_Tab));
            QWidget* stop = focusedControl(w);
            QVERIFY2(takesKeys(stop, w), qPrintable(nameOf(stop)));
            const QImage focused = stop->grab().toImage();
            QApplication::focusWidget()->clearFocus();
            const QImage plain = stop->grab().toImage();
            if (focused == plain)
                unmarked << nameOf(stop);
            stop->setFocus(Qt::TabFocusReason);
            if (stop == start)
                break;
        }
        QVERIFY2(unmarked.isEmpty(), qPrintable("no focus mark: " + unmarked.join(", ")));
    }

    // A button's access key presses it, also where a menu of the main window has the same
    // letter; a label's access key puts the focus on its box.
    void accessKeys_data() { screensInModes({Mode::Browse, Mode::New}); }
    void accessKeys()
    {
        QFETCH(QString, screen);
        QFETCH(int, mode);
        QWidget* w = openIn(program(), screen, Mode(mode));
        if (!w)
            return;
        QStringList menuKeys;
        for (const QAction* menu : program().main->menuBar()->actions())
            if (const QKeySequence key = QKeySequence::mnemonic(menu->text()); !key.isEmpty())
                menuKeys << key.toString();
        int checked = 0;
        for (QLabel* label : w->findChildren<QLabel*>()) {
            const QKeySequence key = QKeySequence::mnemonic(label->text());
            QWidget* box = label->buddy();
            if (key.isEmpty() || !box || !label->isVisible() || !services::CanTakeFocus(box) ||
                qobject_cast<QAbstractButton*>(box))
                continue;
            QWidget* elsewhere = stopBefore(w, box);
            if (!elsewhere)
                continue;
            elsewhere->setFocus(Qt::TabFocusReason);
            pressKey(key);
            QVERIFY2(focusedControl(w) == box,
                     qPrintable(label->text() + " went to " + nameOf(focusedControl(w))));
            ++checked;
        }
        for (QPushButton* button : w->findChildren<QPushButton*>()) {
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            if (key.isEmpty() || !menuKeys.contains(key.toString()) || !button->isVisible() ||
                !button->isEnabled())
                continue;
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            pressKey(key);
            QTRY_VERIFY2(!clicked.isEmpty() || !button->isVisible(),
                         qPrintable(button->text() + " was not pressed"));
            ++checked;
            QCoreApplication::processEvents();
            if (!w->isVisible())
                break;
        }
        if (checked == 0)
            QSKIP("no access key to check");
    }

    // Each message box of a refused save, of Cancel's question and of a delete, shown as a
    // window of its own that takes the keyboard while it is open: when it closes, the focus is
    // on a control of the screen.
    void focusAfterMessages_data() { screensInModes({Mode::New}); }
    void focusAfterMessages()
    {
        QFETCH(QString, screen);
        program();
        QStringList seen;
        ui::setMessageHandler([&](const ui::Message& m) {
            seen << m.text;
            QDialog box(QApplication::activeWindow());
            box.show();
            box.activateWindow();
            if (!QTest::qWaitForWindowActive(&box))
                qWarning("the box never became the active window");
            box.close();
            // No print and no second thoughts: the questions are answered No.
            return m.buttons == ui::Buttons::YesNo && !m.text.contains("Cancel")
                       ? ui::Answer::No
                       : ui::firstButton(m.buttons);
        });
        report::setPrintHandler([](const report::Report&, const QString&) { return true; });
        QPointer<QWidget> w = openIn(program(), screen, Mode::New);
        if (!w)
            return;
        const QStringList commands{"cmd_New", "cmd_Close", "cmd_Delete"};
        for (const QString& name : commands) {
            auto* command = w->findChild<QPushButton*>(name);
            if (!command || !command->isVisible() || !command->isEnabled())
                continue;
            const qsizetype before = seen.size();
            const QKeySequence key = QKeySequence::mnemonic(command->text());
            if (key.isEmpty())
                QTest::keyClick(command, Qt::Key_Space);
            else
                pressKey(key);
            // Cancel may close the screen.
            QTRY_VERIFY(!w || !keywalk::buttonDown(w));
            if (!w || !w->isVisible())
                break;
            if (seen.size() == before)
                continue;
            QTRY_VERIFY2(takesKeys(QApplication::focusWidget(), w),
                         qPrintable(name + " after \"" + seen.last() +
                                    "\": " + nameOf(QApplication::focusWidget())));
        }
    }
};

QTEST_MAIN(TestScreenKeys)
#include "tst_screenkeys.moc"

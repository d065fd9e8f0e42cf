// The editor over one cell of a grid, driven by real keys: where it lies and what it holds,
// the keys that write the text back and are passed on, Esc, and the ways of leaving it that
// drop the typed text.
#include "platform/ui/flexgrid.h"
#include "platform/ui/gridcelleditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using ui::GridCellEditor;

namespace {

// A window with a button, a grid of 30 lines (a hidden key column, a title and a value) and a
// button after it; the editor open on the value of line 2.
struct Fixture
{
    // The tests count on the state left here: window shown and active, box open on row 2, column
    // 2. The window has to be active before openOn() runs, because a widget reports hasFocus()
    // only inside the active window.
    Fixture()
    {
        auto* layout = new QVBoxLayout(&window);
        // Qt's default tab order follows creation order, so Before, grid, Next must be made in
        // this sequence; the Tab tests depend on it.
        before = new QPushButton(QStringLiteral("Before"), &window);
        layout->addWidget(before);
        grid = new ui::FlexGrid(&window);
        grid->setCols(3);
        grid->setColWidth(0, 0);
        for (int line = 1; line <= 30; ++line)
            grid->addItem(QStringLiteral("%1\tTest %1\tvalue %1").arg(line));
        button = new QPushButton(QStringLiteral("Next"), &window);
        layout->addWidget(grid);
        layout->addWidget(button);
        editor = new GridCellEditor(grid);
        editor->setObjectName(QStringLiteral("txt_Grid"));
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        openOn(2);
    }

    // showOnCurrentCell() takes no position, so row and column have to be set first. Column 2 is
    // the value column.
    void openOn(int row)
    {
        grid->setRow(row);
        grid->setCol(2);
        editor->showOnCurrentCell();
    }

    // Owns the widgets created with it as parent, so the raw pointers below are never deleted by
    // hand.
    QWidget window;
    QPushButton* before = nullptr;
    ui::FlexGrid* grid = nullptr;
    QPushButton* button = nullptr;
    GridCellEditor* editor = nullptr;
};

} // namespace

// Each test builds its own Fixture, so text written by one data row cannot reach the next. A slot
// ending in _data supplies the rows for the slot of the same name.
class TestGridCellEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void liesOverTheCurrentCell();
    void keysThatWriteAndEsc_data();
    void keysThatWriteAndEsc();
    void leavingDropsTheText_data();
    void leavingDropsTheText();
    void tabLeavesTheGridWithTheText_data();
    void tabLeavesTheGridWithTheText();
    void openingKeyIsTheFirstCharacter_data();
    void openingKeyIsTheFirstCharacter();
    void noLineNoEditor();
};

void TestGridCellEditor::liesOverTheCurrentCell()
{
    Fixture f;
    QVERIFY(f.editor->isVisible());
    QVERIFY(f.editor->hasFocus());
    // visualRect() is in viewport coordinates, so the box has to be placed in those too.
    QCOMPARE(f.editor->geometry(), f.grid->visualRect(f.grid->currentIndex()));
    QCOMPARE(f.editor->text(), QStringLiteral("value 2"));
    // With the whole text selected, the first typed key replaces it; the later tests rely on this
    // when they type without clearing the box.
    QCOMPARE(f.editor->selectedText(), QStringLiteral("value 2"));

    // A line out of view is brought into view before the box is laid over it.
    f.openOn(30);
    QVERIFY(f.editor->isVisible());
    QVERIFY(f.grid->viewport()->rect().contains(f.editor->geometry()));
    QCOMPARE(f.editor->text(), QStringLiteral("value 30"));

    // Tab never reaches the box; from the grid it goes on to the button.
    f.editor->dismiss();
    QVERIFY(f.grid->hasFocus());
    QTest::keyClick(f.grid, Qt::Key_Tab);
    QVERIFY(f.button->hasFocus());
}

void TestGridCellEditor::keysThatWriteAndEsc_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("step"); // -1: none (Esc)
    // The step travels as an int so that -1 can mean none. The test reads any value from 0 up as
    // an expected step, so no enumerator may be negative.
    auto step = [](GridCellEditor::Step s) { return int(s); };
    QTest::newRow("Enter") << int(Qt::Key_Return) << true << step(GridCellEditor::Step::Enter);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true
                                  << step(GridCellEditor::Step::Enter);
    QTest::newRow("Right") << int(Qt::Key_Right) << true << step(GridCellEditor::Step::Right);
    QTest::newRow("Down") << int(Qt::Key_Down) << true << step(GridCellEditor::Step::Down);
    QTest::newRow("Left") << int(Qt::Key_Left) << true << step(GridCellEditor::Step::Left);
    QTest::newRow("Up") << int(Qt::Key_Up) << true << step(GridCellEditor::Step::Up);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << false << -1;
}

// For Down, "12 mg" lands in row 2 and stepped fires once with Down, while escaped stays silent.
// For Esc the cell keeps "value 2", stepped stays silent and escaped fires once.
void TestGridCellEditor::keysThatWriteAndEsc()
{
    QFETCH(int, key);
    QFETCH(bool, written);
    QFETCH(int, step);
    Fixture f;
    // A screen's own Esc shortcut does not take the key from the box.
    QShortcut close(QKeySequence(Qt::Key_Escape), &f.window);
    QSignalSpy closed(&close, &QShortcut::activated);
    QSignalSpy stepped(f.editor, &GridCellEditor::stepped);
    QSignalSpy escaped(f.editor, &GridCellEditor::escaped);

    QTest::keyClicks(f.editor, QStringLiteral("12 mg"));
    QTest::keyClick(f.editor, Qt::Key(key));

    QVERIFY(f.editor->isHidden());
    QVERIFY(f.grid->hasFocus());
    QCOMPARE(f.grid->textMatrix(2, 2),
             written ? QStringLiteral("12 mg") : QStringLiteral("value 2"));
    QCOMPARE(stepped.count(), step >= 0 ? 1 : 0);
    // The count check above has already returned on a mismatch, so first() is never called on an
    // empty list here.
    if (step >= 0)
        QCOMPARE(int(stepped.first().first().value<GridCellEditor::Step>()), step);
    QCOMPARE(escaped.count(), step >= 0 ? 0 : 1);
    QCOMPARE(closed.count(), 0);
    // Only the cell under the box changed.
    QCOMPARE(f.grid->textMatrix(1, 2), QStringLiteral("value 1"));
    QCOMPARE(f.grid->textMatrix(3, 2), QStringLiteral("value 3"));
}

void TestGridCellEditor::leavingDropsTheText_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a click on the button") << "click";
    QTest::newRow("a click on another cell") << "cell";
    QTest::newRow("the grid scrolled") << "scroll";
}

// Any value of "how" other than "click" or "cell" falls into the scroll branch, so a new way of
// leaving needs its own branch.
void TestGridCellEditor::leavingDropsTheText()
{
    QFETCH(QString, how);
    Fixture f;
    QSignalSpy stepped(f.editor, &GridCellEditor::stepped);
    QTest::keyClicks(f.editor, QStringLiteral("dropped"));
    if (how == "click") {
        QTest::mouseClick(f.button, Qt::LeftButton);
        // Closing the box must leave the focus where the click put it, not pull it back to the
        // grid.
        QVERIFY(f.button->hasFocus());
    } else if (how == "cell") {
        // Model rows start below the captions, so model row 0 is grid row 1, the cell just above
        // the box.
        const QRect cell = f.grid->visualRect(f.grid->model()->index(0, 2));
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell.center());
    } else {
        // setValue() clamps to the bar's range and an unchanged value scrolls nothing, so the grid
        // needs enough lines for the bar to move.
        f.grid->verticalScrollBar()->setValue(f.grid->verticalScrollBar()->value() + 3);
        QVERIFY(f.grid->hasFocus());
    }
    QVERIFY(f.editor->isHidden());
    QCOMPARE(f.grid->textMatrix(2, 2), QStringLiteral("value 2"));
    QCOMPARE(stepped.count(), 0);
}

void TestGridCellEditor::tabLeavesTheGridWithTheText_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << "Next";
    QTest::newRow("Shift+Tab") << int(Qt::Key_Tab) << int(Qt::ShiftModifier) << "Before";
    QTest::newRow("Backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "Before";
}

// Unlike the arrow keys, Tab writes the text without emitting stepped, and the focus skips the
// grid itself: Shift+Tab stores "kept" in row 2 and lands on Before.
void TestGridCellEditor::tabLeavesTheGridWithTheText()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    Fixture f;
    QSignalSpy stepped(f.editor, &GridCellEditor::stepped);
    QTest::keyClicks(f.editor, QStringLiteral("kept"));
    QTest::keyClick(f.editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QVERIFY(f.editor->isHidden());
    // The cast gives null both when nothing has the focus and when a widget other than a button
    // has it; the failure message tells the two apart.
    auto* focus = qobject_cast<QPushButton*>(QApplication::focusWidget());
    QVERIFY2(focus, QApplication::focusWidget()
                        ? QApplication::focusWidget()->metaObject()->className()
                        : "no focus");
    QCOMPARE(focus->text(), to);
    QCOMPARE(f.grid->textMatrix(2, 2), QStringLiteral("kept"));
    QCOMPARE(stepped.count(), 0);
}

void TestGridCellEditor::openingKeyIsTheFirstCharacter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("then"); // typed after the opening key
    QTest::addColumn<QString>("shown");
    // The opening "5" must stay unselected with the caret behind it: typing ".5" then gives "5.5",
    // whereas a selected "5" would be replaced, leaving ".5".
    QTest::newRow("a digit, then the rest of a number")
        << int(Qt::Key_5) << int(Qt::NoModifier) << "5"
        << ".5"
        << "5.5";
    QTest::newRow("a decimal point first") << int(Qt::Key_Period) << int(Qt::NoModifier) << "."
                                           << "5"
                                           << ".5";
    QTest::newRow("a capital letter") << int(Qt::Key_N) << int(Qt::ShiftModifier) << "N"
                                      << "il"
                                      << "Nil";
    QTest::newRow("a space") << int(Qt::Key_Space) << int(Qt::NoModifier) << " "
                             << "x"
                             << " x";
    // Keys that type nothing open the box on the cell's text, wholly selected.
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "\r"
                           << ""
                           << "value 2";
    // The event carries the printable text "5", so the text alone cannot decide; the modifier has
    // to count as well.
    QTest::newRow("Alt+5") << int(Qt::Key_5) << int(Qt::AltModifier) << "5"
                           << ""
                           << "value 2";
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << "\x01"
                            << ""
                            << "value 2";
}

void TestGridCellEditor::openingKeyIsTheFirstCharacter()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, then);
    QFETCH(QString, shown);
    Fixture f;
    // The fixture leaves the box open, so it is closed first to make the key event the thing that
    // opens it.
    f.editor->dismiss();
    const QKeyEvent opening(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    f.editor->showOnCurrentCell(&opening);
    QVERIFY(f.editor->isVisible());
    QVERIFY(f.editor->hasFocus());
    QTest::keyClicks(f.editor, then);
    QCOMPARE(f.editor->text(), shown);
    QTest::keyClick(f.editor, Qt::Key_Return);
    QCOMPARE(f.grid->textMatrix(2, 2), shown);
}

// Covers the caption row as current row, then a grid cut down to that row alone. The box is
// dismissed first, since otherwise it would still be open from the fixture.
void TestGridCellEditor::noLineNoEditor()
{
    Fixture f;
    f.editor->dismiss();
    f.grid->setRow(0);
    f.editor->showOnCurrentCell();
    QVERIFY(f.editor->isHidden());
    f.grid->setRows(1);
    f.editor->showOnCurrentCell();
    QVERIFY(f.editor->isHidden());
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file, not in a header.
QTEST_MAIN(TestGridCellEditor)
#include "tst_gridcelleditor.moc"

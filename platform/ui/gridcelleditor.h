#pragma once

#include <QLineEdit>

class QKeyEvent;

namespace ui {

class FlexGrid;

// A text box laid over one cell of a FlexGrid, so that the cell's text is typed in place.
// The owner decides which cells open it and where the keys that end an edit lead; the editor
// keeps the rules every such grid shares: Enter and the arrow keys write the text back into
// the cell, hide the box and are passed on (step), Esc hides it without writing (escaped), and
// a box left in any other way (the focus goes elsewhere, the grid scrolls) drops its text.
//
// The box takes the focus only when it is shown, never by Tab or by the screen's Enter rule,
// so a key typed into it stays its own. Tab and Shift+Tab write the text back too and leave
// the grid for the next or previous control of the screen.
//
// The key that opens the box on a cell, when it types a character, is the box's first
// character: it replaces the cell's text as if typed over it.
class GridCellEditor : public QLineEdit
{
    Q_OBJECT

public:
    // The keys that write the text back, as they are passed on.
    enum class Step
    {
        Enter,
        Right,
        Down,
        Left,
        Up
    };
    Q_ENUM(Step)

    explicit GridCellEditor(FlexGrid* grid);

    FlexGrid* grid() const { return m_grid; }

    // Lays the box over the grid's current cell (a line, row 1 on) with the cell's text wholly
    // selected, and gives it the focus; a key that types a character is then typed into it.
    // Nothing happens when no line is current.
    void showOnCurrentCell(const QKeyEvent* openingKey = nullptr);
    // Hides the box without writing; the focus, when the box had it, goes to the grid.
    void dismiss();

Q_SIGNALS:
    // The text is in the cell and the box hidden, the focus on the grid: the owner moves on.
    void stepped(ui::GridCellEditor::Step step);
    // Esc: the box is hidden without writing, the focus on the grid.
    void escaped();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void writeBack();

    FlexGrid* m_grid;
    // The cell the box lies over.
    int m_row = 0;
    int m_col = 0;
};

// A key that types a character into a box: printable text, with neither Ctrl nor Alt held.
bool typesCharacter(const QKeyEvent* key);

// Types the key that opened a cell editor into it as its first character, when it types one.
void passOpeningKey(QWidget* editor, const QKeyEvent* key);

} // namespace ui

/*
 * Turns Latin key presses into Urdu letters for a text box. UrduTextBox::keyPressEvent passes a
 * typed character to UrduKey, which looks it up in the fixed table and answers with a letter to
 * insert, the same character, or a null character when nothing is left to do. For some keys
 * UrduKey writes into the box itself, so the caller must not insert anything after a null answer.
 */
#include "urdukeyboard.h"

#include "platform/ui/urdufont.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextOption>

namespace services {

// Built at the first call and kept, so the reference stays valid. Several keys may share a letter,
// as 'a' and 'M' do, but each key should stand once, because the lookup stops at the first match.
// An entry with a null letter silences its key.
const QList<UrduKeyEntry>& urduKeyTable()
{
    // The brackets are swapped because the text runs right to left.
    static const QList<UrduKeyEntry> table = {
        {'+', 194, QChar(0x0622), false}, {'=', 196, QChar(0x0624), false},
        {'-', 195, QChar(0x0623), false}, {'`', 240, QChar(0x064B), false},
        {'~', 242, QChar(0x064D), false}, {'*', 241, QChar(0x064C), false},
        {'%', 237, QChar(0x064A), false}, {'$', 198, QChar(0x0626), false},
        {'(', 41, QChar(')'), false},     {')', 40, QChar('('), false},
        {'a', 199, QChar(0x0627), false}, {'A', 194, QChar(0x0622), false},
        {'b', 200, QChar(0x0628), false}, {'B', 246, QChar(0x0650), false},
        {'c', 141, QChar(0x0686), false}, {'C', 203, QChar(0x062B), false},
        {'d', 207, QChar(0x062F), false}, {'D', 143, QChar(0x0688), false},
        {'e', 218, QChar(0x0639), false}, {'E', 0, QChar(), false},
        {'f', 221, QChar(0x0641), false}, {'F', 0, QChar(), false},
        {'g', 144, QChar(0x06AF), false}, {'G', 219, QChar(0x063A), false},
        {'h', 170, QChar(0x06BE), false}, {'H', 205, QChar(0x062D), false},
        {'i', 236, QChar(0x0649), false}, {'I', 198, QChar(0x0626), false},
        {'j', 204, QChar(0x062C), false}, {'J', 214, QChar(0x0636), false},
        {'k', 223, QChar(0x0643), false}, {'K', 206, QChar(0x062E), false},
        {'l', 225, QChar(0x0644), false}, {'L', 0, QChar(), false},
        {'m', 227, QChar(0x0645), false}, {'M', 199, QChar(0x0627), false},
        {'n', 228, QChar(0x0646), false}, {'N', 159, QChar(0x06BA), false},
        {'o', 192, QChar(0x06C1), false}, {'O', 201, QChar(0x0629), false},
        {'p', 129, QChar(0x067E), false}, {'P', 245, QChar(0x064F), false},
        {'q', 222, QChar(0x0642), false}, {'Q', 184, QChar(0x00B8), false},
        {'r', 209, QChar(0x0631), false}, {'R', 154, QChar(0x0691), true},
        {'s', 211, QChar(0x0633), false}, {'S', 213, QChar(0x0635), false},
        {'t', 202, QChar(0x062A), false}, {'T', 138, QChar(0x0679), true},
        {'u', 193, QChar(0x0621), false}, {'U', 145, QChar(0x2018), false},
        {'v', 216, QChar(0x0637), false}, {'V', 217, QChar(0x0638), false},
        {'w', 230, QChar(0x0648), false}, {'W', 123, QChar('{'), false},
        {'x', 212, QChar(0x0634), false}, {'X', 142, QChar(0x0698), true},
        {'y', 255, QChar(0x06D2), false}, {'Y', 0, QChar(), false},
        {'z', 210, QChar(0x0632), false}, {'Z', 208, QChar(0x0630), false},
    };
    return table;
}

QChar UrduKey(QChar key, QPlainTextEdit& box)
{
    const QList<UrduKeyEntry>& table = urduKeyTable();
    const auto entry = std::find_if(table.begin(), table.end(),
                                    [key](const UrduKeyEntry& e) { return e.key == key; });
    if (entry == table.end())
        return key;
    // A silent key such as 'E' leaves here too: its letter is null, which the caller takes as
    // nothing to insert.
    if (!entry->atCaret)
        return entry->letter;

    // Written at the caret: before the selection, which stays; the caret moves on by one.
    QTextCursor cursor = box.textCursor();
    // With characters 3 to 7 selected, the letter goes in at 3 and the caret ends at 4. The
    // selection is dropped first because insertText would replace the selected text.
    const int at = cursor.selectionStart();
    cursor.clearSelection();
    cursor.setPosition(at);
    cursor.insertText(QString(entry->letter));
    cursor.setPosition(at + 1);
    // textCursor() gives a copy, so the caret in the box moves only when the cursor is set back.
    box.setTextCursor(cursor);
    return QChar();
}

UrduTextBox::UrduTextBox(QWidget* parent) : ui::UrduTextEdit(parent)
{
    setFont(ui::urduFont(14));
    setTabChangesFocus(true);
    // The box looks like any other: say that the letter keys type Urdu here.
    setPlaceholderText(QStringLiteral("Urdu"));
    setToolTip(QStringLiteral("Urdu box: the letter keys type Urdu letters"));
}

void UrduTextBox::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Keys without text, such as the arrows, and Ctrl or Alt combinations go to the plain editor,
    // so that moving, copying and pasting work as usual.
    if (shortcut || typed.size() != 1 || typed[0].isNull()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Accepted although nothing is done, so that Enter is not passed on to the parent widget.
    if (typed[0] == QChar('\r') || typed[0] == QChar('\n')) {
        event->accept();
        return;
    }
    const QChar letter = UrduKey(typed[0], *this);
    if (letter.isNull()) {
        event->accept();
        return;
    }
    // insertPlainText replaces a selection, as normal typing does; 'b' puts U+0628 in its place.
    if (letter != typed[0]) {
        insertPlainText(QString(letter));
        event->accept();
        return;
    }
    // Characters the table leaves unchanged, such as digits, the space and Backspace, get the
    // editor's normal handling.
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace services

#pragma once

#include "platform/ui/urdutextedit.h"

#include <QPlainTextEdit>

namespace services {

// The phonetic Urdu keyboard. Each Latin key (letter case mattering) types the Urdu letter of
// the key table: the Unicode letter whose code-page-1256 code the table gives, so the boxes and
// the database hold real Urdu text.
struct UrduKeyEntry
{
    QChar key;
    int codePage1256; // the letter's code in code page 1256; 0 when the key types nothing
    QChar letter;     // the Unicode letter the box receives
    bool atCaret;     // written into the box at the caret rather than typed (R, T, X)
};

// The whole table, in key order as the keyboard checks it.
const QList<UrduKeyEntry>& urduKeyTable();

// The Urdu routine of a box: the character the box is to receive for a typed key; the key
// itself when the table has no entry (digits, space, Backspace, Enter); a null character when
// the key types nothing or was already written into the box at the caret: before the first
// character after the selection's start (the selection stays), the caret moving on by one.
QChar UrduKey(QChar key, QPlainTextEdit& box);

// The Urdu text box of the registers: several lines drawn from the right through the Urdu
// shaper (ui::UrduTextEdit), in the Urdu face (ui::urduFont), typing through UrduKey. Enter never
// reaches its text. Its placeholder and tooltip tell the user that it takes Urdu.
class UrduTextBox : public ui::UrduTextEdit
{
    Q_OBJECT

public:
    explicit UrduTextBox(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace services

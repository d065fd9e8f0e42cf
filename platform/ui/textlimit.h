#pragma once

class QLineEdit;
class QPlainTextEdit;
class QString;

namespace ui {

// Keeps a several-line box to at most maxLength characters, as a one-line box's maximum
// length does: the characters just typed or pasted that do not fit are dropped, the rest of
// the text stays.
void limitLength(QPlainTextEdit* box, int maxLength);

// Keeps a one-line box at least wide enough to show the longest text it is given in practice
// whole, in its own font.
void fitWidthTo(QLineEdit* box, const QString& longest);

} // namespace ui

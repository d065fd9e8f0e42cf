#pragma once

class QPlainTextEdit;

namespace ui {

// Keeps a several-line box to at most maxLength characters, as a one-line box's maximum
// length does: the characters just typed or pasted that do not fit are dropped, the rest of
// the text stays.
void limitLength(QPlainTextEdit* box, int maxLength);

} // namespace ui

#pragma once

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QString;
class QWidget;

namespace ui {

// Keeps a several-line box to at most maxLength characters, as a one-line box's maximum
// length does: the characters just typed or pasted that do not fit are dropped, the rest of
// the text stays.
void limitLength(QPlainTextEdit* box, int maxLength);

// Keeps a one-line box at least wide enough to show the longest text it is given in practice
// whole, in its own font. The box keeps that text as its longest, for whoever lays it out or
// checks it later.
void fitWidthTo(QLineEdit* box, const QString& longest);
// The same for a pick list's shown text, beside its arrow.
void fitWidthTo(QComboBox* pick, const QString& longest);

// The longest text a box was fitted to; empty where it was given none.
QString longestText(const QWidget* box);

} // namespace ui

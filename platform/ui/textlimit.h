#pragma once

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QString;
class QWidget;

namespace ui {

class CheckList;

// Keeps a several-line box to at most maxLength characters, as a one-line box's maximum
// length does: the characters just typed or pasted that do not fit are dropped, the rest of
// the text stays. A character made of two UTF-16 units goes whole or stays whole.
void limitLength(QPlainTextEdit* box, int maxLength);

// The part of a text a box takes from a paste, a drop or an input method: no NUL or other
// control character, which no key types and the database cannot keep; line breaks only in a
// several-line box, each as "\n". The rest of the text is kept as it is.
QString insertableText(const QString& text, bool severalLines);

// Makes every text box of the program (one-line and several-line boxes, editable pick lists)
// take a paste (keys, context menu, middle button), a drop or an input method's text as
// insertableText(); a one-line box takes as much of it as fits in whole characters. Watches
// the whole application, so boxes need nothing of their own. Once is enough; more calls
// change nothing.
void keepControlCharactersOut();

// Keeps a one-line box at least wide enough to show the longest text it is given in practice
// whole, in its own font. The box keeps that text as its longest, for whoever lays it out or
// checks it later.
void fitWidthTo(QLineEdit* box, const QString& longest);
// The same for a pick list's shown text, beside its arrow.
void fitWidthTo(QComboBox* pick, const QString& longest);

// The same for a check list's entries, each on one line beside its check box, with room for
// the scroll bar; a longer entry goes on over more lines.
void fitWidthTo(CheckList* list, const QString& longest);

// The longest text a box was fitted to; empty where it was given none.
QString longestText(const QWidget* box);

} // namespace ui

#pragma once

#include <QFont>

class QPlainTextEdit;

namespace ui {

// The face of Urdu text on screen: Nastaliq ("Noto Nastaliq Urdu"), the Naskh face of Nafees
// where it is not installed, at the given size.
QFont urduFont(qreal pointSize);

// Makes a several-line box just tall enough for a number of whole lines of its font: Nastaliq
// letters reach far above and below the line, so a height chosen for Latin text cuts them.
void fitLines(QPlainTextEdit* box, int lines);

} // namespace ui

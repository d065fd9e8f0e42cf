#pragma once

#include <QFont>

class QPlainTextEdit;

namespace ui {

// The face of Urdu text on screen: Nastaliq ("Noto Nastaliq Urdu"), the Naskh face of Nafees
// where it is not installed, at the given size.
QFont urduFont(qreal pointSize);

// Makes an Urdu box just tall enough for a number of whole lines of its face as the shaper sets
// them, with room for the Nastaliq letters that reach beyond the face's own height.
void fitLines(QPlainTextEdit* box, int lines);

} // namespace ui

#pragma once

#include "platform/text/shaper.h"

#include <QPalette>

class QPainter;

namespace ui {

// How every Urdu box draws one of its lines: the selection behind the shaped letters from the
// selection's first letter to its last, as tall as the face's line, then the letters, in the
// palette's colours. The origin is the left end of the line's baseline.
void paintUrduLine(QPainter& painter, const text::ShapedLine& line, const QPointF& origin,
                   const text::LineMetrics& metrics, int selectionStart, int selectionEnd,
                   const QPalette& palette);
// The caret before a position of the line, as tall as the face's line.
void paintUrduCaret(QPainter& painter, const text::ShapedLine& line, const QPointF& origin,
                    const text::LineMetrics& metrics, int position, int width,
                    const QColor& colour);

} // namespace ui

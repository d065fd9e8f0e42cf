#include "urduline.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ui {

void paintUrduLine(QPainter& painter, const text::ShapedLine& line, const QPointF& origin,
                   const text::LineMetrics& metrics, int selectionStart, int selectionEnd,
                   const QPalette& palette)
{
    const int from = std::max(selectionStart, line.start);
    const int to = std::min(selectionEnd, line.start + line.length);
    if (from < to) {
        const qreal a = origin.x() + text::caretX(line, from);
        const qreal b = origin.x() + text::caretX(line, to);
        painter.fillRect(
            QRectF(std::min(a, b), origin.y() - metrics.ascent, std::abs(b - a), metrics.height()),
            palette.brush(QPalette::Highlight));
    }
    painter.setPen(palette.color(QPalette::Text));
    text::drawLine(painter, line, origin);
}

void paintUrduCaret(QPainter& painter, const text::ShapedLine& line, const QPointF& origin,
                    const text::LineMetrics& metrics, int position, int width, const QColor& colour)
{
    const qreal x = std::round(origin.x() + text::caretX(line, position));
    painter.fillRect(QRectF(x, origin.y() - metrics.ascent, width, metrics.height()), colour);
}

} // namespace ui

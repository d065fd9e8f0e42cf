#include "urdulineedit.h"

#include "urduline.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace ui {

namespace {

// The room a line box leaves between its contents and its text.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

} // namespace

UrduLineEdit::UrduLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // The text is drawn here, not by the box's own layout: every change repaints it whole.
    const auto repaint = [this] { update(); };
    connect(this, &QLineEdit::textChanged, this, repaint);
    connect(this, &QLineEdit::cursorPositionChanged, this, repaint);
    connect(this, &QLineEdit::selectionChanged, this, repaint);
}

bool UrduLineEdit::drawsUrdu() const
{
    return text::hasArabicScript(displayText());
}

text::ShapedLine UrduLineEdit::shapedLine() const
{
    return text::shapeLine(displayText(), font());
}

QRect UrduLineEdit::textArea() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins())
        .adjusted(kHorizontalMargin, kVerticalMargin, -kHorizontalMargin, -kVerticalMargin);
}

QPointF UrduLineEdit::lineOrigin() const
{
    const text::ShapedLine line = shapedLine();
    const text::LineMetrics metrics = text::lineMetrics(font());
    const QRectF area = textArea();
    // Set against the right edge; a line wider than the box moves right as far as the caret
    // needs to stay in view, and no further than its left end.
    const qreal left = area.right() - line.reach;
    const qreal caret = left + text::caretX(line, cursorPosition());
    if (caret + m_shift < area.left())
        m_shift = area.left() - caret;
    else if (caret + m_shift > area.right())
        m_shift = area.right() - caret;
    m_shift = std::clamp(m_shift, qreal(0), std::max(qreal(0), area.left() - left));
    return QPointF(left + m_shift, area.center().y() - metrics.height() / 2 + metrics.ascent);
}

void UrduLineEdit::paintEvent(QPaintEvent* event)
{
    if (!drawsUrdu()) {
        m_shift = 0;
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setClipRect(textArea().adjusted(-kHorizontalMargin, -kVerticalMargin, kHorizontalMargin,
                                            kVerticalMargin));
    const text::ShapedLine line = shapedLine();
    const QPointF origin = lineOrigin();
    const text::LineMetrics metrics = text::lineMetrics(font());
    const int start = hasSelectedText() ? selectionStart() : 0;
    const int end = hasSelectedText() ? selectionEnd() : 0;
    QPalette colours = palette();
    if (!isEnabled())
        colours.setCurrentColorGroup(QPalette::Disabled);
    paintUrduLine(painter, line, origin, metrics, start, end, colours);
    if (hasFocus() && !isReadOnly() && !hasSelectedText())
        paintUrduCaret(painter, line, origin, metrics, cursorPosition(), 1,
                       colours.color(QPalette::Text));
}

int UrduLineEdit::positionAt(const QPoint& point) const
{
    return text::positionAt(shapedLine(), point.x() - lineOrigin().x());
}

void UrduLineEdit::mousePressEvent(QMouseEvent* event)
{
    if (!drawsUrdu() || event->button() != Qt::LeftButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int position = positionAt(event->position().toPoint());
    if (event->modifiers() & Qt::ShiftModifier) {
        setSelection(m_anchor, position - m_anchor);
    } else {
        m_anchor = position;
        setCursorPosition(position);
    }
    event->accept();
}

void UrduLineEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!drawsUrdu() || !(event->buttons() & Qt::LeftButton)) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    setSelection(m_anchor, positionAt(event->position().toPoint()) - m_anchor);
    event->accept();
}

void UrduLineEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!drawsUrdu()) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the click: the letters between the spaces round it.
    const QString words = displayText();
    int start = positionAt(event->position().toPoint());
    int end = start;
    while (start > 0 && !words[start - 1].isSpace())
        --start;
    while (end < words.size() && !words[end].isSpace())
        ++end;
    m_anchor = start;
    setSelection(start, end - start);
    event->accept();
}

} // namespace ui

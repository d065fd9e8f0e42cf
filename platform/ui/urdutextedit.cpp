#include "urdutextedit.h"

#include "urduline.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace ui {

UrduTextEdit::UrduTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignRight);
    option.setTextDirection(Qt::RightToLeft);
    document()->setDefaultTextOption(option);
    // The text is drawn here, not by the box's own layout: every change repaints it whole.
    const auto repaint = [this] { viewport()->update(); };
    connect(this, &QPlainTextEdit::textChanged, this, repaint);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, repaint);
    connect(this, &QPlainTextEdit::selectionChanged, this, repaint);
}

const QList<text::ShapedLine>& UrduTextEdit::shapedLines() const
{
    const QString text = toPlainText();
    const int margin = int(std::ceil(document()->documentMargin()));
    const int width = viewport()->width() - 2 * margin;
    if (text != m_laidOutText || width != m_laidOutWidth || font().key() != m_laidOutFont) {
        m_lines = text::shapeLines(text, font(), width);
        if (m_lines.isEmpty())
            m_lines << text::shapeLine(text, font(), 0, 0);
        m_laidOutText = text;
        m_laidOutWidth = width;
        m_laidOutFont = font().key();
    }
    return m_lines;
}

int UrduTextEdit::lineHeight() const
{
    return int(std::ceil(text::lineMetrics(font()).height()));
}

int UrduTextEdit::visibleLines() const
{
    const int margin = int(std::ceil(document()->documentMargin()));
    return std::max(1, (viewport()->height() - 2 * margin) / std::max(1, lineHeight()));
}

int UrduTextEdit::lineOf(int position) const
{
    const QList<text::ShapedLine>& lines = shapedLines();
    int found = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].start <= position)
            found = i;
    }
    return found;
}

void UrduTextEdit::keepCaretInView() const
{
    const int caretLine = lineOf(textCursor().position());
    const int shown = visibleLines();
    if (caretLine < m_firstLine)
        m_firstLine = caretLine;
    else if (caretLine >= m_firstLine + shown)
        m_firstLine = caretLine - shown + 1;
    m_firstLine = std::clamp(m_firstLine, 0, std::max(0, int(shapedLines().size()) - shown));
}

QPointF UrduTextEdit::lineOrigin(int line) const
{
    keepCaretInView();
    const text::ShapedLine& shaped = shapedLines().at(line);
    const qreal margin = document()->documentMargin();
    const qreal right = viewport()->width() - margin;
    return QPointF(right - shaped.reach,
                   margin + (line - m_firstLine) * lineHeight() + text::lineMetrics(font()).ascent);
}

void UrduTextEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().brush(QPalette::Base));
    const QList<text::ShapedLine>& lines = shapedLines();
    const text::LineMetrics metrics = text::lineMetrics(font());
    const QTextCursor cursor = textCursor();
    const int selectionStart = cursor.selectionStart();
    const int selectionEnd = cursor.selectionEnd();

    if (toPlainText().isEmpty() && !placeholderText().isEmpty()) {
        painter.setPen(palette().placeholderText().color());
        const qreal margin = document()->documentMargin();
        painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                         Qt::AlignRight | Qt::AlignTop, placeholderText());
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QPointF origin = lineOrigin(i);
        const qreal top = origin.y() - metrics.ascent;
        if (top + metrics.height() < 0 || top > viewport()->height())
            continue;
        paintUrduLine(painter, lines[i], origin, metrics, selectionStart, selectionEnd, palette());
    }
    if (hasFocus() && !isReadOnly()) {
        const int position = cursor.position();
        const int line = lineOf(position);
        paintUrduCaret(painter, lines[line], lineOrigin(line), metrics, position, cursorWidth(),
                       palette().color(QPalette::Text));
    }
}

int UrduTextEdit::positionAt(const QPoint& point) const
{
    const QList<text::ShapedLine>& lines = shapedLines();
    const text::LineMetrics metrics = text::lineMetrics(font());
    int line = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (lineOrigin(i).y() - metrics.ascent <= point.y())
            line = i;
    }
    return text::positionAt(lines[line], point.x() - lineOrigin(line).x());
}

void UrduTextEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPlainTextEdit::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    QTextCursor cursor = textCursor();
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    cursor.setPosition(positionAt(event->position().toPoint()),
                       extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
    event->accept();
}

void UrduTextEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QPlainTextEdit::mouseMoveEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(positionAt(event->position().toPoint()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    event->accept();
}

void UrduTextEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(positionAt(event->position().toPoint()));
    cursor.select(QTextCursor::WordUnderCursor);
    setTextCursor(cursor);
    event->accept();
}

void UrduTextEdit::scrollContentsBy(int dx, int dy)
{
    // The box's own scrolling moves what it has drawn; the lines drawn here are drawn anew.
    QPlainTextEdit::scrollContentsBy(dx, dy);
    viewport()->update();
}

void UrduTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    viewport()->update();
}

} // namespace ui

#pragma once

#include "platform/text/shaper.h"

#include <QPlainTextEdit>

namespace ui {

// A box of Urdu text: edited as any plain text box, but its lines drawn through the Urdu
// shaper from the right, with the caret and the selection where the shaped letters stand and
// a click placing the caret by them. Its lines have the face's full height.
class UrduTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit UrduTextEdit(QWidget* parent = nullptr);

    // The lines as drawn: each is a part of toPlainText().
    const QList<text::ShapedLine>& shapedLines() const;
    // Where the baseline of a line begins on the viewport (its left end); the first line shown
    // is the one that holds the caret, or above it as many lines as there is room for.
    QPointF lineOrigin(int line) const;
    int lineHeight() const;
    int lineOf(int position) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int positionAt(const QPoint& point) const;
    int visibleLines() const;
    void keepCaretInView() const;

    mutable QList<text::ShapedLine> m_lines;
    mutable QString m_laidOutText;
    mutable int m_laidOutWidth = -1;
    mutable QString m_laidOutFont;
    mutable int m_firstLine = 0;
};

} // namespace ui

#pragma once

#include "platform/text/shaper.h"

#include <QLineEdit>

namespace ui {

// The edit line of a pick list: while its text holds Urdu, the text is drawn through the Urdu
// shaper from the right as the Urdu boxes draw theirs, with the caret and the selection where
// the shaped letters stand and a click placing the caret by them. Other text is drawn as any
// line box draws it.
class UrduLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit UrduLineEdit(QWidget* parent = nullptr);

    bool drawsUrdu() const;
    // The line as drawn, and where its baseline begins on the box (its left end).
    text::ShapedLine shapedLine() const;
    QPointF lineOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRect textArea() const;
    int positionAt(const QPoint& point) const;

    // How far a line wider than the box is moved right to keep the caret in view.
    mutable qreal m_shift = 0;
    int m_anchor = 0;
};

} // namespace ui

/*
 * An event filter on the application frames certain controls while they have the focus. Focus
 * changes merely ask for a repaint; on the paint event the filter lets the control draw, then
 * draws over it and reports the event as handled.
 */
#include "focusframe.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPushButton>

namespace ui {

namespace {

void frame(QWidget* surface, const QWidget* owner)
{
    QPainter painter(surface);
    QPen pen(owner->palette().color(QPalette::Active, QPalette::Highlight));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The 2 pixel pen is centred on the line, so the inset of 1 keeps its full width inside the
    // surface.
    painter.drawRect(surface->rect().adjusted(1, 1, -1, -1));
}

bool unmarkedByStyle(const QWidget* w)
{
    if (const auto* button = qobject_cast<const QPushButton*>(w))
        return button->isDefault();
    // hasFocus also answers for a focus proxy, so an area that has one is left out.
    return qobject_cast<const QAbstractScrollArea*>(w) && !w->focusProxy();
}

class FocusMarks : public QObject
{
public:
    using QObject::QObject;

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Paint && type != QEvent::FocusIn && type != QEvent::FocusOut)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !unmarkedByStyle(w))
            return false;
        if (type != QEvent::Paint) {
            w->update();
            return false;
        }
        if (!w->hasFocus() || m_painting)
            return false;
        // The control paints itself first, then the mark goes over it.
        m_painting = true;
        static_cast<QObject*>(w)->event(event);
        m_painting = false;
        frame(w, w);
        return true;
    }

    bool m_painting = false;
};

} // namespace

void installFocusMarks()
{
    // The static is set up once; qApp must exist by then and owns the filter.
    static FocusMarks* marks = [] {
        auto* filter = new FocusMarks(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    Q_UNUSED(marks);
}

} // namespace ui

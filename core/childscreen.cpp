#include "childscreen.h"

#include "core/services/formservices.h"
#include "platform/ui/taborder.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace core {

ChildScreen::ChildScreen(QWidget* parent) : QWidget(parent)
{
    services::installFormKeys(this);
}

void ChildScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    for (QTabWidget* pages : findChildren<QTabWidget*>())
        ui::followPages(pages);
}

bool ChildScreen::focusNextPrevChild(bool next)
{
    QWidget* focus = QApplication::focusWidget();
    // A control being hidden (its tab page going back) hands the focus on without bringing
    // another page forward: the page that comes forward takes it.
    if (!focus || !isAncestorOf(focus) || !focus->isVisible())
        return QWidget::focusNextPrevChild(next);
    // The focus stays on the screen: with no other control to take it, it stays where it is.
    services::TabFocus(this, focus, !next);
    return true;
}

namespace {

// The text of a locked box: dark on the disabled background, not pale grey on grey.
const QColor kLockedText(0x40, 0x40, 0x40);

// Keeps a child window at least as large as its screen's layout needs. It watches the window
// itself, which hears each time the screen's needs change: while the window is being torn
// down the screen may still send events, and the window must not be asked then.
class LeastSize : public QObject
{
public:
    explicit LeastSize(QMdiSubWindow* window) : QObject(window), m_window(window) { follow(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window &&
            (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
            follow();
        return false;
    }

private:
    void follow() { m_window->setMinimumSize(m_window->minimumSizeHint()); }

    QMdiSubWindow* m_window;
};

} // namespace

void fitIntoChildWindow(QMdiSubWindow* window)
{
    QWidget* screen = window->widget();
    QPalette readable = screen->palette();
    readable.setColor(QPalette::Disabled, QPalette::Text, kLockedText);
    screen->setPalette(readable);
    window->installEventFilter(new LeastSize(window));
}

} // namespace core

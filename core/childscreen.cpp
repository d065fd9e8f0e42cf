#include "childscreen.h"

#include "core/services/formservices.h"

#include <QEvent>
#include <QMdiSubWindow>

namespace core {

ChildScreen::ChildScreen(QWidget* parent) : QWidget(parent)
{
    services::installFormKeys(this);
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

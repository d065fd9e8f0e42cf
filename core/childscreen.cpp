#include "childscreen.h"

#include "core/services/formservices.h"
#include "platform/ui/focusframe.h"
#include "platform/ui/taborder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QTabWidget>
#include <cmath>

namespace core {

namespace {

// The screen that holds a widget, if any.
ChildScreen* screenOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* screen = qobject_cast<ChildScreen*>(w))
            return screen;
    return nullptr;
}

// A button's access key presses the button also where a menu of the main window has the same
// letter (Alt+G is "Go" on a screen and " General " on the menu bar): within the screen that
// has the focus, the screen's button owns it. Qt hands such a key to one of its owners in
// turn and, on a button, only moves the focus there.
class ButtonAccessKeys : public QObject
{
public:
    static void install()
    {
        static ButtonAccessKeys* keys = [] {
            auto* filter = new ButtonAccessKeys(qApp);
            qApp->installEventFilter(filter);
            return filter;
        }();
        Q_UNUSED(keys);
    }

private:
    using QObject::QObject;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!shortcut->isAmbiguous())
            return false;
        ChildScreen* screen = screenOf(QApplication::focusWidget());
        if (!screen)
            return false;
        for (QAbstractButton* button : screen->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() &&
                QKeySequence::mnemonic(button->text()) == shortcut->key()) {
                button->animateClick();
                return true;
            }
        return false;
    }
};

} // namespace

ChildScreen::ChildScreen(QWidget* parent) : QWidget(parent)
{
    services::installFormKeys(this);
    ButtonAccessKeys::install();
    ui::installFocusMarks();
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
    // The control with the focus is being locked (the screen goes to Browse): the focus stays
    // on the screen, on the next control that can take it.
    if (!focus->isEnabled()) {
        for (QWidget* w = next ? focus->nextInFocusChain() : focus->previousInFocusChain();
             w && w != focus; w = next ? w->nextInFocusChain() : w->previousInFocusChain())
            if (isAncestorOf(w) && services::CanTakeFocus(w) && w->isVisible()) {
                w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        return false;
    }
    // The focus stays on the screen: with no other control to take it, it stays where it is.
    // A box that is no stop of its own (a grid's cell editor) moves on from the control that
    // holds it.
    for (QWidget* from = focus; from && from != this; from = from->parentWidget())
        if (from == focus || services::CanTakeFocus(from))
            if (services::TabFocus(this, from, !next))
                break;
    return true;
}

namespace {

// The text of a locked box: dark on the disabled background, not pale grey on grey.
const QColor kLockedText(0x40, 0x40, 0x40);

// The widest gap a screen too large for the work area keeps between and around the items of
// its layouts; it closes them up a pixel at a time from there, only as far as it needs to.
constexpr int kWidestTightGap = 4;
// The lines of text a shortened grid or list still shows.
constexpr int kLeastGridLines = 4;

// Qt brings a layout up to date only while its widget is shown, and a layout that has not been
// brought up to date passes no change on: a control that changed its size while its part of
// the screen was hidden or waiting leaves the layouts above it with its old size. Bringing
// every shown layout up to date from the innermost out lets the screen's layout tell its real
// needs. Hidden parts and pop-up lists are left alone.
void settleLayouts(QWidget* screen)
{
    const QList<QLayout*> layouts = screen->findChildren<QLayout*>();
    for (auto layout = layouts.crbegin(); layout != layouts.crend(); ++layout) {
        const QWidget* owner = (*layout)->parentWidget();
        if (owner && (owner == screen || (!owner->isWindow() && owner->isVisibleTo(screen))))
            (*layout)->activate();
    }
    if (screen->layout())
        screen->layout()->activate();
}

// The size a screen's layout needs: a layout that fixes its screen's size takes its preferred
// size, any other its least size.
QSize layoutNeeds(QWidget* screen)
{
    settleLayouts(screen);
    const QLayout* layout = screen->layout();
    return layout->sizeConstraint() == QLayout::SetFixedSize ? layout->totalSizeHint()
                                                             : layout->totalMinimumSize();
}

bool fits(const QSize& size, const QSize& room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

// The room the work area leaves a child window's screen, inside the window's frame.
QSize roomFor(const QMdiSubWindow* window)
{
    const QMdiArea* area = window->mdiArea();
    if (!area)
        return {};
    const QMargins frame = window->contentsMargins();
    return area->viewport()->size().shrunkBy(frame);
}

// Narrows every gap of a screen's layouts, between their items and around them, to at most
// the given width.
void closeUpGaps(QWidget* screen, int gap)
{
    for (QLayout* layout : screen->findChildren<QLayout*>()) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            if (grid->horizontalSpacing() > gap)
                grid->setHorizontalSpacing(gap);
            if (grid->verticalSpacing() > gap)
                grid->setVerticalSpacing(gap);
        } else if (layout->spacing() > gap) {
            layout->setSpacing(gap);
        }
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(std::min(m.left(), gap), std::min(m.top(), gap),
                                   std::min(m.right(), gap), std::min(m.bottom(), gap));
    }
    // The layouts above keep the sizes they were told before; tell them again now.
    for (QWidget* w : screen->findChildren<QWidget*>())
        w->updateGeometry();
    screen->layout()->invalidate();
}

// The grids and lists of a screen that keep a height of their own, with the height each can
// give up: down to a few lines under their header. A combo box's drop-down list is no part of
// the screen.
struct Shortenable
{
    QAbstractItemView* view;
    int height;
    int spare;
};

QList<Shortenable> shortenableGrids(QWidget* screen)
{
    QList<Shortenable> grids;
    for (QAbstractItemView* view : screen->findChildren<QAbstractItemView*>()) {
        bool inCombo = false;
        for (QWidget* w = view->parentWidget(); w && w != screen; w = w->parentWidget())
            inCombo = inCombo || qobject_cast<QComboBox*>(w) || w->isWindow();
        const int height = view->minimumHeight();
        const int least = std::max(view->minimumSizeHint().height(),
                                   kLeastGridLines * (view->fontMetrics().lineSpacing() + 6));
        if (!inCombo && height > least)
            grids.append({view, height, height - least});
    }
    return grids;
}

// Takes a share of the height a screen lacks from each grid, in proportion to what it can give.
void shortenGrids(QWidget* screen, int lacking)
{
    const QList<Shortenable> grids = shortenableGrids(screen);
    int spare = 0;
    for (const Shortenable& g : grids)
        spare += g.spare;
    if (spare <= 0)
        return;
    for (const Shortenable& g : grids) {
        const int cut =
            std::min(g.spare, int(std::ceil(double(lacking) * g.spare / double(spare))));
        if (g.view->maximumHeight() == g.height)
            g.view->setFixedHeight(g.height - cut);
        else
            g.view->setMinimumHeight(g.height - cut);
    }
}

// A screen of a fixed size: its twips size, or the size its layout fixes.
bool hasFixedSize(const QWidget* screen)
{
    return screen->minimumSize() == screen->maximumSize();
}

// Brings a screen larger than its room down to it where its layout allows: first the gaps,
// then the grids. A screen of a fixed size (its twips size) is its own room as well: its
// controls shrink to fit into it, and it takes the size its layout then needs, but no more
// than the work area's room where it can do with less.
void shrinkInto(QWidget* screen, QSize room)
{
    if (!screen->layout() || room.isEmpty())
        return;
    const bool fixed = hasFixedSize(screen);
    if (fixed)
        room = room.boundedTo(screen->maximumSize());
    const QSize taken = fixed ? screen->size() : screen->minimumSize();
    if (fits(layoutNeeds(screen), room) && fits(taken, room))
        return;
    for (int gap = kWidestTightGap; gap >= 0 && !fits(layoutNeeds(screen), room); --gap)
        closeUpGaps(screen, gap);
    const int lacking = layoutNeeds(screen).height() - room.height();
    if (lacking > 0)
        shortenGrids(screen, lacking);
    screen->layout()->invalidate();
    if (fixed)
        screen->setFixedSize(room.expandedTo(layoutNeeds(screen)));
}

// Keeps a child window at least as large as its screen's layout needs, and the screen within
// the work area where it can shrink; the window of a screen of a fixed size is just as large as
// its screen, so no band of the window's background shows between the screen and the frame,
// however the window was sized (opened at its screen's preferred size, tiled, dragged).
//
// It acts on the window's own events, which hears each time the screen's needs change: while
// the window is being torn down the screen may still send events, and the window must not be
// asked then. A screen of a fixed size passes no change of its needs on to its window (a grid
// that grows as the screen changes mode), so its own layout requests are handed on to the
// window, to be heard there in turn.
class LeastSize : public QObject
{
public:
    explicit LeastSize(QMdiSubWindow* window) : QObject(window), m_window(window)
    {
        window->widget()->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window resized around a screen of a fixed size lays the screen out in the new size
        // only after this event: it is brought back to its screen's size after that.
        const bool resized = watched == m_window && event->type() == QEvent::Resize &&
                             m_window->size() != fixedScreenWhole();
        if ((watched != m_window && event->type() == QEvent::LayoutRequest) || resized)
            QCoreApplication::postEvent(m_window, new QEvent(QEvent::LayoutRequest));
        else if (watched == m_window &&
                 (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
            follow();
        return false;
    }

private:
    void follow()
    {
        QWidget* screen = m_window->widget();
        if (!screen)
            return;
        shrinkInto(screen, roomFor(m_window));
        m_window->setMinimumSize(m_window->minimumSizeHint());
        // A window that opened larger than the work area comes down to it where its screen
        // can do with less.
        if (const QMdiArea* area = m_window->mdiArea(); area && !m_window->isMaximized())
            m_window->resize(m_window->size()
                                 .boundedTo(area->viewport()->size())
                                 .expandedTo(m_window->minimumSize()));
        fitAroundFixedScreen();
    }

    // The size of a normal window just around its screen of a fixed size; the window's own
    // size for any other.
    QSize fixedScreenWhole() const
    {
        const QWidget* screen = m_window->widget();
        if (!screen || !hasFixedSize(screen) || m_window->isMaximized() || m_window->isMinimized())
            return m_window->size();
        // Never below the window's own least size (its title bar), which it could not take.
        return screen->maximumSize()
            .grownBy(m_window->contentsMargins())
            .expandedTo(m_window->minimumSize());
    }

    void fitAroundFixedScreen()
    {
        if (const QSize whole = fixedScreenWhole(); m_window->size() != whole)
            m_window->resize(whole);
    }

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

void keepInsideWorkArea(QMdiSubWindow* window)
{
    const QMdiArea* area = window->mdiArea();
    if (!area || window->isMaximized())
        return;
    const QSize room = area->viewport()->size();
    const int x = std::clamp(window->x(), 0, std::max(0, room.width() - window->width()));
    const int y = std::clamp(window->y(), 0, std::max(0, room.height() - window->height()));
    window->move(x, y);
}

void scrollToFocus(QMdiArea* area, QWidget* control)
{
    QWidget* view = area->viewport();
    if (!control || control == view || !view->isAncestorOf(control))
        return;
    const QRect shown = view->rect();
    const QRect place(control->mapTo(view, QPoint(0, 0)), control->size());
    // Past the far edge: bring its far edge in; then its near edge wins over the far one.
    const auto shift = [](int nearEdge, int farEdge, int viewNear, int viewFar) {
        int by = std::max(0, farEdge - viewFar);
        if (nearEdge - by < viewNear)
            by = nearEdge - viewNear;
        return by;
    };
    QScrollBar* across = area->horizontalScrollBar();
    QScrollBar* down = area->verticalScrollBar();
    across->setValue(across->value() +
                     shift(place.left(), place.right(), shown.left(), shown.right()));
    down->setValue(down->value() + shift(place.top(), place.bottom(), shown.top(), shown.bottom()));
}

} // namespace core

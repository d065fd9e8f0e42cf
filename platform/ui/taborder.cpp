#include "taborder.h"

#include <QApplication>
#include <QKeySequence>
#include <QPointer>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTabWidget>

namespace ui {

namespace {

// Follows the pages of one tab control: its controls in tab order, and each page's first box.
class PageFocus : public QObject
{
public:
    static inline const QString kName = QStringLiteral("tibra_PageFocus");

    static PageFocus* of(QTabWidget* pages)
    {
        if (auto* existing = pages->findChild<PageFocus*>(kName, Qt::FindDirectChildrenOnly))
            return existing;
        return new PageFocus(pages);
    }

    void setOrder(const QList<QWidget*>& chain)
    {
        m_chain.clear();
        m_order.clear();
        for (QWidget* w : chain) {
            m_chain << w;
            if (m_pages->isAncestorOf(w))
                m_order << w;
        }
    }

    // Each named box becomes the first of its page's controls in the chain, the controls that
    // stood before it going after the page's others, so that Tab comes to the page where its
    // page key does. A box that is not on its page names nothing.
    void setFirstBoxes(const QList<QWidget*>& boxes)
    {
        QList<QWidget*> chain;
        for (const QPointer<QWidget>& w : m_chain)
            if (w)
                chain << w;
        for (int index = 0; index < boxes.size() && index < m_pages->count(); ++index) {
            QWidget* page = m_pages->widget(index);
            QWidget* box = boxes[index];
            if (!box || !page->isAncestorOf(box))
                continue;
            QList<qsizetype> places;
            QList<QWidget*> controls;
            for (qsizetype i = 0; i < chain.size(); ++i)
                if (page->isAncestorOf(chain[i])) {
                    places << i;
                    controls << chain[i];
                }
            const qsizetype first = controls.indexOf(box);
            if (first <= 0)
                continue;
            const QList<QWidget*> rotated = controls.mid(first) + controls.mid(0, first);
            for (qsizetype i = 0; i < places.size(); ++i)
                chain[places[i]] = rotated[i];
        }
        for (qsizetype i = 1; i < chain.size(); ++i)
            QWidget::setTabOrder(chain[i - 1], chain[i]);
        setOrder(chain);
    }
    QWidget* target(int index) const
    {
        QWidget* page = m_pages->widget(index);
        if (!page)
            return nullptr;
        // The page's first control that can take the focus now, in the one order that Tab
        // follows too: while browsing, the first that is not locked.
        for (QWidget* w : m_order)
            if (w && page->isAncestorOf(w) && takesFocus(w, page))
                return w;
        if (!m_order.isEmpty())
            return nullptr;
        // No order given: the window's focus chain, from the screen's first control on.
        QWidget* screen = m_pages->parentWidget() ? m_pages->parentWidget() : m_pages;
        for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain())
            if (page->isAncestorOf(w) && takesFocus(w, page) && !w->focusProxy())
                return w;
        return nullptr;
    }

private:
    explicit PageFocus(QTabWidget* pages) : QObject(pages), m_pages(pages)
    {
        setObjectName(kName);
        // The tab bar is no stop: the focus goes to the pages' boxes.
        pages->setFocusPolicy(Qt::NoFocus);
        pages->tabBar()->setFocusPolicy(Qt::NoFocus);
        connect(pages, &QTabWidget::currentChanged, this, &PageFocus::pageShown);
        connect(qApp, &QApplication::focusChanged, this, &PageFocus::focusMoved);
        pages->tabBar()->installEventFilter(this);
        if (pages->tabBar()->hasFocus())
            if (QWidget* box = target(pages->currentIndex()))
                box->setFocus(Qt::TabFocusReason);
    }

    static bool takesFocus(const QWidget* w, const QWidget* page)
    {
        return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page);
    }

    void focusMoved(QWidget*, QWidget* now) { m_settled = now; }

    // The access key of the page in front changes no page: it still puts the focus on the
    // page's first box.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut || watched != m_pages->tabBar())
            return false;
        const int current = m_pages->currentIndex();
        const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
        if (current < 0 || QKeySequence::mnemonic(m_pages->tabText(current)) != key)
            return false;
        if (QWidget* box = target(current))
            box->setFocus(Qt::ShortcutFocusReason);
        return true;
    }

    void pageShown(int index)
    {
        QWidget* page = m_pages->widget(index);
        QWidget* focus = QApplication::focusWidget();
        // The focus is still arriving at a box of this page (its focus-in brought the page
        // forward): the program named that box, a check that shows it or a move in tab order.
        if (!page || (focus && focus != m_settled && page->isAncestorOf(focus)))
            return;
        if (QWidget* box = target(index))
            box->setFocus(Qt::TabFocusReason);
    }

    QTabWidget* m_pages;
    // The whole chain given, and the controls of it on the pages.
    QList<QPointer<QWidget>> m_chain;
    QList<QPointer<QWidget>> m_order;
    // Where the focus last came to rest.
    QPointer<QWidget> m_settled;
};

// The tab controls that the list names or whose pages hold its controls, outermost first.
QList<QTabWidget*> tabControlsOf(const QList<QWidget*>& order)
{
    QList<QTabWidget*> found;
    for (QWidget* w : order)
        for (QWidget* a = w; a; a = a->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(a); tabs && !found.contains(tabs))
                found.prepend(tabs);
    return found;
}

} // namespace

void setTabOrder(const QList<QWidget*>& order)
{
    const QList<QTabWidget*> tabControls = tabControlsOf(order);
    QList<QWidget*> chain;
    for (QWidget* w : order)
        // A control that never takes the focus would break the chain where it stands.
        if (w && !tabControls.contains(w) && w->focusPolicy() != Qt::NoFocus)
            chain << w;
    for (QTabWidget* tabs : tabControls)
        PageFocus::of(tabs)->setOrder(chain);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void followPages(QTabWidget* pages)
{
    PageFocus::of(pages);
}

void setFirstBoxes(QTabWidget* pages, const QList<QWidget*>& boxes)
{
    PageFocus::of(pages)->setFirstBoxes(boxes);
}

QWidget* pageFocusTarget(QTabWidget* pages, int page)
{
    return PageFocus::of(pages)->target(page);
}

} // namespace ui

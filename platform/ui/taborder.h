#pragma once

#include <QList>
#include <QWidget>

class QTabWidget;

namespace ui {

// Tab, Shift+Tab, and Enter where a screen moves as Tab does, go through the controls in this
// order, each tab page's controls where the list names them. A tab control is no stop of its
// own: it and its tab bar leave the chain, so it never stands ahead of its own pages' boxes.
// Whenever a page comes forward (a click on its tab, its Alt+digit key, Ctrl+Tab, or the
// program showing it) the focus goes to the page's first control in this order that can take
// it (enabled, so in Browse the first that is not locked), unless it already rests on a box of
// that page (a check that named one). Tab coming to the page meets the same control first.
void setTabOrder(const QList<QWidget*>& order);

// The same page rule for a tab control whose screen keeps the tab order its controls were made
// in: the first control of a page is the first in the window's focus chain.
void followPages(QTabWidget* pages);

// Names the box each page of a tab control begins with, by page, after setTabOrder: the box
// moves to the front of its page's controls in the tab order, so a page key and Tab both come
// to it first. While it cannot take the focus (locked while browsing, its entry row hidden)
// the page's next control that can takes it. A missing or null entry, or a box that lies on
// another page, leaves the page as the tab order has it.
void setFirstBoxes(QTabWidget* pages, const QList<QWidget*>& boxes);

// The control that takes the focus when the page comes forward; nullptr when none can.
QWidget* pageFocusTarget(QTabWidget* pages, int page);

} // namespace ui

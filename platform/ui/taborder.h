#pragma once

#include <QList>
#include <QWidget>

class QTabWidget;

namespace ui {

// Tab, Shift+Tab, and Enter where a screen moves as Tab does, go through the controls in this
// order, each tab page's controls where the list names them. A tab control is no stop of its
// own: it and its tab bar leave the chain, so it never stands ahead of its own pages' boxes.
// Whenever a page comes forward (a click on its tab, its Alt+digit key, Ctrl+Tab, or the
// program showing it) the focus goes to the page's first box that can take it, unless it
// already rests on a box of that page (a check that named one).
void setTabOrder(const QList<QWidget*>& order);

// The same page rule for a tab control whose screen keeps the tab order its controls were made
// in: the first control of a page is the first in the window's focus chain.
void followPages(QTabWidget* pages);

// The box each page of a tab control shows first when it comes forward, by page; while it
// cannot take the focus (locked while browsing, its entry row hidden) the focus stays where it
// is. A missing or null entry leaves the page's first control in the tab order to take it.
void setFirstBoxes(QTabWidget* pages, const QList<QWidget*>& boxes);

// The control that takes the focus when the page comes forward; nullptr when none can.
QWidget* pageFocusTarget(QTabWidget* pages, int page);

} // namespace ui

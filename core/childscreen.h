#pragma once

#include <QWidget>

class QMdiArea;
class QMdiSubWindow;

namespace core {

// A child screen of the main window that wants to hear when it becomes the active child
// window (its Activate event): the main window calls activated() each time, the first time
// right after the screen opens. Screens with a fixed size set it in their constructor.
//
// Every child screen keeps the program's keyboard conventions (services::installFormKeys):
// Enter moves the focus on in tab order, and text boxes select their whole text on focus.
// Tab and Shift+Tab walk the same order round the whole screen, into the boxes of tab pages
// not in front as well, which come forward.
class ChildScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ChildScreen(QWidget* parent = nullptr);
    virtual void activated() {}
    // Whether the screen holds an entry not yet saved (it is in New or Edit): ending the
    // program would lose it.
    virtual bool holdsEntry() const { return false; }

protected:
    bool focusNextPrevChild(bool next) override;
    // The first time the screen shows, each of its tab controls follows the page rule of
    // ui::setTabOrder (no stop on the tab bar; a page brought forward focuses its first box).
    void showEvent(QShowEvent* event) override;
};

// What every screen gets from the child window that shows it: its locked boxes (Browse) show
// their text dark on the disabled background, and the window never gets smaller than the
// least size the screen's layout needs, now or after the screen lays itself out again, so
// nothing on it overlaps. A screen too large for the work area first closes up the gaps of its
// layouts, a pixel at a time as far as it needs, and then shortens its grids and lists (never
// its type) until it fits; a work area still too small for the window scrolls instead. The
// window of a screen of a fixed size is just as large as the screen inside its frame.
void fitIntoChildWindow(QMdiSubWindow* window);

// Moves a child window so that as much of it as the work area holds is in view, its title bar
// always: a window placed beyond an edge (a screen centring itself in a smaller area) comes
// back inside.
void keepInsideWorkArea(QMdiSubWindow* window);

// Scrolls the work area so that a control that has just taken the focus is in view; controls
// outside the work area's child windows are left alone.
void scrollToFocus(QMdiArea* area, QWidget* control);

} // namespace core

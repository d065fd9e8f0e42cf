#pragma once

#include <QWidget>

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

protected:
    bool focusNextPrevChild(bool next) override;
    // The first time the screen shows, each of its tab controls follows the page rule of
    // ui::setTabOrder (no stop on the tab bar; a page brought forward focuses its first box).
    void showEvent(QShowEvent* event) override;
};

// What every screen gets from the child window that shows it: its locked boxes (Browse) show
// their text dark on the disabled background, and the window never gets smaller than the
// least size the screen's layout needs, now or after the screen lays itself out again, so
// nothing on it overlaps. A work area too small for the window scrolls instead.
void fitIntoChildWindow(QMdiSubWindow* window);

} // namespace core

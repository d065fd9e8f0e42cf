#pragma once

#include <QWidget>

namespace core {

// A child screen of the main window that wants to hear when it becomes the active child
// window (its Activate event): the main window calls activated() each time, the first time
// right after the screen opens. Screens with a fixed size set it in their constructor.
//
// Every child screen keeps the program's keyboard conventions (services::installFormKeys):
// Enter moves the focus on in tab order, and text boxes select their whole text on focus.
class ChildScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ChildScreen(QWidget* parent = nullptr);
    virtual void activated() {}
};

} // namespace core

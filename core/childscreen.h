#pragma once

#include <QWidget>

namespace core {

// A child screen of the main window that wants to hear when it becomes the active child
// window (its Activate event): the main window calls activated() each time, the first time
// right after the screen opens. Screens with a fixed size set it in their constructor.
class ChildScreen : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void activated() {}

protected:
    // Enter moves the focus on to the next control, as on every screen of the program.
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace core

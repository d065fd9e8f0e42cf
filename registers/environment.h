#pragma once

#include "platform/db/connection.h"

#include <QPixmap>
#include <QString>
#include <functional>

class QWidget;

namespace registers {

// What the register screens take from the program around them. The program fills it once at
// start-up (registerScreens); tests fill it with their own database and hooks. A member left
// empty takes its default, so a screen never fails for a missing hook.
struct RegisterEnvironment
{
    // gConnection: asked afresh for every statement, so a log-off that opens another
    // connection reaches the open screens too.
    std::function<db::Connection()> connection;
    // A background picture of the main window's picture list by its key ("reportGraphics");
    // default: none.
    std::function<QPixmap(const QString& key)> picture;
    // The main window the screens centre themselves in; default: none.
    std::function<QWidget*()> mainWindow;
};

const RegisterEnvironment& environment();
void setEnvironment(RegisterEnvironment environment);

// Shortcut over environment().
db::Connection connection();

} // namespace registers

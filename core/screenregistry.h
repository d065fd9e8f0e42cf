#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace core {

// Every child screen of the main window, keyed by its name ("frm_DoseInfo"). The main
// window's dispatch and the tests open screens through here, so a screen exists at most
// once and opens the same way from a menu, a toolbar button or a test.
using ScreenFactory = std::function<QWidget*()>;

// Registers how a screen is made. Each area of the program registers its screens once at
// start-up (registers::registerScreens(), ...).
void registerScreen(const QString& name, ScreenFactory factory);
bool isScreenRegistered(const QString& name);
QStringList registeredScreens();

// Makes a new instance of a registered screen; nullptr for an unknown name. The main window
// owns the single instances and shows them (it calls this only when it has none yet).
QWidget* createScreen(const QString& name);

} // namespace core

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

// Search windows are made anew for every search and show themselves. The menu opens one in a
// mode with no calling screen.
using SearchWindowOpener = std::function<void(int mode)>;
void registerSearchWindow(const QString& name, SearchWindowOpener open);
// Opens a new search window of a registered name in a mode; false for an unknown name.
bool openSearchWindow(const QString& name, int mode);

} // namespace core

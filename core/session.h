#pragma once

#include "platform/db/connection.h"
#include "platform/login/login.h"
#include "platform/ui/messagebox.h"

#include <QString>
#include <functional>

// What the whole program shares: the log-in component, the one database connection, the
// program's title, version and folder, and the way the program ends.
namespace core {

class MainWindow;

// The log-in component, made by Main at start-up; it owns the connection.
extern login::Login* gLogin;
// The program's one database connection, taken from gLogin when the main window loads,
// when it is first shown and again after each log-off.
extern db::Connection gConnection;

// "ZK_Tibra": the log-in component's title, the splash and About boxes, and every message
// box that names no title of its own.
inline const QString kApplicationTitle = ui::kApplicationTitle;

struct Version
{
    int major = 0;
    int minor = 0;
    int revision = 0;
};
Version programVersion();
// "major.minor.revision", each a plain number: 1.3.0.
QString versionText();

// The folder of the program's executable, without a trailing separator.
QString programFolder();
// True when a file of that name exists in the program folder; never raises an error.
bool FileExists(const QString& fileName);

// Closes the program's database connection and lets go of it, so that nothing is left to
// close once the database layer has gone; the program's end runs it.
void closeDatabase();

// The logged-in user's code (0 when nobody is logged in).
int currentUserCode();

// Ends the program at once: open screens are not asked. Tests set their own handler to see
// that the program would end.
void endProgram();
void setEndProgramHandler(std::function<void()> handler);

// The one main window, or nullptr before it exists (and in tests without one).
MainWindow* mainWindow();
void setMainWindow(MainWindow* window);

// Shows an unexpected error: a critical box titled "Error occured" with the error's words.
void ShowError(const QString& message);

} // namespace core

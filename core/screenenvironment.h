#pragma once

#include "platform/db/connection.h"

#include <QDate>
#include <QPixmap>
#include <QString>
#include <functional>

class QWidget;

namespace core::screens {

// The settings a screen reads, as LoadConfiguration last left them (the prints take the
// company name and letter-head footer from the printing protocol's settings).
struct ScreenSettings
{
    int defaultPrintStyle = 0; // gDefaultPrescriptionPrintStyle
    bool autoPrint = false;    // gAutoPrint
    QDate today;               // gToday; the system date when not valid
};

// What the screens take from the program around them. The program fills it once at start-up;
// tests fill it with their own database and hooks. Every member has a default, so a screen
// never fails for a missing hook.
struct ScreenEnvironment
{
    // gConnection: asked afresh for every statement, so a log-off that opens another
    // connection reaches the open screens too. Default: a failure that says there is none.
    std::function<db::Connection()> connection;
    // GetRights(rightsKey, Cls_Login.UserCode): "NOTHING", "ALLOWED" or "ALLOWED, ADD NEW, ...".
    std::function<QString(const QString& rightsKey)> rights;
    // Cls_Login.UserCode.
    std::function<int()> userCode;
    std::function<ScreenSettings()> settings;
    // The main window the screens centre themselves in; null leaves them where they are.
    std::function<QWidget*()> mainWindow;
    // A picture of the main window's picture list by its key ("reportGraphics"); default: none.
    std::function<QPixmap(const QString& key)> picture;
};

// The environment the screens use; members left empty take their defaults.
const ScreenEnvironment& environment();
void setEnvironment(ScreenEnvironment environment);

// The program's own environment: gConnection, GetRights for the logged-in user, the
// settings globals, the main window and its picture list (the built-in pictures before the
// main window exists).
void useProgramEnvironment();

// Shortcuts over environment().
db::Connection connection();
// The settings, today being the system date when none is set.
ScreenSettings settings();

} // namespace core::screens

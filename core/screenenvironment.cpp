/*
 * Holds the one set of callbacks through which screens reach the connection, rights, settings,
 * main window and pictures. Every set passes through withDefaults() before it is stored, so
 * callers can invoke a member without testing it. Until setEnvironment() or
 * useProgramEnvironment() is called, the defaults answer.
 */
#include "screenenvironment.h"

#include "core/mainwindow.h"
#include "core/pictures.h"
#include "core/security.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/db/error.h"

namespace core::screens {

namespace {

ScreenEnvironment withDefaults(ScreenEnvironment env)
{
    if (!env.connection)
        env.connection = []() -> db::Connection {
            // This default throws, while the others return a harmless value: there is no
            // connection that could stand in.
            throw db::Error(QStringLiteral("The screens have no database connection."));
        };
    if (!env.rights)
        env.rights = [](const QString&) { return QStringLiteral("NOTHING"); };
    if (!env.userCode)
        env.userCode = [] { return 0; };
    if (!env.settings)
        env.settings = [] { return ScreenSettings(); };
    if (!env.mainWindow)
        env.mainWindow = []() -> QWidget* { return nullptr; };
    if (!env.picture)
        env.picture = [](const QString&) { return QPixmap(); };
    return env;
}

ScreenEnvironment& current()
{
    static ScreenEnvironment env = withDefaults({});
    return env;
}

} // namespace

const ScreenEnvironment& environment()
{
    return current();
}

void setEnvironment(ScreenEnvironment environment)
{
    // The whole set is replaced, so a member left empty goes back to its default and not to its
    // previous callback. References from environment() stay valid and show the new set.
    current() = withDefaults(std::move(environment));
}

void useProgramEnvironment()
{
    ScreenEnvironment env;
    // These callbacks read the globals at each call and capture nothing, so later changes to them
    // reach the screens.
    env.connection = [] { return core::gConnection; };
    env.rights = [](const QString& key) { return core::GetRights(key, core::currentUserCode()); };
    env.userCode = [] { return core::currentUserCode(); };
    env.settings = [] {
        ScreenSettings s;
        s.defaultPrintStyle = core::gDefaultPrescriptionPrintStyle;
        s.autoPrint = core::gAutoPrint != 0;
        s.today = core::gToday;
        return s;
    };
    env.mainWindow = []() -> QWidget* { return core::mainWindow(); };
    env.picture = [](const QString& key) {
        // Built once, at the first picture request, and kept for later ones.
        static const core::PictureList builtIn = core::desktopPictures();
        const core::MainWindow* main = core::mainWindow();
        return (main ? main->img_Desktop() : builtIn).picture(key);
    };
    setEnvironment(std::move(env));
}

db::Connection connection()
{
    return current().connection();
}

ScreenSettings settings()
{
    ScreenSettings s = current().settings();
    // Only the returned copy is filled in, so while no date is set each call takes the system date
    // anew.
    if (!s.today.isValid())
        s.today = QDate::currentDate();
    return s;
}

} // namespace core::screens

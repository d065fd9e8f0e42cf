/*
 * Creates the application object, names it, registers the screens, runs the start-up and returns
 * the event loop's status.
 */
#include "core/startup.h"
#include "screens.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tibra"));
    QCoreApplication::setApplicationName(QStringLiteral("Tibra"));
    app::registerAllScreens();
    core::Main();
    return QApplication::exec();
}

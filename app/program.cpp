/*
 * Runs the whole program as one call, with core::Application alive on the stack until the event
 * loop has returned.
 */
#include "program.h"

#include "core/application.h"
#include "core/startup.h"
#include "screens.h"

namespace app {

int run(int argc, char** argv)
{
    core::Application application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tibra"));
    QCoreApplication::setApplicationName(QStringLiteral("Tibra"));
    registerAllScreens();
    core::Main();
    return QApplication::exec();
}

} // namespace app

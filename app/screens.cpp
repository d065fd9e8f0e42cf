// The one place where each area of the program registers its screens and is told how to
// reach what the shell owns: the connection, the user's rights, the settings, the main
// window and its status bar.
#include "screens.h"

#include "clinic_reports/surveillancereports.h"
#include "clinic_reports/visitsreport.h"
#include "core/backup/screens.h"
#include "core/mainwindow.h"
#include "core/printing/preview.h"
#include "core/printing/protocol.h"
#include "core/screenenvironment.h"
#include "core/session.h"
#include "core/startup.h"
#include "platform/login/databasecheck.h"
#include "registers/registerscreens.h"
#include "stock/stockreports.h"
#include "vouchers/grid/gridscreens.h"
#include "vouchers/list/listscreens.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace app {

namespace {

void connectPrinting()
{
    // A preview window opens maximised inside the main window's work area.
    printing::setWindowPlacer([](QWidget* window) {
        core::MainWindow* main = core::mainWindow();
        if (!main) {
            window->showMaximized();
            return;
        }
        QMdiSubWindow* sub = main->mdiArea()->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
    });
    printing::setStatusHandler([](const QString& text) {
        if (core::MainWindow* main = core::mainWindow())
            main->setPanelText(2, text);
    });
}

} // namespace

void registerAllScreens()
{
    connectPrinting();
    core::screens::useProgramEnvironment();
    core::registerScreens();
    registers::registerScreens();
    stock::registerScreens();
    clinic_reports::registerVisitScreens();
    clinic_reports::registerScreens();
    vouchers::registerGridScreens();
    vouchers::registerListScreens();
    backup::ProgramConnection program;
    program.current = [] { return core::gConnection; };
    // A restored database is checked as at a log-in; one the program cannot use (newer, an
    // upgrade declined) ends the session at the log-in window.
    program.restored = [] {
        if (!login::checkRestoredDatabase(core::gConnection, core::currentUserCode(),
                                          core::kApplicationTitle))
            if (core::MainWindow* main = core::mainWindow())
                main->logOff();
    };
    backup::registerScreens(std::move(program));
}

} // namespace app

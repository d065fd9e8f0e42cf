#include "startup.h"

#include "companywindow.h"
#include "configwindow.h"
#include "core/backup/backup.h"
#include "core/screenregistry.h"
#include "mainwindow.h"
#include "menutree.h"
#include "platform/ui/messagebox.h"
#include "rightswindows.h"
#include "session.h"
#include "smallwindows.h"
#include "splash.h"

#include <QApplication>

namespace core {

void Main()
{
    // Whatever ended the program last time: no plain copy outlives it.
    if (const QString kept = backup::removeLeftovers(); !kept.isEmpty())
        ui::showMessage(kept, ui::Buttons::Ok, ui::Icon::Warning);
    auto* splash = new SplashWindow; // its Load runs; it is not shown here
    gLogin = new login::Login(qApp);
    gLogin->setAppTitle(kApplicationTitle);
    gLogin->setAppPath(programFolder());
    auto* main = new MainWindow; // the window's Load; it is not shown here
    gLogin->setMainForm(main);
    gLogin->setSplashForm(splash);
    gLogin->setStartUpMode(true);
    gLogin->setRightsObjects(rightsObjects());
    gLogin->setMainMenu(main->SmartMenu());
    // The connection of a log-in is the program's from that moment on.
    QObject::connect(gLogin, &login::Login::loggedIn, main,
                     [] { gConnection = gLogin->Connection(); });
    if (gLogin->Connected()) {
        gLogin->LoginForm()->show();
        return;
    }
    ui::showMessage(QStringLiteral(" Connection Cann't Established with the DB Server."));
    endProgram();
}

void registerScreens()
{
    registerScreen(QStringLiteral("frm_About"), [] { return new AboutWindow; });
    registerScreen(QStringLiteral("frmTip"), [] { return new TipWindow; });
    registerScreen(QStringLiteral("frm_RegistryConfigration"),
                   [] { return new RegistryConfigWindow; });
    registerScreen(QStringLiteral("frm_ApplicationConfiguration"),
                   [] { return new ApplicationConfigurationWindow; });
    registerScreen(QStringLiteral("frmCompanyInfo"), [] { return new CompanyInfoWindow; });
    registerScreen(QStringLiteral("frmCreateRightsObjects"),
                   [] { return new CreateRightsObjectsWindow; });
    registerScreen(QStringLiteral("frm_Cruption"), [] { return new CruptionWindow; });
}

} // namespace core

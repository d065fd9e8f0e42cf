/*
 * Hands the screen registry a maker function for each register screen and search window name. The
 * program environment is set up first, before any screen is registered.
 */
#include "registerscreens.h"

#include "core/screenenvironment.h"
#include "core/screenregistry.h"
#include "patientsinfo.h"
#include "productgroupchange.h"
#include "registers.h"
#include "searchwindowproducts.h"
#include "searchwindowsystem.h"

namespace registers {

void registerScreens()
{
    core::screens::useProgramEnvironment();
    // The lambda copies the name, because the loop's reference ends with each pass while the
    // function may be called later.
    for (const QString& name : screenNames())
        core::registerScreen(name, [name]() -> QWidget* { return makeRegister(name); });
    core::registerScreen(QStringLiteral("frm_ProductGroupChange"),
                         []() -> QWidget* { return new ProductGroupChange; });
    core::registerScreen(QStringLiteral("frm_PatientsInfo"),
                         []() -> QWidget* { return new PatientRegister; });
    // No caller is set here, so the window opens in the main window's work area.
    core::registerSearchWindow(QStringLiteral("frm_SearchWindowProducts"),
                               [](int mode) { (new SearchWindowProducts(mode))->present(); });
    core::registerSearchWindow(QStringLiteral("frm_SearchWindowSystem"),
                               [](int mode) { (new SearchWindowSystem(mode))->present(); });
}

} // namespace registers

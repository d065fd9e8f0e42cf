#include "registerscreens.h"

#include "core/screenenvironment.h"
#include "core/screenregistry.h"
#include "patientsinfo.h"
#include "productgroupchange.h"
#include "registers.h"

namespace registers {

void registerScreens()
{
    core::screens::useProgramEnvironment();
    for (const QString& name : screenNames())
        core::registerScreen(name, [name]() -> QWidget* { return makeRegister(name); });
    core::registerScreen(QStringLiteral("frm_ProductGroupChange"),
                         []() -> QWidget* { return new ProductGroupChange; });
    core::registerScreen(QStringLiteral("frm_PatientsInfo"),
                         []() -> QWidget* { return new PatientRegister; });
}

} // namespace registers

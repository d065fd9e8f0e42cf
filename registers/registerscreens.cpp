#include "registerscreens.h"

#include "core/mainwindow.h"
#include "core/pictures.h"
#include "core/screenregistry.h"
#include "core/session.h"
#include "environment.h"
#include "patientsinfo.h"
#include "productgroupchange.h"
#include "registers.h"

namespace registers {

void registerScreens()
{
    RegisterEnvironment program;
    program.connection = [] { return core::gConnection; };
    program.picture = [](const QString& key) {
        static const core::PictureList builtIn = core::desktopPictures();
        const core::MainWindow* main = core::mainWindow();
        return (main ? main->img_Desktop() : builtIn).picture(key);
    };
    program.mainWindow = []() -> QWidget* { return core::mainWindow(); };
    setEnvironment(std::move(program));
    for (const QString& name : screenNames())
        core::registerScreen(name, [name]() -> QWidget* { return makeRegister(name); });
    core::registerScreen(QStringLiteral("frm_ProductGroupChange"),
                         []() -> QWidget* { return new ProductGroupChange; });
    core::registerScreen(QStringLiteral("frm_PatientsInfo"),
                         []() -> QWidget* { return new PatientRegister; });
}

} // namespace registers

/*
 * Registers a factory for each backup screen under its form name; every window opened gets its own
 * copy of the connection hooks.
 */
#include "screens.h"

#include "backupwindow.h"
#include "core/screenregistry.h"
#include "restorewindow.h"

namespace backup {

void registerScreens(ProgramConnection program)
{
    core::registerScreen(QStringLiteral("frm_BackUpDB"),
                         [program] { return new BackupWindow(program); });
    core::registerScreen(QStringLiteral("frm_RestoreDB"),
                         [program] { return new RestoreWindow(program); });
}

} // namespace backup

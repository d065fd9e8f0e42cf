#pragma once

#include "backup.h"

namespace backup {

// How the backup windows reach the program's one connection (gConnection) and how the shell
// that owns it closes and reopens it around a restore. Empty reconnect hooks close and
// reopen the handle that current() gives.
struct ProgramConnection
{
    std::function<db::Connection()> current;
    Reconnect reconnect;
    // Runs after a restore succeeded: the shell checks the restored database as at a log-in
    // (a backup of an older version is upgraded when the administrator agrees).
    std::function<void()> restored;
};

// Registers frm_BackUpDB (menu key "mnuUtilBackupDatabase", toolbar key "BDB") and
// frm_RestoreDB (menu key "mnuUtilRestoreDatabase") with the screen registry.
void registerScreens(ProgramConnection program);

} // namespace backup

#pragma once

// Start-up of the program.
namespace core {

// The program's entry routine: makes the splash window, the log-in component and the main
// window, hands them to the component and shows the log-in window, or says that there is no
// connection and ends the program. The program then runs on window events.
void Main();

// Registers the screens of the core: frm_About, frmTip, frm_RegistryConfigration,
// frm_ApplicationConfiguration, frmCompanyInfo, frmCreateRightsObjects, frm_Cruption.
void registerScreens();

} // namespace core

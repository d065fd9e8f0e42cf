#pragma once

namespace registers {

// Registers the twelve register screens and the doctor register with the screen registry,
// under their names ("frm_DepartmentInfo", ..., "frm_UnitsInformation", "frm_DoctorInfo"). They
// work on the program's connection (gConnection), take their background pictures from the main
// window's picture list and centre themselves in the main window.
void registerScreens();

} // namespace registers

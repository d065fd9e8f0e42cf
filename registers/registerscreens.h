#pragma once

namespace registers {

// Registers the twelve register screens, the doctor, product and staff registers and the
// product group and category shifting screen with the screen registry, under their names
// ("frm_DepartmentInfo", ..., "frm_UnitsInformation", "frm_DoctorInfo", "frm_Product",
// "frm_EmployeesInfo", "frm_ProductGroupChange"). They work on the program's connection
// (gConnection), take their background pictures from the main window's picture list and centre
// themselves in the main window.
void registerScreens();

} // namespace registers

#pragma once

#include <QString>

namespace vouchers {

class GridVoucherScreen;

// Registers the grid screens with the screen registry. The program calls it once at start-up,
// after it has set the screen environment.
void registerGridScreens();

// A new grid screen by its name ("frm_OAVoucher", "frm_DSVoucher"); null for another name.
GridVoucherScreen* createGridScreen(const QString& name);

} // namespace vouchers

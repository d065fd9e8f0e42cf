#pragma once

namespace vouchers {

// Registers the voucher screens of this folder with the screen registry ("frm_OAVoucher").
// The program calls it once at start-up, after it has set the voucher environment.
void registerScreens();

} // namespace vouchers

#pragma once

#include <QString>

namespace vouchers {

class ListVoucherScreen;

// Registers the list screens with the screen registry. The program calls it once at start-up,
// after it has set the screen environment.
void registerListScreens();

// A new list screen by its name ("frm_OAVoucher3"); null for another name.
ListVoucherScreen* createListScreen(const QString& name);

} // namespace vouchers

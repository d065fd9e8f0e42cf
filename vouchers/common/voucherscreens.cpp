/*
 * Pairs the screen's name with a factory that makes a new frm_OAVoucher on each call.
 */
#include "voucherscreens.h"

#include "core/screenregistry.h"
#include "frm_oavoucher.h"

namespace vouchers {

void registerScreens()
{
    core::registerScreen(QStringLiteral("frm_OAVoucher"), [] { return new frm_OAVoucher; });
}

} // namespace vouchers

#pragma once

#include "core/screenenvironment.h"

namespace vouchers {

// The voucher screens run in the program's one screen environment (environment(),
// setEnvironment(), connection(), settings()).
using namespace core::screens;
using VoucherEnvironment = ScreenEnvironment;
using VoucherSettings = ScreenSettings;

} // namespace vouchers

/*
 * Keeps the one environment the voucher screens share and fills each hook left unset with a
 * fallback, so the accessors below can call a hook without testing it first.
 */
#include "environment.h"

namespace vouchers {

namespace {

VoucherEnvironment withDefaults(VoucherEnvironment env)
{
    if (!env.connection)
        env.connection = [] { return db::Connection(); };
    if (!env.rights)
        env.rights = [](const QString&) { return QStringLiteral("NOTHING"); };
    if (!env.userCode)
        env.userCode = [] { return 0; };
    if (!env.settings)
        env.settings = [] { return VoucherSettings(); };
    if (!env.mainWindow)
        env.mainWindow = []() -> QWidget* { return nullptr; };
    if (!env.picture)
        env.picture = [](const QString&) { return QPixmap(); };
    return env;
}

VoucherEnvironment& current()
{
    // Built at the first use, so a screen created before setEnvironment() finds the fallbacks
    // instead of empty hooks.
    static VoucherEnvironment env = withDefaults({});
    return env;
}

} // namespace

const VoucherEnvironment& environment()
{
    return current();
}

void setEnvironment(VoucherEnvironment environment)
{
    current() = withDefaults(std::move(environment));
}

db::Connection connection()
{
    return current().connection();
}

VoucherSettings settings()
{
    VoucherSettings s = current().settings();
    // Filled in at each call, not stored, so a program left running past midnight gets the new
    // date.
    if (!s.today.isValid())
        s.today = QDate::currentDate();
    return s;
}

} // namespace vouchers

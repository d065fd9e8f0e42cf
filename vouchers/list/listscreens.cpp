/*
 * Keeps one table of the list screens' names with the functions that make them; start-up
 * registration and creation by name both read it, so a screen added to the table is reachable both
 * ways.
 */
#include "listscreens.h"

#include "core/screenregistry.h"
#include "frm_oavoucher3.h"
#include "frm_oavoucher4.h"
#include "frm_oavoucher5.h"
#include "frm_oavoucher6.h"

namespace vouchers {

namespace {

struct ListScreen
{
    const char* name;
    ListVoucherScreen* (*make)();
};

// Each list screen once: its name and how it is made.
constexpr ListScreen kScreens[] = {
    {"frm_OAVoucher3", []() -> ListVoucherScreen* { return new frm_OAVoucher3; }},
    {"frm_OAVoucher4", []() -> ListVoucherScreen* { return new frm_OAVoucher4; }},
    {"frm_OAVoucher5", []() -> ListVoucherScreen* { return new frm_OAVoucher5; }},
    {"frm_OAVoucher6", []() -> ListVoucherScreen* { return new frm_OAVoucher6; }},
};

} // namespace

void registerListScreens()
{
    // The factory is copied into the lambda, which the registry may call long after this loop has
    // ended.
    for (const ListScreen& screen : kScreens)
        core::registerScreen(QLatin1String(screen.name), [make = screen.make] { return make(); });
}

ListVoucherScreen* createListScreen(const QString& name)
{
    for (const ListScreen& screen : kScreens)
        if (name == QLatin1String(screen.name))
            return screen.make();
    return nullptr;
}

} // namespace vouchers

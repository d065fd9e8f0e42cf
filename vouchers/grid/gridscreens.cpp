/*
 * Pairs the name of each grid screen with a function that makes it. Registration and creation by
 * name both walk this one table, so a new row serves both.
 */
#include "gridscreens.h"

#include "core/screenregistry.h"
#include "detailvoucherscreen.h"
#include "frm_dsvoucher.h"
#include "frm_oavoucher.h"
#include "frm_oavoucher2.h"

namespace vouchers {

namespace {

struct GridScreen
{
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing, and it lets the
    // table be constexpr.
    GridVoucherScreen* (*make)();
};

// Each grid screen once: its name and how it is made.
constexpr GridScreen kScreens[] = {
    {"frm_OAVoucher", []() -> GridVoucherScreen* { return new frm_OAVoucher; }},
    {"frm_OAVoucher2", []() -> GridVoucherScreen* { return new frm_OAVoucher2; }},
    {"frm_DSVoucher", []() -> GridVoucherScreen* { return new frm_DSVoucher; }},
    {"frm_BKVoucher",
     []() -> GridVoucherScreen* { return new DetailVoucherScreen(kBackacheDetail); }},
    {"frm_FRVoucher",
     []() -> GridVoucherScreen* { return new DetailVoucherScreen(kFractureDetail); }},
    {"frm_RAVoucher",
     []() -> GridVoucherScreen* { return new DetailVoucherScreen(kArthritisDetail); }},
};

} // namespace

void registerGridScreens()
{
    for (const GridScreen& screen : kScreens)
        core::registerScreen(QLatin1String(screen.name), [make = screen.make] { return make(); });
}

GridVoucherScreen* createGridScreen(const QString& name)
{
    // The comparison is exact, case included: "frm_oavoucher" finds no row and ends in null.
    for (const GridScreen& screen : kScreens)
        if (name == QLatin1String(screen.name))
            return screen.make();
    return nullptr;
}

} // namespace vouchers

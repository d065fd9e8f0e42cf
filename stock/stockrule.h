#pragma once

#include "platform/db/connection.h"

#include <QDate>
#include <optional>

namespace stock {

// The products a stock figure is asked for: none of the three set means every product.
struct ProductFilter
{
    std::optional<int> groupId;
    std::optional<int> categoryId;
    std::optional<int> productId;
};

// The column layouts of the reports that list every product's stock over a period.
enum class StockColumns
{
    // ProductCode, ProductTitle, UnitTitle, Opening, InQuantity, OutQuantity
    WithUnit,
    // ProductCode, ProductTitle, Opening, OutQuantity, InQuantity
    OutBeforeIn
};

// No balance is stored: a product's stock is its signed opening (Null counts 0) plus the "In"
// and less the "Out" quantities of its voucher lines of every kind. The opening of a period
// counts the lines dated before its first day; the period counts both its first and last day.
//
// One row per product of the filter (discontinued ones included), ordered by title, with the
// stock before `from` and the period's movements. Without showAll, a product whose stock at the
// end of the period is zero is left out; sums of fractional quantities leave binary residues,
// so a balance within 1e-9 of zero counts as zero.
db::Recordset productStock(const db::Connection& connection, const ProductFilter& filter,
                           const QDate& from, const QDate& to, bool showAll, StockColumns columns);

// One product's stock before asOf (its current stock with allDates); 0 for a product key that
// no product has.
double ProductOpeningQty(const db::Connection& connection, int productId, const QDate& asOf,
                         bool allDates);

} // namespace stock

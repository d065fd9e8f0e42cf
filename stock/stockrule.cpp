#include "stockrule.h"

#include <QStringList>
#include <algorithm>

namespace stock {

namespace {

// Conditions with their bound values, in the order of their placeholders.
struct Conditions
{
    QString sql;
    QVariantList params;
};

// The products of the filter, as conditions on a product source's own columns.
Conditions productConditions(const ProductFilter& filter, const QString& qualifier)
{
    Conditions c;
    const auto add = [&](const char* column, const std::optional<int>& key) {
        if (!key)
            return;
        c.sql += QStringLiteral(" AND %1%2 = ?").arg(qualifier, QLatin1String(column));
        c.params << *key;
    };
    add("GroupID", filter.groupId);
    add("CategoryID", filter.categoryId);
    add("ProductID", filter.productId);
    return c;
}

// The same products as conditions on the stock lines, which carry only the product's key: a
// chosen product directly, a group or category through the products that belong to it, so
// that only those products' lines are read.
Conditions lineConditions(const ProductFilter& filter)
{
    Conditions c;
    if (filter.productId) {
        c.sql = QStringLiteral(" AND ProductID = ?");
        c.params << *filter.productId;
    }
    if (filter.groupId || filter.categoryId) {
        const Conditions products =
            productConditions({filter.groupId, filter.categoryId, std::nullopt}, QString());
        c.sql += QStringLiteral(" AND ProductID IN (SELECT ProductID FROM ProductsInfo "
                                "WHERE 0 = 0%1)")
                     .arg(products.sql);
        c.params << products.params;
    }
    return c;
}

// Every product's sums of its lines dated up to the bound day, in one pass over the index that
// holds the lines in product and date order with their direction's sign (1 In, -1 Out) and
// quantity: the stock before the period (bound: its first day) and the In and Out from its
// first day on (bound: the first day, twice). Each line carries its voucher's date; a line
// whose voucher no longer exists carries none and so counts in no period, as a line of a
// voucher without a date.
QString lineSums(const Conditions& lines)
{
    return QStringLiteral(
               "SELECT ProductID, "
               "SUM(CASE WHEN StockDate < ? THEN StockDirection * %1 ELSE 0 END) AS Before, "
               "SUM(CASE WHEN StockDate >= ? AND StockDirection = 1 THEN %1 ELSE 0 END) "
               "AS InQuantity, "
               "SUM(CASE WHEN StockDate >= ? AND StockDirection = -1 THEN %1 ELSE 0 END) "
               "AS OutQuantity "
               "FROM VoucherDetails WHERE ProductID IS NOT NULL AND StockDate <= ?%2 "
               "GROUP BY ProductID")
        .arg(QStringLiteral("COALESCE(Quantity, 0)"), lines.sql);
}

} // namespace

db::Recordset productStock(const db::Connection& connection, const ProductFilter& filter,
                           const QDate& from, const QDate& to, bool showAll, StockColumns columns)
{
    const Conditions lines = lineConditions(filter);
    const Conditions products = productConditions(filter, QStringLiteral("p."));
    const QString opening = QStringLiteral("COALESCE(p.Opening, 0) + COALESCE(m.Before, 0)");
    const QString in = QStringLiteral("COALESCE(m.InQuantity, 0)");
    const QString out = QStringLiteral("COALESCE(m.OutQuantity, 0)");
    const QString select =
        columns == StockColumns::WithUnit
            ? QStringLiteral("p.ProductCode, p.ProductTitle, p.UnitTitle, %1 AS Opening, "
                             "%2 AS InQuantity, %3 AS OutQuantity")
                  .arg(opening, in, out)
            : QStringLiteral("p.ProductCode, p.ProductTitle, %1 AS Opening, %3 AS OutQuantity, "
                             "%2 AS InQuantity")
                  .arg(opening, in, out);

    QString sql = QStringLiteral("SELECT %1 FROM vw_ProductsInfo p "
                                 "LEFT JOIN (%2) m ON m.ProductID = p.ProductID "
                                 "WHERE 0 = 0%3")
                      .arg(select, lineSums(lines), products.sql);
    if (!showAll)
        sql += QStringLiteral(" AND ABS(%1 + %2 - %3) > 0.000000001").arg(opening, in, out);
    sql += QStringLiteral(" ORDER BY p.ProductTitle");

    // The lines read end with the period, or before its first day when it ends earlier.
    const QDate upTo = std::max(to, from.addDays(-1));
    QVariantList params;
    params << from << from << from << upTo << lines.params << products.params;
    return connection.execute(sql, params);
}

double ProductOpeningQty(const db::Connection& connection, int productId, const QDate& asOf,
                         bool allDates)
{
    // Before a day, the lines by their own date, read from the index alone; over all dates,
    // every line of a voucher that exists, with or without a date.
    QString lines =
        allDates ? QStringLiteral("SELECT SUM(InQuantity) - SUM(OutQuantity) FROM vw_StockLines "
                                  "WHERE ProductID = ?")
                 : QStringLiteral("SELECT SUM(StockDirection * COALESCE(Quantity, 0)) "
                                  "FROM VoucherDetails WHERE ProductID = ? AND StockDate < ?");
    QVariantList params{productId};
    if (!allDates)
        params << asOf;
    params << productId;
    const db::Recordset rs = connection.execute(
        QStringLiteral("SELECT COALESCE(Opening, 0) + COALESCE((%1), 0) AS Opening "
                       "FROM ProductsInfo WHERE ProductID = ?")
            .arg(lines),
        params);
    return rs.recordCount() > 0 ? rs.value(QStringLiteral("Opening")).toDouble() : 0.0;
}

} // namespace stock

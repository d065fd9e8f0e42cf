#include "stockrule.h"

#include <QStringList>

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

// The per-product sums of the lines that pass a date condition, read only when a condition on
// the vouchers holds. The lines are read in their narrow form (product, date, direction,
// quantities), in one pass over the index that holds them. The vouchers' condition stands in a
// one-row source read before the lines: SQLite tests a condition that holds a subquery at every
// line, so in the WHERE clause a false one would still walk every line of the clinic.
QString lineSums(const QString& sums, const QString& vouchers, const QString& dateCondition,
                 const Conditions& lines)
{
    return QStringLiteral("SELECT ProductID, %1 FROM (SELECT 1 AS Guard WHERE %2) g "
                          "CROSS JOIN vw_StockLines WHERE %3%4 GROUP BY ProductID")
        .arg(sums, vouchers, dateCondition, lines.sql);
}

// Probes of the voucher date index that read no line: whether a voucher is dated before the
// bound day; whether one is dated before the first or after the second bound day, or has none.
const QString kVoucherBefore =
    QStringLiteral("EXISTS (SELECT 1 FROM Voucher WHERE VoucherDate < ?)");
const QString kVoucherOutside =
    QStringLiteral("(EXISTS (SELECT 1 FROM Voucher WHERE VoucherDate < ?) "
                   "OR EXISTS (SELECT 1 FROM Voucher WHERE VoucherDate > ?) "
                   "OR EXISTS (SELECT 1 FROM Voucher WHERE VoucherDate IS NULL))");

// The period's per-product In and Out sums (bound: from, to, from, to, the lines' values,
// from, to, the lines' values). When every voucher lies in the period, so does every line: the
// sums are then those of all the lines, read from the stock index alone. Matching each line to
// its voucher's date instead costs a lookup per line and, on SQLite, a sort of every line;
// over all dates that outgrows the clinic. The choice is made within the one statement, so
// that a voucher saved meanwhile cannot fall between the choice and the sums.
QString periodSums(const Conditions& lines)
{
    const QString dated =
        lineSums(QStringLiteral("SUM(InQuantity) AS InQuantity, SUM(OutQuantity) AS OutQuantity"),
                 kVoucherOutside, QStringLiteral("VoucherDate BETWEEN ? AND ?"), lines);
    // The view's In and Out quantities, taken from the lines without their vouchers.
    const QString every =
        QStringLiteral("SELECT ProductID, "
                       "SUM(CASE WHEN InOrOut = 'In' THEN COALESCE(Quantity, 0) ELSE 0 END), "
                       "SUM(CASE WHEN InOrOut = 'Out' THEN COALESCE(Quantity, 0) ELSE 0 END) "
                       "FROM VoucherDetails WHERE ProductID IS NOT NULL AND NOT %1%2 "
                       "GROUP BY ProductID")
            .arg(kVoucherOutside, lines.sql);
    return dated + QStringLiteral(" UNION ALL ") + every;
}

} // namespace

db::Recordset productStock(const db::Connection& connection, const ProductFilter& filter,
                           const QDate& from, const QDate& to, bool showAll, StockColumns columns)
{
    const Conditions lines = lineConditions(filter);
    const Conditions products = productConditions(filter, QStringLiteral("p."));
    const QString opening = QStringLiteral("COALESCE(p.Opening, 0) + COALESCE(b.Quantity, 0)");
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

    // The lines before the period are read only when a voucher is dated before it.
    QString sql =
        QStringLiteral("SELECT %1 FROM vw_ProductsInfo p "
                       "LEFT JOIN (%2) b ON b.ProductID = p.ProductID "
                       "LEFT JOIN (%3) m ON m.ProductID = p.ProductID "
                       "WHERE 0 = 0%4")
            .arg(select,
                 lineSums(QStringLiteral("SUM(InQuantity) - SUM(OutQuantity) AS Quantity"),
                          kVoucherBefore, QStringLiteral("VoucherDate < ?"), lines),
                 periodSums(lines), products.sql);
    if (!showAll)
        sql += QStringLiteral(" AND ABS(%1 + %2 - %3) > 0.000000001").arg(opening, in, out);
    sql += QStringLiteral(" ORDER BY p.ProductTitle");

    QVariantList params;
    params << from << from << lines.params;                          // before the period
    params << from << to << from << to << lines.params << from << to // in the period
           << lines.params;
    params << products.params;
    return connection.execute(sql, params);
}

double ProductOpeningQty(const db::Connection& connection, int productId, const QDate& asOf,
                         bool allDates)
{
    QString lines = QStringLiteral("SELECT SUM(InQuantity) - SUM(OutQuantity) FROM vw_StockLines "
                                   "WHERE ProductID = ?");
    QVariantList params{productId};
    if (!allDates) {
        lines += QStringLiteral(" AND VoucherDate < ?");
        params << asOf;
    }
    params << productId;
    const db::Recordset rs = connection.execute(
        QStringLiteral("SELECT COALESCE(Opening, 0) + COALESCE((%1), 0) AS Opening "
                       "FROM ProductsInfo WHERE ProductID = ?")
            .arg(lines),
        params);
    return rs.recordCount() > 0 ? rs.value(QStringLiteral("Opening")).toDouble() : 0.0;
}

} // namespace stock

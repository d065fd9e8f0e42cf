#include "stockrule.h"

#include <QStringList>

namespace stock {

namespace {

// The lines of the products of the filter, as conditions on vw_StockDetail or on a view
// with the same product columns, with their bound values.
struct Conditions
{
    QString sql;
    QVariantList params;
};

Conditions productConditions(const ProductFilter& filter, const QString& qualifier = {})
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

// The per-product sums of the lines that pass a date condition; the product conditions repeat
// inside so that only the chosen products' lines are read.
QString lineSums(const QString& sums, const QString& dateCondition, const Conditions& products)
{
    return QStringLiteral("SELECT ProductID, %1 FROM vw_StockDetail WHERE %2%3 GROUP BY ProductID")
        .arg(sums, dateCondition, products.sql);
}

} // namespace

db::Recordset productStock(const db::Connection& connection, const ProductFilter& filter,
                           const QDate& from, const QDate& to, bool showAll, StockColumns columns)
{
    const Conditions products = productConditions(filter);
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

    QString sql =
        QStringLiteral("SELECT %1 FROM vw_ProductsInfo p "
                       "LEFT JOIN (%2) b ON b.ProductID = p.ProductID "
                       "LEFT JOIN (%3) m ON m.ProductID = p.ProductID "
                       "WHERE 0 = 0%4")
            .arg(select,
                 lineSums(QStringLiteral("SUM(InQuantity) - SUM(OutQuantity) AS Quantity"),
                          QStringLiteral("VoucherDate < ?"), products),
                 lineSums(QStringLiteral("SUM(InQuantity) AS InQuantity, "
                                         "SUM(OutQuantity) AS OutQuantity"),
                          QStringLiteral("VoucherDate BETWEEN ? AND ?"), products),
                 productConditions(filter, QStringLiteral("p.")).sql);
    if (!showAll)
        sql += QStringLiteral(" AND ABS(%1 + %2 - %3) > 0.000000001").arg(opening, in, out);
    sql += QStringLiteral(" ORDER BY p.ProductTitle");

    QVariantList params;
    params << from << products.params << from << to << products.params << products.params;
    return connection.execute(sql, params);
}

double ProductOpeningQty(const db::Connection& connection, int productId, const QDate& asOf,
                         bool allDates)
{
    QString lines = QStringLiteral("SELECT SUM(InQuantity) - SUM(OutQuantity) FROM vw_StockDetail "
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

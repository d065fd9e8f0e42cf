#include "numbering.h"

#include <QRegularExpression>

namespace numbering {

namespace {

// Table and column names are program constants; refuse anything else before it reaches SQL.
void requireIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw db::Error(QStringLiteral("Not a table or column name: %1").arg(name));
}

qint64 nextAfter(const db::Recordset& rs)
{
    if (rs.isEmpty() || rs.value(0).isNull())
        return 1;
    return rs.value(0).toLongLong() + 1;
}

} // namespace

int nextCode(const db::Connection& connection, const QString& table, const QString& codeColumn)
{
    requireIdentifier(table);
    requireIdentifier(codeColumn);
    return int(nextAfter(connection.execute(
        QStringLiteral("SELECT MAX(%1) AS MaxCode FROM %2").arg(codeColumn, table))));
}

int nextSegmentCode(const db::Connection& connection, int segmentGroupId)
{
    if (segmentGroupId == 0)
        return nextCode(connection, QStringLiteral("SegmentInfo"), QStringLiteral("SegmentCode"));
    return int(nextAfter(connection.execute(
        QStringLiteral(
            "SELECT MAX(SegmentCode) AS MaxCode FROM SegmentInfo WHERE SegmentGroupID = ?"),
        {segmentGroupId})));
}

int nextPatientId(const db::Connection& connection)
{
    return int(nextAfter(
        connection.execute(QStringLiteral("SELECT MAX(PatientID) AS MxVNo FROM PatientsInfo"))));
}

qint64 nextVoucherNo(const db::Connection& connection, const QString& prefix)
{
    const db::Dialect& sql = connection.dialect();
    const QString numberPart = QStringLiteral("substr(VoucherNo, 4)");
    QString query = QStringLiteral("SELECT MAX(%1) AS NextVNo FROM Voucher WHERE %2")
                        .arg(sql.toInteger(numberPart), sql.isWholeNumber(numberPart));
    QVariantList params;
    if (!prefix.isEmpty()) {
        query += QStringLiteral(" AND ") + sql.likePrefix(QStringLiteral("VoucherNo"));
        params << db::Dialect::likePrefixValue(prefix + QLatin1Char('-'));
    }
    return nextAfter(connection.execute(query, params));
}

} // namespace numbering

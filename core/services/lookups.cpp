#include "lookups.h"

namespace services {

namespace {

// The first row's first column, or an invalid value when there is no row or it is Null.
QVariant firstValue(const db::Connection& connection, const QString& sql,
                    const QVariantList& params)
{
    const db::Recordset rs = connection.execute(sql, params);
    if (rs.recordCount() < 1)
        return {};
    return rs.value(0);
}

// A whole number that fits a 32-bit key or code; 0 for Null or anything else.
int wholeNumber(const QVariant& value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<qint32>::max())
        return 0;
    return int(number);
}

int lookUpNumber(const db::Connection& connection, const QString& sql, const QVariantList& params)
{
    return wholeNumber(firstValue(connection, sql, params));
}

QString lookUpText(const db::Connection& connection, const QString& sql, const QVariantList& params)
{
    return firstValue(connection, sql, params).toString();
}

bool hasEmployees(const db::Connection& connection)
{
    return connection.hasTable(QStringLiteral("Employees"));
}

} // namespace

int GetProductID(const db::Connection& connection, int productCode)
{
    return lookUpNumber(connection,
                        QStringLiteral("Select ProductID from ProductsInfo Where ProductCode = ?"),
                        {productCode});
}

QString GetProductCode(const db::Connection& connection, int productId)
{
    return lookUpText(connection,
                      QStringLiteral("Select ProductCode from ProductsInfo Where ProductID = ?"),
                      {productId});
}

int GetProductDoseID(const db::Connection& connection, int productId)
{
    return lookUpNumber(connection,
                        QStringLiteral("Select DoseID from ProductsInfo Where ProductID = ?"),
                        {productId});
}

int GetSegmentGroupID(const db::Connection& connection, int segmentGroupCode)
{
    return lookUpNumber(
        connection,
        QStringLiteral("Select SegmentGroupID from SegmentGroupInfo Where SegmentGroupCode = ?"),
        {segmentGroupCode});
}

int GetSegmentGroupCode(const db::Connection& connection, int segmentGroupId)
{
    return lookUpNumber(
        connection,
        QStringLiteral("Select SegmentGroupCode from SegmentGroupInfo Where SegmentGroupID = ?"),
        {segmentGroupId});
}

int GetSegmentID(const db::Connection& connection, int segmentGroupId, int segmentCode)
{
    return lookUpNumber(connection,
                        QStringLiteral("Select SegmentID from SegmentInfo Where SegmentGroupID = "
                                       "? And SegmentCode = ?"),
                        {segmentGroupId, segmentCode});
}

int GetSegmentCode(const db::Connection& connection, int segmentGroupId, int segmentId)
{
    return lookUpNumber(connection,
                        QStringLiteral("Select SegmentCode from SegmentInfo Where SegmentGroupID "
                                       "= ? And SegmentID = ?"),
                        {segmentGroupId, segmentId});
}

int GetOtherDetailID(const db::Connection& connection, int otherDetailCode)
{
    return lookUpNumber(
        connection,
        QStringLiteral("Select OtherDetailID from OtherDetailInfo Where OtherDetailCode = ?"),
        {otherDetailCode});
}

int GetOtherDetailCode(const db::Connection& connection, int otherDetailId)
{
    return lookUpNumber(
        connection,
        QStringLiteral("Select OtherDetailCode from OtherDetailInfo Where OtherDetailID = ?"),
        {otherDetailId});
}

int GetDoseID(const db::Connection& connection, int doseCode)
{
    return lookUpNumber(
        connection, QStringLiteral("Select DoseID from DoseInfo Where DoseCode = ?"), {doseCode});
}

int GetDoseCode(const db::Connection& connection, int doseId)
{
    return lookUpNumber(connection,
                        QStringLiteral("Select DoseCode from DoseInfo Where DoseID = ?"), {doseId});
}

int GetEmployeeID(const db::Connection& connection, const QString& employeeCode)
{
    if (!hasEmployees(connection))
        return 0;
    // The code column is compared as text on both engines, so any typed code is harmless.
    return lookUpNumber(
        connection,
        QStringLiteral(
            "Select EmployeeID from Employees Where CAST(EmployeeCode AS VARCHAR(50)) = ?"),
        {employeeCode});
}

QString GetEmployeeCode(const db::Connection& connection, int employeeId)
{
    if (!hasEmployees(connection))
        return {};
    return lookUpText(connection,
                      QStringLiteral("Select EmployeeCode from Employees Where EmployeeID = ?"),
                      {employeeId});
}

} // namespace services

// The upgrade steps of the clinic schema.
#include "schema.h"

#include <optional>

namespace schema {

namespace {

// The numbered columns that step 2 makes unique: each table with its columns, the code last.
struct NumberedColumns
{
    QString table;
    QStringList columns;
};

const QList<NumberedColumns>& numberedColumns()
{
    static const QList<NumberedColumns> list = {
        {QStringLiteral("Voucher"), {QStringLiteral("VoucherNo")}},
        {QStringLiteral("DepartmentInfo"), {QStringLiteral("DepartmentCode")}},
        {QStringLiteral("CityInfo"), {QStringLiteral("CityCode")}},
        {QStringLiteral("AddressInfo"), {QStringLiteral("AddressCode")}},
        {QStringLiteral("DiagnosisInfo"), {QStringLiteral("DiagnosisCode")}},
        {QStringLiteral("OtherDetailInfo"), {QStringLiteral("OtherDetailCode")}},
        {QStringLiteral("DoseInfo"), {QStringLiteral("DoseCode")}},
        {QStringLiteral("SegmentGroupInfo"), {QStringLiteral("SegmentGroupCode")}},
        {QStringLiteral("GroupInfo"), {QStringLiteral("GroupCode")}},
        {QStringLiteral("CategoryInfo"), {QStringLiteral("CategoryCode")}},
        {QStringLiteral("VoucherTypeInfo"), {QStringLiteral("VoucherTypeCode")}},
        {QStringLiteral("SegmentInfo"),
         {QStringLiteral("SegmentGroupID"), QStringLiteral("SegmentCode")}},
    };
    return list;
}

// The values stored more than once in one table's numbered columns, one line each, as
// "Voucher.VoucherNo OA-5 (2 rows)" or "SegmentInfo.SegmentGroupID, SegmentCode 2, 7 (2 rows)".
QStringList repeatedValues(const db::Connection& connection, const NumberedColumns& numbered)
{
    const QString columns = numbered.columns.join(QStringLiteral(", "));
    QString notNull;
    for (const QString& column : numbered.columns)
        notNull += QStringLiteral(" AND %1 IS NOT NULL").arg(column);
    const QString sql = QStringLiteral("SELECT %1, COUNT(*) AS Repeated FROM %2 WHERE 0=0%3 "
                                       "GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1")
                            .arg(columns, numbered.table, notNull);
    QStringList lines;
    db::Recordset rows = connection.execute(sql);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        QStringList values;
        for (const QString& column : numbered.columns)
            values << rows.text(column);
        lines << QStringLiteral("%1.%2 %3 (%4 rows)")
                     .arg(numbered.table, columns, values.join(QStringLiteral(", ")))
                     .arg(rows.integer(QStringLiteral("Repeated")));
    }
    return lines;
}

// Refuses the unique indexes while any number is stored twice; the words list every one, so
// that they can be renumbered first.
QString refuseRepeatedNumbers(const db::Connection& connection)
{
    QStringList lines;
    for (const NumberedColumns& numbered : numberedColumns())
        lines += repeatedValues(connection, numbered);
    if (lines.isEmpty())
        return {};
    return QStringLiteral("These numbers are stored more than once. Give each repeated row a "
                          "number of its own, then upgrade again:\n") +
           lines.join('\n');
}

// Every change to the schema (a table, column, index, view or seed row) is a step here: add
// one row at the end, numbered one above the row before it, and its two scripts under
// steps/, "<script>.sqlite.sql" and "<script>.postgresql.sql" (each statement ends with ";"
// at a line end; on PostgreSQL a seed row given its own key moves its identity past it). A
// new database is made as version 1 followed by every step, so a new and an upgraded
// database are the same. A step that could meet data it cannot take (e.g. rows that a new
// unique index would find twice) gives a check, which runs first and returns the words that
// refuse the upgrade, or an empty text:
//     {2, QStringLiteral("002-unique-voucher-numbers"), refuseDuplicateVoucherNumbers},
const QList<Step> kSteps = {
    {2, QStringLiteral("002-unique-numbers"), refuseRepeatedNumbers},
    {3, QStringLiteral("003-voucher-number-parts"), {}},
    {4, QStringLiteral("004-table-changes"), {}},
    {5, QStringLiteral("005-stock-lines"), {}},
    {6, QStringLiteral("006-staff-and-parties"), {}},
    {7, QStringLiteral("007-general-type-discontinued"), {}},
    {8, QStringLiteral("008-voucher-counts"), {}},
    {9, QStringLiteral("009-numbers-taken-in-one-call"), {}},
    {10, QStringLiteral("010-voucher-patient-names"), {}},
    {11, QStringLiteral("011-numbers-held-briefly"), {}},
    {12, QStringLiteral("012-save-keys"), {}},
    {13, QStringLiteral("013-stock-line-dates"), {}},
    {14, QStringLiteral("014-voucher-patient-rows"), {}},
    {15, QStringLiteral("015-product-titles-patient-changes"), {}},
    {16, QStringLiteral("016-patient-counts"), {}},
    {17, QStringLiteral("017-visit-date-order"), {}},
};

std::optional<QList<Step>>& overridden()
{
    static std::optional<QList<Step>> list;
    return list;
}

} // namespace

const QList<Step>& steps()
{
    return overridden() ? *overridden() : kSteps;
}

StepsOverride::StepsOverride(QList<Step> steps)
{
    overridden() = std::move(steps);
}

StepsOverride::~StepsOverride()
{
    overridden().reset();
}

} // namespace schema

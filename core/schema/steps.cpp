// The upgrade steps of the clinic schema.
#include "schema.h"

#include <optional>

namespace schema {

namespace {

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
    {2, QStringLiteral("002-table-changes"), {}},
    {3, QStringLiteral("003-stock-lines"), {}},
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

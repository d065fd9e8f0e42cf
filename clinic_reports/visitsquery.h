#pragma once

#include "platform/db/connection.h"
#include "platform/report/report.h"

#include <QDate>
#include <QString>
#include <optional>

namespace clinic_reports {

// The seven styles of the visits and operative report, in the order of its style list.
enum class VisitStyle
{
    Visits,
    Operative,
    Physio,
    PopDressing,
    RevisitsDue,
    Visitors,
    VitalSigns
};

enum class PanelFilter
{
    All,
    PanelCase,
    NoPanelCase
};

enum class SexFilter
{
    All,
    Male,
    Female
};

// What the report is narrowed by; an absent key narrows nothing.
struct VisitFilter
{
    VisitStyle style = VisitStyle::Visits;
    std::optional<int> address;
    std::optional<QString> voucherType;
    std::optional<int> patient;
    QDate from;
    QDate to;
    PanelFilter panel = PanelFilter::All;
    SexFilter sex = SexFilter::All;
};

// The rows of one style, with the columns its design reads, ordered by date and voucher.
db::Recordset visitRows(const db::Connection& db, const VisitFilter& filter);
// The same rows in the same order, read a slice of `slice` rows at a time as a streamed
// report asks for them (the first slice at most 200, for the first page).
report::RowStream visitRowStream(const db::Connection& db, const VisitFilter& filter,
                                 int slice = 2000);

} // namespace clinic_reports

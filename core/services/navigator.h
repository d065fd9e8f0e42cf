#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <QVariantList>

namespace services {

// The moves of the record navigator; any other (positive) value opens the record with that key.
enum NavigateMode : int
{
    NavigateNewest = 0,
    NavigateFirst = -1,
    NavigatePrevious = -2,
    NavigateNext = -3,
    NavigateLast = -4
};

// What each register and voucher screen keeps for its record navigator and passes to every
// call of NavigateRecords.
//
// BaseSQL is a program constant: a SELECT over the screen's table that returns its key column
// under the key's own name, names the table itself after FROM, and may end with a filter that
// begins with " WHERE " and runs to the end of the text (no ORDER BY). The filter is reused in
// sub-queries over the table alone, so it may name only that table's columns. Every value
// in BaseSQL is a "?" placeholder (outside quoted literals), and BaseParams holds the bound
// values in the order of the placeholders.
struct NavigatorState
{
    QString BaseSQL;
    QVariantList BaseParams;

    db::Recordset Rs;          // the current record, or no row
    double RecordPosition = 0; // 1-based position in ascending key order; 0 when empty
    double MaxID = 0;          // largest key of the set at the last completed move
    double MinID = 0;          // smallest key of the set at the last completed move
    qint32 CurrentID = 0;      // key of the current record; 0 when the set is empty
    double RecordCount = 0;    // rows of the set
    double TableCount = 0;     // rows of the table that pass the base query's filter

    // The navigator's own: what the counters above were counted over, and the change marker
    // at that time: the table's own where the database keeps one, else the database's. While
    // it stands, a move counts nothing again; after one row inserted or deleted, a move
    // adjusts the counters instead.
    struct CountedOver
    {
        QString sql;
        QVariantList params;
        QString table;
        QString key;
        QVariant changeMarker;    // invalid: nothing counted yet, or no marker to trust
        bool tableMarker = false; // changeMarker counts the rows inserted and deleted
        bool keptCounts = false;  // the counters were read from kept counts
    } Counted;
};

enum class NavigateResult
{
    Moved,         // the asked record is current
    AtFirstRecord, // a previous move at the first record: told, nothing changed
    AtLastRecord,  // a next move at the last record: told, nothing changed
    MovedToNewest  // the asked record no longer exists: the newest record is current
};

// Moves to the newest, first, previous, next or last record of the set, or to the record whose
// key is mode, and refreshes the counters. The first and last moves go to the stored MinID and
// MaxID; the previous and next moves are refused with a message while the stored counters say
// the current record is at that end. When the target record no longer exists (deleted on
// another workstation, or a key outside the set), the navigator shows the newest record.
// Database errors throw db::Error and leave the state as it was.
//
// The record is read afresh on every move. The counters stand while the table has not
// changed since the last completed move, and the position follows from the move. After one
// row inserted into or deleted from the table (by this or another connection) they are
// adjusted where the move shows which row it was: the newly shown record above the largest
// key, or the record shown before that is gone. After any other change they are counted
// afresh. The voucher screens' sets (the vouchers of one number prefix, or of the types that
// VoucherTypeInfo lists) and the patient register's (every patient) are never counted: their
// count and every position are read from the kept counts of VoucherCounts and PatientCounts,
// which each saving transaction brings up to date, so a move costs the same on a clinic of
// any size.
NavigateResult NavigateRecords(const db::Connection& connection, NavigatorState& state,
                               const QString& tableName, const QString& keyField, int mode);

// The keys of the set's records that also meet condition (over the table's own columns, its
// values bound from params), in ascending order. The condition joins the base query's own
// filter, so the table's indexes serve it.
db::Recordset FindInSet(const db::Connection& connection, const NavigatorState& state,
                        const QString& keyField, const QString& condition,
                        const QVariantList& params);

// The filter tail of a query: from the first " WHERE " (any letter case) after which the
// text holds as many "(" as ")" to the end, starting with the space before WHERE. Returns
// false and leaves whereTail alone when there is none.
bool FindOuterWhere(const QString& sql, QString& whereTail);

// How many "?" placeholders the text holds outside quoted literals and quoted names.
int countPlaceholders(QStringView sql);

} // namespace services

#include "navigator.h"

#include "numbering.h"
#include "platform/ui/messagebox.h"

namespace services {

namespace {

const QString kWhere = QStringLiteral(" WHERE ");

// The keys of a block of kept counts (VoucherCounts, PatientCounts): a position sums the blocks
// below the record's own and counts the few rows of its block.
constexpr qint64 kCountBlock = 2048;
// Whether any voucher has no number, read from the number's index alone.
const QString kAnyUnnumbered = QStringLiteral(
    "(SELECT COUNT(*) FROM (SELECT 1 FROM Voucher WHERE VoucherNo IS NULL LIMIT 1) AS Unnumbered)");
// Whether any patient has a key below zero, which a block (the key divided towards zero) does
// not keep in order, read from the key's index alone.
const QString kAnyBelowZero =
    QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM PatientsInfo WHERE PatientID < 0 LIMIT "
                   "1) AS BelowZero)");

// The first position from which the text holds as many "(" as ")" and begins with word (any
// letter case); -1 when there is none.
qsizetype findBalanced(QStringView text, QStringView word, qsizetype from = 0)
{
    for (qsizetype i = from; i + word.size() <= text.size(); ++i) {
        if (text.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            continue;
        const QStringView rest = text.mid(i);
        if (rest.count('(') == rest.count(')'))
            return i;
    }
    return -1;
}

// The base query split at its filter: the values of the placeholders before the filter and
// of those inside it.
struct BaseQuery
{
    QString sql;
    QVariantList params;
    bool hasTail = false;
    QString tail;
    QVariantList tailParams;
    // The set is the table's rows under the filter, one row each (no joins): then the
    // sub-queries over the table alone walk exactly the set.
    bool overTableAlone = false;

    BaseQuery(const QString& baseSql, const QVariantList& baseParams, const QString& table)
        : sql(baseSql), params(baseParams)
    {
        hasTail = FindOuterWhere(sql, tail);
        const QStringView head = QStringView(sql).left(sql.size() - tail.size());
        if (hasTail)
            tailParams = params.mid(countPlaceholders(head));
        // The FROM part of the head names the table and nothing else.
        const QString from = QStringLiteral(" FROM ");
        qsizetype at = -1;
        for (qsizetype i = findBalanced(head, from); i >= 0; i = findBalanced(head, from, i + 1))
            at = i;
        overTableAlone =
            at >= 0 &&
            head.mid(at + from.size()).trimmed().compare(table, Qt::CaseInsensitive) == 0;
    }

    // The filter for a sub-query over the table alone, with room for one more condition.
    QString filterAnd() const { return hasTail ? tail + QStringLiteral(" AND ") : kWhere; }
    QString filter() const { return hasTail ? tail : QString(); }
};

struct Statement
{
    QString sql;
    QVariantList params;
};

// The key condition of the record query. The neighbours and the newest are found by an
// ordered look-up that stops at the first row, which both engines answer from the key's index.
Statement keyCondition(const BaseQuery& base, const QString& table, const QString& key, int mode,
                       const NavigatorState& state)
{
    const QString column = table + '.' + key;
    const QString first = QStringLiteral("=(Select ") + key + QStringLiteral(" From ") + table;
    switch (mode) {
    case NavigateNewest:
        return {column + first + base.filter() + QStringLiteral(" Order By ") + key +
                    QStringLiteral(" DESC LIMIT 1)"),
                base.tailParams};
    case NavigateFirst:
        return {column + QStringLiteral("=?"), {qint64(state.MinID)}};
    case NavigatePrevious:
        return {column + first + base.filterAnd() + key + QStringLiteral("<? Order By ") + key +
                    QStringLiteral(" DESC LIMIT 1)"),
                base.tailParams + QVariantList{qint64(state.CurrentID)}};
    case NavigateNext:
        return {column + first + base.filterAnd() + key + QStringLiteral(">? Order By ") + key +
                    QStringLiteral(" LIMIT 1)"),
                base.tailParams + QVariantList{qint64(state.CurrentID)}};
    case NavigateLast:
        return {column + QStringLiteral("=?"), {qint64(state.MaxID)}};
    default:
        return {column + QStringLiteral("=?"), {qint64(mode)}};
    }
}

// A number from the first row of a statement; 0 when there is no row or it is Null.
double firstNumber(const db::Connection& connection, const QString& sql, const QVariantList& params)
{
    const db::Recordset rs = connection.execute(sql, params);
    return rs.isEmpty() ? 0 : rs.value(0).toDouble();
}

struct Marker
{
    QVariant value; // invalid inside a transaction or when the engine gives none
    bool perTable = false;
};

// The table's own change marker where the database keeps one (the rows inserted and deleted
// so far); else a value that changes whenever the database may have changed: this
// connection's own writes and other connections' commits (SQLite), or any write to the
// server's log (PostgreSQL). Inside a transaction there is none: then every move counts again.
Marker changeMarker(const db::Connection& connection, const QString& table)
{
    if (connection.inTransaction())
        return {};
    try {
        const db::Recordset own = connection.execute(
            QStringLiteral("SELECT Changes FROM TableChanges WHERE TableName = ?"), {table});
        if (!own.isEmpty())
            return {own.value(0).toLongLong(), true};
    } catch (const db::Error&) {
        // A database without the markers: the database's own below.
    }
    try {
        const QString sql =
            connection.engine() == db::Engine::SQLite
                ? QStringLiteral("SELECT total_changes() || '/' || (SELECT data_version FROM "
                                 "pragma_data_version()) AS Marker")
                : QStringLiteral("SELECT CAST(pg_current_wal_insert_lsn() AS text) AS Marker");
        const db::Recordset rs = connection.execute(sql);
        return {rs.isEmpty() ? QVariant() : rs.value(0), false};
    } catch (const db::Error&) {
        return {};
    }
}

// The rows of a table of kept counts whose sums are the set's counts: the table, a condition
// over its columns and the values bound to it. Empty where the set is counted instead.
struct KeptSet
{
    QString counts;
    QString where;
    QVariantList params;
    // A query whose count is above zero while the set holds rows that the kept counts leave
    // out or misplace; then the set is counted in full.
    QString outside;
    // The set is the vouchers of the listed types: their keys in a range are counted in the
    // type's index, a few entries to a page, instead of in the vouchers' own wide rows.
    bool countedByType = false;
    explicit operator bool() const { return !counts.isEmpty(); }

    // The count rows of the set, with room for one more condition.
    QString rows() const { return QStringLiteral(" FROM ") + counts + kWhere + where; }
};

class Mover
{
public:
    Mover(const db::Connection& connection, NavigatorState& state, const QString& table,
          const QString& key)
        : c(connection), s(state), base(state.BaseSQL, state.BaseParams, table), table(table),
          key(key)
    {
    }

    // One completed move to the record that mode names. Returns false when that record does
    // not exist while the set is not empty.
    bool moveTo(int mode)
    {
        const bool sameBase = s.Counted.sql == base.sql && s.Counted.params == base.params &&
                              s.Counted.table == table && s.Counted.key == key;
        kept = keptSet();
        if (kept && !(sameBase && s.Counted.keptCounts) && !c.hasTable(kept.counts))
            kept = {};
        // PostgreSQL brings the kept counts up to date when the writer commits: inside a
        // transaction they do not show its own writes yet.
        if (kept && c.inTransaction() && c.engine() == db::Engine::PostgreSQL)
            kept = {};
        const Marker marker = changeMarker(c, table);
        const bool sameSet = marker.value.isValid() && s.Counted.changeMarker.isValid() &&
                             sameBase && s.Counted.tableMarker == marker.perTable &&
                             s.Counted.keptCounts == bool(kept);
        bool counted = sameSet && s.Counted.changeMarker == marker.value;
        // Kept counts are simply read again after any change.
        const bool oneRowChanged =
            !kept && sameSet && marker.perTable && base.overTableAlone &&
            marker.value.toLongLong() == s.Counted.changeMarker.toLongLong() + 1;
        const qint64 previousId = s.CurrentID;
        double previousPosition = s.RecordPosition;

        const Statement condition = keyCondition(base, table, key, mode, s);
        s.Rs =
            c.execute(base.sql + (base.hasTail ? QStringLiteral(" AND ") : kWhere) + condition.sql,
                      base.params + condition.params);
        const bool found = !s.Rs.isEmpty();
        const qint64 current = found ? s.Rs.value(key).toLongLong() : 0;

        if (!counted && oneRowChanged && found)
            counted = adjustForOneRow(current, mode, previousId, previousPosition);
        // The marker is read before counting, so a change while counting is seen next time.
        s.Counted = {base.sql, base.params, table, key, marker.value, marker.perTable, bool(kept)};
        if (!counted)
            countSet();
        s.CurrentID = 0;
        s.RecordPosition = 0;
        if (s.RecordCount <= 0)
            return true;
        if (!found)
            return false;
        s.CurrentID = qint32(current);
        s.RecordPosition = position(current, counted, mode, previousId, previousPosition);
        return true;
    }

private:
    QString navSet() const
    {
        return QStringLiteral(" From (") + base.sql + QStringLiteral(") NavSet");
    }

    // The kept counts that make up the set, when the database keeps them: every patient (the
    // patient register's set), the vouchers of one number prefix as the numbering reads them
    // (a voucher screen's set), or those of the types that VoucherTypeInfo lists (the
    // prescription screens').
    KeptSet keptSet() const
    {
        const auto same = [](const QString& a, const QString& b) {
            return a.simplified().compare(b, Qt::CaseInsensitive) == 0;
        };
        if (!base.overTableAlone)
            return {};
        if (same(table, QStringLiteral("PatientsInfo")) && same(key, QStringLiteral("PatientID")))
            return base.hasTail ? KeptSet{}
                                : KeptSet{QStringLiteral("PatientCounts"),
                                          QStringLiteral("0=0"),
                                          {},
                                          kAnyBelowZero};
        if (!same(table, QStringLiteral("Voucher")) || !same(key, QStringLiteral("VoucherID")))
            return {};
        const QString voucherCounts = QStringLiteral("VoucherCounts");
        if (base.tailParams.size() == 1 && !base.tailParams.first().toString().isEmpty() &&
            same(base.tail,
                 QStringLiteral("WHERE ") + numbering::voucherPrefixCondition(c.engine())))
            return {voucherCounts, QStringLiteral("Prefix = ?"), base.tailParams};
        // The kept types are in lower case; a voucher without a type counts under the empty
        // type, which no listed type names.
        if (base.tailParams.isEmpty() &&
            same(base.tail, QStringLiteral("WHERE 0=0 And VoucherType IN (SELECT VoucherType "
                                           "From VoucherTypeInfo)")))
            return {voucherCounts,
                    QStringLiteral("VoucherType <> '' AND VoucherType IN (SELECT "
                                   "lower(CAST(VoucherType AS text)) FROM VoucherTypeInfo)"),
                    {},
                    kAnyUnnumbered,
                    true};
        return {};
    }

    // The set's rows whose keys lie in a range, read by the key alone: SQLite would otherwise
    // walk the prefix's whole stretch of the numbering index for a few keys. Rows only counted
    // are read from the type's index where the set allows it: it holds the key beside the type.
    QString inKeyRange(const QString& upper, bool onlyCounted = false) const
    {
        QString keyed = table;
        if (c.engine() == db::Engine::SQLite)
            keyed += onlyCounted && kept.countedByType
                         ? QStringLiteral(" INDEXED BY ix_Voucher_VoucherType")
                         : QStringLiteral(" NOT INDEXED");
        return QStringLiteral(" From ") + keyed + base.filterAnd() + key +
               QStringLiteral(">=? AND ") + key + upper;
    }

    void countKept()
    {
        const db::Recordset blocks = c.execute(
            QStringLiteral("SELECT COALESCE(SUM(Rows), 0) AS RecCount, MIN(CASE WHEN Rows > 0 THEN "
                           "Block END) AS FirstBlock, MAX(CASE WHEN Rows > 0 THEN Block END) AS "
                           "LastBlock, ") +
                (kept.outside.isEmpty() ? QStringLiteral("0") : kept.outside) +
                QStringLiteral(" AS Outside") + kept.rows(),
            kept.params);
        // The program numbers every voucher it saves and gives every patient a key above
        // zero; other rows come from elsewhere (an older database), and while one is there the
        // set is counted in full.
        if (blocks.value(QStringLiteral("Outside")).toInt() > 0) {
            kept = {};
            s.Counted.keptCounts = false;
            return countSet();
        }
        s.RecordCount = s.TableCount = blocks.value(QStringLiteral("RecCount")).toDouble();
        s.MaxID = s.MinID = 0;
        if (s.RecordCount <= 0)
            return;
        const auto keys = [&](const QString& column) {
            const qint64 block = blocks.value(column).toLongLong();
            return base.tailParams + QVariantList{block * kCountBlock, (block + 1) * kCountBlock};
        };
        // The first and last key in order and not as MIN and MAX: with the set's condition
        // beside the range, PostgreSQL would read every voucher of the block for those.
        const QString range = QStringLiteral("SELECT ") + key + inKeyRange(QStringLiteral("<?")) +
                              QStringLiteral(" ORDER BY ") + key;
        const db::Recordset ends =
            c.execute(QStringLiteral("SELECT (") + range + QStringLiteral(" LIMIT 1) AS MnID, (") +
                          range + QStringLiteral(" DESC LIMIT 1) AS MxID"),
                      keys(QStringLiteral("FirstBlock")) + keys(QStringLiteral("LastBlock")));
        s.MinID = ends.value(QStringLiteral("MnID")).toDouble();
        s.MaxID = ends.value(QStringLiteral("MxID")).toDouble();
    }

    // The kept counts of the blocks below the record's own, and of its block's rows those
    // up to it, counted from the nearer end of the block.
    double keptPosition(qint64 current) const
    {
        const qint64 block = current / kCountBlock;
        const qint64 start = block * kCountBlock;
        const bool fromStart = current - start < kCountBlock / 2;
        const QString sql =
            QStringLiteral("SELECT (SELECT COALESCE(SUM(Rows), 0)") + kept.rows() +
            (fromStart ? QStringLiteral(" AND Block < ?) + (SELECT COUNT(*)")
                       : QStringLiteral(" AND Block <= ?) - (SELECT COUNT(*)")) +
            inKeyRange(fromStart ? QStringLiteral("<=?") : QStringLiteral("<?"), true) +
            QStringLiteral(") AS RecCount");
        const QVariantList range = fromStart ? QVariantList{start, current}
                                             : QVariantList{current + 1, start + kCountBlock};
        return firstNumber(c, sql, kept.params + QVariantList{block} + base.tailParams + range);
    }

    void countSet()
    {
        if (kept)
            return countKept();
        s.RecordCount =
            firstNumber(c, QStringLiteral("Select Count(*) as RecCount") + navSet(), base.params);
        s.TableCount = base.overTableAlone
                           ? s.RecordCount
                           : firstNumber(c,
                                         QStringLiteral("Select Count(*) as RecCount From ") +
                                             table + base.filter(),
                                         base.tailParams);
        s.MaxID = s.MinID = 0;
        if (s.RecordCount <= 0)
            return;
        const QString ordered =
            QStringLiteral("Select ") + key + navSet() + QStringLiteral(" Order By ") + key;
        s.MaxID = firstNumber(c, ordered + QStringLiteral(" DESC LIMIT 1"), base.params);
        s.MinID = firstNumber(c, ordered + QStringLiteral(" LIMIT 1"), base.params);
    }

    // One row was inserted into or deleted from the table since the counters were counted.
    // True when the move tells which and the counters (and the position the move starts
    // from) now stand for the set as it is; false when they must be counted afresh.
    bool adjustForOneRow(qint64 current, int mode, qint64 previousId, double& previousPosition)
    {
        // Keys only grow: a record above the largest key counted is the one inserted.
        if (current > qint64(s.MaxID)) {
            if (s.RecordCount <= 0)
                s.MinID = double(current);
            s.MaxID = double(current);
            s.RecordCount += 1;
            s.TableCount += 1;
            previousPosition = 0;
            return true;
        }
        if (previousId <= 0 || inSet(previousId))
            return false;
        // The record shown before is the one deleted; the move went to its neighbour.
        const bool wasMax = previousId == qint64(s.MaxID);
        const bool wasMin = previousId == qint64(s.MinID);
        if (wasMax && wasMin)
            return false;
        if (wasMax && mode == NavigatePrevious)
            s.MaxID = double(current);
        else if (wasMin && mode == NavigateNext)
            s.MinID = double(current);
        else if (wasMax || wasMin)
            return false;
        s.RecordCount -= 1;
        s.TableCount -= 1;
        // The next record takes the deleted one's place; the previous keeps its own.
        previousPosition += mode == NavigateNext ? -1 : 0;
        return true;
    }

    bool inSet(qint64 id) const
    {
        return !c.execute(QStringLiteral("SELECT ") + table + '.' + key + QStringLiteral(" FROM ") +
                              table + base.filterAnd() + table + '.' + key + QStringLiteral("=?"),
                          base.tailParams + QVariantList{id})
                    .isEmpty();
    }

    // The rows of the set whose key is not above current. Where the unchanged set and the move
    // tell it, nothing is counted; otherwise the smaller side of the set is counted.
    double position(qint64 current, bool counted, int mode, qint64 previousId,
                    double previousPosition)
    {
        if (current == qint64(s.MaxID))
            return s.RecordCount;
        if (current == qint64(s.MinID))
            return 1;
        if (counted && previousPosition > 0) {
            if (current == previousId)
                return previousPosition;
            if (base.overTableAlone && mode == NavigatePrevious)
                return previousPosition - 1;
            if (base.overTableAlone && mode == NavigateNext)
                return previousPosition + 1;
        }
        if (kept)
            return keptPosition(current);
        // SQLite would walk the table's rows by key range; a plus sign on the key keeps it on
        // the narrower index that the filter uses. PostgreSQL plans the range well itself.
        const QString keyTerm = c.engine() == db::Engine::SQLite ? '+' + key : key;
        const QString count = QStringLiteral("Select Count(*) as RecCount") + navSet() +
                              QStringLiteral(" Where ") + keyTerm;
        if (current - s.MinID <= s.MaxID - current)
            return firstNumber(c, count + QStringLiteral("<=?"),
                               base.params + QVariantList{current});
        return s.RecordCount -
               firstNumber(c, count + QStringLiteral(">?"), base.params + QVariantList{current});
    }

    const db::Connection& c;
    NavigatorState& s;
    const BaseQuery base;
    const QString table;
    const QString key;
    KeptSet kept; // empty: the set is counted
};

} // namespace

db::Recordset FindInSet(const db::Connection& connection, const NavigatorState& state,
                        const QString& keyField, const QString& condition,
                        const QVariantList& params)
{
    QString tail;
    const bool hasTail = FindOuterWhere(state.BaseSQL, tail);
    return connection.execute(state.BaseSQL + (hasTail ? QStringLiteral(" AND ") : kWhere) +
                                  condition + QStringLiteral(" ORDER BY ") + keyField,
                              state.BaseParams + params);
}

bool FindOuterWhere(const QString& sql, QString& whereTail)
{
    const qsizetype at = findBalanced(sql, kWhere);
    if (at < 0)
        return false;
    whereTail = sql.mid(at);
    return true;
}

int countPlaceholders(QStringView sql)
{
    int count = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            ++count;
        }
    }
    return count;
}

NavigateResult NavigateRecords(const db::Connection& connection, NavigatorState& state,
                               const QString& tableName, const QString& keyField, int mode)
{
    // The ends are judged by the counters of the last completed move.
    if (mode == NavigatePrevious && !(state.CurrentID > state.MinID)) {
        ui::showMessage(QStringLiteral("You are at the First Record..."), ui::Buttons::Ok,
                        ui::Icon::Information);
        return NavigateResult::AtFirstRecord;
    }
    if (mode == NavigateNext && !(state.CurrentID < state.MaxID)) {
        ui::showMessage(QStringLiteral("You are at the Last Record..."), ui::Buttons::Ok,
                        ui::Icon::Information);
        return NavigateResult::AtLastRecord;
    }

    NavigatorState next = state; // the caller's state changes only when every statement ran
    Mover mover(connection, next, tableName, keyField);
    NavigateResult result = NavigateResult::Moved;
    bool found = mover.moveTo(mode);
    // The record is gone (another workstation deleted it) or was never in the set: show the
    // newest record instead. The newest is found afresh each time, so a second try only
    // matters when it too was deleted in between.
    for (int attempt = 0; !found && attempt < 3; ++attempt) {
        result = NavigateResult::MovedToNewest;
        found = mover.moveTo(NavigateNewest);
    }
    state = next;
    return result;
}

} // namespace services

#include "navigator.h"

#include "platform/ui/messagebox.h"

namespace services {

namespace {

const QString kWhere = QStringLiteral(" WHERE ");

// The base query split at its filter: the values of the placeholders before the filter and
// of those inside it.
struct BaseQuery
{
    QString sql;
    QVariantList params;
    bool hasTail = false;
    QString tail;
    QVariantList tailParams;

    BaseQuery(const QString& baseSql, const QVariantList& baseParams)
        : sql(baseSql), params(baseParams)
    {
        hasTail = FindOuterWhere(sql, tail);
        if (hasTail) {
            const int head = countPlaceholders(QStringView(sql).left(sql.size() - tail.size()));
            tailParams = params.mid(head);
        }
    }

    // The filter for a sub-query over the table alone, with room for one more condition.
    QString filterAnd() const { return hasTail ? tail + QStringLiteral(" AND ") : kWhere; }
};

struct KeyCondition
{
    QString sql;
    QVariantList params;
};

KeyCondition keyCondition(const BaseQuery& base, const QString& table, const QString& key, int mode,
                          const NavigatorState& state)
{
    const QString column = table + '.' + key;
    switch (mode) {
    case NavigateNewest:
        return {column + QStringLiteral("=(Select Max(") + key + QStringLiteral(") From ") + table +
                    (base.hasTail ? base.tail : QString()) + ')',
                base.tailParams};
    case NavigateFirst:
        return {column + QStringLiteral("=?"), {qint64(state.MinID)}};
    case NavigatePrevious:
        return {column + QStringLiteral("=(Select MAX(") + key + QStringLiteral(") From ") + table +
                    base.filterAnd() + key + QStringLiteral("<?)"),
                base.tailParams + QVariantList{qint64(state.CurrentID)}};
    case NavigateNext:
        return {column + QStringLiteral("=(Select MIN(") + key + QStringLiteral(") From ") + table +
                    base.filterAnd() + key + QStringLiteral(">?)"),
                base.tailParams + QVariantList{qint64(state.CurrentID)}};
    case NavigateLast:
        return {column + QStringLiteral("=?"), {qint64(state.MaxID)}};
    default:
        return {column + QStringLiteral("=?"), {qint64(mode)}};
    }
}

double numberOrZero(const db::Recordset& rs, const QString& column)
{
    return rs.isEmpty() ? 0 : rs.value(column).toDouble();
}

// One completed move to the record that mode names. Returns false when that record does not
// exist while the set is not empty.
bool moveTo(const db::Connection& connection, const BaseQuery& base, NavigatorState& state,
            const QString& table, const QString& key, int mode)
{
    const KeyCondition condition = keyCondition(base, table, key, mode, state);
    const QString recordSql =
        base.sql + (base.hasTail ? QStringLiteral(" AND ") : kWhere) + condition.sql;
    state.Rs = connection.execute(recordSql, base.params + condition.params);

    const bool found = !state.Rs.isEmpty();
    const qint64 current = found ? state.Rs.value(key).toLongLong() : 0;

    // The counters in one pass over the set: the table count, the set's count and its
    // smallest and largest key, and the current record's position.
    const QString countersSql = QStringLiteral("Select (Select Count(*) From ") + table +
                                (base.hasTail ? base.tail : QString()) +
                                QStringLiteral(") as TableCnt, Count(*) as RecCount, MAX(") + key +
                                QStringLiteral(") as MxID, MIN(") + key +
                                QStringLiteral(") as MnID, SUM(CASE WHEN ") + key +
                                QStringLiteral("<=? THEN 1 ELSE 0 END) as RecPos From (") +
                                base.sql + QStringLiteral(") NavSet");
    const db::Recordset counters =
        connection.execute(countersSql, base.tailParams + QVariantList{current} + base.params);

    state.TableCount = numberOrZero(counters, QStringLiteral("TableCnt"));
    state.RecordCount = numberOrZero(counters, QStringLiteral("RecCount"));
    state.RecordPosition = 0;
    state.MaxID = 0;
    state.MinID = 0;
    state.CurrentID = 0;
    if (state.RecordCount <= 0)
        return true;
    state.MaxID = numberOrZero(counters, QStringLiteral("MxID"));
    state.MinID = numberOrZero(counters, QStringLiteral("MnID"));
    if (!found)
        return false;
    state.CurrentID = qint32(current);
    state.RecordPosition = numberOrZero(counters, QStringLiteral("RecPos"));
    return true;
}

} // namespace

bool FindOuterWhere(const QString& sql, QString& whereTail)
{
    const int length = int(sql.size());
    for (int i = 0; i + kWhere.size() <= length; ++i) {
        if (QStringView(sql).mid(i, kWhere.size()).compare(kWhere, Qt::CaseInsensitive) != 0)
            continue;
        const QStringView rest = QStringView(sql).mid(i);
        if (rest.count('(') == rest.count(')')) {
            whereTail = rest.toString();
            return true;
        }
    }
    return false;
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

    const BaseQuery base(state.BaseSQL, state.BaseParams);
    NavigatorState next = state; // the caller's state changes only when every statement ran
    NavigateResult result = NavigateResult::Moved;
    bool found = moveTo(connection, base, next, tableName, keyField, mode);
    // The record is gone (another workstation deleted it) or was never in the set: show the
    // newest record instead. The newest is found afresh each time, so a second try only
    // matters when it too was deleted in between.
    for (int attempt = 0; !found && attempt < 3; ++attempt) {
        result = NavigateResult::MovedToNewest;
        found = moveTo(connection, base, next, tableName, keyField, NavigateNewest);
    }
    state = next;
    return result;
}

} // namespace services

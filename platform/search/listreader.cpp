#include "listreader.h"

#include <QElapsedTimer>
#include <algorithm>

namespace search {

namespace {

// How long a stretch should take: a key typed meanwhile waits no longer than this. While a
// text is found the stretches are longer, fewer statements for the same rows: the user has
// just typed, and the next key rarely comes sooner.
constexpr double kListStretchMs = 6;
constexpr double kFindStretchMs = 12;
// The first stretches of the whole list and of a finding, in rows of the list; later
// stretches grow or shrink to take about their time each.
constexpr int kListStretch = 500;
constexpr int kFindStretch = 1000;
constexpr int kFewestRows = 100;
constexpr int kMostRows = 1000000;

} // namespace

ListReader::ListReader(const db::Connection& connection, const QString& sql,
                       const QVariantList& params, const QString& key, const QString& find,
                       const QString& keySource)
    : m_connection(connection), m_sql(sql), m_params(params), m_keyField(key),
      m_key(QStringLiteral("ListRows.") + key), m_find(QStringLiteral("ListRows.") + find),
      m_keySource(keySource), m_stretch(kListStretch)
{
}

void ListReader::find(const QString& text, bool beginsWith)
{
    m_last = QVariant();
    m_atEnd = false;
    if (text.isEmpty()) {
        m_condition.clear();
        m_conditionValue = QVariant();
        m_stretch = kListStretch;
        return;
    }
    const db::Dialect& dialect = m_connection.dialect();
    m_condition = QStringLiteral(" AND ") + dialect.holdsText(m_find);
    m_conditionValue = dialect.holdsTextValue(text, beginsWith);
    m_stretch = kFindStretch;
}

// The list's query as a table, from past the last key read.
QString ListReader::from() const
{
    return QStringLiteral(" FROM (") + m_sql + QStringLiteral(") ListRows WHERE ") + m_key +
           (m_last.isValid() ? QStringLiteral(" > ?") : QStringLiteral(" IS NOT NULL"));
}

// The keys in order, from past the last key read.
QString ListReader::keysFrom() const
{
    const QString key = QStringLiteral("Keys.") + m_keyField;
    return QStringLiteral("SELECT ") + key + QStringLiteral(" AS StretchEnd FROM (") + m_keySource +
           QStringLiteral(") Keys WHERE ") + key +
           (m_last.isValid() ? QStringLiteral(" > ?") : QStringLiteral(" IS NOT NULL")) +
           QStringLiteral(" ORDER BY ") + key;
}

QVariant ListReader::stretchEnd(int rows) const
{
    QVariantList params = m_keySource.isEmpty() ? m_params : QVariantList();
    if (m_last.isValid())
        params << m_last;
    params << rows - 1;
    const QString keys = m_keySource.isEmpty() ? QStringLiteral("SELECT ") + m_key +
                                                     QStringLiteral(" AS StretchEnd") + from() +
                                                     QStringLiteral(" ORDER BY ") + m_key
                                               : keysFrom();
    const db::Recordset end =
        m_connection.execute(keys + QStringLiteral(" LIMIT 1 OFFSET ?"), params);
    return end.isEmpty() ? QVariant() : end.value(0);
}

db::Recordset ListReader::next(int rows)
{
    if (m_atEnd)
        return {};
    const QVariant end = stretchEnd(std::max(rows, 1));
    QString sql = QStringLiteral("SELECT *") + from();
    QVariantList params = m_params;
    if (m_last.isValid())
        params << m_last;
    // Every row of the end key comes in this stretch, however many share it.
    if (end.isValid()) {
        sql += QStringLiteral(" AND ") + m_key + QStringLiteral(" <= ?");
        params << end;
    }
    if (!m_condition.isEmpty()) {
        sql += m_condition;
        params << m_conditionValue;
    }
    sql += QStringLiteral(" ORDER BY ") + m_key;
    db::Recordset found = m_connection.execute(sql, params);
    m_last = end;
    m_atEnd = !end.isValid();
    return found;
}

void ListReader::moveTo(const Position& position)
{
    m_last = position.last;
    m_atEnd = position.atEnd;
}

ListReader ListReader::on(const db::Connection& connection, double ms) const
{
    ListReader copy(*this);
    copy.m_connection = connection;
    copy.m_stretchMs = ms;
    return copy;
}

db::Recordset ListReader::next()
{
    QElapsedTimer clock;
    clock.start();
    db::Recordset rows = next(m_stretch);
    const double ms = std::max(clock.nsecsElapsed() / 1e6, 0.1);
    const double goal = m_stretchMs > 0         ? m_stretchMs
                        : m_condition.isEmpty() ? kListStretchMs
                                                : kFindStretchMs;
    const double scale = std::clamp(goal / ms, 0.5, 4.0);
    m_stretch = std::clamp(int(m_stretch * scale), kFewestRows, kMostRows);
    return rows;
}

} // namespace search

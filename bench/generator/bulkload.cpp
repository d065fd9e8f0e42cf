/*
 * Turns single rows into multi-row INSERT statements inside a chain of transactions. BulkInsert
 * gathers values in one flat list, runs a statement when its row limit is reached, and reports
 * each row to BulkLoad, which counts over all its tables. At rowsPerCommit the load flushes the
 * tables in the order they were made, commits and starts the next transaction. A caller must end
 * with finish, or the rows since the last commit are lost.
 */
#include "bulkload.h"

namespace generator {

namespace {

// Bound values per statement: far below SQLite's limit (32766), and large enough that the
// cost of a statement is spread over many rows.
constexpr int valuesPerStatement = 1000;
constexpr int maxRowsPerStatement = 100;

} // namespace

// Eleven columns give 1000 / 11 = 90 rows a statement; five would give 200, cut to 100. The column
// list must not be empty, as its size divides.
BulkInsert::BulkInsert(BulkLoad& load, const QString& table, const QStringList& columns)
    : m_load(load), m_table(table), m_columns(columns),
      m_rowsPerStatement(qBound(1, valuesPerStatement / int(columns.size()), maxRowsPerStatement))
{
    m_pending.reserve(m_rowsPerStatement * columns.size());
}

QString BulkInsert::statementText(int rows) const
{
    const QString row = QLatin1Char('(') +
                        QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columns.join(QStringLiteral(", ")),
             QStringList(rows, row).join(QLatin1Char(',')));
}

void BulkInsert::add(const QVariantList& values)
{
    Q_ASSERT(values.size() == m_columns.size());
    m_pending.append(values);
    if (m_pending.size() == m_rowsPerStatement * m_columns.size()) {
        if (!m_full)
            m_full = std::make_unique<db::Statement>(m_load.connection(),
                                                     statementText(m_rowsPerStatement));
        m_full->run(m_pending);
        m_pending.clear();
    }
    m_load.rowAdded();
}

void BulkInsert::flush()
{
    if (m_pending.isEmpty())
        return;
    db::Statement tail(m_load.connection(),
                       statementText(int(m_pending.size() / m_columns.size())));
    tail.run(m_pending);
    m_pending.clear();
}

BulkLoad::BulkLoad(db::Connection& connection, int rowsPerCommit, Progress afterCommit)
    : m_connection(connection), m_rowsPerCommit(qMax(1, rowsPerCommit)),
      m_afterCommit(std::move(afterCommit))
{
    m_transaction.emplace(m_connection);
}

// An unfinished load rolls back its open transaction (db::Transaction does so).
BulkLoad::~BulkLoad() = default;

BulkInsert& BulkLoad::table(const QString& table, const QStringList& columns)
{
    // Held by pointer, so the reference returned here stays good when later tables make the vector
    // grow.
    m_tables.push_back(std::make_unique<BulkInsert>(*this, table, columns));
    return *m_tables.back();
}

void BulkLoad::flush()
{
    for (auto& t : m_tables)
        t->flush();
}

void BulkLoad::rowAdded()
{
    if (++m_sinceCommit < m_rowsPerCommit)
        return;
    flush();
    m_transaction->commit();
    // The committed transaction goes before the callback runs, so the callback finds none open.
    m_transaction.reset();
    m_sinceCommit = 0;
    if (m_afterCommit)
        m_afterCommit();
    m_transaction.emplace(m_connection);
}

void BulkLoad::finish()
{
    flush();
    if (m_transaction) {
        m_transaction->commit();
        m_transaction.reset();
    }
    if (m_afterCommit)
        m_afterCommit();
}

} // namespace generator

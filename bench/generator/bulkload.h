#pragma once

#include "platform/db/connection.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace generator {

class BulkLoad;

// Rows of one table with a fixed column list, written many rows to one INSERT (a
// multi-row VALUES list): one statement per hundred rows instead of one per row, which is
// what makes loading millions of rows quick on both engines.
class BulkInsert
{
public:
    BulkInsert(BulkLoad& load, const QString& table, const QStringList& columns);

    // Appends one row; values in the order of the columns.
    void add(const QVariantList& values);
    // Writes the rows still waiting.
    void flush();

private:
    QString statementText(int rows) const;

    BulkLoad& m_load;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QVariantList m_pending;
    std::unique_ptr<db::Statement> m_full;
};

// A loading session on one connection: rows go in through BulkInsert tables, and every
// rowsPerCommit rows the waiting rows are written and the transaction is committed, so
// neither the engine's journal nor our buffers grow without bound.
class BulkLoad
{
public:
    using Progress = std::function<void()>;

    BulkLoad(db::Connection& connection, int rowsPerCommit, Progress afterCommit = {});
    ~BulkLoad();

    BulkInsert& table(const QString& table, const QStringList& columns);

    // Writes every waiting row; the transaction stays open.
    void flush();
    // Writes every waiting row and commits; no transaction is open afterwards.
    void finish();

    db::Connection& connection() { return m_connection; }

private:
    friend class BulkInsert;
    void rowAdded();

    db::Connection& m_connection;
    int m_rowsPerCommit;
    Progress m_afterCommit;
    qint64 m_sinceCommit = 0;
    std::vector<std::unique_ptr<BulkInsert>> m_tables;
    std::optional<db::Transaction> m_transaction;
};

} // namespace generator

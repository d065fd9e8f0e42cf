#pragma once

#include "error.h"
#include "recordset.h"
#include "rowdata.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// What one engine does for a Connection: SQLite through its C API on a connection Qt SQL
// opens, PostgreSQL through libpq.
// Values arrive checked (Connection::execute) and always travel as bound parameters.
class Backend
{
public:
    virtual ~Backend() = default;

    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Opens the database again after close(), or after the connection was lost; throws
    // db::Error when it cannot be opened.
    virtual void open(const QString& password) = 0;
    // False once the server has gone away (restart, network); true while closed on purpose.
    virtual bool isAlive() { return true; }

    // Runs one statement; the rows of a statement that returns rows go into rows. Returns
    // the rows the statement changed (0 for a query).
    virtual int run(const QString& sql, const QVariantList& params, RowData& rows) = 0;
    // Runs queries that only read, each into its own rows, in order. A server may be sent
    // them all at once, so that they cost one wait for its answer instead of one each.
    virtual void read(const QList<Query>& queries, std::vector<RowData>& rows)
    {
        rows.resize(queries.size());
        for (qsizetype i = 0; i < queries.size(); ++i)
            run(queries[i].sql, queries[i].params, rows[size_t(i)]);
    }
    // A statement run many times with new values (bulk loading).
    virtual std::function<void(const QVariantList&)> prepare(const QString& sql) = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // The user tables and views, and the columns of one of them as the schema names them.
    virtual QStringList tables() = 0;
    virtual QStringList columns(const QString& table) = 0;

    // The Qt handle of an SQLite connection; none on PostgreSQL.
    virtual QSqlDatabase sqlDatabase() const { return {}; }
    // The libpq connection string of a PostgreSQL connection (never with a password).
    virtual QString connectionString() const { return {}; }
};

// create: the file is made when it does not exist (a new database); otherwise a missing file
// is refused, also when the connection opens again later.
std::unique_ptr<Backend> openSqliteBackend(const QString& filePath, bool create);
std::unique_ptr<Backend> openPostgresBackend(const QString& conninfo, const QString& password);

} // namespace db

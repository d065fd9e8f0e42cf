#pragma once

#include "core/schema/schema.h"
#include "platform/db/connection.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testdb {

// The engines the database tests run on: "sqlite" always, "postgresql" when TIBRA_TEST_PG
// holds a connection string to a server where the tests may create databases. With
// TIBRA_REQUIRE_PG set, a missing server is a failure, not a skip.
QStringList engines();

// Adds an "engine" column and one row per engine, for a test's _data() function.
void addEngineRows();

// Upgrade steps of the tests' own (scripts in tests/support/steps): 2 adds a column with its
// index, a view and a seed row; 3 adds a table with seed rows. "t-broken" is a script whose
// second statement fails, for a step that breaks half-way.
QList<schema::Step> testSteps();

// Everything a database's schema is made of, one sorted line per item: its tables and views
// with their definitions, columns, indexes, constraints and triggers, and every row of every
// table. Two databases with the same lines have the same schema and seed rows.
QStringList describeSchema(const db::Connection& connection);

// One column of a recordset's rows as texts, in row order (a Null gives an empty text).
QStringList columnTexts(const db::Recordset& rows, const QString& column);

// Lines of a that b lacks and lines of b that a lacks ("-" and "+"), for a failure message.
QString schemaDifference(const QStringList& a, const QStringList& b);

// The bytes of a file (empty when it cannot be read): a database file compared before and
// after shows that it was left as it was.
QByteArray fileBytes(const QString& path);

// A fresh database on one engine, dropped again when the object goes. With the schema it
// holds every table, view and seed row of a new clinic database.
class TestDatabase
{
public:
    enum class Content
    {
        Empty,
        Schema
    };
    explicit TestDatabase(const QString& engine, Content content = Content::Schema);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    db::Connection& connection() { return m_connection; }
    // What db::Connection::open() takes to reach the same database again.
    QString target() const { return m_target; }
    // A second connection to the same database, as another workstation would have.
    db::Connection openAnother() const;

private:
    QString m_engine;
    QString m_target;
    QString m_pgName;
    std::unique_ptr<QTemporaryDir> m_dir;
    db::Connection m_connection;
};

} // namespace testdb

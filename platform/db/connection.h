#pragma once

#include "dialect.h"
#include "error.h"
#include "recordset.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {

// The one database connection of the program: an SQLite file (one workstation) or a
// PostgreSQL database (shared by workstations). A Connection is a cheap handle: copies
// refer to the same open connection, as gConnection refers to the log-in component's.
//
// Every value reaches SQL as a bound parameter ("?" placeholders); statement texts hold only
// fixed identifiers. Failures throw db::Error.
//
// SQLite runs through Qt SQL, PostgreSQL through libpq with the values as protocol
// parameters. When the connection has gone (a server restart, the network, a reconnect that
// failed while the server was down), every statement outside a transaction first tries once
// to connect again, with the session's password; inside a transaction the statement throws a
// db::Error of kind ConnectionLost and the transaction is over. Only close() keeps the
// connection closed until reopen().
class Connection
{
public:
    enum class OpenMode
    {
        Existing, // the SQLite file must exist and be a database
        Create    // a new SQLite file is made; an existing file is refused
    };

    Connection();

    static Connection openSqlite(const QString& path, OpenMode mode = OpenMode::Existing);
    // A libpq connection string ("host=... port=... dbname=... user=..."). The password, when
    // the server asks for one, comes from the standard password file (~/.pgpass or
    // PGPASSFILE) or from password; the program never stores it.
    static Connection openPostgres(const QString& conninfo, const QString& password = {});
    // "sqlite:<path>" or "postgresql:<conninfo>"; a bare path means an SQLite file.
    static Connection open(const QString& target, OpenMode mode = OpenMode::Existing);

    // True from opening until close(), also while the server cannot be reached: the next
    // statement tries to connect again.
    bool isOpen() const;
    // Closes the database on purpose (a restore replaces it): statements are refused until
    // reopen().
    void close();
    // Opens the same database again after close() (a restore replaced it), with this
    // connection's session settings: the command time-out, and on PostgreSQL notices below
    // warnings kept quiet. Copies of the handle are open again too. Nothing happens
    // while the connection is open. Throws db::Error when the database cannot be opened.
    // Without a password, the one given when the connection was opened is used again.
    void reopen(const QString& password = {});
    // How many database connections this program has made so far, opened or made again after
    // one was lost: a number that has moved on tells that a lost connection is back.
    static quint64 connectionsMade();

    // The PostgreSQL password given at opening (or the last reopen), held in memory for this
    // session only so that the dump tools and a reopen can use it; empty when the password
    // file served. Never stored, logged or shown.
    QString sessionPassword() const;
    Engine engine() const;
    const Dialect& dialect() const;

    // Runs one statement with its bound values; a statement that returns rows gives them all
    // as a static Recordset (an empty one otherwise). A text holding a NUL character is
    // refused before anything runs.
    Recordset execute(const QString& sql, const QVariantList& params = {}) const;
    // Runs queries that only read (no insert, update or delete), with their bound values, and
    // gives their rows in the same order. On PostgreSQL they go to the server together, for
    // the price of one wait; on SQLite they run one after another.
    QList<Recordset> read(const QList<Query>& queries) const;
    // Rows changed by the last execute().
    int rowsAffected() const;
    // Runs a script of statements separated by ";" at line ends (schema files).
    void executeScript(const QString& script) const;

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    // The identity key that this connection's last insert created, read from the insert
    // itself (a trigger's own inserts and sequences do not change it), inside a transaction
    // or outside one. Throws db::Error when the last insert created none (it wrote no row, it
    // failed, or its table has no generated key), when it returned rows of its own (the keys
    // are there), and after rows loaded in bulk by a Statement.
    qint64 lastInsertId() const;

    // Seconds a statement may run, or on SQLite wait for another workstation's lock (0: no
    // limit). 30 by default.
    void setCommandTimeout(int seconds);
    int commandTimeout() const;

    // For the main window's caption.
    QString serverName() const;
    QString databaseName() const;
    // The SQLite file; empty on PostgreSQL.
    QString filePath() const;

    // Case-blind checks against the schema, for names that come from data.
    bool hasTable(const QString& table) const;
    bool hasColumn(const QString& table, const QString& column) const;
    // The user tables and views of the database.
    QStringList tables() const;

    // The Qt handle of an SQLite connection, for code that must drive it directly; an
    // invalid handle on PostgreSQL.
    QSqlDatabase sqlDatabase() const;
    // The libpq connection string of a PostgreSQL connection, without the session's password
    // (the dump tools); empty on SQLite.
    QString connectionString() const;

private:
    struct State;
    explicit Connection(std::shared_ptr<State> state);
    friend class Recordset;
    friend class Statement;
    State& state() const;
    // The engine's settings of a session just opened.
    void startSession() const;
    void applyCommandTimeout() const;
    // Runs an action on the engine; see the class comment for a connection that is gone.
    template <class Action> auto guarded(Action action) const;
    void reconnect() const;
    // The rows of a statement run, as the caller gets them.
    Recordset recordset(QSharedPointer<RowData> rows, const QString& sql,
                        const QVariantList& params) const;
    // PostgreSQL: the generated key column of the table a plain INSERT writes into, to be
    // returned by the insert; empty for other statements and tables without one.
    QString generatedKey(const QString& sql) const;

    std::shared_ptr<State> d;
};

// Rolls back unless commit() is called: a save that throws half-way leaves nothing behind.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Connection& m_connection;
    bool m_open = true;
};

// A statement prepared once and run many times with new values (bulk loading).
class Statement
{
public:
    Statement(const Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void run(const QVariantList& params);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db

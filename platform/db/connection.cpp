#include "connection.h"

#include "backend.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSysInfo>
#include <atomic>
#include <limits>

namespace db {

struct Connection::State
{
    std::unique_ptr<Backend> backend;
    Engine engine = Engine::SQLite;
    Dialect dialect{Engine::SQLite};
    QString filePath;
    QString server;
    QString database;
    int timeout = 30;
    // The server password typed at log-in, kept in memory for this session only (reopening
    // after a restore or a lost connection, the dump tools); never written anywhere.
    QString password;
    int rowsAffected = 0;
    bool inTransaction = false;
    // Set by close() and cleared by reopen(): a database closed on purpose (a restore is
    // replacing it) stays closed. A connection that was lost, or could not be made again
    // once, is tried again by the next statement.
    bool closedOnPurpose = false;
    // The key the last INSERT created, Null when it created none. PostgreSQL reads it from the
    // insert itself; SQLite keeps it as the connection's last row id, read when it is asked
    // for (sqliteKeyWaiting). The generated key column of each table written so far (empty
    // for a table without one).
    QVariant lastKey;
    bool sqliteKeyWaiting = false;
    QHash<QString, QString> keyColumns;
};

namespace {

std::atomic<quint64> gConnectionsMade{0};

// Nothing typed by a user holds a NUL character, and PostgreSQL cannot store one in a text:
// such a value is refused on both engines before the statement runs.
void requireStorable(const QVariantList& params, const QString& sql)
{
    for (const QVariant& p : params)
        if (p.typeId() == QMetaType::QString &&
            static_cast<const QString*>(p.constData())->contains(QChar(0)))
            throw Error(QStringLiteral("A text holds a NUL character (code 0), which cannot be "
                                       "stored in the database."),
                        sql);
}

bool isInsert(const QString& sql)
{
    static const QRegularExpression insert(QStringLiteral(R"(^\s*INSERT\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return insert.match(sql).hasMatch();
}

// The table a plain INSERT statement writes into; empty for any other statement, and for an
// INSERT that returns rows of its own.
QString insertTable(const QString& sql)
{
    static const QRegularExpression insert(
        QStringLiteral(R"(^\s*INSERT\s+INTO\s+([A-Za-z_][A-Za-z0-9_.]*))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(QStringLiteral(R"(\bRETURNING\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(sql);
    if (!m.hasMatch() || returning.match(sql).hasMatch())
        return {};
    return m.captured(1);
}

// A value of a libpq connection string ("key=value" pairs, values optionally quoted).
QString conninfoValue(const QString& conninfo, const QString& key)
{
    static const QRegularExpression pair(QStringLiteral(R"((\w+)\s*=\s*('(?:[^'\\]|\\.)*'|\S*))"));
    auto it = pair.globalMatch(conninfo);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1).compare(key, Qt::CaseInsensitive) == 0) {
            QString value = m.captured(2);
            if (value.startsWith('\'') && value.endsWith('\'') && value.size() >= 2)
                value = value.mid(1, value.size() - 2).replace(QStringLiteral("\\'"), "'");
            return value;
        }
    }
    return {};
}

} // namespace

Connection::Connection() = default;
Connection::Connection(std::shared_ptr<State> state) : d(std::move(state)) {}

Connection::State& Connection::state() const
{
    if (!d)
        throw Error(QStringLiteral("No database connection is open."));
    return *d;
}

Connection Connection::openSqlite(const QString& path, OpenMode mode)
{
    const QFileInfo info(path);
    if (mode == OpenMode::Existing && !info.isFile())
        throw Error(QStringLiteral("The database file \"%1\" does not exist.").arg(path));
    if (mode == OpenMode::Create && info.exists())
        throw Error(QStringLiteral("The file \"%1\" already exists.").arg(path));

    auto state = std::make_shared<State>();
    state->engine = Engine::SQLite;
    state->dialect = Dialect(Engine::SQLite);
    state->filePath = info.absoluteFilePath();
    state->server = QSysInfo::machineHostName();
    state->database = info.completeBaseName();
    try {
        state->backend = openSqliteBackend(state->filePath, mode == OpenMode::Create);
    } catch (const Error& e) {
        throw Error(
            QStringLiteral("The database file \"%1\" cannot be opened: %2").arg(path, e.message()));
    }

    Connection connection(state);
    // SQLite opens any file lazily; reading the catalogue tells a database from other files.
    try {
        connection.execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const Error& e) {
        throw Error(QStringLiteral("The file \"%1\" is not a database: %2").arg(path, e.message()));
    }
    connection.startSession();
    return connection;
}

Connection Connection::openPostgres(const QString& conninfo, const QString& password)
{
    auto state = std::make_shared<State>();
    state->engine = Engine::PostgreSQL;
    state->dialect = Dialect(Engine::PostgreSQL);

    const QString host = conninfoValue(conninfo, QStringLiteral("host"));
    const QString hostaddr = conninfoValue(conninfo, QStringLiteral("hostaddr"));
    state->server = !host.isEmpty() && !host.startsWith('/') ? host
                    : !hostaddr.isEmpty()                    ? hostaddr
                                                             : QStringLiteral("localhost");
    try {
        state->backend = openPostgresBackend(conninfo, password);
    } catch (const Error& e) {
        if (!e.code().isEmpty()) // the server answered, or the string names no server
            throw;
        throw Error(QStringLiteral("The database server cannot be reached: %1").arg(e.message()));
    }
    state->password = password;

    Connection connection(state);
    connection.startSession();
    Recordset rs = connection.execute(QStringLiteral("SELECT current_database() AS db"));
    state->database = rs.text(QStringLiteral("db"));
    return connection;
}

Connection Connection::open(const QString& target, OpenMode mode)
{
    if (target.startsWith(QStringLiteral("postgresql:")))
        return openPostgres(target.mid(int(qstrlen("postgresql:"))));
    if (target.startsWith(QStringLiteral("sqlite:")))
        return openSqlite(target.mid(int(qstrlen("sqlite:"))), mode);
    return openSqlite(target, mode);
}

bool Connection::isOpen() const
{
    return d && !d->closedOnPurpose;
}

void Connection::close()
{
    if (!d)
        return;
    d->closedOnPurpose = true;
    d->inTransaction = false;
    d->backend->close();
}

void Connection::reopen(const QString& password)
{
    State& s = state();
    s.closedOnPurpose = false;
    if (s.backend->isOpen())
        return;
    try {
        s.backend->open(password.isEmpty() ? s.password : password);
    } catch (const Error& e) {
        throw Error(QStringLiteral("The database cannot be opened again: %1").arg(e.message()));
    }
    if (!password.isEmpty())
        s.password = password;
    s.inTransaction = false;
    startSession();
}

quint64 Connection::connectionsMade()
{
    return gConnectionsMade.load();
}

void Connection::startSession() const
{
    ++gConnectionsMade;
    if (state().engine == Engine::PostgreSQL) {
        execute(QStringLiteral("SET client_min_messages TO warning"));
    } else {
        // Reading speed only: a 64 MB page cache, so that the reports' passes over the voucher
        // lines stay in memory. Reads are not memory-mapped: whenever another connection has
        // committed, SQLite unmaps the whole file and drops its cache, and with a mapping the
        // next move then paid for tearing down and faulting in the mapped pages, twice the
        // time of reading the few pages it needs again. Commits keep SQLite's own journal and
        // synchronous settings, so nothing is given up in durability.
        execute(QStringLiteral("PRAGMA cache_size = -65536"));
        execute(QStringLiteral("PRAGMA mmap_size = 0"));
    }
    applyCommandTimeout();
}

template <class Action> auto Connection::guarded(Action action) const
{
    State& s = state();
    if (s.closedOnPurpose)
        throw Error(QStringLiteral("The database connection is closed."));
    // Whatever happened before (a lost session, a reconnect that failed while the server was
    // down), a statement outside a transaction tries once to connect again.
    if (!s.inTransaction && !(s.backend->isOpen() && s.backend->isAlive()))
        reconnect();
    try {
        return action();
    } catch (const Error& e) {
        if (e.kind() != Error::Kind::ConnectionLost)
            throw;
        if (s.inTransaction) {
            // The server dropped the transaction with the connection; the caller's save
            // reports the failure.
            s.inTransaction = false;
            throw;
        }
        reconnect();
        return action();
    }
}

void Connection::reconnect() const
{
    State& s = state();
    try {
        s.backend->open(s.password);
    } catch (const Error& e) {
        throw Error(QStringLiteral("The connection to the database server was lost and could "
                                   "not be made again: %1")
                        .arg(e.message()),
                    {}, Error::Kind::ConnectionLost);
    }
    startSession();
}

QString Connection::sessionPassword() const
{
    return state().password;
}

Engine Connection::engine() const
{
    return state().engine;
}
const Dialect& Connection::dialect() const
{
    return state().dialect;
}

Recordset Connection::execute(const QString& sql, const QVariantList& params) const
{
    State& s = state();
    requireStorable(params, sql);

    // The key an insert creates is read from the insert itself: on PostgreSQL lastval() may
    // give another sequence's value (a trigger that draws from its own).
    const bool insert = isInsert(sql);
    const QString keyColumn = insert ? generatedKey(sql) : QString();
    const bool returnsKey = s.engine == Engine::PostgreSQL && !keyColumn.isEmpty();
    // On a line of its own, after any comment that ends the statement's last line.
    const QString text = returnsKey ? sql + QStringLiteral("\nRETURNING ") + keyColumn : sql;
    // An insert that creates no key (no row, a table without one, a failure) leaves none
    // behind: the key of an earlier insert is never taken for its.
    if (insert) {
        s.lastKey = QVariant();
        s.sqliteKeyWaiting = false;
    }
    auto rows = QSharedPointer<Recordset::Rows>::create();
    s.rowsAffected = guarded([&] {
        *rows = Recordset::Rows();
        return s.backend->run(text, params, *rows);
    });
    if (returnsKey) {
        s.rowsAffected = rows->rowCount;
        if (rows->rowCount > 0)
            s.lastKey = rows->value(rows->rowCount - 1, 0);
        *rows = Recordset::Rows();
    } else if (insert && !keyColumn.isEmpty()) {
        s.sqliteKeyWaiting = s.rowsAffected > 0;
    }

    return recordset(std::move(rows), sql, params);
}

QList<Recordset> Connection::read(const QList<Query>& queries) const
{
    State& s = state();
    for (const Query& query : queries) {
        Q_ASSERT(!isInsert(query.sql));
        requireStorable(query.params, query.sql);
    }
    std::vector<RowData> rows;
    s.rowsAffected = guarded([&] {
        rows.clear();
        s.backend->read(queries, rows);
        return 0;
    });
    QList<Recordset> results;
    for (qsizetype i = 0; i < queries.size(); ++i)
        results << recordset(QSharedPointer<Recordset::Rows>::create(std::move(rows[size_t(i)])),
                             queries[i].sql, queries[i].params);
    return results;
}

Recordset Connection::recordset(QSharedPointer<Recordset::Rows> rows, const QString& sql,
                                const QVariantList& params) const
{
    Recordset rs;
    rs.m_rows = std::move(rows);
    rs.m_pos = 0;
    rs.m_connection = d;
    rs.m_sql = sql;
    rs.m_params = params;
    return rs;
}

int Connection::rowsAffected() const
{
    return state().rowsAffected;
}

void Connection::executeScript(const QString& script) const
{
    // Statements end with ";" at the end of a line; "--" lines are comments. A block quoted
    // with $$ (a PostgreSQL procedure body) runs as one statement.
    QString current;
    bool inBlock = false;
    const QStringList lines = script.split('\n');
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!inBlock &&
            (trimmed.startsWith(QStringLiteral("--")) || (trimmed.isEmpty() && current.isEmpty())))
            continue;
        current += line + '\n';
        if (line.count(QStringLiteral("$$")) % 2 == 1)
            inBlock = !inBlock;
        if (!inBlock && trimmed.endsWith(';')) {
            execute(current.trimmed().chopped(1));
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        execute(current.trimmed());
}

void Connection::begin()
{
    State& s = state();
    if (s.inTransaction)
        throw Error(QStringLiteral("A transaction is already open on this connection."));
    guarded([&] { s.backend->begin(); });
    s.inTransaction = true;
}

void Connection::commit()
{
    State& s = state();
    try {
        guarded([&] { s.backend->commit(); });
    } catch (...) {
        s.inTransaction = false;
        throw;
    }
    s.inTransaction = false;
}

void Connection::rollback()
{
    State& s = state();
    s.inTransaction = false;
    if (s.backend->isOpen())
        s.backend->rollback();
}

bool Connection::inTransaction() const
{
    return d && d->inTransaction;
}

qint64 Connection::lastInsertId() const
{
    State& s = state();
    // On SQLite the row of the insert itself: a trigger's inserts do not change it.
    if (s.sqliteKeyWaiting) {
        s.lastKey = execute(QStringLiteral("SELECT last_insert_rowid()")).value(0);
        s.sqliteKeyWaiting = false;
    }
    if (s.lastKey.isNull())
        throw Error(QStringLiteral("No new key was created."));
    return s.lastKey.toLongLong();
}

QString Connection::generatedKey(const QString& sql) const
{
    const QString table = insertTable(sql);
    if (table.isEmpty())
        return {};
    State& s = state();
    const QString name = table.toLower();
    if (const auto known = s.keyColumns.constFind(name); known != s.keyColumns.constEnd())
        return *known;
    if (s.engine == Engine::SQLite) {
        // The row id is the key where one whole-number column alone is the primary key.
        const Recordset columns = execute(
            QStringLiteral("SELECT name, type FROM pragma_table_info(?) WHERE pk > 0"), {table});
        // A table that does not exist (yet) has no columns; it is looked up again next time.
        if (columns.recordCount() == 0 &&
            execute(QStringLiteral("SELECT count(*) FROM pragma_table_info(?)"), {table})
                    .value(0)
                    .toInt() == 0)
            return {};
        const bool rowId = columns.recordCount() == 1 &&
                           columns.text(QStringLiteral("type"))
                                   .compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0;
        const QString column = rowId ? columns.text(QStringLiteral("name")) : QString();
        s.keyColumns.insert(name, column);
        return column;
    }
    const Recordset rs = execute(
        QStringLiteral("SELECT t.oid IS NOT NULL AS found, "
                       "(SELECT quote_ident(a.attname) FROM pg_catalog.pg_attribute a "
                       "WHERE a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped "
                       "AND pg_catalog.pg_get_serial_sequence(CAST(t.oid AS TEXT), a.attname) "
                       "IS NOT NULL ORDER BY a.attnum LIMIT 1) AS keycolumn "
                       "FROM (SELECT pg_catalog.to_regclass(?) AS oid) t"),
        {table});
    // A table that does not exist (yet) is looked up again next time; the insert fails.
    if (!rs.value(QStringLiteral("found")).toBool())
        return {};
    const QString column = rs.text(QStringLiteral("keycolumn"));
    s.keyColumns.insert(name, column);
    return column;
}

void Connection::setCommandTimeout(int seconds)
{
    state().timeout = qMax(0, seconds);
    applyCommandTimeout();
}

void Connection::applyCommandTimeout() const
{
    const State& s = state();
    // The value is our own integer, not outside input; neither engine binds it here.
    const qint64 milliseconds = qint64(s.timeout) * 1000;
    if (s.engine == Engine::PostgreSQL) {
        // 0 is no limit to PostgreSQL too.
        execute(QStringLiteral("SET statement_timeout TO %1").arg(milliseconds));
    } else {
        // To SQLite a busy time-out of 0 means giving up at once: no limit is the longest wait
        // it takes.
        const qint64 longest = std::numeric_limits<int>::max();
        execute(QStringLiteral("PRAGMA busy_timeout = %1")
                    .arg(s.timeout == 0 ? longest : qMin(milliseconds, longest)));
    }
}

int Connection::commandTimeout() const
{
    return state().timeout;
}
QString Connection::serverName() const
{
    return state().server;
}
QString Connection::databaseName() const
{
    return state().database;
}
QString Connection::filePath() const
{
    return state().filePath;
}

QStringList Connection::tables() const
{
    return guarded([&] { return state().backend->tables(); });
}

bool Connection::hasTable(const QString& table) const
{
    return tables().contains(table, Qt::CaseInsensitive);
}

bool Connection::hasColumn(const QString& table, const QString& column) const
{
    const QStringList all = tables();
    const auto it = std::find_if(all.begin(), all.end(), [&](const QString& t) {
        return t.compare(table, Qt::CaseInsensitive) == 0;
    });
    if (it == all.end())
        return false;
    return guarded([&] { return state().backend->columns(*it); })
        .contains(column, Qt::CaseInsensitive);
}

QSqlDatabase Connection::sqlDatabase() const
{
    return state().backend->sqlDatabase();
}

QString Connection::connectionString() const
{
    return state().backend->connectionString();
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.begin();
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_connection.rollback();
        } catch (...) {
            // The connection is gone; the engine has dropped the transaction with it.
        }
    }
}

void Transaction::commit()
{
    m_open = false;
    m_connection.commit();
}

void Transaction::rollback()
{
    m_open = false;
    m_connection.rollback();
}

struct Statement::Impl
{
    Connection connection;
    QString sql;
    std::function<void(const QVariantList&)> run;
};

Statement::Statement(const Connection& connection, const QString& sql)
    : d(new Impl{connection, sql, connection.state().backend->prepare(sql)})
{
}

Statement::~Statement() = default;

void Statement::run(const QVariantList& params)
{
    requireStorable(params, d->sql);
    // Rows loaded in bulk leave no key to read back.
    Connection::State& s = d->connection.state();
    s.lastKey = QVariant();
    s.sqliteKeyWaiting = false;
    d->connection.guarded([&] { d->run(params); });
}

} // namespace db

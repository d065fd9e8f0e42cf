#include "connection.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <limits>

namespace db {

struct Connection::State
{
    QString name; // Qt's connection name
    Engine engine = Engine::SQLite;
    Dialect dialect{Engine::SQLite};
    QString filePath;
    QString server;
    QString database;
    int timeout = 30;
    // The server password typed at log-in, kept in memory for this session only (reopening
    // after a restore, the dump tools); never written anywhere.
    QString password;
    int rowsAffected = 0;
    bool inTransaction = false;

    ~State()
    {
        if (!name.isEmpty()) {
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                if (db.isOpen())
                    db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
};

namespace {

QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("tibra-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString errorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("Unknown database error") : text;
}

// Bound values as both engines take them: bit columns are 0/1 integers.
QVariant bindable(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    return value;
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

// SQLite hands dates back as their ISO text ("yyyy-MM-dd"); give readers a real date for
// such a value. Every text of every fetched row passes here, so the test is done by hand
// rather than by a general parser.
void normaliseSqliteValue(QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return;
    const QString& s = *static_cast<const QString*>(value.constData());
    if (s.size() != 10 || s[4] != u'-' || s[7] != u'-')
        return;
    int digits[8];
    int n = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t ch = s[i].unicode();
        if (ch < u'0' || ch > u'9')
            return;
        digits[n++] = ch - u'0';
    }
    const QDate date(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                     digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
    if (date.isValid())
        value = date;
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
    state->name = newConnectionName();
    state->engine = Engine::SQLite;
    state->dialect = Dialect(Engine::SQLite);
    state->filePath = info.absoluteFilePath();
    state->server = QSysInfo::machineHostName();
    state->database = info.completeBaseName();

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), state->name);
    db.setDatabaseName(state->filePath);
    if (!db.open())
        throw Error(QStringLiteral("The database file \"%1\" cannot be opened: %2")
                        .arg(path, errorText(db.lastError())));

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
    state->name = newConnectionName();
    state->engine = Engine::PostgreSQL;
    state->dialect = Dialect(Engine::PostgreSQL);

    const QString host = conninfoValue(conninfo, QStringLiteral("host"));
    const QString hostaddr = conninfoValue(conninfo, QStringLiteral("hostaddr"));
    state->server = !host.isEmpty() && !host.startsWith('/') ? host
                    : !hostaddr.isEmpty()                    ? hostaddr
                                                             : QStringLiteral("localhost");

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), state->name);
    // Qt passes the connect options to libpq as they stand, so a whole connection string
    // works here; the password is handed over apart and kept only in memory.
    db.setConnectOptions(conninfo);
    if (!password.isEmpty())
        db.setPassword(password);
    if (!db.open()) {
        const QString reason = errorText(db.lastError());
        throw Error(QStringLiteral("The database server cannot be reached: %1").arg(reason));
    }
    db.setPassword(QString());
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
    return d && d->db().isOpen();
}

void Connection::close()
{
    if (d) {
        QSqlDatabase db = d->db();
        if (db.isOpen())
            db.close();
    }
}

void Connection::reopen(const QString& password)
{
    State& s = state();
    QSqlDatabase db = s.db();
    if (db.isOpen())
        return;
    const QString secret = password.isEmpty() ? s.password : password;
    if (!secret.isEmpty())
        db.setPassword(secret);
    const bool opened = db.open();
    db.setPassword(QString());
    if (!opened)
        throw Error(QStringLiteral("The database cannot be opened again: %1")
                        .arg(errorText(db.lastError())));
    if (!password.isEmpty())
        s.password = password;
    s.inTransaction = false;
    startSession();
}

void Connection::startSession()
{
    if (state().engine == Engine::PostgreSQL)
        execute(QStringLiteral("SET client_min_messages TO warning"));
    setCommandTimeout(state().timeout);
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

void Connection::check(bool ok, const QSqlQuery& query, const QString& sql) const
{
    if (ok)
        return;
    // SQLSTATE 23505 on PostgreSQL; SQLITE_CONSTRAINT_UNIQUE (2067) or _PRIMARYKEY (1555).
    const QString code = query.lastError().nativeErrorCode();
    const bool unique = code == QLatin1String("23505") || code == QLatin1String("2067") ||
                        code == QLatin1String("1555");
    throw Error(errorText(query.lastError()), sql,
                unique ? Error::Kind::UniqueViolation : Error::Kind::Other, code);
}

Recordset Connection::execute(const QString& sql, const QVariantList& params) const
{
    State& s = state();
    QSqlDatabase db = s.db();
    if (!db.isOpen())
        throw Error(QStringLiteral("The database connection is closed."), sql);

    QSqlQuery query(db);
    // Every row is copied out at once, so the driver's own cursor only moves forward. On
    // PostgreSQL a forward-only query streams one result per row (libpq's single-row
    // mode), whose small allocations interleave with the rows kept here and make the heap
    // crawl; there the whole result comes in one piece and is read from it instead.
    query.setForwardOnly(s.engine == Engine::SQLite);
    bool ok = true;
    if (params.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        if (ok) {
            for (const QVariant& p : params)
                query.addBindValue(bindable(p));
            ok = query.exec();
        }
    }
    check(ok, query, sql);
    // A query changes no rows (PostgreSQL would count the rows it returned).
    s.rowsAffected = query.isSelect() ? 0 : query.numRowsAffected();

    auto rows = QSharedPointer<Recordset::Rows>::create();
    if (query.isSelect()) {
        const QSqlRecord record = query.record();
        const int columns = record.count();
        rows->names.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const QString name = record.fieldName(c);
            rows->names << name;
            rows->index.insert(name.toLower(), c);
        }
        const bool sqlite = s.engine == Engine::SQLite;
        if (query.size() > 0) // known where the whole result came at once
            rows->values.reserve(query.size());
        while (query.next()) {
            QVector<QVariant> row(columns);
            for (int c = 0; c < columns; ++c) {
                // The drivers hand a Null over as a typed null variant; it is kept as an
                // invalid QVariant on both engines, never a typed zero.
                QVariant v = query.value(c);
                if (v.isNull())
                    continue;
                if (sqlite)
                    normaliseSqliteValue(v);
                row[c] = std::move(v);
            }
            rows->values.push_back(std::move(row));
        }
        check(!query.lastError().isValid(), query, sql);
    }

    Recordset rs;
    rs.m_rows = rows;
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
    QSqlDatabase db = s.db();
    if (s.engine == Engine::SQLite) {
        // Every transaction of the program writes: taking the write lock at once makes two
        // savers wait for each other at the start (within the command time-out) instead of
        // both reading the same next number and one failing at its first write.
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw Error(errorText(begin.lastError()), QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!db.transaction()) {
        throw Error(errorText(db.lastError()), QStringLiteral("BEGIN"));
    }
    s.inTransaction = true;
}

void Connection::commit()
{
    State& s = state();
    QSqlDatabase db = s.db();
    if (!db.commit()) {
        const QString reason = errorText(db.lastError());
        db.rollback();
        s.inTransaction = false;
        throw Error(reason, QStringLiteral("COMMIT"));
    }
    s.inTransaction = false;
}

void Connection::rollback()
{
    State& s = state();
    s.inTransaction = false;
    QSqlDatabase db = s.db();
    if (db.isOpen() && !db.rollback())
        throw Error(errorText(db.lastError()), QStringLiteral("ROLLBACK"));
}

bool Connection::inTransaction() const
{
    return d && d->inTransaction;
}

qint64 Connection::lastInsertId() const
{
    const QString sql = engine() == Engine::SQLite ? QStringLiteral("SELECT last_insert_rowid()")
                                                   : QStringLiteral("SELECT lastval()");
    Recordset rs = execute(sql);
    if (rs.isEmpty() || rs.value(0).isNull())
        throw Error(QStringLiteral("No new key was created."), sql);
    return rs.value(0).toLongLong();
}

void Connection::setCommandTimeout(int seconds)
{
    State& s = state();
    s.timeout = qMax(0, seconds);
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
    return state().db().tables(QSql::Tables) + state().db().tables(QSql::Views);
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
    const QSqlRecord record = state().db().record(*it);
    for (int c = 0; c < record.count(); ++c)
        if (record.fieldName(c).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QSqlDatabase Connection::sqlDatabase() const
{
    return state().db();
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
    QSqlQuery query;
    QString sql;
};

Statement::Statement(const Connection& connection, const QString& sql) : d(new Impl)
{
    d->query = QSqlQuery(connection.sqlDatabase());
    d->sql = sql;
    if (!d->query.prepare(sql))
        throw Error(errorText(d->query.lastError()), sql);
}

Statement::~Statement() = default;

void Statement::run(const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i)
        d->query.bindValue(i, bindable(params[i]));
    if (!d->query.exec())
        throw Error(errorText(d->query.lastError()), d->sql);
}

} // namespace db

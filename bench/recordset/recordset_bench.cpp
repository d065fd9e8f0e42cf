// tibra-bench-recordset: what the static recordset costs over a bare loop of the engine's
// own client library.
//
//   tibra-bench-recordset [--rows N] [--repeat R] [--max-ratio X] [database]
//
// Fetches the same rows through db::Connection::execute (every row taken into a
// db::Recordset) and through a bare loop of the engine's client library that reads every
// value in its own type, as the program needs it: on SQLite its C API on the same
// connection (integers, fractions, texts and bytes as SQLite hands them), on PostgreSQL
// (when TIBRA_TEST_PG holds a connection string) libpq's PQexecParams on a connection of its
// own, every value's text read as its column's type (numbers parsed, dates split, a text by
// where it lies and its length). Each repetition reads another window of rows where the
// table holds them, and the two ways take turns at going first, so that neither finds the
// other's pages warm. Without a database a new one is made and filled by the generator.
// Prints the median times and their ratio beside its goal, the recordset's release of its
// rows counted in, as the bare loop counts its own; with --max-ratio the exit code is 1 when
// a ratio is above it.
#include "bench/generator/generator.h"
#include "bench/measure.h"
#include "platform/login/databasesetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>
#include <algorithm>
#include <charconv>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

namespace {

using bench::median;
using bench::out;

// The recordset's fetch against the bare loop, all in.
constexpr double kGoalRatio = 1.3;

struct Query
{
    const char* name;
    const char* table; // for the range of keys the windows are spread over
    const char* key;
    const char* sql; // two bound values: the key the window starts after, the rows
};

const Query queries[] = {
    {"vouchers with patients", "Voucher", "VoucherID",
     "SELECT v.VoucherID, v.VoucherNo, v.VoucherDate, v.VoucherType, v.Remarks, v.AddressID, "
     "v.PatientID, v.DoctorID, v.Amount, v.Revisit, v.PanelCase, v.Weight, v.BP, v.Diagnosis, "
     "v.PatientName AS EntryName, p.PatientName, p.Age, p.Gender, p.NICNo, p.PhoneNo, p.Address "
     "FROM Voucher v LEFT JOIN PatientsInfo p ON p.PatientID = v.PatientID "
     "WHERE v.VoucherID > ? ORDER BY v.VoucherID LIMIT ?"},
    {"voucher lines", "VoucherDetails", "VoucherDetailID",
     "SELECT * FROM VoucherDetails WHERE VoucherDetailID > ? ORDER BY VoucherDetailID LIMIT ?"},
};

// What the bare loops sum, so that no read can be left out by the compiler.
struct Seen
{
    qint64 integers = 0;
    double reals = 0;
    qint64 bytes = 0;
};

// The bare SQLite loop, on the connection's own handle: every value of every row read in
// the type SQLite holds it in.
qint64 fetchBareSqlite(sqlite3* handle, const QString& sql, qint64 after, int rows)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) !=
        SQLITE_OK)
        qFatal("query failed: %s", sqlite3_errmsg(handle));
    sqlite3_bind_int64(statement, 1, after);
    sqlite3_bind_int(statement, 2, rows);
    const int columns = sqlite3_column_count(statement);
    Seen seen;
    qint64 count = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++count;
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                seen.integers += sqlite3_column_int64(statement, i);
                break;
            case SQLITE_FLOAT:
                seen.reals += sqlite3_column_double(statement, i);
                break;
            case SQLITE_BLOB:
                seen.bytes += sqlite3_column_bytes(statement, i) +
                              (sqlite3_column_blob(statement, i) != nullptr);
                break;
            case SQLITE_TEXT: {
                const unsigned char* value = sqlite3_column_text(statement, i);
                seen.bytes += sqlite3_column_bytes(statement, i) + (value != nullptr);
                break;
            }
            default:
                break;
            }
        }
    }
    sqlite3_finalize(statement);
    return count + (seen.integers ^ qint64(seen.reals) ^ seen.bytes) % 2;
}

// The number a text begins with.
template <class T> T parsed(const char* text, int length)
{
    T value{};
    std::from_chars(text, text + length, value);
    return value;
}

// The bare PostgreSQL loop: one PQexecParams with the window as its parameters, then every
// value of every row read as its column's type.
qint64 fetchBarePostgres(PGconn* conn, const QString& sql, qint64 after, int rows)
{
    QString numbered = sql;
    numbered.replace(numbered.indexOf('?'), 1, QStringLiteral("$1"));
    numbered.replace(numbered.indexOf('?'), 1, QStringLiteral("$2"));
    const QByteArray text = numbered.toUtf8();
    const QByteArray start = QByteArray::number(after), limit = QByteArray::number(rows);
    const char* values[] = {start.constData(), limit.constData()};
    PGresult* result =
        PQexecParams(conn, text.constData(), 2, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        qFatal("query failed: %s", PQresultErrorMessage(result));
    const int count = PQntuples(result), columns = PQnfields(result);
    QList<Oid> types;
    for (int i = 0; i < columns; ++i)
        types << PQftype(result, i);
    Seen seen;
    for (int r = 0; r < count; ++r) {
        for (int i = 0; i < columns; ++i) {
            if (PQgetisnull(result, r, i))
                continue;
            const char* value = PQgetvalue(result, r, i);
            const int length = PQgetlength(result, r, i);
            switch (types[i]) {
            case 20: // int8, int2, int4
            case 21:
            case 23:
                seen.integers += parsed<qint64>(value, length);
                break;
            case 700: // float4, float8, numeric
            case 701:
            case 1700:
                seen.reals += parsed<double>(value, length);
                break;
            case 16: // bool
                seen.integers += value[0] == 't';
                break;
            case 1082: // date, "yyyy-MM-dd"
                seen.integers += parsed<int>(value, 4) * 400 + parsed<int>(value + 5, 2) * 31 +
                                 parsed<int>(value + 8, 2);
                break;
            default: // texts, by where they lie and their length
                seen.bytes += length + (value != nullptr);
            }
        }
    }
    PQclear(result);
    return count + (seen.integers ^ qint64(seen.reals) ^ seen.bytes) % 2;
}

using BareLoop = std::function<qint64(const QString&, qint64, int)>;

// The bare loop of the connection's engine.
BareLoop bareLoop(const db::Connection& c)
{
    if (c.engine() == db::Engine::SQLite) {
        const QVariant native = c.sqlDatabase().driver()->handle();
        if (qstrcmp(native.typeName(), "sqlite3*") != 0)
            qFatal("no SQLite handle");
        sqlite3* handle = *static_cast<sqlite3* const*>(native.constData());
        return [c, handle](const QString& sql, qint64 after, int rows) {
            return fetchBareSqlite(handle, sql, after, rows);
        };
    }
    const QByteArray info = c.connectionString().toUtf8();
    const QByteArray dbname = c.databaseName().toUtf8();
    const QByteArray password = c.sessionPassword().toUtf8();
    const char* keys[] = {"dbname", "dbname", "password", nullptr};
    const char* values[] = {info.constData(), dbname.constData(), password.constData(), nullptr};
    std::shared_ptr<PGconn> conn(PQconnectdbParams(keys, values, 1), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        qFatal("no libpq connection: %s", PQerrorMessage(conn.get()));
    return [conn](const QString& sql, qint64 after, int rows) {
        return fetchBarePostgres(conn.get(), sql, after, rows);
    };
}

// The recordset way, timed in two parts: the fetch (execute() until it returns the rows)
// and the release of the rows when the last copy of the recordset goes.
struct RecordsetTimes
{
    double fetchMs;
    double releaseMs;
    int rows;
};

RecordsetTimes fetchRecordset(const db::Connection& c, const QString& sql, qint64 after, int rows)
{
    QElapsedTimer t;
    t.start();
    auto rs = std::make_unique<db::Recordset>(c.execute(sql, {after, rows}));
    const double fetch = t.nsecsElapsed() / 1e6;
    const int n = rs->recordCount();
    t.restart();
    rs.reset();
    return {fetch, t.nsecsElapsed() / 1e6, n};
}

// Where each repetition's window starts: spread over the table's keys when it holds more
// rows than one window, so that every repetition reads other rows.
QList<qint64> windowStarts(const db::Connection& c, const Query& q, int rows, int repeat)
{
    const db::Recordset range =
        c.execute(QStringLiteral("SELECT min(%1) AS First, count(*) AS "
                                 "Total FROM %2")
                      .arg(QString::fromLatin1(q.key), QString::fromLatin1(q.table)));
    const qint64 before = range.integer("First") - 1;
    const qint64 spare = qMax<qint64>(0, range.integer("Total") - rows);
    QList<qint64> starts;
    for (int i = 0; i <= repeat; ++i) // one more for the warming run
        starts << before + spare * i / qMax(1, repeat);
    return starts;
}

// Times both ways, taking turns at going first. Returns the ratio of the recordset's fetch
// and release to the bare loop.
double compare(const db::Connection& c, const QString& engine, const Query& q, int rows, int repeat)
{
    const QString sql = QString::fromLatin1(q.sql);
    const auto fetchBare = bareLoop(c);
    const QList<qint64> starts = windowStarts(c, q, rows, repeat);
    const int fetched = fetchRecordset(c, sql, starts.last(), rows).rows; // warm the caches
    fetchBare(sql, starts.last(), rows);
    QList<double> fetch, release, bare, all;
    for (int i = 0; i < repeat; ++i) {
        auto bareRun = [&] {
            QElapsedTimer t;
            t.start();
            fetchBare(sql, starts[i], rows);
            bare << t.nsecsElapsed() / 1e6;
        };
        if (i % 2)
            bareRun();
        const RecordsetTimes r = fetchRecordset(c, sql, starts[i], rows);
        fetch << r.fetchMs;
        release << r.releaseMs;
        all << r.fetchMs + r.releaseMs;
        if (i % 2 == 0)
            bareRun();
    }
    const double f = median(fetch), r = median(release), b = median(bare);
    const double ratio = median(all) / b;
    out() << QStringLiteral("%1 %2 %3 rows: recordset %4 ms + %5 ms to release, bare loop %6 ms; "
                            "ratio %7 (fetch alone %8)  goal <= %9  %10\n")
                 .arg(engine, -10)
                 .arg(QString::fromLatin1(q.name), -22)
                 .arg(fetched)
                 .arg(f, 0, 'f', 1)
                 .arg(r, 0, 'f', 1)
                 .arg(b, 0, 'f', 1)
                 .arg(ratio, 0, 'f', 2)
                 .arg(f / b, 0, 'f', 2)
                 .arg(kGoalRatio, 0, 'f', 1)
                 .arg(ratio <= kGoalRatio ? QStringLiteral("met") : QStringLiteral("missed"));
    out().flush();
    return ratio;
}

// A database with at least `rows` vouchers and voucher lines.
void fill(db::Connection& c, int rows)
{
    generator::Options o;
    o.patients = qMax(1, rows / 5);
    o.vouchers = rows;
    o.lines = qint64(rows) * 2;
    o.products = 500;
    out() << "Generating " << o.vouchers << " vouchers and " << o.lines << " lines...\n";
    out().flush();
    generator::generate(c, o);
}

double run(db::Connection& c, const QString& engine, int rows, int repeat)
{
    double worst = 0;
    for (const Query& q : queries)
        worst = qMax(worst, compare(c, engine, q, rows, repeat));
    return worst;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription("Compares fetching rows through db::Recordset with a bare "
                                "loop of the engine's client library.");
    p.addHelpOption();
    p.addOptions({{"rows", "Rows to fetch (default 100000).", "N", "100000"},
                  {"repeat", "Timed runs of each way (default 7).", "R", "7"},
                  {"max-ratio", "Fail when a ratio is above X.", "X"}});
    p.addPositionalArgument("database", "A filled database to use instead of new ones.");
    p.process(app);
    const int rows = qMax(1, p.value("rows").toInt());
    const int repeat = qMax(1, p.value("repeat").toInt());

    try {
        double worst = 0;
        if (!p.positionalArguments().isEmpty()) {
            db::Connection c = db::Connection::open(p.positionalArguments().first());
            worst =
                run(c, c.engine() == db::Engine::SQLite ? "sqlite" : "postgresql", rows, repeat);
        } else {
            QTemporaryDir dir;
            db::Connection c = login::createDatabase(dir.filePath("bench.sqlite"));
            fill(c, rows);
            worst = run(c, "sqlite", rows, repeat);

            const QString pg = qEnvironmentVariable("TIBRA_TEST_PG").trimmed();
            if (!pg.isEmpty()) {
                // A database of our own on that server, dropped again at the end. The name
                // is made here of letters and digits only.
                const QString name = QStringLiteral("tibra_bench_") +
                                     QUuid::createUuid().toString(QUuid::Id128).left(12);
                db::Connection::openPostgres(pg).execute("CREATE DATABASE " + name);
                try {
                    db::Connection pc =
                        login::createDatabase("postgresql:" + pg + " dbname=" + name);
                    fill(pc, rows);
                    worst = qMax(worst, run(pc, "postgresql", rows, repeat));
                } catch (...) {
                    db::Connection::openPostgres(pg).execute("DROP DATABASE IF EXISTS " + name +
                                                             " WITH (FORCE)");
                    throw;
                }
                db::Connection::openPostgres(pg).execute("DROP DATABASE IF EXISTS " + name +
                                                         " WITH (FORCE)");
            }
        }
        if (p.isSet("max-ratio") && worst > p.value("max-ratio").toDouble()) {
            out() << "The worst ratio " << worst << " is above " << p.value("max-ratio") << "\n";
            return 1;
        }
        return 0;
    } catch (const db::Error& e) {
        QTextStream(stderr) << "tibra-bench-recordset: " << e.message() << "\n";
        return 1;
    }
}

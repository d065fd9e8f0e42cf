// tibra-bench-recordset: what the static recordset costs over a bare loop of the engine's
// own client library.
//
//   tibra-bench-recordset [--rows N] [--repeat R] [--max-ratio X] [database]
//
// Fetches the same rows through db::Connection::execute (every row copied into a
// db::Recordset) and through a bare loop: on SQLite a forward-only QSqlQuery that reads
// every column into a QVariant, on PostgreSQL (when TIBRA_TEST_PG holds a connection string)
// libpq's PQexecParams on a connection of its own, reading every value. Without a database
// a new one is made and filled by the generator. Prints the median times and their ratio;
// with --max-ratio the exit code is 1 when a ratio is above it.
#include "bench/generator/generator.h"
#include "bench/measure.h"
#include "platform/login/databasesetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>
#include <algorithm>
#include <functional>
#include <libpq-fe.h>
#include <memory>

namespace {

using bench::median;
using bench::out;

struct Query
{
    const char* name;
    const char* sql; // one bound value: the number of rows
};

const Query queries[] = {
    {"vouchers with patients",
     "SELECT v.VoucherID, v.VoucherNo, v.VoucherDate, v.VoucherType, v.Remarks, v.AddressID, "
     "v.PatientID, v.DoctorID, v.Amount, v.Revisit, v.PanelCase, v.Weight, v.BP, v.Diagnosis, "
     "v.PatientName AS EntryName, p.PatientName, p.Age, p.Gender, p.NICNo, p.PhoneNo, p.Address "
     "FROM Voucher v LEFT JOIN PatientsInfo p ON p.PatientID = v.PatientID "
     "ORDER BY v.VoucherID LIMIT ?"},
    {"voucher lines", "SELECT * FROM VoucherDetails ORDER BY VoucherDetailID LIMIT ?"},
};

// The bare SQLite loop: forward only, every column of every row read into a QVariant.
qint64 fetchBareSqlite(const db::Connection& c, const QString& sql, int rows)
{
    QSqlQuery query(c.sqlDatabase());
    query.setForwardOnly(true);
    query.prepare(sql);
    query.addBindValue(rows);
    if (!query.exec())
        qFatal("query failed");
    const int columns = query.record().count();
    qint64 seen = 0;
    while (query.next()) {
        for (int i = 0; i < columns; ++i) {
            const QVariant v = query.value(i);
            seen += v.isValid();
        }
    }
    return seen;
}

// The bare PostgreSQL loop: one PQexecParams with the row count as its parameter, then every
// value of every row read (its Null flag, its text and length).
qint64 fetchBarePostgres(PGconn* conn, const QString& sql, int rows)
{
    const QByteArray text = QString(sql).replace('?', QStringLiteral("$1")).toUtf8();
    const QByteArray limit = QByteArray::number(rows);
    const char* values[] = {limit.constData()};
    PGresult* result =
        PQexecParams(conn, text.constData(), 1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        qFatal("query failed: %s", PQresultErrorMessage(result));
    const int count = PQntuples(result), columns = PQnfields(result);
    qint64 seen = 0;
    for (int r = 0; r < count; ++r) {
        for (int i = 0; i < columns; ++i) {
            if (PQgetisnull(result, r, i))
                continue;
            const char* value = PQgetvalue(result, r, i);
            seen += PQgetlength(result, r, i) + (value[0] != 0);
        }
    }
    PQclear(result);
    return seen;
}

// The bare loop of the connection's engine.
std::function<qint64(const QString&, int)> bareLoop(const db::Connection& c)
{
    if (c.engine() == db::Engine::SQLite)
        return [c](const QString& sql, int rows) { return fetchBareSqlite(c, sql, rows); };
    const QByteArray info = c.connectionString().toUtf8();
    const QByteArray dbname = c.databaseName().toUtf8();
    const QByteArray password = c.sessionPassword().toUtf8();
    const char* keys[] = {"dbname", "dbname", "password", nullptr};
    const char* values[] = {info.constData(), dbname.constData(), password.constData(), nullptr};
    std::shared_ptr<PGconn> conn(PQconnectdbParams(keys, values, 1), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        qFatal("no libpq connection: %s", PQerrorMessage(conn.get()));
    return
        [conn](const QString& sql, int rows) { return fetchBarePostgres(conn.get(), sql, rows); };
}

// The recordset way, timed in two parts: the fetch (execute() until it returns the rows)
// and the release of the rows when the last copy of the recordset goes.
struct RecordsetTimes
{
    double fetchMs;
    double releaseMs;
    int rows;
};

RecordsetTimes fetchRecordset(const db::Connection& c, const QString& sql, int rows)
{
    QElapsedTimer t;
    t.start();
    auto rs = std::make_unique<db::Recordset>(c.execute(sql, {rows}));
    const double fetch = t.nsecsElapsed() / 1e6;
    const int n = rs->recordCount();
    t.restart();
    rs.reset();
    return {fetch, t.nsecsElapsed() / 1e6, n};
}

// Times both ways, interleaved so that caches and the server treat them alike. Returns the
// ratio of the recordset's fetch to the bare loop.
double compare(const db::Connection& c, const QString& engine, const Query& q, int rows, int repeat)
{
    const QString sql = QString::fromLatin1(q.sql);
    const auto fetchBare = bareLoop(c);
    const int fetched = fetchRecordset(c, sql, rows).rows; // warm the caches
    fetchBare(sql, rows);
    QList<double> fetch, release, bare;
    for (int i = 0; i < repeat; ++i) {
        const RecordsetTimes r = fetchRecordset(c, sql, rows);
        fetch << r.fetchMs;
        release << r.releaseMs;
        QElapsedTimer t;
        t.start();
        fetchBare(sql, rows);
        bare << t.nsecsElapsed() / 1e6;
    }
    const double f = median(fetch), r = median(release), b = median(bare);
    out() << QStringLiteral("%1 %2 %3 rows: recordset %4 ms (+ %5 ms to release), bare loop %6 ms, "
                            "ratio %7 (%8 with the release)\n")
                 .arg(engine, -10)
                 .arg(QString::fromLatin1(q.name), -22)
                 .arg(fetched)
                 .arg(f, 0, 'f', 1)
                 .arg(r, 0, 'f', 1)
                 .arg(b, 0, 'f', 1)
                 .arg(f / b, 0, 'f', 2)
                 .arg((f + r) / b, 0, 'f', 2);
    out().flush();
    return f / b;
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

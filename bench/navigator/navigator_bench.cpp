// tibra-bench-navigator: what one move of the record navigator costs on a large voucher table.
//
//   tibra-bench-navigator [--vouchers N[,N...]] [--repeat R] [--max-ms X] [database]
//
// For each size (default 10,000 and 500,000 vouchers) a new clinic database is made and filled
// by the generator, on SQLite and, when TIBRA_TEST_PG holds a connection string, on
// PostgreSQL. Each move (newest, previous, next, a key) runs over the prescription set and
// over a filtered set with a bound value; the median time of each is printed beside the
// median of a single look-up of one voucher by its key, with their ratio; each move is timed
// on an unchanged database and right after a write (when the counters are counted afresh). With
// --max-ms the exit code is 1 when a move at the largest size takes longer. The goal is under 50 ms
// per move at 500,000 vouchers.
#include "bench/generator/generator.h"
#include "bench/measure.h"
#include "bench/scratchdatabase.h"
#include "core/services/navigator.h"
#include "platform/login/databasesetup.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

using bench::median;
using bench::out;

struct BaseQuery
{
    const char* name;
    QString sql;
    QVariantList params;
};

const QList<BaseQuery>& baseQueries()
{
    static const QList<BaseQuery> queries = {
        {"prescriptions",
         "SELECT     *  FROM Voucher WHERE 0=0  And VoucherType IN (SELECT VoucherType From "
         "VoucherTypeInfo)",
         {}},
        {"stock out (bound)", "SELECT * FROM Voucher WHERE VoucherNo LIKE ?", {"SO-%"}},
    };
    return queries;
}

// The median time of work; setup runs before each timing, untimed.
double timeMs(const std::function<void()>& work, int repeat,
              const std::function<void()>& setup = {})
{
    if (setup)
        setup();
    work(); // warm the caches
    QList<double> times;
    for (int i = 0; i < repeat; ++i) {
        if (setup)
            setup();
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

// The slowest move over every base query; prints one line per move. Each move is timed
// twice: on an unchanged database, where the counters of the previous move stand, and right
// after a write, where they are counted afresh.
double run(const db::Connection& c, const QString& engine, int repeat)
{
    const qint64 vouchers = c.execute("SELECT COUNT(*) AS n FROM Voucher").integer("n");
    const qint64 middle =
        c.execute("SELECT MIN(VoucherID) + (MAX(VoucherID) - MIN(VoucherID)) / 2 AS k FROM Voucher")
            .integer("k");
    const double lookUp =
        timeMs([&] { c.execute("SELECT * FROM Voucher WHERE VoucherID = ?", {middle}); }, repeat);
    out() << QStringLiteral("%1  %2 vouchers  key look-up %3 ms\n")
                 .arg(engine, -10)
                 .arg(vouchers)
                 .arg(lookUp, 0, 'f', 3);
    // A write that changes no voucher, so that the next move counts again.
    const auto write = [&] {
        c.execute("UPDATE DoseInfo SET Remarks = Remarks WHERE DoseID = ?", {1});
    };

    double worst = 0;
    for (const BaseQuery& base : baseQueries()) {
        services::NavigatorState state;
        state.BaseSQL = base.sql;
        state.BaseParams = base.params;
        const auto navigate = [&](int mode) {
            services::NavigateRecords(c, state, "Voucher", "VoucherID", mode);
        };
        navigate(services::NavigateNewest);
        // A key of the set in its middle: the previous and next moves start there.
        const db::Recordset middleRow = c.execute("SELECT MIN(VoucherID) AS k FROM (" + base.sql +
                                                      ") NavSet WHERE VoucherID >= ?",
                                                  base.params + QVariantList{middle});
        const int key = middleRow.isNull("k") ? state.CurrentID : int(middleRow.integer("k"));

        // Each move with what comes before it, untimed: the previous and next moves start
        // from the middle key.
        const struct
        {
            const char* name;
            int mode;
            std::function<void()> before;
        } moves[] = {
            {"newest", services::NavigateNewest, {}},
            {"previous", services::NavigatePrevious, [&] { navigate(key); }},
            {"next", services::NavigateNext, [&] { navigate(key); }},
            {"key", key, {}},
        };
        for (const auto& m : moves) {
            const auto move = [&] { navigate(m.mode); };
            const double unchanged = timeMs(move, repeat, m.before);
            const double afterWrite = timeMs(move, repeat, [&] {
                if (m.before)
                    m.before();
                write();
            });
            worst = qMax(worst, qMax(unchanged, afterWrite));
            out() << QStringLiteral("%1  %2  %3 of %4  unchanged %5 ms (x%6)  after a write "
                                    "%7 ms (x%8)\n")
                         .arg(engine, -10)
                         .arg(QString::fromLatin1(base.name), -18)
                         .arg(QString::fromLatin1(m.name), -8)
                         .arg(state.RecordCount, 0, 'f', 0)
                         .arg(unchanged, 7, 'f', 2)
                         .arg(unchanged / lookUp, 0, 'f', 0)
                         .arg(afterWrite, 7, 'f', 2)
                         .arg(afterWrite / lookUp, 0, 'f', 0);
        }
        out().flush();
    }
    return worst;
}

void fill(db::Connection& c, int vouchers)
{
    generator::Options o;
    o.vouchers = vouchers;
    o.patients = qMax(1, vouchers / 5);
    o.lines = vouchers; // the navigator reads no lines
    o.products = 500;
    out() << "Generating " << vouchers << " vouchers...\n";
    out().flush();
    generator::generate(c, o);
}

// A new database on the PostgreSQL server for one run, dropped again afterwards.
double runPostgres(const QString& server, int vouchers, int repeat)
{
    const bench::ScratchPostgres scratch(server);
    db::Connection c = login::createDatabase(scratch.target());
    fill(c, vouchers);
    // Settle the new tables first: the background clean-up after a bulk load writes to
    // the server's log, which makes the navigator count again.
    c.execute("VACUUM ANALYZE");
    const double worst = run(c, "postgresql", repeat);
    c.close();
    return worst;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription("Times the record navigator's moves on large voucher tables.");
    p.addHelpOption();
    p.addOptions(
        {{"vouchers", "Sizes to run, comma-separated (default 10000,500000).", "N", "10000,500000"},
         {"repeat", "Timed runs of each move (default 9).", "R", "9"},
         {"max-ms", "Fail when a move at the largest size takes longer.", "X"}});
    p.addPositionalArgument("database", "A filled database to use instead of new ones.");
    p.process(app);
    const int repeat = qMax(1, p.value("repeat").toInt());
    QList<int> sizes;
    for (const QString& s : p.value("vouchers").split(',', Qt::SkipEmptyParts))
        sizes << qMax(1, s.toInt());
    std::sort(sizes.begin(), sizes.end());
    // The moves never meet an end, so no message box shows; answer one if it does.
    ui::setMessageHandler([](const ui::Message&) { return ui::Answer::Ok; });

    try {
        double worst = 0;
        if (!p.positionalArguments().isEmpty()) {
            db::Connection c = db::Connection::open(p.positionalArguments().first());
            worst = run(c, c.engine() == db::Engine::SQLite ? "sqlite" : "postgresql", repeat);
        } else {
            const QString pg = qEnvironmentVariable("TIBRA_TEST_PG").trimmed();
            for (int vouchers : sizes) {
                double sizeWorst = 0;
                {
                    QTemporaryDir dir;
                    db::Connection c = login::createDatabase(dir.filePath("bench.sqlite"));
                    fill(c, vouchers);
                    c.execute("ANALYZE");
                    sizeWorst = run(c, "sqlite", repeat);
                }
                if (!pg.isEmpty())
                    sizeWorst = qMax(sizeWorst, runPostgres(pg, vouchers, repeat));
                worst = sizeWorst; // the largest size counts
            }
        }
        out() << "Slowest move at the largest size: " << worst << " ms (goal: under 50 ms)\n";
        if (p.isSet("max-ms") && worst > p.value("max-ms").toDouble())
            return 1;
        return 0;
    } catch (const db::Error& e) {
        QTextStream(stderr) << "tibra-bench-navigator: " << e.message() << "\n";
        return 1;
    }
}

// tibra-bench-navigator: what one move of the record navigator costs a user on a large clinic.
//
//   tibra-bench-navigator [--vouchers N[,N...]] [--repeat R] [--check] [database]
//
// Runs on a filled database given by its connection (an SQLite file or "postgresql:<...>"),
// or else on new clinic databases filled by the generator (default 10,000 and 500,000
// vouchers), on SQLite and, when TIBRA_TEST_PG holds a connection string, on PostgreSQL.
// Each move runs over the voucher screens' own sets (the prescription screens' listed types,
// and one number prefix) as a user meets it:
//   - next after a write, on the screen: another workstation (a second connection) commits a
//     voucher of the screen's own kind and one of another kind, and then Next is clicked on
//     the real voucher screen (the prescription screen, the stock-out screen), timed until the
//     moved-to voucher is painted; each repetition starts from another voucher;
//   - next on the screen as above, on an unchanged database;
//   - the navigator alone, the part of a move that reads the database: previous and next
//     each from another voucher spread over the set, on an unchanged database; the newest;
//     and a key ("go"), every repetition to another voucher.
// Each median is printed beside its goal with "met" or "missed"; with --check the exit code
// is 1 when a goal is missed.
#include "bench/benchenvironment.h"
#include "bench/generator/generator.h"
#include "bench/measure.h"
#include "bench/scratchdatabase.h"
#include "core/services/navigator.h"
#include "core/services/numbering.h"
#include "platform/login/databasesetup.h"
#include "platform/ui/messagebox.h"
#include "stock/stockvoucherscreen.h"
#include "vouchers/grid/frm_oavoucher.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

using bench::median;
using bench::out;

struct BaseQuery
{
    const char* name;
    QString sql;
    QVariantList params;
    QString ownPrefix;   // the kind of voucher the screen saves
    QString otherPrefix; // a kind that another screen saves
    // The voucher screen that browses the set.
    std::function<vouchers::VoucherScreen*()> makeScreen;
};

QList<BaseQuery> baseQueries(db::Engine engine)
{
    return {
        {"prescriptions",
         "SELECT     *  FROM Voucher WHERE 0=0  And VoucherType IN (SELECT VoucherType From "
         "VoucherTypeInfo)",
         {},
         "OA",
         "SO",
         [] { return new vouchers::frm_OAVoucher; }},
        {"stock out",
         "SELECT * FROM Voucher WHERE " + numbering::voucherPrefixCondition(engine),
         {"SO"},
         "SO",
         "OA",
         [] { return new stock::StockVoucherScreen(stock::stockVoucherVariants()[1]); }},
    };
}

// The goals. A move on the screen, painted, is under 20 ms. The navigator's own part of
// previous and next on an unchanged database stays as quick as it is; its part of any other
// move stays under 20 ms.
double stepGoal(db::Engine engine)
{
    return engine == db::Engine::SQLite ? 5 : 10;
}
constexpr double kMoveGoal = 20;
constexpr double kScreenGoal = 20;

// The median time of work(i) for i in 0..repeat-1; before(i) runs untimed ahead of each.
double timeMs(int repeat, const std::function<void(int)>& work,
              const std::function<void(int)>& before = {})
{
    if (before)
        before(repeat);
    work(repeat); // warm the caches
    QList<double> times;
    for (int i = 0; i < repeat; ++i) {
        if (before)
            before(i);
        QElapsedTimer t;
        t.start();
        work(i);
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

// Keys of the set spread evenly over it, count of them.
QList<int> spreadKeys(const db::Connection& c, const BaseQuery& base, int count)
{
    db::Recordset keys = c.execute(
        "SELECT VoucherID FROM (" + base.sql + ") NavSet ORDER BY VoucherID", base.params);
    QList<int> spread;
    const int rows = keys.recordCount();
    for (int i = 0; i < count && rows > 0; ++i) {
        keys.setPosition(int((qint64(i) * 2 + 1) * rows / (count * 2)));
        spread << int(keys.integer("VoucherID"));
    }
    return spread;
}

// Prints one move's figure beside its goal; true when it met the goal.
bool report(const QString& engine, const BaseQuery& base, const char* move, double records,
            double ms, double goal)
{
    out() << QStringLiteral("%1  %2  %3  of %4  %5\n")
                 .arg(engine, -10)
                 .arg(QString::fromLatin1(base.name), -13)
                 .arg(QString::fromLatin1(move), -28)
                 .arg(records, 7, 'f', 0)
                 .arg(bench::besideGoal(ms, goal));
    out().flush();
    return ms < goal;
}

// Another workstation: a second connection to the same database that saves vouchers there,
// each save one committed transaction, and takes them away again at the end.
class OtherWorkstation
{
public:
    explicit OtherWorkstation(const db::Connection& other) : other(other) {}
    ~OtherWorkstation()
    {
        try {
            for (const QString& number : std::as_const(saved))
                other.execute("DELETE FROM Voucher WHERE VoucherNo = ?", {number});
        } catch (const db::Error& e) {
            QTextStream(stderr) << "The benchmark's own vouchers stay: " << e.message() << "\n";
        }
    }
    OtherWorkstation(const OtherWorkstation&) = delete;
    OtherWorkstation& operator=(const OtherWorkstation&) = delete;

    // A voucher of each kind, numbered far above the generator's; a stock voucher has no type.
    void save(const QStringList& prefixes)
    {
        db::Transaction t(other);
        for (const QString& prefix : prefixes) {
            saved << prefix + "-" + QString::number(900000000 + saved.size());
            other.execute(
                "INSERT INTO Voucher (VoucherNo, VoucherType, VoucherDate) VALUES (?, ?, ?)",
                {saved.last(), prefix == "SO" ? QVariant() : QVariant(prefix),
                 QDate::currentDate()});
        }
        t.commit();
    }

private:
    db::Connection other;
    QStringList saved;
};

// Next clicked on the set's own voucher screen, timed until painted: before each repetition
// the screen goes to another voucher of keys and, when elsewhere is given, the other
// workstation saves.
double nextOnScreen(const db::Connection& c, const BaseQuery& base, const QList<int>& keys,
                    int repeat, OtherWorkstation* elsewhere)
{
    const bench::BenchEnvironment environment(c);
    const std::unique_ptr<vouchers::VoucherScreen> screen(base.makeScreen());
    screen->show();
    QApplication::setActiveWindow(screen.get());
    screen->activated();
    bench::settle();
    auto* next = screen->findChild<QPushButton*>(QStringLiteral("cmd_Next"));
    if (!next)
        throw db::Error(QStringLiteral("The voucher screen has no Next button."));
    return timeMs(
        repeat,
        [&](int) {
            QTest::mouseClick(next, Qt::LeftButton);
            bench::settle();
        },
        [&](int i) {
            screen->Navigate(keys[i % keys.size()]);
            bench::settle();
            if (elsewhere)
                elsewhere->save({base.ownPrefix, base.otherPrefix});
        });
}

// Times every move over every set; other is a second connection to the same database, the
// other workstation. True when every goal is met.
bool run(const db::Connection& c, const db::Connection& other, int repeat)
{
    const QString engine = c.engine() == db::Engine::SQLite ? "sqlite" : "postgresql";
    const qint64 vouchers = c.execute("SELECT COUNT(*) AS n FROM Voucher").integer("n");
    out() << QStringLiteral("%1  %2 vouchers\n").arg(engine, -10).arg(vouchers);
    OtherWorkstation elsewhere(other);

    bool met = true;
    for (const BaseQuery& base : baseQueries(c.engine())) {
        // One voucher for each repetition and one for the warming run; none at an end.
        const QList<int> keys = spreadKeys(c, base, repeat + 1);
        if (keys.isEmpty())
            continue;
        services::NavigatorState state;
        state.BaseSQL = base.sql;
        state.BaseParams = base.params;
        const auto navigate = [&](int mode) {
            services::NavigateRecords(c, state, "Voucher", "VoucherID", mode);
        };
        navigate(services::NavigateNewest);
        const double records = state.RecordCount;
        met &= report(engine, base, "screen: next after a write", records,
                      nextOnScreen(c, base, keys, repeat, &elsewhere), kScreenGoal);
        met &= report(engine, base, "screen: next", records,
                      nextOnScreen(c, base, keys, repeat, nullptr), kScreenGoal);
        // Each repetition starts from another voucher.
        const auto fromSpread = [&](int i) { navigate(keys[i % keys.size()]); };
        const auto step = [&](const char* name, int mode) {
            met &= report(engine, base, name, records,
                          timeMs(
                              repeat, [&](int) { navigate(mode); }, fromSpread),
                          stepGoal(c.engine()));
        };
        step("navigator: previous", services::NavigatePrevious);
        step("navigator: next", services::NavigateNext);
        met &= report(engine, base, "navigator: newest", records,
                      timeMs(repeat, [&](int) { navigate(services::NavigateNewest); }), kMoveGoal);
        // Each go starts on the voucher the one before went to, and goes to another one.
        met &= report(engine, base, "navigator: go", records,
                      timeMs(repeat, [&](int i) { navigate(keys[(i + 1) % keys.size()]); }),
                      kMoveGoal);
    }
    return met;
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

// Runs on the database that target names, with a second connection as the other workstation.
bool runOn(const QString& target, int repeat)
{
    const db::Connection c = db::Connection::open(target);
    const db::Connection other = db::Connection::open(target);
    return run(c, other, repeat);
}

// A new database on the PostgreSQL server for one run, dropped again afterwards.
bool runPostgres(const QString& server, int vouchers, int repeat)
{
    const bench::ScratchPostgres scratch(server);
    {
        db::Connection c = login::createDatabase(scratch.target());
        fill(c, vouchers);
        c.execute("VACUUM ANALYZE");
    }
    return runOn(scratch.target(), repeat);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription("Times the record navigator's moves as a user meets them.");
    p.addHelpOption();
    p.addOptions(
        {{"vouchers", "Sizes to run, comma-separated (default 10000,500000).", "N", "10000,500000"},
         {"repeat", "Timed runs of each move (default 9).", "R", "9"},
         {"check", "Fail when a move misses its goal."}});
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
        bool met = true;
        if (!p.positionalArguments().isEmpty()) {
            met = runOn(p.positionalArguments().first(), repeat);
        } else {
            const QString pg = qEnvironmentVariable("TIBRA_TEST_PG").trimmed();
            for (int vouchers : sizes) {
                QTemporaryDir dir;
                const QString file = dir.filePath("bench.sqlite");
                {
                    db::Connection c = login::createDatabase(file);
                    fill(c, vouchers);
                    c.execute("ANALYZE");
                }
                met &= runOn(file, repeat);
                if (!pg.isEmpty())
                    met &= runPostgres(pg, vouchers, repeat);
            }
        }
        out() << (met ? "Every move met its goal.\n" : "A move missed its goal.\n");
        out().flush();
        return p.isSet("check") && !met ? 1 : 0;
    } catch (const db::Error& e) {
        QTextStream(stderr) << "tibra-bench-navigator: " << e.message() << "\n";
        return 1;
    }
}

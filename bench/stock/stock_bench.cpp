// tibra-bench-stock: the stock reports over a whole clinic, from Show to the report painted,
// query included, beside the bare statement that feeds each.
//
//   tibra-bench-stock [--year YYYY | --from D --to D] [--repeat R] [--small database] database
//
// database is what db::Connection::open() takes (an SQLite file or "postgresql:<conninfo>"),
// typically a large clinic made by tibra-gen; the benchmark only reads it. By default it takes
// three periods as a user asks for them: a calendar month and a calendar year in the thick of
// the clinic (those of its middle voucher by date, so that a voucher saved today does not move
// them onto an empty stretch), and all dates, from the clinic's first voucher to its last.
// --year takes that calendar year alone, --from and --to any one period. Reported for each:
// the all-products stock and the current balance of every product (group cleared), and the
// ledger of a product over the period, another product at every run, spread from the busiest
// to the quietest. Each figure is the median of R runs, in milliseconds, with the first Show
// (the connection's page cache as the screen finds it) beside it, each beside its goal with
// "met" or "missed". The process's private memory and the part of the database file mapped
// into it are given as they are after the all-products stock: the mapped part is the system's
// shared file cache.
//
// Each report counts the product lines its statement reads, dated up to the period's end: the
// all-products stock and the current balance read every product's, the ledger the lines of the
// product of its run. With --small, the same figures are taken on a smaller clinic first, and
// each Show of the larger clinic's is given as a multiple of the smaller one's; so are each
// Show's and each statement's time per line it read, beside the goal of at most 2x, which holds
// when the time grows no faster than the lines. A small clinic's figures are mostly fixed
// costs, which hide how the time grows: compare the large clinic with a medium one
// (tibra-gen --size medium) for that figure.
#include "bench/measure.h"
#include "core/printing/reportlibrary.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/messagebox.h"
#include "stock/stockreports.h"
#include "stock/stockrule.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

using bench::besideGoal;
using bench::median;
using bench::out;

constexpr double kGoalMs = 1000;
constexpr double kGoalMultiple = 2;

struct Period
{
    QString name;
    QDate from, to;
};

// What the command line asks for: nothing (a month, a year and all dates), a calendar year or
// one period.
struct Asked
{
    std::optional<int> year;
    std::optional<Period> period;
};

// One report's figures on one clinic.
struct Figures
{
    QString name;
    double statement = 0;
    double firstShow = 0;
    double show = 0;
    // The product lines a run's statement reads (the median of the runs), and the medians of
    // each run's statement and Show time over its own lines.
    qint64 lines = 0;
    double statementPerLine = 0;
    double showPerLine = 0;
    QList<double> statements, shows; // each run's, in milliseconds
};

// A clinic measured over one period.
struct Clinic
{
    QString period;
    QList<Figures> reports;
    double privateMb = 0, mappedMb = 0; // after the all-products stock
};

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(' ', 0, 2);
}

template <typename Screen> std::unique_ptr<Screen> open(const Period& period)
{
    auto screen = std::make_unique<Screen>();
    screen->resize(1400, 900);
    screen->show();
    screen->activated();
    if (auto* group = screen->template findChild<ui::DataCombo*>("dbc_Group"))
        group->setText(QString());
    screen->template findChild<ui::DateBox*>("dtp_From")->setDate(period.from);
    screen->template findChild<ui::DateBox*>("dtp_To")->setDate(period.to);
    return screen;
}

// The times of runs of a step, in milliseconds; the step is given the run's number.
QList<double> timesMs(int runs, const std::function<void(int)>& step)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        step(run);
        times << clock.nsecsElapsed() / 1e6;
    }
    return times;
}

// Show pressed until the report is painted: the query, the layout and the viewer's paint.
template <typename Screen> void showAndPaint(Screen& screen)
{
    screen.ShowReport();
    screen.repaint();
}

Figures timed(const QString& name, int runs, const std::function<void(int)>& statement,
              const std::function<void(int)>& show)
{
    Figures f;
    f.name = name;
    const QList<double> shows = timesMs(runs, show); // first, as the user's first Show meets it
    f.shows = shows;
    f.firstShow = shows.first();
    f.show = median(shows);
    f.statements = timesMs(runs, statement);
    f.statement = median(f.statements);
    return f;
}

// The lines each run's statement read, given once the runs are over so that the first Show
// found the page cache as a user does.
void countLines(Figures& f, const std::function<qint64(int)>& linesOfRun)
{
    QList<double> lines, statementPerLine, showPerLine;
    for (int run = 0; run < f.statements.size(); ++run) {
        const double n = double(std::max<qint64>(1, linesOfRun(run)));
        lines << n;
        statementPerLine << f.statements[run] / n;
        showPerLine << f.shows[run] / n;
    }
    f.lines = qint64(median(lines));
    f.statementPerLine = median(statementPerLine);
    f.showPerLine = median(showPerLine);
}

// The product lines dated up to the period's end (the day before it starts, for a period that
// ends before it starts): of every product, or of one.
qint64 linesUpTo(const db::Connection& c, const Period& period, std::optional<int> product = {})
{
    const QDate last = std::max(period.to, period.from.addDays(-1));
    if (!product)
        return c
            .execute("SELECT COUNT(*) FROM VoucherDetails WHERE ProductID IS NOT NULL AND "
                     "StockDate <= ?",
                     {last})
            .value(0)
            .toLongLong();
    return c
        .execute("SELECT COUNT(*) FROM VoucherDetails WHERE ProductID = ? AND StockDate <= ?",
                 {*product, last})
        .value(0)
        .toLongLong();
}

// Resident memory in MB: the process's private memory that no file backs (RssAnon), and the
// part of a file mapped into it (the SQLite database file), from what /proc tells of it.
double privateMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

double mappedMegabytes(const QString& file)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (file.isEmpty() || !maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QByteArray path = QFileInfo(file).absoluteFilePath().toUtf8();
    double kilobytes = 0;
    bool inFile = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // A mapping starts with its address range ("7f00-7f80 r--s ... /the/file"), followed
        // by its figures ("Rss:  1024 kB").
        const QByteArray first = line.left(line.indexOf(' '));
        if (first.contains('-') && !first.endsWith(':'))
            inFile = line.endsWith(path);
        else if (inFile && line.startsWith("Rss:"))
            kilobytes += line.mid(4).trimmed().split(' ').first().toDouble();
    }
    return kilobytes / 1024;
}

// Products that the ledger lists (those in use), spread from the one with the most lines to
// the one with the fewest.
QList<int> productsByLines(const db::Connection& c, int count)
{
    QList<int> all;
    db::Recordset rows = c.execute(
        "SELECT d.ProductID FROM VoucherDetails d JOIN ProductsInfo p ON p.ProductID = "
        "d.ProductID WHERE p.Discontinue = 0 GROUP BY d.ProductID ORDER BY COUNT(*) DESC, "
        "d.ProductID");
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        all << rows.value(0).toInt();
    QList<int> spread;
    for (int i = 0; i < count && !all.isEmpty(); ++i)
        spread << all[int(qint64(i) * (all.size() - 1) / std::max(1, count - 1))];
    return spread;
}

// The periods asked for on a clinic: by default the calendar month and year of its middle
// voucher by date, and every date from its first voucher to its last.
QList<Period> periodsOf(const db::Connection& c, const Asked& asked)
{
    if (asked.period)
        return {*asked.period};
    if (asked.year)
        return {{QStringLiteral("year %1").arg(*asked.year), QDate(*asked.year, 1, 1),
                 QDate(*asked.year, 12, 31)}};
    const db::Recordset span =
        c.execute("SELECT MIN(VoucherDate), MAX(VoucherDate), COUNT(VoucherDate) FROM Voucher");
    const qint64 dated = span.value(2).toLongLong();
    const QDate middle = c.execute("SELECT VoucherDate FROM Voucher WHERE VoucherDate IS NOT NULL "
                                   "ORDER BY VoucherDate LIMIT 1 OFFSET ?",
                                   {dated / 2})
                             .value(0)
                             .toDate();
    const QDate month(middle.year(), middle.month(), 1);
    return {{QStringLiteral("month %1").arg(month.toString(QStringLiteral("yyyy-MM"))), month,
             month.addMonths(1).addDays(-1)},
            {QStringLiteral("year %1").arg(middle.year()), QDate(middle.year(), 1, 1),
             QDate(middle.year(), 12, 31)},
            {QStringLiteral("all dates"), span.value(0).toDate(), span.value(1).toDate()}};
}

Clinic measurePeriod(const QString& database, const Period& period, int runs)
{
    const db::Connection& c = core::gConnection;
    core::gToday = period.to;
    core::gFirstVoucherDate = period.from;

    out() << QStringLiteral("%1, %2: from %3 to %4, load %5\n")
                 .arg(database, period.name, period.from.toString(Qt::ISODate),
                      period.to.toString(Qt::ISODate), loadAverage());
    out().flush();

    Clinic clinic;
    clinic.period = period.name;
    const stock::ProductFilter all;
    const auto statement = [&](stock::StockColumns columns) {
        return [&, columns](int) {
            stock::productStock(c, all, period.from, period.to, false, columns);
        };
    };
    {
        auto screen = open<stock::frm_rpt_ProductWiseStockReport>(period);
        clinic.reports << timed("All products stock", runs,
                                statement(stock::StockColumns::WithUnit),
                                [&](int) { showAndPaint(*screen); });
    }
    clinic.privateMb = privateMegabytes();
    if (c.engine() == db::Engine::SQLite)
        clinic.mappedMb = mappedMegabytes(QString(database).remove(QRegularExpression("^sqlite:")));
    {
        auto screen = open<stock::frm_rpt_ProductCurrentBalanceReport>(period);
        clinic.reports << timed("Current balance", runs,
                                statement(stock::StockColumns::OutBeforeIn),
                                [&](int) { showAndPaint(*screen); });
    }
    const QList<int> products = productsByLines(c, runs);
    {
        auto screen = open<stock::frm_rpt_ProductLedgerReport>(period);
        auto* product = screen->findChild<ui::DataCombo*>("dbc_Product");
        clinic.reports << timed(
            "Ledger of a product", runs,
            [&](int run) { stock::ProductOpeningQty(c, products[run], period.from, false); },
            [&](int run) {
                product->setBoundValue(products[run]);
                showAndPaint(*screen);
            });
    }
    const qint64 everyProduct = linesUpTo(c, period);
    countLines(clinic.reports[0], [&](int) { return everyProduct; });
    countLines(clinic.reports[1], [&](int) { return everyProduct; });
    countLines(clinic.reports[2], [&](int run) { return linesUpTo(c, period, products[run]); });
    out() << QStringLiteral("load %1\n").arg(loadAverage());
    out() << QStringLiteral("memory after the all-products stock: %1 MB private")
                 .arg(clinic.privateMb, 0, 'f', 1);
    if (c.engine() == db::Engine::SQLite)
        out() << QStringLiteral(", %1 MB of the database file mapped")
                     .arg(clinic.mappedMb, 0, 'f', 1);
    out() << '\n';
    for (const Figures& f : clinic.reports) {
        const auto row = [&](const char* what, double ms) {
            out() << qSetFieldWidth(22) << Qt::left << f.name << qSetFieldWidth(12) << what
                  << qSetFieldWidth(0) << besideGoal(ms, kGoalMs) << '\n';
        };
        row("statement", f.statement);
        row("first Show", f.firstShow);
        row("Show", f.show);
        out() << qSetFieldWidth(22) << Qt::left << f.name << qSetFieldWidth(0)
              << QStringLiteral("%1 product lines read a run (median)\n").arg(f.lines);
    }
    out().flush();
    return clinic;
}

QList<Clinic> measure(const QString& database, const Asked& asked, int runs)
{
    core::gConnection = db::Connection::open(database);
    QList<Clinic> measured;
    for (const Period& period : periodsOf(core::gConnection, asked))
        measured << measurePeriod(database, period, runs);
    return measured;
}

QString multiple(double times)
{
    return QStringLiteral("%1x  goal <= %2x  %3")
        .arg(times, 8, 'f', 2)
        .arg(kGoalMultiple)
        .arg(times <= kGoalMultiple ? QStringLiteral("met") : QStringLiteral("missed"));
}

// Each report's Show, and its Show's and statement's time per line read, as multiples of the
// smaller clinic's; each report reads lines of its own (the ledger: one product's).
void compare(const Clinic& small, const Clinic& large)
{
    out() << QStringLiteral("%1 against the smaller clinic's %2\n").arg(large.period, small.period);
    for (int i = 0; i < large.reports.size(); ++i) {
        const Figures& l = large.reports[i];
        const Figures& s = small.reports[i];
        out() << qSetFieldWidth(22) << Qt::left << l.name << qSetFieldWidth(0)
              << QStringLiteral("%1x the lines, Show %2x;  Show per line ")
                     .arg(double(l.lines) / std::max<qint64>(1, s.lines), 0, 'f', 1)
                     .arg(l.show / std::max(s.show, 0.001), 0, 'f', 2)
              << multiple(l.showPerLine / std::max(s.showPerLine, 1e-9)) << ";  statement per line "
              << multiple(l.statementPerLine / std::max(s.statementPerLine, 1e-9)) << '\n';
    }
    out().flush();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {"year", "One calendar year instead of a month, a year and all dates.", "YYYY"});
    parser.addOption({"from", "First day of the one period (with --to).", "date"});
    parser.addOption({"to", "Last day of the one period (with --from).", "date"});
    parser.addOption({"repeat", "Runs of each figure.", "R", "5"});
    parser.addOption({"small", "A small clinic to compare the figures with.", "database"});
    parser.addPositionalArgument("database", "The clinic database.");
    parser.process(app);
    if (parser.positionalArguments().size() != 1 || parser.isSet("from") != parser.isSet("to") ||
        (parser.isSet("year") && parser.isSet("from")))
        parser.showHelp(2);
    Asked asked;
    if (parser.isSet("from")) {
        const Period period{QStringLiteral("period"),
                            QDate::fromString(parser.value("from"), Qt::ISODate),
                            QDate::fromString(parser.value("to"), Qt::ISODate)};
        if (!period.from.isValid() || !period.to.isValid())
            parser.showHelp(2);
        asked.period = period;
    }
    if (parser.isSet("year")) {
        bool ok = false;
        const int year = parser.value("year").toInt(&ok);
        if (!ok || year < 1 || year > 9999)
            parser.showHelp(2);
        asked.year = year;
    }
    const int runs = std::max(1, parser.value("repeat").toInt());
    // A report that fails has no time worth printing: its message ends the run.
    ui::setMessageHandler([](const ui::Message& message) -> ui::Answer {
        out() << message.title << ": " << message.text << '\n';
        out().flush();
        std::exit(1);
    });

    printing::reportLibrary(); // loaded once when the program shows its first report
    try {
        QList<Clinic> small;
        if (parser.isSet("small"))
            small = measure(parser.value("small"), asked, runs);
        const QList<Clinic> large = measure(parser.positionalArguments().first(), asked, runs);
        for (int i = 0; i < std::min(small.size(), large.size()); ++i)
            compare(small[i], large[i]);
    } catch (const db::Error& e) {
        QTextStream(stderr) << "tibra-bench-stock: " << e.message() << "\n";
        core::gConnection = db::Connection();
        return 1;
    }
    // The connection closes while the application that its driver belongs to still exists.
    core::gConnection = db::Connection();
    return 0;
}

// tibra-bench-search: how long the patients' search list takes to show its first rows, and the
// product search window its products.
//
//   tibra-bench-search [--patients N] [--products P] [--repeat R] [--max-ms X] [database]
//
// Makes a new clinic database with N patients (default 100,000) and P products (default 2,000,
// as the large generated clinic) through the generator, on SQLite and, when TIBRA_TEST_PG
// holds a connection string, on PostgreSQL. It opens the patients' search list R times and
// measures the time from the call to the first painted rows (the list window closes itself
// right after), then R times more with a key typed right after that first paint (1, 100 and
// 250 ms after it: the slowest median counts), timed from the key to the list painted with
// the rows it finds (whatever the list is doing when the key
// comes, the key waits for), and presses Show in the product search window with no filter R
// times, from the click to the painted grid. Prints each median beside its goal and the time
// its query alone takes. The goals are under 300 ms for the list's first rows, under 20 ms for
// the typed key and under 100 ms for Show; with --max-ms the exit code is 1 when the list's
// median is above X.
#include "bench/generator/generator.h"
#include "bench/measure.h"
#include "bench/scratchdatabase.h"
#include "core/services/searchlists.h"
#include "platform/login/databasesetup.h"
#include "platform/ui/flexgrid.h"
#include "registers/environment.h"
#include "registers/searchwindowproducts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

using bench::median;
using bench::out;

// The search list's window when event paints its rows, else nothing.
QWidget* listPainted(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return nullptr;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->parentWidget() || w->parentWidget()->objectName() != "lst_Rows")
        return nullptr;
    return w->window();
}

void closeList()
{
    QTimer::singleShot(0, [] {
        if (QWidget* list = QApplication::activeModalWidget())
            list->close();
    });
}

// Notes the first paint of the list's rows and closes the list window.
class FirstPaint : public QObject
{
public:
    QElapsedTimer clock;
    double ms = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (ms >= 0 || !listPainted(watched, event))
            return false;
        ms = clock.nsecsElapsed() / 1e6;
        closeList();
        return false;
    }
};

// Types a key into the list a little after its first rows are painted, as a user who starts
// typing at once, and notes when the list is painted again with what the key finds; then
// closes it.
class KeyAfterPaint : public QObject
{
public:
    explicit KeyAfterPaint(int delayMs) : delay(delayMs) {}

    QElapsedTimer clock; // from the first paint; the key comes delay ms later
    double ms = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* list = ms < 0 ? listPainted(watched, event) : nullptr;
        if (!list)
            return false;
        auto* find = list->findChild<QLineEdit*>("txt_Find");
        if (!typed) {
            typed = true;
            // The key is due delay ms after the paint; while the list is busy it waits, as a
            // user's key waits in the window system's queue.
            clock.start();
            QTimer::singleShot(delay, Qt::PreciseTimer, this, [find] {
                QCoreApplication::postEvent(
                    find, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
            });
            return false;
        }
        if (find->text().isEmpty())
            return false;
        ms = clock.nsecsElapsed() / 1e6 - delay;
        closeList();
        return false;
    }

private:
    const int delay;
    bool typed = false;
};

double run(const db::Connection& c, const QString& engine, int repeat)
{
    const qint64 patients = c.execute("SELECT COUNT(*) AS n FROM PatientsInfo").integer("n");
    const services::SearchListConfig config =
        services::searchListConfig(services::SearchListKind::Patients);
    QList<double> query;
    for (int i = 0; i <= repeat; ++i) {
        QElapsedTimer t;
        t.start();
        c.execute(config.sql, config.params);
        if (i > 0)
            query << t.nsecsElapsed() / 1e6;
    }

    FirstPaint watcher;
    qApp->installEventFilter(&watcher);
    QList<double> shown;
    for (int i = 0; i <= repeat; ++i) {
        watcher.ms = -1;
        watcher.clock.start();
        services::SearchPatients(c);
        if (i > 0) // the first opening warms the caches
            shown << watcher.ms;
    }
    qApp->removeEventFilter(&watcher);

    // The key comes at once, or while the list takes its later rows: the slowest of these.
    double key = 0;
    for (const int delay : {1, 100, 250}) {
        QList<double> keyed;
        for (int i = 0; i < repeat; ++i) {
            KeyAfterPaint typing(delay);
            qApp->installEventFilter(&typing);
            services::SearchPatients(c);
            qApp->removeEventFilter(&typing);
            keyed << typing.ms;
        }
        key = qMax(key, median(keyed));
    }

    const double first = median(shown);
    out() << QStringLiteral("%1  %2 patients  query alone %3 ms\n")
                 .arg(engine, -10)
                 .arg(patients)
                 .arg(median(query), 0, 'f', 1);
    out() << QStringLiteral("%1  patient search list: first rows painted  %2\n")
                 .arg(engine, -10)
                 .arg(bench::besideGoal(first, 300));
    out() << QStringLiteral("%1  patient search list: a key typed right after the first paint  "
                            "%2\n")
                 .arg(engine, -10)
                 .arg(bench::besideGoal(key, 20));
    out().flush();
    return qMax(first, key);
}

// Show in the product search window with no filter: the search, the grid filled and painted.
void runProductSearch(const db::Connection& c, const QString& engine, int repeat)
{
    registers::RegisterEnvironment env;
    env.connection = [c] { return c; };
    registers::setEnvironment(env);
    const QString sql = QStringLiteral("SELECT * FROM vw_ProductsInfo WHERE ProductID > 0 "
                                       "ORDER BY ProductTitle");
    const double query = bench::medianMs(repeat, [&] { c.execute(sql); });

    registers::SearchWindowProducts window;
    window.show();
    auto* show = window.findChild<QPushButton*>(QStringLiteral("cmd_Show"));
    auto* grid = window.findChild<ui::FlexGrid*>(QStringLiteral("Grid"));
    show->click(); // warms the caches
    const double shown = bench::medianMs(repeat, [&] {
        show->click();
        QCoreApplication::processEvents();
        grid->viewport()->repaint();
    });
    out() << QStringLiteral("%1  %2 products  Show with no filter %3 ms (goal 100 ms)  query "
                            "alone %4 ms\n")
                 .arg(engine, -10)
                 .arg(grid->rows() - 1)
                 .arg(shown, 0, 'f', 1)
                 .arg(query, 0, 'f', 1);
    out().flush();
    registers::setEnvironment({});
}

void fill(db::Connection& c, int patients, int products)
{
    generator::Options o;
    o.patients = patients;
    o.vouchers = 1000;
    o.lines = 1000;
    o.products = products;
    out() << "Generating " << patients << " patients and " << products << " products...\n";
    out().flush();
    generator::generate(c, o);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription("Times the patients' search list up to its first painted rows "
                                "and Show in the product search window.");
    p.addHelpOption();
    p.addOptions({{"patients", "Patients to list (default 100000).", "N", "100000"},
                  {"products", "Products to find (default 2000).", "P", "2000"},
                  {"repeat", "Timed openings (default 7).", "R", "7"},
                  {"max-ms", "Fail when a median is above X.", "X"}});
    p.addPositionalArgument("database", "A filled database to use instead of new ones.");
    p.process(app);
    const int patients = qMax(1, p.value("patients").toInt());
    const int products = qMax(1, p.value("products").toInt());
    const int repeat = qMax(1, p.value("repeat").toInt());

    try {
        double worst = 0;
        if (!p.positionalArguments().isEmpty()) {
            db::Connection c = db::Connection::open(p.positionalArguments().first());
            const QString engine = c.engine() == db::Engine::SQLite ? "sqlite" : "postgresql";
            worst = run(c, engine, repeat);
            runProductSearch(c, engine, repeat);
        } else {
            {
                QTemporaryDir dir;
                db::Connection c = login::createDatabase(dir.filePath("bench.sqlite"));
                fill(c, patients, products);
                worst = run(c, "sqlite", repeat);
                runProductSearch(c, "sqlite", repeat);
            }
            const QString pg = qEnvironmentVariable("TIBRA_TEST_PG").trimmed();
            if (!pg.isEmpty()) {
                // A database of our own on that server, dropped again at the end.
                const bench::ScratchPostgres scratch(pg);
                db::Connection c = login::createDatabase(scratch.target());
                fill(c, patients, products);
                worst = qMax(worst, run(c, "postgresql", repeat));
                runProductSearch(c, "postgresql", repeat);
                c.close();
            }
        }
        if (p.isSet("max-ms") && worst > p.value("max-ms").toDouble())
            return 1;
        return 0;
    } catch (const db::Error& e) {
        QTextStream(stderr) << "tibra-bench-search: " << e.message() << "\n";
        return 1;
    }
}

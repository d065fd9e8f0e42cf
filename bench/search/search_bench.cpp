// tibra-bench-search: the patients' search list (F1) at a large clinic as a user meets it, and
// the product search window.
//
//   tibra-bench-search [--patients N] [--products P] [--repeat R] [--max-ms X] [database]
//
// Makes a new clinic database with N patients (default 100,000) and P products (default 2,000,
// as the large generated clinic) through the generator, on SQLite and, when TIBRA_TEST_PG
// holds a connection string, on PostgreSQL; or uses the database given. Each repetition opens
// the list twice, for another patient of the last tenth of the list each time:
//   - left alone while its rows come, with a Down key due every 10 ms as a user's keys come:
//     the time from the call to the first painted rows, the time until every patient is
//     listed, and the longest wait of a key (from when it was due until the list takes it);
//   - with four letters of the patient's name typed from the first paint on, a key every
//     100 ms: the wait of the first key and of the slowest, each until the list is painted
//     with what it finds, and the time from the last key until the typed patient is listed.
// Every figure is the slowest of the repetitions (the first paint the median), beside its
// goal: first rows 300 ms, the whole list 1 s, a key's wait 20 ms, the typed patient 100 ms
// after the key. The surveillance reports' patient list (the names typed on the vouchers) is
// opened the same way, left alone while its rows come. Then Show in the product search window
// with no filter (goal 100 ms). With
// --max-ms the exit code is 1 when the first paint's median is above X.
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
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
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

// One opening of the list, from the call: its first paint, keys that fall due at set times
// (each posted when due, or as soon after as the list lets the timer run: the key waits from
// when it was due, as a user's key waits in the window system's queue), when each key is
// taken and when the list is painted after it, and when the whole list is in.
class Opening : public QObject
{
public:
    struct Key
    {
        int code;
        QString text;
        double due; // ms from the call
        double taken = -1;
        double painted = -1;
    };

    // rows: how many the whole list holds; patient: the key of the typed patient.
    Opening(qint64 rows, qint64 patient) : m_patients(rows), m_patient(patient)
    {
        m_due = new QTimer(this);
        m_due->setTimerType(Qt::PreciseTimer);
        m_due->setInterval(1);
        connect(m_due, &QTimer::timeout, this, &Opening::postDue);
        clock.start();
    }

    QElapsedTimer clock;
    double firstPaint = -1;
    double whole = -1;  // every patient listed
    double listed = -1; // the patient listed
    QList<Key> keys;
    // Down keys every 10 ms from the first paint until the whole list is in; otherwise the
    // typed keys, from the first paint on.
    bool downWhileRowsCome = false;
    QString typed;

    double now() const { return clock.nsecsElapsed() / 1e6; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (QWidget* list = listPainted(watched, event)) {
            painted(list);
            return false;
        }
        if (event->type() == QEvent::KeyPress && watched == m_find && m_takenKeys < keys.size())
            keys[m_takenKeys++].taken = now();
        return false;
    }

private:
    void painted(QWidget* list)
    {
        const double at = now();
        for (Key& key : keys)
            if (key.taken >= 0 && key.painted < 0)
                key.painted = at;
        if (firstPaint >= 0)
            return;
        firstPaint = at;
        m_find = list->findChild<QLineEdit*>("txt_Find");
        m_rows = list->findChild<QTableView*>("lst_Rows")->model();
        connect(m_rows, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { rowsCame(first, last); });
        if (downWhileRowsCome) {
            for (int i = 0; i < 2000; ++i)
                keys << Key{Qt::Key_Down, QString(), at + 10.0 * (i + 1)};
        } else {
            for (int i = 0; i < typed.size(); ++i)
                keys << Key{0, typed.mid(i, 1), at + 1 + 100.0 * i};
        }
        m_due->start();
        rowsCame(0, m_rows->rowCount() - 1);
    }

    void postDue()
    {
        const double at = now();
        while (m_posted < keys.size() && keys[m_posted].due <= at) {
            const Key& key = keys[m_posted++];
            QCoreApplication::postEvent(m_find, new QKeyEvent(QEvent::KeyPress,
                                                              key.code ? key.code : Qt::Key_A,
                                                              Qt::NoModifier, key.text));
        }
        if (m_posted == keys.size())
            m_due->stop();
    }

    void rowsCame(int first, int last)
    {
        if (downWhileRowsCome) {
            if (whole < 0 && m_rows->rowCount() >= m_patients) {
                whole = now();
                // The keys that fell due while the rows came count; no later ones.
                keys = keys.mid(0, m_posted);
                m_due->stop();
                closeList();
            }
            return;
        }
        if (m_takenKeys < keys.size() || listed >= 0)
            return;
        for (int r = first; r <= last; ++r)
            if (m_rows->index(r, 1).data().toLongLong() == m_patient) {
                listed = now();
                // The list is painted with it before it closes.
                QTimer::singleShot(30, this, [] { closeList(); });
                return;
            }
    }

    const qint64 m_patients;
    const qint64 m_patient;
    QTimer* m_due;
    QLineEdit* m_find = nullptr;
    QAbstractItemModel* m_rows = nullptr;
    int m_posted = 0;
    int m_takenKeys = 0;
};

// The machine's load (1, 5 and 15 minutes), printed with the figures.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(' ', 0, 2);
}

// Four letters of a name, as a user types to find one patient: from its last word.
QString fourLetters(const QString& name)
{
    const QStringList words = name.simplified().split(' ');
    const QString word = words.last().size() >= 4 ? words.last() : name.simplified();
    return word.left(4).toLower();
}

QString figure(const QString& engine, const QString& what, double ms, double goalMs)
{
    return QStringLiteral("%1  %2  %3\n")
        .arg(engine, -10)
        .arg(what, -58)
        .arg(bench::besideGoal(ms, goalMs));
}

double run(const db::Connection& c, const QString& engine, int repeat)
{
    const qint64 patients = c.execute("SELECT COUNT(*) AS n FROM PatientsInfo").integer("n");
    // Patients of the last tenth of the list, a different one each repetition.
    const db::Recordset last =
        c.execute("SELECT PatientID, PatientName FROM PatientsInfo WHERE PatientName IS NOT NULL "
                  "ORDER BY PatientID DESC LIMIT ?",
                  {qMax<qint64>(patients / 10, 1)});
    const auto patientAt = [&](int i) {
        db::Recordset p = last.clone();
        p.setPosition(int((qint64(i) * 7919) % p.recordCount()));
        return std::pair<qint64, QString>{p.integer("PatientID"), p.text("PatientName")};
    };

    QList<double> firstPaints;
    double whole = 0, keyWait = 0, firstKey = 0, slowestKey = 0, listed = 0;
    QString slowestTyped;
    for (int i = 0; i <= repeat; ++i) {
        const auto [patient, name] = patientAt(i);
        Opening alone(patients, patient);
        alone.downWhileRowsCome = true;
        qApp->installEventFilter(&alone);
        alone.clock.start();
        services::SearchPatients(c);
        qApp->removeEventFilter(&alone);

        Opening typing(patients, patient);
        typing.typed = fourLetters(name);
        qApp->installEventFilter(&typing);
        typing.clock.start();
        services::SearchPatients(c);
        qApp->removeEventFilter(&typing);
        if (i == 0)
            continue; // the first opening warms the caches

        firstPaints << alone.firstPaint;
        whole = qMax(whole, alone.whole < 0 ? 1e9 : alone.whole);
        for (const Opening::Key& key : alone.keys)
            if (key.taken >= 0)
                keyWait = qMax(keyWait, key.taken - key.due);
        for (int k = 0; k < typing.keys.size(); ++k) {
            const Opening::Key& key = typing.keys[k];
            const double shown = key.painted < 0 ? 1e9 : key.painted - key.due;
            if (k == 0)
                firstKey = qMax(firstKey, shown);
            slowestKey = qMax(slowestKey, shown);
        }
        const double after = typing.listed < 0 || typing.keys.isEmpty()
                                 ? 1e9
                                 : typing.listed - typing.keys.last().due;
        if (after > listed) {
            listed = after;
            slowestTyped = typing.typed;
        }
    }

    const double first = median(firstPaints);
    out() << QStringLiteral("%1  %2 patients, %3 repetitions, load %4\n")
                 .arg(engine, -10)
                 .arg(patients)
                 .arg(repeat)
                 .arg(loadAverage());
    out() << figure(engine, "first rows painted (median)", first, 300);
    out() << figure(engine, "every patient listed (slowest)", whole, 1000);
    out() << figure(engine, "longest wait of a key while rows come", keyWait, 20);
    out() << figure(engine, "first typed key, until painted (slowest)", firstKey, 20);
    out() << figure(engine, "slowest typed key, until painted", slowestKey, 20);
    out() << figure(engine,
                    QStringLiteral("typed patient listed after the last key (slowest, \"%1\")")
                        .arg(slowestTyped),
                    listed, 100);
    out().flush();
    return first;
}

// The surveillance reports' patient list (the names typed on the vouchers), left alone while
// its rows come: the first paint, every row listed, the longest wait of a key.
void runVoucherPatients(const db::Connection& c, const QString& engine, int repeat)
{
    const services::SearchListConfig config =
        services::searchListConfig(services::SearchListKind::VoucherPatients);
    const qint64 rows =
        c.execute("SELECT COUNT(*) AS n FROM (" + config.sql + ") ListRows", config.params)
            .integer("n");
    QList<double> firstPaints;
    double whole = 0, keyWait = 0;
    for (int i = 0; i <= repeat; ++i) {
        Opening alone(rows, -1);
        alone.downWhileRowsCome = true;
        qApp->installEventFilter(&alone);
        alone.clock.start();
        services::SearchVoucherPatients(c);
        qApp->removeEventFilter(&alone);
        if (i == 0)
            continue;
        firstPaints << alone.firstPaint;
        whole = qMax(whole, alone.whole < 0 ? 1e9 : alone.whole);
        for (const Opening::Key& key : alone.keys)
            if (key.taken >= 0)
                keyWait = qMax(keyWait, key.taken - key.due);
    }
    out() << QStringLiteral("%1  voucher patients' list: %2 rows, load %3\n")
                 .arg(engine, -10)
                 .arg(rows)
                 .arg(loadAverage());
    out() << figure(engine, "voucher patients: first rows painted (median)", median(firstPaints),
                    300);
    out() << figure(engine, "voucher patients: every row listed (slowest)", whole, 1000);
    out() << figure(engine, "voucher patients: longest wait of a key while rows come", keyWait, 20);
    out().flush();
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
            runVoucherPatients(c, engine, repeat);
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

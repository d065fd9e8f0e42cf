// tibra-bench-screens: what the prescription screen, the discharge sheet, the operative,
// stock-out and patient-entry voucher screens, the product, doctor and patient registers cost
// the user on clinics of every size.
//
//   tibra-bench-screens [--size small,medium,large] [--repeat R] [--max-ratio X]
//                       [[size=]database...]
//
// The screen is driven offscreen as a user drives it (clicks and keys) on a generated clinic
// of each size, on SQLite and, when TIBRA_TEST_PG holds a connection string, on PostgreSQL
// (a new database, dropped afterwards); or on the filled databases given, each as
// size=database ("small=/tmp/small.sqlite") to name its size. Each figure is the median of R
// runs, each timed until the window has painted what the operation changed (a typed key: until
// it is painted, before the next key), printed beside its goal with "met" or "missed": every
// move, find, new entry, choice and typed key under 20 ms. Beside it stand, to tell where the
// time goes, the median time of the essential statements (the fewest indexed statements that
// show the same data), the ratio to them, and the median time of a repaint of every control of
// the screen's window. When a small and a large clinic ran on an engine, every figure at large
// is printed beside its figure at small, goal at most 2x; that is the only goal of opening a
// screen, a save and the search list's first paint. The figures:
//   open             the screen opened on the newest voucher
//   previous, next   a move from a voucher spread over the set, another one each repetition
//   next after write a move right after another connection saved a voucher of the screen's kind
//                    and one of another kind
//   next, other db   a move right after another database on the same server was written
//   go               a voucher found by its number, another one each repetition
//   new              a new entry begun
//   patient number, first key / slowest key
//                    another patient's number typed into the patient number each repetition
//                    (the patient and last visit shown): the median first key and the slowest
//                    key of all
//   patient name, first key / slowest key
//                    four letters of another patient's name typed into the patient name list
//                    each repetition: the median first key and the slowest key of all
//   save             a new voucher saved with the lines carried over from the last visit
//                    (its essential statements are timed rolled back, and one commit added)
//   search list      the patient search list up to its first paint
// The discharge sheet's figures are the same, named with "DS" before them; so are the
// backache, fracture and rheumatoid-arthritis detail screens' ("BK", "FR", "RA"), whose save
// writes 20 medicine lines typed into a new voucher (nothing is carried over there), with one
// more figure:
//   product code, first key / slowest key
//                    another product's code typed into the product code box each repetition
//                    (the product and its dose chosen)
// The essential statements of those screens' saves write as many lines. The operative voucher
// screen's are too, named with "OT", without the search list; its vouchers have no lines and it
// shows no last visit. The prescription list layouts 3, 4 and 5 ("L3", "L4", "L5") have them
// too, and a product chosen by its code with and without a patient; layout 5's save also makes the
// patient's picture folder.
// The stock-out voucher screen ("stock" before each figure): open, previous, next, go,
// new, the first and the slowest key of a product code typed, and a save of three lines.
// The product register (in the set of the category with the most products):
//   product open     the register opened on the first group and category
//   product next     a move from a product in the middle of the set
//   product grid row a product shown by a click on its grid row
//   product category the set of another category loaded
//   product new      a new product begun
//   product key      one key typed into the title
//   product save     a new product saved
//   product delete guard  Delete refused for the product that most voucher lines name
// The doctor register ("doctor" before each figure): open, a doctor shown by a click on its grid
// row, new, one key typed into the name, and a save.
// The patient register ("patients:" before each figure): open, previous, next, a jump by the
// number typed into the number box and Enter, new, the first and the slowest key of four letters
// of another patient's name typed each repetition, and a save
// (its picture folder made).
// The saves add vouchers, products and patients, so a database given is measured in a copy of
// its own, made before its figures and dropped after them: the one given is left as it was, and
// every run measures the same clinic. With --max-ratio the exit code is 1 when a ratio is above X.
#include "bench/benchenvironment.h"
#include "bench/generator/generator.h"
#include "bench/measure.h"
#include "bench/scratchdatabase.h"
#include "clinic_reports/opvoucher.h"
#include "clinic_reports/patiententryblock.h"
#include "clinic_reports/patiententryvoucher.h"
#include "core/schema/schema.h"
#include "core/services/formservices.h"
#include "core/services/lookups.h"
#include "platform/login/databasesetup.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "registers/patientsinfo.h"
#include "registers/productregister.h"
#include "registers/registers.h"
#include "stock/stockvoucherscreen.h"
#include "vouchers/common/environment.h"
#include "vouchers/grid/detailvoucherscreen.h"
#include "vouchers/grid/frm_dsvoucher.h"
#include "vouchers/grid/frm_oavoucher.h"
#include "vouchers/grid/frm_oavoucher2.h"
#include "vouchers/list/frm_oavoucher3.h"
#include "vouchers/list/frm_oavoucher4.h"
#include "vouchers/list/frm_oavoucher5.h"
#include "vouchers/list/frm_oavoucher6.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QUuid>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

using bench::BenchEnvironment;
using bench::median;
using bench::out;
using bench::settle;

double elapsedMs(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// Keys typed as staff type them: each handled and its change painted before the next.
void typeKeys(QWidget* box, const QString& text)
{
    for (const QChar key : text) {
        QTest::keyClick(box, key.toLatin1());
        settle();
    }
}

// Keys typed as staff type them, another text each time (setup runs before each, untimed): the
// median time of the first key and the slowest of all the keys, each until its change is
// painted and the next key can be handled.
struct KeyTimes
{
    double first = 0;
    double slowest = 0;
};
KeyTimes keyTimes(QWidget* box, const QStringList& texts, const std::function<void()>& setup)
{
    QList<double> firsts;
    double slowest = 0;
    for (const QString& text : texts) {
        setup();
        box->setFocus();
        settle();
        for (int i = 0; i < text.size(); ++i) {
            const double ms = elapsedMs([&] {
                QTest::keyClick(box, text[i].toLatin1());
                settle();
            });
            if (i == 0)
                firsts << ms;
            slowest = qMax(slowest, ms);
        }
    }
    return {median(firsts), slowest};
}

// One column of patients spread over the register, another patient for each repetition.
QStringList spreadPatients(const db::Connection& c, int repeat, const QString& column)
{
    const qint64 count = c.execute("SELECT COUNT(*) AS n FROM PatientsInfo").integer("n");
    QStringList values;
    for (int i = 0; i < repeat; ++i)
        values << c.execute(QStringLiteral("SELECT %1 FROM PatientsInfo ORDER BY PatientID "
                                           "LIMIT 1 OFFSET ?")
                                .arg(column),
                            {(2 * i + 1) * count / (2 * repeat)})
                      .text(column);
    return values;
}

// Four letters of the names, as staff type them to find a patient.
QStringList namePrefixes(const db::Connection& c, int repeat)
{
    QStringList prefixes = spreadPatients(c, repeat, QStringLiteral("PatientName"));
    for (QString& name : prefixes)
        name = name.left(4).toLower();
    return prefixes;
}

QStringList patientNumbers(const db::Connection& c, int repeat)
{
    return spreadPatients(c, repeat, QStringLiteral("PatientID"));
}

// The median of a time taken once for each text.
double medianOver(const QStringList& texts, const std::function<double(const QString&)>& time)
{
    QList<double> times;
    for (const QString& text : texts)
        times << time(text);
    return median(times);
}

// The median time of work over repeat runs; setup runs before each, untimed. What the setup
// changed is painted before the timing starts, and what the work changed is painted within it:
// a figure is the time until the screen shows the result and the next key can be handled.
double timeMs(int repeat, const std::function<void()>& work,
              const std::function<void()>& setup = {})
{
    QList<double> times;
    for (int i = 0; i < repeat; ++i) {
        if (setup)
            setup();
        settle();
        times << elapsedMs([&] {
            work();
            settle();
        });
    }
    return median(times);
}

// The goal of every key and click that moves, finds, begins or chooses: shown and painted
// within 20 ms, so that no key waits. Opening a screen, a save and the search list's first
// paint have no such goal: theirs is to stay within 2x of the small clinic at large.
constexpr double kResponseGoalMs = 20;

struct Figure
{
    QString name;
    double ms = 0;
    double essentialMs = 0;
    // A forced repaint of the screen's whole window: what painting may add to the statements.
    double repaintMs = 0;
    // A save: its essential statements are rolled back, to leave the database as it was, but
    // the save itself commits, so the commit is added to them.
    bool commits = false;
    // 0: the figure's goal is only its growth from the small clinic to the large.
    double goalMs = kResponseGoalMs;
    double ratio() const { return essentialMs > 0 ? ms / essentialMs : 0; }
    bool hasGoal() const { return goalMs > 0; }
    bool met() const { return !hasGoal() || ms < goalMs; }
    Figure growthGoalOnly() &&
    {
        goalMs = 0;
        return std::move(*this);
    }
};

// The picture folders that saves make go to a throw-away data folder while it lives.
struct ScratchDataFolder
{
    ScratchDataFolder() { services::setDataFolder(dir.path()); }
    ~ScratchDataFolder() { services::setDataFolder({}); }
    QTemporaryDir dir;
};

// The screen a run times.
struct Kind
{
    QString prefix;     // of its voucher numbers: "OA", "OT"
    bool lines = false; // its vouchers have lines, and a patient shown brings the last visit
    bool typed = false; // the voucher type is chosen in dbc_VoucherType
    QString label;      // before the figures' names
    std::function<vouchers::VoucherScreen*()> make;
    // Medicine lines put into a new voucher's grid before its save; 0: the last visit's carried
    // over. Screens with such lines also have the product code figure.
    int entryLines = 0;
    // Goes by number under the type of the voucher it shows, as the list layouts do; it opens
    // on the newest voucher, whatever its type.
    bool goesUnderShownType = false;
};

const Kind kPrescription{"OA", true, true, "", [] { return new vouchers::frm_OAVoucher; }};
const Kind kLayout2{"OA", true, true, "L2 ", [] { return new vouchers::frm_OAVoucher2; }};
const Kind kOperative{"OT", false, false, "OT ", [] { return new clinic_reports::frm_OPVoucher; }};
// A list layout: goes by number under the type of the voucher it shows.
Kind listKind(const QString& label, std::function<vouchers::VoucherScreen*()> make)
{
    Kind kind{"OA", true, false, label, std::move(make)};
    kind.goesUnderShownType = true;
    return kind;
}
const Kind kListPrescription = listKind("L3 ", [] { return new vouchers::frm_OAVoucher3; });
const Kind kListPrescription4 = listKind("L4 ", [] { return new vouchers::frm_OAVoucher4; });
const Kind kListPrescription5 = listKind("L5 ", [] { return new vouchers::frm_OAVoucher5; });
const Kind kListLayout6{"GD", true, false, "L6 ", [] { return new vouchers::frm_OAVoucher6; }};
const Kind kDischarge{"DS", true, false, "DS ", [] { return new vouchers::frm_DSVoucher; }};
Kind detailKind(const vouchers::DetailScreenConfig& config)
{
    const QString prefix = QLatin1String(config.prefix);
    return {prefix,
            true,
            false,
            prefix + ' ',
            [&config] { return new vouchers::DetailVoucherScreen(config); },
            20};
}
const Kind kBackache = detailKind(vouchers::kBackacheDetail);
const Kind kFracture = detailKind(vouchers::kFractureDetail);
const Kind kArthritis = detailKind(vouchers::kArthritisDetail);

// A voucher, a patient and a name the figures work with, found in the database.
struct Sample
{
    QString prefix; // of the vouchers sampled
    qint64 middleVoucher = 0;
    // Vouchers spread evenly over the set, one for each repetition: a figure that went to the
    // same voucher every time would find it where the last repetition left it.
    struct Voucher
    {
        qint64 id = 0;
        QString number; // without its prefix and hyphen
    };
    QList<Voucher> spread;
    qint64 patient = 0; // a patient whose newest voucher has lines to carry over
};

Sample sampleOf(const db::Connection& c, const Kind& kind, int repeat)
{
    Sample s;
    s.prefix = kind.goesUnderShownType
                   ? c.execute("SELECT VoucherType FROM Voucher ORDER BY VoucherID DESC LIMIT 1")
                         .text("VoucherType")
                         .trimmed()
                   : kind.prefix;
    const QString from = s.prefix + '-';
    const QString to = s.prefix + '.';
    const db::Recordset middle = c.execute(
        "SELECT VoucherID, VoucherNo FROM Voucher WHERE VoucherNo >= ? AND VoucherNo < ? AND "
        "VoucherID >= (SELECT (MIN(VoucherID) + MAX(VoucherID)) / 2 FROM Voucher) "
        "ORDER BY VoucherID LIMIT 1",
        {from, to});
    s.middleVoucher = middle.integer("VoucherID");
    const qint64 count =
        c.execute("SELECT COUNT(*) AS n FROM Voucher WHERE VoucherNo >= ? AND VoucherNo < ?",
                  {from, to})
            .integer("n");
    for (int i = 0; i < repeat; ++i) {
        const db::Recordset v = c.execute(
            "SELECT VoucherID, VoucherNo FROM Voucher WHERE VoucherNo >= ? AND VoucherNo < ? "
            "ORDER BY VoucherID LIMIT 1 OFFSET ?",
            {from, to, (2 * i + 1) * count / (2 * repeat)});
        s.spread.append({v.integer("VoucherID"), v.text("VoucherNo").mid(s.prefix.size() + 1)});
    }
    // Preferably one whose newest voucher has five lines or more.
    db::Recordset patient;
    for (int lines : {5, 0})
        if (patient.isEmpty())
            patient = c.execute(
                "SELECT v.PatientID, p.PatientName FROM Voucher v JOIN PatientsInfo p ON "
                "p.PatientID = v.PatientID WHERE v.VoucherNo >= ? AND v.VoucherNo < ? AND "
                "v.VoucherID >= ? AND NOT EXISTS (SELECT 1 FROM Voucher n WHERE n.PatientID = "
                "v.PatientID AND n.VoucherID > v.VoucherID) AND (SELECT COUNT(*) FROM "
                "VoucherDetails d WHERE d.VoucherID = v.VoucherID) >= ? ORDER BY v.VoucherID "
                "LIMIT 1",
                {from, to, s.middleVoucher, kind.lines ? lines : 0});
    s.patient = patient.integer("PatientID");
    return s;
}

// The essential statements of each figure.
struct Essentials
{
    const db::Connection& c;
    const Kind& kind;

    void showVoucher(qint64 id) const
    {
        const db::Recordset v = c.execute("SELECT * FROM Voucher WHERE VoucherID = ?", {id});
        if (kind.lines)
            c.execute("SELECT * FROM VoucherDetails WHERE VoucherID = ? ORDER BY VoucherDetailID",
                      {id});
        showPatient(v.integer("PatientID"), id);
    }
    void showPatient(qint64 patient, qint64 besides) const
    {
        c.execute("SELECT * FROM PatientsInfo WHERE PatientID = ?", {patient});
        if (!kind.lines)
            return;
        const db::Recordset last = c.execute(
            "SELECT VoucherID FROM Voucher WHERE PatientID = ? AND VoucherID <> ? ORDER BY "
            "VoucherID DESC LIMIT 1",
            {patient, besides});
        if (!last.isEmpty())
            c.execute("SELECT * FROM VoucherDetails WHERE VoucherID = ? ORDER BY "
                      "VoucherDetailID",
                      {last.integer("VoucherID")});
    }
    void open() const
    {
        showVoucher(c.execute("SELECT VoucherID FROM Voucher ORDER BY VoucherID DESC LIMIT 1")
                        .integer("VoucherID"));
    }
    void next(qint64 from) const
    {
        showVoucher(c.execute("SELECT VoucherID FROM Voucher WHERE VoucherID > ? ORDER BY "
                              "VoucherID LIMIT 1",
                              {from})
                        .integer("VoucherID"));
    }
    void go(const QString& voucherNo) const
    {
        showVoucher(c.execute("SELECT VoucherID FROM Voucher WHERE VoucherNo = ?", {voucherNo})
                        .integer("VoucherID"));
    }
    void newEntry() const
    {
        // The highest number of the type, by the number's index.
        c.execute("SELECT MAX(VoucherNo) AS n FROM Voucher WHERE VoucherNo >= ? AND VoucherNo < ?",
                  {kind.prefix + '-', kind.prefix + '.'});
    }
    void names(const QString& prefix) const
    {
        c.execute("SELECT PatientName, PatientID FROM PatientsInfo WHERE PatientName >= ? "
                  "ORDER BY PatientName LIMIT 50",
                  {prefix});
    }
    void searchFirstPage() const
    {
        c.execute("SELECT PatientName, PatientID, Age, PhoneNo, Address FROM PatientsInfo "
                  "ORDER BY PatientID LIMIT 50");
    }
    void productCode(const QString& code) const
    {
        c.execute("SELECT ProductID FROM ProductsInfo WHERE ProductCode = ?", {code});
    }
    void save(qint64 patient) const
    {
        const int lines = kind.entryLines > 0 ? kind.entryLines : kind.lines ? 5 : 0;
        db::Connection w = c;
        db::Transaction t(w);
        w.execute("INSERT INTO Voucher (VoucherNo, VoucherType, PatientID, DoctorID) VALUES "
                  "(?, 'OA', ?, 1)",
                  {QStringLiteral("ZZ-%1").arg(QUuid::createUuid().toString(QUuid::Id128)).left(16),
                   patient});
        const qint64 id = w.lastInsertId();
        for (int i = 0; i < lines; ++i)
            w.execute("INSERT INTO VoucherDetails (VoucherID, Type, InOrOut) VALUES (?, "
                      "'ADVISED', 'Out')",
                      {id});
        w.execute("UPDATE PatientsInfo SET Age = Age WHERE PatientID = ?", {patient});
        // Rolled back: the essential statements leave the database as it was.
    }
};

// A screen driven as a user drives it: shown and activated, its controls found by name.
template <class Screen> class Driver
{
protected:
    void showScreen(Screen* made)
    {
        screen.reset(made);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        screen->activated();
    }

    template <typename T = QWidget> T* find(const char* name) const
    {
        T* widget = screen->template findChild<T*>(QLatin1String(name));
        if (!widget)
            throw db::Error(QStringLiteral("The screen has no control %1.").arg(name));
        return widget;
    }

    void click(const char* name) { QTest::mouseClick(find(name), Qt::LeftButton); }

    // Gives each figure the painting allowance: the median time of a repaint of the screen's
    // whole window, as it stands. Every control is marked: a window's own update leaves out the
    // controls that fill their background themselves, as the registers' panels do.
    void addRepaint(QList<Figure>& figures, int repeat)
    {
        QWidget* window = screen->window();
        const double ms = timeMs(repeat, [window] {
            window->update();
            for (QWidget* control : window->findChildren<QWidget*>())
                control->update();
        });
        for (Figure& figure : figures)
            figure.repaintMs = ms;
    }

    void cancelEntry()
    {
        if (find<QPushButton>("cmd_Close")->text().contains(QLatin1String("Cancel")))
            click("cmd_Close");
    }

    void beginNew()
    {
        cancelEntry();
        click("cmd_New");
    }

    std::unique_ptr<Screen> screen;
};

class ScreenRun : Driver<vouchers::VoucherScreen>
{
public:
    ScreenRun(db::Connection& c, const Kind& kind, QString target,
              std::function<void()> writeElsewhere, int repeat)
        : environment(c), c(c), kind(kind), target(std::move(target)),
          writeElsewhere(std::move(writeElsewhere)), repeat(repeat), e{c, kind}
    {
    }

    QList<Figure> run()
    {
        const Sample s = sampleOf(c, kind, repeat);
        QList<Figure> f;
        f << Figure{
            "open", timeMs(repeat, [&] { open(); }), timeMs(repeat, [&] {
                e.open();
            })}.growthGoalOnly();
        // The spread voucher of the repetition under way.
        qsizetype at = 0;
        const auto nextSpread = [&] { at = (at + 1) % s.spread.size(); };
        const auto toMiddle = [&] {
            nextSpread();
            go(s.spread[at].number);
        };
        const double next = timeMs(
            repeat, [&] { click("cmd_Next"); }, toMiddle);
        const double eNext = timeMs(
            repeat, [&] { e.next(s.spread[at].id); }, nextSpread);
        f << Figure{"previous",
                    timeMs(
                        repeat, [&] { click("cmd_Previous"); }, toMiddle),
                    eNext};
        f << Figure{"next", next, eNext};
        db::Connection other = db::Connection::open(target);
        const QString ownType =
            c.execute("SELECT VoucherType FROM Voucher WHERE VoucherNo >= ? AND VoucherNo < ? "
                      "ORDER BY VoucherID DESC LIMIT 1",
                      {s.prefix + '-', s.prefix + '.'})
                .text("VoucherType");
        QStringList written;
        // Another workstation saves a voucher of this screen's kind and one of another kind.
        const auto saveElsewhere = [&] {
            const QString n = QString::number(9000000 + written.size());
            written << s.prefix + '-' + n << QStringLiteral("ZW-") + n;
            db::Transaction t(other);
            other.execute(
                "INSERT INTO Voucher (VoucherNo, VoucherType, VoucherDate) VALUES (?, ?, ?)",
                {written[written.size() - 2], ownType, QDate::currentDate()});
            other.execute("INSERT INTO Voucher (VoucherNo, VoucherDate) VALUES (?, ?)",
                          {written.last(), QDate::currentDate()});
            t.commit();
        };
        f << Figure{"next after write",
                    timeMs(
                        repeat, [&] { click("cmd_Next"); },
                        [&] {
                            toMiddle();
                            saveElsewhere();
                        }),
                    eNext};
        // They go again, so that the numbers after them stay as they were.
        for (const QString& number : std::as_const(written))
            other.execute("DELETE FROM Voucher WHERE VoucherNo = ?", {number});
        f << Figure{"next, other db",
                    timeMs(
                        repeat, [&] { click("cmd_Next"); },
                        [&] {
                            toMiddle();
                            writeElsewhere();
                        }),
                    eNext};
        f << Figure{"go",
                    timeMs(
                        repeat, [&] { go(s.spread[at].number); }, nextSpread),
                    timeMs(
                        repeat, [&] { e.go(s.prefix + '-' + s.spread[at].number); }, nextSpread)};
        f << Figure{"new",
                    timeMs(
                        repeat, [&] { click("cmd_New"); }, [&] { cancelEntry(); }),
                    timeMs(repeat, [&] { e.newEntry(); })};
        cancelEntry();

        const QString number = QString::number(s.patient);
        const QStringList numbers = patientNumbers(c, repeat);
        const KeyTimes numberKeys =
            keyTimes(find<QLineEdit>("txt_PatientID"), numbers, [&] { beginNew(); });
        const double numbersEssential = medianOver(numbers, [&](const QString& patient) {
            return elapsedMs([&] { e.showPatient(patient.toLongLong(), 0); });
        });
        f << Figure{"patient number, first key", numberKeys.first, numbersEssential};
        f << Figure{"patient number, slowest key", numberKeys.slowest, numbersEssential};
        const QStringList names = namePrefixes(c, repeat);
        const KeyTimes nameKeys =
            keyTimes(find<ui::DataCombo>("dbc_Patient"), names, [&] { beginNew(); });
        const double namesEssential = medianOver(
            names, [&](const QString& name) { return elapsedMs([&] { e.names(name); }); });
        f << Figure{"patient name, first key", nameKeys.first, namesEssential};
        f << Figure{"patient name, slowest key", nameKeys.slowest, namesEssential};
        int lines = 0;
        f << Figure{"save",
                    timeMs(
                        repeat, [&] { click("cmd_New"); },
                        [&] {
                            beginNew();
                            lines = fillEntry(number);
                        }),
                    timeMs(repeat, [&] { e.save(s.patient); }), 0, true}
                 .growthGoalOnly();
        if (kind.lines)
            f.last().name = QStringLiteral("save (%1 lines)").arg(lines);
        cancelEntry();
        if (kind.entryLines > 0) {
            const QStringList codes = productCodes(repeat);
            const KeyTimes codeKeys = keyTimes(find<QLineEdit>("txt_ItemCode"), codes, [&] {
                beginNew();
                find<QTabWidget>("SSTab1")->setCurrentIndex(4);
            });
            const double codesEssential = medianOver(codes, [&](const QString& code) {
                return elapsedMs([&] { e.productCode(code); });
            });
            f << Figure{"product code, first key", codeKeys.first, codesEssential};
            f << Figure{"product code, slowest key", codeKeys.slowest, codesEssential};
            cancelEntry();
        }
        if (screen->findChild<QWidget*>(QStringLiteral("Lst_Dose")))
            f << productFigures(number);
        if (kind.lines) {
            QList<double> firstPaints;
            for (int i = 0; i < repeat; ++i)
                firstPaints << searchListFirstPaint();
            f << Figure{
                "search list", median(firstPaints), timeMs(repeat, [&] {
                    e.searchFirstPage();
                })}.growthGoalOnly();
        }
        addRepaint(f, repeat);
        screen.reset();
        for (Figure& figure : f)
            figure.name.prepend(kind.label);
        return f;
    }

private:
    void open() { showScreen(kind.make()); }

    // The codes of products in use spread over the list, another product for each repetition.
    QStringList productCodes(int repeat) const
    {
        const qint64 count =
            c.execute("SELECT COUNT(*) AS n FROM ProductsInfo WHERE Discontinue = 0").integer("n");
        QStringList codes;
        for (int i = 0; i < repeat; ++i)
            codes << c.execute("SELECT ProductCode FROM ProductsInfo WHERE Discontinue = 0 ORDER "
                               "BY ProductID LIMIT 1 OFFSET ?",
                               {(2 * i + 1) * count / (2 * repeat)})
                         .text("ProductCode");
        return codes;
    }

    void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        typeKeys(box, text);
    }

    void go(const QString& number)
    {
        if (kind.typed)
            find<ui::DataCombo>("dbc_VoucherType")->setBoundValue(kind.prefix);
        auto* box = find<QLineEdit>("txt_VNo");
        showPageOf(box);
        box->setText(number);
        click("cmd_GO");
    }

    // The entry of a new voucher for the patient: the lines of the last visit come with it.
    int fillEntry(const QString& patient)
    {
        if (kind.typed)
            find<ui::DataCombo>("dbc_VoucherType")->setBoundValue(kind.prefix);
        // The list screens hold the first address themselves.
        if (auto* address = screen->findChild<ui::DataCombo*>(QStringLiteral("dbc_Address")))
            address->setBoundValue(
                c.execute("SELECT MIN(AddressID) AS a FROM AddressInfo WHERE Discontinue = 0")
                    .integer("a"));
        typeInto(find<QLineEdit>("txt_PatientID"), patient);
        find<QLineEdit>("txt_Age")->setText(QStringLiteral("30"));
        find<QLineEdit>("txt_Phone")->setText(QStringLiteral("0300-1234567"));
        find<QLineEdit>("txt_Address")->setText(QStringLiteral("House 4"));
        if (kind.entryLines > 0)
            typeLines(kind.entryLines);
        int lines = 0;
        for (const char* grid : {"Grid", "Grid_Advised", "Grid_Therapy", "Grid_Avoid",
                                 "Grid_OtherDisease", "Grid_Med"})
            if (auto* g = screen->findChild<ui::FlexGrid*>(QLatin1String(grid)))
                lines += qMax(0, g->rows() - 1);
        return lines;
    }

    // Medicine lines in the grid as Add leaves them: products with the first dose.
    void typeLines(int count)
    {
        const db::Recordset dose =
            c.execute("SELECT DoseID, DoseCode, DoseName FROM DoseInfo ORDER BY DoseID LIMIT 1");
        db::Recordset products = c.execute("SELECT ProductID, ProductCode, ProductTitle FROM "
                                           "ProductsInfo WHERE Discontinue = 0 ORDER BY "
                                           "ProductID LIMIT ?",
                                           {count});
        auto* grid = find<ui::FlexGrid>("Grid");
        for (products.moveFirst(); !products.eof(); products.moveNext())
            grid->addItem(QStringList{products.text("ProductID"), products.text("ProductCode"),
                                      products.text("ProductTitle"), dose.text("DoseID"),
                                      dose.text("DoseCode"), dose.text("DoseName"), "1"}
                              .join('\t'));
    }

    // The page that holds a box in front, on the screens whose boxes stand on pages.
    void showPageOf(QWidget* box)
    {
        auto* pages = screen->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        for (int page = 0; pages && page < pages->count(); ++page)
            if (pages->widget(page)->isAncestorOf(box))
                pages->setCurrentIndex(page);
        // The page is laid out before a click finds its buttons.
        QCoreApplication::processEvents();
    }

    // Choosing a product in the medicine row by its code, with the patient chosen and without
    // one: the dose list with its pre-selection. Its essentials: the product's doses and the
    // doses to tick.
    QList<Figure> productFigures(const QString& patient)
    {
        const db::Recordset used = c.execute(
            "SELECT p.ProductID, p.ProductCode FROM ProductsInfo p WHERE p.Discontinue = 0 AND "
            "p.SegmentGroupID IS NOT NULL AND EXISTS (SELECT 1 FROM VoucherDetails d WHERE "
            "d.ProductID = p.ProductID) ORDER BY p.ProductID LIMIT 1");
        const QString code = used.text("ProductCode");
        const qint64 product = used.integer("ProductID");
        const auto essentials = [&](bool withPatient) {
            c.execute("SELECT SegmentID, SegmentTitleUrdu FROM SegmentInfo WHERE Discontinue = 0 "
                      "AND SegmentGroupID IN (SELECT SegmentGroupID FROM ProductsInfo WHERE "
                      "ProductID = ?) ORDER BY SegmentID",
                      {product});
            if (withPatient)
                c.execute("SELECT DISTINCT SegmentID FROM VoucherDetails WHERE ProductID = ? AND "
                          "VoucherID = (SELECT MAX(VoucherID) FROM Voucher WHERE PatientID = ?)",
                          {product, patient.toLongLong()});
            else
                c.execute("SELECT DISTINCT SegmentID FROM VoucherDetails WHERE ProductID = ?",
                          {product});
        };
        const auto choose = [&] {
            auto* box = find<QLineEdit>("txt_ItemCode");
            box->clear();
            typeInto(box, code);
        };
        QList<Figure> f;
        f << Figure{"product, patient chosen",
                    timeMs(repeat, choose,
                           [&] {
                               beginNew();
                               typeInto(find<QLineEdit>("txt_PatientID"), patient);
                               showPageOf(find<QLineEdit>("txt_ItemCode"));
                           }),
                    timeMs(repeat, [&] { essentials(true); })};
        f << Figure{"product, no patient",
                    timeMs(repeat, choose,
                           [&] {
                               beginNew();
                               showPageOf(find<QLineEdit>("txt_ItemCode"));
                           }),
                    timeMs(repeat, [&] { essentials(false); })};
        cancelEntry();
        return f;
    }

    // The time from the key that opens the patient search list until the list's rows are
    // first painted; the list is closed then.
    double searchListFirstPaint()
    {
        beginNew();
        auto* names = find<ui::DataCombo>("dbc_Patient");
        names->setFocus();
        // The new entry is on screen before the key, as the user sees it.
        settle();
        FirstPaint paint;
        qApp->installEventFilter(&paint);
        paint.timer.start();
        QTest::keyClick(names, Qt::Key_F1);
        qApp->removeEventFilter(&paint);
        return paint.ms;
    }

    // Notes the first paint of a search list's rows and closes the list.
    struct FirstPaint : QObject
    {
        QElapsedTimer timer;
        double ms = -1;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (ms < 0 && event->type() == QEvent::Paint && widget &&
                widget->window()->objectName() == QLatin1String("SearchList") &&
                widget->objectName() == QLatin1String("qt_scrollarea_viewport")) {
                ms = timer.nsecsElapsed() / 1e6;
                QMetaObject::invokeMethod(widget->window(), "reject", Qt::QueuedConnection);
            }
            return false;
        }
    };

    BenchEnvironment environment;
    db::Connection& c;
    const Kind& kind;
    QString target;
    std::function<void()> writeElsewhere;
    int repeat;
    Essentials e;
    ScratchDataFolder folder;
};

// The product register's essential statements.
struct ProductEssentials
{
    const db::Connection& c;

    void set(const QVariant& group, const QVariant& category) const
    {
        const QVariantList filter{group, category};
        c.execute("SELECT COUNT(*) AS n FROM ProductsInfo WHERE GroupID = ? AND CategoryID = ?",
                  filter);
        c.execute("SELECT * FROM ProductsInfo WHERE GroupID = ? AND CategoryID = ? ORDER BY "
                  "ProductID DESC LIMIT 1",
                  filter);
        c.execute("SELECT ProductID, ProductCode, ProductTitle FROM ProductsInfo WHERE GroupID = "
                  "? AND CategoryID = ? ORDER BY ProductCode",
                  filter);
    }
    void open() const
    {
        c.execute("SELECT UnitID, UnitTitle FROM UnitsInfo ORDER BY UnitTitle");
        c.execute("SELECT DoseID, DoseName FROM DoseInfo ORDER BY DoseName");
        c.execute("SELECT SegmentGroupID, SegmentGroup FROM SegmentGroupInfo WHERE Discontinue = "
                  "0 ORDER BY SegmentGroup DESC");
        const db::Recordset group = c.execute(
            "SELECT GroupID, GroupTitle FROM GroupInfo WHERE Discontinue = 0 ORDER BY GroupTitle");
        const db::Recordset category =
            c.execute("SELECT CategoryID, CategoryTitle FROM CategoryInfo WHERE Discontinue = 0 "
                      "AND GroupID = ? ORDER BY CategoryTitle",
                      {group.value("GroupID")});
        set(group.value("GroupID"), category.value("CategoryID"));
    }
    void show(qint64 product) const
    {
        c.execute("SELECT * FROM ProductsInfo WHERE ProductID = ?", {product});
    }
    void next(const QVariant& group, const QVariant& category, qint64 from) const
    {
        c.execute("SELECT * FROM ProductsInfo WHERE GroupID = ? AND CategoryID = ? AND ProductID "
                  "> ? ORDER BY ProductID LIMIT 1",
                  {group, category, from});
    }
    void newEntry() const { c.execute("SELECT MAX(ProductCode) AS n FROM ProductsInfo"); }
    void save(const QVariant& group, const QVariant& category) const
    {
        db::Connection w = c;
        {
            db::Transaction t(w);
            w.execute("SELECT COUNT(*) AS n FROM ProductsInfo WHERE ProductTitle = ?",
                      {"Bench product"});
            w.execute("INSERT INTO ProductsInfo (ProductCode, ProductTitle, GroupID, CategoryID, "
                      "UnitID, Discontinue) VALUES (?, ?, ?, ?, 1, 0)",
                      {999999, "Bench product", group, category});
            show(w.lastInsertId());
            // Rolled back: the essential statements leave the database as it was.
        }
        set(group, category);
    }
    void referenced(qint64 product) const
    {
        c.execute("SELECT 1 AS n FROM VoucherDetails WHERE ProductID = ? LIMIT 1", {product});
    }
};

// The product register driven as a user drives it.
class ProductRun : Driver<registers::ProductRegister>
{
public:
    ProductRun(db::Connection& c, int repeat) : environment(c), c(c), repeat(repeat), e{c} {}

    QList<Figure> run()
    {
        const db::Recordset largest =
            c.execute("SELECT GroupID, CategoryID FROM ProductsInfo GROUP BY GroupID, CategoryID "
                      "ORDER BY COUNT(*) DESC, CategoryID LIMIT 1");
        const QVariant group = largest.value("GroupID");
        const QVariant category = largest.value("CategoryID");
        const db::Recordset keys = c.execute("SELECT ProductID FROM ProductsInfo WHERE GroupID = "
                                             "? AND CategoryID = ? ORDER BY ProductID",
                                             {group, category});
        db::Recordset middleRow = keys.clone();
        middleRow.setPosition(middleRow.recordCount() / 2);
        const qint64 middle = middleRow.integer("ProductID");
        const qint64 used = c.execute("SELECT ProductID FROM VoucherDetails WHERE ProductID IS "
                                      "NOT NULL GROUP BY ProductID ORDER BY COUNT(*) DESC LIMIT 1")
                                .integer("ProductID");

        QList<Figure> f;
        f << Figure{
            "product open", timeMs(repeat, [&] { open(); }), timeMs(repeat, [&] {
                e.open();
            })}.growthGoalOnly();
        const auto toMiddle = [&] { screen->showProduct(qint32(middle)); };
        f << Figure{"product next",
                    timeMs(
                        repeat, [&] { click("cmd_Next"); }, toMiddle),
                    timeMs(repeat, [&] { e.next(group, category, middle); })};
        f << Figure{"product grid row",
                    timeMs(
                        repeat, [&] { clickGridRow(middle); }, toMiddle),
                    timeMs(repeat, [&] { e.show(middle); })};
        auto* categories = find<ui::DataCombo>("dbc_Category");
        f << Figure{"product category",
                    timeMs(
                        repeat, [&] { categories->setBoundValue(category); },
                        [&] {
                            toMiddle();
                            categories->setBoundValue(
                                categories->rowKey(categories->rowWithKey(category) == 0 ? 1 : 0));
                        }),
                    timeMs(repeat, [&] { e.set(group, category); })};
        f << Figure{"product new",
                    timeMs(
                        repeat, [&] { click("cmd_New"); }, [&] { cancelEntry(); }),
                    timeMs(repeat, [&] { e.newEntry(); })};
        auto* title = find<QPlainTextEdit>("txt_Title");
        f << Figure{"product key",
                    timeMs(
                        repeat, [&] { QTest::keyClick(title, Qt::Key_A); },
                        [&] {
                            beginNew();
                            title->setFocus();
                        }),
                    0};
        f << Figure{"product save",
                    timeMs(
                        repeat, [&] { click("cmd_New"); },
                        [&] {
                            beginNew();
                            title->setPlainText(
                                "Bench " + QUuid::createUuid().toString(QUuid::Id128).left(20));
                        }),
                    timeMs(repeat, [&] { e.save(group, category); }), 0, true}
                 .growthGoalOnly();
        cancelEntry();
        f << Figure{
            "product delete guard",
            timeMs(
                repeat, [&] { click("cmd_Delete"); }, [&] { screen->showProduct(qint32(used)); }),
            timeMs(repeat, [&] {
                e.referenced(used);
            })}.growthGoalOnly();
        addRepaint(f, repeat);
        screen.reset();
        return f;
    }

private:
    void open()
    {
        showScreen(
            static_cast<registers::ProductRegister*>(registers::makeRegister("frm_Product")));
    }

    void clickGridRow(qint64 product)
    {
        auto* grid = find<ui::FlexGrid>("Grid");
        for (int row = 1; row < grid->rows(); ++row)
            if (grid->textMatrix(row, 0) == QString::number(product)) {
                const QModelIndex cell = grid->model()->index(row - 1, 1);
                grid->scrollTo(cell);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(cell).center());
                return;
            }
    }

    BenchEnvironment environment;
    db::Connection& c;
    int repeat;
    ProductEssentials e;
};

// The doctor register driven as a user drives it: its grid lists the doctors by name, and a
// click on a row shows that doctor.
class DoctorRun : Driver<registers::RegisterScreen>
{
public:
    DoctorRun(db::Connection& c, int repeat) : environment(c), c(c), repeat(repeat) {}

    QList<Figure> run()
    {
        QList<Figure> f;
        f << Figure{
            "doctor open", timeMs(repeat, [&] { open(); }), timeMs(repeat, [&] {
                c.execute("SELECT * FROM DoctorInfo ORDER BY DoctorID DESC LIMIT 1");
                c.execute("SELECT DoctorID, DoctorName, Qualification1st FROM DoctorInfo "
                          "ORDER BY DoctorName");
            })}.growthGoalOnly();
        const qint64 first =
            c.execute("SELECT DoctorID FROM DoctorInfo ORDER BY DoctorName LIMIT 1")
                .integer("DoctorID");
        f << Figure{"doctor grid row",
                    timeMs(
                        repeat, [&] { clickGridRow(1); }, [&] { clickGridRow(lastRow()); }),
                    timeMs(repeat, [&] {
                        c.execute("SELECT * FROM DoctorInfo WHERE DoctorID = ?", {first});
                    })};
        f << Figure{
            "doctor new",
            timeMs(
                repeat, [&] { click("cmd_New"); }, [&] { cancelEntry(); }),
            timeMs(repeat, [&] { c.execute("SELECT MAX(DoctorCode) AS n FROM DoctorInfo"); })};
        QWidget* name = find("txt_Title");
        f << Figure{"doctor key",
                    timeMs(
                        repeat, [&] { QTest::keyClick(name, Qt::Key_A); },
                        [&] {
                            beginNew();
                            name->setFocus();
                        }),
                    0};
        f << Figure{"doctor save",
                    timeMs(
                        repeat, [&] { click("cmd_New"); },
                        [&] {
                            beginNew();
                            name->setFocus();
                            typeKeys(name,
                                     "Dr " + QUuid::createUuid().toString(QUuid::Id128).left(20));
                        }),
                    timeMs(repeat, [&] { essentialSave(); }), 0, true}
                 .growthGoalOnly();
        cancelEntry();
        addRepaint(f, repeat);
        screen.reset();
        return f;
    }

private:
    void open() { showScreen(registers::makeRegister("frm_DoctorInfo")); }

    int lastRow() const { return find<ui::FlexGrid>("Grid")->rows() - 1; }

    void clickGridRow(int row)
    {
        auto* grid = find<ui::FlexGrid>("Grid");
        const QModelIndex cell = grid->model()->index(row - 1, 1);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    }

    // The code taken, the row inserted and read back, rolled back.
    void essentialSave() const
    {
        db::Connection w = c;
        db::Transaction t(w);
        const qint64 code =
            w.execute("SELECT MAX(DoctorCode) AS n FROM DoctorInfo").integer("n") + 1;
        w.execute("INSERT INTO DoctorInfo (DoctorCode, DoctorName, Discontinue) VALUES (?, ?, 0)",
                  {code, "Bench doctor"});
        w.execute("SELECT * FROM DoctorInfo WHERE DoctorID = ?", {w.lastInsertId()});
    }

    BenchEnvironment environment;
    db::Connection& c;
    int repeat;
};

// The essential statements of a stock voucher screen's figures: the voucher by its key or
// number, its lines with their products, the next key of the kind, the code's product; on the
// patient-entry voucher also the block's lists and columns.
struct StockEssentials
{
    const db::Connection& c;
    QString prefix;
    bool patient = false;

    QVariantList kind() const { return {prefix + '-', prefix + '.'}; }

    void showVoucher(qint64 id) const
    {
        c.execute("SELECT * FROM Voucher WHERE VoucherID = ?", {id});
        c.execute("SELECT d.*, p.ProductCode, p.ProductTitle FROM VoucherDetails d JOIN "
                  "ProductsInfo p ON p.ProductID = d.ProductID WHERE d.VoucherID = ? ORDER BY "
                  "d.VoucherDetailID",
                  {id});
    }
    // The vouchers read along their keys, from the asked one until one of the kind: SQLite
    // would otherwise read the kind's whole stretch of the numbers' index and sort it.
    QString byKey() const
    {
        return c.engine() == db::Engine::SQLite ? QStringLiteral("Voucher NOT INDEXED")
                                                : QStringLiteral("Voucher");
    }
    qint64 newest() const
    {
        return c
            .execute("SELECT VoucherID FROM " + byKey() +
                         " WHERE VoucherNo >= ? AND VoucherNo < ? ORDER BY VoucherID DESC LIMIT 1",
                     kind())
            .integer("VoucherID");
    }
    void open() const
    {
        services::ProductsInUse(c);
        if (patient)
            for (const char* list :
                 {"SELECT DepartmentID, DepartmentName FROM DepartmentInfo WHERE Discontinue = 0",
                  "SELECT CityID, CityName FROM CityInfo WHERE Discontinue = 0",
                  "SELECT AddressID, Address FROM AddressInfo WHERE Discontinue = 0",
                  "SELECT DiagnosisID, Diagnosis FROM DiagnosisInfo WHERE Discontinue = 0"})
                c.execute(QLatin1String(list));
        showVoucher(newest());
    }
    void next(qint64 from) const
    {
        showVoucher(c.execute("SELECT VoucherID FROM " + byKey() +
                                  " WHERE VoucherID > ? AND VoucherNo >= ? AND VoucherNo < ? "
                                  "ORDER BY VoucherID LIMIT 1",
                              QVariantList{from} + kind())
                        .integer("VoucherID"));
    }
    void go(const QString& voucherNo) const
    {
        showVoucher(c.execute("SELECT VoucherID FROM Voucher WHERE VoucherNo = ?", {voucherNo})
                        .integer("VoucherID"));
    }
    void newEntry() const
    {
        c.execute("SELECT MAX(VoucherNo) AS n FROM Voucher WHERE VoucherNo >= ? AND VoucherNo < ?",
                  kind());
    }
    void code(int productCode) const
    {
        c.execute("SELECT ProductID FROM ProductsInfo WHERE ProductCode = ?", {productCode});
    }
    void save(const QList<qint64>& products) const
    {
        db::Connection w = c;
        db::Transaction t(w);
        const QString number =
            QStringLiteral("ZZ-%1").arg(QUuid::createUuid().toString(QUuid::Id128)).left(16);
        if (patient)
            w.execute("INSERT INTO Voucher (VoucherNo, VoucherDate, Remarks, DepartmentID, CityID, "
                      "AddressID, OpNo, PatientName, Age, Gender, DiagnosisID, FamilyNo, NICNo) "
                      "VALUES (?, ?, 'r', 1, 1, 1, 0, 'Ali', 30, 'M', 1, 0, 0)",
                      {number, QDate::currentDate()});
        else
            w.execute("INSERT INTO Voucher (VoucherNo, VoucherDate, Remarks) VALUES (?, ?, 'r')",
                      {number, QDate::currentDate()});
        const qint64 id = w.lastInsertId();
        for (qint64 product : products)
            w.execute("INSERT INTO VoucherDetails (VoucherID, ProductID, Quantity, Remarks, "
                      "InOrOut) VALUES (?, ?, 1, 'r', 'Out')",
                      {id, product});
        // Rolled back: the essential statements leave the database as it was.
    }
};

// Which stock voucher screen a run drives.
struct StockKind
{
    QString label; // before each figure's name
    QString prefix;
    std::function<stock::StockVoucherScreen*()> make;
    bool patient = false; // the patient-entry voucher's block
};

// A stock voucher screen driven as the user drives it.
class StockRun : Driver<stock::StockVoucherScreen>
{
public:
    StockRun(db::Connection& c, int repeat, StockKind kind)
        : environment(c), c(c), repeat(repeat), e{c, kind.prefix, kind.patient},
          kind(std::move(kind))
    {
    }

    QList<Figure> run()
    {
        const db::Recordset middle =
            c.execute("SELECT VoucherID, VoucherNo FROM Voucher WHERE VoucherNo >= ? AND "
                      "VoucherNo < ? AND VoucherID >= (SELECT (MIN(VoucherID) + MAX(VoucherID)) / "
                      "2 FROM Voucher) ORDER BY VoucherID LIMIT 1",
                      e.kind());
        const qint64 middleId = middle.integer("VoucherID");
        const QString middleNumber = middle.text("VoucherNo").mid(3);
        const db::Recordset products =
            c.execute("SELECT ProductID, ProductCode FROM ProductsInfo WHERE Discontinue = 0 AND "
                      "ProductCode BETWEEN 1 AND 999999 ORDER BY ProductID LIMIT 3");
        const QStringList codes = testCodes(products);
        QList<qint64> productIds;
        for (db::Recordset r = products.clone(); !r.eof(); r.moveNext())
            productIds << r.integer("ProductID");

        QList<Figure> f;
        f << Figure{
            name("open"), timeMs(repeat, [&] { open(); }), timeMs(repeat, [&] {
                e.open();
            })}.growthGoalOnly();
        const auto toMiddle = [&] { go(middleNumber); };
        const double eNext = timeMs(repeat, [&] { e.next(middleId); });
        f << Figure{name("previous"),
                    timeMs(
                        repeat, [&] { click("cmd_Previous"); }, toMiddle),
                    eNext};
        f << Figure{name("next"),
                    timeMs(
                        repeat, [&] { click("cmd_Next"); }, toMiddle),
                    eNext};
        f << Figure{name("go"), timeMs(repeat, [&] { go(middleNumber); }),
                    timeMs(repeat, [&] { e.go(kind.prefix + '-' + middleNumber); })};
        f << Figure{name("new"),
                    timeMs(
                        repeat, [&] { click("cmd_New"); }, [&] { cancelEntry(); }),
                    timeMs(repeat, [&] { e.newEntry(); })};
        // Another of the products each repetition.
        QStringList typed;
        for (int i = 0; i < repeat; ++i)
            typed << codes.value(i % qMax(1, int(codes.size())));
        const KeyTimes codeKeys = keyTimes(screen->txt_ProductCode, typed, [&] {
            beginNewVoucher();
            screen->txt_ProductCode->clear();
        });
        const double codesEssential = medianOver(
            typed, [&](const QString& code) { return elapsedMs([&] { e.code(code.toInt()); }); });
        f << Figure{name("code, first key"), codeKeys.first, codesEssential};
        f << Figure{name("code, slowest key"), codeKeys.slowest, codesEssential};
        if (kind.patient)
            f << Figure{name("patient key"),
                        timeMs(
                            repeat, [&] { QTest::keyClick(patientName(), Qt::Key_A); },
                            [&] { beginNewVoucher(); }),
                        0};
        f << Figure{name("save (3 lines)"),
                    timeMs(
                        repeat, [&] { click("cmd_New"); },
                        [&] {
                            beginNewVoucher();
                            for (const QString& code : codes)
                                addLine(code);
                        }),
                    timeMs(repeat, [&] { e.save(productIds); }), 0, true}
                 .growthGoalOnly();
        cancelEntry();
        addRepaint(f, repeat);
        screen.reset();
        return f;
    }

private:
    static QStringList testCodes(const db::Recordset& products)
    {
        QStringList codes;
        for (db::Recordset r = products.clone(); !r.eof(); r.moveNext())
            codes << r.text("ProductCode");
        return codes;
    }

    void open() { showScreen(kind.make()); }
    void go(const QString& number)
    {
        find<QLineEdit>("txt_VNo")->setText(number);
        click("cmd_GO");
    }
    QString name(const char* figure) const { return kind.label + ' ' + QLatin1String(figure); }
    QLineEdit* patientName() const
    {
        return screen->findChild<QLineEdit*>(QStringLiteral("txt_PatientName"));
    }
    void beginNewVoucher()
    {
        beginNew();
        if (kind.patient)
            fillPatient();
    }
    // The patient as the save needs it: a row of each list (the shown voucher's places stay),
    // a name and an age typed.
    void fillPatient()
    {
        auto& block = *static_cast<clinic_reports::PatientEntryVoucherScreen&>(*screen).block();
        for (ui::DataCombo* list :
             {block.dbc_Department, block.dbc_City, block.dbc_Address, block.dbc_Diagnosis})
            if (!list->hasChosenRow() && list->count() > 0)
                list->setBoundValue(list->rowKey(0));
        block.txt_PatientName->setFocus();
        typeKeys(block.txt_PatientName, QStringLiteral("Ali"));
        block.txt_Age->setFocus();
        typeKeys(block.txt_Age, QStringLiteral("30"));
    }
    void typeCode(const QString& code)
    {
        screen->txt_ProductCode->setFocus();
        screen->txt_ProductCode->clear();
        typeKeys(screen->txt_ProductCode, code);
    }
    void addLine(const QString& code)
    {
        typeCode(code);
        screen->txt_Quantity->setFocus();
        typeKeys(screen->txt_Quantity, QStringLiteral("2"));
        QTest::keyClick(screen->txt_Quantity, Qt::Key_Return);
    }

    BenchEnvironment environment;
    db::Connection& c;
    int repeat;
    StockEssentials e;
    StockKind kind;
};

// The patient register driven as a user drives it.
class PatientRun : Driver<registers::PatientRegister>
{
public:
    PatientRun(db::Connection& c, int repeat) : environment(c), c(c), repeat(repeat) {}

    QList<Figure> run()
    {
        const qint64 middle =
            c.execute("SELECT MIN(PatientID) AS m FROM PatientsInfo WHERE PatientID >= "
                      "(SELECT (MIN(PatientID) + MAX(PatientID)) / 2 FROM PatientsInfo)")
                .integer("m");
        const QString number = QString::number(middle);
        QList<Figure> f;
        f << Figure{
            "patients: open", timeMs(repeat, [&] { open(); }), timeMs(repeat, [&] {
                c.execute("SELECT * FROM PatientsInfo ORDER BY PatientID DESC LIMIT 1");
            })}.growthGoalOnly();
        const auto toMiddle = [&] { jump(number); };
        const double eMove = timeMs(repeat, [&] {
            c.execute("SELECT * FROM PatientsInfo WHERE PatientID > ? ORDER BY PatientID LIMIT 1",
                      {middle});
        });
        f << Figure{"patients: previous",
                    timeMs(
                        repeat, [&] { click("cmd_Previous"); }, toMiddle),
                    eMove};
        f << Figure{"patients: next",
                    timeMs(
                        repeat, [&] { click("cmd_Next"); }, toMiddle),
                    eMove};
        f << Figure{"patients: jump", timeMs(repeat, [&] { jump(number); }), timeMs(repeat, [&] {
                        c.execute("SELECT * FROM PatientsInfo WHERE PatientID = ?", {middle});
                    })};
        f << Figure{
            "patients: new",
            timeMs(
                repeat, [&] { click("cmd_New"); }, [&] { cancelEntry(); }),
            timeMs(repeat, [&] { c.execute("SELECT MAX(PatientID) AS MxVNo FROM PatientsInfo"); })};
        const QStringList names = namePrefixes(c, repeat);
        const KeyTimes nameKeys =
            keyTimes(find<ui::DataCombo>("dbc_Patient"), names, [&] { beginNew(); });
        const double namesEssential = medianOver(names, [&](const QString& name) {
            return elapsedMs([&] {
                c.execute("SELECT PatientName, PatientID FROM PatientsInfo WHERE "
                          "PatientName >= ? ORDER BY PatientName LIMIT 50",
                          {name});
            });
        });
        f << Figure{"patients: name, first key", nameKeys.first, namesEssential};
        f << Figure{"patients: name, slowest key", nameKeys.slowest, namesEssential};
        f << Figure{"patients: save",
                    timeMs(
                        repeat, [&] { click("cmd_New"); },
                        [&] {
                            beginNew();
                            typeName(QStringLiteral("Bench Patient"));
                            find<QLineEdit>("txt_Age")->setText(QStringLiteral("30"));
                        }),
                    timeMs(repeat, [&] { essentialSave(); }), 0, true}
                 .growthGoalOnly();
        cancelEntry();
        addRepaint(f, repeat);
        screen.reset();
        return f;
    }

private:
    void open() { showScreen(new registers::PatientRegister); }

    void jump(const QString& number)
    {
        auto* box = find<QLineEdit>("txt_PatientID");
        box->setFocus();
        box->setText(number);
        QTest::keyClick(box, Qt::Key_Return);
    }

    void typeName(const QString& text)
    {
        auto* names = find<ui::DataCombo>("dbc_Patient");
        names->setFocus();
        typeKeys(names, text);
    }

    // The number taken and the row inserted, rolled back.
    void essentialSave() const
    {
        db::Connection w = c;
        db::Transaction t(w);
        const qint64 id =
            w.execute("SELECT MAX(PatientID) AS MxVNo FROM PatientsInfo").integer("MxVNo") + 1;
        w.execute("INSERT INTO PatientsInfo (PatientID, PatientName, Age, Gender, LoginID) "
                  "VALUES (?, 'Bench Patient', 30, 0, 1)",
                  {id});
    }

    BenchEnvironment environment;
    db::Connection& c;
    int repeat;
    ScratchDataFolder folder;
};

// One run's figures: the engine and the clinic's size they were taken on.
struct Run
{
    QString engine;
    QString size;
    QList<Figure> figures;
};

// Each figure beside its goal with met or missed, and beside its essential statements (their
// time, the ratio to them) and a repaint of the whole window, which tell where the time goes;
// the largest ratio to the essential statements.
double report(const Run& run)
{
    double worst = 0;
    int missed = 0;
    for (const Figure& f : run.figures) {
        const QString goal =
            f.hasGoal() ? QStringLiteral("goal < %1 ms  %2")
                              .arg(f.goalMs, 0, 'g', 4)
                              .arg(f.met() ? QStringLiteral("met") : QStringLiteral("missed"))
                        : QStringLiteral("goal large <= 2x small");
        out() << QStringLiteral("%1 %2 %3 %4 ms  %5  essential %6 ms  x%7  repaint %8 ms\n")
                     .arg(run.engine, -10)
                     .arg(run.size, -8)
                     .arg(f.name, -28)
                     .arg(f.ms, 9, 'f', 2)
                     .arg(goal, -21)
                     .arg(f.essentialMs, 7, 'f', 2)
                     .arg(f.ratio(), -5, 'f', 1)
                     .arg(f.repaintMs, 6, 'f', 2);
        worst = qMax(worst, f.ratio());
        missed += f.met() ? 0 : 1;
    }
    out() << QStringLiteral("%1 %2 %3 figures missed their goal under %4 ms\n")
                 .arg(run.engine, -10)
                 .arg(run.size, -8)
                 .arg(missed)
                 .arg(kResponseGoalMs);
    out().flush();
    return worst;
}

// Every operation at the larger clinic beside its figure at the smaller one, goal <= 2x, for
// each engine that ran both sizes.
void compareSizes(const QList<Run>& runs, const QString& small, const QString& large)
{
    for (const Run& big : runs) {
        if (big.size != large)
            continue;
        const auto other = std::find_if(runs.begin(), runs.end(), [&](const Run& r) {
            return r.engine == big.engine && r.size == small;
        });
        if (other == runs.end())
            continue;
        int missed = 0;
        for (const Figure& f : big.figures) {
            const auto same = std::find_if(other->figures.begin(), other->figures.end(),
                                           [&](const Figure& s) { return s.name == f.name; });
            if (same == other->figures.end() || same->ms <= 0)
                continue;
            const double ratio = f.ms / same->ms;
            missed += ratio <= 2 ? 0 : 1;
            out() << QStringLiteral("%1 %2/%3 %4 %5 ms / %6 ms = %7x  goal <= 2x  %8\n")
                         .arg(big.engine, -10)
                         .arg(large, small)
                         .arg(f.name, -28)
                         .arg(f.ms, 9, 'f', 2)
                         .arg(same->ms, 8, 'f', 2)
                         .arg(ratio, 0, 'f', 2)
                         .arg(ratio <= 2 ? "met" : "missed");
        }
        out() << QStringLiteral("%1 %2/%3 %4 operations above 2x\n")
                     .arg(big.engine, -10)
                     .arg(large, small)
                     .arg(missed);
    }
    out().flush();
}

// Writes a row into a database of its own on the same server (or in a file of its own).
class Elsewhere
{
public:
    // target: where the benchmark's own database is.
    explicit Elsewhere(const QString& target)
    {
        if (!target.startsWith(QLatin1String("postgresql:"))) {
            c = db::Connection::openSqlite(dir.filePath("elsewhere.sqlite"),
                                           db::Connection::OpenMode::Create);
        } else {
            scratch = std::make_unique<bench::ScratchPostgres>(
                bench::serverOf(target.mid(int(strlen("postgresql:")))));
            c = db::Connection::openPostgres(scratch->conninfo());
        }
        c.execute("CREATE TABLE Notes (NoteID INTEGER, Note VARCHAR(20))");
    }
    ~Elsewhere() { c.close(); }
    void write() const { c.execute("INSERT INTO Notes VALUES (?, ?)", {1, "note"}); }

private:
    QTemporaryDir dir;
    std::unique_ptr<bench::ScratchPostgres> scratch;
    db::Connection c;
};

// The median commit of a one-row write: what a save's commit costs on this database.
double commitMs(db::Connection& c, int repeat)
{
    c.execute("CREATE TABLE BenchCommits (n INTEGER)");
    QList<double> times;
    for (int i = 0; i < repeat; ++i) {
        db::Transaction t(c);
        c.execute("INSERT INTO BenchCommits (n) VALUES (?)", {i});
        times << elapsedMs([&] { t.commit(); });
    }
    c.execute("DROP TABLE BenchCommits");
    return median(times);
}

Run runOn(db::Connection& c, const QString& target, const QString& size, int repeat)
{
    schema::upgrade(c);
    const QString engine = c.engine() == db::Engine::SQLite ? "sqlite" : "postgresql";
    Elsewhere elsewhere(target);
    QList<Figure> figures;
    for (const Kind* kind :
         {&kPrescription, &kLayout2, &kListPrescription, &kListPrescription4, &kListPrescription5,
          &kListLayout6, &kDischarge, &kOperative, &kBackache, &kFracture, &kArthritis}) {
        ScreenRun run(
            c, *kind, target, [&] { elsewhere.write(); }, repeat);
        figures << run.run();
    }
    figures << StockRun(
                   c, repeat,
                   {QStringLiteral("stock"), QStringLiteral("SO"),
                    [] { return new stock::StockVoucherScreen(stock::stockVoucherVariants()[1]); }})
                   .run();
    figures << StockRun(c, repeat,
                        {QStringLiteral("pe"), QStringLiteral("PE"),
                         [] { return new clinic_reports::PatientEntryVoucherScreen; }, true})
                   .run();
    figures << ProductRun(c, repeat).run();
    figures << DoctorRun(c, repeat).run();
    figures << PatientRun(c, repeat).run();
    const double commit = commitMs(c, repeat);
    for (Figure& figure : figures)
        if (figure.commits)
            figure.essentialMs += commit;
    Run run{engine, size, figures};
    report(run);
    return run;
}

generator::Options optionsFor(const QString& size)
{
    generator::Size s = generator::Size::Small;
    if (!generator::parseSize(size, &s))
        throw db::Error(QStringLiteral("--size is small, medium or large"));
    return generator::preset(s);
}

QList<Run> runGenerated(const QString& size, int repeat)
{
    QList<Run> runs;
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("bench.sqlite");
        db::Connection c = login::createDatabase(file);
        generator::generate(c, optionsFor(size));
        c.execute("ANALYZE");
        runs << runOn(c, file, size, repeat);
    }
    const QString server = qEnvironmentVariable("TIBRA_TEST_PG").trimmed();
    if (server.isEmpty())
        return runs;
    const bench::ScratchPostgres scratch(server);
    db::Connection c = login::createDatabase(scratch.target());
    generator::generate(c, optionsFor(size));
    c.execute("VACUUM ANALYZE");
    runs << runOn(c, scratch.target(), size, repeat);
    c.close();
    return runs;
}

double worstRatio(const QList<Run>& runs)
{
    double worst = 0;
    for (const Run& run : runs)
        for (const Figure& f : run.figures)
            worst = qMax(worst, f.ratio());
    return worst;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(
        "Times the voucher screens and the product, doctor and patient registers on "
        "generated clinics.");
    p.addHelpOption();
    p.addOptions({{"size", "Sizes to generate, comma-separated (default small).", "sizes", "small"},
                  {"repeat", "Timed runs of each figure (default 5).", "R", "5"},
                  {"max-ratio", "Fail when a figure is more than X times its essentials.", "X"}});
    p.addPositionalArgument("database",
                            "Filled databases to use instead of generated ones, each "
                            "as size=database to compare sizes (small=..., large=...).");
    p.process(app);
    const int repeat = qMax(1, p.value("repeat").toInt());
    // Yes to every question but printing a saved voucher.
    ui::setMessageHandler([](const ui::Message& m) {
        if (m.buttons != ui::Buttons::YesNo)
            return ui::Answer::Ok;
        return m.title == QLatin1String("Print Prescription Entry") ? ui::Answer::No
                                                                    : ui::Answer::Yes;
    });
    try {
        QList<Run> runs;
        if (!p.positionalArguments().isEmpty()) {
            for (const QString& given : p.positionalArguments()) {
                // "size=database" names the clinic's size, for the comparison of sizes.
                const qsizetype named = given.indexOf('=');
                const bool sized = QRegularExpression(QStringLiteral("^[a-z]+$"))
                                       .match(given.left(qMax(named, qsizetype(0))))
                                       .hasMatch();
                const bench::ScratchCopy copy(sized ? given.mid(named + 1) : given);
                db::Connection c = db::Connection::open(copy.target());
                runs << runOn(c, copy.target(), sized ? given.left(named) : QStringLiteral("given"),
                              repeat);
                c.close();
            }
        } else {
            for (const QString& size : p.value("size").split(',', Qt::SkipEmptyParts))
                runs << runGenerated(size.trimmed(), repeat);
        }
        compareSizes(runs, QStringLiteral("small"), QStringLiteral("large"));
        const double worst = worstRatio(runs);
        out() << "Largest ratio: " << worst << "\n";
        return p.isSet("max-ratio") && worst > p.value("max-ratio").toDouble() ? 1 : 0;
    } catch (const db::Error& e) {
        QTextStream(stderr) << "tibra-bench-screens: " << e.message() << "\n";
        return 1;
    }
}

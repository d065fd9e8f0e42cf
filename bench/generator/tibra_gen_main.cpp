// tibra-gen: fills a new clinic database with a synthetic clinic.
//
//   tibra-gen [--size small|medium|large] [--patients N] [--vouchers N] [--lines N]
//             [--lines-per-voucher X] [--products N] [--seed S] [--from yyyy-MM-dd]
//             [--years N] [--commit-every N] [--init] <database>
//
// <database> is what "tibra-db init" takes: an SQLite file path (or "sqlite:<path>") or
// "postgresql:<connection string>". With --init the database is created first, with its
// administrator's password, the clinic's name and the letterhead's footer asked as
// "tibra-db init" asks them (at the terminal, or the first three lines of standard input).
#include "bench/measure.h"
#include "generator.h"
#include "platform/login/newdatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

using bench::out;

// Progress, errors and usage messages go through this one buffered stream, apart from the summary
// on out(). Text can wait in the buffer until a flush or the end of the program, so a message that
// must be seen at once needs its own flush().
QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Leaves *value untouched when the option is absent, so the caller puts the preset's number there
// beforehand and gets it back. Absent counts as success; false means a message has been printed.
// Zero passes here.
bool readCount(const QCommandLineParser& p, const QString& name, qint64* value)
{
    if (!p.isSet(name))
        return true;
    bool ok = false;
    // ok turns false for empty text, letters, a fraction such as 2.5, and numbers too large for
    // qint64, so all of these end in the same message.
    const qint64 v = p.value(name).toLongLong(&ok);
    if (!ok || v < 0) {
        err() << "tibra-gen: --" << name << " takes a whole number, not \"" << p.value(name)
              << "\"\n";
        return false;
    }
    *value = v;
    return true;
}

// Reads the options over the chosen size's preset; false after telling what is wrong.
bool readOptions(const QCommandLineParser& p, generator::Options* o)
{
    generator::Size size = generator::Size::Small;
    if (p.isSet("size") && !generator::parseSize(p.value("size"), &size)) {
        err() << "tibra-gen: --size is small, medium or large\n";
        // The preset replaces the whole struct, so it has to be in place before any single option
        // is applied. Without --size it is the small one.
        return false;
    }
    *o = generator::preset(size);
    // readCount writes through a qint64 pointer while most of these fields are int, hence the
    // copies out and back.
    qint64 patients = o->patients, vouchers = o->vouchers, lines = o->lines, products = o->products,
           years = o->years, commit = o->rowsPerCommit;
    // The seed is read as a signed number too, so the command line accepts 0 up to 2^63 - 1, half
    // of what the field can hold.
    qint64 seed = qint64(o->seed);
    // The chain stops at the first bad option, so one message is printed and *o still holds the
    // plain preset.
    if (!readCount(p, "patients", &patients) || !readCount(p, "vouchers", &vouchers) ||
        !readCount(p, "lines", &lines) || !readCount(p, "products", &products) ||
        !readCount(p, "years", &years) || !readCount(p, "commit-every", &commit) ||
        !readCount(p, "seed", &seed))
        return false;
    o->patients = int(patients);
    o->vouchers = int(vouchers);
    o->products = int(products);
    o->years = int(years);
    o->rowsPerCommit = int(commit);
    o->seed = quint64(seed);
    o->lines = lines;
    // Must follow the assignment of o->vouchers, which it multiplies, and of o->lines, which it
    // replaces: given both options, --lines-per-voucher wins over --lines.
    if (p.isSet("lines-per-voucher")) {
        bool ok = false;
        const double perVoucher = p.value("lines-per-voucher").toDouble(&ok);
        if (!ok || perVoucher < 0) {
            err() << "tibra-gen: --lines-per-voucher takes a number\n";
            return false;
        }
        // Adding 0.5 before the cast rounds to the nearest whole line: 2.5 lines for 2001 vouchers
        // is 5002.5, which becomes 5003.
        o->lines = qint64(perVoucher * o->vouchers + 0.5);
    }
    if (p.isSet("from")) {
        o->firstDate = QDate::fromString(p.value("from"), Qt::ISODate);
        if (!o->firstDate.isValid()) {
            err() << "tibra-gen: --from takes a date as yyyy-MM-dd\n";
            return false;
        }
    }
    return true;
}

void printCounts(const generator::Counts& c)
{
    out() << "  registers  " << c.registers << " rows\n"
          << "  products   " << c.products << "\n"
          << "  patients   " << c.patients << "\n"
          << "  vouchers   " << c.vouchers << "\n";
    // QMap iterates in key order, so the kinds come out sorted by name. The field width stays in
    // force for everything written after it, so it is set after the indent and put back to 0
    // before the number.
    for (auto it = c.vouchersByKind.begin(); it != c.vouchersByKind.end(); ++it)
        out() << "    " << qSetFieldWidth(28) << Qt::left << it.key() << qSetFieldWidth(0)
              << it.value() << "\n";
    out() << "  lines      " << c.lines << "\n";
}

} // namespace

// Exits with 0 when the database is filled, 1 when the database cannot be made, opened or filled,
// and 2 when the checks here reject the arguments.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(
        "Fills a new clinic database with a synthetic clinic: registers, products, patients "
        "and vouchers of every kind with their lines. The same arguments give the same rows.");
    p.addHelpOption();
    p.addOptions({
        {"size",
         "Preset: small (500 patients, 2000 vouchers, 8000 lines), medium (10000, "
         "50000, 200000) or large (100000, 500000, 2000000).",
         "size"},
        {"patients", "Number of patients.", "N"},
        {"vouchers", "Number of vouchers.", "N"},
        {"lines", "Number of voucher lines in all.", "N"},
        {"lines-per-voucher", "Voucher lines per voucher on average (instead of --lines).", "X"},
        {"products", "Number of products.", "N"},
        {"seed", "Seed of the random numbers (default 1).", "S"},
        {"from", "Date of the first voucher (default 2021-01-01).", "yyyy-MM-dd"},
        {"years", "Years the vouchers are spread over (default 4).", "N"},
        {"commit-every", "Rows per transaction (default 50000).", "N"},
        {"init", "Create the database first, as \"tibra-db init\" does: the administrator's "
                 "password, the clinic's name and its letterhead footer are read as it reads "
                 "them."},
        {"quiet", "Print only the summary."},
    });
    p.addPositionalArgument("database",
                            "SQLite file, sqlite:<file> or postgresql:<connection string>");
    // Handles --help and unknown options by itself and ends the program there.
    p.process(app);
    if (p.positionalArguments().size() != 1) {
        err() << "tibra-gen: name one database (see --help)\n";
        return 2;
    }
    generator::Options options;
    // Checked before the database is touched, so a mistyped option cannot leave a newly created
    // one behind with --init.
    if (!readOptions(p, &options))
        return 2;
    const QString target = p.positionalArguments().first();

    try {
        QElapsedTimer timer;
        // Started before the connection is made, so the times shown include opening or creating
        // the database and, with --init, waiting for the answers.
        timer.start();
        std::optional<db::Connection> made =
            p.isSet("init") ? login::initialiseFromInput(target, err(), QStringLiteral("tibra-gen"))
                            : db::Connection::open(target);
        // Only the --init branch can give an empty optional; open() returns a connection or
        // throws.
        if (!made)
            return 1;
        db::Connection& connection = *made;
        const bool quiet = p.isSet("quiet");
        const generator::Counts counts = generator::generate(
            connection, options,
            [&](const generator::Counts& done, const generator::Options& goal) {
                if (quiet)
                    return;
                err() << QStringLiteral("  %1 s: patients %2/%3, vouchers %4/%5, lines %6/%7\n")
                             .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
                             .arg(done.patients)
                             .arg(goal.patients)
                             .arg(done.vouchers)
                             .arg(goal.vouchers)
                             .arg(done.lines)
                             .arg(goal.lines);
                // Pushes the line out now, so that progress appears while loading goes on.
                err().flush();
            });
        const double seconds = timer.elapsed() / 1000.0;
        out() << "Filled " << connection.databaseName() << " ("
              << (connection.engine() == db::Engine::SQLite ? "SQLite" : "PostgreSQL")
              << ") with seed " << options.seed << ":\n";
        printCounts(counts);
        out() << QStringLiteral("Time: %1 s\n").arg(seconds, 0, 'f', 1);
        return 0;
    } catch (const db::Error& e) {
        err() << "tibra-gen: " << e.message() << "\n";
        return 1;
    }
}

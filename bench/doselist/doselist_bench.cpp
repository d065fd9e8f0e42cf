// tibra-bench-doselist: what choosing a product in the medicine row of the list layouts costs:
// its dose list and the doses ticked first, with a patient chosen (from the patient's newest
// voucher) and without (from every voucher line of the product).
//
//   tibra-bench-doselist [--size small,large] [--repeat R] [--max-ms X] [database...]
//
// On a generated clinic of each size, on SQLite and, when TIBRA_TEST_PG holds a connection
// string, on PostgreSQL (a new database, dropped afterwards); or on the filled databases given.
// The product is the one given with a dose on the most voucher lines, the patient the last one
// whose newest voucher gave it. Each figure is the median of R runs. The goal is under 20 ms on the
// large clinic; with --max-ms the exit code is 1 when a figure takes longer.
#include "bench/generator/generator.h"
#include "bench/measure.h"
#include "bench/scratchdatabase.h"
#include "platform/login/databasesetup.h"
#include "vouchers/list/doselist.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using bench::out;

// The slowest figure; prints one line per figure.
double run(const db::Connection& c, const QString& engine, const QString& size, int repeat)
{
    const db::Recordset busiest =
        c.execute("SELECT ProductID, COUNT(*) AS n FROM VoucherDetails WHERE ProductID IS NOT "
                  "NULL AND SegmentID IS NOT NULL GROUP BY ProductID ORDER BY COUNT(*) DESC, "
                  "ProductID LIMIT 1");
    if (busiest.isEmpty())
        throw db::Error(QStringLiteral("The clinic holds no medicine line with a dose segment."));
    const qint32 product = qint32(busiest.integer("ProductID"));
    // The last patient whose newest voucher gave the product a dose (none: patient 0).
    const db::Recordset newest =
        c.execute("SELECT v.PatientID FROM Voucher v INNER JOIN VoucherDetails d ON d.VoucherID = "
                  "v.VoucherID WHERE d.ProductID = ? AND d.SegmentID IS NOT NULL AND v.VoucherID = "
                  "(SELECT MAX(w.VoucherID) FROM Voucher w WHERE w.PatientID = v.PatientID) "
                  "ORDER BY v.VoucherID DESC LIMIT 1",
                  {product});
    const qint32 patient = newest.isEmpty() ? 0 : qint32(newest.integer("PatientID"));
    const qint64 lines = c.execute("SELECT COUNT(*) AS n FROM VoucherDetails").integer("n");

    double worst = 0;
    for (const auto& [name, chosen] :
         {std::pair<QString, std::optional<qint32>>{QStringLiteral("with a patient"), patient},
          {QStringLiteral("without a patient"), std::nullopt}}) {
        vouchers::DoseList list;
        const double ms =
            bench::medianMs(repeat, [&] { list = vouchers::ProductDoseList(c, product, chosen); });
        worst = qMax(worst, ms);
        out() << QStringLiteral("%1 %2 %3 lines  dose list %4  %5 ms  (%6 doses, %7 ticked)\n")
                     .arg(engine, -10)
                     .arg(size, -6)
                     .arg(lines, 8)
                     .arg(name, -17)
                     .arg(ms, 7, 'f', 2)
                     .arg(list.entries.size())
                     .arg(list.ticked.size());
    }
    out().flush();
    return worst;
}

double runGenerated(const QString& size, int repeat)
{
    generator::Size s = generator::Size::Small;
    if (!generator::parseSize(size, &s))
        throw db::Error(QStringLiteral("--size is small, medium or large"));
    double worst = 0;
    {
        QTemporaryDir dir;
        db::Connection c = login::createDatabase(dir.filePath("bench.sqlite"));
        generator::generate(c, generator::preset(s));
        c.execute("ANALYZE");
        worst = run(c, "sqlite", size, repeat);
    }
    const QString server = qEnvironmentVariable("TIBRA_TEST_PG").trimmed();
    if (server.isEmpty())
        return worst;
    const bench::ScratchPostgres scratch(server);
    db::Connection c = login::createDatabase(scratch.target());
    generator::generate(c, generator::preset(s));
    c.execute("VACUUM ANALYZE");
    worst = qMax(worst, run(c, "postgresql", size, repeat));
    c.close();
    return worst;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(
        "Times the dose list of the list layouts' medicine row on generated clinics.");
    p.addHelpOption();
    p.addOptions({{"size", "Sizes to generate, comma-separated (default small,large).", "sizes",
                   "small,large"},
                  {"repeat", "Timed runs of each figure (default 9).", "R", "9"},
                  {"max-ms", "Fail when a figure takes longer.", "X"}});
    p.addPositionalArgument("database", "Filled databases to use instead of generated ones.");
    p.process(app);
    const int repeat = qMax(1, p.value("repeat").toInt());
    try {
        double worst = 0;
        if (!p.positionalArguments().isEmpty()) {
            for (const QString& target : p.positionalArguments()) {
                const db::Connection c = db::Connection::open(target);
                worst =
                    qMax(worst, run(c, c.engine() == db::Engine::SQLite ? "sqlite" : "postgresql",
                                    QStringLiteral("given"), repeat));
            }
        } else {
            for (const QString& size : p.value("size").split(',', Qt::SkipEmptyParts))
                worst = qMax(worst, runGenerated(size.trimmed(), repeat));
        }
        out() << "Slowest dose list: " << worst << " ms (goal: under 20 ms)\n";
        return p.isSet("max-ms") && worst > p.value("max-ms").toDouble() ? 1 : 0;
    } catch (const db::Error& e) {
        QTextStream(stderr) << "tibra-bench-doselist: " << e.message() << "\n";
        return 1;
    }
}

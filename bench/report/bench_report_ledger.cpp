// Renders the product ledger of one busy medicine, 10,000 voucher lines, to a PDF file and
// prints how long it took. The goal is under 2 seconds.

#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "reportlib/designs/designs.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

// Fills a throwaway SQLite table with made-up stock movements, reads it back as one recordset and
// binds that to the ledger design. One clock then covers layout and PDF writing, so filling the
// table, the query and building the design stay out of the printed time. The exit code is 0 even
// when the goal is missed; only the printed text tells.
int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, which picks its platform plugin while being
    // constructed; offscreen lets the run do without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    constexpr int kLines = 10000;
    constexpr double kGoalSeconds = 2.0;

    QTemporaryDir dir;
    db::Connection connection = db::Connection::openSqlite(
        dir.filePath(QStringLiteral("ledger.db")), db::Connection::OpenMode::Create);
    connection.execute(QStringLiteral(
        "CREATE TABLE ledger (VoucherID INTEGER, VoucherDate DATE, VoucherNo TEXT, ProductID "
        "INTEGER, "
        "ProductTitle TEXT, InOrOut TEXT, InQuantity REAL, OutQuantity REAL, GroupTitle TEXT, "
        "CategoryTitle TEXT, DetailRemarks TEXT)"));
    // One transaction around all the inserts, since SQLite would otherwise commit each row on its
    // own.
    connection.begin();
    {
        db::Statement insert(connection,
                             QStringLiteral("INSERT INTO ledger VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        const QDate first(2020, 1, 1);
        for (int line = 0; line < kLines; ++line) {
            const bool in = line % 9 == 0;
            insert.run({line + 1, first.addDays(line / 8),
                        QStringLiteral("%1-%2").arg(in ? "SI" : "OA").arg(line + 1), 8,
                        QStringLiteral("Brufen 400mg"),
                        in ? QStringLiteral("In") : QStringLiteral("Out"), in ? 200 : 0,
                        in ? 0 : 1 + line % 5, QStringLiteral("Tablets"),
                        QStringLiteral("Analgesics"),
                        in ? QStringLiteral("Supplier delivery") : QStringLiteral("Prescription")});
        }
    }
    connection.commit();
    const db::Recordset rows =
        connection.execute(QStringLiteral("SELECT * FROM ledger ORDER BY VoucherID"));

    report::Report ledger(designs::makeDesign(QStringLiteral("rpt_ProductLedgerReport")));
    ledger.setDataSource(rows);
    ledger.setReportTitle(QStringLiteral("Product Wise Stock Ledger Report"));
    ledger.setFormula(1, QStringLiteral("City Orthopaedic Clinic"));
    ledger.setFormula(2, QStringLiteral("Near General Hospital, Lahore"));
    ledger.setFormula(3, 500.0);
    ledger.setFormula(4, 0);
    ledger.setFormula(5, QStringLiteral("Product Name : Brufen 400mg"));
    const QString path = dir.filePath(QStringLiteral("ledger.pdf"));

    // Laying out and writing the file, as a print to PDF does. The report is laid out once:
    // the PDF is drawn from the pages of that layout.
    QElapsedTimer timer;
    timer.start();
    const report::Document& document = ledger.document();
    // The clock runs on after this reading, so the total below includes the layout.
    const qint64 laidOut = timer.elapsed();
    ledger.writePdf(path);
    const double seconds = timer.elapsed() / 1000.0;

    out << "Product ledger, " << kLines << " lines, " << document.pageCount() << " pages, "
        << QFileInfo(path).size() / 1024 << " KiB PDF\n";
    out << "layout alone: " << laidOut / 1000.0 << " s\n";
    // The comparison is strict: exactly 2.0 s counts as missed.
    out << "rendered to PDF in " << seconds << " s (goal under " << kGoalSeconds
        << " s): " << (seconds < kGoalSeconds ? "met" : "missed") << "\n";
    return 0;
}

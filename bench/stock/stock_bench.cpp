// tibra-bench-stock: the stock reports over a whole clinic, from Show to the report shown,
// beside the bare statement that feeds each.
//
//   tibra-bench-stock [--from 2024-01-01] [--to 2024-12-31] [--repeat R] database
//
// database is what db::Connection::open() takes (an SQLite file or "postgresql:<conninfo>"),
// typically a large clinic made by tibra-gen. Reported: the all-products stock and the current
// balance of every product over the period (group cleared), and the ledger of the product with
// the most lines over all dates. Medians of R runs, in milliseconds.
#include "bench/measure.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "stock/stockreports.h"
#include "stock/stockrule.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

using bench::medianMs;
using bench::out;

template <typename Screen> std::unique_ptr<Screen> open(const QDate& from, const QDate& to)
{
    auto screen = std::make_unique<Screen>();
    screen->resize(1400, 900);
    screen->show();
    screen->activated();
    if (auto* group = screen->template findChild<ui::DataCombo*>("dbc_Group"))
        group->setText(QString());
    screen->template findChild<ui::DateBox*>("dtp_From")->setDate(from);
    screen->template findChild<ui::DateBox*>("dtp_To")->setDate(to);
    return screen;
}

void line(const QString& what, double statement, double shown)
{
    out() << qSetFieldWidth(34) << Qt::left << what << qSetFieldWidth(0)
          << QStringLiteral("statement %1 ms, Show %2 ms, ratio %3\n")
                 .arg(statement, 0, 'f', 0)
                 .arg(shown, 0, 'f', 0)
                 .arg(shown / std::max(statement, 0.001), 0, 'f', 2);
    out().flush();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"from", "First day of the period.", "date", "2024-01-01"});
    parser.addOption({"to", "Last day of the period.", "date", "2024-12-31"});
    parser.addOption({"repeat", "Runs of each figure.", "R", "3"});
    parser.addPositionalArgument("database", "The clinic database.");
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QDate from = QDate::fromString(parser.value("from"), Qt::ISODate);
    const QDate to = QDate::fromString(parser.value("to"), Qt::ISODate);
    const int repeat = std::max(1, parser.value("repeat").toInt());

    core::gConnection = db::Connection::open(parser.positionalArguments().first());
    core::gToday = to;
    core::gFirstVoucherDate = QDate(2000, 1, 1);
    const db::Connection& c = core::gConnection;

    const stock::ProductFilter all;
    {
        auto screen = open<stock::frm_rpt_ProductWiseStockReport>(from, to);
        const double bare = medianMs(repeat, [&] {
            stock::productStock(c, all, from, to, false, stock::StockColumns::WithUnit);
        });
        line("All products stock", bare, medianMs(repeat, [&] { screen->ShowReport(); }));
    }
    {
        auto screen = open<stock::frm_rpt_ProductCurrentBalanceReport>(from, to);
        const double bare = medianMs(repeat, [&] {
            stock::productStock(c, all, from, to, false, stock::StockColumns::OutBeforeIn);
        });
        line("Current balance", bare, medianMs(repeat, [&] { screen->ShowReport(); }));
    }
    {
        const int busiest =
            c.execute("SELECT ProductID FROM VoucherDetails WHERE ProductID IS NOT NULL "
                      "GROUP BY ProductID ORDER BY COUNT(*) DESC LIMIT 1")
                .value(0)
                .toInt();
        const QDate first = c.execute("SELECT MIN(VoucherDate) FROM Voucher").value(0).toDate();
        auto screen = open<stock::frm_rpt_ProductLedgerReport>(first, to.addYears(10));
        screen->findChild<ui::DataCombo*>("dbc_Product")->setBoundValue(busiest);
        const double opening =
            medianMs(repeat, [&] { stock::ProductOpeningQty(c, busiest, first, false); });
        line(QStringLiteral("Ledger of product %1").arg(busiest), opening,
             medianMs(repeat, [&] { screen->ShowReport(); }));
    }
    return 0;
}

/*
 * Builds four stock reports and registers them by name, together with the opening screen and the
 * voucher screens. Each constructor lays out the filters, InitReportFilters() fills them and sets
 * their starting values, and job() turns the choices into a design, a title, a query that fetches
 * the rows and a callback that fills the design's numbered formulas. The products report and the
 * ledger write their own SQL in rows(), while the two all-products reports get theirs from
 * productStock(). The ledger's job() also relies on checkBeforeShow() having found a product.
 */
#include "stockreports.h"

#include "core/screenregistry.h"
#include "core/services/searchlists.h"
#include "platform/report/report.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/messagebox.h"
#include "stockopening.h"
#include "stockrule.h"
#include "stockvoucherscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace stock {

namespace {

// Each text equals its own index, so the reports pass currentIndex() on as the number of decimals.
// Reordering the list or starting it at another number would break that.
const QStringList kDecimals{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};

// Only the products report passes styles and turns the dates off, as none of its queries has a
// date condition. The caption is read as Latin-1, so other characters don't fit here.
ReportScreen::Spec spec(const char* caption, QStringList styles = {}, bool dates = true)
{
    return {QString::fromLatin1(caption), dates, std::move(styles), 100};
}

// The filters of the products report as conditions on a qualified product source.
QString productConditions(const QString& group, const QString& category, const QString& product,
                          std::optional<int> groupKey, std::optional<int> categoryKey,
                          std::optional<int> productKey, QVariantList& params)
{
    // Every condition starts with AND, so the caller's text must already hold a WHERE with at
    // least one condition. Group 3 and product 17 without a category give " AND p.GroupID = ? AND
    // p.ProductID = ?" and append 3, then 17. With no key set the result is empty and params stays
    // as it was.
    QString sql;
    const auto add = [&](const QString& column, std::optional<int> key) {
        // Text and value are added together, which keeps the placeholders and the bound values in
        // step.
        if (key) {
            sql += QStringLiteral(" AND %1 = ?").arg(column);
            params << *key;
        }
    };
    add(group, groupKey);
    add(category, categoryKey);
    add(product, productKey);
    return sql;
}

} // namespace

// ---- Products report -------------------------------------------------------------------------

frm_rpt_ProductsReport::frm_rpt_ProductsReport(QWidget* parent)
    : ReportScreen(
          spec("  Products Information Report",
               {QStringLiteral("Style A"), QStringLiteral("Style B"), QStringLiteral("Style C")},
               false),
          parent)
{
    setObjectName(QStringLiteral("frm_rpt_ProductsReport"));
    addProductFilters(QStringLiteral("vw_ProductsInfo"));
    // Radio buttons under one parent exclude each other, so this pair gets a widget of its own and
    // forms a single filter cell.
    auto* order = new QWidget(this);
    auto* orderLayout = new QHBoxLayout(order);
    orderLayout->setContentsMargins(0, 0, 0, 0);
    Opt_Code = new QRadioButton(QStringLiteral("Order By Code"), order);
    Opt_Code->setObjectName(QStringLiteral("Opt_Code"));
    Opt_Title = new QRadioButton(QStringLiteral("Order By Name"), order);
    Opt_Title->setObjectName(QStringLiteral("Opt_Title"));
    Opt_Code->setChecked(true);
    orderLayout->addWidget(Opt_Code);
    orderLayout->addWidget(Opt_Title);
    addFilter(QString(), order, 0, 2, 2);
}

void frm_rpt_ProductsReport::InitReportFilters()
{
    // The list is emptied first, so that running this again doesn't double the styles.
    Cbo_Style->clear();
    Cbo_Style->addItems(
        {QStringLiteral("Style A"), QStringLiteral("Style B"), QStringLiteral("Style C")});
    Cbo_Style->setCurrentIndex(0);
    FillGroups();
    FillCategories();
    PopulateProducts();
    QCoreApplication::processEvents();
}

// Runs the query of the chosen style. The order column is put into the SQL as text because a
// placeholder can't stand for a column name; it is one of two fixed names, never typed input.
db::Recordset frm_rpt_ProductsReport::rows() const
{
    QVariantList params;
    QString sql;
    const QString order =
        Opt_Title->isChecked() ? QStringLiteral("p.ProductTitle") : QStringLiteral("p.ProductCode");
    switch (styleIndex()) {
    // The left joins keep a group without categories as one row with Null category and product and
    // Products 0. A chosen key is tested in the WHERE, and Null equals no key, so choosing a
    // category or product drops those empty rows, while choosing only a group keeps them. The
    // final arg() works on the ORDER BY literal alone, since a member call binds tighter than +,
    // and fills both of its %1.
    case 0:
        // Every group, a group without categories once and a category without products once.
        // The design groups consecutive rows and does not sort, so the rows come ordered by
        // group and category first (empty ones first, alike on both engines). Products tells
        // the design which rows are products, the ones it numbers and counts.
        sql = QStringLiteral("SELECT g.GroupID, g.GroupTitle, c.CategoryID, c.CategoryTitle, "
                             "p.ProductID, p.ProductCode, p.ProductTitle, "
                             "CASE WHEN p.ProductID IS NULL THEN 0 ELSE 1 END AS Products "
                             "FROM GroupInfo g "
                             "LEFT JOIN CategoryInfo c ON c.GroupID = g.GroupID "
                             "LEFT JOIN vw_ProductsInfo p ON p.CategoryID = c.CategoryID "
                             "WHERE 0 = 0") +
              productConditions(QStringLiteral("g.GroupID"), QStringLiteral("c.CategoryID"),
                                QStringLiteral("p.ProductID"), groupKey(), categoryKey(),
                                productKey(), params) +
              QStringLiteral(" ORDER BY g.GroupTitle, g.GroupID, "
                             "CASE WHEN c.CategoryTitle IS NULL THEN 0 ELSE 1 END, "
                             "c.CategoryTitle, c.CategoryID, "
                             "CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1")
                  .arg(order);
        break;
    case 1:
        // The test on ProductID gives the WHERE its first condition, which the added AND
        // conditions need. This list is flat, so the chosen column alone orders it.
        sql = QStringLiteral("SELECT p.ProductCode, p.ProductTitle, p.Opening "
                             "FROM vw_ProductsInfo p WHERE p.ProductID > 0") +
              productConditions(QStringLiteral("p.GroupID"), QStringLiteral("p.CategoryID"),
                                QStringLiteral("p.ProductID"), groupKey(), categoryKey(),
                                productKey(), params) +
              QStringLiteral(" ORDER BY ") + order;
        break;
    default:
        // Adds the key and the unit to the columns of the list above. UnitPrice is a constant 0 in
        // every row, not a stored price.
        sql = QStringLiteral("SELECT p.ProductID, p.ProductCode, p.ProductTitle, p.UnitTitle, "
                             "0 AS UnitPrice, p.Opening "
                             "FROM vw_ProductsInfo p WHERE p.ProductID > 0") +
              productConditions(QStringLiteral("p.GroupID"), QStringLiteral("p.CategoryID"),
                                QStringLiteral("p.ProductID"), groupKey(), categoryKey(),
                                productKey(), params) +
              QStringLiteral(" ORDER BY ") + order;
        break;
    }
    return connection().execute(sql, params);
}

printing::ScreenReport frm_rpt_ProductsReport::job()
{
    // The designs follow the order of the styles and must stay in step with the switch in rows(),
    // since each one is paired with that style's columns: index 0 goes with the grouped query, 1
    // and 2 with the flat lists.
    static const QStringList designs{QStringLiteral("rpt_ProductsInfo2"),
                                     QStringLiteral("rpt_ProductsInfo3"),
                                     QStringLiteral("rpt_ProductsInfo")};
    const int style = styleIndex();
    printing::ScreenReport report;
    report.design = designs.value(style, designs.first());
    report.title = QStringLiteral("Products Information Report");
    // The lambda holds the screen itself, so rows() reads the filters when the query runs, not
    // when the job is made, and the screen must still exist then.
    report.query = [this] { return rows(); };
    report.formulas = [style](report::Report& r, const QString& criteria) {
        printing::HeadingFormulas(r, criteria);
        // Formula 4 is set only for the two flat lists.
        if (style > 0)
            r.setFormula(4, 0);
    };
    return report;
}

// ---- All-products stock report ---------------------------------------------------------------

frm_rpt_ProductWiseStockReport::frm_rpt_ProductWiseStockReport(QWidget* parent)
    : ReportScreen(spec("  All Products Stock Report"), parent)
{
    setObjectName(QStringLiteral("frm_rpt_ProductWiseStockReport"));
    addProductFilters(QStringLiteral("ProductsInfo"));
    Chk_WithPSize =
        addCheck(QStringLiteral("Chk_WithPSize"), QStringLiteral("Show Packing Size"), 0, 2);
    Chk_ShowAll =
        addCheck(QStringLiteral("Chk_ShowAll"), QStringLiteral("Show All Products"), 0, 3);
}

void frm_rpt_ProductWiseStockReport::InitReportFilters()
{
    FillGroups(true); // the group's change fills its categories and products
    QCoreApplication::processEvents();
    // Both ends of a period count, so the report starts out with the stock before today and
    // today's movements.
    setDates(today(), today());
}

printing::ScreenReport frm_rpt_ProductWiseStockReport::job()
{
    printing::ScreenReport report;
    // The check box changes only the design; the query returns the unit column either way.
    report.design = Chk_WithPSize->isChecked() ? QStringLiteral("rpt_PrductWiseStockIOReport")
                                               : QStringLiteral("rpt_PrductWiseStockIOReport2");
    report.title = QStringLiteral("All Products Stock Report");
    const ProductFilter filter{groupKey(), categoryKey(), productKey()};
    const QDate from = fromDate(), to = toDate();
    const bool all = Chk_ShowAll->isChecked();
    // The filters are copied, so later changes on the screen don't alter this job. Unless all
    // products are asked for, one whose stock ends at zero is left out even if it moved: an
    // opening of 5 with 3 in and 8 out gives 5 + 3 - 8 = 0, and no row.
    report.query = [filter, from, to, all] {
        return productStock(connection(), filter, from, to, all, StockColumns::WithUnit);
    };
    report.formulas = [](report::Report& r, const QString& criteria) {
        printing::HeadingFormulas(r, criteria);
    };
    return report;
}

// ---- Product ledger --------------------------------------------------------------------------

frm_rpt_ProductLedgerReport::frm_rpt_ProductLedgerReport(QWidget* parent)
    : ReportScreen(spec("  Product Wise Stock Report"), parent)
{
    setObjectName(QStringLiteral("frm_rpt_ProductLedgerReport"));
    addProductFilters(QStringLiteral("ProductsInfo"));
    dbc_Address = addPickList(QStringLiteral("dbc_Address"), QStringLiteral("Address :"), 0, 2,
                              [this] { return services::SearchAddresses(connection(), this); });
    cbo_Decimal =
        addChoice(QStringLiteral("cbo_Decimal"), QStringLiteral("Decimal :"), kDecimals, 0, 4);
}

void frm_rpt_ProductLedgerReport::activated()
{
    // The base class runs first, and the focus is set afterwards so that it ends up in the code
    // box. A disabled widget can't take the focus, hence the test.
    ReportScreen::activated();
    if (txt_PCode->isEnabled())
        txt_PCode->setFocus();
}

void frm_rpt_ProductLedgerReport::InitReportFilters()
{
    FillGroups();
    // Only addresses not discontinued are offered. Lines of the others still appear while no
    // address is chosen, as rows() then adds no address condition.
    fillList(dbc_Address,
             QStringLiteral("SELECT AddressID, Address FROM AddressInfo WHERE Discontinue = 0 "
                            "ORDER BY Address"),
             QStringLiteral("Address"), QStringLiteral("AddressID"));
    FillCategories();
    PopulateProducts();
    QCoreApplication::processEvents();
    setDates(firstVoucherDate(), today());
    cbo_Decimal->setCurrentIndex(0);
}

bool frm_rpt_ProductLedgerReport::checkBeforeShow()
{
    // job() dereferences productKey() without a test of its own, so it may run only after this has
    // returned true. Otherwise the user gets the message and lands in the product list.
    if (productKey())
        return true;
    ui::showMessage(QStringLiteral("Pleases Select A Valid Product Title To View its Ledger."),
                    ui::Buttons::Ok, ui::Icon::Information);
    dbc_Product->setFocus();
    return false;
}

db::Recordset frm_rpt_ProductLedgerReport::rows() const
{
    const db::Connection c = connection();
    const db::Dialect& d = c.dialect();
    // The registered patient as one text; any missing part leaves it empty.
    const QString patient =
        d.concat({d.numberText(QStringLiteral("PatientID")), "' - '", QStringLiteral("PatientName"),
                  "', '", d.numberText(QStringLiteral("Age")), "', '", QStringLiteral("PhoneNo"),
                  "', '", QStringLiteral("Address")});
    // The values are bound in the order of their placeholders: group, category, product, address,
    // From, To. A new condition must add its text and its value at the same point.
    QVariantList params;
    QString sql = QStringLiteral("SELECT VoucherID, VoucherDate, VoucherNo, ProductID, "
                                 "ProductTitle, InOrOut, InQuantity, OutQuantity, GroupTitle, "
                                 "CategoryTitle, %1 AS DetailRemarks "
                                 "FROM vw_StockDetail WHERE VoucherID > 0")
                      .arg(patient);
    sql += productConditions(QStringLiteral("GroupID"), QStringLiteral("CategoryID"),
                             QStringLiteral("ProductID"), groupKey(), categoryKey(), productKey(),
                             params);
    // Without a chosen address the lines of all addresses are listed, including those that have
    // none.
    if (const auto address = chosenKey(dbc_Address)) {
        sql += QStringLiteral(" AND AddressID = ?");
        params << *address;
    }
    // Lines of one day list alike on both engines: by voucher, then in the order written.
    sql += QStringLiteral(" AND VoucherDate BETWEEN ? AND ? "
                          "ORDER BY VoucherDate, VoucherID, VoucherDetailID");
    // BETWEEN includes both days, while the opening in job() counts only lines dated before From.
    // With From on 5 March, a line of 4 March is part of the opening and one of 5 March is listed,
    // so no line counts twice.
    params << fromDate() << toDate();
    return c.execute(sql, params);
}

printing::ScreenReport frm_rpt_ProductLedgerReport::job()
{
    // Read here rather than in the query, because the design takes the opening as a formula and
    // not as a column. The final false limits it to lines dated before From.
    const double opening = ProductOpeningQty(connection(), *productKey(), fromDate(), false);
    const int decimals = cbo_Decimal->currentIndex();
    printing::ScreenReport report;
    report.design = QStringLiteral("rpt_ProductLedgerReport");
    report.title = QStringLiteral("Product Wise Stock Ledger Report");
    report.query = [this] { return rows(); };
    // Opening and decimals are captured by value, since the locals of job() are gone by the time
    // this runs. The slot numbers belong to this design: 3 takes the opening, 4 the decimals and 5
    // the criteria.
    report.formulas = [opening, decimals](report::Report& r, const QString& criteria) {
        const printing::PrintSettings& s = printing::printSettings();
        r.setFormula(1, s.companyName);
        r.setFormula(2, s.letterHeadFooter);
        r.setFormula(3, opening);
        r.setFormula(4, decimals);
        r.setFormula(5, criteria);
    };
    return report;
}

// ---- Current balance -------------------------------------------------------------------------

frm_rpt_ProductCurrentBalanceReport::frm_rpt_ProductCurrentBalanceReport(QWidget* parent)
    : ReportScreen(spec("  All Products Current Balance Report"), parent)
{
    setObjectName(QStringLiteral("frm_rpt_ProductCurrentBalanceReport"));
    addProductFilters(QStringLiteral("ProductsInfo"));
    Chk_ShowAll =
        addCheck(QStringLiteral("Chk_ShowAll"), QStringLiteral("Show All Products"), 0, 2);
    cbo_Decimal =
        addChoice(QStringLiteral("cbo_Decimal"), QStringLiteral("Decimal :"), kDecimals, 0, 4);
}

void frm_rpt_ProductCurrentBalanceReport::InitReportFilters()
{
    FillGroups(true);
    QCoreApplication::processEvents();
    setDates(firstVoucherDate(), today());
    cbo_Decimal->setCurrentIndex(0);
}

printing::ScreenReport frm_rpt_ProductCurrentBalanceReport::job()
{
    printing::ScreenReport report;
    report.design = QStringLiteral("rpt_TrialBalanceReport2");
    report.title = QStringLiteral("All Products Current Balance Report");
    const ProductFilter filter{groupKey(), categoryKey(), productKey()};
    const QDate from = fromDate(), to = toDate();
    const bool all = Chk_ShowAll->isChecked();
    // This layout has no unit and puts Out before In. The balance at To is opening less out plus
    // in: 10 - 4 + 6 = 12.
    report.query = [filter, from, to, all] {
        return productStock(connection(), filter, from, to, all, StockColumns::OutBeforeIn);
    };
    const int decimals = cbo_Decimal->currentIndex();
    report.formulas = [decimals](report::Report& r, const QString& criteria) {
        // The shared headings are set first, then this report adds the decimals in formula 4.
        printing::HeadingFormulas(r, criteria);
        r.setFormula(4, decimals);
    };
    return report;
}

// ---- Registry --------------------------------------------------------------------------------

void registerScreens()
{
    // The names are the keys the screens are looked up by, so they must match what the dispatch
    // asks for. Each factory call makes a new screen without a parent.
    const std::pair<const char*, core::ScreenFactory> screens[] = {
        {"frm_rpt_ProductsReport", [] { return new frm_rpt_ProductsReport; }},
        {"frm_rpt_ProductWiseStockReport", [] { return new frm_rpt_ProductWiseStockReport; }},
        {"frm_rpt_ProductLedgerReport", [] { return new frm_rpt_ProductLedgerReport; }},
        {"frm_rpt_ProductCurrentBalanceReport",
         [] { return new frm_rpt_ProductCurrentBalanceReport; }},
        {"frm_StockOpening", [] { return new frm_StockOpening; }},
    };
    for (const auto& [name, factory] : screens)
        core::registerScreen(QString::fromLatin1(name), factory);
    // The voucher screens register themselves through their own function, so a new one doesn't
    // belong in the table above.
    registerStockVoucherScreens();
}

} // namespace stock

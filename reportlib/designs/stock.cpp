// Product and stock reports.

#include "common.h"
#include "designs.h"

namespace designs {

namespace {

// Reads a column as a number. A null counts as 0, so a product with no movement still gets a
// balance.
double value(const report::Context& c, const char* column)
{
    return c.field(QLatin1String(column)).toDouble();
}

// Opening plus what came in less what went out, for one product row.
QVariant balance(const report::Context& c)
{
    // Opening 10, in 5 and out 3 give 12.
    return value(c, "Opening") + value(c, "InQuantity") - value(c, "OutQuantity");
}

// The same over a group's or the report's rows, from their totals.
QVariant totalBalance(const report::Context& c, int level)
{
    // Working from the totals gives the same figure as adding up the row balances: rows of 10 + 5
    // - 3 = 12 and 4 + 0 - 1 = 3 total 14 + 5 - 4 = 15. The level picks whose rows are summed: 0
    // for the report, 1 for the outermost group.
    return c.sum(QStringLiteral("Opening"), level) + c.sum(QStringLiteral("InQuantity"), level) -
           c.sum(QStringLiteral("OutQuantity"), level);
}

// The products report sends a code, the stock-opening print the product's key.
QVariant codeOrKey(const report::Context& c)
{
    // Only a null code falls back to the key; a code of 0 is not null and prints as it is.
    const QVariant code = c.field(QStringLiteral("ProductCode"));
    return code.isNull() ? c.field(QStringLiteral("ProductID")) : code;
}

// A quantity column with two decimals, unless decimalsFormula gives the position of a formula that
// holds the number of decimals. Positions start at 1, so 0 means there is none.
Column quantity(const QString& caption, const QString& field, qreal width, int decimalsFormula = 0)
{
    Column column = number(caption, field, width, 2, true);
    column.decimalsFormula = decimalsFormula;
    return column;
}

// A column whose value comes from a calculation, so it names no field. It sets no calculation for
// the totals row; a caller that needs one adds it, as balanceColumn does.
Column calculated(const QString& caption, report::Calculation calc, qreal width,
                  int decimalsFormula = 0)
{
    Column column = number(caption, {}, width, 2);
    column.calc = std::move(calc);
    column.decimalsFormula = decimalsFormula;
    return column;
}

// The balance of each product row, totalled with the quantities it is worked out from.
Column balanceColumn(qreal width, int decimalsFormula = 0)
{
    Column column = calculated(QStringLiteral("Balance"), balance, width, decimalsFormula);
    // There is no Balance field to add up, so the totals row needs a calculation of its own.
    column.totalCalc = totalBalance;
    return column;
}

// Lists products under group and category headings. The order of the two group calls fixes their
// levels, group 1 and category 2, and the category count below sums at level 2; swapping the calls
// would make it count the wrong rows.
report::DesignPtr productsByGroup()
{
    auto design = newDesign(QStringLiteral("rpt_ProductsInfo2"));
    design->formulas(3);
    heading(*design);
    const qreal w = design->bodyWidth();
    auto& group = design->group(QStringLiteral("GroupTitle"));
    Section& groupHead = group.header().setHeight(8);
    groupHead.text({0, 2, 18, 5.5}, QStringLiteral("Group:")).size(10).bold();
    groupHead.field({18, 2, w - 18, 5.5}, QStringLiteral("GroupTitle")).size(10).bold();
    auto& category = design->group(QStringLiteral("CategoryTitle"));
    // Skips the category heading on the row of a group that has no categories.
    Section& categoryHead =
        category.header().setHeight(6.5).when(report::fieldIsSet(QStringLiteral("CategoryID")));
    categoryHead.text({6, 1, 22, 5.5}, QStringLiteral("Category:")).size(9).bold().italic();
    categoryHead.field({28, 1, w - 28, 5.5}, QStringLiteral("CategoryTitle")).size(9).italic();
    // A group without categories, or a category without products, comes as one row without a
    // product: it shows its heading only, and neither numbers nor counts a product. Products
    // holds 1 on the rows of a product.
    const QString products = QStringLiteral("Products");
    // Numbers a product by the sum of Products so far rather than by counting rows. With Products
    // at 1, empty and 1, the two product rows get 1 and 2, and the row between them uses up no
    // number. From here on the local name hides the number() column helper.
    Column number = whole(QStringLiteral("S.No"), {}, 8);
    number.calc = [products](const report::Context& c) { return c.sum(products); };
    Table table(*design, {number, whole(QStringLiteral("Code"), QStringLiteral("ProductCode"), 14),
                          text(QStringLiteral("Product"), QStringLiteral("ProductTitle"), 78)});
    table.row().when(report::fieldIsSet(QStringLiteral("ProductID")));
    Section& count = category.footer().setHeight(kRow + 1);
    count.text({w - 60, 0.5, 40, kRow}, QStringLiteral("Products in category:")).size(8).italic();
    count.sum({w - 20, 0.5, 20, kRow}, products, 2).size(8).italic().number(0);
    // Leaves the count out for a category without products instead of printing a zero.
    count.when([products](const report::Context& c) { return c.sum(products, 2) > 0; });
    Section& total = design->reportFooter().setHeight(kRow + 2);
    total.line(0, 0.5, w, 0.5).pen(0.3);
    total.text({0, 1, 60, kRow}, QStringLiteral("Total Products")).size(9).bold();
    total.sum({w - 30, 1, 30, kRow}, products).size(9).bold().number(0);
    Q_UNUSED(table);
    footing(*design);
    return design;
}

// The formulas count must reach the highest position the columns read: lists that take their
// decimals from formula 4 pass 4, while the stock in/out lists use fixed decimals and pass 3.
report::DesignPtr productList(const QString& name, std::vector<Column> columns, int formulas,
                              bool totals, bool landscape = false)
{
    return listDesign(name, std::move(columns), {formulas, totals, landscape, false});
}

// Prints movements by product with a running balance, opened by the quantity brought forward and
// closed in the report footer. The byProduct flag only adds a total row after each product.
report::DesignPtr ledger(const QString& name, bool byProduct)
{
    // Formulas here: 1 company name, 2 letter-head footer, 3 opening quantity, 4 decimals,
    // 5 criteria line.
    auto design = newDesign(name);
    design->formulas(5);
    // The positions are passed because the criteria line is formula 5 here, formulas 3 and 4 being
    // taken by the opening quantity and the decimals.
    heading(*design, 1, 5);
    const qreal w = design->bodyWidth();
    // Balance up to the current row. With an opening quantity the sums run over the whole report:
    // opening 20, then 5 in and 3 out, gives 22. Without one, the null adds 0 and the sums are
    // taken at level 1, so the balance starts again with each product.
    const auto running = [](const report::Context& c) {
        const int level = c.formula(3).isNull() ? 1 : 0;
        return c.formula(3).toDouble() + c.sum(QStringLiteral("InQuantity"), level) -
               c.sum(QStringLiteral("OutQuantity"), level);
    };
    auto& product = design->group(QStringLiteral("ProductID"));
    Section& head = product.header().setHeight(14);
    head.text({0, 1, 22, 5.5}, QStringLiteral("Product:")).size(10).bold();
    head.field({22, 1, w - 22, 5.5}, QStringLiteral("ProductTitle")).size(10).bold();
    labelled(head, 0, 7, 22, 60, QStringLiteral("Group:"), QStringLiteral("GroupTitle"));
    labelled(head, 90, 7, 22, w - 112, QStringLiteral("Category:"),
             QStringLiteral("CategoryTitle"));

    // Columns are addressed by index below: 3 is Remarks, where the balance captions start, and 6
    // is Balance, where their figures stand. A column added before either of them means changing
    // those numbers.
    Table table(*design, {date(QStringLiteral("Date"), QStringLiteral("VoucherDate"), 15),
                          text(QStringLiteral("Voucher No"), QStringLiteral("VoucherNo"), 18),
                          text(QStringLiteral("In / Out"), QStringLiteral("InOrOut"), 9),
                          text(QStringLiteral("Remarks"), QStringLiteral("DetailRemarks"), 28),
                          quantity(QStringLiteral("In Qty"), QStringLiteral("InQuantity"), 11, 4),
                          quantity(QStringLiteral("Out Qty"), QStringLiteral("OutQuantity"), 11, 4),
                          calculated(QStringLiteral("Balance"), running, 12, 4)});

    // The balance brought forward opens the ledger.
    const auto hasOpening = [](const report::Context& c) { return !c.formula(3).isNull(); };
    // Replaces the 14 set above, making room for the opening balance row, which starts at 13 under
    // the group and category line.
    head.setHeight(13 + kRow);
    head.text({table.left(3) + 0.8, 13, 60, kRow}, QStringLiteral("Opening Balance"))
        .size(8.5)
        .bold()
        .when(hasOpening);
    // Inset by 0.8 on each side of the Balance column, hence the 1.6 off its width. It takes its
    // decimals from formula 4 like the quantity columns, so the figures agree.
    head.formula({table.left(6) + 0.8, 13, table.width(6) - 1.6, kRow}, 3)
        .size(8.5)
        .bold()
        .number(2, true)
        .decimalsFrom(4);
    if (byProduct)
        table.totals(product.footer(), 1, QStringLiteral("Product Total"));
    table.totals(design->reportFooter(), 0, QStringLiteral("Total"));
    // A second report footer section, added after the totals so that it prints below them. It
    // reuses the running calculation, which by then has every row of its level behind it.
    Section& closing = design->reportFooter().setHeight(kRow + 1);
    closing.text({table.left(3) + 0.8, 0.5, 60, kRow}, QStringLiteral("Closing Balance"))
        .size(8.5)
        .bold();
    closing.calc({table.left(6) + 0.8, 0.5, table.width(6) - 1.6, kRow}, running)
        .size(8.5)
        .bold()
        .number(2, true)
        .decimalsFrom(4);
    footing(*design, 2);
    return design;
}

} // namespace

// Names are compared in full, so the order of the tests does not matter. The spellings are the
// ones callers send, odd ones included: tidying "Prduct" or "Productl" here alone would make those
// reports come back null.
report::DesignPtr productReport(const QString& name)
{
    if (name == QLatin1String("rpt_ProductsInfo2"))
        return productsByGroup();
    if (name == QLatin1String("rpt_ProductsInfo3")) {
        // No field is named, because codeOrKey chooses between code and key row by row.
        Column code = whole(QStringLiteral("Code"), {}, 14);
        code.calc = codeOrKey;
        return productList(name,
                           {serial(8), code,
                            text(QStringLiteral("Product"), QStringLiteral("ProductTitle"), 70),
                            quantity(QStringLiteral("Opening"), QStringLiteral("Opening"), 20, 4)},
                           4, true);
    }
    if (name == QLatin1String("rpt_ProductsInfo"))
        return productList(name,
                           {serial(7),
                            whole(QStringLiteral("Code"), QStringLiteral("ProductCode"), 10),
                            text(QStringLiteral("Product"), QStringLiteral("ProductTitle"), 52),
                            text(QStringLiteral("Unit"), QStringLiteral("UnitTitle"), 14),
                            number(QStringLiteral("Unit Price"), QStringLiteral("UnitPrice"), 13),
                            quantity(QStringLiteral("Opening"), QStringLiteral("Opening"), 14, 4)},
                           4, true);
    if (name == QLatin1String("rpt_PrductWiseStockIOReport") ||
        name == QLatin1String("rpt_PrductWiseStockIOReport2")) {
        // True for the name that ends in "Report" and false for the one ending in "Report2"; the
        // packing column is the only difference between the two.
        const bool packing = name.endsWith(QLatin1String("Report"));
        std::vector<Column> columns{
            whole(QStringLiteral("Code"), QStringLiteral("ProductCode"), 9),
            text(QStringLiteral("Product"), QStringLiteral("ProductTitle"), 42)};
        if (packing)
            columns.push_back(text(QStringLiteral("Packing"), QStringLiteral("UnitTitle"), 13));
        // Added after the optional packing column, so the quantities follow it when it is there
        // and the product title when it is not. The balance comes last, after the three figures it
        // is worked out from.
        for (const Column& c : {quantity(QStringLiteral("Opening"), QStringLiteral("Opening"), 12),
                                quantity(QStringLiteral("In"), QStringLiteral("InQuantity"), 12),
                                quantity(QStringLiteral("Out"), QStringLiteral("OutQuantity"), 12),
                                balanceColumn(13)})
            columns.push_back(c);
        return productList(name, std::move(columns), 3, true);
    }
    if (name == QLatin1String("rpt_TrialBalanceReport2"))
        return productList(name,
                           {whole(QStringLiteral("Code"), QStringLiteral("ProductCode"), 9),
                            text(QStringLiteral("Product"), QStringLiteral("ProductTitle"), 45),
                            quantity(QStringLiteral("Opening"), QStringLiteral("Opening"), 12, 4),
                            quantity(QStringLiteral("In"), QStringLiteral("InQuantity"), 12, 4),
                            quantity(QStringLiteral("Out"), QStringLiteral("OutQuantity"), 12, 4),
                            balanceColumn(13, 4)},
                           4, true);
    if (name == QLatin1String("rpt_ProductLedgerReport"))
        return ledger(name, false);
    if (name == QLatin1String("rpt_ProductlLedgerReport3"))
        return ledger(name, true);
    // Null tells the caller that no design has this name.
    return {};
}

} // namespace designs

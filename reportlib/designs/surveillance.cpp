// Disease-surveillance returns: the entry-record list, DEWS, government DEWS and the
// fortnightly styles.

#include "common.h"
#include "designs.h"

namespace designs {

namespace {

// Adds up the named columns of one row for the calculated cells of the DEWS styles. An empty value
// converts to 0, so a row with AgeM1 = 3 and nothing in AgeM2 gives 3. The column names must match
// the fields of the data exactly, since they are looked up by text.
QVariant sumOf(const report::Context& c, const QStringList& columns)
{
    double total = 0;
    for (const QString& column : columns)
        total += c.field(column).toDouble();
    return total;
}

report::DesignPtr entryRecords()
{
    auto design = newDesign(QStringLiteral("rpt_ERTReport"), true);
    design->formulas(3);
    heading(*design);
    auto& voucher = design->group(QStringLiteral("VoucherID"));
    Table table(*design, {date(QStringLiteral("Date"), QStringLiteral("VoucherDate"), 15),
                          text(QStringLiteral("Voucher No"), QStringLiteral("VoucherNo"), 21),
                          whole(QStringLiteral("OP No"), QStringLiteral("OpNo"), 11),
                          text(QStringLiteral("Patient Name"), QStringLiteral("PatientName"), 24),
                          stored(QStringLiteral("Age"), QStringLiteral("Age"), 7),
                          text(QStringLiteral("Sex"), QStringLiteral("Gender"), 6),
                          text(QStringLiteral("Department"), QStringLiteral("DepartmentName"), 16),
                          text(QStringLiteral("City"), QStringLiteral("CityName"), 14),
                          text(QStringLiteral("Address"), QStringLiteral("Address"), 18),
                          text(QStringLiteral("Diagnosis"), QStringLiteral("Diagnosis"), 18),
                          text(QStringLiteral("Medicine"), QStringLiteral("ProductTitle"), 24),
                          number(QStringLiteral("Qty"), QStringLiteral("Quantity"), 12, 0, true)});
    Q_UNUSED(voucher);
    const qreal w = design->bodyWidth();
    table.totals(design->reportFooter(), 0, QStringLiteral("Total Quantity"));
    Section& count = design->reportFooter().setHeight(kRow + 1);
    count.text({0.8, 0.5, 60, kRow}, QStringLiteral("Lines Listed")).size(8.5).bold();
    // The count's box starts 30 from the right edge and is 29 wide, so it ends 1 short of the
    // edge.
    count.count({w - 30, 0.5, 29, kRow}).size(8.5).bold();
    footing(*design);
    return design;
}

// A row's cell hung from the row's top, level with a diagnosis that wraps.
QRectF hanging(const QRectF& cell)
{
    // Only the top edge moves: a cell from 0 to kRow becomes one from 0.8 to kRow, and its foot
    // stays on the row's line.
    return cell.adjusted(0, 0.8, 0, 0);
}

// Age bands of the DEWS return: a male and a female count each.
report::DesignPtr dews(const QString& name, const QStringList& bands)
{
    auto design = newDesign(name, true);
    design->formulas(3);
    heading(*design);
    const qreal w = design->bodyWidth();
    // Two cells for each band and three more for the M, F and All totals: five bands make 13
    // cells.
    const int cells = int(bands.size()) * 2 + 3;
    // With more than two bands the diagnosis gives up width to the counts. Five bands leave 0.78
    // of the body for 13 cells, so each is 0.06 of the width.
    const qreal first = w * (bands.size() > 2 ? 0.22 : 0.34);
    const qreal cell = (w - first) / cells;

    // Band captions over their two columns.
    Section& bandRow = design->pageHeader().setHeight(2 * (kRow + 1));
    // The Diagnosis caption is as tall as both caption rows together, because it has no M and F
    // cells under it.
    bandRow.text({0, 0, first, 2 * (kRow + 1)}, QStringLiteral("Diagnosis"))
        .size(8.5)
        .bold()
        .fill(kShade)
        .frame();
    // Band b starts after the 2 * b cells of the bands before it, so the third band (b = 2) begins
    // at cell 4.
    for (int b = 0; b < bands.size(); ++b)
        bandRow.text({first + 2 * b * cell, 0, 2 * cell, kRow + 1}, bands[b])
            .size(8.5)
            .bold()
            .center()
            .fill(kShade)
            .frame();
    bandRow.text({first + 2 * bands.size() * cell, 0, 3 * cell, kRow + 1}, QStringLiteral("Total"))
        .size(8.5)
        .bold()
        .center()
        .fill(kShade)
        .frame();
    Section& sexRow = bandRow;
    // The M and F captions start where the band captions end, in the same page header section.
    const qreal y = kRow + 1;
    QStringList male, female, all;
    for (int b = 0; b < bands.size(); ++b) {
        sexRow.text({first + 2 * b * cell, y, cell, kRow + 1}, QStringLiteral("M"))
            .size(8.5)
            .bold()
            .center()
            .fill(kShade)
            .frame();
        sexRow.text({first + (2 * b + 1) * cell, y, cell, kRow + 1}, QStringLiteral("F"))
            .size(8.5)
            .bold()
            .center()
            .fill(kShade)
            .frame();
        // The field names count from 1 while the loop counts from 0: the first band reads AgeM1
        // and AgeF1, the fifth AgeM5 and AgeF5. The data must supply a pair of fields for each
        // caption in bands, in the same order.
        male << QStringLiteral("AgeM%1").arg(b + 1);
        female << QStringLiteral("AgeF%1").arg(b + 1);
    }
    all << male << female;
    const QStringList totals{QStringLiteral("M"), QStringLiteral("F"), QStringLiteral("All")};
    for (int t = 0; t < 3; ++t)
        sexRow.text({first + (2 * bands.size() + t) * cell, y, cell, kRow + 1}, totals[t])
            .size(8.5)
            .bold()
            .center()
            .fill(kShade)
            .frame();

    Section& row = design->detail().setHeight(kRow);
    // The diagnosis may grow over several lines, while the counts beside it are set to the top, so
    // that they stay level with its first line.
    row.field(hanging({0.8, 0, first - 1.6, kRow}), QStringLiteral("Diagnosis")).size(8.5).grow();
    Section& sums = design->reportFooter().setHeight(kRow + 1);
    sums.line(0, 0.3, w, 0.3).pen(0.3);
    sums.text({0.8, 0.5, first - 1.6, kRow}, QStringLiteral("Total")).size(8.5).bold();
    for (int b = 0; b < bands.size(); ++b) {
        for (int s = 0; s < 2; ++s) {
            // Cell 2 * b + s holds one count, male for s = 0 and female for s = 1. The female
            // count of the third band thus lands in cell 5, under the F caption drawn at 2 * b +
            // 1.
            const QString column = (s == 0 ? male : female)[b];
            const QRectF rect(first + (2 * b + s) * cell, 0, cell - 0.8, kRow);
            row.field(hanging(rect), column).size(8.5).number(0).top();
            // The total reuses the row's rectangle, moved down 0.5 to clear the line drawn at 0.3,
            // so both stay in one column.
            sums.sum(rect.translated(0, 0.5), column).size(8.5).bold().number(0);
        }
    }
    // The number beside each list is its place in the totals captions above: 0 for M, 1 for F, 2
    // for All. Change the two together.
    const std::vector<std::pair<QStringList, int>> rowTotals{{male, 0}, {female, 1}, {all, 2}};
    for (const auto& [columns, t] : rowTotals) {
        const QRectF rect(first + (2 * bands.size() + t) * cell, 0, cell - 0.8, kRow);
        // A plain copy, because a structured binding can't be captured by a lambda before C++20.
        // Each calculation then keeps its own list after this loop has ended.
        const QStringList cols = columns;
        row.calc(hanging(rect), [cols](const report::Context& c) { return sumOf(c, cols); })
            .top()
            .size(8.5)
            .bold()
            .number(0);
        // The footer adds the report-wide sums of the columns, not the fields of one row: sums of
        // 12 in AgeM1 and 8 in AgeM2 add 20 to the M total.
        sums.calc(rect.translated(0, 0.5),
                  [cols](const report::Context& c) {
                      double total = 0;
                      for (const QString& column : cols)
                          total += c.sum(column);
                      return QVariant(total);
                  })
            .size(8.5)
            .bold()
            .number(0);
    }
    row.line(0, kRow, w, kRow).pen(0.1).colour(kRule);
    footing(*design);
    return design;
}

// Fortnightly counts, by date or by diagnosis, with or without the sex.
report::DesignPtr fortnightly(const QString& name, bool byDate, bool withSex)
{
    auto design = newDesign(name);
    design->formulas(3);
    heading(*design);
    const qreal w = design->bodyWidth();
    // The field that groups the rows is shown in the group header, and the table below takes the
    // other of the two as its column, so neither is repeated on each line.
    const QString groupField = byDate ? QStringLiteral("VoucherDate") : QStringLiteral("Diagnosis");
    auto& group = design->group(groupField);
    Section& head = group.header().setHeight(8);
    head.text({0, 2, 25, 5.5}, byDate ? QStringLiteral("Date:") : QStringLiteral("Diagnosis:"))
        .size(9.5)
        .bold();
    Element& key = head.field({25, 2, w - 25, 5.5}, groupField).size(9.5).bold();
    // Only the date key needs date formatting; a diagnosis prints as it is.
    if (byDate)
        key.date();
    std::vector<Column> columns;
    columns.push_back(serial(8, 1));
    if (byDate)
        columns.push_back(text(QStringLiteral("Diagnosis"), QStringLiteral("Diagnosis"), 60));
    else
        columns.push_back(date(QStringLiteral("Date"), QStringLiteral("VoucherDate"), 60));
    if (withSex)
        columns.push_back(text(QStringLiteral("Sex"), QStringLiteral("Gender"), 12));
    columns.push_back(whole(QStringLiteral("Patients"), QStringLiteral("Counter"), 20, true));
    Table table(*design, std::move(columns));
    // The same table writes both totals: one at the foot of each day or diagnosis, one at the end
    // of the report.
    table.totals(group.footer(), 1,
                 byDate ? QStringLiteral("Day Total") : QStringLiteral("Diagnosis Total"));
    table.totals(design->reportFooter(), 0, QStringLiteral("Grand Total"));
    footing(*design);
    return design;
}

// The government return counts both sexes together: AgeM1 holds the visits under 5 and
// AgeF1 those of 5 and above.
report::DesignPtr govtDews()
{
    auto design = newDesign(QStringLiteral("rpt_ERTReport6"));
    design->formulas(3);
    heading(*design);
    const QStringList bands{QStringLiteral("AgeM1"), QStringLiteral("AgeF1")};
    // The column names no field, since its value is calculated from the two counts of the row.
    Column total = whole(QStringLiteral("Total"), {}, 20);
    total.calc = [bands](const report::Context& c) { return sumOf(c, bands); };
    Table table(*design,
                {serial(8), text(QStringLiteral("Diagnosis"), QStringLiteral("Diagnosis"), 60),
                 whole(QStringLiteral("Under 5 Years"), QStringLiteral("AgeM1"), 20, true),
                 whole(QStringLiteral("5 Years & Above"), QStringLiteral("AgeF1"), 20, true),
                 total});
    Section& footer = design->reportFooter();
    table.totals(footer, 0, QStringLiteral("Total"));
    // The Total column has no field to sum, so its footer is placed by hand. Index 4 is its place
    // counted from 0, after the serial, the diagnosis and the two counts; it must move if a column
    // is added before it. Sums of 30 and 45 print 75.
    footer
        .calc({table.left(4) + 0.8, 0.5, table.width(4) - 1.6, kRow},
              [bands](const report::Context& c) { return c.sum(bands[0]) + c.sum(bands[1]); })
        .size(8.5)
        .bold()
        .number(0, true);
    footing(*design);
    return design;
}

} // namespace

// Picks the design by its exact, case-sensitive report name and returns an empty pointer for a
// name it doesn't know, so callers can test the result. entryRecords and govtDews repeat their
// names inside, so a renamed report must change in both places.
report::DesignPtr surveillance(const QString& name)
{
    if (name == QLatin1String("rpt_ERTReport"))
        return entryRecords();
    // The five captions, in this order, stand for the field pairs numbered 1 to 5.
    if (name == QLatin1String("rpt_ERTReport1"))
        return dews(name,
                    {QStringLiteral("Under 5"), QStringLiteral("5 - 14"), QStringLiteral("15 - 17"),
                     QStringLiteral("18 - 44"), QStringLiteral("45 & Above")});
    if (name == QLatin1String("rpt_ERTReport6"))
        return govtDews();
    // Styles 2 to 5 share one builder: the first flag groups by date instead of diagnosis, the
    // second adds the Sex column.
    if (name == QLatin1String("rpt_ERTReport2"))
        return fortnightly(name, true, false);
    if (name == QLatin1String("rpt_ERTReport3"))
        return fortnightly(name, true, true);
    if (name == QLatin1String("rpt_ERTReport4"))
        return fortnightly(name, false, false);
    if (name == QLatin1String("rpt_ERTReport5"))
        return fortnightly(name, false, true);
    return {};
}

} // namespace designs

/*
 * Builds the shared parts of report designs: pages, headings, footings, label-and-value forms and
 * tables. Sections receive elements at fixed places, and worked-out values are stored as functions
 * that get a report::Context later. Column descriptions go into a Table, which turns their
 * relative widths into places, sets captions and one detail row, and can add totals at those same
 * places. listDesign chains these steps for a plain list, while LabelGrid serves forms and keeps
 * its row and column position between calls.
 */
#include "common.h"

#include "platform/db/values.h"
#include "platform/report/document.h"
#include "platform/report/fonts.h"

#include <QFontMetricsF>

namespace designs {

const QColor kShade(0xE4, 0xE8, 0xEC);
const QColor kRule(0xB0, 0xB4, 0xB8);

std::shared_ptr<Design> newDesign(const QString& name, bool landscape)
{
    auto design = std::make_shared<Design>(name);
    design->page(QPageSize::A4, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    design->margins(12, 10, 12, 10);
    return design;
}

// The company name and the criteria line take a second line when they need one; the rule
// under them moves down with them.
void heading(Design& design, int companyFormula, int criteriaFormula)
{
    const qreal width = design.bodyWidth();
    // The places follow one another without gaps, 0 to 8, 8 to 14 and 14 to 19, with the rule at
    // 20. A change to one height has to be carried through those below it.
    Section& section = design.pageHeader().setHeight(21);
    section.formula({0, 0, width, 8}, companyFormula).size(15).bold().center().grow();
    section.title({0, 8, width, 6}).size(11).bold().center().grow();
    section.formula({0, 14, width, 5}, criteriaFormula).size(8.5).italic().center().grow();
    section.line(0, 20, width, 20).pen(0.4);
}

// The letter-head footer has room for two lines (its column holds 150 characters); the date
// and the page number stand one above the other beside it.
void footing(Design& design, int footerFormula)
{
    const qreal width = design.bodyWidth();
    const qreal text = width * 0.75;
    Section& section = design.pageFooter().setHeight(10.5);
    section.line(0, 1, width, 1).pen(0.2).colour(kRule);
    section.formula({0, 2, text, 8}, footerFormula).size(7.5).autoUrdu().wrap().top();
    section.printDate({text, 2, width - text, 4}).size(7.5).right();
    section.pageNumber({text, 6, width - text, 4}).size(7.5).right();
}

Element& labelled(Section& section, qreal x, qreal y, qreal labelWidth, qreal valueWidth,
                  const QString& label, const QString& field)
{
    // The label's place spans its value's too, so that whatever grows above the value pushes
    // the label down with it.
    section.text({x, y, labelWidth + valueWidth, 5}, label).size(8.5).bold().top();
    return section.field({x + labelWidth, y, valueWidth, 5}, field).size(9).autoUrdu().grow();
}

// The grid keeps a reference to the section, which must outlive it, and divides by columns, which
// must be above zero.
LabelGrid::LabelGrid(Section& section, qreal top, qreal width, int columns, qreal labelWidth)
    : m_section(section), m_top(top), m_columnWidth(width / columns), m_columns(columns),
      m_labelWidth(labelWidth)
{
}

// Gives the next free place. In a grid 180 wide with three columns, each column is 60; after two
// single values a span of 2 does not fit (2 + 2 > 3), so it starts the next row at x 1.5 with a
// width of 117.
QRectF LabelGrid::place(int span)
{
    span = qMin(span, m_columns);
    if (m_column + span > m_columns)
        newRow();
    const qreal x = m_column * m_columnWidth + 1.5;
    const qreal y = m_top + m_row * 5.5;
    m_column += span;
    // A full row is closed at once, so that bottom() does not count it twice and the next value
    // finds its row already started.
    if (m_column == m_columns)
        newRow();
    return QRectF(x, y, span * m_columnWidth - 3, 5);
}

Element& LabelGrid::field(const QString& label, const QString& column, int span)
{
    const QRectF r = place(span);
    return labelled(m_section, r.x(), r.y(), m_labelWidth, r.width() - m_labelWidth, label, column);
}

Element& LabelGrid::calc(const QString& label, report::Calculation calculation, int span)
{
    // The empty column name is only a placeholder: field() does the placing, the label and the
    // style, and the element then becomes a calculated one.
    Element& value = field(label, QString(), span);
    value.kind = Element::Kind::Calc;
    value.calc = std::move(calculation);
    return value;
}

void LabelGrid::newRow()
{
    // Without this test, a call after a row that filled itself would leave an empty row.
    if (m_column == 0)
        return;
    m_column = 0;
    ++m_row;
}

// A partly filled row counts as a whole one: four single values in three columns give m_row 1 and
// m_column 1, so 11 below the top. Growth of long values is not included.
qreal LabelGrid::bottom() const
{
    return m_top + (m_row + (m_column > 0 ? 1 : 0)) * 5.5;
}

bool fitsOneLine(const QString& text, const report::Style& style, qreal widthMm)
{
    const QFontMetricsF metrics(report::fontFor(style));
    return metrics.horizontalAdvance(text) <= widthMm * report::kUnitsPerMm;
}

Column text(const QString& caption, const QString& field, qreal width)
{
    Column column;
    column.caption = caption;
    column.field = field;
    column.width = width;
    return column;
}

Column number(const QString& caption, const QString& field, qreal width, int decimals, bool total)
{
    Column column = text(caption, field, width);
    column.kind = Column::Kind::Number;
    column.decimals = decimals;
    column.total = total;
    return column;
}

// Differs from number() with 0 decimals in its kind, which lets cell() drop the thousands grouping
// for identifying numbers.
Column whole(const QString& caption, const QString& field, qreal width, bool total)
{
    Column column = number(caption, field, width, 0, total);
    column.kind = Column::Kind::Whole;
    return column;
}

Column stored(const QString& caption, const QString& field, qreal width)
{
    Column column = text(caption, field, width);
    column.kind = Column::Kind::Stored;
    // The field name is captured by value because the function outlives this call. A null stays
    // empty instead of becoming 0.
    column.calc = [field](const report::Context& c) -> QVariant {
        const QVariant value = c.field(field);
        if (value.isNull())
            return {};
        return db::plainNumber(value.typeId() == QMetaType::QString
                                   ? db::numericValue(value.toString())
                                   : value.toDouble());
    };
    return column;
}

Column date(const QString& caption, const QString& field, qreal width)
{
    Column column = text(caption, field, width);
    column.kind = Column::Kind::Date;
    return column;
}

Column urdu(const QString& caption, const QString& field, qreal width)
{
    Column column = text(caption, field, width);
    column.kind = Column::Kind::Urdu;
    return column;
}

Table::Table(Design& design, std::vector<Column> columns, Section* captionSection)
    : m_columns(std::move(columns))
{
    m_fullWidth = design.bodyWidth();
    qreal shares = 0;
    for (const Column& column : m_columns)
        shares += column.width;
    // Widths are shares of the body: 20, 20 and 40 in a body of 160 give 40, 40 and 80, starting
    // at 0, 40 and 80. The shares must add up to more than zero.
    qreal x = 0;
    for (const Column& column : m_columns) {
        const qreal width = m_fullWidth * column.width / shares;
        m_left.push_back(x);
        m_width.push_back(width);
        x += width;
    }

    // Captions that do not fit their column on one line take two, and so does the row.
    Section& captions = captionSection ? *captionSection : design.pageHeader().setHeight(0);
    // Size and bold must match what the captions get below, or the measuring would judge another
    // font.
    report::Style captionStyle;
    captionStyle.size = kCaptionSize;
    captionStyle.bold = true;
    bool twoLines = false;
    // A caption that comes from a formula is not known yet, so column.caption is measured in its
    // place.
    for (int i = 0; i < int(m_columns.size()); ++i)
        twoLines = twoLines || !fitsOneLine(m_columns[i].caption, captionStyle, m_width[i] - 2);
    const qreal height = twoLines ? 2 * kRow : kRow + 1;
    // The captions go below the height the section already has: in a group header 12 high they
    // start at 12, and one-line captions bring it to 18.5.
    const qreal top = captions.height;
    captions.height += height;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const Column& column = m_columns[i];
        const QRectF rect(m_left[i], top, m_width[i], height);
        Element& caption = column.captionFormula > 0 ? captions.formula(rect, column.captionFormula)
                                                     : captions.text(rect, column.caption);
        caption.size(kCaptionSize).bold().fill(kShade).frame().pen(0.15).wrap();
        if (column.kind == Column::Kind::Number || column.kind == Column::Kind::Whole ||
            column.kind == Column::Kind::Stored)
            caption.right();
        else if (column.kind == Column::Kind::Urdu)
            caption.right(); // over the Urdu values, which sit on the right
    }

    Section& row = design.detail().setHeight(kRow);
    m_row = &row;
    for (int i = 0; i < int(m_columns.size()); ++i)
        cell(row, i);
    row.line(0, kRow, m_fullWidth, kRow).pen(0.1).colour(kRule);
}

namespace {

// A number that names something (a patient, a family, an operation, a voucher, a product's
// code) is read digit by digit, so it is never grouped in thousands as a count or an amount
// is. Told by the column it comes from, or by the caption of a worked-out one.
bool namesSomething(const Column& column)
{
    // The test is case-sensitive and looks only at the end of the name: a Whole column PatientID
    // prints ungrouped, one named Qty grouped.
    const QString& name = column.field.isEmpty() ? column.caption : column.field;
    for (const QLatin1String ending :
         {QLatin1String("ID"), QLatin1String("No"), QLatin1String("Code")})
        if (name.endsWith(ending))
            return true;
    return false;
}

} // namespace

// Cells hang from the top of their row so that a text that wraps stays level with its
// neighbours; texts wrap (and the row grows) instead of running into the next column.
Element& Table::cell(Section& section, int column) const
{
    const Column& c = m_columns[column];
    const QRectF rect(m_left[column] + 0.8, 0.8, m_width[column] - 1.6, kRow - 0.8);
    // A calculation wins over the field; a column from stored() has both.
    Element& element = c.calc ? section.calc(rect, c.calc) : section.field(rect, c.field);
    element.size(8.5);
    switch (c.kind) {
    case Column::Kind::Number:
        element.number(c.decimals, true);
        break;
    case Column::Kind::Whole:
        element.number(0, !namesSomething(c));
        break;
    case Column::Kind::Stored:
        element.right();
        break;
    case Column::Kind::Date:
        element.date();
        break;
    case Column::Kind::Urdu:
        element.urdu().grow();
        break;
    case Column::Kind::Text:
        element.autoUrdu().grow();
        break;
    }
    if (c.decimalsFormula > 0)
        element.decimalsFrom(c.decimalsFormula);
    return element.top();
}

void Table::totals(Section& section, int level, const QString& label) const
{
    section.setHeight(kRow + 1);
    const auto totalled = [](const Column& c) { return c.total || c.totalCalc; };
    int first = int(m_columns.size());
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (totalled(m_columns[i])) {
            first = i;
            break;
        }
    }
    // The label runs up to the first total, or over the whole width when there is none. With
    // columns at 0, 40 and 80 and the first total in the third, its text gets 78.4.
    const qreal labelWidth = first < int(m_columns.size()) ? m_left[first] : m_fullWidth;
    section.line(0, 0.3, m_fullWidth, 0.3).pen(0.3);
    section.text({0.8, 0.5, labelWidth - 1.6, kRow}, label).size(8.5).bold();
    for (int i = first; i < int(m_columns.size()); ++i) {
        const Column& c = m_columns[i];
        if (!totalled(c))
            continue;
        const QRectF rect(m_left[i] + 0.8, 0.5, m_width[i] - 1.6, kRow);
        // The total function and the level are copied into the lambda, since the Table may be gone
        // when the report calls it; in listDesign the Table is a local.
        Element& sum =
            c.totalCalc
                ? section.calc(rect,
                               [total = c.totalCalc, level](const report::Context& context) {
                                   return total(context, level);
                               })
                : section.sum(rect, c.field, level);
        sum.size(8.5).bold();
        // Totals are grouped even where namesSomething() leaves the cells ungrouped. The kind is
        // tested because a Column has 2 decimals unless told otherwise.
        sum.number(c.kind == Column::Kind::Whole ? 0 : c.decimals, true);
        if (c.decimalsFormula > 0)
            sum.decimalsFrom(c.decimalsFormula);
    }
}

Column serial(qreal width, int level)
{
    // With no field, namesSomething() goes by the caption, which ends in No, so row numbers print
    // without grouping.
    Column column = whole(QStringLiteral("S.No"), {}, width);
    column.calc = serialNumber(level);
    return column;
}

report::Calculation serialNumber(int level)
{
    return [level](const report::Context& context) { return context.count(level); };
}

std::shared_ptr<Design> listDesign(const QString& name, std::vector<Column> columns,
                                   const ListOptions& options)
{
    auto design = newDesign(name, options.landscape);
    // The default of three covers the formula positions that heading (1 and 2) and footing (3) use
    // by default.
    design->formulas(options.formulas);
    heading(*design);
    Table table(*design, std::move(columns));
    if (options.totals)
        table.totals(design->reportFooter(), 0, QStringLiteral("Total"));
    if (options.recordCount) {
        const qreal w = design->bodyWidth();
        Section& count = design->reportFooter().setHeight(kRow + 1);
        count.text({0.8, 0.5, 60, kRow}, QStringLiteral("Records")).size(8.5).bold();
        count.count({w - 30, 0.5, 29, kRow}).size(8.5).bold();
    }
    footing(*design);
    return design;
}

} // namespace designs

#include "common.h"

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

void heading(Design& design, int companyFormula, int criteriaFormula)
{
    const qreal width = design.bodyWidth();
    Section& section = design.pageHeader().setHeight(21);
    section.formula({0, 0, width, 8}, companyFormula).size(15).bold().center();
    section.title({0, 8, width, 6}).size(11).bold().center();
    section.formula({0, 14, width, 5}, criteriaFormula).size(8.5).italic().center();
    section.line(0, 20, width, 20).pen(0.4);
}

void footing(Design& design, int footerFormula)
{
    const qreal width = design.bodyWidth();
    Section& section = design.pageFooter().setHeight(8);
    section.line(0, 1, width, 1).pen(0.2).colour(kRule);
    section.formula({0, 2, width * 0.6, 5}, footerFormula).size(7.5).autoUrdu();
    section.printDate({width * 0.6, 2, width * 0.15, 5}).size(7.5).center();
    section.pageNumber({width * 0.75, 2, width * 0.25, 5}).size(7.5).right();
}

Element& labelled(Section& section, qreal x, qreal y, qreal labelWidth, qreal valueWidth,
                  const QString& label, const QString& field)
{
    section.text({x, y, labelWidth, 5}, label).size(8.5).bold();
    return section.field({x + labelWidth, y, valueWidth, 5}, field).size(9);
}

Column text(const QString& caption, const QString& field, qreal width)
{
    Column column;
    column.caption = caption;
    column.field = field;
    column.width = width;
    return column;
}

Column wrapped(const QString& caption, const QString& field, qreal width)
{
    Column column = text(caption, field, width);
    column.wrap = true;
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

Column whole(const QString& caption, const QString& field, qreal width, bool total)
{
    Column column = number(caption, field, width, 0, total);
    column.kind = Column::Kind::Whole;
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
    qreal x = 0;
    for (const Column& column : m_columns) {
        const qreal width = m_fullWidth * column.width / shares;
        m_left.push_back(x);
        m_width.push_back(width);
        x += width;
    }

    Section& captions = captionSection ? *captionSection : design.pageHeader().setHeight(0);
    const qreal top = captions.height;
    captions.height += kRow + 1;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const Column& column = m_columns[i];
        const QRectF rect(m_left[i], top, m_width[i], kRow + 1);
        Element& caption = column.captionFormula > 0 ? captions.formula(rect, column.captionFormula)
                                                     : captions.text(rect, column.caption);
        caption.size(8.5).bold().fill(kShade).frame().pen(0.15);
        if (column.kind == Column::Kind::Number || column.kind == Column::Kind::Whole)
            caption.right();
        else if (column.kind == Column::Kind::Urdu)
            caption.urdu();
    }

    Section& row = design.detail().setHeight(kRow);
    for (int i = 0; i < int(m_columns.size()); ++i)
        cell(row, i);
    row.line(0, kRow, m_fullWidth, kRow).pen(0.1).colour(kRule);
}

Element& Table::cell(Section& section, int column) const
{
    const Column& c = m_columns[column];
    const QRectF rect(m_left[column] + 0.8, 0, m_width[column] - 1.6, kRow);
    Element& element = c.calc ? section.calc(rect, c.calc) : section.field(rect, c.field);
    element.size(8.5);
    switch (c.kind) {
    case Column::Kind::Number:
        element.number(c.decimals, true);
        break;
    case Column::Kind::Whole:
        element.number(0, true);
        break;
    case Column::Kind::Date:
        element.date();
        break;
    case Column::Kind::Urdu:
        element.urdu();
        break;
    case Column::Kind::Text:
        element.autoUrdu();
        break;
    }
    if (c.decimalsFormula > 0)
        element.decimalsFrom(c.decimalsFormula);
    if (c.wrap)
        element.grow();
    return element;
}

void Table::totals(Section& section, int level, const QString& label) const
{
    section.setHeight(kRow + 1);
    int first = int(m_columns.size());
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (m_columns[i].total) {
            first = i;
            break;
        }
    }
    const qreal labelWidth = first < int(m_columns.size()) ? m_left[first] : m_fullWidth;
    section.line(0, 0.3, m_fullWidth, 0.3).pen(0.3);
    section.text({0.8, 0.5, labelWidth - 1.6, kRow}, label).size(8.5).bold();
    for (int i = first; i < int(m_columns.size()); ++i) {
        const Column& c = m_columns[i];
        if (!c.total)
            continue;
        const QRectF rect(m_left[i] + 0.8, 0.5, m_width[i] - 1.6, kRow);
        Element& sum = section.sum(rect, c.field, level).size(8.5).bold();
        sum.number(c.kind == Column::Kind::Whole ? 0 : c.decimals, true);
        if (c.decimalsFormula > 0)
            sum.decimalsFrom(c.decimalsFormula);
    }
}

Column serial(qreal width, int level)
{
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

/*
 * Builds the description of a report in memory, with nothing laid out or drawn yet. A Design
 * appends sections and groups to its areas, a Section appends elements, and each call returns a
 * reference to the stored object so that further settings chain onto it. Areas and elements are
 * deques that grow only at the end, so a reference a design keeps stays valid while later ones are
 * added. Most setters overwrite one value, but some also move the alignment, so the order of calls
 * can matter. Conditions and calculations are only stored here; they run later against a Context.
 */
#include "design.h"

#include "context.h"

namespace report {

Element& Element::size(qreal points)
{
    style.size = points;
    return *this;
}

Element& Element::bold(bool on)
{
    style.bold = on;
    return *this;
}

Element& Element::italic(bool on)
{
    style.italic = on;
    return *this;
}

Element& Element::underline(bool on)
{
    style.underline = on;
    return *this;
}

Element& Element::left()
{
    style.alignSet = true;
    // Only the horizontal bits are replaced. The default AlignLeft | AlignVCenter keeps its
    // AlignVCenter through left(), right() and center(), so these combine with top() in either
    // order.
    style.align = (style.align & Qt::AlignVertical_Mask) | Qt::AlignLeft;
    return *this;
}

Element& Element::right()
{
    style.alignSet = true;
    style.align = (style.align & Qt::AlignVertical_Mask) | Qt::AlignRight;
    return *this;
}

Element& Element::center()
{
    style.alignSet = true;
    style.align = (style.align & Qt::AlignVertical_Mask) | Qt::AlignHCenter;
    return *this;
}

Element& Element::top()
{
    // The mirror case: the side is kept and only the vertical bits change. alignSet stays as it
    // was, because it records a choice of side, not of height.
    style.align = (style.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    return *this;
}

Element& Element::urdu()
{
    style.urdu = true;
    // Urdu reads from the right: unless a design says otherwise it sits on the right edge.
    if ((style.align & Qt::AlignHorizontal_Mask) == Qt::AlignLeft)
        style.align = (style.align & Qt::AlignVertical_Mask) | Qt::AlignRight;
    return *this;
}

Element& Element::autoUrdu()
{
    // Only the flag is set: whether a value is Urdu is not known until a row supplies it, so the
    // alignment is left alone here, unlike in urdu().
    style.urduWhenArabic = true;
    return *this;
}

Element& Element::wrap()
{
    style.wrap = true;
    return *this;
}

Element& Element::grow()
{
    style.wrap = true;
    style.grow = true;
    // Sets the vertical alignment to top, replacing an earlier one, so that the first line holds
    // its place while the element gets taller. The side is kept.
    return top();
}

Element& Element::fill(const QColor& colour)
{
    style.fill = colour;
    return *this;
}

Element& Element::frame()
{
    style.frame = true;
    return *this;
}

Element& Element::colour(const QColor& colour)
{
    style.color = colour;
    return *this;
}

Element& Element::number(int decimals, bool thousands)
{
    format.kind = Format::Kind::Number;
    format.decimals = decimals;
    format.thousands = thousands;
    // Numbers move to the right edge, but only from the left: a centred element stays centred. A
    // left() that is to hold must come after number() in the chain.
    if ((style.align & Qt::AlignHorizontal_Mask) == Qt::AlignLeft)
        style.align = (style.align & Qt::AlignVertical_Mask) | Qt::AlignRight;
    return *this;
}

Element& Element::decimalsFrom(int formulaPosition)
{
    // The kind of format is not touched, so this goes together with number(). A position of 0 or
    // less leaves the fixed decimals in force.
    format.decimalsFormula = formulaPosition;
    return *this;
}

Element& Element::blankZero()
{
    format.blankWhenZero = true;
    return *this;
}

Element& Element::date()
{
    format.kind = Format::Kind::Date;
    return *this;
}

Element& Element::dateTime()
{
    format.kind = Format::Kind::DateTime;
    return *this;
}

Element& Element::boolean(const QString& trueText, const QString& falseText)
{
    format.kind = Format::Kind::Boolean;
    format.trueText = trueText;
    format.falseText = falseText;
    return *this;
}

Element& Element::prefix(const QString& text)
{
    format.prefix = text;
    return *this;
}

Element& Element::suffix(const QString& text)
{
    format.suffix = text;
    return *this;
}

Element& Element::when(Condition condition)
{
    // Replaces an earlier condition rather than adding to it; two tests have to be joined in one
    // function.
    visible = std::move(condition);
    return *this;
}

Element& Element::pen(qreal millimetres)
{
    penWidth = millimetres;
    return *this;
}

Element& Element::linkOn(const QString& field)
{
    linkField = field;
    return *this;
}

namespace {

Element& add(Section& section, Element::Kind kind, const QRectF& rect)
{
    // The reference stays good when more elements follow, which a vector would not ensure.
    // Whatever the caller does not set keeps the defaults of Element.
    Element& element = section.elements.emplace_back();
    element.kind = kind;
    element.rect = rect;
    return element;
}

} // namespace

Element& Section::text(const QRectF& rect, const QString& text)
{
    Element& element = add(*this, Element::Kind::Text, rect);
    element.text = text;
    return element;
}

Element& Section::field(const QRectF& rect, const QString& column)
{
    Element& element = add(*this, Element::Kind::Field, rect);
    element.text = column;
    return element;
}

Element& Section::formula(const QRectF& rect, int position)
{
    Element& element = add(*this, Element::Kind::Formula, rect);
    element.position = position;
    return element;
}

Element& Section::calc(const QRectF& rect, Calculation calculation)
{
    Element& element = add(*this, Element::Kind::Calc, rect);
    element.calc = std::move(calculation);
    return element;
}

Element& Section::sum(const QRectF& rect, const QString& column, int level)
{
    Element& element = add(*this, Element::Kind::Sum, rect);
    element.text = column;
    element.level = level;
    // Starts with two decimals, no thousands separator and right alignment; a number() chained
    // after it replaces the decimals and the separator.
    return element.number(2);
}

Element& Section::count(const QRectF& rect, int level)
{
    Element& element = add(*this, Element::Kind::Count, rect);
    element.level = level;
    return element.number(0);
}

Element& Section::title(const QRectF& rect)
{
    return add(*this, Element::Kind::Title, rect);
}

Element& Section::pageNumber(const QRectF& rect)
{
    return add(*this, Element::Kind::PageNumber, rect);
}

Element& Section::printDate(const QRectF& rect)
{
    return add(*this, Element::Kind::PrintDate, rect);
}

Element& Section::line(qreal x1, qreal y1, qreal x2, qreal y2)
{
    // The rectangle carries two end points, not an area. QRectF does not reorder them, so a line
    // from (10, 5) to (0, 0) has a negative width and height and still keeps its direction.
    return add(*this, Element::Kind::Line, QRectF(QPointF(x1, y1), QPointF(x2, y2)));
}

Element& Section::box(const QRectF& rect)
{
    return add(*this, Element::Kind::Box, rect);
}

Element& Section::picture(const QRectF& rect, const QString& column)
{
    Element& element = add(*this, Element::Kind::Picture, rect);
    element.text = column;
    return element;
}

Element& Section::fixedPicture(const QRectF& rect, const QByteArray& bytes)
{
    Element& element = add(*this, Element::Kind::Picture, rect);
    // Shares the Picture kind with picture(), but leaves the column name empty and carries the
    // bytes itself.
    element.imageBytes = bytes;
    return element;
}

Element& Section::subreport(const QRectF& rect, const QString& name)
{
    Element& element = add(*this, Element::Kind::Subreport, rect);
    element.text = name;
    return element;
}

Section& Section::setHeight(qreal millimetres)
{
    height = millimetres;
    return *this;
}

Section& Section::when(Condition condition)
{
    visible = std::move(condition);
    return *this;
}

Section& Section::pageBreakBefore()
{
    newPageBefore = true;
    return *this;
}

Section& Section::mayBreak()
{
    keepTogether = false;
    return *this;
}

namespace {

// The name of the next section of an area: the first bears the area's name, the others a
// letter after it ("Details", "Details b", ...).
Section& addSection(std::deque<Section>& area, const QString& areaName)
{
    // Taken before the section is added, so it is the new section's own index: 0 gives the bare
    // name, 1 gives 'a' + 1, which is "b". No second section is therefore marked "a".
    const int index = int(area.size());
    Section& section = area.emplace_back();
    section.name = index == 0 ? areaName : areaName + QLatin1Char(' ') + QChar(u'a' + index % 26);
    return section;
}

} // namespace

Section& Group::header()
{
    return addSection(headers, QStringLiteral("Group Header %1").arg(number));
}

Section& Group::footer()
{
    return addSection(footers, QStringLiteral("Group Footer %1").arg(number));
}

Design::Design(const QString& name) : m_name(name) {}

Design& Design::page(QPageSize::PageSizeId size, QPageLayout::Orientation orientation)
{
    m_pageSize = QPageSize(size);
    m_orientation = orientation;
    return *this;
}

Design& Design::margins(qreal left, qreal top, qreal right, qreal bottom)
{
    m_margins = QMarginsF(left, top, right, bottom);
    return *this;
}

qreal Design::bodyWidth() const
{
    const QSizeF size = m_pageSize.size(QPageSize::Millimeter);
    // The page size is held upright, so landscape takes its height as the width. A4 with the
    // default margins gives 210 - 24 = 186 mm in portrait and 297 - 24 = 273 mm in landscape.
    const qreal width = m_orientation == QPageLayout::Portrait ? size.width() : size.height();
    return width - m_margins.left() - m_margins.right();
}

Section& Design::reportHeader()
{
    return addSection(m_reportHeaders, QStringLiteral("Report Header"));
}

Section& Design::pageHeader()
{
    return addSection(m_pageHeaders, QStringLiteral("Page Header"));
}

Section& Design::detail()
{
    return addSection(m_details, QStringLiteral("Details"));
}

Section& Design::pageFooter()
{
    return addSection(m_pageFooters, QStringLiteral("Page Footer"));
}

Section& Design::reportFooter()
{
    return addSection(m_reportFooters, QStringLiteral("Report Footer"));
}

Group& Design::group(const QString& field)
{
    Group& group = m_groups.emplace_back();
    group.field = field;
    // Counted after the group is added, so the first is 1 and each later one lies inside those
    // before it. Headers and footers take their names from this number.
    group.number = int(m_groups.size());
    return group;
}

Design& Design::subreport(const QString& name)
{
    auto sub = std::make_shared<Design>(name);
    // A sub-report sits inside an element of its parent, so it starts without page margins of its
    // own. Its page size is the default one, not the parent's.
    sub->m_margins = QMarginsF();
    m_subreports.emplace_back(name, sub);
    // The vector may move its pointers as it grows, but the design they point to stays put, so
    // this reference remains valid.
    return *sub;
}

Design& Design::hideWhenEmpty(bool on)
{
    m_hideWhenEmpty = on;
    return *this;
}

Design& Design::formulas(int count)
{
    // Only a record: formula() neither checks its position against this count nor raises it.
    m_formulaCount = count;
    return *this;
}

Condition formulaIsTrue(int position)
{
    return [position](const Context& context) { return isTrue(context.formula(position)); };
}

Condition formulaIsFalse(int position)
{
    // The exact opposite of formulaIsTrue, so for one position exactly one of the two holds, also
    // when the formula is unset.
    return [position](const Context& context) { return !isTrue(context.formula(position)); };
}

Condition fieldIsSet(const QString& column)
{
    // The column name is copied into the function, which outlives this call.
    return [column](const Context& context) {
        const QVariant value = context.field(column);
        // A text of blanks counts as not set, and so does a missing column, which reads as Null. A
        // number 0 counts as set, since its text is "0".
        return !value.isNull() && !value.toString().trimmed().isEmpty();
    };
}

} // namespace report

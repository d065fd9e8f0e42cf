#pragma once

#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace report {

class Context;

// A test made while a report is laid out: whether a section or an element prints.
using Condition = std::function<bool(const Context&)>;
// A value worked out while a report is laid out (running balances, joined texts).
using Calculation = std::function<QVariant(const Context&)>;

// How a value becomes text on the page.
struct Format
{
    enum class Kind
    {
        Auto,
        Text,
        Number,
        Date,
        DateTime,
        Boolean
    };
    Kind kind = Kind::Auto;
    int decimals = 0;
    // When above 0, the number of decimals is read from this formula position at print time.
    int decimalsFormula = 0;
    bool thousands = false;
    bool blankWhenZero = false;
    QString trueText = QStringLiteral("Yes");
    QString falseText = QStringLiteral("No");
    QString prefix;
    QString suffix;
};

// The look of one element. Sizes are points; Urdu text uses the Urdu font and runs
// right to left.
struct Style
{
    qreal size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool urdu = false;
    bool urduWhenArabic = false; // columns that hold Urdu or English: Urdu when it is Urdu
    bool wrap = false;           // several lines inside the element's width
    bool grow = false;           // the element (and its section) grows to show every line
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool alignSet = false; // the design chose the side: Urdu text does not move to the right
    QColor color = Qt::black;
    QColor fill;        // background; invalid means none
    bool frame = false; // a thin box around the element
};

// One thing placed in a section: positions and sizes are millimetres from the section's
// top-left corner.
struct Element
{
    enum class Kind
    {
        Text,       // fixed text
        Field,      // a column of the bound data, by name (case-blind)
        Formula,    // a formula field, by 1-based position
        Calc,       // a value worked out from the row, formulas and totals
        Sum,        // the total of a column over the report or a group
        Count,      // the number of rows of the report or a group
        Title,      // the report title that the caller sets
        PageNumber, // "Page n of m"
        PrintDate,  // the day of printing
        Line,
        Box,
        Picture,  // image bytes of a column, or fixed bytes of the design
        Subreport // a sub-report shown in place, with its own data
    };

    Kind kind = Kind::Text;
    QRectF rect;
    QString text; // the fixed text, the column name or the sub-report name
    int position = 0;
    int level = 0; // Sum and Count: 0 the whole report, n the n-th group
    QByteArray imageBytes;
    Calculation calc;
    Condition visible;
    qreal penWidth = 0.25; // millimetres, lines and boxes
    QString linkField;     // Subreport: only sub rows whose link field matches this row's
    Style style;
    Format format;

    // Builder helpers; each returns the element so calls chain.
    Element& size(qreal points);
    Element& bold(bool on = true);
    Element& italic(bool on = true);
    Element& underline(bool on = true);
    Element& left();
    Element& right();
    Element& center();
    Element& top();
    Element& urdu();
    Element& autoUrdu();
    Element& wrap();
    Element& grow();
    Element& fill(const QColor& colour);
    Element& frame();
    Element& colour(const QColor& colour);
    Element& number(int decimals = 0, bool thousands = false);
    Element& decimalsFrom(int formulaPosition);
    Element& blankZero();
    Element& date();
    Element& dateTime();
    Element& boolean(const QString& trueText, const QString& falseText);
    Element& prefix(const QString& text);
    Element& suffix(const QString& text);
    Element& when(Condition condition);
    Element& pen(qreal millimetres);
    // Subreport: show only the sub rows whose column of the same name equals this row's.
    Element& linkOn(const QString& field);
};

// A horizontal band of the page: report and page headers and footers, group headers and
// footers, details. An area may hold several sections, printed one under the other.
struct Section
{
    QString name;     // "Details", "Group Header 1", a second one "Details b", ...
    qreal height = 6; // millimetres; grows with elements that grow and with sub-reports
    Condition visible;
    bool newPageBefore = false;
    // A section that does not fit what is left of a page goes on whole on the next one; one
    // that may break goes on here and runs on over the next page.
    bool keepTogether = true;
    std::deque<Element> elements;

    Element& text(const QRectF& rect, const QString& text);
    Element& field(const QRectF& rect, const QString& column);
    Element& formula(const QRectF& rect, int position);
    Element& calc(const QRectF& rect, Calculation calculation);
    Element& sum(const QRectF& rect, const QString& column, int level = 0);
    Element& count(const QRectF& rect, int level = 0);
    Element& title(const QRectF& rect);
    Element& pageNumber(const QRectF& rect);
    Element& printDate(const QRectF& rect);
    Element& line(qreal x1, qreal y1, qreal x2, qreal y2);
    Element& box(const QRectF& rect);
    Element& picture(const QRectF& rect, const QString& column);
    Element& fixedPicture(const QRectF& rect, const QByteArray& bytes);
    Element& subreport(const QRectF& rect, const QString& name);

    Section& setHeight(qreal millimetres);
    Section& when(Condition condition);
    Section& pageBreakBefore();
    Section& mayBreak();
};

struct Group
{
    QString field;  // rows with the same value (case-blind) form one group
    int number = 1; // 1 for the outermost group
    std::deque<Section> headers;
    std::deque<Section> footers;
    bool repeatHeader = false; // print the header again on each page the group spans

    Section& header();
    Section& footer();
};

// The layout of one report: page, sections, groups and the sub-reports it contains. A
// design holds no data; a Report object binds data to it.
class Design
{
public:
    explicit Design(const QString& name = {});

    QString name() const { return m_name; }

    // A4 portrait with 12 mm margins unless set.
    Design& page(QPageSize::PageSizeId size, QPageLayout::Orientation orientation);
    Design& margins(qreal left, qreal top, qreal right, qreal bottom);
    QPageSize pageSize() const { return m_pageSize; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    QMarginsF marginsMm() const { return m_margins; }
    // The width between the left and right margins, in millimetres.
    qreal bodyWidth() const;

    // Each call adds a new section to its area and returns it.
    Section& reportHeader();
    Section& pageHeader();
    Section& detail();
    Section& pageFooter();
    Section& reportFooter();
    Group& group(const QString& field);

    // A sub-report: a design of its own, bound to its own data, placed by a Subreport
    // element. A sub-report that has no row to show may hide itself entirely.
    Design& subreport(const QString& name);
    Design& hideWhenEmpty(bool on = true);
    bool hidesWhenEmpty() const { return m_hideWhenEmpty; }

    // The formula positions the design shows, for the record of its contract.
    Design& formulas(int count);
    int formulaCount() const { return m_formulaCount; }

    const std::deque<Section>& reportHeaders() const { return m_reportHeaders; }
    const std::deque<Section>& pageHeaders() const { return m_pageHeaders; }
    const std::deque<Section>& details() const { return m_details; }
    const std::deque<Section>& pageFooters() const { return m_pageFooters; }
    const std::deque<Section>& reportFooters() const { return m_reportFooters; }
    const std::deque<Group>& groups() const { return m_groups; }
    const std::vector<std::pair<QString, std::shared_ptr<Design>>>& subreports() const
    {
        return m_subreports;
    }
    // Every element of every section and group, sub-reports left out.
    template <class Visit> void forEachElement(Visit visit) const
    {
        const auto walk = [&](const std::deque<Section>& sections) {
            for (const Section& section : sections)
                for (const Element& element : section.elements)
                    visit(element);
        };
        for (const auto* sections :
             {&m_reportHeaders, &m_pageHeaders, &m_details, &m_pageFooters, &m_reportFooters})
            walk(*sections);
        for (const Group& group : m_groups) {
            walk(group.headers);
            walk(group.footers);
        }
    }

private:
    QString m_name;
    QPageSize m_pageSize{QPageSize::A4};
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMarginsF m_margins{12, 12, 12, 12};
    std::deque<Section> m_reportHeaders;
    std::deque<Section> m_pageHeaders;
    std::deque<Section> m_details;
    std::deque<Section> m_pageFooters;
    std::deque<Section> m_reportFooters;
    std::deque<Group> m_groups;
    std::vector<std::pair<QString, std::shared_ptr<Design>>> m_subreports;
    bool m_hideWhenEmpty = false;
    int m_formulaCount = 0;
};

using DesignPtr = std::shared_ptr<const Design>;

// Conditions that designs use often.
Condition formulaIsTrue(int position);
Condition formulaIsFalse(int position);
Condition fieldIsSet(const QString& column);

} // namespace report

#include "layout.h"

#include "context.h"
#include "fonts.h"
#include "packedpages.h"
#include "platform/db/values.h"
#include "platform/text/shaper.h"
#include "report.h"

#include <QDate>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <limits>

namespace report {

namespace {

qreal units(qreal millimetres)
{
    return millimetres * kUnitsPerMm;
}

QRectF units(const QRectF& mm)
{
    return QRectF(units(mm.x()), units(mm.y()), units(mm.width()), units(mm.height()));
}

// A strip of the page: items with y from the strip's top.
struct Band
{
    qreal height = 0;
    QVector<Item> items;
    bool newPageBefore = false;
    bool keepTogether = true;
    bool keepWithNext = false; // a group header: never alone at the foot of a page
    QVector<ClippedField> clipped;
};

// What every run of one layout adds to: the document, and the texts already used, so that
// equal texts of many rows share one string.
struct Output
{
    explicit Output(const QSizeF& pageSize)
    {
        document.pageSize = pageSize;
        document.complete = false;
    }

    Document document;
    QSet<QString> texts;
    QHash<const Element*, int> fixedPictures; // a design's own picture, decoded once

    QString shared(const QString& text)
    {
        auto found = texts.constFind(text);
        if (found == texts.constEnd())
            found = texts.insert(text);
        return *found;
    }
};

// The rows a report shows: the bound rows, or for a linked sub-report those that match; or
// rows read a slice at a time from a stream, of which only the current slice and the one
// before it are held.
class Rows
{
public:
    Rows() = default;
    explicit Rows(const db::Recordset& source) : m_source(source.clone())
    {
        m_indexes.reserve(m_source.recordCount());
        for (int row = 0; row < m_source.recordCount(); ++row)
            m_indexes << row;
    }
    // The first slice is read at once: the report header sees the first row, as it does
    // with bound rows.
    explicit Rows(RowReader reader) : m_reader(std::move(reader)) { readMore(); }

    bool streamed() const { return bool(m_reader); }
    // The rows so far: for a stream, those read up to now.
    int size() const
    {
        return streamed() ? m_base + m_source.recordCount() : int(m_indexes.size());
    }
    bool hasColumn(const QString& column) const { return columnOf(column) >= 0; }
    // How many rows are held: every bound row, or a stream's last two slices.
    int held() const
    {
        return streamed() ? m_previous.recordCount() + m_source.recordCount()
                          : m_source.recordCount();
    }
    // The first row still held.
    int firstHeld() const { return streamed() ? m_base - m_previous.recordCount() : 0; }

    // Whether readMore() gives its answer without waiting for rows to be read.
    bool ready() const { return !streamed() || m_done || m_reader.ready(); }
    // Reads the next slice of a stream; false once it has no more rows.
    bool readMore()
    {
        if (!streamed() || m_done)
            return false;
        db::Recordset next = m_reader();
        if (next.isEmpty()) {
            m_done = true;
            if (m_source.fieldCount() == 0)
                m_source = std::move(next); // no row at all: its columns still answer
            return false;
        }
        m_base += m_source.recordCount();
        m_previous = std::move(m_source);
        m_source = std::move(next);
        return true;
    }

    QVariant value(int index, const QString& column) const
    {
        const int col = columnOf(column);
        if (col < 0 || index < 0 || index >= size())
            return {};
        if (!streamed()) {
            m_source.setPosition(m_indexes[index]);
            return m_source.value(col);
        }
        db::Recordset& slice = index >= m_base ? m_source : m_previous;
        const int at = index - (index >= m_base ? m_base : firstHeld());
        if (at < 0)
            return {};
        slice.setPosition(at);
        return slice.value(col);
    }

    void keepOnly(const QString& column, const QVariant& value)
    {
        QVector<int> kept;
        for (int index = 0; index < size(); ++index) {
            if (sameValue(this->value(index, column), value))
                kept << m_indexes[index];
        }
        m_indexes = kept;
    }

    static bool sameValue(const QVariant& a, const QVariant& b)
    {
        if (a.isNull() || b.isNull())
            return a.isNull() && b.isNull();
        bool aNumber = false;
        bool bNumber = false;
        const double x = a.toDouble(&aNumber);
        const double y = b.toDouble(&bNumber);
        if (aNumber && bNumber)
            return x == y;
        return a.toString().trimmed().compare(b.toString().trimmed(), Qt::CaseInsensitive) == 0;
    }

private:
    int columnOf(const QString& column) const
    {
        auto found = m_columns.constFind(column);
        if (found != m_columns.constEnd())
            return *found;
        const int col = m_source.columnIndex(column);
        // A stream's columns are known once a slice (even an empty one) has come.
        if (!streamed() || m_source.fieldCount() > 0)
            m_columns.insert(column, col);
        return col;
    }

    mutable db::Recordset m_source;
    QVector<int> m_indexes;
    mutable QHash<QString, int> m_columns;
    RowReader m_reader;
    mutable db::Recordset m_previous;
    int m_base = 0; // the index of m_source's first row in the whole stream
    bool m_done = false;
};

QString formatNumber(double value, int decimals, bool thousands)
{
    if (thousands)
        return QLocale(QLocale::English).toString(value, 'f', decimals);
    return QString::number(value, 'f', decimals);
}

double numberOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return db::numericValue(value.toString());
    return value.toDouble();
}

QString formatValue(const QVariant& value, const Format& format, const Context& context)
{
    if (value.isNull() || !value.isValid())
        return {};
    QString text;
    switch (format.kind) {
    case Format::Kind::Number: {
        const double number = numberOf(value);
        if (format.blankWhenZero && number == 0)
            return {};
        int decimals = format.decimals;
        if (format.decimalsFormula > 0) {
            const QVariant chosen = context.formula(format.decimalsFormula);
            if (!chosen.isNull())
                decimals = qBound(0, int(numberOf(chosen)), 6);
        }
        text = formatNumber(number, decimals, format.thousands);
        break;
    }
    case Format::Kind::Date:
    case Format::Kind::DateTime: {
        const QDate date = db::toDate(value);
        text = date.isValid() ? db::displayDate(date) : value.toString();
        break;
    }
    case Format::Kind::Boolean:
        text = isTrue(value) ? format.trueText : format.falseText;
        break;
    case Format::Kind::Text:
        text = value.toString();
        break;
    case Format::Kind::Auto:
        switch (value.typeId()) {
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            text = db::displayDate(db::toDate(value));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            text = db::plainNumber(value.toDouble());
            break;
        case QMetaType::Bool:
            text = value.toBool() ? format.trueText : format.falseText;
            break;
        case QMetaType::QByteArray:
            return {};
        default:
            text = value.toString();
        }
        break;
    }
    if (text.isEmpty())
        return text;
    return format.prefix + text + format.suffix;
}

// The columns that the design's Sum elements add up, in every section.
QSet<QString> summedColumns(const Design& design)
{
    QSet<QString> columns;
    design.forEachElement([&](const Element& element) {
        if (element.kind == Element::Kind::Sum)
            columns.insert(element.text);
    });
    return columns;
}

class Sink;

// One pass over a report's rows: the context that its sections see while they are laid out.
class Run : public Context
{
public:
    Run(const Report& report, Rows rows, const Run* parent, Output& out)
        : m_report(report), m_design(report.design()), m_rows(std::move(rows)), m_parent(parent),
          m_out(out), m_levels(int(m_design.groups().size()) + 1)
    {
        m_row = m_rows.size() > 0 ? 0 : -1;
        // The design's totals run from the first row, so that none has to look back over
        // rows that a stream no longer holds.
        for (const QString& column : summedColumns(m_design))
            for (Level& level : m_levels)
                level.sums.insert(column, 0);
    }

    // The whole run at once; or its start, each row and its end, one call at a time.
    void flow(Sink& sink);
    void start(Sink& sink);
    void addRow(Sink& sink, int row);
    void end(Sink& sink);
    Band band(const Section& section, qreal left);
    QVector<Band> bands(const std::deque<Section>& sections, qreal left)
    {
        QVector<Band> result;
        for (const Section& section : sections) {
            Band b = band(section, left);
            if (b.height > 0 || !b.items.isEmpty())
                result << std::move(b);
        }
        return result;
    }
    int rows() const { return m_rows.size(); }
    int rowsHeld() const { return m_rows.held(); }
    bool rowsStreamed() const { return m_rows.streamed(); }
    bool readMore() { return m_rows.readMore(); }
    bool rowsReady() const { return m_rows.ready(); }
    // Lays out only what moves the bands: texts that cannot grow are left out. A band that
    // may need splitting over pages is laid out whole, as its items decide where it splits.
    void measureHeightsOnly(qreal splitHeight)
    {
        m_heightsOnly = true;
        m_splitHeight = splitHeight;
    }

    QVariant field(const QString& column) const override { return m_rows.value(m_row, column); }
    bool hasField(const QString& column) const override { return m_rows.hasColumn(column); }
    QVariant formula(int position) const override { return m_report.formula(position); }
    QString title() const override
    {
        if (!m_report.reportTitle().isEmpty() || !m_parent)
            return m_report.reportTitle();
        return m_parent->title();
    }
    double sum(const QString& column, int level) const override;
    int count(int level) const override
    {
        return level >= 0 && level < m_levels.size() ? m_levels[level].count : 0;
    }
    int rowCount() const override { return m_rows.size(); }

private:
    struct Level
    {
        int start = 0; // first row of the current group
        int count = 0;
        QHash<QString, double> sums;
    };

    QString groupKey(int row, int group) const
    {
        return m_rows.value(row, m_design.groups()[group].field).toString().trimmed().toLower();
    }
    void startLevel(int level, int row)
    {
        Level& l = m_levels[level];
        l.start = row;
        l.count = 0;
        for (auto it = l.sums.begin(); it != l.sums.end(); ++it)
            it.value() = 0;
    }
    void accumulate(int row)
    {
        for (Level& level : m_levels) {
            ++level.count;
            for (auto it = level.sums.begin(); it != level.sums.end(); ++it)
                it.value() += numberOf(m_rows.value(row, it.key()));
        }
        m_counted = row;
    }
    QString textOf(const Element& element) const;
    // Each returns the bottom of what it placed.
    qreal addElement(const Element& element, qreal left, qreal shift, Band& band);
    qreal addText(const Element& element, const QRectF& rect, const QString& text, Band& band);
    int pictureOf(const Element& element) const;

    const Report& m_report;
    const Design& m_design;
    Rows m_rows;
    const Run* m_parent;
    Output& m_out;
    const Section* m_section = nullptr; // the section being laid out
    int m_row = -1;
    int m_counted = -1;
    mutable QVector<Level> m_levels;
    bool m_heightsOnly = false;
    qreal m_splitHeight = 0;
};

// Where the bands of a run go: onto pages, or stacked into a sub-report's block.
class Sink
{
public:
    virtual ~Sink() = default;
    virtual void begin(QVector<Band> reportHeaders) = 0;
    virtual void add(Band band) = 0;
};

double Run::sum(const QString& column, int level) const
{
    if (level < 0 || level >= m_levels.size())
        return 0;
    Level& l = m_levels[level];
    auto found = l.sums.constFind(column);
    if (found != l.sums.constEnd())
        return *found;
    // First use of this column: add up the rows counted so far, then keep it running.
    for (int index = 0; index < m_levels.size(); ++index) {
        if (m_levels[index].start < m_rows.firstHeld() && m_levels[index].start <= m_counted)
            throw Error(QStringLiteral("The total of %1 is asked for after its first rows were "
                                       "let go")
                            .arg(column));
        double total = 0;
        for (int row = m_levels[index].start; row <= m_counted; ++row)
            total += numberOf(m_rows.value(row, column));
        m_levels[index].sums.insert(column, total);
    }
    return l.sums.value(column);
}

QString Run::textOf(const Element& element) const
{
    switch (element.kind) {
    case Element::Kind::Text:
        return element.text;
    case Element::Kind::Field:
        return formatValue(field(element.text), element.format, *this);
    case Element::Kind::Formula:
        return formatValue(formula(element.position), element.format, *this);
    case Element::Kind::Calc:
        return element.calc ? formatValue(element.calc(*this), element.format, *this) : QString();
    case Element::Kind::Sum:
        return formatValue(sum(element.text, element.level), element.format, *this);
    case Element::Kind::Count:
        return formatValue(count(element.level), element.format, *this);
    case Element::Kind::Title:
        return title();
    case Element::Kind::PrintDate:
        return db::displayDate(QDate::currentDate());
    case Element::Kind::PageNumber:
        return QStringLiteral("Page %1 of %2").arg(kPageToken, kPagesToken);
    default:
        return {};
    }
}

// How a text is set in its place: the font it is drawn in and what that takes.
struct Fit
{
    QFont font = noFont();
    bool fits = true;
    qreal advance = -1; // one line that fits: its width
    qreal height = 0;   // the height of its lines
};

// Printable Latin-1 letters only: no line break, tab or other control.
bool isLatin1Line(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0xFF || (u >= 0x7F && u <= 0xA0))
            return false;
    }
    return true;
}

Fit measure(const Style& style, const QRectF& rect, const QString& text)
{
    const StyleFont& face = styleFont(style);
    Fit fit;
    fit.font = face.font;
    const qreal slack = 0.5; // a twentieth of a point: rounding, not a visible overflow
    if (!style.wrap && !text.contains(QLatin1Char('\n'))) {
        const qreal width = face.width(text);
        fit.fits = width <= rect.width() + slack;
        fit.advance = fit.fits && !style.urdu ? width : -1;
        fit.height = face.height();
        return fit;
    }
    // A line of Latin-1 letters well within its width stays one line when it may wrap, as
    // high as every such line of its font: it is spared being laid out, and is drawn as a
    // line that fits.
    if (face.latinLineHeight() > 0 && isLatin1Line(text)) {
        const qreal width = face.width(text);
        if (width < rect.width() - slack) {
            fit.height = face.latinLineHeight();
            fit.fits = style.grow || fit.height <= rect.height() + slack;
            fit.advance = style.urdu ? -1 : width;
            return fit;
        }
    }
    const int flags = int(style.align) | (style.wrap ? Qt::TextWordWrap : 0);
    const QSizeF needed =
        style.urdu ? text::textSize(text, face.font, style.wrap ? rect.width() : 0)
                   : face.metrics.boundingRect(QRectF(0, 0, rect.width(), 1e6), flags, text).size();
    fit.height = needed.height();
    fit.fits = needed.width() <= rect.width() + slack &&
               (style.grow || needed.height() <= rect.height() + slack);
    return fit;
}

// A text that does not fit its place shrinks, half a point at a time, down to the smallest
// size; a text that may grow wraps first and shrinks only for a word wider than its place.
Fit fitText(Style style, const QRectF& rect, const QString& text)
{
    Fit fit = measure(style, rect, text);
    while (!fit.fits && style.size > kSmallestPoints) {
        style.size = qMax(kSmallestPoints, style.size - 0.5);
        fit = measure(style, rect, text);
    }
    return fit;
}

// The name by which a clipped field is reported.
QString fieldName(const Element& element)
{
    switch (element.kind) {
    case Element::Kind::Field:
        return element.text;
    case Element::Kind::Formula:
        return QStringLiteral("Formula %1").arg(element.position);
    case Element::Kind::Sum:
        return QStringLiteral("Sum of %1").arg(element.text);
    case Element::Kind::Count:
        return QStringLiteral("Count");
    case Element::Kind::Calc:
        return QStringLiteral("Calculation");
    case Element::Kind::Title:
        return QStringLiteral("Title");
    case Element::Kind::PageNumber:
        return QStringLiteral("Page Number");
    case Element::Kind::PrintDate:
        return QStringLiteral("Print Date");
    default:
        return element.text;
    }
}

qreal Run::addText(const Element& element, const QRectF& rect, const QString& text, Band& band)
{
    Style style = element.style;
    // Arabic-script text is Urdu: its face, read from the right, and on the right edge of
    // its place unless the design put it elsewhere.
    if (hasArabicScript(text)) {
        style.urdu = true;
        if (!style.alignSet && (style.align & Qt::AlignHorizontal_Mask) == Qt::AlignLeft)
            style.align = (style.align & Qt::AlignVertical_Mask) | Qt::AlignRight;
    }
    // A little air inside framed or filled cells.
    const bool padded = style.frame || style.fill.isValid();
    const QRectF inner = padded ? rect.adjusted(units(1), 0, -units(1), 0) : rect;
    const Fit fit = text.isEmpty() ? Fit{} : fitText(style, inner, text);

    Item item;
    item.kind = Item::Kind::Text;
    item.rect = rect;
    item.text = m_out.shared(text);
    item.font = fit.font;
    item.flags = int(style.align) | (style.wrap ? Qt::TextWordWrap : 0);
    // A text that fits may draw its tall letters (Nastaliq) above and below its place.
    if (fit.fits)
        item.flags |= Qt::TextDontClip;
    item.rightToLeft = style.urdu;
    item.colour = style.color.rgba();
    item.advance = float(fit.advance);
    if (style.grow && !text.isEmpty())
        item.rect.setHeight(qMax(rect.height(), fit.height + 2));
    if (!fit.fits) {
        band.clipped << ClippedField{m_design.name(), m_section ? m_section->name : QString(),
                                     fieldName(element), text, 0};
    }
    if (style.fill.isValid()) {
        Item fill;
        fill.kind = Item::Kind::Fill;
        fill.rect = item.rect;
        fill.colour = style.fill.rgba();
        band.items << fill;
    }
    if (style.frame) {
        Item box;
        box.kind = Item::Kind::Box;
        box.rect = item.rect;
        box.penWidth = float(units(element.penWidth));
        band.items << box;
    }
    const qreal bottom = item.rect.bottom();
    if (padded)
        item.rect.adjust(units(1), 0, -units(1), 0);
    if (!text.isEmpty())
        band.items << item;
    return bottom;
}

int Run::pictureOf(const Element& element) const
{
    const bool fixed = element.text.isEmpty();
    if (fixed) {
        auto found = m_out.fixedPictures.constFind(&element);
        if (found != m_out.fixedPictures.constEnd())
            return *found;
    }
    const QImage image =
        QImage::fromData(fixed ? element.imageBytes : field(element.text).toByteArray());
    int index = -1;
    if (!image.isNull()) {
        index = int(m_out.document.pictures.size());
        m_out.document.pictures << image;
    }
    if (fixed)
        m_out.fixedPictures.insert(&element, index);
    return index;
}

class BlockSink : public Sink
{
public:
    void begin(QVector<Band> reportHeaders) override
    {
        for (Band& band : reportHeaders)
            add(std::move(band));
    }
    void add(Band band) override
    {
        for (Item& item : band.items) {
            item.rect.translate(0, height);
            items << std::move(item);
        }
        clipped << band.clipped;
        height += band.height;
    }
    QVector<Item> items;
    QVector<ClippedField> clipped;
    qreal height = 0;
};

qreal Run::addElement(const Element& element, qreal left, qreal shift, Band& band)
{
    const QRectF rect = units(element.rect).translated(left, shift);
    if (element.visible && !element.visible(*this))
        return rect.bottom();
    switch (element.kind) {
    case Element::Kind::Line: {
        Item item;
        item.kind = Item::Kind::Line;
        item.rect = rect;
        item.penWidth = float(units(element.penWidth));
        item.colour = element.style.color.rgba();
        band.items << item;
        return rect.bottom();
    }
    case Element::Kind::Box: {
        if (element.style.fill.isValid()) {
            Item fill;
            fill.kind = Item::Kind::Fill;
            fill.rect = rect;
            fill.colour = element.style.fill.rgba();
            band.items << fill;
        }
        Item item;
        item.kind = Item::Kind::Box;
        item.rect = rect;
        item.penWidth = float(units(element.penWidth));
        item.colour = element.style.color.rgba();
        band.items << item;
        return rect.bottom();
    }
    case Element::Kind::Picture: {
        const int picture = pictureOf(element);
        if (picture < 0)
            return rect.bottom();
        // Keep the picture's proportions, centred in its place.
        QSizeF size = m_out.document.pictures[picture].size();
        size.scale(rect.size(), Qt::KeepAspectRatio);
        Item item;
        item.kind = Item::Kind::Picture;
        item.rect = QRectF(
            QPointF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2),
            size);
        item.picture = picture;
        band.items << item;
        return rect.bottom();
    }
    case Element::Kind::Subreport: {
        const Report* sub = m_report.subreport(element.text);
        if (!sub)
            return rect.bottom();
        Rows rows(sub->dataSource());
        if (!element.linkField.isEmpty())
            rows.keepOnly(element.linkField, field(element.linkField));
        // A sub-report with nothing to show takes no room at all.
        if (rows.size() == 0 && sub->design().hidesWhenEmpty())
            return rect.top();
        Run run(*sub, std::move(rows), this, m_out);
        BlockSink block;
        run.flow(block);
        for (Item& item : block.items) {
            item.rect.translate(rect.left(), rect.top());
            band.items << std::move(item);
        }
        band.clipped << block.clipped;
        return rect.top() + block.height;
    }
    default:
        if (m_heightsOnly && !element.style.grow)
            return rect.bottom();
        return addText(element, rect, textOf(element), band);
    }
}

// Elements that grow (wrapped texts, sub-reports) push down the elements below them that
// share their columns; a sub-report that hides itself pulls them up. The section grows or
// shrinks by the largest such move.
Band Run::band(const Section& section, qreal left)
{
    Band result;
    if (section.visible && !section.visible(*this))
        return result;
    m_section = &section;
    struct Placed
    {
        qreal left, right, bottom, move;
    };
    std::vector<const Element*> order;
    for (const Element& element : section.elements)
        order.push_back(&element);
    std::stable_sort(order.begin(), order.end(), [](const Element* a, const Element* b) {
        return a->rect.top() < b->rect.top();
    });
    std::vector<Placed> placed;
    qreal bottom = 0;
    qreal largestMove = 0;
    for (const Element* element : order) {
        const QRectF declared = units(element->rect);
        qreal shift = 0;
        bool pushed = false;
        for (const Placed& above : placed) {
            const bool sharesColumn =
                above.left < declared.right() - 0.5 && declared.left() < above.right - 0.5;
            if (sharesColumn && above.bottom <= declared.top() + 0.5) {
                shift = pushed ? qMax(shift, above.move) : above.move;
                pushed = true;
            }
        }
        const qreal actual = addElement(*element, left, shift, result);
        const qreal move = actual - declared.bottom();
        const qreal kept = element->kind == Element::Kind::Line ? shift : move;
        placed.push_back({declared.left(), declared.right(), declared.bottom(), kept});
        bottom = qMax(bottom, actual);
        largestMove = placed.size() == 1 ? kept : qMax(largestMove, kept);
    }
    result.height = qMax(bottom, units(section.height) + largestMove);
    result.newPageBefore = section.newPageBefore;
    result.keepTogether = section.keepTogether;
    if (m_heightsOnly && (result.height > m_splitHeight || !result.keepTogether)) {
        m_heightsOnly = false;
        result = band(section, left);
        m_heightsOnly = true;
    }
    return result;
}

void Run::flow(Sink& sink)
{
    start(sink);
    for (int row = 0; row < m_rows.size(); ++row)
        addRow(sink, row);
    end(sink);
}

void Run::start(Sink& sink)
{
    m_row = m_rows.size() > 0 ? 0 : -1;
    sink.begin(bands(m_design.reportHeaders(), 0));
}

// A row closes the groups whose value it changes, opens them again and adds its details.
void Run::addRow(Sink& sink, int row)
{
    const auto& groups = m_design.groups();
    const int groupCount = int(groups.size());
    int changed = groupCount;
    for (int g = 0; g < groupCount; ++g) {
        if (row == 0 || groupKey(row, g) != groupKey(row - 1, g)) {
            changed = g;
            break;
        }
    }
    if (row > 0) {
        m_row = row - 1;
        for (int g = groupCount - 1; g >= changed; --g)
            for (Band& b : bands(groups[g].footers, 0))
                sink.add(std::move(b));
    }
    m_row = row;
    for (int g = changed; g < groupCount; ++g) {
        startLevel(g + 1, row);
        for (Band& b : bands(groups[g].headers, 0)) {
            b.keepWithNext = true;
            sink.add(std::move(b));
        }
    }
    accumulate(row);
    for (Band& b : bands(m_design.details(), 0))
        sink.add(std::move(b));
}

void Run::end(Sink& sink)
{
    const auto& groups = m_design.groups();
    if (m_rows.size() > 0) {
        m_row = m_rows.size() - 1;
        for (int g = int(groups.size()) - 1; g >= 0; --g)
            for (Band& b : bands(groups[g].footers, 0))
                sink.add(std::move(b));
    }
    for (Band& b : bands(m_design.reportFooters(), 0))
        sink.add(std::move(b));
}

// Puts bands on pages: page headers at the top of each page, page footers at the bottom,
// a band that does not fit on what is left of a page on the next one, a group header on the
// page of its first line.
class PageSink : public Sink
{
public:
    PageSink(Run& run, const Report& report, Document& document)
        : m_run(run), m_design(report.design()), m_document(document)
    {
        const QMarginsF margins = m_design.marginsMm();
        m_left = units(margins.left());
        m_top = report.topMargin() > 0 ? report.topMargin() / 2.0 : units(margins.top());
        const qreal bottom =
            report.bottomMargin() > 0 ? report.bottomMargin() / 2.0 : units(margins.bottom());
        qreal footerHeight = 0;
        for (const Section& section : m_design.pageFooters())
            footerHeight += units(section.height);
        m_limit = m_document.pageSize.height() - bottom - footerHeight;
    }

    // A page that is finished goes to release and is then dropped from the document.
    void releasePages(std::function<void(int number)> release) { m_release = std::move(release); }
    // The tallest band that always fits on a page of its own.
    qreal pageRoom() const { return m_limit - m_top; }

    // The report header opens the first page, above its page header.
    void begin(QVector<Band> reportHeaders) override { openPage(&reportHeaders); }

    void add(Band band) override
    {
        if (band.keepWithNext) {
            m_held << std::move(band);
            return;
        }
        // Held group headers go on with this band: on a new page when both do not fit here.
        qreal together = band.height;
        for (const Band& held : std::as_const(m_held))
            together += held.height;
        if (!m_held.isEmpty() && m_y + together > m_limit && m_y > m_contentTop &&
            m_contentTop + together <= m_limit)
            newPage();
        for (Band& held : m_held)
            put(held);
        m_held.clear();
        put(band);
    }

    void finish()
    {
        for (Band& held : m_held)
            put(held);
        m_held.clear();
        closePage();
    }

    // Pages that no band will be added to any more.
    int closedPages() const { return m_closed; }

private:
    void put(Band& band)
    {
        if (band.newPageBefore && m_y > m_contentTop)
            newPage();
        if (m_y + band.height > m_limit && m_y > m_contentTop && band.keepTogether)
            newPage();
        note(band.clipped);
        if (m_y + band.height <= m_limit) {
            place(band.items, m_y);
            m_y += band.height;
            return;
        }
        split(band);
    }

    void note(const QVector<ClippedField>& clipped)
    {
        for (ClippedField field : clipped) {
            field.page = m_opened;
            m_document.clipped << std::move(field);
        }
    }

    void place(QVector<Item>& items, qreal top)
    {
        Page& page = m_document.pages.last();
        for (Item& item : items) {
            item.rect.translate(m_left, top);
            page.items << std::move(item);
        }
    }

    // A band taller than a page goes on item by item, over as many pages as it needs.
    void split(Band& band)
    {
        std::stable_sort(band.items.begin(), band.items.end(),
                         [](const Item& a, const Item& b) { return a.rect.top() < b.rect.top(); });
        qreal bandTop = m_y;
        for (Item& item : band.items) {
            if (bandTop + item.rect.bottom() > m_limit &&
                bandTop + item.rect.top() > m_contentTop) {
                newPage();
                bandTop = m_y - item.rect.top();
            }
            QVector<Item> one{std::move(item)};
            place(one, bandTop);
        }
        m_y = qMin(m_limit, bandTop + band.height);
    }

    void newPage()
    {
        closePage();
        openPage();
    }

    void openPage(QVector<Band>* first = nullptr)
    {
        m_document.pages.append(Page{});
        ++m_opened;
        m_y = m_top;
        if (first) {
            for (Band& band : *first) {
                note(band.clipped);
                place(band.items, m_y);
                m_y += band.height;
            }
        }
        for (Band& band : m_run.bands(m_design.pageHeaders(), 0)) {
            note(band.clipped);
            place(band.items, m_y);
            m_y += band.height;
        }
        m_contentTop = m_y;
    }

    void closePage()
    {
        qreal y = m_limit;
        for (Band& band : m_run.bands(m_design.pageFooters(), 0)) {
            note(band.clipped);
            place(band.items, y);
            y += band.height;
        }
        // A finished page keeps no spare room.
        m_document.pages.last().items.squeeze();
        m_closed = m_opened;
        if (m_release) {
            m_release(m_opened);
            m_document.pages.clear();
        }
    }

    Run& m_run;
    const Design& m_design;
    Document& m_document;
    QVector<Band> m_held;
    qreal m_left = 0;
    qreal m_top = 0;
    qreal m_limit = 0;
    qreal m_y = 0;
    qreal m_contentTop = 0;
    int m_opened = 0;
    int m_closed = 0;
    std::function<void(int number)> m_release;
};

void fillPageNumbers(Page& page, int number, int count)
{
    for (Item& item : page.items) {
        if (item.kind == Item::Kind::Text && item.text.contains(kPageToken)) {
            item.text.replace(kPageToken, QString::number(number));
            item.text.replace(kPagesToken, QString::number(count));
        }
    }
}

void fillPageNumbers(Document& document)
{
    for (int page = 0; page < document.pageCount(); ++page)
        fillPageNumbers(document.pages[page], page + 1, document.pageCount());
}

QSizeF pageSizeOf(const Design& design)
{
    QSizeF size = design.pageSize().size(QPageSize::Millimeter);
    if (design.orientation() == QPageLayout::Landscape)
        size.transpose();
    return QSizeF(units(size.width()), units(size.height()));
}

} // namespace

bool hasArabicScript(const QString& text)
{
    return text::hasArabicScript(text);
}

bool isTrue(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("yes"))
            return true;
        return db::numericValue(text) != 0;
    }
    default:
        return value.toDouble() != 0;
    }
}

struct Layout::State
{
    State(const Report& report, Rows rows)
        : out(pageSizeOf(report.design())), run(report, std::move(rows), nullptr, out),
          pages(run, report, out.document)
    {
    }

    bool moreRows() { return next < run.rows() || run.readMore(); }
    // The rows taken are laid out, and the next are still being read.
    bool waiting() const { return next >= run.rows() && !run.rowsReady(); }

    Output out;
    Run run;
    PageSink pages;
    int next = -1; // the next row; -1 before the start
    bool streamed = false;
    bool failed = false;
    std::unique_ptr<PackedPages> packed;
    // The packed pages unpacked, for whoever asks for every page at once.
    mutable Document unpacked;
};

Layout::Layout(const Report& report)
    : d(std::make_unique<State>(report, report.hasDataStream() ? Rows(report.openRows())
                                                               : Rows(report.dataSource())))
{
}

Layout::Layout(const Report& report, RowReader rows, PageHandler handler, int pageCount)
    : d(std::make_unique<State>(report, Rows(std::move(rows))))
{
    d->streamed = true;
    if (!handler)
        d->run.measureHeightsOnly(d->pages.pageRoom());
    d->pages.releasePages([this, handler = std::move(handler), pageCount](int number) {
        Document& document = d->out.document;
        if (handler) {
            fillPageNumbers(document.pages.last(), number, pageCount);
            handler(document, document.pageCount() - 1);
        }
        // Texts are shared within a page: the set would otherwise hold every text of the
        // report.
        d->out.texts.clear();
    });
}

Layout::~Layout() = default;

bool Layout::advance(int rows)
{
    if (finished() || d->failed)
        return true;
    try {
        return advanceRows(rows);
    } catch (...) {
        d->failed = true;
        throw;
    }
}

bool Layout::advanceRows(int rows)
{
    if (d->next < 0) {
        d->run.start(d->pages);
        d->next = 0;
    }
    for (int done = 0; done < rows && d->moreRows(); ++done)
        d->run.addRow(d->pages, d->next++);
    if (d->waiting() || d->moreRows())
        return false;
    d->run.end(d->pages);
    d->pages.finish();
    if (!d->streamed && !d->packed)
        fillPageNumbers(d->out.document);
    // Nothing more is added: the texts need not be looked up again.
    d->out.texts = {};
    d->out.document.complete = true;
    return true;
}

void Layout::finish()
{
    while (!advance(std::numeric_limits<int>::max())) {
    }
}

bool Layout::waitsForRows() const
{
    return !finished() && !d->failed && d->next >= 0 && d->waiting();
}

bool Layout::failed() const
{
    return d->failed;
}

bool Layout::finished() const
{
    return d->out.document.complete;
}

void Layout::keepPagesPacked()
{
    if (d->streamed || d->packed || d->next >= 0)
        return;
    d->packed = std::make_unique<PackedPages>();
    d->pages.releasePages([this](int) {
        d->packed->add(d->out.document.pages.last());
        // Texts are shared within a page: packed, a page keeps its own.
        d->out.texts.clear();
    });
}

const Document& Layout::document() const
{
    if (!d->packed)
        return d->out.document;
    Document& whole = d->unpacked;
    if (whole.pageCount() != d->packed->count() || whole.complete != finished()) {
        whole = Document();
        whole.pageSize = d->out.document.pageSize;
        whole.pictures = d->out.document.pictures;
        whole.clipped = d->out.document.clipped;
        whole.complete = finished();
        for (int index = 0; index < d->packed->count(); ++index)
            whole.pages << page(index).pages.first();
    }
    return whole;
}

Document Layout::page(int index) const
{
    const Document& laidOut = d->out.document;
    Document one;
    one.pageSize = laidOut.pageSize;
    one.pictures = laidOut.pictures;
    if (index < 0 || index >= completePages())
        return one;
    one.pages << (d->packed ? d->packed->page(index) : laidOut.pages[index]);
    if (finished()) {
        fillPageNumbers(one.pages.first(), index + 1, completePages());
    } else {
        for (Item& item : one.pages.first().items)
            item.text.replace(kPagesToken, QStringLiteral("..."));
        fillPageNumbers(one.pages.first(), index + 1, 0);
    }
    return one;
}

QSizeF Layout::pageSize() const
{
    return d->out.document.pageSize;
}

int Layout::rowsLaidOut() const
{
    return std::max(0, d->next);
}

int Layout::rowCount() const
{
    return d->run.rows();
}

bool Layout::rowCountKnown() const
{
    return !d->run.rowsStreamed() || finished();
}

int Layout::rowsHeld() const
{
    return d->run.rowsHeld();
}

int Layout::completePages() const
{
    if (d->packed)
        return d->packed->count();
    return finished() && !d->streamed ? d->out.document.pageCount() : d->pages.closedPages();
}

bool showsPageCount(const Design& design)
{
    bool shows = false;
    design.forEachElement([&](const Element& element) {
        shows = shows || element.kind == Element::Kind::PageNumber;
    });
    return shows;
}

int countPages(const Report& report, RowReader rows)
{
    Layout counting(report, std::move(rows), {});
    counting.finish();
    return counting.completePages();
}

Document layOut(const Report& report)
{
    Layout layout(report);
    layout.finish();
    return layout.document();
}

} // namespace report

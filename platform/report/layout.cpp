#include "layout.h"

#include "context.h"
#include "fonts.h"
#include "platform/db/values.h"
#include "report.h"

#include <QDate>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <algorithm>

namespace report {

namespace {

// Stand-ins for the page number and count, filled in once every page is known.
const QString kPageToken = QStringLiteral("\uE000");
const QString kPagesToken = QStringLiteral("\uE001");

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
};

// The rows a report shows: the bound rows, or for a linked sub-report those that match.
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

    int size() const { return int(m_indexes.size()); }

    QVariant value(int index, const QString& column) const
    {
        const int col = columnOf(column);
        if (col < 0 || index < 0 || index >= size())
            return {};
        m_source.setPosition(m_indexes[index]);
        return m_source.value(col);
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
        m_columns.insert(column, col);
        return col;
    }

    mutable db::Recordset m_source;
    QVector<int> m_indexes;
    mutable QHash<QString, int> m_columns;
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

class Sink;

// One pass over a report's rows: the context that its sections see while they are laid out.
class Run : public Context
{
public:
    Run(const Report& report, Rows rows, const Run* parent)
        : m_report(report), m_design(report.design()), m_rows(std::move(rows)), m_parent(parent),
          m_levels(int(m_design.groups().size()) + 1)
    {
        m_row = m_rows.size() > 0 ? 0 : -1;
    }

    void flow(Sink& sink);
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

    QVariant field(const QString& column) const override { return m_rows.value(m_row, column); }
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

    const Report& m_report;
    const Design& m_design;
    Rows m_rows;
    const Run* m_parent;
    int m_row = -1;
    int m_counted = -1;
    mutable QVector<Level> m_levels;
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

qreal Run::addText(const Element& element, const QRectF& rect, const QString& text, Band& band)
{
    Style style = element.style;
    if (style.urduWhenArabic && hasArabicScript(text)) {
        style.urdu = true;
        if ((style.align & Qt::AlignHorizontal_Mask) == Qt::AlignLeft)
            style.align = (style.align & Qt::AlignVertical_Mask) | Qt::AlignRight;
    }
    Item item;
    item.kind = Item::Kind::Text;
    item.rect = rect;
    item.text = text;
    item.font = fontFor(style);
    item.flags = int(style.align) | (style.wrap ? Qt::TextWordWrap : 0);
    item.rightToLeft = style.urdu;
    item.colour = style.color;
    if (style.grow && !text.isEmpty()) {
        const QFontMetricsF metrics(item.font);
        const QRectF needed =
            metrics.boundingRect(QRectF(0, 0, rect.width(), 1e6), item.flags, text);
        item.rect.setHeight(qMax(rect.height(), needed.height() + 2));
    }
    if (style.fill.isValid()) {
        Item fill;
        fill.kind = Item::Kind::Fill;
        fill.rect = item.rect;
        fill.colour = style.fill;
        band.items << fill;
    }
    if (style.frame) {
        Item box;
        box.kind = Item::Kind::Box;
        box.rect = item.rect;
        box.penWidth = units(element.penWidth);
        band.items << box;
    }
    const qreal bottom = item.rect.bottom();
    // A little air inside framed or filled cells.
    if (style.frame || style.fill.isValid())
        item.rect.adjust(units(1), 0, -units(1), 0);
    if (!text.isEmpty())
        band.items << item;
    return bottom;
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
        height += band.height;
    }
    QVector<Item> items;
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
        item.penWidth = units(element.penWidth);
        item.colour = element.style.color;
        band.items << item;
        return rect.bottom();
    }
    case Element::Kind::Box: {
        if (element.style.fill.isValid()) {
            Item fill;
            fill.kind = Item::Kind::Fill;
            fill.rect = rect;
            fill.colour = element.style.fill;
            band.items << fill;
        }
        Item item;
        item.kind = Item::Kind::Box;
        item.rect = rect;
        item.penWidth = units(element.penWidth);
        item.colour = element.style.color;
        band.items << item;
        return rect.bottom();
    }
    case Element::Kind::Picture: {
        const QByteArray bytes =
            element.text.isEmpty() ? element.imageBytes : field(element.text).toByteArray();
        const QImage image = QImage::fromData(bytes);
        if (image.isNull())
            return rect.bottom();
        // Keep the picture's proportions, centred in its place.
        QSizeF size = image.size();
        size.scale(rect.size(), Qt::KeepAspectRatio);
        Item item;
        item.kind = Item::Kind::Picture;
        item.rect = QRectF(
            QPointF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2),
            size);
        item.image = image;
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
        Run run(*sub, std::move(rows), this);
        BlockSink block;
        run.flow(block);
        for (Item& item : block.items) {
            item.rect.translate(rect.left(), rect.top());
            band.items << std::move(item);
        }
        return rect.top() + block.height;
    }
    default:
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
    return result;
}

void Run::flow(Sink& sink)
{
    const qreal left = 0;
    const auto& groups = m_design.groups();
    const int groupCount = int(groups.size());
    m_row = m_rows.size() > 0 ? 0 : -1;
    sink.begin(bands(m_design.reportHeaders(), left));

    for (int row = 0; row < m_rows.size(); ++row) {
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
                for (Band& b : bands(groups[g].footers, left))
                    sink.add(std::move(b));
        }
        m_row = row;
        for (int g = changed; g < groupCount; ++g) {
            startLevel(g + 1, row);
            for (Band& b : bands(groups[g].headers, left))
                sink.add(std::move(b));
        }
        accumulate(row);
        for (Band& b : bands(m_design.details(), left))
            sink.add(std::move(b));
    }
    if (m_rows.size() > 0) {
        m_row = m_rows.size() - 1;
        for (int g = groupCount - 1; g >= 0; --g)
            for (Band& b : bands(groups[g].footers, left))
                sink.add(std::move(b));
    }
    for (Band& b : bands(m_design.reportFooters(), left))
        sink.add(std::move(b));
}

// Puts bands on pages: page headers at the top of each page, page footers at the bottom,
// a band that does not fit on what is left of a page on the next one.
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
        m_footerHeight = 0;
        for (const Section& section : m_design.pageFooters())
            m_footerHeight += units(section.height);
        m_limit = m_document.pageSize.height() - bottom - m_footerHeight;
    }

    // The report header opens the first page, above its page header.
    void begin(QVector<Band> reportHeaders) override { openPage(&reportHeaders); }

    void add(Band band) override
    {
        if (band.newPageBefore && m_y > m_contentTop) {
            closePage();
            openPage();
        }
        if (m_y + band.height > m_limit && m_y > m_contentTop) {
            closePage();
            openPage();
        }
        if (m_y + band.height <= m_limit) {
            place(band.items, m_y);
            m_y += band.height;
            return;
        }
        split(band);
    }

    void finish() { closePage(); }

private:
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
                closePage();
                openPage();
                bandTop = m_y - item.rect.top();
            }
            QVector<Item> one{std::move(item)};
            place(one, bandTop);
        }
        m_y = qMin(m_limit, bandTop + band.height);
    }

    void openPage(QVector<Band>* first = nullptr)
    {
        m_document.pages.append(Page{});
        m_y = m_top;
        if (first) {
            for (Band& band : *first) {
                place(band.items, m_y);
                m_y += band.height;
            }
        }
        for (Band& band : m_run.bands(m_design.pageHeaders(), 0)) {
            place(band.items, m_y);
            m_y += band.height;
        }
        m_contentTop = m_y;
    }

    void closePage()
    {
        qreal y = m_limit;
        for (Band& band : m_run.bands(m_design.pageFooters(), 0)) {
            place(band.items, y);
            y += band.height;
        }
    }

    Run& m_run;
    const Design& m_design;
    Document& m_document;
    qreal m_left = 0;
    qreal m_top = 0;
    qreal m_limit = 0;
    qreal m_footerHeight = 0;
    qreal m_y = 0;
    qreal m_contentTop = 0;
};

void fillPageNumbers(Document& document)
{
    const QString count = QString::number(document.pageCount());
    for (int page = 0; page < document.pageCount(); ++page) {
        for (Item& item : document.pages[page].items) {
            if (item.kind == Item::Kind::Text && item.text.contains(kPageToken)) {
                item.text.replace(kPageToken, QString::number(page + 1));
                item.text.replace(kPagesToken, count);
            }
        }
    }
}

} // namespace

bool hasArabicScript(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) ||
            (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
            return true;
    }
    return false;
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

Document layOut(const Report& report)
{
    Document document;
    const Design& design = report.design();
    QSizeF size = design.pageSize().size(QPageSize::Millimeter);
    if (design.orientation() == QPageLayout::Landscape)
        size.transpose();
    document.pageSize = QSizeF(units(size.width()), units(size.height()));

    Run run(report, Rows(report.dataSource()), nullptr);
    PageSink pages(run, report, document);
    run.flow(pages);
    pages.finish();
    fillPageNumbers(document);
    return document;
}

} // namespace report

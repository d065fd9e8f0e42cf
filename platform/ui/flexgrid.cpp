/*
 * A table of texts in which grid row r is line r - 1 of the model, row 0 being the header. The
 * model holds texts and alignment codes; its change signals make the grid note a column's widest
 * text or mark it to be measured again. Such changes, like a new width, font or viewport size,
 * queue one fitColumns, which shares the viewport's width among the shown columns. setCols has to
 * come before captions, widths and alignments, since calls for a column outside the grid are
 * ignored.
 */
#include "flexgrid.h"

#include "platform/text/shaper.h"
#include "twips.h"
#include "urdudelegate.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace ui {

namespace {

// Each column's width: its least width, and as much more of the room left beside the columns
// as its texts want. The smaller wants are served first, so one long text cannot take the room
// that would show several others whole.
QVector<int> shareRoom(const QVector<int>& least, const QVector<int>& wanted, int room)
{
    // With least widths 50, 50, 50, wants 60, 200, 100 and a room of 300, there is 150 to share:
    // the first column takes 10, the third 50, the second the remaining 90, which gives 60, 140,
    // 100.
    QVector<int> widths = least;
    room -= std::accumulate(least.begin(), least.end(), 0);
    QVector<int> order(least.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return wanted[a] - least[a] < wanted[b] - least[b]; });
    int left = int(order.size());
    for (int i : order) {
        // A column takes at most an even share of what is left; what it leaves unused raises the
        // share of those after it. A negative want or an overdrawn room adds nothing, so no width
        // falls below its least.
        const int more = std::clamp(wanted[i] - least[i], 0, std::max(0, room) / left--);
        widths[i] += more;
        room -= more;
    }
    return widths;
}

} // namespace

// The lines of a FlexGrid; the header texts are row 0 of the grid.
class FlexGridModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    QStringList header;
    QVector<QStringList> lines;
    QVector<int> alignments;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(lines.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(header.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return lines[index.row()].value(index.column());
        if (role == Qt::TextAlignmentRole)
            return int(alignment(index.column()));
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return header.value(section);
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
            return int(alignment(section));
        return {};
    }

    Qt::Alignment alignment(int column) const
    {
        static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        const int code = alignments.value(column, 9);
        // 9 and other codes outside the tables mean left and centred vertically, so a code stored
        // unchecked cannot index past the arrays.
        if (code < 0 || code > 8)
            return Qt::AlignLeft | Qt::AlignVCenter;
        // Code 5, for example, is 5 / 3 = 1, centre, and 5 % 3 = 2, bottom.
        return horizontal[code / 3] | vertical[code % 3];
    }

    // Adds or drops columns at the right end. The lines are resized along with the header, because
    // other methods index lines[row][column] unchecked and rely on a line having a cell for each
    // column.
    void setColumns(int count)
    {
        count = qMax(0, count);
        const int old = int(header.size());
        if (count == old)
            return;
        if (count > old)
            beginInsertColumns({}, old, count - 1);
        else
            beginRemoveColumns({}, count, old - 1);
        header.resize(count);
        alignments.resize(count, 9);
        for (QStringList& line : lines)
            line.resize(count);
        if (count > old)
            endInsertColumns();
        else
            endRemoveColumns();
    }

    void setLineCount(int count)
    {
        count = qMax(0, count);
        const int old = int(lines.size());
        if (count > old) {
            beginInsertRows({}, old, count - 1);
            QStringList empty;
            empty.resize(header.size());
            lines.resize(count, empty);
            endInsertRows();
        } else if (count < old) {
            beginRemoveRows({}, count, old - 1);
            lines.resize(count);
            endRemoveRows();
        }
    }

    // Cells past the last column are dropped and missing ones filled with empty texts: with 3
    // columns, 2 cells gain a third and 5 lose two.
    void append(QStringList cells)
    {
        cells.resize(header.size());
        const int row = int(lines.size());
        beginInsertRows({}, row, row);
        lines.push_back(cells);
        endInsertRows();
    }

    void remove(int row)
    {
        beginRemoveRows({}, row, row);
        lines.removeAt(row);
        endRemoveRows();
    }

    // Here row is a line's index, and -1, the grid's row 0, means the header. Nothing is checked;
    // setTextMatrix does that before it calls.
    void setCell(int row, int column, const QString& text)
    {
        if (row < 0) {
            header[column] = text;
            Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
        } else {
            lines[row][column] = text;
            Q_EMIT dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
        }
    }
};

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new UrduItemDelegate(this));
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT click();
    });
    // New lines can only widen a column, so measuring them alone is enough. A changed or removed
    // text may have been the widest, so those signals have the columns measured afresh.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { measureLines(first, last); });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                forgetWidths(from.column(), to.column());
            });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this] { forgetWidths(0, cols() - 1); });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &FlexGrid::fitColumnsLater);
}

int FlexGrid::rows() const
{
    return m_model->rowCount() + 1;
}

void FlexGrid::setRows(int rows)
{
    m_model->setLineCount(rows - 1);
}

int FlexGrid::cols() const
{
    return m_model->columnCount();
}

// The model goes first: it turns a negative count into 0, and both width lists take their size
// from it. A new column starts at -1, no width set, which differs from 0, hidden.
void FlexGrid::setCols(int cols)
{
    m_model->setColumns(cols);
    m_widths.resize(m_model->columnCount(), -1);
    m_widest.resize(m_model->columnCount());
    forgetWidths(0, this->cols() - 1);
}

int FlexGrid::row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void FlexGrid::setRow(int row)
{
    if (row < 1 || row >= rows()) {
        setCurrentIndex({});
        return;
    }
    setCurrentIndex(m_model->index(row - 1, shownColumn(col())));
}

int FlexGrid::shownColumn(int col) const
{
    if (col >= 0 && col < cols() && !isColumnHidden(col))
        return col;
    for (int c = 0; c < cols(); ++c)
        if (!isColumnHidden(c))
            return c;
    // With no column shown, col itself comes back, a negative one as 0.
    return qMax(0, col);
}

int FlexGrid::col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

void FlexGrid::setCol(int col)
{
    if (row() > 0 && col >= 0 && col < cols())
        setCurrentIndex(m_model->index(row() - 1, col));
}

QString FlexGrid::textMatrix(int row, int col) const
{
    if (col < 0 || col >= cols() || row < 0 || row >= rows())
        return {};
    return row == 0 ? m_model->header[col] : m_model->lines[row - 1][col];
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (col < 0 || col >= cols() || row < 0 || row >= rows())
        return;
    m_model->setCell(row - 1, col, text);
    // A longer caption widens the column at once; narrowing is left to the queued fit. Hidden
    // columns (0) and those with no width set (-1) are passed over.
    if (row == 0 && m_widths.value(col) > 0)
        setColumnWidth(col, std::max(columnWidth(col), captionWidth(col)));
}

int FlexGrid::captionWidth(int col) const
{
    // The header wraps its captions between words, never inside one.
    const QFontMetrics metrics(horizontalHeader()->font());
    int widest = 0;
    for (const QString& word : textMatrix(0, col).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // A widest word of 50 pixels and a header margin of 4 give 50 + 8 + 4 = 62. An empty caption
    // gives 0 and so demands no width.
    return widest > 0 ? widest + 2 * margin + 4 : 0;
}

void FlexGrid::addItem(const QString& line)
{
    // Empty parts stay as cells, so two tabs in a row leave a blank cell and later texts keep
    // their columns.
    m_model->append(line.split('\t'));
}

void FlexGrid::removeItem(int row)
{
    if (row >= 1 && row < rows())
        m_model->remove(row - 1);
}

int FlexGrid::topRow() const
{
    // rowAt gives -1 when no line lies at the viewport's top; the answer is then 1 if there are
    // lines, else 0.
    const int first = rowAt(0);
    return first < 0 ? (rows() > 1 ? 1 : 0) : first + 1;
}

void FlexGrid::setTopRow(int row)
{
    if (row < 1 || row >= rows())
        return;
    // Lines just added are laid out first, so the scroll range holds them; and the view
    // scrolls only to a shown cell, while the key column 0 is often hidden.
    executeDelayedItemsLayout();
    scrollTo(m_model->index(row - 1, shownColumn(0)), PositionAtTop);
}

int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= cols())
        return 0;
    // The width as it was set, not what fitColumns made of it, so a value read and set again
    // changes nothing.
    if (m_widths.value(col, -1) >= 0)
        return m_widths[col];
    return pixelsToTwips(columnWidth(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols())
        return;
    m_widths[col] = qMax(0, twips);
    // Hiding comes before shownColumn below, which would otherwise find this column still shown
    // and leave the current cell on it.
    setColumnHidden(col, twips <= 0);
    if (twips > 0)
        setColumnWidth(col, leastWidth(col));
    else if (row() > 0 && this->col() == col)
        setCurrentIndex(m_model->index(row() - 1, shownColumn(col)));
    // minimumSizeHint counts the set widths, so the layout has to ask for it again.
    updateGeometry();
    fitColumnsLater();
}

int FlexGrid::colAlignment(int col) const
{
    return m_model->alignments.value(col, 9);
}

void FlexGrid::setColAlignment(int col, int code)
{
    if (col < 0 || col >= cols())
        return;
    m_model->alignments[col] = code;
    Q_EMIT m_model->headerDataChanged(Qt::Horizontal, col, col);
    // Without lines there is no cell to name. The last line's index is rows() - 2, as rows()
    // counts the header. The signal also has the column measured again.
    if (rows() > 1)
        Q_EMIT m_model->dataChanged(m_model->index(0, col), m_model->index(rows() - 2, col));
}

int FlexGrid::rowHeight(int row) const
{
    if (row == 0)
        return m_headerTwips >= 0 ? m_headerTwips
                                  : pixelsToTwips(horizontalHeader()->sizeHint().height());
    return pixelsToTwips(QTableView::rowHeight(row - 1));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row == 0) {
        m_headerTwips = qMax(0, twips);
        horizontalHeader()->setFixedHeight(twipsToPixels(m_headerTwips));
    } else if (row < rows()) {
        // The base class counts lines from 0; the unqualified name would call this method again.
        QTableView::setRowHeight(row - 1, twipsToPixels(twips));
    }
}

int FlexGrid::leastWidth(int col) const
{
    const int set = m_widths.value(col, -1);
    if (set < 0)
        return horizontalHeader()->defaultSectionSize();
    return std::max(twipsToPixels(set), captionWidth(col));
}

int FlexGrid::textWidth(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    // Text with Arabic script is measured by text::lineWidth, other text by the font metrics. Part
    // of a pixel is rounded up below, 80.2 to 81, so that the text is not cut.
    const qreal width = text::hasArabicScript(text) ? text::lineWidth(text, font())
                                                    : QFontMetrics(font()).horizontalAdvance(text);
    return int(std::ceil(width)) + cellMargins();
}

int FlexGrid::cellMargins() const
{
    if (m_cellMargins < 0) {
        // What the cells' delegate adds around a text of its own, and the grid line.
        QStyleOptionViewItem cell;
        initViewItemOption(&cell);
        cell.features = QStyleOptionViewItem::HasDisplay;
        cell.text = QStringLiteral("x");
        // The style's size for a cell holding x, less the x itself: 14 pixels for an x of 6 give
        // 8, or 9 with the grid line. The result is kept until changeEvent resets it to -1.
        m_cellMargins =
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), this).width() -
            QFontMetrics(cell.font).horizontalAdvance(cell.text) + (showGrid() ? 1 : 0);
    }
    return m_cellMargins;
}

void FlexGrid::measureLines(int first, int last)
{
    for (int col = 0; col < cols(); ++col) {
        // fitColumns will measure a column marked -1 whole; a maximum over the new lines alone
        // would wrongly pass for the width of all its lines.
        if (m_widest[col] < 0)
            continue;
        for (int line = first; line <= last; ++line)
            m_widest[col] = std::max(m_widest[col], textWidth(m_model->lines[line][col]));
    }
    fitColumnsLater();
}

void FlexGrid::forgetWidths(int firstCol, int lastCol)
{
    for (int col = std::max(0, firstCol); col <= lastCol && col < cols(); ++col)
        m_widest[col] = -1;
    fitColumnsLater();
}

void FlexGrid::fitColumnsLater()
{
    // While a fit waits, further calls add nothing, so a thousand addItem calls in a row cost one
    // fit.
    if (m_fitPending)
        return;
    m_fitPending = true;
    QMetaObject::invokeMethod(this, &FlexGrid::fitColumns, Qt::QueuedConnection);
}

void FlexGrid::fitColumns()
{
    // Cleared before the work, so that a viewport resize brought on by the new widths can queue
    // another fit.
    m_fitPending = false;
    QVector<int> shown, least, wanted;
    for (int col = 0; col < cols(); ++col) {
        if (isColumnHidden(col))
            continue;
        if (m_widest[col] < 0) {
            m_widest[col] = 0;
            for (const QStringList& line : m_model->lines)
                m_widest[col] = std::max(m_widest[col], textWidth(line[col]));
        }
        shown << col;
        least << leastWidth(col);
        wanted << std::max(least.last(), m_widest[col]);
    }
    QVector<int> widths = shareRoom(least, wanted, viewport()->width());
    if (m_lendsSpareWidth && widths != wanted)
        widths = lendSpareWidth(shown, least, wanted, viewport()->width());
    for (int i = 0; i < shown.size(); ++i)
        if (columnWidth(shown[i]) != widths[i])
            setColumnWidth(shown[i], widths[i]);
}

void FlexGrid::setLendsSpareWidth(bool lends)
{
    m_lendsSpareWidth = lends;
    fitColumnsLater();
}

int FlexGrid::neededWidth(int col) const
{
    return std::max({captionWidth(col), m_widest.value(col), cellMargins(),
                     horizontalHeader()->minimumSectionSize()});
}

QVector<int> FlexGrid::lendSpareWidth(const QVector<int>& shown, const QVector<int>& least,
                                      const QVector<int>& wanted, int room) const
{
    QVector<int> floor = least;
    QVector<int> cutWants = wanted;
    // A column content with its least width may shrink to what its caption and lines need, but is
    // not raised above that least width; the others keep their floor.
    for (int i = 0; i < shown.size(); ++i)
        if (wanted[i] <= least[i])
            floor[i] = cutWants[i] = std::min(least[i], neededWidth(shown[i]));
    // Take least widths 100 and 100, wants 100 and 200, a room of 250 and a first column needing
    // 40. This pass gives 40 and 200; the next hands the last 10 pixels back, giving 50 and 200.
    // Columns already at or above their least width gain nothing there.
    const QVector<int> widths = shareRoom(floor, cutWants, room);
    return shareRoom(widths, least, room);
}

QSize FlexGrid::minimumSizeHint() const
{
    int columns = 0;
    for (int col = 0; col < cols(); ++col)
        if (!isColumnHidden(col) && m_widths.value(col, -1) > 0)
            columns += leastWidth(col);
    QSize least = QTableView::minimumSizeHint();
    // Columns of 300 pixels, a frame of 1 and a scroll bar of 16 ask for 318, so a vertical scroll
    // bar does not eat into the columns. With no width set, the base hint stands.
    if (columns > 0)
        least.setWidth(std::max(
            least.width(), columns + 2 * frameWidth() +
                               style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)));
    return least;
}

bool FlexGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        fitColumnsLater();
    return QTableView::viewportEvent(event);
}

void FlexGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Margins and text widths both depend on the font and style, so both are dropped before
        // the next fit.
        m_cellMargins = -1;
        forgetWidths(0, cols() - 1);
    }
    QTableView::changeEvent(event);
}

} // namespace ui

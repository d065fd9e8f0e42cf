#include "flexgrid.h"

#include "twips.h"
#include "urdudelegate.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

namespace ui {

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
        if (code < 0 || code > 8)
            return Qt::AlignLeft | Qt::AlignVCenter;
        return horizontal[code / 3] | vertical[code % 3];
    }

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

void FlexGrid::setCols(int cols)
{
    m_model->setColumns(cols);
    m_widths.resize(m_model->columnCount(), -1);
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
    return widest > 0 ? widest + 2 * margin + 4 : 0;
}

void FlexGrid::addItem(const QString& line)
{
    m_model->append(line.split('\t'));
}

void FlexGrid::removeItem(int row)
{
    if (row >= 1 && row < rows())
        m_model->remove(row - 1);
}

int FlexGrid::topRow() const
{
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
    if (m_widths.value(col, -1) >= 0)
        return m_widths[col];
    return pixelsToTwips(columnWidth(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols())
        return;
    m_widths[col] = qMax(0, twips);
    setColumnHidden(col, twips <= 0);
    if (twips > 0)
        setColumnWidth(col, std::max(twipsToPixels(twips), captionWidth(col)));
    else if (row() > 0 && this->col() == col)
        setCurrentIndex(m_model->index(row() - 1, shownColumn(col)));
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
        QTableView::setRowHeight(row - 1, twipsToPixels(twips));
    }
}

} // namespace ui

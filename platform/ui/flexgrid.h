#pragma once

#include <QStringList>
#include <QTableView>
#include <QVector>

namespace ui {

class FlexGridModel;

// The grid of the register, voucher and report screens. Row 0 is the header row (its texts are
// the column captions); the lines are rows 1 to rows() - 1. Every cell is text. Widths and row
// heights are in twips; a column of width 0 is hidden and only carries a key.
//
// A shown column is at least as wide as it was set and as its caption's longest word; where
// its lines' texts need more, it takes what they need of the room left beside the columns.
// A text that still does not fit shows whole on hover.
//
// Alignment codes are the grid's own: 0 left top, 1 left centre, 2 left bottom, 3 centre top,
// 4 centre, 5 centre bottom, 6 right top, 7 right centre, 8 right bottom, 9 general (left).
class FlexGrid : public QTableView
{
    Q_OBJECT

public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // Rows, the header row included; setRows(1) leaves the header alone.
    int rows() const;
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);

    // The current line; 0 when no line is current. The current cell stays on a shown column
    // (the one it was on, else the first shown one), so the arrow keys move between lines also
    // when the key column is hidden; only setCol puts it on a hidden column.
    int row() const;
    void setRow(int row);
    int col() const;
    void setCol(int col);

    // Texts by row and column; row 0 is the header. Reading outside the grid gives an empty
    // text; writing outside it is ignored.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    // Appends one line; its cells are the tab-separated parts of the text.
    void addItem(const QString& line);
    // Removes one line; the lines after it move up.
    void removeItem(int row);

    // The first line in view; setTopRow scrolls that line to the top, also right after lines
    // are added and when column 0 is hidden.
    int topRow() const;
    void setTopRow(int row);

    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    int colAlignment(int col) const;
    void setColAlignment(int col, int code);
    // Row 0 is the header row.
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);

    // Off by default. On, a column whose caption and texts need less than its set width lends
    // the rest to the columns whose texts are cut while no room is left beside the columns;
    // it takes its set width back as soon as the room allows.
    void setLendsSpareWidth(bool lends);

    // At least as wide as the shown columns' set widths, so a layout gives the grid the room of
    // its columns before it scrolls them.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user clicked a line; row() is that line.
    void click();

protected:
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Lays the shown columns out again once the events now waiting have run, so that a grid
    // filled line by line is measured once.
    void fitColumnsLater();
    void fitColumns();
    // The width a column keeps whatever its lines hold.
    int leastWidth(int col) const;
    // The width a column that lends needs for its caption and its lines.
    int neededWidth(int col) const;
    // The shares of the room where some column's text is cut: first to the cut texts from what
    // the other columns can lend, then back to the lenders.
    QVector<int> lendSpareWidth(const QVector<int>& shown, const QVector<int>& least,
                                const QVector<int>& wanted, int room) const;
    // The width a cell needs to show the text whole on one line.
    int textWidth(const QString& text) const;
    int cellMargins() const;
    void measureLines(int first, int last);
    void forgetWidths(int firstCol, int lastCol);

    // col when it is shown, otherwise the first shown column.
    int shownColumn(int col) const;

    FlexGridModel* m_model;
    // The least width of a column that shows its caption's every word whole.
    int captionWidth(int col) const;

    QVector<int> m_widths; // twips, so hidden columns keep their width of 0
    QVector<int> m_widest; // pixels the widest line of each column needs; -1 to measure again
    bool m_fitPending = false;
    bool m_lendsSpareWidth = false;
    mutable int m_cellMargins = -1;
    int m_headerTwips = -1;
};

} // namespace ui

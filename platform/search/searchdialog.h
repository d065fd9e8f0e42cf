#pragma once

#include "searchlist.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

class QLineEdit;
class QTableView;
class QTimer;

namespace search {

// The rows of a search list as a table: a view over the recordsets' own rows (no copies), the
// columns in the order they were added, and the rows that the typed text finds. Rows may come
// in several recordsets, one after another, as the list fetches them.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    RowsModel(const db::Recordset& rows, const QVector<Column>& columns, int findColumn,
              QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Adds rows at the end of the list; the text being found finds among them too.
    void append(const db::Recordset& rows);

    // Keeps the rows whose find column contains (or, with beginsWith, begins with) the text,
    // case-blind; an empty text keeps every row.
    void find(const QString& text, bool beginsWith);
    // The value of a field of a listed row.
    QVariant value(int row, const QString& field) const;

private:
    struct Part
    {
        mutable db::Recordset rows;
        QVector<int> fields; // the columns' fields in these rows
        int first = 0;       // its first row in the whole list
    };
    const Part& partOf(int sourceRow) const;
    int sourceRow(int row) const;
    bool found(int sourceRow) const;

    QVector<Part> m_parts;
    int m_total = 0;
    QVector<Column> m_columns;
    QString m_findField;
    QVector<int> m_listed; // source rows in list order; empty while every row is listed
    bool m_all = true;
    QString m_lastText;
    bool m_lastBeginsWith = false;
    QVector<QString> m_folded; // the find column case-folded, made as rows come
};

// The modal window of a search list.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    SearchDialog(const SearchList& list, const db::Recordset& rows, QWidget* parent = nullptr);

    // The list shows rows, the first of the list; when the list has more, nextRows gives them
    // a slice at a time, and an empty recordset once every row is in. The slices are fetched
    // between the user's keys, from the first paint on; a key is never held for the rest.
    void setRest(std::function<db::Recordset()> nextRows);

    // The return field's value of the chosen row; invalid when none was chosen.
    QVariant chosenValue() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sizeColumns(const QVector<Column>& columns);
    void find(const QString& text);
    void choose();
    // Takes the next slice of rows; false once every row is in (or the fetch failed).
    bool fetchSlice();
    void fetchAll();

    QString m_returnField;
    std::function<db::Recordset()> m_nextRows;
    QTimer* m_slices;
    RowsModel* m_model;
    QLineEdit* m_find;
    QTableView* m_view;
    bool m_beginsWith;
    QVariant m_chosen;
};

} // namespace search

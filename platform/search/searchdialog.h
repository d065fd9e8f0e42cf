#pragma once

#include "searchlist.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

class QLineEdit;
class QTableView;

namespace search {

// The rows of a search list as a table: a view over the recordset's own rows (no copies), the
// columns in the order they were added, and the rows that the typed text finds.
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

    // Takes these rows instead (the whole list after its first page): the find and its
    // text stay.
    void setRows(const db::Recordset& rows);

    // Keeps the rows whose find column contains (or, with beginsWith, begins with) the text,
    // case-blind; an empty text keeps every row.
    void find(const QString& text, bool beginsWith);
    // The recordset row (from 0) of a listed row.
    int sourceRow(int row) const;

private:
    const QString& folded(int sourceRow) const;

    mutable db::Recordset m_rows;
    QVector<Column> m_columns;
    QVector<int> m_fields;
    int m_findColumn;
    QVector<int> m_listed; // recordset rows in list order; empty while every row is listed
    bool m_all = true;
    QString m_lastText;
    bool m_lastBeginsWith = false;
    mutable QVector<QString> m_folded; // the find column case-folded, made on first find
};

// The modal window of a search list.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    SearchDialog(const SearchList& list, const db::Recordset& rows, QWidget* parent = nullptr);

    // The list shows rows, the first of the list; when the list has more, fetchRest gives
    // them all. They are fetched once the first page is on screen, or as soon as the user
    // looks for a row (finds, or moves past the first page).
    void setRest(std::function<db::Recordset()> fetchRest) { m_fetchRest = std::move(fetchRest); }
    // The rows the list holds now; chosenRow() counts in them.
    const db::Recordset& rows() const { return m_rows; }

    // The chosen recordset row (from 0), -1 when none was chosen.
    int chosenRow() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void showEvent(QShowEvent* event) override;

private:
    void sizeColumns(const QVector<Column>& columns);
    void find(const QString& text);
    void choose();
    void fetchRest();

    db::Recordset m_rows;
    QString m_returnField;
    std::function<db::Recordset()> m_fetchRest;
    RowsModel* m_model;
    QLineEdit* m_find;
    QTableView* m_view;
    bool m_beginsWith;
    int m_chosen = -1;
};

} // namespace search

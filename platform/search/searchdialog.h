#pragma once

#include "searchlist.h"

#include <QAbstractTableModel>
#include <QDialog>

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

    // The chosen recordset row (from 0), -1 when none was chosen.
    int chosenRow() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sizeColumns(const QVector<Column>& columns);
    void find(const QString& text);
    void choose();

    RowsModel* m_model;
    QLineEdit* m_find;
    QTableView* m_view;
    bool m_beginsWith;
    int m_chosen = -1;
};

} // namespace search

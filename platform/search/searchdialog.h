#pragma once

#include "listreader.h"
#include "platform/db/backgroundreader.h"
#include "searchlist.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <memory>

class QLineEdit;
class QTableView;
class QTimer;

namespace search {

// The rows of a search list as a table: a view over the recordsets' own rows (no copies), the
// columns in the order they were added. Rows come in several recordsets, one after another, as
// the list reads them.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RowsModel(const QVector<Column>& columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Adds rows at the end of the list, keeping the rows listed before as they are.
    void append(const db::Recordset& rows);
    // Lists no row.
    void clear();
    // The value of a field of a listed row.
    QVariant value(int row, const QString& field) const;

private:
    struct Part
    {
        mutable db::Recordset rows;
        QVector<int> fields; // the columns' fields in these rows
        int first = 0;       // its first row in the whole list
    };
    const Part& partOf(int row) const;

    QVector<Part> m_parts;
    int m_total = 0;
    QVector<Column> m_columns;
};

// The modal window of a search list.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    // The list shows rows, the first that reader read; the rest comes a stretch at a time
    // from the first paint on, read on a thread of its own where a second connection to the
    // database can be made (else by reader between the user's keys), and the reader finds
    // what the user types: a key is never held for the rest.
    SearchDialog(const SearchList& list, ListReader& reader, const db::Recordset& rows,
                 QWidget* parent = nullptr);

    // The return field's value of the chosen row; invalid when none was chosen.
    QVariant chosenValue() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sizeColumns(const QVector<Column>& columns);
    void find(const QString& text);
    void choose();
    // Takes the next stretch of rows; false once every row is in (or the reading failed).
    bool fetchSlice();
    void fetchAll();
    void readOn();
    // Hands the rest of the reading to the background reader.
    void readInBackground();
    void stopBackground();
    void takeStretches();
    void took(const db::Stretch& stretch);

    QString m_returnField;
    ListReader& m_reader; // stands where the rows listed end
    bool m_failed = false;
    std::unique_ptr<db::BackgroundReader> m_background;
    int m_reading = 0; // the background reading whose rows are listed; 0: none runs
    QTimer* m_slices;
    RowsModel* m_model;
    QLineEdit* m_find;
    QTableView* m_view;
    bool m_beginsWith;
    QVariant m_chosen;
};

} // namespace search

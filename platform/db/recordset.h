#pragma once

#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace db {

class Connection;
class RowData;

// A statement with its bound values, one of several read together (Connection::read).
struct Query
{
    QString sql;
    QVariantList params;
};

// A client-side, static set of rows: every row is fetched when the statement runs, so
// recordCount() is exact and the cursor moves freely both ways. Copies and clones share
// the rows, which never change; each has its own cursor, for one thread at a time.
//
// Cursor positions: -1 is BOF (before the first row), recordCount() is EOF (after the
// last row). A non-empty recordset starts on its first row.
class Recordset
{
public:
    Recordset();

    int recordCount() const;
    bool isEmpty() const { return recordCount() < 1; }
    bool bof() const { return m_pos < 0 || isEmpty(); }
    bool eof() const { return m_pos >= recordCount() || isEmpty(); }

    void moveFirst() { m_pos = 0; }
    void moveLast() { m_pos = isEmpty() ? 0 : recordCount() - 1; }
    void moveNext();
    void movePrevious();
    // 0-based row index of the cursor; -1 at BOF, recordCount() at EOF.
    int position() const { return m_pos; }
    void setPosition(int row);

    int fieldCount() const;
    QString fieldName(int column) const;
    // -1 when no column has that name (case-blind).
    int columnIndex(const QString& name) const;
    bool hasField(const QString& name) const { return columnIndex(name) >= 0; }

    // The value of a column of the current row, by case-blind name or by index. A Null
    // reads as an invalid QVariant (isNull() true). Asking for an unknown column or
    // reading at BOF/EOF throws db::Error: those are programming faults.
    QVariant value(const QString& name) const;
    QVariant value(int column) const;
    QVariant operator[](const QString& name) const { return value(name); }
    bool isNull(const QString& name) const { return value(name).isNull(); }
    // Convenience readers: Null reads as an empty text or 0.
    QString text(const QString& name) const { return value(name).toString(); }
    double number(const QString& name) const { return value(name).toDouble(); }
    qint64 integer(const QString& name) const { return value(name).toLongLong(); }

    // An independent cursor over the same rows, on the first row.
    Recordset clone() const;

    // Moves forward from the current row (inclusive) to the first row whose column equals
    // value; texts compare case-blind. Returns false and leaves the cursor at EOF when no
    // row matches.
    bool find(const QString& column, const QVariant& value);

    // Runs the statement again on the connection it came from and takes the new rows.
    // The cursor returns to the first row. Throws db::Error when the connection is gone.
    void requery();

    QString statement() const { return m_sql; }

private:
    friend class Connection;
    using Rows = RowData;

    // Where a value of the current row starts; throws at BOF or EOF.
    const char* valueStart(int column) const;

    QSharedPointer<const Rows> m_rows;
    int m_pos = 0;
    // Where each value of a row starts, found once for the row the cursor reads.
    mutable QVector<const char*> m_starts;
    mutable int m_startsRow = -1;
    std::weak_ptr<void> m_connection; // the connection it came from, for requery()
    QString m_sql;
    QVariantList m_params;
};

} // namespace db

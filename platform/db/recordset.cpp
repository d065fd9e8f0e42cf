/*
 * Moves a cursor over packed rows, decodes values on demand, and searches or reloads the rows. A
 * read turns a column name into an index, finds where that value starts in the current row and
 * decodes it there. Moving only changes m_pos; the start addresses are worked out at the next read
 * and kept for further reads of that row.
 */
#include "recordset.h"

#include "connection.h"
#include "rowdata.h"

namespace db {

Recordset::Recordset() : m_rows(QSharedPointer<Rows>::create()) {}

int Recordset::recordCount() const
{
    return m_rows ? m_rows->rowCount : 0;
}

void Recordset::moveNext()
{
    if (m_pos < recordCount())
        ++m_pos;
}

void Recordset::movePrevious()
{
    if (m_pos >= 0)
        --m_pos;
}

void Recordset::setPosition(int row)
{
    // With 5 rows, 9 becomes 5 (EOF) and -7 becomes -1 (BOF).
    m_pos = qBound(-1, row, recordCount());
}

int Recordset::fieldCount() const
{
    return int(m_rows->names.size());
}

QString Recordset::fieldName(int column) const
{
    return m_rows->names.value(column);
}

int Recordset::columnIndex(const QString& name) const
{
    return m_rows->index.value(name.toLower(), -1);
}

// Does not check column against the field count, so callers must do so first.
const char* Recordset::valueStart(int column) const
{
    if (bof() || eof())
        throw Error(QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                   "deleted."),
                    m_sql);
    // Values vary in length, so a column is reached only by stepping over those before it. One
    // walk per row serves all its columns.
    if (m_startsRow != m_pos || m_starts.isEmpty()) {
        m_starts.resize(fieldCount());
        const char* value = m_rows->row(m_pos);
        for (int c = 0; c < fieldCount(); ++c) {
            m_starts[c] = value;
            value = Rows::next(value);
        }
        m_startsRow = m_pos;
    }
    return m_starts[column];
}

QVariant Recordset::value(const QString& name) const
{
    const int column = columnIndex(name);
    if (column < 0)
        throw Error(QStringLiteral("Item cannot be found in the collection: %1").arg(name), m_sql);
    return m_rows->valueAt(valueStart(column));
}

QVariant Recordset::value(int column) const
{
    if (column < 0 || column >= fieldCount())
        throw Error(QStringLiteral("Item cannot be found in the collection: %1").arg(column),
                    m_sql);
    return m_rows->valueAt(valueStart(column));
}

Recordset Recordset::clone() const
{
    Recordset copy = *this;
    // The copied start addresses stay valid because both cursors share the rows.
    copy.m_pos = 0;
    return copy;
}

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    // Decided before the text comparison, where a Null would equal an empty text.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // One numeric side is enough: 12 matches the text "12.0", while "abc" fails to convert and
    // matches no number.
    if (isNumber(a) || isNumber(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        return okA && okB && x == y;
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

bool Recordset::find(const QString& column, const QVariant& value)
{
    const int c = columnIndex(column);
    if (c < 0)
        throw Error(QStringLiteral("Item cannot be found in the collection: %1").arg(column),
                    m_sql);
    // The current row is tested too, so call moveNext() before searching for a further match. From
    // BOF the search starts at row 0.
    for (int row = qMax(0, m_pos); row < recordCount(); ++row) {
        if (sameValue(m_rows->value(row, c), value)) {
            m_pos = row;
            return true;
        }
    }
    m_pos = recordCount();
    return false;
}

void Recordset::requery()
{
    auto state = std::static_pointer_cast<Connection::State>(m_connection.lock());
    if (!state)
        throw Error(QStringLiteral("The connection of this recordset is closed."), m_sql);
    // If this throws, the old rows and cursor are still in place.
    const Recordset fresh = Connection(state).execute(m_sql, m_params);
    m_rows = fresh.m_rows;
    m_pos = 0;
    // The kept addresses point into the former rows, and row 0 could otherwise pass as already
    // located.
    m_startsRow = -1;
}

} // namespace db

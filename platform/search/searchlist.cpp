#include "searchlist.h"

#include "searchdialog.h"

namespace search {

namespace {

// Rows shown before the rest of the list is read: more than a window holds.
constexpr int kFirstPage = 200;

SearchList::ListHandler& listHandler()
{
    static SearchList::ListHandler handler;
    return handler;
}

void requireField(const db::Recordset& rows, const QString& field, const QString& sql)
{
    if (!rows.hasField(field))
        throw db::Error(QStringLiteral("Item cannot be found in the collection: %1").arg(field),
                        sql);
}

} // namespace

SearchList::SearchList()
{
    m_font.setPointSize(10);
}

void SearchList::setSQLString(const QString& sql, const QVariantList& params)
{
    m_sql = sql;
    m_params = params;
}

void SearchList::addColumn(int width, const QString& field, const QString& caption)
{
    m_columns.push_back({field, caption, width});
}

void SearchList::setListHandler(ListHandler handler)
{
    listHandler() = std::move(handler);
}

void SearchList::requireFields(const db::Recordset& rows) const
{
    requireField(rows, m_returnField, m_sql);
    requireField(rows, m_findField, m_sql);
    for (const Column& c : m_columns)
        requireField(rows, c.field, m_sql);
}

bool SearchList::showList(QWidget* parent)
{
    m_selected = QVariant();
    // The columns serve this showing only, whatever happens in it.
    const struct Forget
    {
        QVector<Column>& columns;
        ~Forget() { columns.clear(); }
    } forget{m_columns};

    if (m_findField.isEmpty())
        m_findField = m_displayField.isEmpty() ? m_returnField : m_displayField;
    if (listHandler()) {
        db::Recordset rows = m_connection.execute(m_sql, m_params);
        requireFields(rows);
        const int chosen = listHandler()(*this, rows.clone());
        if (chosen < 0 || chosen >= rows.recordCount())
            return false;
        rows.setPosition(chosen);
        m_selected = rows.value(m_returnField);
    } else {
        // The window opens on the first page of the rows; the rest follows (see SearchDialog).
        ListReader reader(m_connection, m_sql, m_params, m_returnField, m_findField, m_keySource);
        const db::Recordset rows = reader.next(kFirstPage);
        requireFields(rows);
        SearchDialog dialog(*this, reader, rows, parent);
        dialog.exec();
        m_selected = dialog.chosenValue();
    }
    // A Null key chooses nothing either.
    return !m_selected.isNull();
}

} // namespace search

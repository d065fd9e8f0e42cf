#include "searchlist.h"

#include "searchdialog.h"

#include <optional>

namespace search {

namespace {

// Rows shown before the whole list is fetched: more than a window holds.
constexpr int kFirstPage = 200;
// Rows fetched at a time after the first page: a few milliseconds' work, so a key typed
// meanwhile waits no longer.
constexpr int kSlice = 500;

// The rows of a list a part at a time, all from one state of the database, so that no row
// comes twice or goes missing when others write meanwhile: inside a read transaction, through
// a cursor on PostgreSQL and pages of the same statement on SQLite. The transaction ends with
// the last part, or when the list closes.
class ListReader
{
public:
    ListReader(const db::Connection& connection, const QString& sql, const QVariantList& params)
        : m_connection(connection), m_sql(sql), m_params(params),
          m_ownTransaction(!connection.inTransaction())
    {
        if (m_ownTransaction)
            m_connection.begin();
        if (cursor()) {
            if (m_ownTransaction)
                m_connection.execute(
                    QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
            m_connection.execute(
                QStringLiteral("DECLARE SearchListRows NO SCROLL CURSOR FOR ") + sql, params);
        }
    }
    ~ListReader() { finish(); }
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    // The next rows, up to count of them (a program constant); none once every row is read.
    db::Recordset next(int count)
    {
        if (m_done)
            return {};
        db::Recordset rows;
        try {
            rows = cursor() ? m_connection.execute(QStringLiteral("FETCH FORWARD %1 FROM "
                                                                  "SearchListRows")
                                                       .arg(count))
                            : m_connection.execute(QStringLiteral("SELECT * FROM (") + m_sql +
                                                       QStringLiteral(") ListPart LIMIT ? "
                                                                      "OFFSET ?"),
                                                   m_params + QVariantList{count, m_read});
        } catch (...) {
            finish();
            throw;
        }
        m_read += rows.recordCount();
        if (rows.recordCount() < count)
            finish();
        return rows;
    }

private:
    bool cursor() const { return m_connection.engine() == db::Engine::PostgreSQL; }

    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        try {
            if (m_ownTransaction)
                m_connection.commit();
            else if (cursor())
                m_connection.execute(QStringLiteral("CLOSE SearchListRows"));
        } catch (const db::Error&) {
            // Nothing was written; the rows read stay listed.
        }
    }

    db::Connection m_connection;
    QString m_sql;
    QVariantList m_params;
    bool m_ownTransaction;
    int m_read = 0;
    bool m_done = false;
};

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
    // The window opens on the first page of the rows; the rest follows (see SearchDialog).
    const bool paged = !listHandler();
    std::optional<ListReader> reader;
    if (paged)
        reader.emplace(m_connection, m_sql, m_params);
    db::Recordset rows = paged ? reader->next(kFirstPage) : m_connection.execute(m_sql, m_params);
    requireField(rows, m_returnField, m_sql);
    requireField(rows, m_findField, m_sql);
    for (const Column& c : m_columns)
        requireField(rows, c.field, m_sql);

    if (!paged) {
        const int chosen = listHandler()(*this, rows.clone());
        if (chosen < 0 || chosen >= rows.recordCount())
            return false;
        rows.setPosition(chosen);
        m_selected = rows.value(m_returnField);
    } else {
        SearchDialog dialog(*this, rows, parent);
        dialog.setRest([&reader] { return reader->next(kSlice); });
        dialog.exec();
        m_selected = dialog.chosenValue();
    }
    // A Null key chooses nothing either.
    return !m_selected.isNull();
}

} // namespace search

#pragma once

#include "platform/db/connection.h"

#include <QFont>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class QWidget;

namespace search {

// One column of the list: the query's field, its caption and its width in twips (0 hides it).
struct Column
{
    QString field;
    QString caption;
    int width = 0;
};

// The search-list control: a modal list over a query, from which the user picks one row.
// The caller sets the connection, title, window size, query, columns and the return, display
// and find fields, then calls showList(); afterwards selectedValue() holds the chosen row's
// value of the return field, or an invalid value (reading as "" and 0) when the user closed
// the list without choosing.
//
// The list shows its rows in the order of the return field (rows without a return value, which
// would choose nothing, are left out). Typing finds rows as the user types (search type 2: rows
// whose find field contains the text; any other type: rows whose find field begins with it,
// case-blind), the arrow and page keys move, Enter or a double click chooses, Esc closes
// without a choice.
class SearchList
{
public:
    SearchList();

    void setConnection(const db::Connection& connection) { m_connection = connection; }
    const db::Connection& connection() const { return m_connection; }
    QFont& font() { return m_font; }
    const QFont& font() const { return m_font; }

    void setTitle(const QString& title) { m_title = title; }
    QString title() const { return m_title; }
    // Twips.
    void setWindowHeight(int height) { m_height = height; }
    void setWindowWidth(int width) { m_width = width; }
    int windowHeight() const { return m_height; }
    int windowWidth() const { return m_width; }

    // The query of the listed rows; values are bound to its "?" placeholders.
    void setSQLString(const QString& sql, const QVariantList& params = {});
    QString sqlString() const { return m_sql; }
    QVariantList sqlParams() const { return m_params; }

    // Columns left to right; each showList() shows those added since the previous one.
    void addColumn(int width, const QString& field, const QString& caption);
    const QVector<Column>& columns() const { return m_columns; }

    void setReturnField(const QString& field) { m_returnField = field; }
    // A query of the return field's values alone (a column of that name, repeats allowed),
    // which the database walks in order faster than the list's own query: where the list is a
    // DISTINCT over a join, the indexed column of the table beneath. Empty: the list's own.
    void setKeySource(const QString& sql) { m_keySource = sql; }
    void setDisplayField(const QString& field) { m_displayField = field; }
    void setFindField(const QString& field) { m_findField = field; }
    void setSearchType(int type) { m_searchType = type; }
    QString returnField() const { return m_returnField; }
    QString displayField() const { return m_displayField; }
    QString findField() const { return m_findField; }
    int searchType() const { return m_searchType; }

    // Runs the query and shows the list modally; true when the user chose a row. A failing
    // query throws db::Error before anything is shown.
    bool showList(QWidget* parent = nullptr);
    QVariant selectedValue() const { return m_selected; }

    // Tests answer the lists: while a handler is set, each showList() hands it the list and
    // its rows instead of showing them, and takes the row it returns (from 0) as the user's
    // choice; -1 closes without one. Pass nullptr to show real lists again.
    using ListHandler = std::function<int(const SearchList& list, const db::Recordset& rows)>;
    static void setListHandler(ListHandler handler);

private:
    void requireFields(const db::Recordset& rows) const;

    db::Connection m_connection;
    QFont m_font;
    QString m_title;
    int m_height = 6000;
    int m_width = 9000;
    QString m_sql;
    QVariantList m_params;
    QVector<Column> m_columns;
    QString m_returnField;
    QString m_keySource;
    QString m_displayField;
    QString m_findField;
    int m_searchType = 2;
    QVariant m_selected;
};

} // namespace search

/*
 * Builds an INSERT of one row or an UPDATE by key from column and value pairs and runs it on the
 * given connection. Names are joined into the SQL text while values travel as parameters, gathered
 * in the same loop so that the nth placeholder meets the nth value.
 */
#include "rows.h"

#include <QStringList>

namespace db {

void insertRow(const Connection& connection, const QString& table, const QList<ColumnValue>& values)
{
    QStringList columns;
    QVariantList params;
    for (const ColumnValue& v : values) {
        columns << v.column;
        params << v.value;
    }
    // Columns a and b give "(a, b) VALUES (?, ?)".
    connection.execute(
        QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
            columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
            QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + ')',
        params);
}

void updateRow(const Connection& connection, const QString& table, const QList<ColumnValue>& values,
               const QString& keyColumn, const QVariant& key)
{
    QStringList assignments;
    QVariantList params;
    for (const ColumnValue& v : values) {
        assignments << v.column + QStringLiteral(" = ?");
        params << v.value;
    }
    // The key goes last because the WHERE placeholder follows those of SET.
    params << key;
    connection.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                           assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                           keyColumn + QStringLiteral(" = ?"),
                       params);
}

} // namespace db

#pragma once

#include "connection.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {

// A column and the value a statement writes into it. Column and table names are the
// program's own, never the user's: they stand in the SQL text, the values are bound.
struct ColumnValue
{
    QString column;
    QVariant value;
};

// INSERT INTO table (columns) VALUES (?, ...), the values bound in order.
void insertRow(const Connection& connection, const QString& table,
               const QList<ColumnValue>& values);

// UPDATE table SET column = ?, ... WHERE keyColumn = ?, the values bound in order and the key
// last. A row that no longer exists is not written.
void updateRow(const Connection& connection, const QString& table, const QList<ColumnValue>& values,
               const QString& keyColumn, const QVariant& key);

} // namespace db

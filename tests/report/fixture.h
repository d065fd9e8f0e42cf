#pragma once

#include "platform/db/connection.h"
#include "platform/report/report.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

namespace fixture {

// Rows for report tests: a throw-away SQLite database where each call makes one small
// table with just the columns a design needs and hands its rows back as a Recordset.
class Rows
{
public:
    Rows()
        : m_connection(db::Connection::openSqlite(m_dir.filePath(QStringLiteral("r.db")),
                                                  db::Connection::OpenMode::Create))
    {
    }

    // columns: "Name TYPE, ..." as in CREATE TABLE; rows in the columns' order.
    db::Recordset make(const QString& columns, const QList<QVariantList>& rows = {})
    {
        const QString table = QStringLiteral("t%1").arg(++m_tables);
        m_connection.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns));
        // One commit for every row: a long report's rows are made in a moment.
        db::Transaction transaction(m_connection);
        for (const QVariantList& row : rows) {
            QStringList marks;
            for (int i = 0; i < row.size(); ++i)
                marks << QStringLiteral("?");
            m_connection.execute(
                QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(',')), row);
        }
        transaction.commit();
        return m_connection.execute(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
    }

    // The rows of the last table made, read `slice` rows at a time in the order make() gives
    // them.
    report::RowStream slices(int slice) const
    {
        return [connection = m_connection, over = slicesOver(slice)] { return over(connection); };
    }
    // The same, read over the connection each opening is given.
    report::ConnectedStream slicesOver(int slice) const
    {
        const QString sql =
            QStringLiteral("SELECT * FROM t%1 ORDER BY rowid LIMIT ? OFFSET ?").arg(m_tables);
        return [sql, slice](const db::Connection& connection) -> report::RowReader {
            return [connection, sql, slice, offset = 0]() mutable {
                const db::Recordset rows = connection.execute(sql, {slice, offset});
                offset += slice;
                return rows;
            };
        };
    }

    db::Connection& connection() { return m_connection; }

private:
    QTemporaryDir m_dir;
    db::Connection m_connection;
    int m_tables = 0;
};

} // namespace fixture

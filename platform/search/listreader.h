#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <QVariant>

namespace search {

// The rows of a search list, read a stretch at a time in the order of one of its fields (the
// key): each stretch is the rows whose key lies past the last one read, up to a key found by
// walking the key's order, so no row is read twice and no stretch re-reads what came before
// it, however far into the list. While a text is being found, only the rows whose find field
// holds it come, and the database does the finding.
//
// No transaction is held between stretches: a failing statement leaves the connection as it
// found it. Rows whose key is Null are not listed: choosing one would choose nothing.
class ListReader
{
public:
    // sql: the list's query, with its values; key and find: fields of its rows. keySource,
    // when not empty, is a query without values of the key's values in a column named as the
    // key (repeats allowed), that the database walks in order faster than the list's own rows
    // (the rows of a DISTINCT query over a join: the column of the base table beneath).
    ListReader(const db::Connection& connection, const QString& sql, const QVariantList& params,
               const QString& key, const QString& find, const QString& keySource = {});

    // Starts again from the first row, finding text: rows whose find field contains it, or
    // with beginsWith begins with it, case-blind; an empty text finds every row.
    void find(const QString& text, bool beginsWith);

    // The rows of the next stretch of about rows of the list, those the text finds (maybe
    // none); the last stretch ends the reading. Throws db::Error.
    db::Recordset next(int rows);
    // The next stretch, as long as the reader finds a stretch of a few milliseconds to be.
    db::Recordset next();
    bool atEnd() const { return m_atEnd; }

    // Where the reading stands: past the rows of this key, or at the end of the list.
    struct Position
    {
        QVariant last;
        bool atEnd = false;
    };
    Position position() const { return {m_last, m_atEnd}; }
    // Goes on from a position that a copy of this reader reached (on another connection).
    void moveTo(const Position& position);
    // A copy of this reader, where it stands, that reads over connection: its stretches take
    // about ms each instead.
    ListReader on(const db::Connection& connection, double ms) const;

private:
    // The key that ends a stretch of rows list rows from here; invalid when the list ends
    // before.
    QVariant stretchEnd(int rows) const;
    QString from() const;
    QString keysFrom() const;

    db::Connection m_connection;
    QString m_sql;
    QVariantList m_params;
    QString m_keyField;
    QString m_key;
    QString m_find;
    QString m_keySource;
    QString m_condition; // the finding's SQL, empty while every row is listed
    QVariant m_conditionValue;
    QVariant m_last; // the last key read; invalid before the first stretch
    bool m_atEnd = false;
    int m_stretch;
    double m_stretchMs = 0; // 0: the time that keeps a key on the same thread waiting briefly
};

} // namespace search

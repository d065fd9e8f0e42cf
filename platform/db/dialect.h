#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {

enum class Engine
{
    SQLite,
    PostgreSQL
};

// The few things the two engines spell differently. Each helper returns an SQL fragment
// built only from the expressions it is given (column names and placeholders), never from
// values: values always travel as bound parameters.
class Dialect
{
public:
    explicit Dialect(Engine engine) : m_engine(engine) {}
    Engine engine() const { return m_engine; }

    // A date expression plus a whole number of days; the result is a date.
    QString addDays(const QString& dateExpr, const QString& daysExpr) const;
    // Year, month (1-12) and day (1-31) of a date expression, as integers.
    QString year(const QString& dateExpr) const;
    QString month(const QString& dateExpr) const;
    QString day(const QString& dateExpr) const;
    // Joined texts; a Null part makes the whole Null, on both engines.
    QString concat(const QStringList& parts) const;
    // A case-blind equality of a text expression and one placeholder, for every letter (É and
    // é alike), with one answer on both engines: two texts are the same when their
    // foldedText() is. Duplicate checks of names go through it. A column's own comparison
    // folds only A to Z on SQLite.
    QString sameText(const QString& textExpr, const QString& placeholder = "?") const;
    // A text with every letter in one case: Unicode's case folding (final ς as σ, long ſ as s,
    // µ as μ), and the dotted capital İ as i, as PostgreSQL lowers it.
    static QString foldedText(const QString& text);
    // A case-blind sort term of a text column. PostgreSQL's case-blind text type lowers both
    // sides of every comparison, so a list sorted by the column itself grows far faster than
    // the list: there the lower-case text is worked out once a row. SQLite's column sorts
    // case-blind by its own collation, with its index.
    QString caseBlindOrder(const QString& column) const;
    // A case-blind "begins with" test of a text column against one placeholder; bind
    // likePrefixValue(prefix) to it.
    QString likePrefix(const QString& columnExpr, const QString& placeholder = "?") const;
    static QString likePrefixValue(const QString& prefix);
    // A case-blind test that a text expression holds a typed text (or begins with it), for
    // every letter on both engines, as a search list finds; bind holdsTextValue() to it.
    QString holdsText(const QString& textExpr, const QString& placeholder = "?") const;
    QString holdsTextValue(const QString& text, bool beginsWith) const;
    // A case-blind "begins with" test of an indexed text column against a typed text, its
    // values appended to params, that the engine answers by walking the column's index in
    // order up to the statement's LIMIT: a range of the index around the texts that can begin
    // with the typed one, and beside it the exact test, written so that the planner does not
    // take it for a narrow one and sort the whole range instead. The rows are those whose text
    // begins with the typed text, for every letter on both engines ("%" and "_" are letters).
    QString beginsWith(const QString& column, const QString& text, QVariantList& params) const;
    // True when a text expression consists of digits only (at least one).
    QString isWholeNumber(const QString& textExpr) const;
    // A text of digits as a 64-bit integer.
    QString toInteger(const QString& textExpr) const;
    // A number as text, written alike on both engines: 40 for a whole number stored as a
    // float, 44.5 otherwise; Null stays Null.
    QString numberText(const QString& numberExpr) const;
    // A statement that makes the open transaction the only writer of one numbered sequence
    // until it ends, with one placeholder for the sequence's 64-bit key; writers of other
    // sequences go on. Empty where the transaction holds the whole database's write lock from
    // its start already (SQLite's BEGIN IMMEDIATE), so nothing more is needed.
    QString sequenceLock() const;

private:
    Engine m_engine;
};

} // namespace db

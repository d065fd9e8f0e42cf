#pragma once

#include <QString>
#include <QVariant>

namespace report {

// What a condition or a calculation sees while a report is laid out: the current row of
// the report's data, its formulas, title and running totals.
class Context
{
public:
    virtual ~Context() = default;

    // A column of the current row (case-blind); Null when there is no row or no such column.
    virtual QVariant field(const QString& column) const = 0;
    // Whether the bound data has the column (case-blind), whatever its values.
    virtual bool hasField(const QString& column) const = 0;
    // A formula value by 1-based position; Null when the caller left it unset.
    virtual QVariant formula(int position) const = 0;
    virtual QString title() const = 0;
    // The total of a column from the start of the report (level 0) or of the current group
    // of that level, up to and including the current row.
    virtual double sum(const QString& column, int level = 0) const = 0;
    virtual int count(int level = 0) const = 0;
    // Rows of the bound data, all of them; of rows read from a stream, those read so far.
    virtual int rowCount() const = 0;
};

// The truth of a value as a report sees it: a Boolean, a number other than 0, or a text
// such as "True", "Yes" or "1".
bool isTrue(const QVariant& value);

// Whether a text holds Arabic-script letters (Urdu).
bool hasArabicScript(const QString& text);

} // namespace report

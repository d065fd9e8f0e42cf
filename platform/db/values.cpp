/*
 * Turns the text of input boxes and database values into numbers and dates, and numbers and dates
 * back into text. Input that cannot be read gives 0 or an invalid date rather than an error.
 * codeValue() builds on numericValue() and roundHalfEven(), while toDate() falls back on
 * parseDisplayDate(), which shares its month names with displayDate().
 */
#include "values.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace db {

namespace {
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}

double numericValue(const QString& text)
{
    // Blanks are ignored wherever they stand, as in "1 5" -> 15.
    QString s;
    s.reserve(text.size());
    for (const QChar c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            s += c;

    int i = 0;
    const int n = int(s.size());
    auto digits = [&] {
        const int start = i;
        // isDigit() also accepts the digits of other scripts; the test below 128 keeps only 0 to
        // 9.
        while (i < n && s[i].isDigit() && s[i].unicode() < 128)
            ++i;
        return i - start;
    };
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    int count = digits();
    int end = i;
    if (i < n && s[i] == '.') {
        ++i;
        count += digits();
        end = i;
    }
    // One digit on either side of the point is enough: ".5" is 0.5, but "." is 0.
    if (count == 0)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        int j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        const int before = j;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128)
            ++j;
        // "12e+" leaves the end after the 2 and reads as 12; "1d3" is taken whole and becomes
        // "1e3", 1000.
        if (j > before)
            end = j;
    }
    QString number = s.left(end);
    for (QChar& c : number)
        if (c == 'd' || c == 'D')
            c = 'e';
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A number too large for a double, such as "1e999", gives 0.
    return ok && std::isfinite(value) ? value : 0;
}

double roundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode is to-nearest, ties to even
}

int codeValue(const QString& text)
{
    const double v = roundHalfEven(numericValue(text));
    // Tested before the cast, since converting a double outside int's range is undefined.
    // 2147483647.5 rounds to 2147483648 and so gives 0.
    if (v < double(std::numeric_limits<int>::min()) || v > double(std::numeric_limits<int>::max()))
        return 0;
    return int(v);
}

QString plainNumber(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString s = QString::number(value, 'f', 10);
    // 2.5000000000 becomes 2.5. The point stops the loop, so zeros of the whole part stay.
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s;
}

QString displayDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1-%2-%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QDate parseDisplayDate(const QString& text)
{
    const QStringList parts = text.trimmed().split('-');
    if (parts.size() != 3)
        return {};
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (parts[1].compare(QLatin1String(kMonths[m]), Qt::CaseInsensitive) == 0)
            month = m + 1;
    bool okDay = false, okYear = false;
    const int day = parts[0].toInt(&okDay);
    const int year = parts[2].toInt(&okYear);
    if (!okDay || !okYear || month == 0)
        return {};
    // A day the month lacks, as in 31-Feb-2011, makes this date invalid.
    return QDate(year, month, day);
}

QDate toDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString s = value.toString().trimmed();
    // Ten characters hold the date alone, so "2011-06-09 14:30" loses its time before parsing.
    QDate date = QDate::fromString(s.left(10), Qt::ISODate);
    if (!date.isValid())
        date = parseDisplayDate(s);
    return date;
}

} // namespace db

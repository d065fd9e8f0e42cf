#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {

// The numeric value of a box's text: the number that the text begins with, blanks ignored,
// 0 when it begins with no number ("12abc" is 12, " 1 5" is 15, "abc" and "" are 0).
double numericValue(const QString& text);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// A box's numeric value rounded half-to-even as a 32-bit key or code; 0 when it lies
// outside the 32-bit range, since no key or code can be that large.
int codeValue(const QString& text);

// A number in plain decimal notation with a point: 7, 2.5, -0.125 (never exponent form).
QString plainNumber(double value);

// "dd-MMM-yyyy" with English month names, as 09-Jun-2011, whatever the locale.
QString displayDate(const QDate& date);
// The date of a "dd-MMM-yyyy" text (month names case-blind); invalid when it is none.
QDate parseDisplayDate(const QString& text);

// A database value as a date: a QDate, a QDateTime or an ISO text; invalid for Null.
QDate toDate(const QVariant& value);

} // namespace db

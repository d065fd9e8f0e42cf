#pragma once

#include <QString>

namespace vouchers {

// The SQL expression of a text shown and printed Urdu first: the Urdu column where the row has
// one, else the English. An Urdu box left empty (or blank) stores an empty text rather than
// none, so that counts as none too. Both arguments are fixed column names.
inline QString urduOrEnglish(const QString& urduColumn, const QString& englishColumn)
{
    return QStringLiteral("COALESCE(NULLIF(TRIM(%1), ''), %2)").arg(urduColumn, englishColumn);
}

} // namespace vouchers

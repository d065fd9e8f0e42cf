#include "dialect.h"

namespace db {

QString Dialect::addDays(const QString& dateExpr, const QString& daysExpr) const
{
    if (m_engine == Engine::SQLite)
        return QStringLiteral("date(%1, (CAST(%2 AS INTEGER) || ' days'))").arg(dateExpr, daysExpr);
    return QStringLiteral("(%1 + CAST(%2 AS INTEGER))").arg(dateExpr, daysExpr);
}

namespace {

// A part of a date as a whole number: by strftime's format on SQLite, EXTRACT's field on
// PostgreSQL.
QString datePart(Engine engine, const QString& dateExpr, const char* sqliteFormat,
                 const char* field)
{
    if (engine == Engine::SQLite)
        return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)")
            .arg(QLatin1String(sqliteFormat), dateExpr);
    return QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS INTEGER)")
        .arg(QLatin1String(field), dateExpr);
}

} // namespace

QString Dialect::year(const QString& dateExpr) const
{
    return datePart(m_engine, dateExpr, "%Y", "YEAR");
}

QString Dialect::month(const QString& dateExpr) const
{
    return datePart(m_engine, dateExpr, "%m", "MONTH");
}

QString Dialect::day(const QString& dateExpr) const
{
    return datePart(m_engine, dateExpr, "%d", "DAY");
}

QString Dialect::concat(const QStringList& parts) const
{
    // Both engines join with ||; PostgreSQL needs each part as text.
    QStringList cast;
    for (const QString& p : parts)
        cast << (m_engine == Engine::PostgreSQL ? QStringLiteral("CAST(%1 AS TEXT)").arg(p) : p);
    return QLatin1Char('(') + cast.join(QStringLiteral(" || ")) + QLatin1Char(')');
}

namespace {

char32_t foldedLetter(char32_t c)
{
    return c == U'\u0130' ? U'i' : QChar::toCaseFolded(c);
}

// The letters whose folded form PostgreSQL's lower() does not give (ς, ſ, µ and a few more),
// each beside its folded form: translate() puts that in before lower() runs. Worked out once
// from Unicode's own tables, so that it holds every such letter and nothing else.
struct LowerMisses
{
    QString letters;
    QString folded;
};

const LowerMisses& lowerMisses()
{
    static const LowerMisses misses = [] {
        LowerMisses m;
        for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const char32_t folded = foldedLetter(c);
            if (QChar::toLower(folded) == QChar::toLower(c))
                continue;
            m.letters += QString::fromUcs4(&c, 1);
            m.folded += QString::fromUcs4(&folded, 1);
        }
        return m;
    }();
    return misses;
}

} // namespace

QString Dialect::foldedText(const QString& text)
{
    return text.toCaseFolded().replace(QChar(0x0130), QLatin1Char('i'));
}

QString Dialect::sameText(const QString& textExpr, const QString& placeholder) const
{
    // casefold() is foldedText() as an SQL function of the program's own, on every SQLite
    // connection. PostgreSQL's lower() knows every letter of the database's character set but
    // lowers rather than folds: the few letters where the two differ are folded first. The
    // letters are a constant of the program's, made of letters only, never a value.
    if (m_engine == Engine::SQLite)
        return QStringLiteral("casefold(%1) = casefold(%2)").arg(textExpr, placeholder);
    const LowerMisses& misses = lowerMisses();
    const QString folded = QStringLiteral("lower(translate(CAST(%1 AS TEXT), '%2', '%3'))");
    return folded.arg(textExpr, misses.letters, misses.folded) + QStringLiteral(" = ") +
           folded.arg(placeholder, misses.letters, misses.folded);
}

QString Dialect::caseBlindOrder(const QString& column) const
{
    if (m_engine == Engine::SQLite)
        return column;
    return QStringLiteral("lower(CAST(%1 AS TEXT))").arg(column);
}

QString Dialect::likePrefix(const QString& columnExpr, const QString& placeholder) const
{
    // SQLite's LIKE is case-blind already; PostgreSQL needs ILIKE for plain text columns.
    const char* op = m_engine == Engine::SQLite ? "LIKE" : "ILIKE";
    return QStringLiteral("%1 %2 %3 ESCAPE '\\'").arg(columnExpr, QLatin1String(op), placeholder);
}

QString Dialect::likePrefixValue(const QString& prefix)
{
    QString escaped;
    escaped.reserve(prefix.size() + 2);
    for (const QChar c : prefix) {
        if (c == '\\' || c == '%' || c == '_')
            escaped += '\\';
        escaped += c;
    }
    return escaped + '%';
}

QString Dialect::isWholeNumber(const QString& textExpr) const
{
    if (m_engine == Engine::SQLite)
        return QStringLiteral("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')").arg(textExpr);
    return QStringLiteral("(CAST(%1 AS TEXT) ~ '^[0-9]+$')").arg(textExpr);
}

QString Dialect::toInteger(const QString& textExpr) const
{
    if (m_engine == Engine::SQLite)
        return QStringLiteral("CAST(%1 AS INTEGER)").arg(textExpr);
    return QStringLiteral("CAST(CAST(%1 AS TEXT) AS BIGINT)").arg(textExpr);
}

QString Dialect::numberText(const QString& numberExpr) const
{
    // PostgreSQL writes a float's shortest exact form; SQLite writes 40.0 for a whole float.
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("CAST(%1 AS TEXT)").arg(numberExpr);
    return QStringLiteral("CASE WHEN %1 = CAST(%1 AS INTEGER) THEN CAST(CAST(%1 AS INTEGER) "
                          "AS TEXT) ELSE CAST(%1 AS TEXT) END")
        .arg(numberExpr);
}

QString Dialect::sequenceLock() const
{
    if (m_engine == Engine::SQLite)
        return {};
    // Released by the server at commit or rollback, never earlier.
    return QStringLiteral("SELECT pg_advisory_xact_lock(?)");
}

} // namespace db

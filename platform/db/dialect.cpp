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

namespace {

// A text to match literally in a LIKE pattern that escapes with a backslash.
QString likeLiteral(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == '\\' || c == '%' || c == '_')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Bounds around the texts that begin with text, in the case-blind order of a column's index,
// so that the index narrows the search: from the text's leading letters and digits to the
// same with the last one that can be raised by one raised ("az" to "b"). Only ASCII letters
// and digits count, whose order is the same under every collation; a text that begins
// otherwise gets no bounds, and one of only "z"s and "9"s no upper bound.
std::pair<QString, QString> prefixBounds(const QString& text)
{
    QString low;
    for (const QChar c : text) {
        if (c.unicode() >= 128 || !c.isLetterOrNumber())
            break;
        low += c.toLower();
    }
    for (QString high = low; !high.isEmpty(); high.chop(1)) {
        const char16_t last = high.back().unicode();
        if ((last >= 'a' && last < 'z') || (last >= '0' && last < '9')) {
            high.back() = QChar(last + 1);
            return {low, high};
        }
    }
    return {low, QString()};
}

} // namespace

QString Dialect::likePrefix(const QString& columnExpr, const QString& placeholder) const
{
    // SQLite's LIKE is case-blind already; PostgreSQL needs ILIKE for plain text columns.
    const char* op = m_engine == Engine::SQLite ? "LIKE" : "ILIKE";
    return QStringLiteral("%1 %2 %3 ESCAPE '\\'").arg(columnExpr, QLatin1String(op), placeholder);
}

QString Dialect::likePrefixValue(const QString& prefix)
{
    return likeLiteral(prefix) + '%';
}

QString Dialect::holdsText(const QString& textExpr, const QString& placeholder) const
{
    // SQLite's LIKE folds only A to Z: both sides are folded by the program's casefold() (the
    // value before it is bound). PostgreSQL's lower() folds every letter of its character set,
    // as ILIKE does, at half ILIKE's cost a row.
    if (m_engine == Engine::SQLite)
        return QStringLiteral("casefold(CAST(%1 AS TEXT)) LIKE %2 ESCAPE '\\'")
            .arg(textExpr, placeholder);
    return QStringLiteral("lower(CAST(%1 AS TEXT)) LIKE lower(CAST(%2 AS TEXT)) ESCAPE '\\'")
        .arg(textExpr, placeholder);
}

QString Dialect::holdsTextValue(const QString& text, bool beginsWith) const
{
    const QString literal =
        likeLiteral(m_engine == Engine::SQLite ? text.toCaseFolded() : text) + QLatin1Char('%');
    return beginsWith ? literal : QLatin1Char('%') + literal;
}

QString Dialect::beginsWith(const QString& column, const QString& text, QVariantList& params) const
{
    QString test;
    const auto [low, high] = prefixBounds(text);
    if (!low.isEmpty()) {
        test += QStringLiteral("%1 >= ? AND ").arg(column);
        params << low;
    }
    if (!high.isEmpty()) {
        test += QStringLiteral("%1 < ? AND ").arg(column);
        params << high;
    }
    if (m_engine == Engine::SQLite) {
        test += holdsText(column);
        params << holdsTextValue(text, true);
        return test;
    }
    // Beside the range, PostgreSQL's planner takes a LIKE or starts_with() for a narrow test
    // and so reads and sorts the whole range; a COALESCE it takes for one that keeps half the
    // rows, so it walks the index in order and stops at the LIMIT.
    test += QStringLiteral(
                "COALESCE(starts_with(lower(CAST(%1 AS TEXT)), lower(CAST(? AS TEXT))), false)")
                .arg(column);
    params << text;
    return test;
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

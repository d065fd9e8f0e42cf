/*
 * Turns a style into a font with its metrics and measures the width of texts set in it. A style is
 * reduced to a key, and the first use of a key builds the font and its measurements, which later
 * uses share. Widths are then gathered on demand inside const calls, so these caches change while
 * measuring and take no lock.
 */
#include "fonts.h"

#include "platform/text/shaper.h"

#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <memory>

namespace report {

namespace {

// Keeps the order of the wanted names and adds the last resort unchecked, so the list is never
// empty.
QStringList installed(const QStringList& wanted, const QString& lastResort)
{
    const QStringList families = QFontDatabase::families();
    QStringList found;
    for (const QString& family : wanted) {
        if (families.contains(family, Qt::CaseInsensitive))
            found << family;
    }
    found << lastResort;
    return found;
}

// What tells one style's font from another's: the size in hundredths of a point and the
// face switches.
quint64 fontKey(const Style& style)
{
    // Size 10.5 in bold gives 1050 * 16 + 8 = 16808. Any further style member that makeFont()
    // reads needs a bit here, or two different fonts would share one entry.
    return quint64(qRound(style.size * 100)) << 4 | quint64(style.bold) << 3 |
           quint64(style.italic) << 2 | quint64(style.underline) << 1 | quint64(style.urdu);
}

QFont makeFont(const Style& style)
{
    QFont font;
    font.setFamilies(style.urdu ? urduFamilies() : latinFamilies());
    // Urdu letters sit small in their line: one size up reads like the Latin text beside it.
    const qreal points = style.urdu ? style.size + 2 : style.size;
    font.setPixelSize(qMax(1, qRound(points * 10)));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    // width() adds up single Latin letters, which matches the drawn line only while kerning is
    // off.
    font.setKerning(style.urdu);
    return font;
}

} // namespace

QStringList latinFamilies()
{
    static const QStringList families =
        installed({QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")},
                  QStringLiteral("Sans Serif"));
    return families;
}

QStringList urduFamilies()
{
    static const QStringList families =
        installed({QStringLiteral("Noto Nastaliq Urdu"), QStringLiteral("Nafees Web Naskh"),
                   QStringLiteral("Nafees"), QStringLiteral("Noto Naskh Arabic"),
                   QStringLiteral("DejaVu Sans")},
                  QStringLiteral("Sans Serif"));
    return families;
}

StyleFont::StyleFont(const QFont& font, bool urdu)
    : font(font), metrics(font),
      m_height(urdu ? text::lineMetrics(font).height() : metrics.height())
{
    // Below 0 means not measured yet, as 0 is a possible width.
    m_latin.fill(-1);
    QString latin;
    for (char16_t c = 0x20; c <= 0xFF; ++c) {
        if (c < 0x7F || c > 0xA0)
            latin += QChar(c);
    }
    // Glyph index 0 stands for a missing letter; the height then stays 0 and measure() lays the
    // text out in full.
    if (!QRawFont::fromFont(font).glyphIndexesForString(latin).contains(0))
        m_latinLineHeight =
            metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::TextWordWrap, latin).height();
}

qreal StyleFont::width(const QString& text) const
{
    qreal total = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // One letter beyond Latin-1 drops the sum so far, and the whole text is measured as a
        // unit.
        if (u >= m_latin.size())
            return shapedWidth(text);
        float& advance = m_latin[u];
        if (advance < 0)
            advance = float(metrics.horizontalAdvance(c));
        total += advance;
    }
    return total;
}

qreal StyleFont::shapedWidth(const QString& text) const
{
    auto found = m_shaped.constFind(text);
    if (found != m_shaped.constEnd())
        return *found;
    // Rows of Urdu names would make the set grow with the report: it starts over instead.
    constexpr qsizetype kShapedKept = 512;
    if (m_shaped.size() >= kShapedKept)
        m_shaped.clear();
    const qreal width =
        text::hasArabicScript(text) ? text::lineWidth(text, font) : metrics.horizontalAdvance(text);
    m_shaped.insert(text, width);
    return width;
}

const StyleFont& styleFont(const Style& style)
{
    static QHash<quint64, std::shared_ptr<const StyleFont>> cache;
    const quint64 key = fontKey(style);
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        // The pointer keeps each StyleFont in place when the hash grows, so references handed out
        // earlier stay valid.
        found = cache.insert(key, std::make_shared<const StyleFont>(makeFont(style), style.urdu));
    }
    return **found;
}

QFont fontFor(const Style& style)
{
    return styleFont(style).font;
}

} // namespace report

#include "fonts.h"

#include <QFontDatabase>
#include <QHash>

namespace report {

namespace {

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
        installed({QStringLiteral("Nafees Nastaleeq"), QStringLiteral("Noto Nastaliq Urdu"),
                   QStringLiteral("Jameel Noori Nastaleeq"), QStringLiteral("Nafees"),
                   QStringLiteral("Nafees Web Naskh"), QStringLiteral("Noto Naskh Arabic"),
                   QStringLiteral("DejaVu Sans")},
                  QStringLiteral("Sans Serif"));
    return families;
}

QFont fontFor(const Style& style)
{
    // Styles repeat on every row: keep each font once.
    static QHash<QString, QFont> cache;
    const QString key = QStringLiteral("%1|%2%3%4%5")
                            .arg(style.size)
                            .arg(style.bold)
                            .arg(style.italic)
                            .arg(style.underline)
                            .arg(style.urdu);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;

    QFont font;
    font.setFamilies(style.urdu ? urduFamilies() : latinFamilies());
    // Urdu letters sit small in their line: one size up reads like the Latin text beside it.
    const qreal points = style.urdu ? style.size + 2 : style.size;
    font.setPixelSize(qMax(1, qRound(points * 10)));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    cache.insert(key, font);
    return font;
}

} // namespace report

#pragma once

#include "design.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <array>

namespace report {

// The font families that report texts use, best first, keeping only installed ones. Urdu
// prefers the Nastaliq face, then a Naskh face, then any font that has Arabic letters.
QStringList latinFamilies();
QStringList urduFamilies();

// The smallest size, in points, to which a text that does not fit its place is shrunk.
constexpr qreal kSmallestPoints = 6;

// A style's font in layout units (a pixel is a tenth of a point), without hinting so that
// measuring and drawing agree on every device, with its metrics. Each style's font is made
// once and kept: rows repeat the same few styles thousands of times.
struct StyleFont
{
    // An Urdu style's lines are as high as its face's own line, as the shaper sets them.
    StyleFont(const QFont& font, bool urdu);

    // The width of one line of text. Latin text is summed from the widths of its letters,
    // kept per font, which spares shaping it: report fonts do not kern.
    qreal width(const QString& text) const;

    // The height of one line of Latin-1 text as laying it out gives it; 0 when the font
    // lacks some of those letters (a fallback font would set them, at a height of its own).
    qreal latinLineHeight() const { return m_latinLineHeight; }
    // The font's own line height (metrics.height(), or the Urdu face's as the shaper sets its
    // lines), asked for by nearly every text.
    qreal height() const { return m_height; }

    QFont font;
    QFontMetricsF metrics;

private:
    qreal shapedWidth(const QString& text) const;

    mutable std::array<float, 256> m_latin;
    // Texts with other letters, as wide as shaping them found: each is shaped once, not on
    // every page or row that repeats it ("Page x of y" among them).
    mutable QHash<QString, qreal> m_shaped;
    qreal m_latinLineHeight = 0;
    qreal m_height = 0;
};
const StyleFont& styleFont(const Style& style);
QFont fontFor(const Style& style);

} // namespace report

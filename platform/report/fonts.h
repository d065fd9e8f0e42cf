#pragma once

#include "design.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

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
    QFont font;
    QFontMetricsF metrics;
};
const StyleFont& styleFont(const Style& style);
QFont fontFor(const Style& style);

} // namespace report

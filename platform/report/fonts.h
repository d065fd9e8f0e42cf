#pragma once

#include "design.h"

#include <QFont>
#include <QStringList>

namespace report {

// The font families that report texts use, best first, keeping only installed ones. Urdu
// prefers a Nastaliq face, then a Naskh face, then any font that has Arabic letters.
QStringList latinFamilies();
QStringList urduFamilies();

// The font of a style in layout units (a pixel is a tenth of a point), without hinting so
// that measuring and drawing agree on every device.
QFont fontFor(const Style& style);

} // namespace report

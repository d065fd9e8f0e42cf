#pragma once

namespace ui {

// Sizes in the screens' descriptions are given in twips (1440 to the inch). The one
// conversion of the program: 15 twips to a device-independent pixel (96 per inch); Qt scales
// pixels for high-density screens itself.
constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

} // namespace ui

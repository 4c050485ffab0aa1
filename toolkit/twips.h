// Window geometry is designed in twips: 15 twips are one device-independent pixel,
// so Qt's high-DPI scaling takes care of large screens.
#pragma once

#include <QRect>

namespace toolkit {

inline constexpr int kTwipsPerPixel = 15;

// Nearest whole pixel (15 is odd, so there are no ties).
constexpr int twipsToPixels(int twips)
{
    return (twips >= 0 ? twips + kTwipsPerPixel / 2 : twips - kTwipsPerPixel / 2) / kTwipsPerPixel;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

} // namespace toolkit

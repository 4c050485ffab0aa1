// XPM pictures with one character a pixel and #RRGGBB or None colours, read directly.
#include "toolkit/xpm_picture.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace toolkit {
namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" as an opaque colour; false for anything else.
bool readHexColour(const char* text, QRgb* colour)
{
    if (text[0] != '#' || std::strlen(text) != 7)
        return false;
    unsigned value = 0;
    for (int i = 1; i < 7; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            return false;
        // Six digits fill at most 24 bits, so the alpha byte set below stays separate: "#102030"
        // gives 0x102030, then 0xFF102030.
        value = value * 16 + unsigned(digit);
    }
    *colour = 0xFF000000U | value;
    return true;
}

} // namespace

// Each mismatch returns QImage(xpm), which reads the same lines afresh, so a picture half filled
// here is simply dropped.
QImage xpmPicture(const char* const* xpm)
{
    // "<width> <height> <colours> <characters a pixel>", and nothing after them.
    std::array<long, 4> header {};
    const char* text = xpm[0];
    for (long& number : header) {
        char* end = nullptr;
        number = std::strtol(text, &end, 10);
        if (end == text)
            return QImage(xpm);
        text = end;
    }
    const auto [width, height, colours, perPixel] = header;
    // Text left after the fourth number, such as a hotspot, also goes to Qt. The size limits come
    // before the casts to int and the allocation.
    if (*text || width <= 0 || height <= 0 || width > 4096 || height > 4096 || colours <= 0
        || colours > 256 || perPixel != 1)
        return QImage(xpm);
    std::array<QRgb, 256> table {};
    std::array<bool, 256> known {};
    bool transparent = false;
    for (int i = 1; i <= colours; ++i) {
        const char* line = xpm[i];
        // Unsigned, so that a character above 127 cannot become a negative index.
        const auto key = static_cast<unsigned char>(line[0]);
        // The key is tested first because line + 1 would lie past the end of an empty line.
        if (!key || std::strncmp(line + 1, " c ", 3) != 0)
            return QImage(xpm);
        const char* value = line + 4;
        if (std::strcmp(value, "None") == 0) {
            table[key] = 0;
            transparent = true;
        } else if (!readHexColour(value, &table[key])) {
            return QImage(xpm);
        }
        known[key] = true;
    }
    QImage image(
        int(width), int(height), transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Rows follow the header and the colour lines: with 3 colours, row 0 is xpm[4].
        const char* row = xpm[1 + colours + y];
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto key = static_cast<unsigned char>(row[x]);
            // A zero key is the row's terminator, so a short row stops here before anything beyond
            // it is read.
            if (!key || !known[key])
                return QImage(xpm);
            pixels[x] = table[key];
        }
        if (row[width])
            return QImage(xpm);
    }
    return image;
}

} // namespace toolkit

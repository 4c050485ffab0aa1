// The UTF-8 and UTF-16 conversions at the Win32 calls.
#include "base/wide_text.h"

// NOMINMAX and WIN32_LEAN_AND_MEAN come from the build (libstdc++ defines the first too).
#include <windows.h>

namespace vilkotti {
namespace {

// Converts text by way of UTF-16, sizing each result with a first Win32 call that has no output
// buffer and filling it with a second; empty input or a failed sizing call gives an empty string.
std::wstring toWideFrom(UINT codePage, DWORD flags, std::string_view text)
{
    if (text.empty())
        return {};
    const int units
        = MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), nullptr, 0);
    if (units <= 0)
        return {};
    // The explicit input length means no terminating NUL is counted in units.
    std::wstring wide(std::size_t(units), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), wide.data(), units);
    return wide;
}

} // namespace

std::wstring toWide(std::string_view utf8)
{
    // With no flags, malformed UTF-8 becomes U+FFFD instead of failing the call.
    return toWideFrom(CP_UTF8, 0, utf8);
}

std::string toUtf8(const wchar_t* text, std::size_t length)
{
    if (length == 0)
        return {};
    // CP_UTF8 requires both trailing arguments to be null.
    const int bytes
        = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string utf8(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, int(length), utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::string codePageToUtf8(unsigned codePage, std::string_view text)
{
    // In code page 1252, byte E4 becomes the unit 00E4, then bytes C3 A4.
    const std::wstring wide = toWideFrom(codePage, 0, text);
    return toUtf8(wide.data(), wide.size());
}

} // namespace vilkotti

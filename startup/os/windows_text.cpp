// UTF-8 and UTF-16 at the Win32 calls, and FormatMessage's wording of error codes.
#include "startup/os/windows_text.h"

// NOMINMAX and WIN32_LEAN_AND_MEAN come from the build (libstdc++ defines the first too).
#include <windows.h>

namespace password_os {

// Each conversion calls Win32 twice, first without an output buffer to measure and then to fill a
// string of that length; systemText sends the system's UTF-16 message through toUtf8.
std::wstring toWide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    // The explicit byte count leaves out a terminator, so the two bytes of "é" give one unit.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(units > 0 ? units : 0), L'\0');
    if (units > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), units);
    return wide;
}

std::string toUtf8(const wchar_t* text, std::size_t length)
{
    // WideCharToMultiByte rejects a zero length as an invalid parameter.
    if (length == 0)
        return {};
    const int bytes
        = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, int(length), utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::string systemText(unsigned long code)
{
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast and the
    // LocalFree below.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? toUtf8(text, length) : std::string();
    LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied", ready for callers to append to.
    while (!message.empty()
        && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '
            || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

} // namespace password_os

// The logged-in user's name on Windows: GetUserNameA, converted from the ANSI code page.
#include "toolkit/os/user_name.h"

#include <cstring>

// NOMINMAX and WIN32_LEAN_AND_MEAN come from the build (libstdc++ defines the first too).
#include <windows.h>

namespace toolkit {
namespace {

std::string ansiToUtf8(const char* text, int length)
{
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (wideLength <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), wideLength);
    const int utf8Length
        = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (utf8Length <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(utf8Length), '\0');
    WideCharToMultiByte(
        CP_UTF8, 0, wide.data(), wideLength, utf8.data(), utf8Length, nullptr, nullptr);
    return utf8;
}

} // namespace

std::string loggedInUserName()
{
    char buffer[255] {};
    DWORD length = sizeof buffer;
    if (!GetUserNameA(buffer, &length) || length == 0)
        return {};
    // The reported length counts the terminating NUL.
    return ansiToUtf8(buffer, static_cast<int>(strnlen(buffer, length)));
}

} // namespace toolkit

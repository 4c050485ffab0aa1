// FormatMessage's wording of Win32 error codes.
#include "startup/os/windows_text.h"

#include "base/wide_text.h"

// NOMINMAX and WIN32_LEAN_AND_MEAN come from the build (libstdc++ defines the first too).
#include <windows.h>

namespace password_os {

std::string systemText(unsigned long code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? vilkotti::toUtf8(text, length) : std::string();
    LocalFree(text);
    while (!message.empty()
        && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '
            || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

} // namespace password_os

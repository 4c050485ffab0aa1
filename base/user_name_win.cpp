// The logged-in user's name on Windows: GetUserNameA, converted from the ANSI code page.
#include "base/user_name.h"

#include "base/wide_text.h"

#include <cstring>

// NOMINMAX and WIN32_LEAN_AND_MEAN come from the build (libstdc++ defines the first too).
#include <windows.h>

namespace toolkit {

std::string loggedInUserName()
{
    char buffer[255] {};
    DWORD length = sizeof buffer;
    if (!GetUserNameA(buffer, &length) || length == 0)
        return {};
    // The reported length counts the terminating NUL.
    return vilkotti::codePageToUtf8(CP_ACP, std::string_view(buffer, strnlen(buffer, length)));
}

} // namespace toolkit

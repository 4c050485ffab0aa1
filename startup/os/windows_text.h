// Text at the Win32 calls of the password setting and its command: UTF-8 inside, UTF-16 at the
// calls, and the system's own wording of an error code.
#pragma once

#include <cstddef>
#include <string>

namespace password_os {

std::wstring toWide(const std::string& utf8);
std::string toUtf8(const wchar_t* text, std::size_t length);

// The system's message for a Win32 error code, without its closing full stop and line end.
std::string systemText(unsigned long code);

} // namespace password_os

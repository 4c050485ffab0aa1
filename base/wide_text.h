// UTF-8 inside the plain C++ parts, UTF-16 at the Win32 calls (Windows only): the one copy of
// the conversion both ways.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vilkotti {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(const wchar_t* text, std::size_t length);
// Text in a Windows code page (such as CP_ACP) as UTF-8.
std::string codePageToUtf8(unsigned codePage, std::string_view text);

} // namespace vilkotti

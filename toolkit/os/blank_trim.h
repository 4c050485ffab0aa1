// Trimming of the blanks (space and tab) around a text, as the setting and registry files allow.
#pragma once

#include <string_view>

namespace vilkotti {

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

constexpr std::string_view trimmedBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace vilkotti

// Trimming of the blanks (space and tab) around a text, as the setting and registry files allow,
// or of whatever other characters a reader skips around its text.
#pragma once

#include <string_view>

namespace vilkotti {

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The text without the characters around it for which `isSkipped` holds.
template<typename IsSkipped>
constexpr std::string_view trimmed(std::string_view text, IsSkipped isSkipped)
{
    while (!text.empty() && isSkipped(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSkipped(text.back()))
        text.remove_suffix(1);
    return text;
}

constexpr std::string_view trimmedBlanks(std::string_view text)
{
    return trimmed(text, isBlank);
}

} // namespace vilkotti

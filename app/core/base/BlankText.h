#pragma once

#include <string_view>

namespace dorvilex::core {

// The blanks of the C locale (space, tab, the line breaks, form feed,
// vertical tab), for readers of lines from files that must not depend on
// the user's locale.
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// `s` without the blanks at either end.
inline std::string_view trimmedBlanks(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

}  // namespace dorvilex::core

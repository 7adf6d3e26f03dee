#pragma once

#include <string_view>

// The characters a printer's line is split on, shared by the Marlin parser and
// the Klipper macro reader so that both read a line alike.
namespace dorvilex::printer::gcode_text {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

inline std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

}  // namespace dorvilex::printer::gcode_text

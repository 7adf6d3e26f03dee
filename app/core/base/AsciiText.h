#pragma once

#include <cctype>
#include <string_view>

namespace dorvilex::core {

// The text without the ASCII white space (space, tab, line breaks, vertical
// tab, form feed) at its ends; what is inside stays.
inline std::string_view trimAscii(std::string_view text)
{
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace dorvilex::core

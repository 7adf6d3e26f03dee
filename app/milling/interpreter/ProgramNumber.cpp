#include "app/milling/interpreter/ProgramNumber.h"

namespace dorvilex::milling {

std::optional<int> programNumberOf(std::string_view line)
{
    std::size_t pos = 0;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    if (pos < line.size() && line[pos] == '%')
        return std::nullopt;
    if (pos >= line.size() || (line[pos] != 'O' && line[pos] != 'o' && line[pos] != ':'))
        return std::nullopt;
    ++pos;
    long long number = 0;
    std::size_t digits = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        // Eight digits at most: FANUC's longest program number.
        if (++digits > 8)
            return std::nullopt;
        number = number * 10 + (line[pos] - '0');
        ++pos;
    }
    if (digits == 0)
        return std::nullopt;
    // A letter straight after the digits makes it another word ("O1X5" is no header).
    if (pos < line.size()
        && ((line[pos] >= 'A' && line[pos] <= 'Z') || (line[pos] >= 'a' && line[pos] <= 'z')))
        return std::nullopt;
    return static_cast<int>(number);
}

}  // namespace dorvilex::milling

#include "app/milling/interpreter/MacroCall.h"

#include <charconv>
#include <cstring>

namespace dorvilex::milling {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A value as the block parser reads it back exactly: plain digits, always a
// point (X5 and X5. may differ on a control).
void appendValue(std::string& out, double value)
{
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.append(buffer, written.ptr);
    if (std::memchr(buffer, '.', static_cast<std::size_t>(written.ptr - buffer)) == nullptr)
        out += '.';
}

}  // namespace

int macroArgumentVariable(char letter)
{
    switch (upperCase(letter)) {
    case 'A':
        return 1;
    case 'B':
        return 2;
    case 'C':
        return 3;
    case 'I':
        return 4;
    case 'J':
        return 5;
    case 'K':
        return 6;
    case 'D':
        return 7;
    case 'E':
        return 8;
    case 'F':
        return 9;
    case 'H':
        return 11;
    case 'M':
        return 13;
    case 'Q':
        return 17;
    case 'R':
        return 18;
    case 'S':
        return 19;
    case 'T':
        return 20;
    case 'U':
        return 21;
    case 'V':
        return 22;
    case 'W':
        return 23;
    case 'X':
        return 24;
    case 'Y':
        return 25;
    case 'Z':
        return 26;
    default:
        return 0;
    }
}

std::string readMacroArguments(std::string_view raw, MacroLocals& locals)
{
    std::size_t at = 0;
    while (at < raw.size()) {
        if (raw[at] == ' ' || raw[at] == '\t') {
            ++at;
            continue;
        }
        const std::size_t start = at;
        const char letter = upperCase(raw[at]);
        // A word runs to the next letter; what starts with no letter, to the next blank.
        const bool lettered = isLetter(letter);
        std::size_t end = at + 1;
        while (end < raw.size() && raw[end] != ' ' && raw[end] != '\t' && (!lettered || !isLetter(raw[end])))
            ++end;
        const std::string_view word = raw.substr(start, end - start);
        at = end;
        double value = 0.0;
        const char* first = word.data() + 1;
        const char* last = word.data() + word.size();
        if (first != last && *first == '+')
            ++first;
        const auto read = std::from_chars(first, last, value);
        if (!lettered || first == last || read.ec != std::errc() || read.ptr != last)
            return std::string(word);
        if (letter == 'G') {
            if (value != 65.0)
                return std::string(word);
            continue;
        }
        if (const int variable = macroArgumentVariable(letter))
            locals[static_cast<std::size_t>(variable - 1)] = value;
    }
    return {};
}

bool substituteMacroLocals(std::string_view line, const MacroLocals& locals, std::string& out)
{
    bool given = false;
    std::string result;
    std::size_t copied = 0;
    int comment = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '(')
            ++comment;
        else if (c == ')' && comment > 0)
            --comment;
        if (c != '#' || comment > 0)
            continue;
        // The address letter, with the value's sign between it and the #.
        std::size_t letterAt = at;
        const bool negative = letterAt > 0 && line[letterAt - 1] == '-';
        if (letterAt > 0 && (line[letterAt - 1] == '-' || line[letterAt - 1] == '+'))
            --letterAt;
        if (letterAt == 0 || !isLetter(line[letterAt - 1]))
            continue;
        --letterAt;
        std::size_t end = at + 1;
        int number = 0;
        while (end < line.size() && isDigit(line[end]) && number <= kMacroLocalCount)
            number = number * 10 + (line[end++] - '0');
        if (end == at + 1 || number < 1 || number > kMacroLocalCount
            || (end < line.size() && (isDigit(line[end]) || line[end] == '.' || line[end] == '[')))
            continue;
        result.append(line.substr(copied, letterAt - copied));
        if (const std::optional<double>& value = locals[static_cast<std::size_t>(number - 1)]) {
            result += line[letterAt];
            appendValue(result, negative ? -*value : *value);
        }
        copied = end;
        at = end - 1;
        given = true;
    }
    if (!given)
        return false;
    result.append(line.substr(copied));
    out = std::move(result);
    return true;
}

}  // namespace dorvilex::milling

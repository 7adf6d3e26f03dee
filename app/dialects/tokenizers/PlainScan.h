#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The byte-level pieces of the tokenizers' quick scans, which read the common
// plain lines without the patterns (not part of their API). Inline: they run
// on every line of a long program.
namespace dorvilex::dialects::detail {

// The blanks of std::isspace in the C locale.
inline bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

inline bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The end of the run of digits at pos.
inline std::size_t digitsEnd(std::string_view s, std::size_t pos)
{
    while (pos < s.size() && isDigitChar(s[pos]))
        ++pos;
    return pos;
}

// "\d+\.?\d*|\.\d+" at pos: its end, or npos.
inline std::size_t unsignedNumberEnd(std::string_view s, std::size_t pos)
{
    if (pos < s.size() && isDigitChar(s[pos])) {
        pos = digitsEnd(s, pos);
        return pos < s.size() && s[pos] == '.' ? digitsEnd(s, pos + 1) : pos;
    }
    if (pos + 1 < s.size() && s[pos] == '.' && isDigitChar(s[pos + 1]))
        return digitsEnd(s, pos + 1);
    return std::string_view::npos;
}

// Digits only, at most nine (they read as an int).
inline std::optional<int> digitsValue(std::string_view digits)
{
    if (digits.empty() || digits.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (!isDigitChar(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Where `text` starts and ends without the blanks around it; equal when it is
// all blanks.
inline std::pair<std::size_t, std::size_t> blankTrimmed(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlankChar(text[begin]))
        ++begin;
    while (end > begin && isBlankChar(text[end - 1]))
        --end;
    return {begin, end};
}

// The run of non-blanks at or after `from`, which moves past the blanks before
// it; empty at the end.
inline std::string_view blankToken(std::string_view all, std::size_t& from)
{
    while (from < all.size() && isBlankChar(all[from]))
        ++from;
    std::size_t to = from;
    while (to < all.size() && !isBlankChar(all[to]))
        ++to;
    return all.substr(from, to - from);
}

// `line` in upper case into `text`, byte for byte, when every byte is ASCII
// and `allowed` takes it in upper case; false at the first byte refused, the
// text then half written.
template <typename Allowed>
bool upperInto(std::string_view line, std::string& text, Allowed allowed)
{
    text.resize(line.size());
    char* const dst = text.data();  // a local: stores through it would reload the string
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
        const char up = upperAscii(c);
        if (!allowed(up))
            return false;
        dst[i] = up;
    }
    return true;
}

}  // namespace dorvilex::dialects::detail

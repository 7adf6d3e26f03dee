/*
 * Turns one line of G-code into a MarlinBlock. parseMarlinLine cuts comments and the checksum,
 * copying the line only when it holds a closed parenthesis, and hands the rest to parseCleaned.
 * That drops a line number, reads the leading G, M or T code and then the letter words, or keeps
 * the rest as text for some M codes. No state is kept between calls.
 */
#include "app/printer/gcode/MarlinBlock.h"

#include "app/core/base/BlankText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace dorvilex::printer {

namespace {

using core::isBlank;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Slots and mask bits are counted from 'A', so a lower-case letter must be folded before it
// reaches them.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::size_t skipDigits(std::string_view s, std::size_t i)
{
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

// Reads the number as a real; false for a text that does not read (an
// overflowing exponent), so the caller drops the word.
bool readReal(std::string_view s, double& out)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // All characters must be consumed and the value finite; otherwise the caller skips the word.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Rounds half away from zero; a code number beyond int has no meaning and
// saturates rather than overflowing.
int roundCode(double v)
{
    // The limits are tested before the cast, since casting a value outside int would be undefined.
    // A fraction is rounded away: 92.1 gives 92.
    constexpr double kLimit = static_cast<double>(std::numeric_limits<int>::max());
    if (v >= kLimit)
        return std::numeric_limits<int>::max();
    if (v <= -kLimit)
        return -std::numeric_limits<int>::max();
    return static_cast<int>(std::lround(v));
}

// Length of "[-+]?\d*\.?\d+(?:[eE][-+]?\d+)?" at i, 0 when it does not match.
std::size_t matchNumber(std::string_view s, std::size_t i)
{
    std::size_t p = i;
    if (p < s.size() && (s[p] == '-' || s[p] == '+'))
        ++p;
    const std::size_t intEnd = skipDigits(s, p);
    std::size_t end;
    // A point counts only with a digit behind it: "10." matches just "10", while ".5" matches
    // whole because the digits before the point may be missing.
    if (intEnd < s.size() && s[intEnd] == '.' && intEnd + 1 < s.size() && isDigit(s[intEnd + 1]))
        end = skipDigits(s, intEnd + 1);
    else if (intEnd > p)
        end = intEnd;
    else
        return 0;
    // The exponent joins only if digits follow. "X1E" is X = 1 and a bare E, but "X1E5" is X =
    // 100000; a blank before the E keeps the two words apart.
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        std::size_t q = end + 1;
        if (q < s.size() && (s[q] == '-' || s[q] == '+'))
            ++q;
        const std::size_t expEnd = skipDigits(s, q);
        if (expEnd > q)
            end = expEnd;
    }
    return end - i;
}

bool carriesText(int m)
{
    // What follows these codes is kept whole. Read as words, the message in "M117 Hello" would
    // scatter into letter flags.
    switch (m) {
    case 117:
    case 118:
    case 23:
    case 28:
    case 30:
    case 32:
    case 33:
    case 36:
    case 928:
        return true;
    default:
        return false;
    }
}

void parseCleaned(std::string_view rest, MarlinBlock& block)
{
    rest = core::trimmedBlanks(rest);
    if (rest.empty())
        return;
    // N is dropped only with a digit right behind it: "N10 G1 X5" goes on as "G1 X5".
    if ((rest.front() == 'N' || rest.front() == 'n') && rest.size() > 1 && isDigit(rest[1])) {
        std::size_t i = skipDigits(rest, 1);
        while (i < rest.size() && isBlank(rest[i]))
            ++i;
        rest.remove_prefix(i);
    }
    if (!rest.empty()) {
        const char letter = upper(rest.front());
        if (letter == 'G' || letter == 'M' || letter == 'T') {
            std::size_t i = 1;
            while (i < rest.size() && isBlank(rest[i]))
                ++i;
            const std::size_t intEnd = skipDigits(rest, i);
            if (intEnd > i) {
                std::size_t end = intEnd;
                if (end + 1 < rest.size() && rest[end] == '.' && isDigit(rest[end + 1]))
                    end = skipDigits(rest, end + 1);
                double v = 0.0;
                if (readReal(rest.substr(i, end - i), v)) {
                    const int code = roundCode(v);
                    (letter == 'G' ? block.g : letter == 'M' ? block.m : block.t) = code;
                }
                rest = core::trimmedBlanks(rest.substr(end));
                // An empty rest leaves text unset, so the reader can tell no text from some.
                if (letter == 'M' && block.m && carriesText(*block.m)) {
                    if (!rest.empty())
                        block.text = std::string(rest);
                    return;
                }
            }
        }
    }
    std::size_t i = 0;
    while (i < rest.size()) {
        if (!isLetter(rest[i])) {
            ++i;
            continue;
        }
        const char letter = upper(rest[i]);
        std::size_t p = i + 1;
        // Blanks between letter and number are allowed, so "X 10" reads like "X10".
        while (p < rest.size() && isBlank(rest[p]))
            ++p;
        const std::size_t len = matchNumber(rest, p);
        i = p + len;
        if (len == 0) {
            // A bare T is left out unless a tool number was already read; other bare letters are
            // recorded as flags.
            if (letter == 'T' && !block.t)
                continue;
            block.flagMask |= MarlinBlock::bit(letter);
            continue;
        }
        double v = 0.0;
        if (!readReal(rest.substr(p, len), v))
            continue;
        // T selects a tool only when no code came before it. In "M104 T1 S200" the T lands in
        // values and t stays empty.
        if (letter == 'T' && !block.g && !block.m && !block.t)
            block.t = roundCode(v);
        else if (letter == 'G' && !block.g)
            block.g = roundCode(v);
        else if (letter == 'M' && !block.m)
            block.m = roundCode(v);
        else {
            // A letter given twice keeps its last number: "X1 X2" gives 2.
            block.paramMask |= MarlinBlock::bit(letter);
            block.values[static_cast<std::size_t>(letter - 'A')] = v;
        }
    }
}

}  // namespace

MarlinBlock parseMarlinLine(std::string_view line)
{
    MarlinBlock block;
    // The ";" is cut first, so parentheses and stars behind it have no say in the steps below.
    if (const auto semicolon = line.find(';'); semicolon != std::string_view::npos)
        line = line.substr(0, semicolon);
    const auto open = line.find('(');
    if (open == std::string_view::npos || line.find(')', open) == std::string_view::npos) {
        // The checksum starts at the star: "N3 G28*22" goes on as "N3 G28".
        if (const auto star = line.find('*'); star != std::string_view::npos)
            line = line.substr(0, star);
        parseCleaned(line, block);
        return block;
    }
    // Each closed parenthesis comment becomes one blank; the copy lives on
    // the stack for the usual line lengths.
    char stackBuffer[512];
    std::string heapBuffer;
    char* out = stackBuffer;
    // The copy never outgrows the line, as a comment of two or more characters shrinks to one
    // blank, so line.size() is room enough.
    if (line.size() > sizeof stackBuffer) {
        heapBuffer.resize(line.size());
        out = heapBuffer.data();
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '(') {
            const auto close = line.find(')', i + 1);
            if (close != std::string_view::npos) {
                // The blank keeps neighbours apart: "X1(a)2" must not turn into "X12".
                out[n++] = ' ';
                i = close + 1;
                continue;
            }
        }
        out[n++] = line[i++];
    }
    std::string_view cleaned(out, n);
    // Searching after the comments are gone means a star inside one does not cut the line: "G1
    // (a*b) X5" keeps its X5.
    if (const auto star = cleaned.find('*'); star != std::string_view::npos)
        cleaned = cleaned.substr(0, star);
    // cleaned points into the local buffers, but the block copies any text it keeps and so
    // outlives them.
    parseCleaned(cleaned, block);
    return block;
}

}  // namespace dorvilex::printer

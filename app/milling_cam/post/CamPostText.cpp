/*
 * Takes ISO toolpath text apart and turns numbers back into text. A text goes through
 * splitProgramLines, then toolpathLines, which separates code from comments; splitWords cuts the
 * code into words, and letterNumber followed by parseNumberText turns a word into a value. The
 * line, trim and letterNumber results are views, so the text they were cut from must outlive them.
 * Character tests are plain ASCII and do not depend on the locale.
 */
#include "app/milling_cam/post/CamPostText.h"

#include "app/core/base/NumberText.h"

#include <charconv>

namespace dorvilex::milling_cam {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Blanks collapsed into one, trimmed, upper case.
std::string collapsedUpper(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool gap = false;
    for (char c : text) {
        if (isBlank(c)) {
            // A run of blanks is only remembered here and written when the next visible character
            // arrives. Leading blanks are dropped because the output is still empty, trailing ones
            // because nothing follows them.
            gap = !out.empty();
            continue;
        }
        if (gap)
            out += ' ';
        gap = false;
        out += upperAscii(c);
    }
    return out;
}

std::string trimmedZeros(std::string s)
{
    // Zeros are stripped only behind a decimal point: "100.0000" becomes "100", while a plain
    // "100" must keep its zeros.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    // A tiny negative value arrives as "-0.0000" and has been cut to "-0" by now.
    if (s == "-0")
        s = "0";
    return s;
}

}  // namespace

std::vector<std::string_view> splitProgramLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        // The "\n" of a "\r\n" pair is skipped; otherwise each such line end would add an empty
        // line and shift the line numbers used in messages.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The rest is added even when it is empty, so "A\n" gives "A" and "". writeIsoProgram relies
    // on that to notice a final newline.
    lines.push_back(text.substr(start));
    return lines;
}

std::string_view trimmedText(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool someLineBegins(const std::vector<std::string_view>& lines, std::string_view upperPrefix)
{
    for (std::string_view line : lines) {
        line = trimmedText(line);
        if (line.size() < upperPrefix.size())
            continue;
        bool same = true;
        // Only the line's side is upper-cased, so a prefix holding lower-case letters would match
        // nothing.
        for (std::size_t i = 0; same && i < upperPrefix.size(); ++i)
            same = upperAscii(line[i]) == upperPrefix[i];
        if (same)
            return true;
    }
    return false;
}

CodeAndComment splitCodeAndComment(std::string_view line)
{
    std::string code, comments;
    // Counts open parentheses, so nested comments stay comment text. Each inner bracket becomes a
    // blank, as does the start of a later comment: "(A(B)C)" and "(A) (B) (C)" both give "A B C".
    // An unclosed "(" makes the rest of the line a comment.
    int depth = 0;
    for (char c : line) {
        if (c == '(') {
            if (depth == 0 && !comments.empty())
                comments += ' ';
            else if (depth > 0)
                comments += ' ';
            ++depth;
        } else if (c == ')') {
            // A ")" outside any comment closes nothing and goes.
            if (depth > 0)
                --depth;
            if (depth > 0)
                comments += ' ';
        } else if (depth > 0) {
            comments += c;
        } else {
            code += upperAscii(c);
        }
    }
    CodeAndComment out;
    out.code = std::string(trimmedText(code));
    std::string comment = collapsedUpper(comments);
    if (!comment.empty())
        out.comment = std::move(comment);
    return out;
}

std::vector<ToolpathLine> toolpathLines(const std::vector<std::string_view>& lines)
{
    std::vector<ToolpathLine> out;
    int number = 0;
    for (std::string_view raw : lines) {
        // Counted before the skip below, so blank lines and "%" still use up a number and the
        // messages match the source text.
        ++number;
        const std::string_view line = trimmedText(raw);
        if (line.empty() || line == "%")
            continue;
        out.push_back({number, splitCodeAndComment(line)});
    }
    return out;
}

bool opensWithProgramNumber(std::string_view code)
{
    return code.size() >= 2 && code[0] == 'O' && isAsciiDigit(code[1]);
}

std::string sanitizeControlLabel(std::string_view label)
{
    std::string kept;
    kept.reserve(label.size());
    for (char c : label) {
        const char u = upperAscii(c);
        const bool allowed = (u >= 'A' && u <= 'Z') || isAsciiDigit(u) || u == ' ' || u == '.' || u == '-'
                             || u == '/' || u == '+' || u == '_';
        // A refused character becomes a blank and is not just removed, so its neighbours stay
        // apart: "A(B)" gives "A B", not "AB".
        kept += allowed ? u : ' ';
    }
    return collapsedUpper(kept);
}

void splitWords(std::string_view code, std::vector<std::string>& out)
{
    out.clear();
    // The word being filled, null between words. Growing the vector may move its strings, so the
    // pointer is taken anew after each emplace_back.
    std::string* word = nullptr;
    char previous = ' ';
    for (char c : code) {
        if (isBlank(c)) {
            word = nullptr;
            previous = ' ';
            continue;
        }
        // In "G41D01" the D follows the digit 1 and opens a second word. A letter after a letter
        // or a sign does not, so "GOTO" and "X-5" stay whole.
        if (!word || (isLetter(c) && (isAsciiDigit(previous) || previous == '.'))) {
            out.emplace_back();
            word = &out.back();
        }
        *word += c;
        previous = c;
    }
}

std::optional<std::string_view> letterNumber(std::string_view word, char letter)
{
    if (word.size() < 2 || word[0] != letter)
        return std::nullopt;
    std::string_view number = word.substr(1);
    // A leading minus must be followed by something: "X-10.5" gives "-10.5", "X-" gives none.
    // Points are not counted here, so "X1.2.3" passes and is left for parseNumberText to refuse.
    std::size_t i = number[0] == '-' ? 1 : 0;
    if (i == number.size())
        return std::nullopt;
    for (; i < number.size(); ++i)
        if (!isAsciiDigit(number[i]) && number[i] != '.')
            return std::nullopt;
    return number;
}

bool isLetterDigits(std::string_view word, char letter)
{
    if (word.size() < 2 || word[0] != letter)
        return false;
    for (std::size_t i = 1; i < word.size(); ++i)
        if (!isAsciiDigit(word[i]))
            return false;
    return true;
}

bool isCode(std::string_view word, char letter, int value)
{
    // One leading zero for a one-digit code: "G2" and "G02", never "G002".
    if (word.size() < 2 || word[0] != letter)
        return false;
    std::string_view digits = word.substr(1);
    // "G02" loses its zero and reads as 2, and "G00" becomes "0". "G002" has three digits, keeps
    // its zeros and is refused by the next test.
    if (digits.size() == 2 && digits[0] == '0')
        digits.remove_prefix(1);
    if (digits.size() > 1 && digits[0] == '0')
        return false;
    int read = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), read);
    // The whole text must be used up: for "G54.1" the integer read stops at the point, so it does
    // not count as G54.
    return ec == std::errc() && end == digits.data() + digits.size() && read == value;
}

bool hasCode(const std::vector<std::string>& words, char letter, int value)
{
    for (const std::string& w : words)
        if (isCode(w, letter, value))
            return true;
    return false;
}

std::optional<double> parseNumberText(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    int points = 0, digits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.')
            ++points;
        else if (isAsciiDigit(c))
            ++digits;
        else if (!(c == '-' && i == 0))
            return std::nullopt;
    }
    // At least one digit is required, which refuses "." and "-"; a minus anywhere but in front was
    // refused in the loop.
    if (points > 1 || digits == 0)
        return std::nullopt;
    // from_chars reads ".5" and "10." as the controls do, whatever the locale.
    const bool negative = text[0] == '-';
    const std::string_view body = negative ? text.substr(1) : text;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // A number outside the range of a double also ends here as none.
    if (ec != std::errc() || end != body.data() + body.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::string formatPlainNumber(double value) { return trimmedZeros(core::formatFixed(value, 4)); }

std::string formatSignedNumber(double value)
{
    std::string s = formatPlainNumber(value);
    // The sign is taken from the rounded text, not from the value, so -0.00001 gives "+0" and not
    // "-0".
    return s.front() == '-' ? s : "+" + s;
}

}  // namespace dorvilex::milling_cam

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The line, word and number forms every milling CAM writer shares. The
// toolpath a writer reads is ISO text; a word is a run of non-blank
// characters of a line's code, upper case.
namespace dorvilex::milling_cam {

inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "\r\n" and a lone "\r" read as "\n"; an empty text is one empty line.
std::vector<std::string_view> splitProgramLines(std::string_view text);
std::string_view trimmedText(std::string_view text);
// Some line, its leading blanks removed and upper-cased, begins with the prefix.
bool someLineBegins(const std::vector<std::string_view>& lines, std::string_view upperPrefix);

struct CodeAndComment {
    // Outside the parentheses, upper case, trimmed.
    std::string code;
    // Inside them, upper case, brackets blanked, blanks collapsed; none when nothing is left.
    std::optional<std::string> comment;
};
CodeAndComment splitCodeAndComment(std::string_view line);

// A line of the toolpath that a writer turns into blocks: neither blank nor
// "%". `number` counts every line from 1, for the messages.
struct ToolpathLine {
    int number;
    CodeAndComment text;
};
std::vector<ToolpathLine> toolpathLines(const std::vector<std::string_view>& lines);
// The code opens with a program number: "O" and a digit.
bool opensWithProgramNumber(std::string_view code);

// Upper case; only A-Z, 0-9, blank, ".", "-", "/", "+", "_" kept, the rest a
// blank; blanks collapsed, trimmed. "Fanuc 0i-MF (Plus)" -> "FANUC 0I-MF PLUS".
std::string sanitizeControlLabel(std::string_view label);

// The words of a code text into `out` (cleared). A word glued to the next
// ("G41D01", "X10.Y5.") is two words: a letter after a digit or a point
// starts a new one, as every control reads it.
void splitWords(std::string_view code, std::vector<std::string>& out);

// The word is `letter` then a number text ("-?[\d.]+"); its number text.
std::optional<std::string_view> letterNumber(std::string_view word, char letter);
// The word is `letter` then digits only.
bool isLetterDigits(std::string_view word, char letter);
// G or M words by value with an optional leading zero: isCode("G02", 'G', 2).
bool isCode(std::string_view word, char letter, int value);
bool hasCode(const std::vector<std::string>& words, char letter, int value);

// A number text read as a double: digits with at most one point, an
// optional "-"; none for "1.2.3" or ".".
std::optional<double> parseNumberText(std::string_view text);

// Four decimals, halves away from zero, trailing zeros and point removed,
// "-0" as "0": 1.5 -> "1.5", -0.00001 -> "0".
std::string formatPlainNumber(double value);
// formatPlainNumber with "+" before a value that is not negative: 2 -> "+2".
std::string formatSignedNumber(double value);

}  // namespace dorvilex::milling_cam

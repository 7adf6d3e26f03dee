/*
 * Rewrites a toolpath for the ISO controls while keeping its order of lines. writeIsoProgram scans
 * the whole program first, for an existing header and for a home return after the last cut, since
 * both decide what is inserted later. It then goes line by line: program numbers are normalized,
 * the first end line may get a retract in front of it, and other lines pass through
 * rewriteIsoLine. The tests look at code without comments, while the output keeps comments as they
 * were written.
 */
#include "app/milling_cam/post/CamPostProcessor.h"
#include "app/milling_cam/post/CamPostText.h"

namespace dorvilex::milling_cam {

namespace {

bool isUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isDecimalAddress(char c)
{
    // Addresses left out keep their integers: "S1200", "T5", "G1" and "M30" gain no point.
    switch (c) {
    case 'X':
    case 'Y':
    case 'Z':
    case 'I':
    case 'J':
    case 'K':
    case 'R':
    case 'Q':
    case 'F':
    case 'A':
    case 'B':
    case 'C':
    case 'U':
    case 'V':
    case 'W':
        return true;
    default:
        return false;
    }
}

// Code upper-cased, an integer after an address not preceded by a letter
// given its point: "x10 g01" -> "X10. G01".
void appendCode(std::string& out, std::string_view code)
{
    const std::size_t start = out.size();
    for (char c : code)
        out += upperAscii(c);
    std::string_view piece(out);
    piece.remove_prefix(start);
    // The result is built apart because piece is a view into out; changing out during the loop
    // could leave that view dangling. Only the part from start on is replaced, so text appended
    // earlier stays as it was.
    std::string result;
    result.reserve(piece.size() + 8);
    std::size_t i = 0;
    while (i < piece.size()) {
        const char c = piece[i];
        // A letter in front means the address letter is part of a longer word, so "MAX10" is left
        // alone.
        const bool afterLetter = i > 0 && isUpperLetter(piece[i - 1]);
        if (isDecimalAddress(c) && !afterLetter) {
            std::size_t j = i + 1;
            if (j < piece.size() && piece[j] == '-')
                ++j;
            const std::size_t digits = j;
            while (j < piece.size() && isAsciiDigit(piece[j]))
                ++j;
            // "X-10" becomes "X-10.". In "X10.5" a point already follows the digits, so "X10" is
            // copied as it is and ".5" comes after it as ordinary characters. An address without
            // digits is copied unchanged too.
            if (j > digits && !(j < piece.size() && piece[j] == '.')) {
                result.append(piece.substr(i, j - i));
                result += '.';
                i = j;
                continue;
            }
            result.append(piece.substr(i, j - i));
            i = j;
            continue;
        }
        result += c;
        ++i;
    }
    out.resize(start);
    out += result;
}

// The code of a line as the end and cut tests read it: comments gone, an
// unclosed "(" ending it, upper case, trimmed.
std::string lineCode(std::string_view line)
{
    std::string code;
    // Depth counting removes nested comments whole. A ")" with no open "(" stays in the code here,
    // whereas splitCodeAndComment drops it.
    int depth = 0;
    for (char c : line) {
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        else if (depth == 0)
            code += upperAscii(c);
    }
    return std::string(trimmedText(code));
}

// Whole words of a code by their own boundaries (a letter, digit or "_" on
// neither side), as a program's words are found in it.
bool isWordChar(char c) { return isUpperLetter(c) || isAsciiDigit(c) || c == '_' || (c >= 'a' && c <= 'z'); }

bool hasBoundedCode(std::string_view code, std::string_view letters, std::initializer_list<int> values,
                    bool optionalZero)
{
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code.compare(i, letters.size(), letters) != 0 || (i > 0 && isWordChar(code[i - 1])))
            continue;
        std::size_t j = i + letters.size();
        const std::size_t digitsAt = j;
        // All digits are read before comparing, so "G17" is 17 and does not match a search for 1.
        while (j < code.size() && isAsciiDigit(code[j]))
            ++j;
        if (j == digitsAt || (j < code.size() && isWordChar(code[j])))
            continue;
        std::string_view digits = code.substr(digitsAt, j - digitsAt);
        // With optionalZero "G01" matches 1; without it the digits must be spelled exactly as the
        // value prints.
        if (optionalZero && digits.size() == 2 && digits[0] == '0')
            digits.remove_prefix(1);
        for (int v : values)
            if (digits == std::to_string(v))
                return true;
    }
    return false;
}

bool isEndLine(const std::string& code)
{
    // "^M0?(2|30)\b": the first word.
    if (code.size() < 2 || code[0] != 'M')
        return false;
    std::size_t j = 1;
    while (j < code.size() && isAsciiDigit(code[j]))
        ++j;
    // "M30" and "M02" end a program; "M3" and "M300" do not, because the digits are compared as a
    // whole.
    if (j < code.size() && isWordChar(code[j]))
        return false;
    const std::string_view digits = std::string_view(code).substr(1, j - 1);
    return digits == "2" || digits == "02" || digits == "30";
}

// A cut needs both a G1, G2 or G3 and an X, Y or Z with a number: "G1 X5." is one, while "G1 F200"
// and the rapid "G0 X5." are not.
bool isCutLine(const std::string& code)
{
    if (!hasBoundedCode(code, "G", {1, 2, 3}, true))
        return false;
    for (std::size_t i = 0; i + 1 < code.size(); ++i) {
        if (code[i] != 'X' && code[i] != 'Y' && code[i] != 'Z')
            continue;
        std::size_t j = i + 1;
        // Blanks and a minus may stand between the axis and its number, which may also start with
        // a point: "X -5" and "Z.5" both count.
        while (j < code.size() && (code[j] == ' ' || code[j] == '\t'))
            ++j;
        if (j < code.size() && code[j] == '-')
            ++j;
        if (j < code.size() && (isAsciiDigit(code[j]) || code[j] == '.'))
            return true;
    }
    return false;
}

bool hasHomeReturnAfterLastCut(const std::vector<std::string_view>& lines)
{
    // Index of the line behind the last cut. It stays 0 in a program without cuts, so the whole
    // program is then searched. A home return before the last cut does not count, because the tool
    // goes back to work after it.
    std::size_t after = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (isCutLine(lineCode(lines[i])))
            after = i + 1;
    for (std::size_t i = after; i < lines.size(); ++i)
        if (hasBoundedCode(lineCode(lines[i]), "G", {28, 30, 53}, false))
            return true;
    return false;
}

bool isProgramNumberLine(std::string_view line)
{
    // Only the first two characters are looked at, so the line must be trimmed first. "O1234
    // (PART)" counts, with its comment.
    return line.size() >= 2 && (line[0] == 'O' || line[0] == 'o') && isAsciiDigit(line[1]);
}

}  // namespace

std::vector<std::string> camPostHeader(const CamPostTarget& target)
{
    // Sanitizing turns parentheses in the label into blanks, so the label cannot close the header
    // comment early.
    std::vector<std::string> lines{"(TARGET CONTROL: " + sanitizeControlLabel(target.label) + ")"};
    if (target.isMazak())
        lines.emplace_back("(EIA/ISO PROGRAM - NOT MAZATROL)");
    return lines;
}

std::string rewriteIsoLine(std::string_view line)
{
    if (line.empty() || line == "%")
        return std::string(line);
    std::string out;
    out.reserve(line.size() + 8);
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t open = line.find('(', i);
        if (open == std::string_view::npos) {
            appendCode(out, line.substr(i));
            break;
        }
        appendCode(out, line.substr(i, open - i));
        const std::size_t close = line.find(')', open);
        // An unclosed "(" makes the rest of the line a comment, copied without change.
        if (close == std::string_view::npos) {
            out.append(line.substr(open));
            break;
        }
        out.append(line.substr(open, close - open + 1));
        i = close + 1;
    }
    return out;
}

std::string writeIsoProgram(std::string_view toolpath, const CamPostTarget& target)
{
    std::vector<std::string_view> lines = splitProgramLines(toolpath);
    bool endsWithNewline = false;
    // A blank last piece means the text ended in a newline. It is taken off, so that it does not
    // become a line of its own, and the newline is put back at the end. An empty text thus gives
    // the header and a newline.
    if (!lines.empty() && trimmedText(lines.back()).empty()) {
        lines.pop_back();
        endsWithNewline = true;
    }
    bool headerPresent = someLineBegins(lines, "(TARGET CONTROL:");
    // Must be known before the loop, which decides about the retract when it reaches the end line.
    const bool homeReturn = hasHomeReturnAfterLastCut(lines);
    const std::vector<std::string> header = camPostHeader(target);

    std::vector<std::string> out;
    out.reserve(lines.size() + 4);
    bool endHandled = false;
    bool headerWritten = false;
    for (std::string_view raw : lines) {
        const std::string_view line = trimmedText(raw);
        if (isProgramNumberLine(line)) {
            out.push_back(dialects::normalizeProgramNumber(line, target.profile));
            // The header goes right behind the first program number. Setting the flag keeps it
            // from being repeated when a later line also opens with a program number.
            if (!headerPresent) {
                out.insert(out.end(), header.begin(), header.end());
                headerPresent = headerWritten = true;
            }
            continue;
        }
        if (!endHandled && isEndLine(lineCode(line))) {
            if (!homeReturn) {
                // In incremental mode (G91) the Z0. is a zero distance, so G28 takes Z home
                // straight from where it stands. In absolute mode it would first go to Z zero. G90
                // restores absolute mode.
                out.emplace_back("G91 G28 Z0.");
                out.emplace_back("G90");
            }
            out.emplace_back(line);
            // Only the first end line gets the retract; a later one is handled like any other
            // line.
            endHandled = true;
            continue;
        }
        out.push_back(rewriteIsoLine(line));
    }
    if (!headerPresent && !headerWritten) {
        // Without a program number the header goes to the top, but below an opening "%", which has
        // to stay the first line.
        const auto at = !out.empty() && trimmedText(out.front()) == "%" ? out.begin() + 1 : out.begin();
        out.insert(at, header.begin(), header.end());
    }
    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Newlines go between lines, not after the last, and are "\n" whichever line ends the
        // input had.
        if (i > 0)
            text += '\n';
        text += out[i];
    }
    if (endsWithNewline)
        text += '\n';
    return text;
}

}  // namespace dorvilex::milling_cam

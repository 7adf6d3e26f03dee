#include "app/dialects/iso/IsoBlockParser.h"

#include "app/dialects/iso/DecimalText.h"

#include <QByteArray>

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

namespace dorvilex::dialects {
namespace {

// A hand-written scanner instead of one regular expression per address
// letter: at 3 million lines a second there are about 330 ns per line, and
// twenty-odd pattern searches would cost several times that. It follows the
// word rules exactly: "(?<![A-Z])" look-behind on the address letters, none on
// G, M and T, first match per letter, every match for G and M.

bool isBlank(char ch)
{
    // PCRE2's \s without Unicode properties.
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool isUpper(char ch) { return ch >= 'A' && ch <= 'Z'; }

std::size_t skipBlanks(std::string_view s, std::size_t pos)
{
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
    return pos;
}

std::size_t skipDigits(std::string_view s, std::size_t pos)
{
    while (pos < s.size() && isDigit(s[pos]))
        ++pos;
    return pos;
}

// Reads [begin, end) as a double; a lone trailing '.' is not passed on, since
// "71." means 71. Out of range gives nothing: an infinite axis word would be
// worse than a missing one.
std::optional<double> readReal(std::string_view s, std::size_t begin, std::size_t end)
{
    if (end > begin && s[end - 1] == '.')
        --end;
    return readDecimalText(s.substr(begin, end - begin));
}

std::optional<int> readInt(std::string_view s, std::size_t begin, std::size_t end)
{
    int value = 0;
    const auto res = std::from_chars(s.data() + begin, s.data() + end, value);
    if (res.ec != std::errc() || res.ptr != s.data() + end)
        return std::nullopt;
    return value;
}

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;  // 0 when there is no match (a number is never empty)
};

// "-?(?:\d+\.?\d*|\.\d+)": a number may start with its decimal point.
Span signedNumberLeadingPoint(std::string_view s, std::size_t pos)
{
    const std::size_t begin = pos;
    if (pos < s.size() && s[pos] == '-')
        ++pos;
    if (pos < s.size() && isDigit(s[pos])) {
        pos = skipDigits(s, pos);
        if (pos < s.size() && s[pos] == '.')
            pos = skipDigits(s, pos + 1);
        return {begin, pos};
    }
    if (pos + 1 < s.size() && s[pos] == '.' && isDigit(s[pos + 1]))
        return {begin, skipDigits(s, pos + 1)};
    return {};
}

// "-?\d+\.?\d*": a number starts with a digit.
Span signedNumberDigitFirst(std::string_view s, std::size_t pos)
{
    const std::size_t begin = pos;
    if (pos < s.size() && s[pos] == '-')
        ++pos;
    if (pos >= s.size() || !isDigit(s[pos]))
        return {};
    pos = skipDigits(s, pos);
    if (pos < s.size() && s[pos] == '.')
        pos = skipDigits(s, pos + 1);
    return {begin, pos};
}

// "\d+\.?\d*" (G numbers).
Span unsignedNumber(std::string_view s, std::size_t pos)
{
    if (pos >= s.size() || !isDigit(s[pos]))
        return {};
    const std::size_t begin = pos;
    pos = skipDigits(s, pos);
    if (pos < s.size() && s[pos] == '.')
        pos = skipDigits(s, pos + 1);
    return {begin, pos};
}

// "\d*\.?\d+" (feed): after backtracking this is the digits, then a fraction
// only when a digit follows the point; "F100." reads 100.
Span feedNumber(std::string_view s, std::size_t pos)
{
    const std::size_t begin = pos;
    pos = skipDigits(s, pos);
    if (pos + 1 < s.size() && s[pos] == '.' && isDigit(s[pos + 1]))
        return {begin, skipDigits(s, pos + 1)};
    // "F120." is 120, as the programs of every control write it.
    if (pos > begin && pos < s.size() && s[pos] == '.')
        return {begin, pos + 1};
    if (pos > begin)
        return {begin, pos};
    return {};
}

Span digitsRun(std::string_view s, std::size_t pos, std::size_t maxDigits)
{
    const std::size_t begin = pos;
    while (pos < s.size() && pos - begin < maxDigits && isDigit(s[pos]))
        ++pos;
    if (pos == begin)
        return {};
    return {begin, pos};
}

// Comments out, trimmed, upper case. ASCII lines (nearly all) are done in one
// pass into the result's own buffer; others go through QString for Unicode
// upper case and trimming. Counts the G and M letters on the way, so that each
// list is allocated once. Writes into `out`, whose storage is kept.
void normalise(std::string_view line, std::string& out, std::size_t& gCount, std::size_t& mCount)
{
    out.resize(line.size());
    // Locals, not the string and the counters: a store through a char
    // pointer may alias anything, and would reload them at every character.
    char* const dst = out.data();
    std::size_t length = 0;
    std::size_t depth = 0;
    std::size_t gs = 0;
    std::size_t ms = 0;
    unsigned char high = 0;
    for (const char ch : line) {
        if (ch == '(') {
            ++depth;
        } else if (ch == ')') {
            if (depth > 0)
                --depth;
        } else if (depth == 0) {
            high |= static_cast<unsigned char>(ch);
            const char upper = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
            gs += upper == 'G';
            ms += upper == 'M';
            dst[length++] = upper;
        }
    }
    gCount += gs;
    mCount += ms;
    if (high >= 0x80) {
        const QString text = QString::fromUtf8(out.data(), static_cast<qsizetype>(length));
        out = text.trimmed().toUpper().toStdString();
        return;
    }
    std::size_t begin = 0;
    while (begin < length && isBlank(dst[begin]))
        ++begin;
    while (length > begin && isBlank(dst[length - 1]))
        --length;
    out.resize(length);
    if (begin > 0)
        out.erase(0, begin);
}

// The text of the word at `pos`: up to the next blank, at most 24 characters.
std::string_view wordText(std::string_view s, std::size_t pos)
{
    std::size_t end = pos + 1;
    while (end < s.size() && end - pos < 24 && !isBlank(s[end]))
        ++end;
    return s.substr(pos, end - pos);
}

// The words of FANUC custom macros and of LinuxCNC's o-word flow ("IF",
// "GOTO", "WHILE ... DO1", "END1", "O100 ENDIF"): no address reads them, so
// unflagged they would be skipped and the lines after them run as if the
// condition held.
bool isMacroKeyword(std::string_view word)
{
    static constexpr std::string_view kKeywords[]
        = {"GOTO",     "IF",  "THEN",   "ELSE", "ELSEIF", "ENDIF",  "WHILE",     "DO",    "END",
           "ENDWHILE", "SUB", "ENDSUB", "CALL", "RETURN", "REPEAT", "ENDREPEAT", "BREAK", "CONTINUE"};
    for (std::string_view keyword : kKeywords)
        if (word == keyword)
            return true;
    return false;
}

// The unreadable word belongs to a macro statement: a keyword, a variable
// ("#1=5", "X#1") or a bracketed expression ("Z[#2-1]").
bool isMacroStatementWord(std::string_view word)
{
    return word.find_first_of("#[") != std::string_view::npos || isMacroKeyword(word);
}

// The run of capitals at `pos` when it is a macro keyword; empty otherwise.
// Only a word of two capitals or more can be one, so an address followed by
// its number costs one comparison.
std::string_view macroKeywordAt(std::string_view s, std::size_t pos)
{
    if (pos + 1 >= s.size() || !isUpper(s[pos + 1]))
        return {};
    std::size_t end = pos + 2;
    while (end < s.size() && isUpper(s[end]))
        ++end;
    const std::string_view word = s.substr(pos, end - pos);
    return isMacroKeyword(word) ? word : std::string_view{};
}

template <typename Command>
using RealField = std::optional<double> Command::*;

template <typename Command>
struct LetterTable {
    std::array<RealField<Command>, 26> fields{};
};

LetterTable<GCodeCommand> latheLetters()
{
    using C = GCodeCommand;
    LetterTable<C> table;
    auto set = [&](char letter, RealField<C> field) {
        table.fields[static_cast<std::size_t>(letter - 'A')] = field;
    };
    set('X', &C::x);
    set('Y', &C::y);
    set('Z', &C::z);
    set('U', &C::u);
    set('V', &C::v);
    set('W', &C::w);
    set('A', &C::a);
    set('B', &C::b);
    set('C', &C::c);
    set('S', &C::s);
    set('N', &C::n);
    set('P', &C::p);
    set('Q', &C::q);
    set('R', &C::r);
    set('D', &C::d);
    set('I', &C::i);
    set('J', &C::j);
    set('K', &C::k);
    set('F', &C::f);
    return table;
}

LetterTable<MillingGCodeCommand> millingLetters()
{
    using C = MillingGCodeCommand;
    LetterTable<C> table;
    auto set = [&](char letter, RealField<C> field) {
        table.fields[static_cast<std::size_t>(letter - 'A')] = field;
    };
    set('X', &C::x);
    set('Y', &C::y);
    set('Z', &C::z);
    set('U', &C::u);
    set('V', &C::v);
    set('W', &C::w);
    set('A', &C::a);
    set('B', &C::b);
    set('C', &C::c);
    set('S', &C::s);
    set('N', &C::n);
    set('P', &C::p);
    set('Q', &C::q);
    set('R', &C::r);
    set('D', &C::d);
    set('H', &C::h);
    set('I', &C::i);
    set('J', &C::j);
    set('K', &C::k);
    set('F', &C::f);
    return table;
}

template <typename Command, bool Milling>
void readWords(Command& cmd, const LetterTable<Command>& letters)
{
    const std::string_view s = cmd.raw;
    // One bit per letter (and the two corner words) whose first match was
    // taken, even when its number did not read: later words never count.
    std::uint32_t taken = 0;
    constexpr std::uint32_t chamferBit = 1u << 26;
    constexpr std::uint32_t radiusBit = 1u << 27;
    auto axisNumber = [&](std::size_t pos) {
        return Milling ? signedNumberDigitFirst(s, pos) : signedNumberLeadingPoint(s, pos);
    };
    for (std::size_t pos = 0; pos < s.size(); ++pos) {
        const char ch = s[pos];
        if constexpr (requires { cmd.unreadableWord; }) {
            // Macro statements are not run: the line stops with the format
            // alarm instead of being skipped ("#1=5", "IF [#1 GT 5] GOTO 10").
            // Digits and an address followed by its number cost two tests.
            if (ch == '#') {
                if (cmd.unreadableWord.empty())
                    cmd.unreadableWord = std::string(wordText(s, pos));
            } else if (isUpper(ch) && pos + 1 < s.size() && isUpper(s[pos + 1])
                       && (pos == 0 || !isUpper(s[pos - 1])) && cmd.unreadableWord.empty()) {
                if (const std::string_view keyword = macroKeywordAt(s, pos); !keyword.empty())
                    cmd.unreadableWord = std::string(keyword);
            }
        }
        if (ch == 'G') {
            const Span span = unsignedNumber(s, skipBlanks(s, pos + 1));
            if (span.end) {
                if (auto value = readReal(s, span.begin, span.end))
                    cmd.gCodes.push_back(*value);
                pos = span.end - 1;
            }
            continue;
        }
        if (ch == 'M') {
            const Span span = digitsRun(s, skipBlanks(s, pos + 1), std::string_view::npos);
            if (span.end) {
                if (auto value = readInt(s, span.begin, span.end))
                    cmd.mCodes.push_back(*value);
                pos = span.end - 1;
            }
            continue;
        }
        if (ch == 'T') {
            if (!cmd.tool) {
                const Span span = digitsRun(s, skipBlanks(s, pos + 1), 4);
                if (span.end)
                    cmd.tool = readInt(s, span.begin, span.end);
            }
            continue;
        }
        if (ch == ',') {
            // ",C" and ",R" have no look-behind and do not consume the letter:
            // the C or R is read again below as its own address word.
            const std::size_t letterPos = skipBlanks(s, pos + 1);
            if (letterPos < s.size() && (s[letterPos] == 'C' || s[letterPos] == 'R')) {
                const bool chamfer = s[letterPos] == 'C';
                const std::uint32_t bit = chamfer ? chamferBit : radiusBit;
                if (!(taken & bit)) {
                    const Span span = axisNumber(skipBlanks(s, letterPos + 1));
                    if (span.end) {
                        taken |= bit;
                        (chamfer ? cmd.cornerChamfer : cmd.cornerRadius) = readReal(s, span.begin, span.end);
                    }
                }
            }
            continue;
        }
        if (!isUpper(ch) || (pos > 0 && isUpper(s[pos - 1])))
            continue;
        const std::uint32_t bit = 1u << (ch - 'A');
        if (taken & bit)
            continue;
        if (ch == 'L') {
            const Span span = digitsRun(s, skipBlanks(s, pos + 1), std::string_view::npos);
            if (span.end) {
                taken |= bit;
                cmd.l = readInt(s, span.begin, span.end);
                pos = span.end - 1;
            }
            continue;
        }
        const RealField<Command> field = letters.fields[static_cast<std::size_t>(ch - 'A')];
        if (!field)
            continue;
        const std::size_t numberPos = skipBlanks(s, pos + 1);
        const Span span = ch == 'F' ? feedNumber(s, numberPos) : axisNumber(numberPos);
        // A word whose value does not read ("X[10+20]", "Z1..5") is kept as
        // text: dropped silently, the move would go somewhere else.
        const bool unreadable = !span.end || (span.end < s.size() && s[span.end] == '.');
        if constexpr (requires { cmd.unreadableWord; }) {
            if (unreadable && cmd.unreadableWord.empty())
                cmd.unreadableWord = std::string(wordText(s, pos));
        }
        if (span.end) {
            taken |= bit;
            cmd.*field = readReal(s, span.begin, span.end);
            pos = span.end - 1;
        }
    }
}

// Normalises the line into `cmd.raw` and reads its words; false when the
// line holds nothing, leaving the command empty.
template <typename Command, bool Milling>
bool readBlock(Command& cmd, std::string_view line, const LetterTable<Command>& letters)
{
    std::size_t gCount = 0;
    std::size_t mCount = 0;
    normalise(line, cmd.raw, gCount, mCount);
    if (cmd.raw.empty())
        return false;
    cmd.gCodes.reserve(gCount);
    cmd.mCodes.reserve(mCount);
    readWords<Command, Milling>(cmd, letters);
    return true;
}

void resetLatheCommand(GCodeCommand& cmd)
{
    cmd.type = GCodeType::comment;
    cmd.raw.clear();
    cmd.gCodes.clear();
    cmd.mCodes.clear();
    cmd.tool.reset();
    cmd.x.reset();
    cmd.y.reset();
    cmd.z.reset();
    cmd.u.reset();
    cmd.v.reset();
    cmd.w.reset();
    cmd.a.reset();
    cmd.b.reset();
    cmd.c.reset();
    cmd.f.reset();
    cmd.s.reset();
    cmd.n.reset();
    cmd.p.reset();
    cmd.q.reset();
    cmd.r.reset();
    cmd.d.reset();
    cmd.i.reset();
    cmd.j.reset();
    cmd.k.reset();
    cmd.cornerChamfer.reset();
    cmd.cornerRadius.reset();
    cmd.l.reset();
    cmd.unreadableWord.clear();
}

// The kind of the block once its words are read.
void classify(GCodeCommand& cmd)
{
    // A macro statement is no comment, whatever words it holds: the runner
    // skips comments, and the engine must raise the format alarm.
    if (!cmd.unreadableWord.empty() && isMacroStatementWord(cmd.unreadableWord))
        cmd.type = GCodeType::motion;
    else if (!cmd.gCodes.empty())
        cmd.type = GCodeType::gCode;
    else if (!cmd.mCodes.empty())
        cmd.type = GCodeType::mCode;
    else if (cmd.tool)
        cmd.type = GCodeType::tCode;
    else if (cmd.x || cmd.y || cmd.z || cmd.u || cmd.v || cmd.w || cmd.a || cmd.b || cmd.c || cmd.f || cmd.s)
        cmd.type = GCodeType::motion;
    else
        cmd.type = GCodeType::comment;
}

// One word of a plain line: its letter (upper case), where its number
// stands (sign included) and the number's digits as one integer. Left
// uninitialised in the array, set when read.
struct PlainWord {
    char letter;
    bool negative;
    std::uint8_t digits;  // counted up to 255, enough to tell "more than 15"
    std::uint8_t decimals;
    std::uint32_t begin;
    std::uint32_t end;
    std::uint64_t mantissa;  // exact while digits <= 19
};

constexpr std::size_t kMaxPlainWords = 32;

// The value of a plain real number: with at most 15 digits it is the one
// division readDecimalText makes, otherwise the full conversion.
std::optional<double> plainReal(std::string_view line, const PlainWord& word)
{
    static constexpr double kPowers[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (word.digits > 15)
        return readReal(line, word.begin, word.end);
    const double value = static_cast<double>(word.mantissa) / kPowers[word.decimals];
    return word.negative ? -value : value;
}

// Nearly every program line is words of one letter and a plain number
// ("G01 X40 Z-10 F0.2"), blanks between them. Such a line is read here in
// one pass, without the normalised copy the scanner walks. Anything else (a
// comment, a comma word, a macro, two letters together, a blank between a
// letter and its number, a byte outside ASCII) is left to the scanner, and
// on the lines taken here both read the same words.
bool readPlainLatheBlock(std::string_view line, GCodeCommand& cmd)
{
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    if (begin == end || end > std::numeric_limits<std::uint32_t>::max())
        return false;
    const char* const text = line.data();
    PlainWord words[kMaxPlainWords];
    std::size_t count = 0;
    std::size_t gs = 0;
    std::size_t ms = 0;
    bool lower = false;
    std::size_t pos = begin;
    while (pos < end) {
        char letter = text[pos];
        if (letter >= 'a' && letter <= 'z') {
            letter = static_cast<char>(letter - 'a' + 'A');
            lower = true;
        } else if (!isUpper(letter)) {
            return false;
        }
        if (count == kMaxPlainWords)
            return false;
        PlainWord& word = words[count++];
        word.letter = letter;
        word.begin = static_cast<std::uint32_t>(++pos);
        word.negative = pos < end && text[pos] == '-';
        if (word.negative)
            ++pos;
        std::uint64_t mantissa = 0;
        std::size_t digits = 0;
        for (; pos < end && isDigit(text[pos]); ++pos, ++digits)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[pos] - '0');
        const std::size_t wholeDigits = digits;
        bool point = false;
        if (pos < end && text[pos] == '.') {
            point = true;
            for (++pos; pos < end && isDigit(text[pos]); ++pos, ++digits)
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[pos] - '0');
        }
        if (digits == 0)
            return false;
        word.digits = static_cast<std::uint8_t>(std::min<std::size_t>(digits, 255));
        word.decimals = static_cast<std::uint8_t>(std::min<std::size_t>(digits - wholeDigits, 255));
        word.mantissa = mantissa;
        word.end = static_cast<std::uint32_t>(pos);
        if (pos < end) {
            const char next = text[pos];
            if (isBlank(next)) {
                while (++pos < end && isBlank(text[pos])) {}
            } else if (!isUpper(next) && !(next >= 'a' && next <= 'z')) {
                return false;
            }
        }
        switch (letter) {
        case 'G':
            // "\d+\.?\d*": no sign, a digit first.
            if (word.negative || wholeDigits == 0)
                return false;
            ++gs;
            break;
        case 'M':
        case 'L':
        case 'T':
            // Digits only, few enough to be an int; T is read to four.
            if (word.negative || point || digits > (letter == 'T' ? 4u : 9u))
                return false;
            ms += letter == 'M';
            break;
        case 'F':
            if (word.negative)
                return false;
            break;
        default:
            break;
        }
    }
    cmd.raw.assign(text + begin, end - begin);
    if (lower) {
        for (char& ch : cmd.raw)
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 'a' + 'A');
    }
    cmd.gCodes.reserve(gs);
    cmd.mCodes.reserve(ms);
    static const LetterTable<GCodeCommand> letters = latheLetters();
    std::uint32_t taken = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const PlainWord& word = words[index];
        switch (word.letter) {
        case 'G':
            if (auto value = plainReal(line, word))
                cmd.gCodes.push_back(*value);
            continue;
        case 'M':
            cmd.mCodes.push_back(static_cast<int>(word.mantissa));
            continue;
        case 'T':
            if (!cmd.tool)
                cmd.tool = static_cast<int>(word.mantissa);
            continue;
        default:
            break;
        }
        const std::uint32_t bit = 1u << (word.letter - 'A');
        if (taken & bit)
            continue;
        if (word.letter == 'L') {
            taken |= bit;
            cmd.l = static_cast<int>(word.mantissa);
            continue;
        }
        const RealField<GCodeCommand> field = letters.fields[static_cast<std::size_t>(word.letter - 'A')];
        if (!field)
            continue;
        taken |= bit;
        cmd.*field = plainReal(line, word);
    }
    classify(cmd);
    return true;
}

std::string_view utf8View(const QByteArray& utf8)
{
    return std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace

GCodeCommand parseLatheBlock(std::string_view line)
{
    GCodeCommand cmd;
    parseLatheBlock(line, cmd);
    return cmd;
}

void parseLatheBlock(std::string_view line, GCodeCommand& cmd)
{
    resetLatheCommand(cmd);
    if (!readPlainLatheBlock(line, cmd))
        detail::scanLatheBlock(line, cmd);
}

namespace detail {

void scanLatheBlock(std::string_view line, GCodeCommand& cmd)
{
    static const LetterTable<GCodeCommand> letters = latheLetters();
    resetLatheCommand(cmd);
    if (readBlock<GCodeCommand, false>(cmd, line, letters))
        classify(cmd);
}

}  // namespace detail

GCodeCommand parseLatheBlock(const QString& line) { return parseLatheBlock(utf8View(line.toUtf8())); }

MillingGCodeCommand parseMillingBlock(std::string_view line)
{
    static const LetterTable<MillingGCodeCommand> letters = millingLetters();
    MillingGCodeCommand cmd;
    readBlock<MillingGCodeCommand, true>(cmd, line, letters);
    return cmd;
}

MillingGCodeCommand parseMillingBlock(const QString& line)
{
    return parseMillingBlock(utf8View(line.toUtf8()));
}

}  // namespace dorvilex::dialects

#include "app/dialects/iso/IsoBlockParser.h"

#include "app/dialects/iso/DecimalText.h"

#include <QByteArray>

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <type_traits>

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

    void set(char letter, RealField<Command> field)
    {
        fields[static_cast<std::size_t>(letter - 'A')] = field;
    }
};

// The letters both machines read into a real field of the same name.
template <typename C>
LetterTable<C> sharedLetters()
{
    LetterTable<C> table;
    table.set('X', &C::x);
    table.set('Y', &C::y);
    table.set('Z', &C::z);
    table.set('U', &C::u);
    table.set('V', &C::v);
    table.set('W', &C::w);
    table.set('A', &C::a);
    table.set('B', &C::b);
    table.set('C', &C::c);
    table.set('S', &C::s);
    table.set('N', &C::n);
    table.set('P', &C::p);
    table.set('Q', &C::q);
    table.set('R', &C::r);
    table.set('D', &C::d);
    table.set('I', &C::i);
    table.set('J', &C::j);
    table.set('K', &C::k);
    table.set('F', &C::f);
    return table;
}

LetterTable<GCodeCommand> latheLetters() { return sharedLetters<GCodeCommand>(); }

// The mill reads H (the tool length offset) as a number too.
LetterTable<MillingGCodeCommand> millingLetters()
{
    LetterTable<MillingGCodeCommand> table = sharedLetters<MillingGCodeCommand>();
    table.set('H', &MillingGCodeCommand::h);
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
    // Both forms read "X.5": dropped, the word would leave its axis where it was.
    auto axisNumber = [&](std::size_t pos) { return signedNumberLeadingPoint(s, pos); };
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

void resetMillingCommand(MillingGCodeCommand& cmd)
{
    cmd.raw.clear();
    cmd.gCodes.clear();
    cmd.mCodes.clear();
    cmd.tool.reset();
    // A table of the members, not of their addresses: it is built once, and
    // the loop unrolls into a store a word (every line is reset).
    using M = MillingGCodeCommand;
    static constexpr std::optional<double> M::*kWords[]
        = {&M::x,           &M::y, &M::z, &M::u, &M::v, &M::w, &M::a,
           &M::b,           &M::c, &M::f, &M::s, &M::n, &M::p, &M::q,
           &M::r,           &M::d, &M::h, &M::i, &M::j, &M::k, &M::cornerChamfer,
           &M::cornerRadius};
#pragma GCC unroll 22
    for (const auto word : kWords)
        (cmd.*word).reset();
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

// Room for the next code of a list. A full list (a fresh command's) is
// sized for every code the rest of the line may hold, so that each list is
// allocated once; a warm command's lists have room already.
template <typename Value>
void makeRoom(std::vector<Value>& list, const char* at, const char* end, char upper)
{
    if (list.size() < list.capacity())
        return;
    std::size_t more = 1;
    for (; at < end; ++at)
        more += (*at & ~0x20) == upper;
    list.reserve(list.size() + more);
}

// Nearly every program line is words of one letter and a plain number
// ("G01 X40 Z-10 F0.2"), blanks between them. Such a line is read here in
// one pass, numbers as they are scanned, without the normalised copy the
// scanner walks. Anything else (a comment, a comma word, a macro, two
// letters together, a blank between a letter and its number, a byte outside
// ASCII) is left to the scanner: false, with the command reset. On the lines
// taken here both read the same words; the lathe's kind of block is left to
// the caller.
template <typename Command>
bool readPlainBlock(std::string_view line, Command& cmd, const LetterTable<Command>& letters)
{
    static constexpr double kPowers[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* first = line.data();
    const char* end = first + line.size();
    while (first < end && isBlank(*first))
        ++first;
    while (end > first && isBlank(end[-1]))
        --end;
    if (first == end)
        return false;
    // Words already written are undone before the scanner takes over.
    const auto giveUp = [&cmd] {
        if constexpr (std::is_same_v<Command, GCodeCommand>)
            resetLatheCommand(cmd);
        else
            resetMillingCommand(cmd);
        return false;
    };
    std::uint32_t taken = 0;
    bool lower = false;
    for (const char* at = first; at < end;) {
        char letter = *at;
        if (letter >= 'a' && letter <= 'z') {
            letter = static_cast<char>(letter - 'a' + 'A');
            lower = true;
        } else if (!isUpper(letter)) {
            return giveUp();
        }
        const char* const number = ++at;
        const bool negative = at < end && *at == '-';
        at += negative;
        const char* const digitsBegin = at;
        std::uint64_t mantissa = 0;
        for (; at < end && isDigit(*at); ++at)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*at - '0');
        const auto whole = static_cast<std::size_t>(at - digitsBegin);
        const bool point = at < end && *at == '.';
        std::size_t decimals = 0;
        if (point) {
            const char* const fraction = ++at;
            for (; at < end && isDigit(*at); ++at)
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(*at - '0');
            decimals = static_cast<std::size_t>(at - fraction);
        }
        const std::size_t digits = whole + decimals;
        const char* const numberEnd = at;
        if (digits == 0)
            return giveUp();
        if (at < end) {
            if (isBlank(*at)) {
                while (++at < end && isBlank(*at)) {}
            } else if (!isUpper(*at) && !(*at >= 'a' && *at <= 'z')) {
                return giveUp();
            }
        }
        // With at most 15 digits the value is the one division readDecimalText
        // makes; longer numbers take the full conversion.
        const auto real = [&]() -> std::optional<double> {
            if (digits > 15)
                return readReal(line, static_cast<std::size_t>(number - line.data()),
                                static_cast<std::size_t>(numberEnd - line.data()));
            const double value = static_cast<double>(mantissa) / kPowers[decimals];
            return negative ? -value : value;
        };
        const bool whole9 = !negative && !point && digits <= 9;
        switch (letter) {
        case 'G':
            // "\d+\.?\d*": no sign, a digit first.
            if (negative || whole == 0)
                return giveUp();
            if (const auto value = real()) {
                makeRoom(cmd.gCodes, at, end, 'G');
                cmd.gCodes.push_back(*value);
            }
            continue;
        case 'M':
            if (!whole9)
                return giveUp();
            makeRoom(cmd.mCodes, at, end, 'M');
            cmd.mCodes.push_back(static_cast<int>(mantissa));
            continue;
        case 'T':
            // The first four digits of the first T.
            if (!whole9 || digits > 4)
                return giveUp();
            if (!cmd.tool)
                cmd.tool = static_cast<int>(mantissa);
            continue;
        case 'L':
            if (!whole9)
                return giveUp();
            break;
        case 'F':
            if (negative)
                return giveUp();
            break;
        default:
            break;
        }
        const std::uint32_t bit = 1u << (letter - 'A');
        if (taken & bit)
            continue;
        taken |= bit;
        if (letter == 'L')
            cmd.l = static_cast<int>(mantissa);
        else if (const RealField<Command> field = letters.fields[static_cast<std::size_t>(letter - 'A')])
            cmd.*field = real();
    }
    cmd.raw.assign(first, static_cast<std::size_t>(end - first));
    if (lower) {
        for (char& ch : cmd.raw)
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 'a' + 'A');
    }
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
    static const LetterTable<GCodeCommand> letters = latheLetters();
    resetLatheCommand(cmd);
    if (readPlainBlock(line, cmd, letters))
        classify(cmd);
    else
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
    MillingGCodeCommand cmd;
    parseMillingBlock(line, cmd);
    return cmd;
}

void parseMillingBlock(std::string_view line, MillingGCodeCommand& cmd)
{
    static const LetterTable<MillingGCodeCommand> letters = millingLetters();
    resetMillingCommand(cmd);
    if (!readPlainBlock(line, cmd, letters))
        detail::scanMillingBlock(line, cmd);
}

namespace detail {

void scanMillingBlock(std::string_view line, MillingGCodeCommand& cmd)
{
    static const LetterTable<MillingGCodeCommand> letters = millingLetters();
    resetMillingCommand(cmd);
    readBlock<MillingGCodeCommand, true>(cmd, line, letters);
}

}  // namespace detail

MillingGCodeCommand parseMillingBlock(const QString& line)
{
    return parseMillingBlock(utf8View(line.toUtf8()));
}

}  // namespace dorvilex::dialects

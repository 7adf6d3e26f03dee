/*
 * Turns a line of PAL text into a PalBlock of address words and wraps that block in a lathe or
 * milling command. tokenize first tries a byte scan that takes plain lines; when the scan refuses,
 * the QString reader starts again from the source line and its result replaces the whole block.
 * Both readers share the address list and numberRead and have to accept the same grammar, so a
 * rule changed in one must change in the other. The command builders tokenize first, because the
 * fields they fill come from the finished block.
 */
#include "app/dialects/tokenizers/PalTokenizer.h"

#include "app/core/base/NumberText.h"
#include "app/dialects/iso/DecimalText.h"
#include "app/dialects/tokenizers/PlainScan.h"
#include "app/dialects/tokenizers/TokenizerText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace dorvilex::dialects {
namespace {

using namespace detail;

// Both readers take their pairs from this list, so a new address is added here alone, with the
// array size raised to match. Entries have to be two capital letters, because kSecondLetters
// subtracts 'A' from each to get a row and a bit. Their order has no effect.
constexpr std::array<const char*, 67> kTwoLetterAddresses
    = {"XA", "XI", "XS", "ZA", "ZI", "ZS", "YA", "YI", "CA", "CI", "IA", "JA", "JI", "KA", "AO", "AS", "AE",
       "AX", "AZ", "AK", "DA", "DR", "DM", "DU", "DL", "ET", "EB", "EO", "EP", "LE", "LO", "LG", "RO", "RG",
       "RN", "RR", "SX", "VB", "WA", "WI", "WV", "IP", "HS", "TC", "TR", "TL", "LP", "BP", "LZ", "BZ", "RZ",
       "HA", "HI", "QM", "RM", "BA", "AL", "DN", "DE", "DS", "ZM", "RP", "AP", "AR", "DI", "AI", "OI"};

bool isTwoLetterAddress(QChar first, QChar second)
{
    for (const char* address : kTwoLetterAddresses)
        if (first == QLatin1Char(address[0]) && second == QLatin1Char(address[1]))
            return true;
    return false;
}

// Plain A to Z only: an accented letter is an unexpected character, not an address.
bool isLetter(QChar ch) { return ch >= u'A' && ch <= u'Z'; }

bool isBlankOrTab(QChar ch) { return ch == u' ' || ch == u'\t'; }

// Only the first comment goes; a bracket inside it, or a second comment,
// stays in the line.
QString removeFirstComment(const QString& line)
{
    // The text on both sides of the comment is joined with nothing between, so "X1(a)0" reads as
    // X10.
    const qsizetype open = line.indexOf(u'(');
    if (open < 0)
        return line;
    const qsizetype close = line.indexOf(u')', open + 1);
    // Without a closing bracket the comment runs to the end of the line.
    if (close < 0)
        return line.left(open);
    return line.left(open) + line.mid(close + 1);
}

// What a number reader hands back. `end` is the index after the last character taken, sign
// included, and is where the caller's scan goes on; `value` is empty when the characters form no
// number.
struct NumberRead {
    std::optional<double> value;
    qsizetype end = 0;
    bool digits = false;
};

// The number a reader gathered up to `end`: its digits and points as
// `number`, the sign apart; `parse` reads the text. A second decimal point
// ("5.," or "1.2.3") is no number, even when it is the last character taken.
template <typename Parse>
NumberRead numberRead(std::string number, bool minus, bool digits, qsizetype end, Parse parse)
{
    NumberRead out;
    out.end = end;
    out.digits = digits;
    if (!digits || std::count(number.begin(), number.end(), '.') > 1)
        return out;
    // The text is evened out before parsing: ".5" becomes "0.5" and "5." becomes "5". front() and
    // back() are valid because at least one digit was seen.
    if (number.front() == '.')
        number.insert(number.begin(), '0');
    if (number.back() == '.')
        number.pop_back();
    if (auto value = parse(number))
        out.value = minus ? -*value : *value;
    return out;
}

// A sign may be followed by blanks ("- 5" is -5), but a blank among the digits ends the number.
// There is no exponent: E is an address letter, so "X1E5" gives X 1 and then E 5.
NumberRead readNumber(const QString& text, qsizetype pos)
{
    bool minus = false;
    if (pos < text.size() && (text.at(pos) == u'+' || text.at(pos) == u'-')) {
        minus = text.at(pos) == u'-';
        ++pos;
        while (pos < text.size() && isBlankOrTab(text.at(pos)))
            ++pos;
    }
    std::string number;
    bool digits = false;
    while (pos < text.size()) {
        const QChar ch = text.at(pos);
        if (ch >= u'0' && ch <= u'9') {
            number.push_back(static_cast<char>(ch.unicode()));
            digits = true;
        } else if (ch == u'.' || ch == u',') {
            // Further points are collected instead of ending the number, so that "1.2.3" is
            // refused whole and not read as 1.2 with a rest.
            number.push_back('.');
        } else {
            break;
        }
        ++pos;
    }
    return numberRead(std::move(number), minus, digits, pos,
                      [](const std::string& text) { return core::parseDouble(text); });
}

std::string upperAddress(std::string_view address)
{
    std::string out(address);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

// The values of one address in line order, each rounded to an integer.
std::vector<int> roundedValues(const std::vector<PalWord>& words, std::string_view address)
{
    // Repeated codes stay repeated, and a value for which roundToInt gives no integer is left out.
    std::vector<int> out;
    for (const PalWord& w : words)
        if (w.address == address)
            if (const auto rounded = roundToInt(w.value))
                out.push_back(*rounded);
    return out;
}

}  // namespace

std::string PalWord::toString() const { return address + core::formatDouble(value); }

std::vector<int> PalBlock::gCodes() const { return roundedValues(words, "G"); }

std::vector<int> PalBlock::mCodes() const { return roundedValues(words, "M"); }

// code() is empty for a value outside the range of int, and an empty optional equals no number, so
// such a word is passed over.
bool PalBlock::hasG(int number) const
{
    for (const PalWord& w : words)
        if (w.address == "G" && code(w) == number)
            return true;
    return false;
}

// Both readers store addresses in capitals, so only the argument is converted. The first match
// wins when an address repeats: "X1 X2" gives X 1. The pointer goes into `words` and must not be
// kept once that list changes or the block is refilled.
const PalWord* PalBlock::word(std::string_view address) const
{
    const std::string wanted = upperAddress(address);
    const auto found
        = std::find_if(words.begin(), words.end(), [&](const PalWord& w) { return w.address == wanted; });
    return found == words.end() ? nullptr : &*found;
}

std::optional<double> PalBlock::value(std::string_view address) const
{
    const PalWord* found = word(address);
    return found ? std::optional<double>(found->value) : std::nullopt;
}

// The order of the list decides, not the order on the line: for {"XA", "X"} and the line "X5 XA7"
// the result is 7.
std::optional<double> PalBlock::firstValue(const std::vector<std::string>& addresses) const
{
    for (const std::string& address : addresses)
        if (auto found = value(address))
            return found;
    return std::nullopt;
}

std::string PalBlock::toString() const
{
    switch (kind) {
    case PalKind::empty:
        return "(vuota)";
    case PalKind::programNumber:
        return "%" + programNumber.value_or("");
    case PalKind::unknown:
        return "ILLEGGIBILE: " + error.value_or("");
    case PalKind::block:
        break;
    }
    std::string out;
    if (sequenceNumber)
        out = "N" + std::to_string(*sequenceNumber);
    for (const PalWord& w : words) {
        if (!out.empty())
            out += " ";
        out += w.toString();
    }
    return out;
}

namespace {

bool isBlankByte(char c) { return c == ' ' || c == '\t'; }

// For each first letter, the second letters that make a two-letter address
// with it: a plain line looks up its addresses in one test.
constexpr std::array<std::uint32_t, 26> kSecondLetters = [] {
    // One row per first letter, with bit 0 for A up to bit 25 for Z as the second. Row X has bits
    // 0, 8 and 18 set, for XA, XI and XS.
    std::array<std::uint32_t, 26> masks{};
    for (const char* address : kTwoLetterAddresses)
        masks[static_cast<std::size_t>(address[0] - 'A')] |= std::uint32_t{1} << (address[1] - 'A');
    return masks;
}();

// Both in upper case.
bool isTwoLetterAddress(char first, char second)
{
    // The range tests come first because they keep the row index and the shift within the table.
    return first >= 'A' && first <= 'Z' && second >= 'A' && second <= 'Z'
           && (kSecondLetters[static_cast<std::size_t>(first - 'A')] >> (second - 'A') & 1u) != 0;
}

// readNumber on bytes.
NumberRead readNumberBytes(std::string_view text, std::size_t pos)
{
    // This has to take the same characters as readNumber. Only the final parser differs, and both
    // parsers get text that numberRead has already evened out.
    bool minus = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        minus = text[pos] == '-';
        ++pos;
        while (pos < text.size() && isBlankByte(text[pos]))
            ++pos;
    }
    std::string number;
    bool digits = false;
    while (pos < text.size()) {
        const char ch = text[pos];
        if (ch >= '0' && ch <= '9') {
            number.push_back(ch);
            digits = true;
        } else if (ch == '.' || ch == ',') {
            number.push_back('.');
        } else {
            break;
        }
        ++pos;
    }
    return numberRead(std::move(number), minus, digits, static_cast<qsizetype>(pos),
                      [](const std::string& text) { return readDecimalText(text); });
}

// A line of plain address words read on its bytes into `block`; false for
// anything the general reader must see (comments, program numbers, block
// skip, errors), the block then half written.
bool plainPalBlock(std::string_view line, PalBlock& block)
{
    const auto [begin, end] = blankTrimmed(line);
    // A blank line is left to the general reader, which returns an empty block for it.
    if (begin == end)
        return false;
    // Letters are read in upper case where they stand; numbers have none.
    const std::string_view text = line.substr(begin, end - begin);
    // The whole text is tested before the block is touched. Brackets, "%", "/" and bytes outside
    // ASCII are refused here, so the loop below meets only letters, digits, points, commas, signs
    // and blanks.
    for (const char raw : text) {
        const char c = upperAscii(raw);
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '+' || c == '-'
              || isBlankByte(c)))
            return false;
    }
    // The fields are reset one by one, since assigning a new block would give up the storage of
    // the text and the words. The kind becomes `block` only after the last word has been read.
    block.kind = PalKind::empty;
    block.text.assign(line);
    block.sequenceNumber.reset();
    block.words.clear();
    block.programNumber.reset();
    block.error.reset();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char ch = upperAscii(text[pos]);
        if (isBlankByte(ch)) {
            ++pos;
            continue;
        }
        if (!(ch >= 'A' && ch <= 'Z'))
            return false;
        // The pair is tried before the single letter: "XA5" is XA 5, while in "XB5" the X stands
        // alone, finds no number, and the line is refused.
        char address[2] = {ch, 0};
        std::size_t length = 1;
        if (pos + 1 < text.size()) {
            const char second = upperAscii(text[pos + 1]);
            if (second >= 'A' && second <= 'Z' && isTwoLetterAddress(ch, second)) {
                address[1] = second;
                length = 2;
            }
        }
        pos += length;
        while (pos < text.size() && isBlankByte(text[pos]))
            ++pos;
        const NumberRead number = readNumberBytes(text, pos);
        if (!number.value)
            return false;
        // Only an N ahead of the other words is the sequence number. In "N10 N20" the second N
        // becomes an ordinary word, as does an N after G1 or one whose value gives no integer.
        if (length == 1 && ch == 'N' && block.words.empty() && !block.sequenceNumber
            && roundToInt(*number.value))
            block.sequenceNumber = roundToInt(*number.value);
        else
            block.words.push_back(PalWord{std::string(address, length), *number.value});
        pos = static_cast<std::size_t>(number.end);
    }
    block.kind = PalKind::block;
    return true;
}

}  // namespace

PalBlock PalTokenizer::tokenize(std::string_view line) const { return tokenizeOnce<PalBlock>(*this, line); }

void PalTokenizer::tokenize(std::string_view line, PalBlock& block) const
{
    // The assignment overwrites every field, so nothing the quick scan left behind in a refused
    // line remains.
    if (!plainPalBlock(line, block))
        block = tokenizeGeneral(line);
}

PalBlock PalTokenizer::tokenizeGeneral(std::string_view line) const
{
    PalBlock block;
    block.text = std::string(line);
    // The comment goes before the blanks are trimmed and the first character is tested, so "(a)
    // %12" still counts as a program number.
    const QString stripped = removeFirstComment(toQ(line)).trimmed();
    // A block-skip line is passed over, as the control does with skip on.
    if (stripped.isEmpty() || stripped.startsWith(u'/'))
        return block;
    // Tested before the change to capitals, so the program number keeps its letters as written. A
    // "%" alone leaves `programNumber` empty.
    if (stripped.startsWith(u'%')) {
        block.kind = PalKind::programNumber;
        const QString number = stripped.mid(1).trimmed();
        if (!number.isEmpty())
            block.programNumber = toStd(number);
        return block;
    }
    const QString text = stripped.toUpper();
    // Gives back a copy of the block with the reason in it. Words and sequence number read so far
    // are dropped, so no part of an unreadable line is acted on; `text` keeps the source.
    auto fail = [&](std::string message) {
        block.kind = PalKind::unknown;
        block.error = std::move(message);
        block.words.clear();
        block.sequenceNumber.reset();
        return block;
    };
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QChar ch = text.at(pos);
        if (isBlankOrTab(ch)) {
            ++pos;
            continue;
        }
        // The position counts from 1 in the text without its comment and outer blanks: for "  G1
        // ?" it is 4, not 6.
        if (!isLetter(ch))
            return fail("carattere inatteso «" + toStd(QString(ch)) + "» alla posizione "
                        + std::to_string(pos + 1));
        QString address(ch);
        if (pos + 1 < text.size() && isLetter(text.at(pos + 1)) && isTwoLetterAddress(ch, text.at(pos + 1)))
            address.append(text.at(pos + 1));
        pos += address.size();
        while (pos < text.size() && isBlankOrTab(text.at(pos)))
            ++pos;
        const NumberRead number = readNumber(text, pos);
        if (!number.value)
            return fail("l'indirizzo «" + toStd(address) + "» non ha un numero");
        if (address == u"N" && block.words.empty() && !block.sequenceNumber && roundToInt(*number.value))
            block.sequenceNumber = roundToInt(*number.value);
        else
            block.words.push_back(PalWord{toStd(address), *number.value});
        pos = number.end;
    }
    block.kind = PalKind::block;
    return block;
}

namespace {

// Copies the block's codes into the fields shared by both machine types. Blocks of another kind
// than `block` hold no words, so their code lists come out empty, and `n` is left alone when there
// is no sequence number.
template <typename Command>
void fillCommon(Command& command, const PalBlock& block)
{
    command.raw = block.text;
    const std::vector<int> g = block.gCodes();
    command.gCodes.assign(g.begin(), g.end());
    command.mCodes = block.mCodes();
    if (block.sequenceNumber)
        command.n = static_cast<double>(*block.sequenceNumber);
}

}  // namespace

PalCommand parsePalCommand(std::string_view line)
{
    PalCommand command;
    command.dialectBlock = PalTokenizer().tokenize(line);
    fillCommon(command, command.dialectBlock);
    const PalKind kind = command.dialectBlock.kind;
    // Blank, skipped and program number lines have nothing to execute and pass as comments.
    command.type
        = (kind == PalKind::empty || kind == PalKind::programNumber) ? GCodeType::comment : GCodeType::gCode;
    return command;
}

// Unlike the lathe form, this sets no type, whatever the kind of the block.
PalMillingCommand parsePalMillingCommand(std::string_view line)
{
    PalMillingCommand command;
    command.dialectBlock = PalTokenizer().tokenize(line);
    fillCommon(command, command.dialectBlock);
    return command;
}

}  // namespace dorvilex::dialects

/*
 * Turns one line of a DIN PLUS program into a DinPlusBlock: its kind, its block number and either
 * its G, M and address words or the name, value or condition of a statement. The overload that
 * fills a caller's block first tries plainDinPlusBlock, a scan by hand for lines of plain words;
 * when that refuses, the block may be half filled and is replaced whole by the result of
 * tokenizeByPatterns. Both routes must give the same block for a line the scan accepts. The
 * patterns test the kinds of line in a fixed order and leave what remains to readBlock.
 */
#include "app/dialects/tokenizers/DinPlusTokenizer.h"

#include "app/dialects/tokenizers/PlainScan.h"
#include "app/dialects/tokenizers/TokenizerText.h"

#include <QRegularExpression>

namespace dorvilex::dialects {
namespace {

using namespace detail;

struct DinPlusPatterns {
    // The letter must touch the bracket: "X[#_a+1]" holds an expression, "G1 [note]" only a
    // remark.
    QRegularExpression expressionBracket{QStringLiteral("[A-Za-z]\\[")};
    // The boundary keeps "N10G0" from being split; "N10" alone matches with an empty rest.
    QRegularExpression numbered{QStringLiteral("^N(\\d+)\\b\\s*(.*)$")};
    QRegularExpression assign{QStringLiteral("^#(__?\\w+)\\s*=\\s*(.+)$")};
    // This would also match "#_x = 5", with "= 5" as the value, so assign has to be tried first.
    QRegularExpression directive{QStringLiteral("^#(\\w+)\\s+(.*)$")};
    QRegularExpression turretEntry{QStringLiteral("^T(\\d+)\\s+ID\\s*\"([^\"]*)\"")};
    // NS and NE stand before the single letter, or "NS10" would split into N and "S10", which is
    // no value.
    QRegularExpression token{QStringLiteral("^(NS|NE|[A-Z])(.*)$")};
    QRegularExpression value{QStringLiteral("^([+-]?(\\d+\\.?\\d*|\\.\\d+)|#__?\\w+|\\[.*\\])$")};
};

// The same letters as in expressionBracket; the two must agree on what opens an expression.
bool isAsciiLetter(QChar ch) { return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'); }

// Comments out of a line with expressions: a "[" right after a letter at
// depth 0 opens an expression and stays; every other bracket is a comment.
QString stripCommentsKeepingExpressions(const QString& line)
{
    QString out;
    out.reserve(line.size());
    int depth = 0;
    for (qsizetype pos = 0; pos < line.size(); ++pos) {
        const QChar ch = line.at(pos);
        if (ch == u'[') {
            // The bracket kept here does not raise the depth, so its closer reaches the last
            // branch and is kept too: "X[#_a+1] [note]" loses only the note.
            if (depth == 0 && pos > 0 && isAsciiLetter(line.at(pos - 1)))
                out.append(ch);
            else
                ++depth;
        } else if (ch == u']' && depth > 0) {
            --depth;
        } else if (depth == 0) {
            out.append(ch);
        }
    }
    return out;
}

// Counting the depth lets remarks nest: of "N1 [a [b] c] G0" only N1 and G0 remain. A stray closer
// is dropped, and an opener without a closer takes the rest of the line.
QString stripAllBrackets(const QString& line)
{
    QString out;
    out.reserve(line.size());
    int depth = 0;
    for (const QChar ch : line) {
        if (ch == u'[')
            ++depth;
        else if (ch == u']') {
            if (depth > 0)
                --depth;
        } else if (depth == 0)
            out.append(ch);
    }
    return out;
}

// Tokens at blanks outside square brackets; tabs do not separate.
QStringList splitOutsideBrackets(const QString& text)
{
    // "G1 X[#_a + 1] Z5" gives three tokens, the blanks inside the bracket staying with X. Runs of
    // blanks give no empty tokens.
    QStringList out;
    QString current;
    int depth = 0;
    for (const QChar ch : text) {
        if (ch == u'[')
            ++depth;
        else if (ch == u']' && depth > 0)
            --depth;
        if (ch == u' ' && depth == 0) {
            if (!current.isEmpty())
                out.append(current);
            current.clear();
        } else {
            current.append(ch);
        }
    }
    if (!current.isEmpty())
        out.append(current);
    return out;
}

// The whole line must be the name, already in upper case; with a block number in front it is no
// section.
std::optional<DinPlusSection> sectionOf(const QString& upper)
{
    if (upper == u"PROGRAM HEAD" || upper == u"PROGRAMMKOPF")
        return DinPlusSection::head;
    if (upper == u"TURRET" || upper == u"REVOLVER")
        return DinPlusSection::turret;
    if (upper == u"BLANK" || upper == u"ROHTEIL")
        return DinPlusSection::blank;
    if (upper == u"FINISHED PART" || upper == u"FERTIGTEIL")
        return DinPlusSection::finished;
    if (upper == u"MACHINING" || upper == u"BEARBEITUNG")
        return DinPlusSection::machining;
    if (upper == u"AUXILIARY CONTOUR" || upper == u"HILFSKONTUR")
        return DinPlusSection::other;
    return std::nullopt;
}

void readBlock(const QString& text, DinPlusBlock& block)
{
    const auto& p = compiledPatterns<DinPlusPatterns>();
    // Words are gathered in a copy, so a bad token leaves the caller's block marked unknown
    // without the words before it: "G1 X5 ?" records no G1.
    DinPlusBlock read = block;
    for (const QString& token : splitOutsideBrackets(text)) {
        const auto m = p.token.match(token);
        const QString value = m.captured(2);
        if (!m.hasMatch() || !p.value.match(value).hasMatch()) {
            block.kind = DinPlusKind::unknown;
            return;
        }
        const QString address = m.captured(1);
        if (address == u"G" || address == u"M") {
            const auto number = readInt(value);
            if (!number) {
                block.kind = DinPlusKind::unknown;
                return;
            }
            (address == u"G" ? read.gCodes : read.mCodes).push_back(*number);
        } else {
            // The value stays text, so an expression or a variable is passed on unevaluated.
            read.words.set(toStd(address), toStd(value));
        }
    }
    read.kind = DinPlusKind::block;
    block = std::move(read);
}

}  // namespace

const char* dinPlusKindName(DinPlusKind kind)
{
    // Indexed by the enum's value, so the names must stand in the order of DinPlusKind, one for
    // each.
    static constexpr const char* names[] = {"empty",      "section",  "end",         "directive", "assign",
                                            "whileStart", "whileEnd", "turretEntry", "block",     "unknown"};
    return names[static_cast<int>(kind)];
}

// plainDinPlusBlock fills a block that may still hold an earlier line, so a field added to the
// block must be reset here too.
void DinPlusBlock::clear()
{
    text.clear();
    kind = DinPlusKind::empty;
    section.reset();
    blockNumber.reset();
    gCodes.clear();
    mCodes.clear();
    words.clear();
    name.reset();
    value.reset();
    condition.reset();
}

std::string DinPlusBlock::toString() const
{
    std::string out = std::string("DinPlusBlock(") + dinPlusKindName(kind)
                      + ", n=" + (blockNumber ? std::to_string(*blockNumber) : std::string("null")) + ", G[";
    for (std::size_t index = 0; index < gCodes.size(); ++index)
        out += (index ? ", " : "") + std::to_string(gCodes[index]);
    return out + "], " + words.toString() + ")";
}

namespace {

// "[+-]?(\d+\.?\d*|\.\d+)" as a whole.
bool isSignedNumber(std::string_view s)
{
    return unsignedNumberEnd(s, !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0) == s.size();
}

// "[+-]?digits" read as an int, none past nine digits.
std::optional<int> wholeNumber(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const auto value = digitsValue(s);
    if (!value)
        return std::nullopt;
    // Nine digits stay below a 32-bit int's limit of 2,147,483,647, so the negation cannot
    // overflow.
    return negative ? -*value : *value;
}

// A plain block (upper-case address words with plain numbers, G and M with
// whole numbers, an N number first) read without the patterns; none for
// anything else.
bool plainDinPlusBlock(std::string_view line, DinPlusBlock& block)
{
    const auto [begin, end] = blankTrimmed(line);
    if (begin == end)
        return false;
    // Words are split at blanks only; any other white space inside goes the
    // general way.
    const std::string_view text = line.substr(begin, end - begin);
    // This turns away remarks, variables, quotes, lower case and the skip mark at once. Section
    // names and END get through but fail below: the "LANK" after the B of BLANK is no number.
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || isDigitChar(c) || c == '.' || c == '+' || c == '-' || c == ' '))
            return false;

    // From here on a refusal leaves the block partly filled, and the caller must overwrite it.
    block.clear();
    block.text.assign(line);
    std::size_t at = 0;
    std::size_t first = 0;
    const std::string_view head = blankToken(text, first);
    if (head.size() > 1 && head[0] == 'N' && isDigitChar(head[1])) {
        const auto number = wholeNumber(head.substr(1));
        if (!number || head[1] == '+' || head[1] == '-')
            return false;
        block.blockNumber = number;
        at = first + head.size();
        std::size_t rest = at;
        // A block number with nothing after it goes to the patterns, which keep the number but do
        // not mark the line as a block.
        if (blankToken(text, rest).empty())
            return false;
    }
    while (true) {
        std::size_t from = at;
        const std::string_view token = blankToken(text, from);
        if (token.empty())
            break;
        at = from + token.size();
        // "NS10" splits into NS and 10, as in the token pattern; an N number later in the line is
        // an ordinary one-letter word.
        const std::size_t addressLength
            = token.size() > 1 && token[0] == 'N' && (token[1] == 'S' || token[1] == 'E') ? 2 : 1;
        const std::string_view address = token.substr(0, addressLength);
        const std::string_view value = token.substr(addressLength);
        if (!(address[0] >= 'A' && address[0] <= 'Z') || !isSignedNumber(value))
            return false;
        if (address == "G" || address == "M") {
            const auto number = wholeNumber(value);
            if (!number)
                return false;
            (address == "G" ? block.gCodes : block.mCodes).push_back(*number);
        } else {
            block.words.set(address, value);
        }
    }
    block.kind = DinPlusKind::block;
    return true;
}

}  // namespace

DinPlusBlock DinPlusTokenizer::tokenize(std::string_view line) const
{
    return tokenizeOnce<DinPlusBlock>(*this, line);
}

void DinPlusTokenizer::tokenize(std::string_view line, DinPlusBlock& block) const
{
    if (!plainDinPlusBlock(line, block))
        block = tokenizeByPatterns(line);
}

DinPlusBlock DinPlusTokenizer::tokenizeByPatterns(std::string_view line) const
{
    const auto& p = compiledPatterns<DinPlusPatterns>();
    DinPlusBlock block;
    block.text = std::string(line);
    const QString trimmed = toQ(line).trimmed();
    // A block-skip line is passed over, as the control does with skip on.
    if (trimmed.startsWith(u'[') || trimmed.startsWith(u'/'))
        return block;

    // The brackets belong to values here, so the line goes to readBlock and not through the kinds
    // tested below.
    if (p.expressionBracket.match(trimmed).hasMatch()) {
        const QString text = stripCommentsKeepingExpressions(trimmed).trimmed();
        if (text.isEmpty())
            return block;
        QString rest = text;
        if (const auto m = p.numbered.match(text); m.hasMatch()) {
            block.blockNumber = readInt(m.captured(1));
            rest = m.captured(2).trimmed();
        }
        readBlock(rest, block);
        return block;
    }

    const QString text = stripAllBrackets(trimmed).trimmed();
    if (text.isEmpty())
        return block;
    const QString upper = text.toUpper();
    if (const auto section = sectionOf(upper)) {
        block.kind = DinPlusKind::section;
        block.section = section;
        return block;
    }
    // Compared in the line's own case, unlike the section names above.
    if (text == u"END") {
        block.kind = DinPlusKind::end;
        return block;
    }
    if (text == u"ENDWHILE") {
        block.kind = DinPlusKind::whileEnd;
        return block;
    }
    if (const auto m = p.assign.match(text); m.hasMatch()) {
        block.kind = DinPlusKind::assign;
        block.name = toStd(m.captured(1));
        block.value = toStd(m.captured(2).trimmed());
        return block;
    }
    if (const auto m = p.directive.match(text); m.hasMatch()) {
        block.kind = DinPlusKind::directive;
        block.name = toStd(m.captured(1).toUpper());
        block.value = toStd(m.captured(2).trimmed());
        return block;
    }
    // This comes before readBlock, which would find ID"121-80" unknown. Only the kind is set; the
    // number and the identifier stay in the text.
    if (p.turretEntry.match(text).hasMatch()) {
        block.kind = DinPlusKind::turretEntry;
        return block;
    }
    QString rest = text;
    if (const auto m = p.numbered.match(text); m.hasMatch()) {
        block.blockNumber = readInt(m.captured(1));
        rest = m.captured(2).trimmed();
        if (rest.isEmpty())
            return block;
    }
    const QString restUpper = rest.toUpper();
    if (restUpper.startsWith(u"WHILE")) {
        block.kind = DinPlusKind::whileStart;
        // Cut from the original spelling, not from the upper-case copy: "N20 WHILE #_i < 5" gives
        // "#_i < 5".
        block.condition = toStd(rest.mid(5).trimmed());
        return block;
    }
    // Catches a numbered or lower-case ENDWHILE, which the exact test above lets pass.
    if (restUpper == u"ENDWHILE") {
        block.kind = DinPlusKind::whileEnd;
        return block;
    }
    readBlock(rest, block);
    return block;
}

DinPlusCommand parseDinPlusCommand(std::string_view line)
{
    DinPlusCommand command;
    command.dialectBlock = DinPlusTokenizer().tokenize(line);
    const DinPlusBlock& block = command.dialectBlock;
    // Blank, remark and skipped lines become comments; an unknown line is still passed on as code,
    // with its kind in dialectBlock.
    command.type = block.kind == DinPlusKind::empty ? GCodeType::comment : GCodeType::gCode;
    command.raw = block.text;
    command.gCodes.assign(block.gCodes.begin(), block.gCodes.end());
    command.mCodes = block.mCodes;
    if (block.blockNumber)
        command.n = static_cast<double>(*block.blockNumber);
    return command;
}

}  // namespace dorvilex::dialects

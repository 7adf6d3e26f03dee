/*
 * Turns one line of OSP program text into an OspBlock, and from there into a lathe or milling
 * command. A quick scan, plainOspBlock, reads lines made of plain address words straight into the
 * caller's block. When it declines, tokenizeByPatterns reads the line again from the start and its
 * result replaces the half-written block. The pattern path also handles headers, jumps, calls,
 * assignments and expressions. Both paths store words through setWord, and they must agree on a
 * line that the quick scan accepts, so a rule changed in one needs the same change in the other.
 */
#include "app/dialects/tokenizers/OspTokenizer.h"

#include "app/dialects/iso/ParenComments.h"
#include "app/dialects/tokenizers/PlainScan.h"
#include "app/dialects/tokenizers/TokenizerText.h"

#include <QRegularExpression>

#include <stdexcept>
#include <utility>

namespace dorvilex::dialects {
namespace {

using namespace detail;

// "\s*=\s*" into "=" by hand: the pattern tried at every position of a long
// run of blanks that ends without "=" would take quadratic time.
QString tightenEquals(const QString& text)
{
    // "V1 = 5" becomes "V1=5". A character is appended once and chopped at most once, which keeps
    // the work linear.
    QString out;
    out.reserve(text.size());
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        const QChar ch = text.at(pos);
        if (ch == u'=') {
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            out.append(ch);
            while (pos + 1 < text.size() && text.at(pos + 1).isSpace())
                ++pos;
        } else {
            out.append(ch);
        }
    }
    return out;
}

struct OspPatterns {
    QRegularExpression numberedHeader{QStringLiteral("^O\\d+(?:\\.\\d+)?\\s*$")};
    QRegularExpression namedHeader{QStringLiteral("^O([A-Z][A-Z0-9]*)\\s*$")};
    // The word boundary means "N10 G01" has a sequence number but "N10G01" does not; there N is
    // later read as an ordinary address word.
    QRegularExpression sequenceNumber{QStringLiteral("^N(\\d+)\\b")};
    QRegularExpression sequenceName{QStringLiteral("^N([A-Z][A-Z0-9]*)\\b")};
    QRegularExpression ifJump{QStringLiteral("^IF\\s*\\[(.+)\\]\\s*N(\\d+)\\s*$")};
    QRegularExpression gotoJump{QStringLiteral("^GOTO\\s+N(\\d+)\\s*$")};
    QRegularExpression call{QStringLiteral("^CALL\\s+(O[A-Z0-9]+)(?:\\s+Q\\s*(\\d+))?\\s*$")};
    // A call that passes values: the name, then the rest to read by hand.
    QRegularExpression callWithValues{QStringLiteral("^CALL\\s+(O[A-Z0-9]+)\\s+(.*\\S)\\s*$")};
    QRegularExpression assignment{QStringLiteral("^V(\\d+)=(.+)$")};
    // VCn = value, or a local variable: two letters first.
    QRegularExpression namedAssignment{QStringLiteral("^([A-Z]{2}[A-Z0-9]*)=(.+)$")};
    // The same form as a sequence name, told apart by place: at the start of the line it names the
    // block, further on it refers to a shape.
    QRegularExpression shape{QStringLiteral("^N[A-Z][A-Z0-9]*$")};
    QRegularExpression expressionWord{QStringLiteral("^([A-Z])=(.+)$")};
};

void setWord(OspBlock& block, char letter, std::string_view value)
{
    // OspWords::set returns true just for a new letter, so wordOrder lists a letter once, at its
    // first place: "X1 Z2 X3" gives the order X, Z with X holding "3".
    if (block.words.set(letter, value))
        block.wordOrder.push_back(letter);
}

// Address words run together in one token (G01X10Z-5F.2): each must start
// where the previous ended, else the whole token is unknown.
void scanWords(const QString& token, OspBlock& block)
{
    // "G01X10Z-5F.2" gives G code 1 and the words X "10", Z "-5" and F ".2". G and M codes are
    // appended, so repeats are kept, while a repeated word takes the last value.
    qsizetype pos = 0;
    while (pos < token.size()) {
        const QChar letter = token.at(pos);
        if (!(letter >= u'A' && letter <= u'Z'))
            break;
        const qsizetype end = numberEnd(token, pos + 1);
        if (end < 0)
            break;
        const QString value = token.mid(pos + 1, end - pos - 1);
        if (letter == u'G' || letter == u'M') {
            const auto number = readReal(value);
            const auto rounded = number ? roundToInt(*number) : std::nullopt;
            if (rounded)
                (letter == u'G' ? block.gCodes : block.mCodes).push_back(*rounded);
        } else {
            setWord(block, static_cast<char>(letter.unicode()), toStd(value));
        }
        pos = end;
    }
    // Reached when the loop broke off early. Words read before the break stay in the block, so
    // "X10?" sets X and also lists "X10?" as unknown.
    if (pos < token.size())
        block.unknownWords.push_back(toStd(token));
}

// The words after a CALL's name split at blanks outside brackets, so that a
// value may be an expression with blanks ("PA=[VC1 + 2]").
std::vector<QString> callWords(const QString& text)
{
    std::vector<QString> words;
    QString word;
    // One depth counts both kinds of bracket. It never drops below zero, so a stray closing
    // bracket does not stop later blanks from splitting; an unclosed opening one keeps the rest as
    // a single word.
    int depth = 0;
    for (const QChar ch : text) {
        if (ch == u'[' || ch == u'(')
            ++depth;
        else if ((ch == u']' || ch == u')') && depth > 0)
            --depth;
        if (ch.isSpace() && depth == 0) {
            // exchange hands the finished word over and leaves an empty one to collect the next.
            if (!word.isEmpty())
                words.push_back(std::exchange(word, QString()));
            continue;
        }
        word.append(ch);
    }
    if (!word.isEmpty())
        words.push_back(word);
    return words;
}

// CALL Oname and what follows it: the repeat count Q (once) and the values
// passed; what reads as neither goes to the block's unknown words.
OspCall readCall(std::string program, const QString& rest, OspBlock& block)
{
    const auto& p = compiledPatterns<OspPatterns>();
    OspCall call{std::move(program), 1, {}};
    bool repeatRead = false;
    const std::vector<QString> words = callWords(rest);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        // An equals sign marks a value, not a repeat count. Once a count has been read, a further
        // Q word goes to the patterns below like any other.
        if (!repeatRead && word.startsWith(u'Q') && !word.contains(u'=')) {
            // "Q3", or "Q" and its number as the next word.
            QString digits = word.mid(1);
            if (digits.isEmpty() && i + 1 < words.size())
                digits = words[++i];
            if (const auto repeat = readInt(digits); repeat && !digits.startsWith(u'-')) {
                call.repeat = *repeat;
                repeatRead = true;
                continue;
            }
            block.unknownWords.push_back(toStd(word));
            continue;
        }
        // "V12=5" is stored with the number 12 and no name, "PA=5" with the number 0 and the name
        // "PA", so the name tells which of the two forms was written.
        if (const auto m = p.assignment.match(word); m.hasMatch() && readInt(m.captured(1)))
            call.arguments.push_back({*readInt(m.captured(1)), toStd(m.captured(2)), {}});
        else if (const auto n = p.namedAssignment.match(word); n.hasMatch())
            call.arguments.push_back({0, toStd(n.captured(2)), toStd(n.captured(1))});
        else
            block.unknownWords.push_back(toStd(word));
    }
    return call;
}

}  // namespace

bool OspBlock::isEmpty() const
{
    // The text is left out of the test: a numbered header such as "O1234" fills text alone and
    // still counts as empty.
    return !sequenceNumber && !sequenceName && !programName && gCodes.empty() && mCodes.empty()
           && words.empty() && assignments.empty() && keywords.empty() && unknownWords.empty()
           && !shapeReference && !jump && !call;
}

namespace {

// "-?(?:\d+\.?\d*|\.\d+)" at pos: its end, or npos.
std::size_t plainNumberEnd(std::string_view s, std::size_t pos)
{
    if (pos < s.size() && s[pos] == '-')
        ++pos;
    return unsignedNumberEnd(s, pos);
}

// A plain line (address words with plain numbers, G and M with whole
// numbers, the keywords, an N number first) read without the patterns into
// `block`; false for anything else, the block then half written.
bool plainOspBlock(std::string_view line, OspBlock& block)
{
    // The block may still hold the previous line, so it is emptied before anything is added.
    block.clear();
    // The upper-case line is written straight into the block's text, which
    // then loses its blanks and N number.
    std::string& text = block.text;
    // The allowed characters decide which lines qualify. Brackets, "=", "+", "%" and "/" are not
    // among them, so comments, expressions, assignments and skipped lines go to the patterns.
    const bool plain = upperInto(line, text, [](char up) {
        return (up >= 'A' && up <= 'Z') || isDigitChar(up) || up == '.' || up == '-' || isBlankChar(up);
    });
    if (!plain)
        return false;
    auto [begin, end] = blankTrimmed(text);
    // A blank line or a program header is left to the patterns.
    if (begin == end || text[begin] == 'O')
        return false;
    {
        const std::string_view all(text.data() + begin, end - begin);
        std::size_t at = 0;
        const std::string_view token = blankToken(all, at);
        // The token has at least one character here, because the trimmed range is not empty and
        // begins with a non-blank.
        if (token[0] == 'N') {
            // A sequence name, N and a letter, goes the general way.
            const auto number = token.size() > 1 ? digitsValue(token.substr(1)) : std::nullopt;
            if (!number)
                return false;
            block.sequenceNumber = number;
            at += token.size();
            while (at < all.size() && isBlankChar(all[at]))
                ++at;
            // A number standing alone is declined because the pattern path keeps "N10" in the
            // text, whereas this path would strip it.
            if (at >= all.size())
                return false;
            begin += at;
        }
    }
    // The tail is cut before the front, since end counts from the start of the untrimmed text.
    // From here on text must not change: body and the tokens are views into it.
    text.resize(end);
    text.erase(0, begin);
    const std::string_view body = text;
    // These statements take up the whole body and are read as one by the patterns, not word by
    // word.
    if (body.rfind("IF", 0) == 0 || body.rfind("GOTO", 0) == 0 || body.rfind("CALL", 0) == 0)
        return false;
    std::size_t from = 0;
    while (true) {
        const std::string_view token = blankToken(body, from);
        if (token.empty())
            break;
        from += token.size();
        // Tested before the letters are scanned, or M17 would be stored as M code 17 instead of a
        // keyword.
        if (token == "RTS" || token == "END" || token == "NCYL" || token == "M17") {
            block.keywords.insert(std::string(token));
            continue;
        }
        if (token[0] == 'N')
            return false;  // a shape name or a stray N
        std::size_t pos = 0;
        while (pos < token.size()) {
            const char letter = token[pos];
            if (!(letter >= 'A' && letter <= 'Z'))
                return false;
            const std::size_t stop = plainNumberEnd(token, pos + 1);
            if (stop == std::string_view::npos)
                return false;
            const std::string_view value = token.substr(pos + 1, stop - pos - 1);
            if (letter == 'G' || letter == 'M') {
                // Just whole numbers are taken here; a code with a decimal point goes to the
                // patterns, which round it.
                const auto number = digitsValue(value);
                if (!number)
                    return false;
                (letter == 'G' ? block.gCodes : block.mCodes).push_back(*number);
            } else {
                setWord(block, letter, value);
            }
            pos = stop;
        }
    }
    return true;
}

}  // namespace

const std::string& OspWords::at(char letter) const
{
    const auto it = find(letter);
    // Throws on a missing letter; callers that expect gaps use find and compare with end().
    if (it == end())
        throw std::out_of_range(std::string("no word ") + letter);
    return it->second;
}

bool OspWords::set(char letter, std::string_view value)
{
    // A repeated letter keeps its place and takes the new value. The result tells setWord whether
    // the letter was new.
    for (auto& word : m_items) {
        if (word.first == letter) {
            word.second.assign(value);
            return false;
        }
    }
    m_items.emplace_back(letter, value);
    return true;
}

void OspBlock::clear()
{
    // The quick scan relies on this to reuse a block, so a field added to OspBlock has to be reset
    // here too, or its value from the previous line would show up in the next.
    text.clear();
    sequenceNumber.reset();
    sequenceName.reset();
    programName.reset();
    gCodes.clear();
    mCodes.clear();
    words.clear();
    wordOrder.clear();
    assignments.clear();
    shapeReference.reset();
    jump.reset();
    call.reset();
    keywords.clear();
    unknownWords.clear();
}

OspBlock OspTokenizer::tokenize(std::string_view line) const { return tokenizeOnce<OspBlock>(*this, line); }

void OspTokenizer::tokenize(std::string_view line, OspBlock& block) const
{
    // The assignment replaces the whole block, so nothing that the quick scan left behind
    // survives.
    if (!plainOspBlock(line, block))
        block = tokenizeByPatterns(line);
}

OspBlock OspTokenizer::tokenizeByPatterns(std::string_view line) const
{
    const auto& p = compiledPatterns<OspPatterns>();
    OspBlock block;
    QString text = toQ(stripParenComments(line)).trimmed().toUpper();
    // Lines with the block-skip slash are always skipped.
    if (text.isEmpty() || text.startsWith(u'%') || text.startsWith(u'/'))
        return block;
    // Has to run before the patterns and the splitting at blanks: both expect "V1=5" in one piece,
    // and "V1 = 5" would fall into three tokens.
    text = tightenEquals(text);
    if (p.numberedHeader.match(text).hasMatch()) {
        // A numbered header leaves programName unset; a named one such as "OSHAFT" sets it, with
        // the O put back in front.
        block.text = toStd(text);
        return block;
    }
    if (const auto m = p.namedHeader.match(text); m.hasMatch()) {
        block.text = toStd(text);
        block.programName = "O" + toStd(m.captured(1));
        return block;
    }

    QString body = text;
    if (const auto m = p.sequenceNumber.match(text); m.hasMatch() && readInt(m.captured(1))) {
        block.sequenceNumber = readInt(m.captured(1));
        body = text.mid(m.capturedEnd()).trimmed();
    } else if (const auto n = p.sequenceName.match(text); n.hasMatch()) {
        block.sequenceName = "N" + toStd(n.captured(1));
        body = text.mid(n.capturedEnd()).trimmed();
    }
    if (body.isEmpty()) {
        // With nothing after the number or name, text keeps the whole line in upper case, its
        // comment included. In the other cases it holds the body without the number.
        block.text = toStd(toQ(line).trimmed().toUpper());
        return block;
    }

    // Whole-body statements keep only their one part (not a sequence name).
    auto statement = [&](auto fill) {
        OspBlock out;
        out.text = toStd(body);
        out.sequenceNumber = block.sequenceNumber;
        fill(out);
        return out;
    };
    // "IF [V1 GT 5] N100" gives a jump to 100 with the condition "V1 GT 5".
    if (const auto m = p.ifJump.match(body); m.hasMatch() && readInt(m.captured(2)))
        return statement([&](OspBlock& b) {
            b.jump = OspJump{*readInt(m.captured(2)), toStd(m.captured(1))};
        });
    // An absent condition marks the jump as unconditional.
    if (const auto m = p.gotoJump.match(body); m.hasMatch() && readInt(m.captured(1)))
        return statement([&](OspBlock& b) { b.jump = OspJump{*readInt(m.captured(1)), std::nullopt}; });
    if (const auto m = p.call.match(body); m.hasMatch()) {
        // Without Q the program runs once. A count that cannot be read as an integer falls through
        // to the next pattern.
        const auto repeat = m.captured(2).isEmpty() ? std::optional<int>(1) : readInt(m.captured(2));
        if (repeat)
            return statement([&](OspBlock& b) { b.call = OspCall{toStd(m.captured(1)), *repeat, {}}; });
    }
    if (const auto m = p.callWithValues.match(body); m.hasMatch())
        return statement([&](OspBlock& b) { b.call = readCall(toStd(m.captured(1)), m.captured(2), b); });

    // The order of the tests matters: keywords and shape names consist of letters that scanWords
    // would otherwise try to read as address words. "VC1=5" is a named assignment, while "X=V1+5"
    // has one letter before the sign and becomes the word X with "V1+5".
    for (const QString& token : splitBlanks(body)) {
        if (const auto m = p.assignment.match(token); m.hasMatch() && readInt(m.captured(1))) {
            block.assignments.push_back({*readInt(m.captured(1)), toStd(m.captured(2)), {}});
        } else if (const auto n = p.namedAssignment.match(token); n.hasMatch()) {
            block.assignments.push_back({0, toStd(n.captured(2)), toStd(n.captured(1))});
        } else if (token == u"RTS" || token == u"END" || token == u"NCYL" || token == u"M17") {
            block.keywords.insert(toStd(token));
        } else if (p.shape.match(token).hasMatch()) {
            block.shapeReference = toStd(token);
        } else if (const auto w = p.expressionWord.match(token); w.hasMatch()) {
            setWord(block, static_cast<char>(w.captured(1).at(0).unicode()), toStd(w.captured(2)));
        } else {
            scanWords(token, block);
        }
    }
    block.text = toStd(body);
    return block;
}

OspCommand parseOspCommand(std::string_view line)
{
    return detail::latheCommandFromLine<OspCommand, OspTokenizer>(line);
}

OspMillingCommand parseOspMillingCommand(std::string_view line)
{
    return detail::commandFromLine<OspMillingCommand, OspTokenizer>(line);
}

}  // namespace dorvilex::dialects

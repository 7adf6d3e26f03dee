#include "app/dialects/tokenizers/SinumerikTokenizer.h"

#include "app/dialects/tokenizers/PlainScan.h"
#include "app/dialects/tokenizers/TokenizerText.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <ostream>
#include <stdexcept>

namespace dorvilex::dialects {
namespace {

using namespace detail;

struct SinumerikPatterns {
    QRegularExpression label{QStringLiteral("^([A-Z_][A-Z0-9_]*):(?!=)")};
    QRegularExpression sequenceNumber{QStringLiteral("^N(\\d+)\\b")};
    QRegularExpression gotoJump{QStringLiteral("^(GOTOB|GOTOF)\\s+(\\S+)\\s*$")};
    QRegularExpression proc{QStringLiteral("^PROC\\s+([A-Z_][A-Z0-9_]*)")};
    QRegularExpression callName{QStringLiteral("^([A-Z_][A-Z0-9_]*)\\s*\\(")};
    QRegularExpression gWord{QStringLiteral("^G(\\d+)$")};
    QRegularExpression mWord{QStringLiteral("^M(\\d+)$")};
    QRegularExpression assignment{QStringLiteral("^R(\\d+)=(.+)$")};
    QRegularExpression namedWord{
        QStringLiteral("^(CR|RND|CHF|CHR|ANG|LIMS|RPL|[XYZUWCABIJKFSTDPQ])\\d?=(.+)$")};
    QRegularExpression addressing{QStringLiteral("^(IC|AC)\\((.*)\\)$")};
    QRegularExpression plainWord{QStringLiteral("^([XYZUWCABIJKFSTDPQ])(-?(?:\\d+\\.?\\d*|\\.\\d+))$")};
};

const std::array<const char*, 42> kKeywords
    = {"DIAMON", "DIAMOF",  "DIAM90",   "STOPRE",   "SUPA",   "RET",      "ENDPROC",    "SETMS",     "FFWON",
       "FFWOF",  "SOFT",    "BRISK",    "DRIVE",    "WAITM",  "M17",      "TRANS",      "ATRANS",    "ROT",
       "AROT",   "MIRROR",  "AMIRROR",  "SCALE",    "ASCALE", "MCALL",    "TRAFOOF",    "CFTCP",     "CFC",
       "CFIN",   "NORM",    "KONT",     "DYNNORM",  "DYNPOS", "DYNROUGH", "DYNSEMIFIN", "DYNFINISH", "COMPON",
       "COMPOF", "COMPCAD", "COMPCURV", "FIFOCTRL", "UPATH",  "SPATH"};

// The keywords a block can carry: the list above, then the ones a line's form
// gives. Their place is their bit in SinumerikKeywords.
constexpr std::array<const char*, 3> kFormKeywords = {"MSG", "DEF", "PROC"};
static_assert(kKeywords.size() + kFormKeywords.size() <= 64);

int keywordBit(std::string_view keyword)
{
    for (std::size_t i = 0; i < kKeywords.size(); ++i)
        if (keyword == kKeywords[i])
            return static_cast<int>(i);
    for (std::size_t i = 0; i < kFormKeywords.size(); ++i)
        if (keyword == kFormKeywords[i])
            return static_cast<int>(kKeywords.size() + i);
    return -1;
}

const char* keywordName(std::size_t bit)
{
    return bit < kKeywords.size() ? kKeywords[bit] : kFormKeywords[bit - kKeywords.size()];
}

void setWord(SinumerikBlock& block, SinumerikWord word)
{
    bool added = false;
    SinumerikWord& slot = block.words.set(word.name, added);
    if (added)
        block.wordOrder.push_back(word.name);
    slot = std::move(word);
}

bool isKeyword(const QString& token)
{
    for (const char* keyword : kKeywords)
        if (token == QLatin1String(keyword))
            return true;
    return false;
}

qsizetype skipSpaceBack(const QString& s, qsizetype end)
{
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return end;
}

// "^IF\s+(.+?)\s+(GOTOB|GOTOF)\s+(\S+)\s*$" by hand, since the lazy group
// before "\s+" is quadratic over long runs of blanks. The last token is the
// target, the one before it the jump word, the text between IF and it the
// condition.
std::optional<SinumerikJump> ifJump(const QString& body)
{
    if (!body.startsWith(u"IF") || body.size() < 3 || !body.at(2).isSpace())
        return std::nullopt;
    const qsizetype end = skipSpaceBack(body, body.size());
    qsizetype targetStart = end;
    while (targetStart > 0 && !body.at(targetStart - 1).isSpace())
        --targetStart;
    const qsizetype wordEnd = skipSpaceBack(body, targetStart);
    if (targetStart == end || wordEnd == targetStart || wordEnd < 5)
        return std::nullopt;
    const QString word = body.mid(wordEnd - 5, 5);
    if (word != u"GOTOB" && word != u"GOTOF")
        return std::nullopt;
    // The blanks before the jump word, and after IF.
    const qsizetype wordStart = wordEnd - 5;
    const qsizetype conditionEnd = skipSpaceBack(body, wordStart);
    if (conditionEnd == wordStart)
        return std::nullopt;
    qsizetype conditionStart = 2;
    while (conditionStart < body.size() && body.at(conditionStart).isSpace())
        ++conditionStart;
    QString condition;
    if (conditionStart < conditionEnd) {
        condition = body.mid(conditionStart, conditionEnd - conditionStart);
    } else {
        // Only blanks between IF and the jump word: the pattern still matches
        // when there are three or more, taking one of them as the condition.
        if (wordStart - 2 < 3)
            return std::nullopt;
        condition = body.mid(3, 1);
    }
    return SinumerikJump{toStd(body.mid(targetStart, end - targetStart)), word == u"GOTOB", toStd(condition)};
}

// "^MSG\s*\(\s*"?(.*?)"?\s*\)\s*$" by hand, for the same reason.
std::optional<QString> messageText(const QString& body)
{
    if (!body.startsWith(u"MSG"))
        return std::nullopt;
    qsizetype pos = 3;
    while (pos < body.size() && body.at(pos).isSpace())
        ++pos;
    if (pos >= body.size() || body.at(pos) != u'(')
        return std::nullopt;
    ++pos;
    while (pos < body.size() && body.at(pos).isSpace())
        ++pos;
    if (pos < body.size() && body.at(pos) == u'"')
        ++pos;
    qsizetype end = skipSpaceBack(body, body.size());
    if (end <= pos || body.at(end - 1) != u')')
        return std::nullopt;
    end = skipSpaceBack(body, end - 1);
    if (end > pos && body.at(end - 1) == u'"')
        --end;
    return end > pos ? body.mid(pos, end - pos) : QString();
}

std::vector<std::optional<std::string>> splitArguments(const QString& text)
{
    std::vector<std::optional<std::string>> out;
    QString current;
    bool quoted = false;
    int depth = 0;
    auto finish = [&] {
        QString argument = current.trimmed();
        current.clear();
        if (argument.isEmpty()) {
            out.emplace_back(std::nullopt);
            return;
        }
        if (argument.size() >= 2 && argument.startsWith(u'"') && argument.endsWith(u'"'))
            argument = argument.mid(1, argument.size() - 2);
        out.emplace_back(toStd(argument));
    };
    for (const QChar ch : text) {
        if (ch == u'"') {
            quoted = !quoted;
        } else if (!quoted && ch == u'(') {
            ++depth;
        } else if (!quoted && ch == u')') {
            --depth;
        } else if (!quoted && depth == 0 && ch == u',') {
            finish();
            continue;
        }
        current.append(ch);
    }
    if (!(text.trimmed().isEmpty() && out.empty()))
        finish();
    return out;
}

}  // namespace

const char* siemensAddressingName(SiemensAddressing addressing)
{
    switch (addressing) {
    case SiemensAddressing::incremental:
        return "incremental";
    case SiemensAddressing::absolute:
        return "absolute";
    case SiemensAddressing::modal:
        break;
    }
    return "modal";
}

std::string SinumerikWord::toString() const
{
    std::string out = name + "=" + value;
    if (addressing != SiemensAddressing::modal)
        out += std::string(" (") + siemensAddressingName(addressing) + ")";
    return out;
}

namespace {

// Names are one to four letters: the first letter and the length tell most
// apart before the text is compared.
bool sameName(const std::string& a, std::string_view b)
{
    return a.size() == b.size() && (b.empty() || a[0] == b[0]) && std::string_view(a) == b;
}

}  // namespace

const SinumerikWord* SinumerikWords::find(std::string_view name) const
{
    for (const SinumerikWord& word : m_items)
        if (sameName(word.name, name))
            return &word;
    return nullptr;
}

const SinumerikWord& SinumerikWords::at(std::string_view name) const
{
    if (const SinumerikWord* word = find(name))
        return *word;
    throw std::out_of_range("no word " + std::string(name));
}

SinumerikWord& SinumerikWords::set(std::string_view name, bool& added)
{
    for (SinumerikWord& word : m_items) {
        if (sameName(word.name, name)) {
            added = false;
            return word;
        }
    }
    added = true;
    SinumerikWord& word = m_items.emplace_back();
    word.name.assign(name);
    return word;
}

void SinumerikKeywords::insert(std::string_view keyword)
{
    if (const int bit = keywordBit(keyword); bit >= 0)
        m_bits |= std::uint64_t{1} << bit;
}

std::size_t SinumerikKeywords::count(std::string_view keyword) const
{
    if (m_bits == 0)
        return 0;
    const int bit = keywordBit(keyword);
    return bit >= 0 && (m_bits >> bit & 1u) ? 1 : 0;
}

std::set<std::string> SinumerikKeywords::names() const
{
    std::set<std::string> out;
    for (std::size_t bit = 0; bit < kKeywords.size() + kFormKeywords.size(); ++bit)
        if (m_bits >> bit & 1u)
            out.insert(keywordName(bit));
    return out;
}

void PrintTo(const SinumerikKeywords& keywords, std::ostream* out)
{
    *out << '{';
    bool first = true;
    for (const std::string& name : keywords.names()) {
        *out << (first ? "" : ", ") << name;
        first = false;
    }
    *out << '}';
}

bool SinumerikBlock::isEmpty() const
{
    return gCodes.empty() && mCodes.empty() && words.empty() && assignments.empty() && keywords.empty()
           && unknownWords.empty() && !call && !jump && !message && !procName;
}

void SinumerikBlock::clear()
{
    text.clear();
    sequenceNumber.reset();
    gCodes.clear();
    mCodes.clear();
    words.clear();
    wordOrder.clear();
    assignments.clear();
    call.reset();
    jump.reset();
    keywords.clear();
    message.reset();
    procName.reset();
    unknownWords.clear();
}

namespace {

bool isSequenceWord(const QString& name)
{
    if (name.size() < 2 || name.front() != u'N')
        return false;
    for (qsizetype i = 1; i < name.size(); ++i)
        if (!name.at(i).isDigit())
            return false;
    return true;
}

}  // namespace

namespace {

// "-?(?:\d+\.?\d*|\.\d+)" as a whole.
bool isPlainNumber(std::string_view s)
{
    return unsignedNumberEnd(s, !s.empty() && s[0] == '-' ? 1 : 0) == s.size();
}

// A named word with a plain value; a name written twice keeps its first
// place in the order and its last value.
void setPlainWord(SinumerikBlock& block, std::string_view name, std::string_view value)
{
    bool added = false;
    SinumerikWord& word = block.words.set(name, added);
    if (added)
        block.wordOrder.emplace_back(name);
    word.value.assign(value);
    word.addressing = SiemensAddressing::modal;
}

// A plain line (G and M words, address words with plain numbers, keywords,
// an N number first) read without the patterns into `block`; false for
// anything else, the block then half written.
bool plainBlock(std::string_view line, SinumerikBlock& block)
{
    block.clear();
    const std::string_view code = line.substr(0, line.find(';'));
    // The upper-case line is written straight into the block's text, which
    // then loses its blanks and N number.
    std::string& text = block.text;
    const bool plain = upperInto(code, text, [](char up) {
        return (up >= 'A' && up <= 'Z') || isDigitChar(up) || up == '.' || up == '-' || up == '='
               || isBlankChar(up);
    });
    if (!plain)
        return false;
    auto [begin, end] = blankTrimmed(text);
    if (begin == end)
        return false;

    {
        const std::string_view all(text.data() + begin, end - begin);
        std::size_t first = 0;
        const std::string_view token = blankToken(all, first);
        if (token.size() > 1 && token[0] == 'N') {
            if (const auto number = digitsValue(token.substr(1))) {
                block.sequenceNumber = number;
                std::size_t at = first + token.size();
                while (at < all.size() && isBlankChar(all[at]))
                    ++at;
                if (at >= all.size())
                    return false;
                begin += at;
            }
        }
    }
    text.resize(end);
    text.erase(0, begin);

    const std::string_view all = text;
    std::size_t at = 0;
    while (true) {
        std::size_t from = at;
        const std::string_view token = blankToken(all, from);
        if (token.empty())
            break;
        at = from + token.size();
        if (const auto equals = token.find('='); equals != std::string_view::npos) {
            // NAME=number, a named word with a plain value.
            const std::string_view name = token.substr(0, equals);
            static constexpr std::string_view kNamed[] = {"CR", "RND", "CHF", "CHR", "ANG", "LIMS", "RPL"};
            const bool named
                = (name.size() == 1
                   && std::string_view("XYZUWCABIJKFSTDPQ").find(name[0]) != std::string_view::npos)
                  || std::find(std::begin(kNamed), std::end(kNamed), name) != std::end(kNamed);
            if (!named || !isPlainNumber(token.substr(equals + 1)))
                return false;
            setPlainWord(block, name, token.substr(equals + 1));
            continue;
        }
        const char letter = token[0];
        const std::string_view rest = token.substr(1);
        if (letter == 'G' || letter == 'M') {
            const auto number = digitsValue(rest);
            if (!number)
                return false;
            if (letter == 'G')
                block.gCodes.push_back(*number);
            else if (*number == 17)
                block.keywords.insert("M17");
            else
                block.mCodes.push_back(*number);
            continue;
        }
        if (std::string_view("XYZUWCABIJKFSTDPQ").find(letter) != std::string_view::npos
            && isPlainNumber(rest)) {
            setPlainWord(block, token.substr(0, 1), rest);
            continue;
        }
        const int bit = keywordBit(token);
        if (bit < 0 || static_cast<std::size_t>(bit) >= kKeywords.size())
            return false;
        block.keywords.insert(token);
    }
    return true;
}

}  // namespace

SinumerikBlock SinumerikTokenizer::tokenize(std::string_view line) const
{
    return tokenizeOnce<SinumerikBlock>(*this, line);
}

void SinumerikTokenizer::tokenize(std::string_view line, SinumerikBlock& block) const
{
    if (!plainBlock(line, block))
        block = tokenizeByPatterns(line);
}

SinumerikBlock SinumerikTokenizer::tokenizeByPatterns(std::string_view line) const
{
    const auto& p = compiledPatterns<SinumerikPatterns>();
    SinumerikBlock block;
    const std::string_view code = line.substr(0, line.find(';'));
    QString text = toQ(code).trimmed().toUpper();
    block.text = toStd(text);
    // A block-skip line is passed over, as the control does with skip on.
    if (text.isEmpty() || text.startsWith(u'%') || text.startsWith(u'(') || text.startsWith(u'/'))
        return block;
    // A label is dropped, also one that starts with N (NEXT:); only an N
    // with digits alone is a sequence number, never a label.
    if (const auto m = p.label.match(text); m.hasMatch() && !isSequenceWord(m.captured(1)))
        text = text.mid(m.capturedEnd()).trimmed();
    QString body = text;
    if (const auto m = p.sequenceNumber.match(text); m.hasMatch() && readInt(m.captured(1))) {
        block.sequenceNumber = readInt(m.captured(1));
        body = text.mid(m.capturedEnd()).trimmed();
    }
    if (body.isEmpty()) {
        block.text = toStd(toQ(line).trimmed().toUpper());
        return block;
    }
    block.text = toStd(body);

    if (auto jump = ifJump(body)) {
        block.jump = std::move(jump);
        return block;
    }
    if (const auto m = p.gotoJump.match(body); m.hasMatch()) {
        block.jump = SinumerikJump{toStd(m.captured(2)), m.captured(1) == u"GOTOB", std::nullopt};
        return block;
    }
    if (auto message = messageText(body)) {
        block.keywords.insert("MSG");
        block.message = toStd(*message);
        return block;
    }
    if (body.startsWith(u"DEF ")) {
        block.keywords.insert("DEF");
        return block;
    }
    if (const auto m = p.proc.match(body); m.hasMatch()) {
        block.keywords.insert("PROC");
        block.procName = toStd(m.captured(1));
        return block;
    }
    if (body == u"MCALL") {
        block.keywords.insert("MCALL");
        return block;
    }
    {
        const bool modal = body.startsWith(u"MCALL ");
        const QString callText = modal ? body.mid(6).trimmed() : body;
        // "^NAME\s*\((.*)\)\s*$": the name and its bracket, then the last
        // non-blank character must close it.
        const auto m = p.callName.match(callText);
        const qsizetype end = skipSpaceBack(callText, callText.size());
        if (m.hasMatch() && m.captured(1) != u"IC" && m.captured(1) != u"AC" && end > m.capturedEnd() - 1
            && callText.at(end - 1) == u')' && end - 1 >= m.capturedEnd()) {
            block.call
                = SinumerikCall{toStd(m.captured(1)),
                                splitArguments(callText.mid(m.capturedEnd(), end - 1 - m.capturedEnd()))};
            if (modal)
                block.keywords.insert("MCALL");
            return block;
        }
    }

    for (const QString& token : splitBlanks(body)) {
        if (const auto m = p.gWord.match(token); m.hasMatch() && readInt(m.captured(1))) {
            block.gCodes.push_back(*readInt(m.captured(1)));
        } else if (const auto mm = p.mWord.match(token); mm.hasMatch() && readInt(mm.captured(1))) {
            const int number = *readInt(mm.captured(1));
            if (number == 17)
                block.keywords.insert("M17");
            else
                block.mCodes.push_back(number);
        } else if (const auto a = p.assignment.match(token); a.hasMatch() && readInt(a.captured(1))) {
            block.assignments.push_back({*readInt(a.captured(1)), toStd(a.captured(2))});
        } else if (const auto w = p.namedWord.match(token); w.hasMatch()) {
            SinumerikWord word{toStd(w.captured(1)), toStd(w.captured(2)), SiemensAddressing::modal};
            // S2=800 names the spindle: its digit stays with the name.
            if (word.name == "S" && token.size() > 1 && token.at(1).isDigit())
                word.name += static_cast<char>(token.at(1).unicode());
            if (const auto ad = p.addressing.match(w.captured(2)); ad.hasMatch()) {
                word.value = toStd(ad.captured(2));
                word.addressing
                    = ad.captured(1) == u"IC" ? SiemensAddressing::incremental : SiemensAddressing::absolute;
            }
            setWord(block, std::move(word));
        } else if (const auto pw = p.plainWord.match(token); pw.hasMatch()) {
            const std::string name = toStd(pw.captured(1));
            setWord(block, SinumerikWord{name, toStd(pw.captured(2)), SiemensAddressing::modal});
        } else if (isKeyword(token)) {
            block.keywords.insert(toStd(token));
        } else {
            block.unknownWords.push_back(toStd(token));
        }
    }
    return block;
}

SinumerikCommand parseSinumerikCommand(std::string_view line)
{
    return detail::latheCommandFromLine<SinumerikCommand, SinumerikTokenizer>(line);
}

SinumerikMillingCommand parseSinumerikMillingCommand(std::string_view line)
{
    return detail::commandFromLine<SinumerikMillingCommand, SinumerikTokenizer>(line);
}

}  // namespace dorvilex::dialects

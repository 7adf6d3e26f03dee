#include "app/dialects/sniffing/DialectSniffing.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace dorvilex::dialects {

namespace {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The patterns, compiled once. Each test reads the raw text or the text
// without comments, as the dialect's own words appear.
const QRegularExpression& sinumerikHeader()
{
    static const QRegularExpression re(QStringLiteral("^\\s*%_N_\\w+_(MPF|SPF)\\b"),
                                       QRegularExpression::MultilineOption);
    return re;
}
const QRegularExpression& sinumerikCalls()
{
    static const QRegularExpression re(
        QStringLiteral("\\bCYCLE(8[1-9]|9[0-9]|7[0-9]|800)\\s*\\(|\\b(IC|AC)\\s*\\(|\\$PATH\\s*="));
    return re;
}
const QRegularExpression& sinumerikWords()
{
    static const QRegularExpression re(
        QStringLiteral("\\bDIAM(ON|OF|90)\\b|\\bLIMS\\s*=|\\bGOTO[BF]\\b|\\bR\\d+\\s*="));
    return re;
}
const QRegularExpression& ospWords()
{
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*N[A-Z][A-Z0-9]*\\s+G8[123]\\b|\\bG8[5678]\\s+N[A-Z][A-Z0-9]*\\b|\\bCALL\\s+O[A-Z0-9]+\\b"
            "|^\\s*RTS\\s*$|\\bIF\\s*\\[.*\\]\\s*N\\d+|\\bV\\d+\\s*=|\\b[XYZUWF]\\s*=\\s*V\\d+|\\bG15\\s*H\\d"
            "|\\bG56\\s*H\\d|\\bNCYL\\b"),
        QRegularExpression::MultilineOption);
    return re;
}
const QRegularExpression& millingOspWords()
{
    static const QRegularExpression re(QStringLiteral("\\bG30\\s*P\\d"));
    return re;
}
const QRegularExpression& klartextFrame()
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*\\d*\\s*BEGIN\\s+PGM\\b|^\\s*\\d*\\s*END\\s+PGM\\b"),
        QRegularExpression::MultilineOption);
    return re;
}
const QRegularExpression& klartextWords()
{
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*\\d+\\s+L\\s+[IXYZABC]|^\\s*\\d+\\s+(CC|CR|C)\\s+[XYZ][+-]|\\bTOOL\\s+CALL\\s+\\d"
            "|\\bCYCL\\s+(DEF|CALL)\\b|\\bFN\\s+\\d+\\s*:|^\\s*\\d+\\s+(CALL\\s+)?LBL\\s+\\d|\\bBLK\\s+"
            "FORM\\b|\\bFMAX\\b"),
        QRegularExpression::MultilineOption);
    return re;
}
// XA10, ZI-2, a cycle call G79 and the correction word TC: ISO writes
// neither an axis letter followed by A or I nor these words.
const QRegularExpression& millingPalWords()
{
    static const QRegularExpression re(QStringLiteral("\\b[XYZ][AI]\\s*[-+]?\\.?\\d|\\bG79\\b|\\bTC\\s*\\d"));
    return re;
}
const QRegularExpression& dinSections()
{
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*(PROGRAM HEAD|PROGRAMMKOPF|FINISHED PART|FERTIGTEIL|MACHINING|BEARBEITUNG)\\s*$"),
        QRegularExpression::MultilineOption);
    return re;
}
const QRegularExpression& dinWords()
{
    static const QRegularExpression re(
        QStringLiteral("\\bG8[1239]0\\b|\\bG14\\s+Q\\d|\\bG26\\s+S\\d|\\bNS\\d+\\s+NE\\d+"));
    return re;
}
const QRegularExpression& palWords()
{
    static const QRegularExpression re(
        QStringLiteral(
            "\\b(?:XA|XI|XS|ZA|ZI|ZS|ET|EB|EO|EP|AX|AZ|RN)\\s*[-+]?\\d|\\bG\\s*14\\s+H\\d|^\\s*%\\d+\\.\\d+"),
        QRegularExpression::MultilineOption);
    return re;
}

// Which bytes, and which pairs of adjacent bytes, one text holds, from a
// single pass over it: a literal whose first two bytes never stand together
// is not searched for. Programs are mostly X, Z and digits, so the searches
// this spares are the slow ones (one hit per line to check and reject). One
// byte per byte and per pair, so that the pass is two stores a character.
class TextPairs {
public:
    explicit TextPairs(std::string_view text)
    {
        const auto* at = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t size = text.size();
        // Four at a time; the pair index is the two bytes as they stand in
        // memory, the second one high.
        std::size_t i = 0;
        for (; i + 4 < size; i += 4) {
            m_bytes[at[i]] = 1;
            m_bytes[at[i + 1]] = 1;
            m_bytes[at[i + 2]] = 1;
            m_bytes[at[i + 3]] = 1;
            m_pairs[pairIndex(at[i], at[i + 1])] = 1;
            m_pairs[pairIndex(at[i + 1], at[i + 2])] = 1;
            m_pairs[pairIndex(at[i + 2], at[i + 3])] = 1;
            m_pairs[pairIndex(at[i + 3], at[i + 4])] = 1;
        }
        for (; i < size; ++i) {
            m_bytes[at[i]] = 1;
            if (i + 1 < size)
                m_pairs[pairIndex(at[i], at[i + 1])] = 1;
        }
    }

    bool hasByte(char ch) const { return m_bytes[static_cast<unsigned char>(ch)] != 0; }
    bool hasPair(char first, char second) const
    {
        return m_pairs[pairIndex(static_cast<unsigned char>(first), static_cast<unsigned char>(second))] != 0;
    }

private:
    static std::size_t pairIndex(unsigned char first, unsigned char second)
    {
        return static_cast<std::size_t>(second) << 8 | first;
    }

    std::array<std::uint8_t, 256> m_bytes{};
    std::array<std::uint8_t, 65536> m_pairs{};
};

bool contains(std::string_view text, const TextPairs& pairs, std::string_view literal)
{
    if (literal.empty())
        return true;
    if (literal.size() == 1)
        return pairs.hasByte(literal[0]);
    if (!pairs.hasPair(literal[0], literal[1]))
        return false;
    return literal.size() == 2 || text.find(literal) != std::string_view::npos;
}

bool containsAny(std::string_view text, const TextPairs& pairs,
                 std::initializer_list<std::string_view> literals)
{
    for (std::string_view literal : literals)
        if (contains(text, pairs, literal))
            return true;
    return false;
}

// Cuts "[...]" remarks out of each line: the first "]" after a "[" ends it,
// an unclosed "[" stays.
std::string withoutBrackets(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '[') {
            const std::size_t lineEnd = std::min(text.find('\n', pos), text.size());
            const std::size_t close = text.find(']', pos);
            if (close != std::string_view::npos && close < lineEnd) {
                pos = close + 1;
                continue;
            }
        }
        out.push_back(c);
        ++pos;
    }
    return out;
}

// The text in the forms the tests read, each made once. Every pattern needs
// one of a few literals; a text without them is not searched (or turned into
// UTF-16) at all, which keeps the test of a long program in milliseconds.
class SniffedText {
public:
    explicit SniffedText(std::string_view text) : m_raw(text) {}

    std::string_view raw() const { return m_raw; }
    const TextPairs& rawPairs()
    {
        if (!m_rawPairs)
            m_rawPairs = std::make_unique<TextPairs>(m_raw);
        return *m_rawPairs;
    }
    // The pairs of a form: the raw text's when the form is the raw text.
    const TextPairs& strippedPairs()
    {
        if (!hasComments())
            return rawPairs();
        if (!m_strippedPairs)
            m_strippedPairs = std::make_unique<TextPairs>(stripped());
        return *m_strippedPairs;
    }
    const TextPairs& unbracketedPairs()
    {
        if (!hasBrackets())
            return rawPairs();
        if (!m_unbracketedPairs)
            m_unbracketedPairs = std::make_unique<TextPairs>(unbracketed());
        return *m_unbracketedPairs;
    }
    const QString& rawText()
    {
        if (!m_rawText)
            m_rawText = toQString(m_raw);
        return *m_rawText;
    }
    std::string_view stripped()
    {
        // Without parentheses or ";" the text is its own comment-free form.
        if (!hasComments())
            return m_raw;
        if (!m_stripped)
            m_stripped = stripProgramComments(m_raw);
        return *m_stripped;
    }
    const QString& strippedText()
    {
        if (!m_strippedText)
            m_strippedText = toQString(stripped());
        return *m_strippedText;
    }
    std::string_view unbracketed()
    {
        if (!hasBrackets())
            return m_raw;
        if (!m_unbracketed)
            m_unbracketed = withoutBrackets(m_raw);
        return *m_unbracketed;
    }
    const QString& unbracketedText()
    {
        if (!m_unbracketedText)
            m_unbracketedText = toQString(unbracketed());
        return *m_unbracketedText;
    }

private:
    bool hasComments()
    {
        const TextPairs& p = rawPairs();
        return p.hasByte('(') || p.hasByte(')') || p.hasByte(';');
    }
    bool hasBrackets() { return rawPairs().hasByte('['); }

    std::string_view m_raw;
    std::unique_ptr<TextPairs> m_rawPairs;
    std::unique_ptr<TextPairs> m_strippedPairs;
    std::unique_ptr<TextPairs> m_unbracketedPairs;
    std::optional<QString> m_rawText;
    std::optional<std::string> m_stripped;
    std::optional<QString> m_strippedText;
    std::optional<std::string> m_unbracketed;
    std::optional<QString> m_unbracketedText;
};

bool matches(const QRegularExpression& re, const QString& text) { return re.match(text).hasMatch(); }

bool sinumerik(SniffedText& t)
{
    if (contains(t.raw(), t.rawPairs(), "%_N_") && matches(sinumerikHeader(), t.rawText()))
        return true;
    if (containsAny(t.raw(), t.rawPairs(), {"CYCLE", "IC", "AC", "$PATH"})
        && matches(sinumerikCalls(), t.rawText()))
        return true;
    return containsAny(t.stripped(), t.strippedPairs(), {"DIAM", "LIMS", "GOTO", "="})
           && matches(sinumerikWords(), t.strippedText());
}
bool okumaOsp(SniffedText& t)
{
    return containsAny(t.stripped(), t.strippedPairs(),
                       {"G8", "CALL", "RTS", "IF", "=", "G15", "G56", "NCYL"})
           && matches(ospWords(), t.strippedText());
}
bool millingOkumaOsp(SniffedText& t)
{
    return okumaOsp(t)
           || (contains(t.stripped(), t.strippedPairs(), "G30")
               && matches(millingOspWords(), t.strippedText()));
}
bool klartext(SniffedText& t)
{
    if (contains(t.raw(), t.rawPairs(), "PGM") && matches(klartextFrame(), t.rawText()))
        return true;
    // Every word holds an L or a C, or is FN or FMAX.
    return containsAny(t.stripped(), t.strippedPairs(), {"L", "C", "FN", "FMAX"})
           && matches(klartextWords(), t.strippedText());
}
bool millingPal(SniffedText& t)
{
    return containsAny(t.stripped(), t.strippedPairs(), {"XA", "XI", "YA", "YI", "ZA", "ZI", "G79", "TC"})
           && matches(millingPalWords(), t.strippedText());
}
bool dinPlus(SniffedText& t)
{
    const std::string_view text = t.unbracketed();
    const TextPairs& pairs = t.unbracketedPairs();
    if (containsAny(
            text, pairs,
            {"PROGRAM HEAD", "PROGRAMMKOPF", "FINISHED PART", "FERTIGTEIL", "MACHINING", "BEARBEITUNG"})
        && matches(dinSections(), t.unbracketedText()))
        return true;
    return containsAny(text, pairs, {"G8", "G14", "G26", "NS"}) && matches(dinWords(), t.unbracketedText());
}
bool pal(SniffedText& t)
{
    const std::string_view text = t.stripped();
    const TextPairs& pairs = t.strippedPairs();
    const bool twoLetterWord = containsAny(
        text, pairs, {"XA", "XI", "XS", "ZA", "ZI", "ZS", "ET", "EB", "EO", "EP", "AX", "AZ", "RN"});
    const bool contourStart = contains(text, pairs, "14") && pairs.hasByte('H');
    const bool header = pairs.hasByte('%');
    return (twoLetterWord || contourStart || header) && matches(palWords(), t.strippedText());
}

}  // namespace

std::string stripProgramComments(std::string_view text)
{
    // One pass over the whole text: per line, parentheses nest (a stray
    // closer is dropped) and a ";" outside them ends the line's text.
    if (text.find_first_of("();") == std::string_view::npos)
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t depth = 0;
    bool cut = false;
    for (const char ch : text) {
        if (ch == '\n') {
            result.push_back(ch);
            depth = 0;
            cut = false;
        } else if (cut) {
            continue;
        } else if (ch == '(') {
            ++depth;
        } else if (ch == ')') {
            if (depth > 0)
                --depth;
        } else if (depth == 0) {
            if (ch == ';')
                cut = true;
            else
                result.push_back(ch);
        }
    }
    return result;
}

bool looksLikeSinumerik(std::string_view text)
{
    SniffedText t(text);
    return sinumerik(t);
}

bool looksLikeOkumaOsp(std::string_view text)
{
    SniffedText t(text);
    return okumaOsp(t);
}

bool looksLikeDinPlus(std::string_view text)
{
    SniffedText t(text);
    return dinPlus(t);
}

bool looksLikePal(std::string_view text)
{
    SniffedText t(text);
    return pal(t);
}

bool looksLikeKlartext(std::string_view text)
{
    SniffedText t(text);
    return klartext(t);
}

bool looksLikeMillingOkumaOsp(std::string_view text)
{
    SniffedText t(text);
    return millingOkumaOsp(t);
}

bool looksLikeMillingPal(std::string_view text)
{
    SniffedText t(text);
    return millingPal(t);
}

std::optional<ForeignDialect> sniffForeignDialect(std::string_view text, cnc::MachineKind machine)
{
    if (machine != cnc::MachineKind::mill)
        return sniffForeignDialect(text);
    SniffedText t(text);
    if (sinumerik(t))
        return ForeignDialect::sinumerik;
    if (millingOkumaOsp(t))
        return ForeignDialect::okumaOsp;
    if (klartext(t))
        return ForeignDialect::klartext;
    if (millingPal(t))
        return ForeignDialect::pal;
    return std::nullopt;
}

std::optional<ForeignDialect> sniffForeignDialect(std::string_view text)
{
    SniffedText t(text);
    if (sinumerik(t))
        return ForeignDialect::sinumerik;
    if (okumaOsp(t))
        return ForeignDialect::okumaOsp;
    if (dinPlus(t))
        return ForeignDialect::dinPlus;
    if (pal(t))
        return ForeignDialect::pal;
    return std::nullopt;
}

}  // namespace dorvilex::dialects

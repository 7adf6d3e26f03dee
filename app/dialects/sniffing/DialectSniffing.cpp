#include "app/dialects/sniffing/DialectSniffing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace dorvilex::dialects {

namespace {

// The tests one scan answers, one bit each. The words are those of the
// patterns in the header's comments, read as PCRE reads them: \w, \d and \s
// are ASCII ([A-Za-z0-9_], [0-9], space, tab, LF, VT, FF, CR), every byte of a
// UTF-8 sequence is neither, "^" and "$" stand at the text's ends and at LF.
enum Test : unsigned {
    // "^\s*%_N_\w+_(MPF|SPF)\b", "\bCYCLE(8[1-9]|9[0-9]|7[0-9]|800)\s*\(",
    // "\b(IC|AC)\s*\(", "\$PATH\s*=": on the raw text.
    sinumerikRaw = 1u << 0,
    // "\bDIAM(ON|OF|90)\b", "\bLIMS\s*=", "\bGOTO[BF]\b", "\bR\d+\s*=".
    sinumerikWords = 1u << 1,
    // "^\s*N[A-Z][A-Z0-9]*\s+G8[123]\b", "\bG8[5678]\s+N[A-Z][A-Z0-9]*\b",
    // "\bCALL\s+O[A-Z0-9]+\b", "^\s*RTS\s*$", "\bIF\s*\[.*\]\s*N\d+",
    // "\bV\d+\s*=", "\b[XYZUWF]\s*=\s*V\d+", "\bG15\s*H\d", "\bG56\s*H\d",
    // "\bNCYL\b".
    ospWords = 1u << 2,
    // "\bG30\s*P\d": the mill's OSP only.
    ospG30 = 1u << 3,
    // "^\s*\d*\s*(BEGIN|END)\s+PGM\b": on the raw text.
    klartextFrame = 1u << 4,
    // "^\s*\d+\s+L\s+[IXYZABC]", "^\s*\d+\s+(CC|CR|C)\s+[XYZ][+-]",
    // "\bTOOL\s+CALL\s+\d", "\bCYCL\s+(DEF|CALL)\b", "\bFN\s+\d+\s*:",
    // "^\s*\d+\s+(CALL\s+)?LBL\s+\d", "\bBLK\s+FORM\b", "\bFMAX\b".
    klartextWords = 1u << 5,
    // "\b[XYZ][AI]\s*[-+]?\.?\d", "\bG79\b", "\bTC\s*\d".
    millingPalWords = 1u << 6,
    // "\b(XA|XI|XS|ZA|ZI|ZS|ET|EB|EO|EP|AX|AZ|RN)\s*[-+]?\d", "\bG\s*14\s+H\d",
    // "^\s*%\d+\.\d+".
    palWords = 1u << 7,
    // "^\s*(PROGRAM HEAD|PROGRAMMKOPF|FINISHED PART|FERTIGTEIL|MACHINING|
    // BEARBEITUNG)\s*$": on the text without "[...]" remarks.
    dinSections = 1u << 8,
    // "\bG8[1239]0\b", "\bG14\s+Q\d", "\bG26\s+S\d", "\bNS\d+\s+NE\d+": the same.
    dinWords = 1u << 9,
};
constexpr unsigned kRawTests = sinumerikRaw | klartextFrame;
constexpr unsigned kUnbracketedTests = dinSections | dinWords;

constexpr bool isWordByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
constexpr bool isSpaceByte(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

enum ByteKind : std::uint8_t { otherByte, newlineByte, blankByte, wordByte };
constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
    std::array<std::uint8_t, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        kinds[b] = b == '\n'        ? newlineByte
                   : isSpaceByte(b) ? blankByte
                   : isWordByte(b)  ? wordByte
                                    : otherByte;
    }
    return kinds;
}();

// One pass over one form of the text: at each place a pattern may start (a
// word's first byte, a line's first word, "$" and "%"), the patterns of the
// wanted tests not yet found are tried by hand, each as far as it holds.
class Scanner {
public:
    Scanner(std::string_view text, unsigned wanted)
        : m_text(reinterpret_cast<const unsigned char*>(text.data())), m_size(text.size()), m_wanted(wanted)
    {
    }

    unsigned run()
    {
        bool lineHead = true;  // nothing but blanks since the line began
        std::size_t i = 0;
        while (i < m_size) {
            const unsigned char c = m_text[i];
            const std::uint8_t kind = kByteKinds[c];
            if (kind == wordByte) {
                // Every pattern starts at a word's edge, with a capital
                // letter or, at a line's head, with a number; the rest of
                // the word is passed over at once.
                const bool head = lineHead;
                lineHead = false;
                if (((c >= 'A' && c <= 'Z') && opensAPattern(i)) || (head && c >= '0' && c <= '9')) {
                    tryWord(i, head);
                    if (m_found == m_wanted)
                        break;
                }
                ++i;
                while (i < m_size && kByteKinds[m_text[i]] == wordByte)
                    ++i;
                continue;
            }
            if (kind == newlineByte) {
                lineHead = true;
            } else if (kind == otherByte) {
                if (c == '$' && want(sinumerikRaw) && literal(i, "$PATH") && is(spaces(i + 5), '='))
                    found(sinumerikRaw);
                else if (c == '%' && lineHead)
                    tryPercent(i);
                if (m_found == m_wanted)
                    break;
                lineHead = false;
            }
            ++i;
        }
        return m_found;
    }

private:
    // An address with its value ("X40", "Z-10", "F.2"): of the patterns,
    // only "R\d+\s*=", "V\d+\s*=" and those of G (tried by tryG) go on
    // from a capital with a digit, a sign or a point right after it; every
    // other one needs a second letter, a blank, "=" or "(" there.
    bool opensAPattern(std::size_t i) const
    {
        if (i + 1 >= m_size)
            return true;
        const unsigned char next = m_text[i + 1];
        const bool value = (next >= '0' && next <= '9') || next == '-' || next == '+' || next == '.';
        return !value || m_text[i] == 'R' || m_text[i] == 'V' || m_text[i] == 'G';
    }
    bool want(unsigned test) const { return (m_wanted & ~m_found & test) != 0; }
    void found(unsigned test) { m_found |= test; }

    bool is(std::size_t i, char c) const { return i < m_size && m_text[i] == static_cast<unsigned char>(c); }
    // Spelt out rather than strchr: the sets are literals, and a call per
    // word start would cost more than the rest of its test.
    bool isAnyOf(std::size_t i, std::string_view set) const
    {
        if (i >= m_size)
            return false;
        for (const char c : set)
            if (m_text[i] == static_cast<unsigned char>(c))
                return true;
        return false;
    }
    bool word(std::size_t i) const { return i < m_size && isWordByte(m_text[i]); }
    bool digit(std::size_t i) const { return i < m_size && m_text[i] >= '0' && m_text[i] <= '9'; }
    bool upper(std::size_t i) const { return i < m_size && m_text[i] >= 'A' && m_text[i] <= 'Z'; }
    bool lineEnd(std::size_t i) const { return i >= m_size || m_text[i] == '\n'; }
    bool literal(std::size_t i, std::string_view w) const
    {
        return i <= m_size && m_size - i >= w.size() && std::memcmp(m_text + i, w.data(), w.size()) == 0;
    }
    // "\s*", "\d*", the blanks of one line and "[A-Z0-9]*" from `i`: where they end.
    std::size_t spaces(std::size_t i) const
    {
        while (i < m_size && isSpaceByte(m_text[i]))
            ++i;
        return i;
    }
    std::size_t digits(std::size_t i) const
    {
        while (digit(i))
            ++i;
        return i;
    }
    std::size_t blanks(std::size_t i) const
    {
        while (i < m_size && m_text[i] != '\n' && isSpaceByte(m_text[i]))
            ++i;
        return i;
    }
    std::size_t upperOrDigits(std::size_t i) const
    {
        while (upper(i) || digit(i))
            ++i;
        return i;
    }
    // `w` at `i`, then at least one space: where the next word starts, or 0.
    std::size_t wordThenSpaces(std::size_t i, std::string_view w) const
    {
        if (!literal(i, w))
            return 0;
        const std::size_t next = spaces(i + w.size());
        return next > i + w.size() ? next : 0;
    }
    // `w` at `i` as a whole word ("\bW\b", the edge before already known).
    bool wholeWord(std::size_t i, std::string_view w) const { return literal(i, w) && !word(i + w.size()); }
    // "\s*[-+]?\d" (with `point`, "\s*[-+]?\.?\d") from `i`.
    bool signedDigit(std::size_t i, bool point) const
    {
        i = spaces(i);
        if (isAnyOf(i, "+-"))
            ++i;
        if (point && is(i, '.'))
            ++i;
        return digit(i);
    }

    void tryPercent(std::size_t i)
    {
        if (want(sinumerikRaw) && literal(i, "%_N_")) {
            // "\w+_(MPF|SPF)\b": the word after "%_N_" ends in "_MPF" or
            // "_SPF" with at least one byte before.
            std::size_t end = i + 4;
            while (word(end))
                ++end;
            if (end - (i + 4) >= 5 && (literal(end - 4, "_MPF") || literal(end - 4, "_SPF")))
                found(sinumerikRaw);
        }
        if (want(palWords) && digit(i + 1)) {
            const std::size_t point = digits(i + 1);
            if (is(point, '.') && digit(point + 1))
                found(palWords);
        }
    }

    void tryWord(std::size_t i, bool head)
    {
        switch (m_text[i]) {
        case 'A':
            if (want(sinumerikRaw) && is(i + 1, 'C') && is(spaces(i + 2), '('))
                found(sinumerikRaw);
            palPair(i, "XZ");
            break;
        case 'B':
            if (head)
                frame(i);
            if (want(klartextWords)) {
                const std::size_t form = wordThenSpaces(i, "BLK");
                if (form && wholeWord(form, "FORM"))
                    found(klartextWords);
            }
            if (head)
                dinSection(i);
            break;
        case 'C':
            tryC(i);
            break;
        case 'D':
            if (want(sinumerikWords) && literal(i, "DIAM")
                && (wholeWord(i + 4, "ON") || wholeWord(i + 4, "OF") || wholeWord(i + 4, "90")))
                found(sinumerikWords);
            break;
        case 'E':
            if (head)
                frame(i);
            palPair(i, "TBOP");
            break;
        case 'F':
            osp(i);
            if (want(klartextWords)) {
                const std::size_t number = wordThenSpaces(i, "FN");
                if ((number && digit(number) && is(spaces(digits(number)), ':')) || wholeWord(i, "FMAX"))
                    found(klartextWords);
            }
            if (head)
                dinSection(i);
            break;
        case 'G':
            tryG(i);
            break;
        case 'I':
            if (want(sinumerikRaw) && is(i + 1, 'C') && is(spaces(i + 2), '('))
                found(sinumerikRaw);
            if (want(ospWords) && literal(i, "IF") && is(spaces(i + 2), '[') && ospCondition(spaces(i + 2)))
                found(ospWords);
            break;
        case 'L':
            if (want(sinumerikWords) && literal(i, "LIMS") && is(spaces(i + 4), '='))
                found(sinumerikWords);
            break;
        case 'M':
            if (head)
                dinSection(i);
            break;
        case 'N':
            tryN(i, head);
            break;
        case 'P':
            if (head)
                dinSection(i);
            break;
        case 'R':
            if (want(sinumerikWords) && digit(i + 1) && is(spaces(digits(i + 1)), '='))
                found(sinumerikWords);
            if (want(ospWords) && head && literal(i, "RTS") && lineEnd(blanks(i + 3)))
                found(ospWords);
            palPair(i, "N");
            break;
        case 'T':
            if (want(klartextWords)) {
                const std::size_t call = wordThenSpaces(i, "TOOL");
                const std::size_t number = call ? wordThenSpaces(call, "CALL") : 0;
                if (number && digit(number))
                    found(klartextWords);
            }
            if (want(millingPalWords) && is(i + 1, 'C') && digit(spaces(i + 2)))
                found(millingPalWords);
            break;
        case 'V':
            if (want(ospWords) && digit(i + 1) && is(spaces(digits(i + 1)), '='))
                found(ospWords);
            break;
        case 'X':
        case 'Y':
        case 'Z':
            osp(i);
            if (want(millingPalWords) && isAnyOf(i + 1, "AI") && signedDigit(i + 2, true))
                found(millingPalWords);
            if (m_text[i] != 'Y')
                palPair(i, "AIS");
            break;
        case 'U':
        case 'W':
            osp(i);
            break;
        default:
            if (head && digit(i))
                lineNumber(i);
            break;
        }
    }

    void tryC(std::size_t i)
    {
        if (want(sinumerikRaw) && literal(i, "CYCLE")) {
            const std::size_t n = i + 5;
            const bool twoDigits
                = (is(n, '8') && isAnyOf(n + 1, "123456789")) || ((is(n, '9') || is(n, '7')) && digit(n + 1));
            if ((twoDigits && is(spaces(n + 2), '(')) || (literal(n, "800") && is(spaces(n + 3), '(')))
                found(sinumerikRaw);
        }
        if (want(ospWords)) {
            const std::size_t name = wordThenSpaces(i, "CALL");
            if (name && is(name, 'O') && (upper(name + 1) || digit(name + 1))
                && !word(upperOrDigits(name + 1)))
                found(ospWords);
        }
        if (want(klartextWords)) {
            const std::size_t what = wordThenSpaces(i, "CYCL");
            if (what && (wholeWord(what, "DEF") || wholeWord(what, "CALL")))
                found(klartextWords);
        }
    }

    void tryG(std::size_t i)
    {
        // G8…, G1…, G2…, G3…, G5…, G7…, GOTO and "G 14": nothing else starts
        // with G, and a program's G00, G01, G40 … G49, G90 … start none.
        if (!isAnyOf(i + 1, "812357O") && !(i + 1 < m_size && isSpaceByte(m_text[i + 1])))
            return;
        if (want(ospWords)) {
            if (literal(i, "G8") && isAnyOf(i + 2, "5678")) {
                const std::size_t label = spaces(i + 3);
                if (label > i + 3 && is(label, 'N') && upper(label + 1) && !word(upperOrDigits(label + 2)))
                    found(ospWords);
            }
            if ((literal(i, "G15") || literal(i, "G56")) && is(spaces(i + 3), 'H')
                && digit(spaces(i + 3) + 1))
                found(ospWords);
        }
        if (want(ospG30) && literal(i, "G30") && is(spaces(i + 3), 'P') && digit(spaces(i + 3) + 1))
            found(ospG30);
        if (want(millingPalWords) && wholeWord(i, "G79"))
            found(millingPalWords);
        if (want(sinumerikWords) && literal(i, "GOTO") && isAnyOf(i + 4, "BF") && !word(i + 5))
            found(sinumerikWords);
        if (want(palWords)) {
            const std::size_t h = wordThenSpaces(spaces(i + 1), "14");
            if (h && is(h, 'H') && digit(h + 1))
                found(palWords);
        }
        if (want(dinWords)) {
            const bool cycle = literal(i, "G8") && isAnyOf(i + 2, "1239") && is(i + 3, '0') && !word(i + 4);
            const std::size_t q = wordThenSpaces(i, "G14");
            const std::size_t s = wordThenSpaces(i, "G26");
            if (cycle || (q && is(q, 'Q') && digit(q + 1)) || (s && is(s, 'S') && digit(s + 1)))
                found(dinWords);
        }
    }

    void tryN(std::size_t i, bool head)
    {
        if (want(ospWords)) {
            // A LAP label alone at the line's start, then G81 … G83.
            if (head && upper(i + 1)) {
                const std::size_t end = upperOrDigits(i + 2);
                const std::size_t g = spaces(end);
                if (g > end && literal(g, "G8") && isAnyOf(g + 2, "123") && !word(g + 3))
                    found(ospWords);
            }
            if (wholeWord(i, "NCYL"))
                found(ospWords);
        }
        if (want(dinWords) && literal(i, "NS") && digit(i + 2)) {
            const std::size_t end = digits(i + 2);
            const std::size_t ne = spaces(end);
            if (ne > end && literal(ne, "NE") && digit(ne + 2))
                found(dinWords);
        }
    }

    // "\b[XYZUWF]\s*=\s*V\d+".
    void osp(std::size_t i)
    {
        if (!want(ospWords))
            return;
        const std::size_t equals = spaces(i + 1);
        if (!is(equals, '='))
            return;
        const std::size_t v = spaces(equals + 1);
        if (is(v, 'V') && digit(v + 1))
            found(ospWords);
    }

    // A lathe PAL address: the letter at `i`, one of `seconds`, then a number.
    void palPair(std::size_t i, std::string_view seconds)
    {
        if (want(palWords) && isAnyOf(i + 1, seconds) && signedDigit(i + 2, false))
            found(palWords);
    }

    // "\[.*\]\s*N\d+" from the "[" at `open`: some "]" later on its line
    // is followed by N and a digit. Each line is looked at once, from its
    // first such "[": a later one of the same line (they come in order) only
    // asks whether the last such "]" stands after it.
    bool ospCondition(std::size_t open)
    {
        const bool sameLine
            = m_conditionOpen != kNone && open >= m_conditionOpen && open <= m_conditionLineEnd;
        if (!sameLine) {
            std::size_t lineEndAt = open;
            while (!lineEnd(lineEndAt))
                ++lineEndAt;
            m_conditionOpen = open;
            m_conditionLineEnd = lineEndAt;
            m_lastCondition = 0;
            for (std::size_t close = lineEndAt; close > open + 1; --close) {
                const std::size_t at = close - 1;
                if (m_text[at] != ']')
                    continue;
                const std::size_t n = spaces(at + 1);
                if (is(n, 'N') && digit(n + 1)) {
                    m_lastCondition = at;
                    break;
                }
            }
        }
        return m_lastCondition > open;
    }

    // A line starting with a number: the Klartext block number and what follows it.
    void lineNumber(std::size_t i)
    {
        const std::size_t end = digits(i);
        if (want(klartextFrame))
            frame(blanks(end));
        if (!want(klartextWords))
            return;
        const std::size_t w = spaces(end);
        if (w == end)
            return;
        if (is(w, 'L')) {
            const std::size_t axis = spaces(w + 1);
            if (axis > w + 1 && isAnyOf(axis, "IXYZABC"))
                found(klartextWords);
        }
        if (is(w, 'C')) {
            const std::size_t after = isAnyOf(w + 1, "CR") ? w + 2 : w + 1;
            const std::size_t axis = spaces(after);
            if (axis > after && isAnyOf(axis, "XYZ") && isAnyOf(axis + 1, "+-"))
                found(klartextWords);
        }
        const std::size_t call = wordThenSpaces(w, "CALL");
        const std::size_t lbl = call ? call : w;
        const std::size_t number = wordThenSpaces(lbl, "LBL");
        if (number && digit(number))
            found(klartextWords);
    }

    // "(BEGIN|END)\s+PGM\b" at `i`.
    void frame(std::size_t i)
    {
        if (!want(klartextFrame))
            return;
        std::size_t pgm = wordThenSpaces(i, "BEGIN");
        if (!pgm)
            pgm = wordThenSpaces(i, "END");
        if (pgm && wholeWord(pgm, "PGM"))
            found(klartextFrame);
    }

    // A DIN PLUS section header alone on its line.
    void dinSection(std::size_t i)
    {
        if (!want(dinSections))
            return;
        for (std::string_view header :
             {"PROGRAM HEAD", "PROGRAMMKOPF", "FINISHED PART", "FERTIGTEIL", "MACHINING", "BEARBEITUNG"})
            if (literal(i, header) && lineEnd(blanks(i + header.size()))) {
                found(dinSections);
                return;
            }
    }

    const unsigned char* m_text;
    std::size_t m_size;
    unsigned m_wanted;
    unsigned m_found = 0;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t m_conditionOpen = kNone;
    std::size_t m_conditionLineEnd = kNone;
    std::size_t m_lastCondition = 0;
};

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

bool holds(std::string_view text, char c) { return std::memchr(text.data(), c, text.size()) != nullptr; }

// The tests of `wanted` the text passes. A text without comments (or without
// remarks) is its own stripped (or unbracketed) form: then one scan answers
// the tests of both forms, and nothing is copied.
unsigned scan(std::string_view text, unsigned wanted)
{
    unsigned raw = wanted & kRawTests;
    unsigned stripped = wanted & ~(kRawTests | kUnbracketedTests);
    unsigned unbracketed = wanted & kUnbracketedTests;
    if (stripped && !holds(text, '(') && !holds(text, ')') && !holds(text, ';')) {
        raw |= stripped;
        stripped = 0;
    }
    if (unbracketed && !holds(text, '[')) {
        raw |= unbracketed;
        unbracketed = 0;
    }
    unsigned found = raw ? Scanner(text, raw).run() : 0;
    if (stripped)
        found |= Scanner(stripProgramComments(text), stripped).run();
    if (unbracketed)
        found |= Scanner(withoutBrackets(text), unbracketed).run();
    return found;
}

bool passes(std::string_view text, unsigned tests) { return scan(text, tests) != 0; }

constexpr unsigned kSinumerik = sinumerikRaw | sinumerikWords;
constexpr unsigned kKlartext = klartextFrame | klartextWords;
constexpr unsigned kDinPlus = dinSections | dinWords;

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

bool looksLikeSinumerik(std::string_view text) { return passes(text, kSinumerik); }
bool looksLikeOkumaOsp(std::string_view text) { return passes(text, ospWords); }
bool looksLikeDinPlus(std::string_view text) { return passes(text, kDinPlus); }
bool looksLikePal(std::string_view text) { return passes(text, palWords); }
bool looksLikeKlartext(std::string_view text) { return passes(text, kKlartext); }
bool looksLikeMillingOkumaOsp(std::string_view text) { return passes(text, ospWords | ospG30); }
bool looksLikeMillingPal(std::string_view text) { return passes(text, millingPalWords); }

std::optional<ForeignDialect> sniffForeignDialect(std::string_view text, cnc::MachineKind machine)
{
    if (machine != cnc::MachineKind::mill)
        return sniffForeignDialect(text);
    const unsigned found = scan(text, kSinumerik | ospWords | ospG30 | kKlartext | millingPalWords);
    if (found & kSinumerik)
        return ForeignDialect::sinumerik;
    if (found & (ospWords | ospG30))
        return ForeignDialect::okumaOsp;
    if (found & kKlartext)
        return ForeignDialect::klartext;
    if (found & millingPalWords)
        return ForeignDialect::pal;
    return std::nullopt;
}

std::optional<ForeignDialect> sniffForeignDialect(std::string_view text)
{
    const unsigned found = scan(text, kSinumerik | ospWords | kDinPlus | palWords);
    if (found & kSinumerik)
        return ForeignDialect::sinumerik;
    if (found & ospWords)
        return ForeignDialect::okumaOsp;
    if (found & kDinPlus)
        return ForeignDialect::dinPlus;
    if (found & palWords)
        return ForeignDialect::pal;
    return std::nullopt;
}

}  // namespace dorvilex::dialects

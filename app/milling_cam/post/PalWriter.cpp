/*
 * Writes a toolpath as a PAL milling program. PalWriter sorts each line into a case, rewrites it
 * and appends it to m_out straight away, numbering the blocks as it goes. The spindle speed, the
 * cycle state and the G90/G91 mode are carried from line to line, because tapping pitch, further
 * holes and coordinate letters depend on them. Words PAL cannot express, such as a dwell, end the
 * run with an error that names the line.
 */
#include "app/milling_cam/post/CamPostProcessor.h"
#include "app/milling_cam/post/CamPostText.h"

#include <charconv>
#include <map>

namespace dorvilex::milling_cam {

namespace {

// "10.000" -> "10", "-2.50" -> "-2,5", ".5" -> ",5": PAL's decimal comma.
std::string palNumber(std::string_view text)
{
    std::string s(text);
    // Zeros are cut only behind a decimal point; without this test 100 would shrink to 1.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    for (char& c : s)
        if (c == '.')
            c = ',';
    return s;
}

// Letter -> number text of the one-letter words of a line, G and M left out.
using WordValues = std::map<char, std::string>;

// When a letter occurs twice the last one counts. The numbers stay text, so they can be written
// with the digits they came with.
WordValues wordValueMap(const std::vector<std::string>& words)
{
    WordValues values;
    for (const std::string& w : words) {
        if (w.empty() || w[0] < 'A' || w[0] > 'Z' || w[0] == 'G' || w[0] == 'M')
            continue;
        if (const auto n = letterNumber(w, w[0]))
            values[w[0]] = std::string(*n);
    }
    return values;
}

// Null when the line lacks the letter. The pointer leads into the map and is good only while that
// map lives.
const std::string* palValue(const WordValues& values, char letter)
{
    const auto it = values.find(letter);
    return it == values.end() ? nullptr : &it->second;
}

// Calls the defined cycle at one point: X10 Y-2.50 gives "G79 XA10 YA-2,5". An axis that is not
// named is left out of the call.
std::string palCycleCall(const WordValues& values)
{
    std::string call = "G79";
    if (const auto* x = palValue(values, 'X'))
        call += " XA" + palNumber(*x);
    if (const auto* y = palValue(values, 'Y'))
        call += " YA" + palNumber(*y);
    return call;
}

class PalWriter {
public:
    explicit PalWriter(std::string_view label) : m_label(label) {}

    core::Result<std::string> write(std::string_view toolpath);

private:
    void emitBlock(std::string_view text, const std::optional<std::string>& comment);
    void header() { m_out += "(TARGET CONTROL: " + m_label + ")\n"; }
    std::optional<std::string> cycleDefinition(const std::string& cycle,
                                               const std::vector<std::string>& words,
                                               const std::optional<std::string>& comment);
    // Like cycleDefinition(), returns the reason for a failure and nothing on success. Being
    // const, it cannot switch modes, so write() must set m_incremental beforehand.
    std::optional<std::string> rewriteWords(const std::vector<std::string>& words, std::string& out) const;

    std::string m_label;
    std::string m_out;
    // Counts numbered blocks only; the header and bare comment lines do not use up a number.
    int m_block = 1;
    // While set, a line with X or Y and no G word is one more hole and becomes a G79 call.
    bool m_cycleActive = false;
    // The spindle speed in force: a tapping cycle's pitch is its feed over it.
    double m_spindle = 0.0;
    // G91 in force: coordinates are XI, YI, ZI; XA would read them as absolute.
    bool m_incremental = false;
};

// With text, writes a numbered block and its comment. With a comment alone, writes an unnumbered
// line in brackets, and with neither, nothing, so callers need not check for an empty block.
void PalWriter::emitBlock(std::string_view text, const std::optional<std::string>& comment)
{
    if (!text.empty()) {
        m_out += 'N';
        m_out += std::to_string(m_block++);
        m_out += ' ';
        m_out += text;
        if (comment)
            m_out += " (" + *comment + ")";
        m_out += '\n';
    } else if (comment) {
        m_out += "(" + *comment + ")\n";
    }
}

// Translates an ISO cycle into a PAL definition and, if the line has a position, the first call.
// The order of the appended words is the order in the block: depth, peck or pitch, V, feed, W.
std::optional<std::string> PalWriter::cycleDefinition(const std::string& cycle,
                                                      const std::vector<std::string>& words,
                                                      const std::optional<std::string>& comment)
{
    const WordValues values = wordValueMap(words);
    const std::string* z = palValue(values, 'Z');
    const std::string* r = palValue(values, 'R');
    const std::string* f = palValue(values, 'F');
    const std::string* q = palValue(values, 'Q');
    std::string def;
    const auto zWord = [&] {
        if (z)
            def += " ZA" + palNumber(*z);
    };
    if (cycle == "G83") {
        // ISO's peck cycle G83 is G82 in PAL: Z-12 Q3 R2 F100 gives "G82 ZA-12 D3 V2 F100 W10".
        def = "G82";
        zWord();
        // The peck depth is in millimetres, as every other writer reads Q.
        if (q)
            def += " D" + palNumber(formatPlainNumber(parseNumberText(*q).value_or(0.0)));
    } else if (cycle == "G84") {
        def = "G84";
        zWord();
        // PAL's tapping cycle takes the pitch; the ISO F of a tap is the feed
        // per minute, the pitch times the speed.
        if (f) {
            // F1000 at S800 is a pitch of 1.25, written F1,25. Without a known speed there is
            // nothing to divide by, and F is written as it came.
            const double feed = parseNumberText(*f).value_or(0.0);
            def += " F"
                   + (m_spindle > 0 && feed > 0 ? palNumber(formatPlainNumber(feed / m_spindle))
                                                : palNumber(*f));
        }
    } else if (cycle == "G81" || cycle == "G82" || cycle == "G85") {
        // ISO's G82 (a drill with a dwell at depth) is PAL's plain drilling:
        // PAL's own G82 is the peck cycle and wants its D.
        def = cycle == "G82" ? "G81" : cycle;
        zWord();
    } else {
        // write() passes G81 to G89, so G86 to G89 end here as an error.
        return cycle + " has no PAL milling cycle";
    }
    if (r)
        def += " V" + palNumber(*r);
    // For G84 the F is already in the block as the pitch; adding the feed would give it a second
    // F.
    if (cycle != "G84" && f)
        def += " F" + palNumber(*f);
    def += " W10";
    emitBlock(def, comment);
    // A definition without X or Y drills nothing yet; the lines after it bring the positions.
    if (palValue(values, 'X') || palValue(values, 'Y'))
        emitBlock(palCycleCall(values), std::nullopt);
    m_cycleActive = true;
    return std::nullopt;
}

// Translates a line that no special case has taken. The tests run from top to bottom and the first
// match decides; a word skipped with continue leaves no trace in the result.
std::optional<std::string> PalWriter::rewriteWords(const std::vector<std::string>& words,
                                                   std::string& out) const
{
    out.clear();
    for (const std::string& w : words) {
        std::string piece;
        const char letter = w.empty() ? ' ' : w[0];
        if ((letter == 'X' || letter == 'Y' || letter == 'Z') && letterNumber(w, letter)) {
            // X10.000 becomes XA10 under G90 and XI10 under G91.
            piece
                = std::string(1, letter) + (m_incremental ? "I" : "A") + palNumber(*letterNumber(w, letter));
        } else if ((letter == 'I' || letter == 'J' || letter == 'K' || letter == 'R' || letter == 'F'
                    || letter == 'S')
                   && letterNumber(w, letter)) {
            // These words keep their letter and change only in the way the number is written.
            piece = std::string(1, letter) + palNumber(*letterNumber(w, letter));
        } else if (isLetterDigits(w, 'D') || isLetterDigits(w, 'H')) {
            // The radius and length offsets come with the tool on a PAL
            // control: G41 D01 is G41, and the mill's PAL engine refuses D and H.
            continue;
        } else if (isCode(w, 'G', 21) || isCode(w, 'G', 49) || isCode(w, 'G', 98) || isCode(w, 'G', 99)) {
            // Metric, no length offset, the cycles' own return planes: nothing to say.
            continue;
        } else if (isCode(w, 'G', 20)) {
            return std::string("inch programs (G20) cannot be posted for PAL");
        } else if (isLetterDigits(w, 'P') || letterNumber(w, 'P')) {
            // The mill's PAL engine has no dwell word, and a dwell dropped
            // unannounced is a program that runs other than it was written.
            return w + ": PAL has no dwell word for a milling program";
        } else if (isCode(w, 'G', 58) || isCode(w, 'G', 59)) {
            return w + ": PAL has the work offsets G54 to G57";
        } else if (w.size() == 3 && w[0] == 'G' && w[1] == '0' && w[2] >= '0' && w[2] <= '9') {
            // Drops the leading zero of a two-digit code: G01 becomes G1, and M08 below becomes
            // M8.
            piece = std::string("G") + w[2];
        } else if (w.size() == 3 && w[0] == 'M' && w[1] == '0' && w[2] >= '0' && w[2] <= '9') {
            piece = std::string("M") + w[2];
        } else {
            piece = w;
        }
        // The space is set only between words that are kept. If none is kept, out stays empty and
        // emitBlock() writes at most the comment.
        if (!out.empty())
            out += ' ';
        out += piece;
    }
    return std::nullopt;
}

// The digits must read completely as an int. No digits at all, or a number too large for an int,
// gives program number 1.
int programNumberOf(std::string_view digits)
{
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return ec == std::errc() && end == digits.data() + digits.size() ? n : 1;
}

core::Result<std::string> PalWriter::write(std::string_view toolpath)
{
    const std::vector<std::string_view> lines = splitProgramLines(toolpath);
    if (someLineBegins(lines, "(TARGET CONTROL:"))
        return std::string(toolpath);
    bool headerWritten = false;
    std::vector<std::string> words;
    std::string text;
    for (const ToolpathLine& read : toolpathLines(lines)) {
        const CodeAndComment& cc = read.text;
        const std::string& code = cc.code;
        if (opensWithProgramNumber(code)) {
            // Starts behind the letter and stops at the first character that is no digit. O0012
            // reads as 12 and opens the program with "%12.1".
            std::size_t j = 1;
            while (j < code.size() && code[j] >= '0' && code[j] <= '9')
                ++j;
            m_out += "%" + std::to_string(programNumberOf(std::string_view(code).substr(1, j - 1))) + ".1";
            if (cc.comment)
                m_out += " (" + *cc.comment + ")";
            m_out += '\n';
            header();
            headerWritten = true;
            continue;
        }
        if (!headerWritten) {
            header();
            headerWritten = true;
        }
        if (code.empty()) {
            emitBlock({}, cc.comment);
            continue;
        }
        splitWords(code, words);
        // Done before the cases below, so a speed counts whichever case takes the line, including
        // a G84 that carries its own S. An S that does not read leaves the old speed in force.
        for (const std::string& w : words)
            if (const auto s = letterNumber(w, 'S'))
                m_spindle = parseNumberText(*s).value_or(m_spindle);
        const auto fails = [&](const std::string& why) {
            return core::Result<std::string>::failure("line " + std::to_string(read.number) + ": " + why);
        };
        // Gives the first word that passes the test, or null. The pointer leads into words and
        // must not be kept beyond this line.
        const auto has = [&](auto&& test) {
            for (const std::string& w : words)
                if (test(w))
                    return &w;
            return static_cast<const std::string*>(nullptr);
        };
        // From here the first matching case takes the whole line. The end of the program stands
        // first, so other words next to an M30 are not written.
        if (has([](const std::string& w) { return isCode(w, 'M', 2) || isCode(w, 'M', 30); })) {
            emitBlock("M30", cc.comment);
        } else if (has([](const std::string& w) { return w == "G28" || w == "G30"; })) {
            // The home return becomes a rapid move to a fixed height; without a comment of its own
            // the block is marked RETRACT.
            emitBlock("G0 ZA50", cc.comment ? cc.comment : std::optional<std::string>("RETRACT"));
        } else if (has([](const std::string& w) { return w == "G80"; })) {
            m_cycleActive = false;
        } else if (const std::string* t = has([](const std::string& w) { return isLetterDigits(w, 'T'); });
                   t && has([](const std::string& w) { return w == "M06"; })) {
            // "T3 M06" becomes "T3 TC3 M6".
            const std::string digits = t->substr(1);
            emitBlock("T" + digits + " TC" + digits + " M6", cc.comment);
        } else if (has([](const std::string& w) { return w == "G43" || w == "G44"; })) {
            // The tool's length comes with its call.
        } else if (const std::string* cycle = has([](const std::string& w) {
                       return w.size() == 3 && w[0] == 'G' && w[1] == '8' && w[2] >= '1' && w[2] <= '9';
                   })) {
            if (const auto why = cycleDefinition(*cycle, words, cc.comment))
                return fails(*why);
        } else if (const WordValues values = wordValueMap(words);
                   m_cycleActive && (palValue(values, 'X') || palValue(values, 'Y'))
                   && !has([](const std::string& w) { return w[0] == 'G'; })) {
            // Only X and Y matter for a further hole. A G word on the line would have kept it out
            // of this case and sent it to the general one below.
            emitBlock(palCycleCall(values), cc.comment);
        } else {
            // Only here does a G90 or G91 reach the program; the G91 of a
            // home return goes with the line, which retracts absolutely.
            for (const std::string& w : words) {
                if (w == "G90")
                    m_incremental = false;
                else if (w == "G91")
                    m_incremental = true;
            }
            // Runs after the mode is set, so a G91 already turns the coordinates on its own line
            // into XI, YI and ZI.
            if (const auto why = rewriteWords(words, text))
                return fails(*why);
            emitBlock(text, cc.comment);
        }
    }
    return m_out.empty() ? std::string("\n") : m_out;
}

}  // namespace

core::Result<std::string> writePalProgram(std::string_view toolpath, std::string_view label)
{
    // A new writer per call starts again at block 1 with no speed and no active cycle.
    return PalWriter(label).write(toolpath);
}

}  // namespace dorvilex::milling_cam

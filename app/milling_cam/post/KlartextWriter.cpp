/*
 * Turns a G-code toolpath into a Klartext program. KlartextWriter reads the toolpath line by line
 * and collects finished blocks without numbers in m_blocks; the numbers are put on at the very
 * end, because a tool call can still gain its speed from a later line. Between lines it keeps the
 * last position, the cycle state, the radius compensation and the spindle and coolant words that
 * wait for the next move. A coordinate that does not read stops the loop, and the caller then gets
 * the error instead of a program.
 */
#include "app/milling_cam/post/CamPostProcessor.h"
#include "app/milling_cam/post/CamPostText.h"

#include <cmath>

namespace dorvilex::milling_cam {

namespace {

// The first word that is the letter and a number, read; none when missing or no number.
std::optional<double> klartextValue(const std::vector<std::string>& words, char letter)
{
    for (const std::string& w : words)
        if (const auto n = letterNumber(w, letter))
            return parseNumberText(*n);
    return std::nullopt;
}

// The test looks just one character past the letter, so X-5 and Y.5 count as coordinates while a
// bare X does not.
bool isKlartextCoordinate(const std::string& w)
{
    return w.size() >= 2 && (w[0] == 'X' || w[0] == 'Y' || w[0] == 'Z')
           && (w[1] == '-' || w[1] == '.' || (w[1] >= '0' && w[1] <= '9'));
}

class KlartextWriter {
public:
    core::Result<std::string> write(std::string_view toolpath, std::string_view label);

private:
    // Keeps the first error when called again, and returns false so that a caller can leave with
    // "return fail(line)".
    bool fail(int line)
    {
        if (!m_error)
            m_error = "line " + std::to_string(line) + ": Invalid double";
        return false;
    }
    // A comment becomes a block of its own and takes a block number like the others; without a
    // comment nothing is added.
    void commentLine(const std::optional<std::string>& comment)
    {
        if (comment)
            m_blocks.push_back("; " + *comment);
    }
    // "X+10 Y+20" of the X and Y words; false on a number that is none.
    bool xyPositions(const std::vector<std::string>& words, std::string& out, int line);
    void cycleDefinition(const std::vector<std::string>& words, const std::string& cycle);
    bool move(const std::vector<std::string>& words, int line);
    void noCoordinates(const std::vector<std::string>& words);

    // Entries carry no block number. Those that begin with two spaces and a Q continue the cycle
    // definition above them, and write() relies on that prefix when it numbers the rest.
    std::vector<std::string> m_blocks;
    // End point of the last block from move(), taken as 0,0 before the first one. Arc centres and
    // G91 sums are built on it.
    double m_lastX = 0.0, m_lastY = 0.0;
    // Stays empty until a Z given as an absolute value has been seen; cycleDefinition() then falls
    // back on a clearance derived from R.
    std::optional<double> m_lastZ;
    // Set by a cycle line and cleared by G80. While it is set, a line with coordinates but without
    // G0 to G3 is a further hole of the same cycle.
    bool m_cycleActive = false;
    // The M3 or M4 read last, held back until move() hangs it on the end of a block.
    std::optional<std::string> m_spindleWord;
    bool m_coolant = false;
    // G91 in force: the move's coordinates are IX, IY, IZ, added to where the tool stands.
    bool m_incremental = false;
    // Written into the blocks move() makes: R0 without compensation, RL for G41, RR for G42.
    std::string m_compensation = "R0";
    // Once set, write() returns this text as a failure and the collected blocks are discarded.
    std::optional<std::string> m_error;
};

bool KlartextWriter::xyPositions(const std::vector<std::string>& words, std::string& out, int line)
{
    // write() passes the same string for line after line, so the old positions must go first. A
    // result left empty, with true returned, means the line names no X or Y.
    out.clear();
    for (const std::string& w : words) {
        const char letter = w.empty() ? ' ' : w[0];
        if (letter != 'X' && letter != 'Y')
            continue;
        const auto n = letterNumber(w, letter);
        if (!n)
            continue;
        const auto v = parseNumberText(*n);
        if (!v)
            return fail(line);
        if (!out.empty())
            out += ' ';
        out += letter + formatSignedNumber(*v);
    }
    return true;
}

// Writes the definition only; the hole itself comes from the M99 block that write() adds after it.
// G84 becomes cycle 206, and the other cycle words write() lets through become cycle 200.
void KlartextWriter::cycleDefinition(const std::vector<std::string>& words, const std::string& cycle)
{
    // A missing word and an unreadable one both end in the default here, so a cycle parameter does
    // not raise an error the way an X or Y does.
    const double r = klartextValue(words, 'R').value_or(2.0);
    const double z = klartextValue(words, 'Z').value_or(0.0);
    const double f = klartextValue(words, 'F').value_or(100.0);
    const auto q = klartextValue(words, 'Q');
    const double p = klartextValue(words, 'P').value_or(0.0);
    // The second clearance is the height the tool last stood at. With no Z known yet it is R plus
    // 8, so the default R of 2 gives 10.
    const double clearance = m_lastZ.value_or(r + 8.0);
    if (cycle == "G84") {
        m_blocks.emplace_back("CYCL DEF 206 TAPPING");
        m_blocks.push_back("  Q200=" + formatSignedNumber(r) + " ;SET-UP CLEARANCE");
        m_blocks.push_back("  Q201=" + formatSignedNumber(z) + " ;DEPTH OF THREAD");
        m_blocks.push_back("  Q206=" + formatSignedNumber(f) + " ;FEED RATE FOR PLNGNG");
        m_blocks.emplace_back("  Q211=+0 ;DWELL TIME AT DEPTH");
        m_blocks.emplace_back("  Q203=+0 ;SURFACE COORDINATE");
        m_blocks.push_back("  Q204=" + formatSignedNumber(clearance) + " ;2ND SET-UP CLEARANCE");
        return;
    }
    // The peck of G83 in millimetres, as every writer reads Q; one plunge otherwise.
    const double plunge = cycle == "G83" && q && *q != 0.0 ? std::fabs(*q) : std::fabs(z);
    m_blocks.emplace_back("CYCL DEF 200 DRILLING");
    m_blocks.push_back("  Q200=" + formatSignedNumber(r) + " ;SET-UP CLEARANCE");
    m_blocks.push_back("  Q201=" + formatSignedNumber(z) + " ;DEPTH");
    m_blocks.push_back("  Q206=" + formatSignedNumber(f) + " ;FEED RATE FOR PLNGNG");
    // G83 with Z-12 and Q3 plunges 3 at a time. G81 with Z-12, or a G83 whose Q is missing or 0,
    // gets the full depth of 12 in one plunge.
    m_blocks.push_back("  Q202=" + formatSignedNumber(plunge) + " ;PLUNGING DEPTH");
    m_blocks.emplace_back("  Q210=+0 ;DWELL TIME AT TOP");
    m_blocks.emplace_back("  Q203=+0 ;SURFACE COORDINATE");
    m_blocks.push_back("  Q204=" + formatSignedNumber(clearance) + " ;2ND SET-UP CLEARANCE");
    // P is in milliseconds and the cycle takes seconds: P500 becomes 0.5.
    m_blocks.push_back("  Q211=" + formatSignedNumber(p / 1000.0) + " ;DWELL TIME AT DEPTH");
}

// Collects the words of one line first and builds the block afterwards, since an arc needs I, J or
// R before it can be written. G2 or G3 on the line makes it an arc, anything else a straight L
// block. Returns false, with the error set, when an X, Y or Z does not read.
bool KlartextWriter::move(const std::vector<std::string>& words, int line)
{
    const bool arc = hasCode(words, 'G', 2) || hasCode(words, 'G', 3);
    const bool ccw = hasCode(words, 'G', 3);
    const bool rapid = !arc && hasCode(words, 'G', 0);
    std::string coordinates;
    std::optional<double> x, y;
    std::optional<double> i, j, r;
    std::optional<std::string> feed;
    for (const std::string& w : words) {
        const char letter = w.empty() ? ' ' : w[0];
        const auto n = letterNumber(w, letter);
        if (!n)
            continue;
        if (letter == 'X' || letter == 'Y' || letter == 'Z') {
            const auto v = parseNumberText(*n);
            if (!v)
                return fail(line);
            if (!coordinates.empty())
                coordinates += ' ';
            // The value as written, four decimals: the next arc's centre is read from it.
            const std::string plain = formatPlainNumber(*v);
            if (m_incremental)
                coordinates += 'I';
            coordinates += letter;
            // Klartext coordinates carry their sign, so a plus is put before a number without a
            // minus. Under G91 the result reads IX+ or IX-.
            if (plain.front() != '-')
                coordinates += '+';
            coordinates += plain;
            const double written = parseNumberText(plain).value_or(*v);
            // Under G91 the value is added to the known height: 5 followed by Z-2 gives 3. With no
            // height known the sum has no base, so it stays empty. X and Y always have a base,
            // because they start at 0.
            if (letter == 'Z')
                m_lastZ
                    = m_incremental ? (m_lastZ ? std::optional<double>(*m_lastZ + *v) : std::nullopt) : *v;
            else
                (letter == 'X' ? x : y)
                    = m_incremental ? (letter == 'X' ? m_lastX : m_lastY) + written : written;
        } else if (letter == 'I') {
            i = parseNumberText(*n);
        } else if (letter == 'J') {
            j = parseNumberText(*n);
        } else if (letter == 'R' && arc) {
            r = parseNumberText(*n);
        } else if (letter == 'F' && (*n)[0] != '-') {
            // The feed keeps its text as written and is not parsed; a negative one is ignored.
            feed = std::string(*n);
        }
    }
    // The waiting spindle and coolant words go out once, at the end of this block, and are cleared
    // so that the following moves do not repeat them.
    std::string tail;
    if (m_spindleWord)
        tail += " " + *m_spindleWord;
    if (m_coolant)
        tail += " M8";
    m_spindleWord.reset();
    m_coolant = false;
    const std::string feedText = feed ? " F" + *feed : std::string();
    if (!arc) {
        m_blocks.push_back("L " + coordinates + " " + m_compensation + (rapid ? " FMAX" : feedText) + tail);
    } else {
        const std::string direction = ccw ? "DR+" : "DR-";
        if (!r) {
            m_blocks.push_back("CC X" + formatSignedNumber(m_lastX + i.value_or(0.0)) + " Y"
                               + formatSignedNumber(m_lastY + j.value_or(0.0)));
            m_blocks.push_back("C " + coordinates + " " + direction + " " + m_compensation + feedText + tail);
        } else {
            m_blocks.push_back("CR " + coordinates + " R" + formatSignedNumber(std::fabs(*r)) + " "
                               + direction + " " + m_compensation + feedText + tail);
        }
    }
    // Moved on only after the blocks are built, as the arc centre above needs the old point. An
    // axis the line does not name keeps its value.
    if (x)
        m_lastX = *x;
    if (y)
        m_lastY = *y;
    return true;
}

// Handles a line without coordinates: its M words are kept, written without the leading zero, and
// the rest is left out. "M05 M09" becomes "M5 M9".
void KlartextWriter::noCoordinates(const std::vector<std::string>& words)
{
    std::string block;
    for (const std::string& w : words) {
        if (!isLetterDigits(w, 'M'))
            continue;
        std::string_view digits = std::string_view(w).substr(1);
        if (digits.size() > 1 && digits[0] == '0')
            digits.remove_prefix(1);
        // M3, M4 and M8 are already waiting for the next move, and M6 belongs to the tool call;
        // written here they would appear twice.
        if (digits == "3" || digits == "4" || digits == "6" || digits == "8")
            continue;
        if (!block.empty())
            block += ' ';
        block += "M" + std::string(digits);
    }
    if (!block.empty())
        m_blocks.push_back(std::move(block));
}

core::Result<std::string> KlartextWriter::write(std::string_view toolpath, std::string_view label)
{
    const std::vector<std::string_view> lines = splitProgramLines(toolpath);
    // A toolpath that is already a Klartext program is handed back unchanged, so a second run does
    // not wrap it again.
    for (std::string_view line : lines)
        if (line.find("BEGIN PGM") != std::string_view::npos)
            return std::string(toolpath);
    std::vector<std::string> words;
    std::string positions;
    for (const ToolpathLine& read : toolpathLines(lines)) {
        const CodeAndComment& cc = read.text;
        const std::string& code = cc.code;
        // The program number has no place in the output, whose name is fixed; only the comment of
        // such a line is kept.
        if (code.empty() || opensWithProgramNumber(code)) {
            commentLine(cc.comment);
            continue;
        }
        splitWords(code, words);
        // "T3 M6" becomes "TOOL CALL 3 Z". The speed is often not known yet and is added by the
        // loop below when a later line brings an S.
        if (isLetterDigits(words.front(), 'T') && hasCode(words, 'M', 6)) {
            m_blocks.push_back("TOOL CALL " + words.front().substr(1) + " Z");
            commentLine(cc.comment);
            continue;
        }
        for (const std::string& w : words) {
            if (!letterNumber(w, 'S') || w.find('-') != std::string::npos)
                continue;
            // Searches from the back for the newest tool call and adds the speed if it has none:
            // "TOOL CALL 3 Z" and S8000 give "TOOL CALL 3 Z S8000". The break keeps the calls of
            // earlier tools untouched.
            for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
                if (it->rfind("TOOL CALL ", 0) != 0)
                    continue;
                if (it->find(" S") == std::string::npos)
                    *it += " S" + w.substr(1);
                break;
            }
            break;
        }
        for (const std::string& w : words) {
            if (isCode(w, 'M', 3) || isCode(w, 'M', 4))
                m_spindleWord = isCode(w, 'M', 3) ? "M3" : "M4";
            else if (w == "M08" || w == "M8")
                m_coolant = true;
        }
        const auto hasWord = [&](std::string_view word) {
            for (const std::string& w : words)
                if (w == word)
                    return true;
            return false;
        };
        // A G80 alone is done here. With more words on the line, the rest is still handled below,
        // now outside the cycle.
        if (hasWord("G80")) {
            m_cycleActive = false;
            if (words.size() == 1)
                continue;
        }
        // M2 and M30 both end as a retract with M30.
        if (hasCode(words, 'M', 2) || hasCode(words, 'M', 30)) {
            m_blocks.emplace_back("L Z+30 R0 FMAX M30");
            continue;
        }
        // The whole line is replaced, so the Z0 of "G91 G28 Z0" does not reach move() as a target.
        if (hasWord("G28") || hasWord("G30")) {
            m_blocks.emplace_back("L Z+30 R0 FMAX");
            continue;
        }
        // Points into words and is valid until splitWords() fills them for the next line.
        const std::string* cycle = nullptr;
        for (const std::string& w : words)
            if (!cycle && w.size() == 3 && w[0] == 'G' && w[1] == '8' && w[2] >= '1' && w[2] <= '5')
                cycle = &w;
        bool anyCoordinate = false, anyMotion = false;
        for (const std::string& w : words) {
            anyCoordinate = anyCoordinate || isKlartextCoordinate(w);
            for (int g = 0; g <= 3; ++g)
                anyMotion = anyMotion || isCode(w, 'G', g);
        }
        // "G81 X10 Y20 Z-5 R2" writes the definition and then a positioning block with M99, which
        // calls the cycle at that point. A following "X30" needs only another positioning block.
        if (cycle || (m_cycleActive && anyCoordinate && !anyMotion)) {
            if (cycle)
                cycleDefinition(words, *cycle);
            if (!xyPositions(words, positions, read.number))
                break;
            // A cycle line without X and Y just defines the cycle; the holes come from the lines
            // after it.
            if (!positions.empty())
                m_blocks.push_back("L " + positions + " R0 FMAX M99");
            m_cycleActive = true;
            continue;
        }
        // Every G41/G42/G40, also one glued to its D word ("G41D01"); G90
        // and G91 of the lines that get here (a home return retracts absolutely).
        for (const std::string& w : words) {
            if (w == "G90")
                m_incremental = false;
            else if (w == "G91")
                m_incremental = true;
            if (w == "G41")
                m_compensation = "RL";
            else if (w == "G42")
                m_compensation = "RR";
            else if (w == "G40")
                m_compensation = "R0";
        }
        // The modes above are updated first, so a G41 or G91 already applies to the coordinates on
        // its own line.
        if (anyCoordinate) {
            if (!move(words, read.number))
                break;
        } else {
            noCoordinates(words);
        }
        commentLine(cc.comment);
    }
    if (m_error)
        return core::Result<std::string>::failure(*m_error);
    std::string out = "0 BEGIN PGM CAM MM\n1 ; TARGET CONTROL: " + std::string(label) + "\n";
    // Numbers 0 and 1 are taken by the two opening blocks.
    int number = 2;
    for (const std::string& block : m_blocks) {
        // The Q lines belong to the cycle definition above them and get no number.
        if (block.rfind("  Q", 0) != 0) {
            out += std::to_string(number++);
            out += ' ';
        }
        out += block;
        out += '\n';
    }
    out += std::to_string(number) + " END PGM CAM MM\n";
    return out;
}

}  // namespace

core::Result<std::string> writeKlartextProgram(std::string_view toolpath, std::string_view label)
{
    // A new writer for each call, so no position, mode or error carries over from one program to
    // the next.
    return KlartextWriter().write(toolpath, label);
}

}  // namespace dorvilex::milling_cam

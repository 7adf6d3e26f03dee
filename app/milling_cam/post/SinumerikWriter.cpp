/*
 * Converts a toolpath into a Sinumerik main program. SinumerikWriter passes most words through,
 * translates some, and turns a drilling cycle into a modal MCALL of the matching CYCLE8x, which
 * stays in force until a G80 writes a bare MCALL. It remembers the last Z for the return plane,
 * the speed for the tapping pitch, and whether the tool was just sent home, so that the program
 * end does not retract twice. A G83 whose depth is needed but does not read ends the run with an
 * error.
 */
#include "app/milling_cam/post/CamPostProcessor.h"
#include "app/milling_cam/post/CamPostText.h"

namespace dorvilex::milling_cam {

namespace {

// The number text of the first word that is the letter and a number, as written.
std::optional<std::string> textOf(const std::vector<std::string>& words, char letter)
{
    for (const std::string& w : words)
        if (const auto n = letterNumber(w, letter))
            return std::string(*n);
    return std::nullopt;
}

class SinumerikWriter {
public:
    core::Result<std::string> write(std::string_view toolpath, std::string_view label);

private:
    // Returns false only after setting m_error; write() then stops reading.
    bool cycleBlock(const std::vector<std::string>& words, const std::string& cycle, int line);
    void push(std::string line)
    {
        m_out += line;
        m_out += '\n';
    }

    std::string m_out;
    // Set by a home return and cleared by a cycle or by a G1 to G3 with coordinates. The program
    // end adds its own retract when this is not set.
    bool m_homeReturnLast = false;
    // True while a modal call may be in force; a G80 without one writes no MCALL.
    bool m_modalCall = false;
    // Taken from ordinary lines. The Z of a cycle line is the depth of the hole and is not stored
    // here.
    std::optional<double> m_lastZ;
    double m_spindle = 0.0;
    std::optional<std::string> m_error;
};

bool SinumerikWriter::cycleBlock(const std::vector<std::string>& words, const std::string& cycle, int line)
{
    const auto z = textOf(words, 'Z');
    if (!z) {
        std::string joined;
        for (const std::string& w : words)
            joined += (joined.empty() ? "" : " ") + w;
        push(joined);
        return true;
    }
    const auto rText = textOf(words, 'R');
    const double r = rText ? parseNumberText(*rText).value_or(0.0) : 0.0;
    bool g99 = false;
    for (const std::string& w : words)
        g99 = g99 || w == "G99";
    // G99 returns to R. Otherwise the tool goes back to the last Z if that lies above R, or else
    // to R plus 5: with R2, a last Z of 10 gives 10, while a last Z of 1 or none gives 7.
    const double returnPlane = g99 ? r : m_lastZ && *m_lastZ > r ? *m_lastZ : r + 5.0;
    const auto f = textOf(words, 'F');
    // The calls for CYCLE81, 82 and 83 below carry no feed, so it has to be in force before them.
    if (f)
        push("F" + *f);
    // The shared opening arguments: return plane, reference plane, safety distance 0 and depth. A
    // return plane of 10, R2 and Z-5 give "10,2,0,-5".
    const std::string common = formatPlainNumber(returnPlane) + "," + formatPlainNumber(r) + ",0," + *z;
    const auto number = [&](char letter) {
        const auto t = textOf(words, letter);
        return t ? parseNumberText(*t) : std::nullopt;
    };
    if (cycle == "G82") {
        // The dwell goes from milliseconds to seconds, P500 to 0.5; without P it is 0.
        push("MCALL CYCLE82(" + common + ",," + formatPlainNumber(number('P').value_or(0.0) / 1000.0) + ")");
    } else if (cycle == "G83") {
        // The peck depth Q in millimetres: the first drilling depth is R - Q.
        const auto q = number('Q');
        // An absolute depth, not a step: R2 with Q3 gives -1. Without a positive Q the first depth
        // is the full depth, and that is where Z has to read as a number.
        double first = 0.0;
        if (q && *q > 0) {
            first = r - *q;
        } else if (const auto zValue = parseNumberText(*z)) {
            first = *zValue;
        } else {
            m_error = "line " + std::to_string(line) + ": Invalid double";
            return false;
        }
        push("MCALL CYCLE83(" + common + ",," + formatPlainNumber(first) + ",,0,0,0,1,1)");
    } else if (cycle == "G84") {
        const double feed = number('F').value_or(0.0);
        // The feed per minute over the speed is the pitch: F1000 at S800 gives 1.25. With no speed
        // known the feed itself is passed on.
        const double pitch = feed > 0 && m_spindle > 0 ? feed / m_spindle : feed;
        push("MCALL CYCLE84(" + common + ",,0,3,," + formatPlainNumber(pitch) + ",0,"
             + formatPlainNumber(m_spindle) + "," + formatPlainNumber(m_spindle) + ")");
    } else if (cycle == "G85") {
        const std::string feed = f.value_or("0");
        push("MCALL CYCLE85(" + common + ",,0," + feed + "," + feed + ")");
    } else {
        push("MCALL CYCLE81(" + common + ",)");
    }
    // The position must follow the MCALL, since a modal cycle runs after a block that moves the
    // axes. Without X and Y the call waits for the next lines.
    const auto x = textOf(words, 'X');
    const auto y = textOf(words, 'Y');
    if (x || y)
        push((x ? "X" + *x : std::string()) + (x && y ? " " : "") + (y ? "Y" + *y : std::string()));
    return true;
}

core::Result<std::string> SinumerikWriter::write(std::string_view toolpath, std::string_view label)
{
    const std::vector<std::string_view> lines = splitProgramLines(toolpath);
    for (std::string_view line : lines) {
        const std::string_view t = trimmedText(line);
        // Such a line marks a program already in this format, which is returned as it is.
        if (t.rfind("%_N_", 0) == 0)
            return std::string(toolpath);
    }
    m_out = "%_N_CAM_MPF\n;$PATH=/_N_MPF_DIR\n; TARGET CONTROL: " + std::string(label) + "\n";
    std::vector<std::string> words, kept;
    for (const ToolpathLine& read : toolpathLines(lines)) {
        const CodeAndComment& cc = read.text;
        const std::string tail = cc.comment ? " ; " + *cc.comment : std::string();
        const std::string& code = cc.code;
        if (opensWithProgramNumber(code)) {
            push(cc.comment ? "; " + *cc.comment : "; PROGRAM " + code.substr(1));
            continue;
        }
        if (code.empty()) {
            if (cc.comment)
                push("; " + *cc.comment);
            continue;
        }
        splitWords(code, words);
        // Only a line of exactly these two words is split: "T3 M6" becomes "T3 D1" and then "M6".
        // The comment stays with the first block.
        if (words.size() == 2 && isLetterDigits(words[0], 'T') && isCode(words[1], 'M', 6)) {
            push("T" + words[0].substr(1) + " D1" + tail);
            push("M6");
            continue;
        }
        // Read before the cycle is handled, so a G84 with its own S already uses that speed.
        for (const std::string& w : words)
            if (const auto s = letterNumber(w, 'S'); s && (*s)[0] != '-')
                if (const auto v = parseNumberText(*s))
                    m_spindle = *v;
        // G80 is taken out and the modal call ended before the rest of the line is written;
        // otherwise a move on the same line would drill once more. The loop must stop after
        // erase(), which invalidates the iterator.
        for (auto it = words.begin(); it != words.end(); ++it) {
            if (*it != "G80")
                continue;
            words.erase(it);
            if (m_modalCall) {
                push("MCALL");
                m_modalCall = false;
            }
            break;
        }
        if (hasCode(words, 'M', 2) || hasCode(words, 'M', 30)) {
            if (!m_homeReturnLast)
                push("G74 Z1=0");
            push("M30" + tail);
            continue;
        }
        // Looked up only after the G80 is removed, because erase() shifts the words and would
        // leave this pointer on the wrong one.
        const std::string* cycle = nullptr;
        for (const std::string& w : words)
            if (!cycle && w.size() == 3 && w[0] == 'G' && w[1] == '8' && w[2] >= '1' && w[2] <= '5')
                cycle = &w;
        if (cycle) {
            if (!cycleBlock(words, *cycle, read.number))
                break;
            m_homeReturnLast = false;
            m_modalCall = true;
            continue;
        }
        // Must be known before the loop, as R becomes CR= on an arc only, and may stand ahead of
        // other words.
        const bool arc = hasCode(words, 'G', 2) || hasCode(words, 'G', 3);
        bool homeReturn = false;
        kept.clear();
        for (const std::string& w : words) {
            // Length offsets and return planes are left out; cycleBlock() has its own look at G99.
            if (w == "G49" || w == "G98" || w == "G99" || w == "G43" || w == "G44" || isLetterDigits(w, 'H'))
                continue;
            if (w == "G28" || w == "G30") {
                homeReturn = true;
                continue;
            }
            if (w == "G21")
                kept.emplace_back("G71");
            else if (w == "G20")
                kept.emplace_back("G70");
            else if (arc && letterNumber(w, 'R'))
                kept.push_back("CR=" + w.substr(1));
            else
                kept.push_back(w);
        }
        if (homeReturn) {
            push("G74 Z1=0" + tail);
            m_homeReturnLast = true;
            continue;
        }
        if (!kept.empty()) {
            bool motion = false, coordinate = false;
            bool zSeen = false;
            for (const std::string& w : kept) {
                // Only the first Z of the line counts, and one that does not read leaves the old
                // height in place.
                if (!zSeen)
                    if (const auto z = letterNumber(w, 'Z')) {
                        zSeen = true;
                        if (const auto v = parseNumberText(*z))
                            m_lastZ = *v;
                    }
                motion = motion || isCode(w, 'G', 1) || isCode(w, 'G', 2) || isCode(w, 'G', 3);
                coordinate = coordinate
                             || (w.size() >= 2 && (w[0] == 'X' || w[0] == 'Y' || w[0] == 'Z')
                                 && (w[1] == '-' || w[1] == '.' || (w[1] >= '0' && w[1] <= '9')));
            }
            if (motion && coordinate)
                m_homeReturnLast = false;
            std::string text;
            for (const std::string& w : kept)
                text += (text.empty() ? "" : " ") + w;
            push(text + tail);
        } else if (cc.comment) {
            // Reached when every word was dropped, for instance a lone G49 or G80; the comment is
            // still kept.
            push("; " + *cc.comment);
        }
    }
    if (m_error)
        return core::Result<std::string>::failure(*m_error);
    return m_out;
}

}  // namespace

core::Result<std::string> writeSinumerikProgram(std::string_view toolpath, std::string_view label)
{
    // A new writer for each call, so speed, height and modal call start out unset.
    return SinumerikWriter().write(toolpath, label);
}

}  // namespace dorvilex::milling_cam

/*
 * Rewrites a toolpath as an OSP program, one word at a time. writeOkumaProgram() splits the lines,
 * puts the control header in place and replaces program ends and home returns as whole lines. What
 * is left goes through okumaWord(), which needs to know whether the line holds a dwell or a dwell
 * cycle, because the same P is written differently in each.
 */
#include "app/milling_cam/post/CamPostProcessor.h"
#include "app/milling_cam/post/CamPostText.h"

namespace dorvilex::milling_cam {

namespace {

// "^P(\d+(?:\.\d+)?)$": a P word whose number reads.
std::optional<double> dwellOf(const std::string& w)
{
    // A bare P, P.5, P5. and P-5 are turned away, and okumaWord() then leaves such a word as it
    // is.
    if (w.size() < 2 || w[0] != 'P' || w[1] == '.' || w.back() == '.' || w[1] == '-')
        return std::nullopt;
    const auto n = letterNumber(w, 'P');
    return n ? parseNumberText(*n) : std::nullopt;
}

std::string okumaWord(const std::string& w, bool dwell, bool dwellCycle)
{
    if (w == "G43" || w == "G44")
        return "G56";
    if (w == "G49")
        return "G53";
    if (w == "G98")
        return "G71";
    if (w == "G99")
        return "G72";
    // Work offsets count from 1: G54 gives 4 - 3, so H1, and G59 gives H6.
    if (w.size() == 3 && w[0] == 'G' && w[1] == '5' && w[2] >= '4' && w[2] <= '9')
        return "G15 H" + std::to_string(w[2] - '0' - 3);
    if (const auto p = dwellOf(w)) {
        // OSP dwells and cycle dwells are in seconds, the toolpath's P in milliseconds.
        if (dwell)
            return "F" + formatPlainNumber(*p / 1000.0);
        // P500 becomes F0.5 after G4 and P0.5 in a G82; on other lines P stays unchanged.
        if (dwellCycle)
            return "P" + formatPlainNumber(*p / 1000.0);
    }
    return w;
}

}  // namespace

std::string writeOkumaProgram(std::string_view toolpath, std::string_view label)
{
    const std::vector<std::string_view> lines = splitProgramLines(toolpath);
    if (someLineBegins(lines, "(TARGET CONTROL:"))
        return std::string(toolpath);
    const std::string header = "(TARGET CONTROL: " + std::string(label) + ")\n";
    std::string out;
    bool headerWritten = false;
    std::vector<std::string> words;
    for (const ToolpathLine& read : toolpathLines(lines)) {
        const CodeAndComment& cc = read.text;
        const std::string tail = cc.comment ? " (" + *cc.comment + ")" : std::string();
        const std::string& code = cc.code;
        if (opensWithProgramNumber(code)) {
            // The header follows the program number, or opens the program when there is none.
            out += code + tail + "\n" + header;
            headerWritten = true;
            continue;
        }
        if (!headerWritten) {
            out += header;
            headerWritten = true;
        }
        if (code.empty()) {
            if (cc.comment)
                out += "(" + *cc.comment + ")\n";
            continue;
        }
        splitWords(code, words);
        if (hasCode(words, 'M', 2) || hasCode(words, 'M', 30)) {
            out += "M02" + tail + "\n";
            continue;
        }
        bool homeReturn = false, dwell = false, dwellCycle = false;
        // The flags are gathered before any word is written, since a P may stand ahead of its G4.
        for (const std::string& w : words) {
            homeReturn = homeReturn || w == "G28" || w == "G30";
            dwell = dwell || w == "G04" || w == "G4";
            dwellCycle = dwellCycle || w == "G82" || w == "G89";
        }
        if (homeReturn) {
            out += "G30 P1" + tail + "\n";
            continue;
        }
        std::string text;
        for (const std::string& w : words) {
            if (!text.empty())
                text += ' ';
            text += okumaWord(w, dwell, !dwell && dwellCycle);
        }
        out += text + tail + "\n";
    }
    // An empty result still gets one line end.
    return out.empty() ? std::string("\n") : out;
}

}  // namespace dorvilex::milling_cam

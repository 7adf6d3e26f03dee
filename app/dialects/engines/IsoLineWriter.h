#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::dialects {

// A code number within [low, high].
inline bool inRange(int n, int low, int high) { return n >= low && n <= high; }

// Appends a word to an ISO line, a blank between words.
inline void appendIsoWord(std::string& line, std::string_view word)
{
    if (!line.empty())
        line += ' ';
    line += word;
}

// A motion G0 to G3 as its ISO word ("G00" to "G03") and a dwell G4 as
// "G04" (`dwell` set); false, with nothing written, for any other code.
inline bool appendMotionOrDwell(std::string& line, int g, bool& dwell)
{
    static constexpr std::string_view motions[] = {"G00", "G01", "G02", "G03"};
    if (g >= 0 && g <= 3) {
        appendIsoWord(line, motions[g]);
        return true;
    }
    if (g != 4)
        return false;
    dwell = true;
    appendIsoWord(line, "G04");
    return true;
}

// Writes the ISO lines of one dialect line over those of an earlier one, so
// that the list and its strings keep their storage from line to line.
class IsoLineWriter {
public:
    explicit IsoLineWriter(std::vector<std::string>& lines) : m_lines(lines) {}

    // A new empty line at the end. The reference holds until the next call.
    std::string& next()
    {
        if (m_used == m_lines.size())
            m_lines.emplace_back();
        std::string& line = m_lines[m_used++];
        line.clear();
        return line;
    }
    void push(std::string_view text) { next().assign(text); }
    void dropLast()
    {
        if (m_used > 0)
            --m_used;
    }
    // Drops the earlier line's lines past the ones written.
    void finish() { m_lines.resize(m_used); }

private:
    std::vector<std::string>& m_lines;
    std::size_t m_used = 0;
};

}  // namespace dorvilex::dialects

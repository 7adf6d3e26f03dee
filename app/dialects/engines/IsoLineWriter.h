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

// "G00" to "G03": the ISO word of a motion code 0 to 3.
inline std::string_view isoMotionWord(int g)
{
    static constexpr std::string_view words[] = {"G00", "G01", "G02", "G03"};
    return words[g];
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

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::dialects {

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

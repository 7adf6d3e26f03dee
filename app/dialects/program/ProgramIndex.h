#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dorvilex::dialects {

// The lines of one program text, kept in one buffer, with the indexes the
// program flow looks lines up by: the sequence labels ("N10" anywhere in a
// line, as a word of its own) and the program numbers ("O1234" opening a
// line). Built once per load; lookups never scan the text again.
class ProgramIndex {
public:
    ProgramIndex() = default;
    // Splits at "\n" and drops blank lines; kept lines stay untrimmed. A
    // text past 4 GB is cut at the last line that fits.
    explicit ProgramIndex(std::string_view text) { assign(text); }
    // Replaces the program, keeping the storage of the one before.
    void assign(std::string_view text);

    std::size_t size() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }
    bool empty() const { return m_starts.empty(); }
    std::string_view line(std::size_t index) const;
    // The 1-based number of the kept line `index` in the text, blank lines
    // counted, as an editor numbers it.
    int textLineNumber(std::size_t index) const
    {
        return m_dropped.empty() && index < static_cast<std::size_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(index) + 1
                   : numberAfterDropped(index);
    }
    std::vector<std::string> lines() const;

    // The first line at or after `from` with the sequence label `label`.
    std::optional<std::size_t> findLabel(int label, std::size_t from = 0) const;
    bool hasLabel(int label) const { return findLabel(label).has_value(); }
    // The first line that opens with the program number, leading zeros allowed.
    std::optional<std::size_t> findProgramNumber(int number) const;

    // Every label of one line, as the flow reads it; exposed for tests.
    static void labelsOf(std::string_view line, std::vector<int>& out);
    static std::optional<int> programNumberOf(std::string_view line);

private:
    int numberAfterDropped(std::size_t index) const;

    // The kept lines one after the other; line i is [m_starts[i],
    // m_starts[i + 1]), the last start the end of the text.
    std::string m_text;
    std::vector<std::uint32_t> m_starts;
    // (first kept line, text lines dropped before it) after each run of
    // blank lines: a program without blank lines keeps nothing here.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_dropped;
    // Label -> its lines in order.
    std::unordered_map<int, std::vector<std::uint32_t>> m_labels;
    // Program number -> its first line.
    std::unordered_map<int, std::uint32_t> m_programNumbers;
};

}  // namespace dorvilex::dialects

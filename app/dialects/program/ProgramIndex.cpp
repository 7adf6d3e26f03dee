#include "app/dialects/program/ProgramIndex.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace dorvilex::dialects {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Whether the line holds an N or an n, eight bytes at a time: most lines
// hold none, and the label scan is then skipped.
bool mayHoldLabel(std::string_view line)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    std::size_t at = 0;
    for (; at + 8 <= line.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, line.data() + at, sizeof word);
        // Folded to lower case, a byte 'n' becomes zero.
        const std::uint64_t x = (word | 0x2020202020202020u) ^ (kOnes * 'n');
        if ((x - kOnes) & ~x & kHighs)
            return true;
    }
    for (; at < line.size(); ++at)
        if ((line[at] | 0x20) == 'n')
            return true;
    return false;
}

// The digits at `pos` as an int, when they end a word; none past int.
std::optional<int> wordNumber(std::string_view s, std::size_t pos, std::size_t& end)
{
    end = pos;
    long long value = 0;
    while (end < s.size() && isDigit(s[end])) {
        value = value * 10 + (s[end] - '0');
        if (value > std::numeric_limits<int>::max())
            value = std::numeric_limits<long long>::max() / 20;  // stays out of range
        ++end;
    }
    if (end == pos || (end < s.size() && isWordChar(s[end])) || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

void ProgramIndex::assign(std::string_view text)
{
    m_text.clear();
    m_starts.clear();
    m_dropped.clear();
    m_labels.clear();
    m_programNumbers.clear();
    m_text.reserve(text.size());
    // Sized once: growing it line by line would copy it again and again.
    std::size_t lines = 1;
    const char* const textEnd = text.data() + text.size();
    for (const char* at = text.data(); at != textEnd; ++at) {
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(textEnd - at)));
        if (!at)
            break;
        ++lines;
    }
    m_starts.reserve(lines + 1);
    std::vector<int> labels;
    std::uint32_t dropped = 0;
    bool droppedSinceLast = false;
    const char* const data = text.data();
    std::size_t start = 0;
    while (start <= text.size()) {
        const void* newline
            = text.size() > start ? std::memchr(data + start, '\n', text.size() - start) : nullptr;
        const std::size_t end
            = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - data) : text.size();
        const std::string_view line = text.substr(start, end - start);
        if (std::all_of(line.begin(), line.end(), isBlank)) {
            ++dropped;
            droppedSinceLast = true;
        } else {
            if (m_text.size() + line.size() > std::numeric_limits<std::uint32_t>::max())
                break;
            const auto index = static_cast<std::uint32_t>(m_starts.size());
            if (droppedSinceLast) {
                m_dropped.emplace_back(index, dropped);
                droppedSinceLast = false;
            }
            m_starts.push_back(static_cast<std::uint32_t>(m_text.size()));
            m_text.append(line);
            if (mayHoldLabel(line)) {
                labels.clear();
                labelsOf(line, labels);
                for (int label : labels) {
                    auto& at = m_labels[label];
                    if (at.empty() || at.back() != index)
                        at.push_back(index);
                }
            }
            if (const auto number = programNumberOf(line))
                m_programNumbers.emplace(*number, index);
        }
        if (end == text.size())
            break;
        start = end + 1;
    }
    if (!m_starts.empty())
        m_starts.push_back(static_cast<std::uint32_t>(m_text.size()));
}

std::string_view ProgramIndex::line(std::size_t index) const
{
    return std::string_view(m_text).substr(m_starts[index], m_starts[index + 1] - m_starts[index]);
}

int ProgramIndex::numberAfterDropped(std::size_t index) const
{
    const auto after = std::upper_bound(
        m_dropped.begin(), m_dropped.end(), index,
        [](std::size_t i, const std::pair<std::uint32_t, std::uint32_t>& run) { return i < run.first; });
    const std::size_t dropped = after == m_dropped.begin() ? 0 : std::prev(after)->second;
    return static_cast<int>(std::min<std::size_t>(index + dropped + 1, std::numeric_limits<int>::max()));
}

std::vector<std::string> ProgramIndex::lines() const
{
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        out.emplace_back(line(i));
    return out;
}

// "N\s*<label>\b", case-insensitive, anywhere in the line: a label is a
// digit run after N (and blanks) that ends the word, written without
// leading zeros.
void ProgramIndex::labelsOf(std::string_view s, std::vector<int>& out)
{
    for (std::size_t pos = 0; pos < s.size(); ++pos) {
        if (s[pos] != 'N' && s[pos] != 'n')
            continue;
        std::size_t digits = pos + 1;
        while (digits < s.size() && isBlank(s[digits]))
            ++digits;
        if (digits >= s.size() || !isDigit(s[digits]))
            continue;
        std::size_t end = digits;
        const auto value = wordNumber(s, digits, end);
        // "N010" is not label 10: the pattern wants the label's own digits.
        const bool leadingZero = s[digits] == '0' && end - digits > 1;
        if (value && !leadingZero)
            out.push_back(*value);
    }
}

// "^\s*[Oo]\s*0*<number>\b".
std::optional<int> ProgramIndex::programNumberOf(std::string_view s)
{
    std::size_t pos = 0;
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
    if (pos >= s.size() || (s[pos] != 'O' && s[pos] != 'o'))
        return std::nullopt;
    ++pos;
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
    std::size_t end = pos;
    return wordNumber(s, pos, end);
}

std::optional<std::size_t> ProgramIndex::findLabel(int label, std::size_t from) const
{
    const auto it = m_labels.find(label);
    if (it == m_labels.end())
        return std::nullopt;
    const auto& at = it->second;
    const auto found = std::lower_bound(at.begin(), at.end(), from);
    if (found == at.end())
        return std::nullopt;
    return *found;
}

std::optional<std::size_t> ProgramIndex::findProgramNumber(int number) const
{
    const auto it = m_programNumbers.find(number);
    if (it == m_programNumbers.end())
        return std::nullopt;
    return it->second;
}

}  // namespace dorvilex::dialects

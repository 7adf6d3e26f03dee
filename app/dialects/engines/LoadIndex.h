#pragma once

#include "app/dialects/program/ProgramIndex.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dorvilex::dialects {

// Names (labels, sequence numbers, subprogram names, written in upper case)
// to the lines that carry them, in line order. Built once per program load
// by a scan of the lines; a lookup compares strings, never builds a pattern
// from program text, and costs a hash and a binary search.
class NameIndex {
public:
    void clear() { m_lines.clear(); }
    void add(std::string name, int line) { m_lines[std::move(name)].push_back(line); }

    std::optional<int> first(const std::string& name) const
    {
        const auto* lines = find(name);
        return lines ? std::optional<int>(lines->front()) : std::nullopt;
    }
    // The first line after `line`.
    std::optional<int> after(const std::string& name, int line) const
    {
        const auto* lines = find(name);
        if (!lines)
            return std::nullopt;
        const auto it = std::upper_bound(lines->begin(), lines->end(), line);
        return it == lines->end() ? std::nullopt : std::optional<int>(*it);
    }
    // The first line at or after `line`.
    std::optional<int> atOrAfter(const std::string& name, int line) const { return after(name, line - 1); }
    // The nearest line before `line`.
    std::optional<int> before(const std::string& name, int line) const
    {
        const auto* lines = find(name);
        if (!lines)
            return std::nullopt;
        const auto it = std::lower_bound(lines->begin(), lines->end(), line);
        return it == lines->begin() ? std::nullopt : std::optional<int>(*(it - 1));
    }

private:
    const std::vector<int>* find(const std::string& name) const
    {
        const auto it = m_lines.find(name);
        return it == m_lines.end() || it->second.empty() ? nullptr : &it->second;
    }
    std::unordered_map<std::string, std::vector<int>> m_lines;
};

// The per-channel indexes of one engine, rebuilt when a new program is
// loaded (the engine's load generation changes) or another program is
// handed in.
template <typename Indexes>
class PerLoadIndex {
public:
    // The indexes of the channel's program, built by `build(indexes,
    // program)` when stale.
    template <typename Build>
    const Indexes& of(int channel, const ProgramIndex* program, unsigned generation, Build&& build)
    {
        Slot& slot = m_slots[channel == 2 ? 1 : 0];
        if (!slot.built || slot.generation != generation || slot.program != program
            || slot.size != (program ? program->size() : 0)) {
            slot.indexes = Indexes();
            if (program)
                build(slot.indexes, *program);
            slot.built = true;
            slot.generation = generation;
            slot.program = program;
            slot.size = program ? program->size() : 0;
        }
        return slot.indexes;
    }

private:
    struct Slot {
        Indexes indexes;
        bool built = false;
        unsigned generation = 0;
        const ProgramIndex* program = nullptr;
        std::size_t size = 0;
    };
    std::array<Slot, 2> m_slots;
};

// The indexes of one engine over the program lines it is handed, rebuilt
// when a new program is loaded (the engine's load generation changes) or
// other lines are handed in. Built in place: a rebuild keeps their room.
template <typename Indexes>
class LinesIndex {
public:
    // The indexes of `lines`, refilled by `build(indexes, lines)` when stale
    // (`build` empties them first).
    template <typename Build>
    const Indexes& of(std::span<const std::string_view> lines, unsigned generation, Build&& build)
    {
        if (!m_built || m_lines != lines.data() || m_size != lines.size() || m_generation != generation) {
            build(m_indexes, lines);
            m_built = true;
            m_generation = generation;
            m_lines = lines.data();
            m_size = lines.size();
        }
        return m_indexes;
    }
    void invalidate() { m_built = false; }

private:
    Indexes m_indexes;
    bool m_built = false;
    unsigned m_generation = 0;
    const std::string_view* m_lines = nullptr;
    std::size_t m_size = 0;
};

// Line-scanning helpers of the index builders: ASCII, case-insensitive.
namespace scan {

inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isIdentStart(char c)
{
    c = upper(c);
    return (c >= 'A' && c <= 'Z') || c == '_';
}
inline bool isIdent(char c) { return isIdentStart(c) || isDigit(c); }
inline std::size_t skipBlanks(std::string_view s, std::size_t i)
{
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
        ++i;
    return i;
}
inline std::string upperCopy(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = upper(c);
    return out;
}
// The digits of "N<digits>" at `i` (leading zeros dropped, "0" for all
// zeros, unless `keepZeros`), advancing `i`; none otherwise.
inline std::optional<std::string> sequenceDigits(std::string_view s, std::size_t& i, bool keepZeros = false)
{
    if (i >= s.size() || upper(s[i]) != 'N')
        return std::nullopt;
    std::size_t at = i + 1;
    const std::size_t begin = at;
    while (at < s.size() && isDigit(s[at]))
        ++at;
    if (at == begin)
        return std::nullopt;
    std::size_t first = begin;
    while (!keepZeros && first + 1 < at && s[first] == '0')
        ++first;
    i = at;
    return std::string(s.substr(first, at - first));
}

}  // namespace scan

}  // namespace dorvilex::dialects

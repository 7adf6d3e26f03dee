#pragma once

#include "app/dialects/iso/GCodeCommand.h"
#include "app/dialects/program/ProgramIndex.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::lathe {

class LatheInterpreter;

// One channel's program, parsed once when it is loaded: its lines with the
// index of labels and program numbers, and every line's block. A block is
// kept as a few bytes (which words it has, each value as its decimal digits
// where they give the value exactly), so that a program of 100,000 lines
// costs little more than its text; a step writes its block into a command
// it reuses, allocating nothing once warm.
class LatheProgram {
public:
    using Parser = std::function<dialects::GCodeCommand(std::string_view)>;

    LatheProgram() = default;
    LatheProgram(std::string_view text, const Parser& parse) { assign(text, parse); }
    // Replaces the program, keeping the storage of the one before: loading
    // again touches no fresh memory.
    void assign(std::string_view text, const Parser& parse);
    // The same with the engine's own parser, every line parsed into one
    // command: no allocation per line.
    void assign(std::string_view text, const LatheInterpreter& engine);
    void clear() { assign(std::string_view(), Parser()); }

    std::size_t size() const { return m_index.size(); }
    bool empty() const { return m_index.empty(); }
    std::string_view line(std::size_t index) const { return m_index.line(index); }
    const dialects::ProgramIndex& index() const { return m_index; }

    // The block of the line, written into `out` (its storage is reused).
    void blockInto(std::size_t index, dialects::GCodeCommand& out) const;
    dialects::GCodeCommand block(std::size_t index) const;

    // The blocks from the first whose N number is `first` through the first
    // after it whose N number is `last` (to the end without one); empty
    // without a block numbered `first`.
    std::vector<dialects::GCodeCommand> blocksBetween(int first, int last) const;

private:
    // Indexes the text, then calls `storeLine` with every kept line.
    template <typename StoreLine>
    void assignLines(std::string_view text, StoreLine&& storeLine);
    void store(const dialects::GCodeCommand& command, std::string_view line);

    dialects::ProgramIndex m_index;
    // Block i is m_bytes[m_starts[i], m_starts[i + 1]).
    std::vector<std::uint32_t> m_starts;
    std::vector<std::uint8_t> m_bytes;
    // Block texts that are not their line, and unreadable words.
    std::string m_text;
};

}  // namespace dorvilex::lathe

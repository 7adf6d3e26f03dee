#pragma once

#include "app/dialects/iso/GCodeCommand.h"
#include "app/dialects/program/ProgramIndex.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::lathe {

/// One channel's program, parsed once when it is loaded: its lines with the
/// index of labels and program numbers, and every line's block. Blocks are
/// kept small (which words a block has, their values in one shared pool), so
/// that a program of 100,000 lines stays within a few megabytes; a step
/// writes its block into a command it reuses, allocating nothing once warm.
class LatheProgram {
public:
    using Parser = std::function<dialects::GCodeCommand(std::string_view)>;

    LatheProgram() = default;
    LatheProgram(std::string_view text, const Parser& parse) { assign(text, parse); }
    /// Replaces the program, keeping the storage of the one before: loading
    /// again touches no fresh memory.
    void assign(std::string_view text, const Parser& parse);
    void clear() { assign({}, {}); }

    std::size_t size() const { return m_index.size(); }
    bool empty() const { return m_index.empty(); }
    std::string_view line(std::size_t index) const { return m_index.line(index); }
    const dialects::ProgramIndex& index() const { return m_index; }

    /// The block of the line, written into `out` (its storage is reused).
    void blockInto(std::size_t index, dialects::GCodeCommand& out) const;
    dialects::GCodeCommand block(std::size_t index) const;

    /// The blocks from the first whose N number is `first` through the first
    /// after it whose N number is `last` (to the end without one); empty
    /// without a block numbered `first`.
    std::vector<dialects::GCodeCommand> blocksBetween(int first, int last) const;

private:
    struct StoredBlock {
        std::uint32_t present = 0;  // one bit per word of kWords
        std::uint32_t values = 0;  // first value in m_values
        std::uint32_t gCodes = 0;
        std::uint32_t mCodes = 0;
        std::uint32_t raw
            = 0;  // first character in m_text (of the unreadable word alone when the text is the line)
        std::uint32_t rawLength = 0;
        std::uint32_t unreadableLength = 0;  // follows the raw text
        std::uint16_t gCount = 0;
        std::uint16_t mCount = 0;
        dialects::GCodeType type = dialects::GCodeType::comment;
    };
    void store(const dialects::GCodeCommand& command, std::string_view line);

    dialects::ProgramIndex m_index;
    std::vector<StoredBlock> m_blocks;
    std::vector<double> m_values;
    std::vector<double> m_gCodes;
    std::vector<int> m_mCodes;
    std::string m_text;
};

}  // namespace dorvilex::lathe

#pragma once

#include "app/dialects/program/ProgramIndex.h"

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace dorvilex::dialects {

// The first step of every dialect engine, the lathe's and the mill's: the
// dialect block of the source line being run. `Command` is the dialect's own
// command (a `GCodeCommand` or a `MillingGCodeCommand` with the
// `dialectBlock` it came from) and `Tokenizer` reads a line into that block.
//
// The runner holds plain commands, so a dialect command is the rare case: the
// exact type, by the address of its one type record in the program, costs
// less than a cast (or a name comparison) on every line. A plain command, or
// a missed match, reads the line again from the program, into a block kept
// from line to line so that its storage is reused.
template <typename Command, typename Tokenizer>
class DialectLineReader {
public:
    using Block = decltype(Command::dialectBlock);

    // False when the program has no line `lineIndex` (or there is no
    // program): the engine runs the command as it is.
    template <typename AnyCommand>
    requires std::derived_from<Command, AnyCommand> && std::is_polymorphic_v<AnyCommand>
    bool read(const AnyCommand& command, const ProgramIndex* program, int lineIndex)
    {
        if (&typeid(command) == &typeid(Command)) {
            m_block = static_cast<const Command&>(command).dialectBlock;
            return true;
        }
        if (!program || lineIndex < 0 || static_cast<std::size_t>(lineIndex) >= program->size())
            return false;
        m_tokenizer.tokenize(program->line(static_cast<std::size_t>(lineIndex)), m_block);
        return true;
    }

    // The block of the last line `read` accepted.
    const Block& block() const { return m_block; }
    // For the engine's own look at other lines (a loop's end, a contour).
    const Tokenizer& tokenizer() const { return m_tokenizer; }

private:
    Tokenizer m_tokenizer;
    Block m_block;
};

}  // namespace dorvilex::dialects

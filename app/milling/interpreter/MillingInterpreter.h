#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/dialects/iso/GCodeCommand.h"
#include "app/milling/interpreter/MillingModalState.h"

#include <memory>
#include <span>
#include <string_view>

namespace dorvilex::milling {

class MillingMachinePort;

// The blocks after the one being stepped, as parsed blocks. Implemented by
// the runner over its program lines and by the dialect engines over the lines
// of a translated block; asked by cutter radius compensation.
class BlockLookAhead {
public:
    virtual ~BlockLookAhead() = default;
    // The k-th block after the current one (k from 1), none past the end. The
    // block may live in a buffer the next call reuses.
    virtual const dialects::MillingGCodeCommand* blockAt(int k) = 0;
    // The program's lines, when there is a program behind: the dialect
    // engines read their own blocks (labels, following moves) from them.
    virtual std::span<const std::string_view> programLines() const { return {}; }
    // The 1-based line of the loaded text that program line `index` came
    // from, as the editor numbers it (blank lines are not program lines).
    virtual int textLineNumber(int index) const { return index + 1; }
};

// A milling engine: executes one parsed block at a time.
class MillingInterpreter {
public:
    virtual ~MillingInterpreter() = default;

    virtual cnc::EngineDialect dialect() const = 0;
    // The engine's block parser, into a command whose storage is reused.
    virtual void parseInto(std::string_view line, dialects::MillingGCodeCommand& out) const = 0;
    // A command for `parseInto` to fill: a dialect engine's own kind, which
    // tells its lines from plain ISO blocks.
    virtual std::unique_ptr<dialects::MillingGCodeCommand> newCommand() const
    {
        return std::make_unique<dialects::MillingGCodeCommand>();
    }
    // Clears the engine's own state; called on every program load.
    virtual void reset() = 0;
    virtual MillingInterpreterResult step(const dialects::MillingGCodeCommand& block,
                                          MillingMachinePort& machine, MillingModalState& modal,
                                          BlockLookAhead* lookAhead = nullptr)
        = 0;
};

}  // namespace dorvilex::milling

#pragma once

#include "app/dialects/iso/GCodeCommand.h"
#include "app/dialects/program/ProgramIndex.h"
#include "app/lathe/interpreter/LatheChannelState.h"
#include "app/lathe/interpreter/LatheEngineTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::lathe {

class LatheMachine;

// Where the profile cycles G70-G73 read the blocks between their labels:
// the runner answers from the channel's program.
class ProfileBlockSource {
public:
    virtual ~ProfileBlockSource() = default;
    virtual bool hasSequenceLabel(int label, int channel) const = 0;
    virtual std::vector<dialects::GCodeCommand> profileBlocks(int p, int q, int channel) const = 0;
    // The channel's program lines as loaded, for the dialect engines' jumps,
    // calls and contours; none for a source without a program.
    virtual const dialects::ProgramIndex* channelProgram(int /*channel*/) const { return nullptr; }
};

// A lathe engine: executes one parsed block at a time on one channel.
class LatheInterpreter {
public:
    virtual ~LatheInterpreter() = default;

    virtual EngineDialect dialect() const = 0;
    // Display name, written into the runner's log when the engine is chosen.
    virtual std::string name() const = 0;
    // The engine's block parser.
    virtual dialects::GCodeCommand parse(std::string_view line) const = 0;
    // The same into `out`, for a caller that parses line after line into
    // one command; an engine whose parser can reuse the command's storage
    // does so.
    virtual void parseInto(std::string_view line, dialects::GCodeCommand& out) const { out = parse(line); }
    // Clears the engine's own state; the runner calls it on program load.
    virtual void reset() = 0;
    // Executes one block on `channel` (1 or 2). The runner sets the
    // machine's active channel to `channel` before the call.
    virtual InterpreterResult step(const dialects::GCodeCommand& block, LatheMachine& machine,
                                   LatheChannelState& state, int channel, ProfileBlockSource* profiles)
        = 0;
};

}  // namespace dorvilex::lathe

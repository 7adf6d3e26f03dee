#pragma once

// A program that steps through everything a steady run does, and the
// allocation count of its second pass on a given machine: for the tests that
// show stepping allocates nothing once the buffers are warm (executables that
// link `test_allocation_counter`).
#include "app/core/base/Log.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/interpreter/LatheProgram.h"
#include "tests/support/AllocationCounter.h"

#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::lathe::testing {

// Feed moves, arcs both ways, a chamfer, a corner radius, a turning cycle,
// modal codes, speed words and a tool change.
inline const char* const kSteadyProgram[] = {
    "G99 G97 S800 M04", "G00 X110 Z5 M08",  "G96 S180", "G01 X100 ,C1 F0.25", "G01 Z-20 ,R1",
    "G01 X104",         "G02 X110 Z-25 R5", "G01 Z-40", "G03 X120 Z-45 R5",   "G90 X105 Z-30 F0.2",
    "G00 X130 Z5",      "G97 S500",         "T0101",    "G42 G01 X115 Z-10",  "G40 G00 X130",
    "G04 P200",
};

// The profile blocks and labels of one program text.
class ProgramProfiles : public ProfileBlockSource {
public:
    explicit ProgramProfiles(std::string_view text)
        : m_program(text, [](std::string_view line) { return dialects::parseLatheBlock(line); })
    {
    }
    bool hasSequenceLabel(int label, int) const override { return m_program.index().hasLabel(label); }
    std::vector<dialects::GCodeCommand> profileBlocks(int p, int q, int) const override
    {
        return m_program.blocksBetween(p, q);
    }
    const dialects::ProgramIndex* channelProgram(int) const override { return &m_program.index(); }

private:
    LatheProgram m_program;
};

// Steps the steady program twice on the machine and counts the second pass.
inline long allocationsOfSecondPass(LatheMachine& machine)
{
    std::vector<dialects::GCodeCommand> blocks;
    std::string text;
    for (const char* line : kSteadyProgram) {
        blocks.push_back(dialects::parseLatheBlock(std::string_view(line)));
        text += line;
        text += '\n';
    }
    // The chamfer reads the line after its own.
    ProgramProfiles program(text);
    core::ScopedLogSink quiet([](std::string_view) {});
    IsoLatheInterpreter engine;
    LatheChannelState state(1);
    long counted = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const long before = dorvilex::testing::allocationCount();
        for (std::size_t line = 0; line < blocks.size(); ++line) {
            state.lineIndex = static_cast<int>(line);
            int calls = 0;
            while (engine.step(blocks[line], machine, state, 1, &program) == InterpreterResult::waiting
                   && ++calls < 1000) {}
        }
        counted = dorvilex::testing::allocationCount() - before;
    }
    return counted;
}

}  // namespace dorvilex::lathe::testing

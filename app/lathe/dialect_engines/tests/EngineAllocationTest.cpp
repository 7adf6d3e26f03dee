// Counts heap allocations to show that a dialect engine runs plain motion
// lines without allocating once its buffers are warm: the tokenized block,
// the ISO lines and the parsed ISO command are reused line after line. Own
// executable: the counter replaces the global operator new.
#include "app/core/base/Log.h"
#include "app/lathe/dialect_engines/CreateLatheInterpreter.h"
#include "app/lathe/interpreter/testsupport/FakeLatheMachine.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dorvilex::lathe {

using dialects::GCodeCommand;
using dialects::ProgramIndex;

namespace {

class Source : public ProfileBlockSource {
public:
    bool hasSequenceLabel(int, int) const override { return false; }
    std::vector<GCodeCommand> profileBlocks(int, int, int) const override { return {}; }
    const ProgramIndex* channelProgram(int) const override { return &program; }
    ProgramIndex program;
};

struct Case {
    EngineDialect dialect;
    const char* program;
    int firstMotionLine;  // past the lines that only set the engine up
};

// A profile pass per dialect, with straights, arcs both ways and feeds, as
// the engines' benchmarks run it.
const Case kCases[] = {
    {EngineDialect::siemens,
     "G1 X40 Z-10 F0.2\nG2 X50 Z-15 CR=5 F0.2\nG1 Z-30 F0.25\nG3 X60 Z-35 CR=5 F0.2\nG1 X40 Z0 F0.3", 0},
    {EngineDialect::okuma,
     "G01 X40 Z-10 F0.2\nG02 X50 Z-15 L5 F0.2\nG01 Z-30 F0.25\nG03 X60 Z-35 L5 F0.2\nG01 X40 Z0 F0.3", 0},
    {EngineDialect::pal,
     "G1 XA40 ZA-10 F0.2\nG2 XA50 ZA-15 R5 F0.2\nG1 ZA-30 F0.25\nG3 XA60 ZA-35 R5 F0.2\nG1 XA40 ZA0 F0.3", 0},
    {EngineDialect::heidenhain,
     "MACHINING\nG1 X40 Z-10 F0.2\nG2 X50 Z-15 I0 K-5 F0.2\nG1 Z-30 F0.25\nG3 X60 Z-35 I5 K0 F0.2\nG1 X40 Z0 "
     "F0.3",
     1},
};

TEST(DialectEngineAllocation, PlainMotionLinesAllocateNothingOnceWarm)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.program);
        Source source;
        source.program.assign(c.program);
        const std::unique_ptr<LatheInterpreter> engine = createLatheInterpreter(c.dialect);
        // Plain commands, as the runner holds them: each step reads its line again.
        std::vector<GCodeCommand> blocks;
        for (std::size_t i = 0; i < source.program.size(); ++i)
            blocks.push_back(engine->parse(source.program.line(i)));
        testing::FakeLatheMachine machine;
        machine.recording = false;
        machine.carrier = {20.0, 0.0, 0.0};
        LatheChannelState state(1);
        long counted = 0;
        long warming = 0;
        for (int pass = 0; pass < 3; ++pass) {
            const long before = dorvilex::testing::allocationCount();
            for (std::size_t line = pass == 0 ? 0 : static_cast<std::size_t>(c.firstMotionLine);
                 line < blocks.size(); ++line) {
                state.lineIndex = static_cast<int>(line);
                int calls = 0;
                while (engine->step(blocks[line], machine, state, 1, &source) == InterpreterResult::waiting
                       && ++calls < 1000) {}
            }
            counted = dorvilex::testing::allocationCount() - before;
            if (pass == 0)
                warming = counted;
        }
        EXPECT_TRUE(machine.alarms.empty());
        // The counter sees the buffers being made, or the bound below proves nothing.
        EXPECT_GT(warming, 0);
        EXPECT_EQ(counted, 0);
    }
}

}  // namespace
}  // namespace dorvilex::lathe

// Counts heap allocations to show that stepping a program allocates nothing
// once the channel state's buffers are warm. Own executable: the counter
// replaces the global operator new.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/interpreter/LatheProgram.h"
#include "app/lathe/interpreter/LatheStateMachine.h"
#include "app/lathe/interpreter/testsupport/FakeLatheMachine.h"
#include "app/lathe/machine/LatheState.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe {
namespace {

// Feed moves, arcs both ways, a chamfer, a corner radius, a turning cycle,
// modal codes, speed words and a tool change: everything a steady program run
// steps through.
const char* const kProgram[] = {
    "G99 G97 S800 M04", "G00 X110 Z5 M08",  "G96 S180", "G01 X100 ,C1 F0.25", "G01 Z-20 ,R1",
    "G01 X104",         "G02 X110 Z-25 R5", "G01 Z-40", "G03 X120 Z-45 R5",   "G90 X105 Z-30 F0.2",
    "G00 X130 Z5",      "G97 S500",         "T0101",    "G42 G01 X115 Z-10",  "G40 G00 X130",
    "G04 P200",
};

// Serves one parsed program to the engine as its source of labels and blocks. The channel argument
// is ignored, so whichever channel asks gets the same program.
class ProgramProfiles : public ProfileBlockSource {
public:
    explicit ProgramProfiles(std::string_view text)
        : m_program(text, [](std::string_view line) { return dialects::parseLatheBlock(line); })
    {
    }
    bool hasSequenceLabel(int label, int) const override { return m_program.index().hasLabel(label); }
    // Returns the blocks by value, so a call for a non-empty range costs an allocation and would
    // show in a counted stretch.
    std::vector<dialects::GCodeCommand> profileBlocks(int p, int q, int) const override
    {
        return m_program.blocksBetween(p, q);
    }
    // The pointer refers to the program held here, so this object must outlive the engine's use of
    // it.
    const dialects::ProgramIndex* channelProgram(int) const override { return &m_program.index(); }

private:
    LatheProgram m_program;
};

// Runs kProgram twice with the same engine, state and machine and returns the count of the second
// run only. The first run is there to grow the buffers.
long allocationsOfSecondPass(LatheMachine& machine)
{
    // The blocks are parsed before counting starts, so parsing is not charged to the stepping.
    // Entry i of this list is also line i of the joined text, which is what lets lineIndex serve
    // both.
    std::vector<dialects::GCodeCommand> blocks;
    std::string text;
    for (const char* line : kProgram) {
        blocks.push_back(dialects::parseLatheBlock(std::string_view(line)));
        text += line;
        text += '\n';
    }
    // The chamfer reads the line after its own.
    ProgramProfiles program(text);
    core::ScopedLogSink quiet([](std::string_view) {});
    IsoLatheInterpreter engine;
    // Lives across both passes; a state made inside the loop would start each pass with cold
    // buffers.
    LatheChannelState state(1);
    long counted = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const long before = dorvilex::testing::allocationCount();
        for (std::size_t line = 0; line < blocks.size(); ++line) {
            state.lineIndex = static_cast<int>(line);
            int calls = 0;
            // A block is stepped again for as long as it reports waiting. The cap of 1000 steps
            // keeps a block that never finishes from hanging the test.
            while (engine.step(blocks[line], machine, state, 1, &program) == InterpreterResult::waiting
                   && ++calls < 1000) {}
        }
        // The second pass overwrites the first pass's figure.
        counted = dorvilex::testing::allocationCount() - before;
    }
    return counted;
}

TEST(StepAllocation, SteadyStateSteppingAllocatesNothingOnTheRecordingMachine)
{
    testing::FakeLatheMachine machine;
    // Recording appends to the fake's vectors, and their growth would be counted as if the engine
    // had allocated.
    machine.recording = false;
    EXPECT_EQ(allocationsOfSecondPass(machine), 0);
}

TEST(StepAllocation, SteadyStateSteppingAllocatesNothingOnTheMachineModel)
{
    core::ManualScheduler scheduler;
    LatheState lathe(scheduler);
    LatheTool tool;
    // The program's T0101 calls tool 1, so turret 1 has to hold it.
    tool.toolNumber = 1;
    lathe.toolTable.turret(1).addTool(tool);
    lathe.clampChuck(true);
    lathe.enableWorkZeroFrame(1, 1591);
    lathe.seatWorkOffsetOnFace();
    LatheStateMachine machine(lathe);
    EXPECT_EQ(allocationsOfSecondPass(machine), 0);
    // An alarm may mean that part of the program did not run, and a count of zero would then prove
    // little. Listed alarms therefore fail the test.
    for (const auto& alarm : lathe.status.alarms())
        ADD_FAILURE() << alarm.toDisplayString();
}

// A cycle plans its point or pass list when it starts; the steps that drive
// it afterwards allocate nothing once its buffers are warm.
TEST(StepAllocation, CycleStepsAfterTheStartAllocateNothing)
{
    const char* const cycles[] = {"G81 Z-6 R2 F0.1",
                                  "G83 Z-20 R2 Q3000 F0.1",
                                  "G74 Z-12 Q4000 F0.1",
                                  "G75 X10 Z-15 P3000 Q5000 F0.08",
                                  "G76 X17.6 Z-20 P1200 Q400 F2",
                                  "G89 X10 R60 F0.1",
                                  "G84 Z-15 R3 F1.5",
                                  "G92 X17 Z-20 F1.5",
                                  "G71 P10 Q20 U0.5 W0.1 D1500",
                                  "G72 P10 Q20 U0.5 W0.1 D1500",
                                  "G70 P10 Q20 F0.1",
                                  "G73 P10 Q20 U2 W1 F0.2"};
    // The blocks N10 to N20 are the contour that the cycles with P10 Q20 ask for.
    ProgramProfiles profiles("N10 G0 X20 Z2\nG1 Z-20\nG2 X30 Z-25 R5\nX40\nN20 Z-40\n");
    core::ScopedLogSink quiet([](std::string_view) {});
    testing::FakeLatheMachine machine;
    machine.recording = false;
    machine.stockRadius = 10.0;
    IsoLatheInterpreter engine;
    LatheChannelState state(1);
    // A plain feed line that stands in for the lines after G73, during which that cycle does its
    // work.
    const dialects::GCodeCommand follow = dialects::parseLatheBlock(std::string_view("G1 Z-10"));
    for (const char* line : cycles) {
        const auto block = dialects::parseLatheBlock(std::string_view(line));
        for (int pass = 0; pass < 2; ++pass) {
            // Both passes start from the same point and without a cached thread crest, so the
            // second repeats the first instead of going on from where it ended.
            machine.carrier = {26.0, 0.0, 3.0};
            state.threadCrestCache.reset();
            // This first step plans the cycle and may allocate, so it runs before the counter is
            // read.
            InterpreterResult result = engine.step(block, machine, state, 1, &profiles);
            const long before = dorvilex::testing::allocationCount();
            int calls = 0;
            while (result == InterpreterResult::waiting && ++calls < 100000)
                result = engine.step(block, machine, state, 1, &profiles);
            // G73 runs during the lines after its own.
            while (state.cycles.g73.running && ++calls < 100000)
                engine.step(follow, machine, state, 1, &profiles);
            const long counted = dorvilex::testing::allocationCount() - before;
            if (pass == 1) {
                EXPECT_EQ(counted, 0) << line;
            }
            // At least one step must follow the start; otherwise nothing was measured and a count
            // of zero would say nothing.
            EXPECT_GT(calls, 0) << line;
        }
    }
}

}  // namespace
}  // namespace dorvilex::lathe

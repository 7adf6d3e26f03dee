// Counts heap allocations to show that stepping a program allocates nothing
// once the channel state's buffers are warm. Own executable: the counter
// replaces the global operator new.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/interpreter/LatheStateMachine.h"
#include "app/lathe/interpreter/testsupport/FakeLatheMachine.h"
#include "app/lathe/machine/LatheState.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe {
namespace {

// Feed moves, arcs both ways, a chamfer, a turning cycle, modal codes, speed
// words and a tool change: everything a steady program run steps through.
const char* const kProgram[] = {
    "G99 G97 S800 M03", "G00 X110 Z5 M08", "G96 S180",          "G01 X100 F0.25",     "G01 Z-20 ,C1",
    "G02 X110 Z-25 R5", "G01 Z-40",        "G03 X120 Z-45 R5",  "G90 X105 Z-30 F0.2", "G00 X130 Z5",
    "G97 S500",         "T0101",           "G42 G01 X115 Z-10", "G40 G00 X130",       "G04 P200",
};

long allocationsOfSecondPass(LatheMachine& machine)
{
    std::vector<dialects::GCodeCommand> blocks;
    for (const char* line : kProgram)
        blocks.push_back(dialects::parseLatheBlock(std::string_view(line)));
    core::ScopedLogSink quiet([](std::string_view) {});
    IsoLatheInterpreter engine;
    LatheChannelState state(1);
    long counted = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const long before = dorvilex::testing::allocationCount();
        for (std::size_t line = 0; line < blocks.size(); ++line) {
            state.lineIndex = static_cast<int>(line);
            int calls = 0;
            while (engine.step(blocks[line], machine, state, 1, nullptr) == InterpreterResult::waiting
                   && ++calls < 1000) {}
        }
        counted = dorvilex::testing::allocationCount() - before;
    }
    return counted;
}

TEST(StepAllocation, SteadyStateSteppingAllocatesNothingOnTheRecordingMachine)
{
    testing::FakeLatheMachine machine;
    machine.recording = false;
    EXPECT_EQ(allocationsOfSecondPass(machine), 0);
}

TEST(StepAllocation, SteadyStateSteppingAllocatesNothingOnTheMachineModel)
{
    core::ManualScheduler scheduler;
    LatheState lathe(scheduler);
    LatheTool tool;
    tool.toolNumber = 1;
    lathe.toolTable.turret(1).addTool(tool);
    lathe.clampChuck(true);
    lathe.enableWorkZeroFrame(1, 1591);
    lathe.seatWorkOffsetOnFace();
    LatheStateMachine machine(lathe);
    EXPECT_EQ(allocationsOfSecondPass(machine), 0);
    for (const auto& alarm : lathe.status.alarms())
        ADD_FAILURE() << alarm.toDisplayString();
}

}  // namespace
}  // namespace dorvilex::lathe

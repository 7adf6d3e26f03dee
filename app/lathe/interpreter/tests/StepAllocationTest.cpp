// Counts heap allocations to show that stepping a program allocates nothing
// once the channel state's buffers are warm (on the machine model itself: the
// runner's allocation tests). Own executable: the counter replaces the global
// operator new.
#include "app/core/base/Log.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/interpreter/testsupport/FakeLatheMachine.h"
#include "app/lathe/interpreter/testsupport/SteadyProgram.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe {
namespace {

using testing::allocationsOfSecondPass;
using testing::ProgramProfiles;

TEST(StepAllocation, SteadyStateSteppingAllocatesNothingOnTheRecordingMachine)
{
    testing::FakeLatheMachine machine;
    machine.recording = false;
    EXPECT_EQ(allocationsOfSecondPass(machine), 0);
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
    ProgramProfiles profiles("N10 G0 X20 Z2\nG1 Z-20\nG2 X30 Z-25 R5\nX40\nN20 Z-40\n");
    core::ScopedLogSink quiet([](std::string_view) {});
    testing::FakeLatheMachine machine;
    machine.recording = false;
    machine.stockRadius = 10.0;
    IsoLatheInterpreter engine;
    LatheChannelState state(1);
    const dialects::GCodeCommand follow = dialects::parseLatheBlock(std::string_view("G1 Z-10"));
    for (const char* line : cycles) {
        const auto block = dialects::parseLatheBlock(std::string_view(line));
        for (int pass = 0; pass < 2; ++pass) {
            machine.carrier = {26.0, 0.0, 3.0};
            state.threadCrestCache.reset();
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
            EXPECT_GT(calls, 0) << line;
        }
    }
}

}  // namespace
}  // namespace dorvilex::lathe

// Counts heap allocations to show that an animation tick allocates nothing
// once the trace ring and the timers exist. Own executable: the counter
// replaces the global operator new.

#include <gtest/gtest.h>

#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "tests/support/AllocationCounter.h"

namespace dorvilex::lathe {
namespace {

TEST(SteadyTick, GuardedMovesOfBothChannelsAndTheSubSpindleAllocateNothing)
{
    core::ManualScheduler scheduler;
    LatheState state(scheduler);
    core::Subscription listener(state, [] {});
    state.workZero.enableWorkZeroFrame(1, 1591);
    state.workZero.enableWorkZeroFrame(2, 562);
    state.mounting.setTailstockType(TailstockType::subSpindle);
    state.mounting.setSubSpindlePart(StockSetup{.radius = 20, .length = 80, .gripLength = 30});
    LatheTool tool;
    state.toolTable.turret(1).addTool(tool);
    state.toolTable.turret(2).addTool(tool);
    state.spindle.isRotating = true;
    state.spindle.direction = -1;  // M04, as a turning tool wants
    Point3 p1{0, 0, -1500}, p2{60, 0, 300};
    auto tick = [&] {
        p1.z += 0.05;
        p2.z += 0.05;
        state.motion.moveActiveTool(p1, ToolPathType::feed);
        state.motion.moveChannelTool(2, p2, ToolPathType::feed);
        state.subSlide.setSubSpindleZ(200 + p2.z / 10);
    };
    tick();  // warm-up: the trace rings are made on first use
    const long before = dorvilex::testing::allocationCount();
    for (int i = 0; i < 1000; ++i)
        tick();
    EXPECT_EQ(dorvilex::testing::allocationCount() - before, 0);
    EXPECT_TRUE(state.status.alarms().empty());
}

TEST(SteadyTick, RunnerAnimationTicksAllocateNothing)
{
    core::ManualScheduler scheduler;
    LatheState state(scheduler);
    ProgramRunner runner(scheduler);
    runner.attach(state);
    state.spindle.isRotating = true;
    runner.load("G0 U-500\nG96 S200\nG98 G1 W-100 F600\nM30\n", "");
    runner.start();
    while (runner.state() == ExecutionState::running && !(runner.animating(1) && runner.moveTicks(1) == 500))
        scheduler.advance(core::Milliseconds(20));
    ASSERT_TRUE(runner.animating(1));
    runner.animateTick(1);
    const long before = dorvilex::testing::allocationCount();
    for (int i = 0; i < 400; ++i)
        runner.animateTick(1);
    EXPECT_EQ(dorvilex::testing::allocationCount() - before, 0);
    EXPECT_TRUE(runner.animating(1));
    EXPECT_TRUE(state.spindle.effectiveRpm);
}

}  // namespace
}  // namespace dorvilex::lathe

/*
 * Steps one program of moves, arcs, compensation and cycles twice and requires that no engine step
 * of the second round allocates. Each line is parsed before the counter is read, so the count
 * covers the engine's step and the look-ahead it asks for.
 */
#include "app/milling/interpreter/tests/MillingFixture.h"
#include "tests/support/AllocationCounter.h"

#include "app/core/base/Log.h"

#include <gtest/gtest.h>

namespace dorvilex::milling::testing {
namespace {

// The hot path: once the piece buffer has grown, a block of motion, arcs,
// compensation or a canned cycle allocates nothing.
TEST(MillingStepAllocations, WarmStepsAllocateNothing)
{
    core::ScopedLogSink quiet(core::discardLog);
    const std::vector<std::string> lines{
        "G0 X0 Y0 Z5",
        "G1 Z-1 F500",
        "G1 X40 Y10",
        "G2 X60 Y10 I10 J0",
        "G3 X40 Y10 R10",
        "G41 D1 G1 X0 Y0",
        "X50 Y0",
        "X50 Y30",
        "G3 X40 Y40 R10",
        "G1 X0 Y40",
        "G40 G0 X-20",
        "G99 G81 X10 Y10 R2 Z-5",
        "X20",
        "G83 X30 Y10 R2 Z-8 Q2",
        "G80",
        "G91 G0 X1 Y1",
        "G90 G52 X5 Y5",
        "G52",
        "G28 Z0",
        "S1000 M3 M8",
    };
    // Each round builds a new run and look-ahead, so the first warms only what outlives them. The
    // buffers are therefore reserved and the look-ahead's block filled in both rounds.
    for (int round = 0; round < 2; ++round) {
        MillingRun run;
        run.modal.pendingMotions.reserve(20000);
        run.machine.actions.reserve(64);  // the fake's own record
        LinesLookAhead lookAhead(lines);
        // Warm the look-ahead's block once.
        lookAhead.setCurrent(0);
        for (int k = 1; k < static_cast<int>(lines.size()); ++k)
            lookAhead.blockAt(k);
        for (std::size_t index = 0; index < lines.size(); ++index) {
            dialects::parseMillingBlock(lines[index], run.block);
            lookAhead.setCurrent(index);
            const long before = dorvilex::testing::allocationCount();
            run.engine.step(run.block, run.machine, run.modal, &lookAhead);
            if (round == 1) {
                EXPECT_EQ(dorvilex::testing::allocationCount() - before, 0) << lines[index];
            }
            // Clearing keeps the capacity, so the pieces reserved at the start serve each line in
            // turn.
            run.modal.pendingMotions.clear();
        }
    }
}

}  // namespace
}  // namespace dorvilex::milling::testing

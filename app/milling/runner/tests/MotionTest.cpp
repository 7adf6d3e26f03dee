/*
 * Plays motion through the runner without depending on a program for it: a test queues segments in
 * the modal state, or asks for a reference return or a rotary move, and then ticks the runner by
 * advanceMotion() or the clock. A tick stands for 16 ms, so the expected distances and tick counts
 * follow from speed times 0.016 s.
 */
#include "app/milling/runner/tests/RunnerFixture.h"

#include <cmath>

namespace dorvilex::milling {
namespace {

using Motion = testing::RunnerFixture;

// Moves along X only, at Y 0 and Z 100. Chained pieces must each start where the one before ended.
MillingMotionSegment feed(double x0, double x1)
{
    return {false, x0, 0, 100, MillingToolPathType::feed, x1, 0, 100};
}

TEST_F(Motion, AFeedMoveRampsCruisesAndArrivesExactly)
{
    state.spindle().setFeedRate(1000);
    state.placeTool(0, 0, 100);
    // A 100 mm move in 4 mm pieces, as the engine leaves it.
    auto& queue = runner.modal().pendingMotions;
    for (int i = 0; i < 25; ++i)
        queue.push_back(feed(4.0 * i, 4.0 * (i + 1)));
    runner.advanceMotion();
    EXPECT_NEAR(runner.speed(), 1000.0 / 60.0, 1e-9) << "the ramp allows 24 mm/s in one tick";
    // Starts at one because a tick has already been played above.
    int ticks = 1;
    double lowest = runner.speed();
    while (runner.pendingSegmentCount() > 0 && ticks < 1000) {
        runner.advanceMotion();
        ++ticks;
        // The tick that empties the queue leaves the speed at 0, which would spoil the minimum, so
        // it is not sampled.
        if (runner.pendingSegmentCount() > 0)
            lowest = std::min(lowest, runner.speed());
    }
    EXPECT_EQ(state.toolPosition().x, 100.0);
    EXPECT_EQ(runner.speed(), 0.0);
    // 1000 mm/min is 16.67 mm/s, so 100 mm takes 6 s or 375 ticks; the tolerance of 3 covers the
    // ramps.
    EXPECT_NEAR(ticks, 100.0 / (1000.0 / 60.0) / 0.016, 3);
    // Shows that the speed does not collapse at the joints between the 4 mm pieces.
    EXPECT_GE(lowest, 8.0);
}

TEST_F(Motion, RapidAtZeroOverrideStillMovesAtOneMillimetrePerSecond)
{
    state.spindle().setRapidOverride(0);
    auto& queue = runner.modal().pendingMotions;
    queue.push_back({false, 0, 0, 100, MillingToolPathType::rapid, 100, 0, 100});
    runner.advanceMotion();
    EXPECT_NEAR(runner.speed(), 1.0, 1e-12);
    EXPECT_NEAR(state.toolPosition().x, 0.016, 1e-9);
}

TEST_F(Motion, DryRunMovesFeedsAtTheRapidRate)
{
    runner.setDryRun(true);
    state.spindle().setFeedRate(100);
    auto& queue = runner.modal().pendingMotions;
    queue.push_back({false, 0, 0, 100, MillingToolPathType::feed, 400, 0, 100});
    for (int i = 0; i < 30; ++i)
        runner.advanceMotion();
    // The programmed 100 mm/min is 1.67 mm/s, so the speed must exceed ten times that, about 16.7
    // mm/s.
    EXPECT_GT(runner.speed(), 100.0 / 60.0 * 10);
}

TEST_F(Motion, ReferenceReturnRaisesZFirstInShortPieces)
{
    state.placement().applyMachineConfig([] {
        MillingMachineConfig c;
        c.travelZ = 0;
        return c;
    }());
    state.placeTool(10, 20, -30);
    ASSERT_TRUE(runner.referenceReturn());
    const auto& q = runner.modal().pendingMotions;
    // Z rises 30 mm in 8 pieces of 3.75 mm, then X and Y cover 22.36 mm in 6 pieces of about 3.73
    // mm, which makes 14.
    ASSERT_EQ(q.size(), 14u);
    EXPECT_NEAR(q[0].z - q[0].startZ, 3.75, 1e-9);
    EXPECT_NEAR(q[7].z, 0, 1e-9);
    // X is still 10 at the end of the last Z piece: the sideways move waits until Z is up.
    EXPECT_NEAR(q[7].x, 10, 1e-9);
    EXPECT_NEAR(std::hypot(q[8].x - q[8].startX, q[8].y - q[8].startY), std::hypot(10, 20) / 6, 1e-9);
    EXPECT_TRUE(runner.hasMotionTicker());
    for (int i = 0; i < 200 && runner.hasMotionTicker(); ++i)
        clock.advance(core::Milliseconds(16));
    EXPECT_FALSE(runner.hasMotionTicker());
    EXPECT_EQ(state.toolPosition().x, 0);
    EXPECT_EQ(state.toolPosition().z, 0);

    runner.load("G0 X1\nG0 X2\n");
    runner.start();
    EXPECT_FALSE(runner.referenceReturn()) << "refused while a program runs";
}

TEST_F(Motion, RotaryMovesTakeTheirTimeAndEndEvenAtZeroRapidOverride)
{
    struct Case {
        double rapidOverride;
        int ticks;
    };
    // At 100 percent, 94 ticks fit 60 degrees per second: 90 / 60 / 0.016 is 93.75, rounded up. At
    // zero override, 1125 ticks are 18 s, or 5 degrees per second, so the move still ends.
    for (const Case c : {Case{100, 94}, Case{0, 1125}}) {
        SCOPED_TRACE(c.rapidOverride);
        state.spindle().setRapidOverride(c.rapidOverride);
        state.setRotaryAngles(0, 0);
        auto& modal = runner.modal();
        modal.pendingRotaryMove = MillingRotaryMove{0, 90, 0, 0, true};
        runner.runMdi("G4 P0");  // takes the rotary move, as a line does
        int ticks = 0;
        while (runner.pendingRotaryMove() && ticks < 100000) {
            runner.advanceMotion();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(state.toolPosition().a, 90);
    }
}

TEST_F(Motion, AZeroLengthPieceIsConsumedAtOnce)
{
    auto& queue = runner.modal().pendingMotions;
    // Start and end are the same point, so there is no distance whose progress could finish the
    // piece; the tick itself has to remove it.
    queue.push_back({false, 5, 5, 100, MillingToolPathType::feed, 5, 5, 100});
    runner.advanceMotion();
    EXPECT_EQ(runner.pendingSegmentCount(), 0u);
}

}  // namespace
}  // namespace dorvilex::milling

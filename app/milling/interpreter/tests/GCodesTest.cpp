/*
 * Checks how single G codes change offsets, dwell, rotation, position and modal state on a fake
 * machine. Most tests feed text lines to a fresh MillingRun and then read the machine, the modal
 * state or the motion pieces the step left behind. Several lines in one run build on each other,
 * because offsets, the motion code and the position persist from step to step. Expected machine
 * values are work values plus the G54 offset of (100, 100, 50), plus tool length where it is
 * active.
 */
#include "app/milling/interpreter/tests/MillingFixture.h"

#include "app/core/base/Log.h"

#include <gtest/gtest.h>

namespace dorvilex::milling::testing {
namespace {

TEST(MillingGCodes, ExtendedWorkOffsetsP1To48)
{
    for (const char* line : {"G54.1 P0", "G54.1 P49"}) {
        MillingRun run;
        EXPECT_EQ(run.step(line), R::shouldStop) << line;
        EXPECT_EQ(run.machine.alarm("ALM")->messageKey, "fresa.bi_extOffsetRange");
        EXPECT_FALSE(run.machine.activeExt);
    }
    // Without P, G54.1 selects set 1. A plain G55 leaves the extended sets and gives index 1,
    // since G54 has index 0.
    MillingRun run;
    run.step("G54.1");
    EXPECT_EQ(run.machine.activeExt, 1);
    run.step("G54.1 P48");
    EXPECT_EQ(run.machine.activeExt, 48);
    run.step("G54.1 P3");
    run.step("G55");
    EXPECT_FALSE(run.machine.activeExt);
    EXPECT_EQ(run.machine.activeIndex, 1);
}

TEST(MillingGCodes, DwellFromPOrSecondsBounded)
{
    // P is in milliseconds, X and U in seconds. X900 would be 900000 ms and is held at the 600000
    // ms limit; a bare G4 waits 0 ms.
    const std::pair<const char*, double> cases[]
        = {{"G4 P2500", 2500.0}, {"G4 X1.5", 1500.0}, {"G4 U2", 2000.0}, {"G4 X900", 600000.0}, {"G4", 0.0}};
    for (const auto& [line, ms] : cases) {
        MillingRun run;
        EXPECT_EQ(run.step(line), R::continue_) << line;
        EXPECT_EQ(run.modal.dwellMs, ms) << line;
        // The X of a dwell is its time, never a move.
        EXPECT_TRUE(run.modal.pendingMotions.empty()) << line;
    }
}

TEST(MillingGCodes, LengthOffsetWithAxisWordsMovesOnceInTheModalMotion)
{
    MillingRun run;
    // The tool starts at machine Z 100 and the target is 120, so a single rapid covers 20 mm, or
    // five pieces of 4 mm. Playing the offset and the Z word as separate moves could change that
    // count.
    run.machine.tools[0].offsetZ = 20.0;
    run.step("G0 G43 H1 Z50");
    EXPECT_TRUE(near(run.machine.position.z, 50.0 + 50.0 + 20.0));
    const auto pieces = run.takePieces();
    ASSERT_FALSE(pieces.empty());
    for (const auto& piece : pieces)
        EXPECT_EQ(piece.type, MillingToolPathType::rapid);
    EXPECT_EQ(pieces.size(), 5u);  // one rapid of 20 mm
}

TEST(MillingGCodes, LocalOffsetRotationAndG92)
{
    MillingRun run;
    run.step("G52 X10 Y5 Z1");
    EXPECT_EQ(run.modal.localOffsetX, 10.0);
    run.step("G0 X0 Y0");
    EXPECT_TRUE(near(run.machine.position.x, 110.0) && near(run.machine.position.y, 105.0));
    run.step("G52");
    EXPECT_EQ(run.modal.localOffsetX, 0.0);
    EXPECT_EQ(run.modal.localOffsetZ, 0.0);

    // G68 without words turns about the present position.
    MillingRun turn;
    turn.step("G0 X20 Y10");
    turn.step("G68 R90");
    EXPECT_EQ(turn.modal.rotationCenterX, 20.0);
    EXPECT_EQ(turn.modal.rotationCenterY, 10.0);
    // The target lies 10 mm to the right of the centre (20, 10). Turned by 90 degrees it lies 10
    // mm above it, at (20, 20).
    turn.step("G1 X30 Y10");
    EXPECT_TRUE(near(turn.work().x, 20.0) && near(turn.work().y, 20.0));
    turn.step("G69");
    turn.step("G0 X0 Y0");
    turn.step("G68 R45");
    EXPECT_EQ(turn.modal.rotationCenterX, 0.0);

    MillingRun g92;
    g92.machine.offsets[0].x = 100.0;
    g92.machine.position.x = 120.0;
    // G92 moves the offset and not the tool: with the machine at 120, X0 has to mean 120, so the
    // offset goes from 100 to 120.
    g92.step("G92 X0");
    EXPECT_EQ(g92.machine.offsets[0].x, 120.0);
    EXPECT_TRUE(g92.modal.pendingMotions.empty());
}

// G28 takes only the axes the block names home, through the intermediate point.
TEST(MillingGCodes, HomeMovesTheNamedAxesThroughTheIntermediatePoint)
{
    MillingRun zOnly;
    zOnly.step("G0 X20 Y30 Z5");
    // Under G91, Z0 makes the present position the intermediate point, so Z rises straight to
    // machine 300. homedCount stays 0 because only one axis went home.
    zOnly.step("G91 G28 Z0");
    EXPECT_TRUE(near(zOnly.work().x, 20.0) && near(zOnly.work().y, 30.0));
    EXPECT_EQ(zOnly.machine.position.z, 300.0);
    EXPECT_EQ(zOnly.machine.homedCount, 0);

    MillingRun xy;
    xy.step("G0 X20 Y30 Z5");
    xy.takePieces();
    xy.step("G28 X0 Y0");
    EXPECT_EQ(xy.machine.position.x, 0.0);
    EXPECT_EQ(xy.machine.position.y, 0.0);
    EXPECT_TRUE(near(xy.work().z, 5.0));
    // Through work X0 Y0 first.
    const auto pieces = xy.takePieces();
    // Work X0 Y0 is machine (100, 100), so one piece must end there before the axes go on to
    // machine 0.
    bool passedIntermediate = false;
    for (const auto& piece : pieces)
        passedIntermediate |= near(piece.x, 100.0) && near(piece.y, 100.0);
    EXPECT_TRUE(passedIntermediate);

    MillingRun all;
    all.step("G28");
    EXPECT_EQ(all.machine.homedCount, 1);
    EXPECT_EQ(all.machine.position.z, 300.0);
}

TEST(MillingGCodes, MachineCoordinateMovesIgnoreOffsetsAndKeepTheModalMotion)
{
    MillingRun run;
    // A tool length of 20 is active, yet G53 must reach machine Z 250 exactly. The G0 in that
    // block replaces the earlier G1, so the bare X10 afterwards is a rapid, again in G54
    // coordinates.
    run.machine.tools[0].offsetZ = 20.0;
    run.run({"G43 H1 G1 X5 F100", "G0 G53 Z250 X400"});
    EXPECT_EQ(run.machine.position.z, 250.0);
    EXPECT_EQ(run.machine.position.x, 400.0);
    run.takePieces();
    run.step("X10");
    for (const auto& piece : run.takePieces())
        EXPECT_EQ(piece.type, MillingToolPathType::rapid);
    EXPECT_TRUE(near(run.work().x, 10.0));
}

TEST(MillingGCodes, ModeCodesTellTheReadoutsThatShowThem)
{
    struct Case {
        const char* line;
        // Expected number of notices per block. G91 G97 touches both modes and sends one of each;
        // G17 changes neither.
        int distance, spindle;
    } cases[]
        = {{"G90", 1, 0}, {"G91", 1, 0}, {"G96", 0, 1}, {"G97", 0, 1}, {"G91 G97", 1, 1}, {"G17", 0, 0}};
    for (const Case& c : cases) {
        MillingRun run;
        run.step(c.line);
        EXPECT_EQ(run.machine.distanceModeNotices, c.distance) << c.line;
        EXPECT_EQ(run.machine.spindleModeNotices, c.spindle) << c.line;
    }
}

TEST(MillingGCodes, UnhandledCodesAreLoggedAndSkipped)
{
    // Declared before the sink, whose callback writes into it, so that it is destroyed after the
    // sink.
    std::vector<std::string> lines;
    core::ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
    MillingRun run;
    EXPECT_EQ(run.step("G5"), R::continue_);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "⚠️  G5.0 non gestito da MillingVexmorInterpreter");
}

}  // namespace
}  // namespace dorvilex::milling::testing

#include "app/milling/runner/MillingStateMachine.h"
#include "app/milling/runner/tests/RunnerFixture.h"

#include <cmath>

namespace dorvilex::milling {
namespace {

using Segment = testing::RunnerFixture;

// G54 is at machine (250, 200, 90): the stock's top centre.
MillingMotionSegment piece(MillingToolPathType type, double x0, double y0, double z0, double x1, double y1,
                           double z1)
{
    return {true, 250 + x0, 200 + y0, 90 + z0, type, 250 + x1, 200 + y1, 90 + z1};
}

TEST_F(Segment, PlungesIntoTheStockRaiseTheirAlarm)
{
    struct Case {
        const char* name;
        MillingToolPathType type;
        double depth;
        bool spindle;
        const char* alarm;
    };
    const Case cases[] = {
        {"rapid 0.01 deep", MillingToolPathType::rapid, 0.01, true, nullptr},
        {"rapid 0.03 deep", MillingToolPathType::rapid, 0.03, true, "SW0020"},
        {"feed, spindle stopped", MillingToolPathType::feed, 1, false, "SW0022"},
        {"beyond the flutes", MillingToolPathType::feed, 27, true, "SW0023"},
        {"feed, spindle running", MillingToolPathType::feed, 2, true, nullptr},
    };
    state.toolManager().prepareTool(1);
    state.toolManager().loadPendingTool();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alarms.clear();
        state.machineStatus().clearAlarms();
        state.clearCuts();
        if (c.spindle)
            state.spindle().startCW();
        else
            state.spindle().stop();
        const std::size_t traces = state.toolTraces().size();
        runner.modal().pendingMotions.push_back(piece(c.type, 0, 0, 5, 0, 0, -c.depth));
        runner.completeSegment();
        if (c.alarm) {
            ASSERT_EQ(alarms.size(), 1u);
            EXPECT_EQ(alarms[0], c.alarm);
            EXPECT_EQ(state.toolTraces().size(), traces) << "an alarmed piece leaves no trace";
        } else {
            EXPECT_TRUE(alarms.empty());
            EXPECT_EQ(state.toolTraces().size(), traces + 1);
        }
        EXPECT_EQ(state.toolPosition().z, 90 - c.depth) << "the tool stays at the piece's end";
    }
}

TEST_F(Segment, AnAlarmDuringARunDropsTheQueueAndPauses)
{
    loadAndStart("T1 M6\nG90 G0 X0 Y0 Z5\nG1 Z-3 F200\nG1 X20\nM30\n");
    runToRest();
    EXPECT_EQ(runner.state(), cnc::ExecutionState::paused);
    ASSERT_FALSE(alarms.empty());
    EXPECT_EQ(alarms[0], "SW0022");
    EXPECT_EQ(runner.pendingSegmentCount(), 0u);
}

TEST_F(Segment, DryRunAndAnEmptySpindleMoveWithoutChecksOrTraces)
{
    runner.modal().pendingMotions.push_back(piece(MillingToolPathType::rapid, 0, 0, 5, 0, 0, -3));
    runner.completeSegment();
    EXPECT_TRUE(alarms.empty()) << "tool 0: no checks";
    state.toolManager().prepareTool(1);
    state.toolManager().loadPendingTool();
    runner.setDryRun(true);
    runner.modal().pendingMotions.push_back(piece(MillingToolPathType::rapid, 0, 0, 5, 0, 0, -3));
    runner.completeSegment();
    EXPECT_TRUE(alarms.empty());
    EXPECT_TRUE(state.toolTraces().empty());
    EXPECT_EQ(state.toolPosition().z, 87);
}

TEST_F(Segment, APocketLeavesTheMapAtItsDepthAndTheRestUntouched)
{
    // A 20 x 20 pocket 4 deep, a D10 end mill in 5 mm steps, then a drilled hole.
    std::string program = "T1 M6\nS3000 M3\nG90 G0 X-5 Y-5 Z5\nG1 Z-4 F600\n";
    for (int y = -5; y <= 5; y += 5)
        program += "G1 X5 Y" + std::to_string(y) + "\nG1 X-5\n";
    program += "G0 Z5\nT2 M6\nG0 X30 Y20\nG1 Z-8 F100\nG0 Z5\nM30\n";
    loadAndStart(program);
    runToRest();
    ASSERT_TRUE(alarms.empty()) << alarms.front();
    EXPECT_EQ(runner.state(), cnc::ExecutionState::loaded);
    const HeightMap& map = state.workpiece().heightMap();
    EXPECT_NEAR(map.heightAt(0, 0), -4, 1e-3);
    EXPECT_NEAR(map.heightAt(9, 0), -4, 1e-3);
    EXPECT_NEAR(map.heightAt(9, 9), 0, 1e-6) << "the corner stays round, the cutter's radius";
    EXPECT_NEAR(map.heightAt(-12, 0), 0, 1e-6);
    EXPECT_NEAR(map.heightAt(0, 12), 0, 1e-6);
    // The drill's point is a cone: deepest on the axis.
    EXPECT_NEAR(map.heightAt(30, 20), -8, map.step());
    EXPECT_GT(map.heightAt(32.5, 20), -8 + 1);
    // The pocket: a 10 x 10 square grown by the radius 5; the hole: a
    // D6 cylinder 8 deep less the 118 degree point's cone.
    const double pi = std::acos(-1.0);
    const double tip = 3 / std::tan(59 * pi / 180);
    const double drawn = (10 * 10 + 4 * 10 * 5 + pi * 25) * 4 + pi * 9 * (8 - tip) + pi * 9 * tip / 3;
    EXPECT_NEAR(map.removedVolume(), drawn, drawn * 0.03);
    ASSERT_EQ(state.workpiece().holes().size(), 1u);
    EXPECT_NEAR(state.workpiece().holes()[0].z, -8, 1e-9);
}

TEST_F(Segment, ViseJawsStopTheTool)
{
    testing::spinTool(state, 1);
    // The front jaw lies before the stock's front face (y = -40), its top 5 mm under the stock's.
    runner.modal().pendingMotions.push_back(piece(MillingToolPathType::feed, 0, -48, 5, 0, -48, -10));
    runner.completeSegment();
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0], "SV0414");
}

// Moves run at once pass pieces out of the material together; a rapid down
// beside the stock onto the front jaw (its top 5 mm under the stock's) is
// refused at the first piece below the jaw's top, as piece by piece: 20
// pieces of 0.5 mm down from Z5 drawn, the tool at the end of the 21st
// (a piece is placed before its checks) and nothing after it.
TEST_F(Segment, APassOutOfTheMaterialStopsAtTheJawAsPieceByPiece)
{
    testing::spinTool(state, 1);
    state.workpiece().clearCuts();
    const std::size_t traces = state.toolTraces().size();
    for (int k = 0; k < 30; ++k) {
        MillingMotionSegment p
            = piece(MillingToolPathType::rapid, 0, -48, 5 - 0.5 * k, 0, -48, 4.5 - 0.5 * k);
        p.cutting = false;
        runner.modal().pendingMotions.push_back(p);
    }
    runner.flushMotion();
    EXPECT_EQ(alarms, std::vector<std::string>{"SV0414"});
    EXPECT_NEAR(work().z, -5.5, 1e-9);
    EXPECT_EQ(state.toolTraces().size(), traces + 20);
    EXPECT_EQ(runner.pendingSegmentCount(), 0u) << "the queue goes with the alarm";
}

using SpindleLoad = testing::RunnerFixture;

TEST_F(SpindleLoad, CuttingRaisesTheLoadAndAPauseSettlesIt)
{
    loadAndStart("T1 M6\nS3000 M3\nG90 G0 X-30 Y0 Z5\nG1 Z-5 F600\nG1 X30 F900\nM30\n");
    int idle = -1;
    int peak = 0;
    for (int i = 0; i < 2000 && runner.state() == cnc::ExecutionState::running; ++i) {
        clock.advance(core::Milliseconds(16));
        if (idle < 0 && state.spindle().running())
            idle = state.machineStatus().machineLoad();
        peak = std::max(peak, state.machineStatus().machineLoad());
        if (state.toolPosition().x > 250 && state.toolPosition().z < 90)
            break;
    }
    EXPECT_GT(peak, std::max(idle, 0) + 5) << "a 5 mm deep slot in aluminium loads the spindle";
    runner.pause();
    EXPECT_LT(state.machineStatus().machineLoad(), peak);
}

using TiltedTool = testing::RunnerFixture;

TEST_F(TiltedTool, ATiltedPassIsALateralCutNotAGridCut)
{
    MillingMachineConfig config = state.machineConfig();
    config.hasAAxis = true;
    config.hasBAxis = true;
    state.placement().applyMachineConfig(config);
    const Point3 g54 = state.workOffsets().active().vector;
    state.placement().setRotaryCenter(std::nullopt, std::nullopt, g54.x, g54.y, g54.z - 30);
    const Point3 o = state.workOffsets().active().vector;
    testing::spinTool(state, 1);
    state.axes().setAxes(std::nullopt, std::nullopt, std::nullopt, 0.0, 30.0);
    ASSERT_TRUE(state.isTilted());
    const int version = state.workpiece().heightMap().version();
    runner.modal().pendingMotions.push_back(
        {true, o.x - 20, o.y, o.z - 1, MillingToolPathType::feed, o.x + 20, o.y, o.z - 1});
    runner.completeSegment();
    EXPECT_TRUE(alarms.empty());
    ASSERT_EQ(state.workpiece().lateralCuts().size(), 1u);
    const LateralCut& cut = state.workpiece().lateralCuts()[0];
    EXPECT_NEAR(cut.r, 5, 1e-12);
    EXPECT_NEAR(std::hypot(cut.ux, cut.uy), std::sin(30 * std::acos(-1.0) / 180), 1e-9);
    EXPECT_NEAR(std::hypot(cut.x1 - cut.x0, cut.y1 - cut.y0), 40, 1e-9) << "a rotation keeps the length";
    EXPECT_EQ(state.workpiece().heightMap().version(), version);
    EXPECT_NEAR(runner.removedVolume(), 40 * 25, 1e-9);
    EXPECT_EQ(state.toolTraces().size(), 1u);
}

using StockTest = testing::RunnerFixture;

// The stock test a move's pieces are asked with answers as the machine does
// point by point: on the block's faces and a hair either side, beside the
// plate within the cutter's radius (the D10, or 8 mm with the spindle
// empty), above and below it; with a rotary axis on its centre there is none.
TEST_F(StockTest, TheMovesStockTestAnswersAsTheMachinePointByPoint)
{
    MillingStateMachine port(state);
    const MillingWorkpiece& wp = state.workpiece();
    const Point3 o = state.workOffsets().active().vector;
    const double x1 = wp.originX + wp.width, y1 = wp.originY + wp.depth, z1 = wp.originZ + wp.height;
    const double hair = 1e-9;
    const Point3 points[] = {
        {0, 0, -1},
        {x1, 0, -1},
        {x1 + 5, 0, -1},
        {x1 + 5 + hair, 0, -1},
        {x1 + 3, y1 + 4, -1},
        {x1 + 3, y1 + 4 + hair, -1},
        {wp.originX - 4, 0, -1},
        {wp.originX - 4 - hair, 0, -1},
        {0, 0, z1},
        {0, 0, z1 - hair},
        {0, 0, wp.originZ},
        {0, 0, wp.originZ - hair},
    };
    for (const bool mounted : {false, true}) {
        if (mounted) {
            state.toolManager().prepareTool(1);
            state.toolManager().loadPendingTool();
        }
        const std::optional<MillingStockTest> test = port.stockTest();
        ASSERT_TRUE(test);
        int inside = 0;
        for (const Point3& p : points) {
            SCOPED_TRACE(::testing::Message()
                         << "tool " << mounted << " at " << p.x << ", " << p.y << ", " << p.z);
            const bool machine = state.isToolInsideStock(o.x + p.x, o.y + p.y, o.z + p.z);
            EXPECT_EQ(test->inside(o.x + p.x, o.y + p.y, o.z + p.z), machine);
            inside += machine;
        }
        // By hand: the centre, the face, the top less a hair, the bottom and
        // 4 beside the low face; the D10 also reaches 5 beside the face,
        // (3, 4) off the corner and a hair past 4.
        EXPECT_EQ(inside, mounted ? 8 : 5);
    }
    MillingMachineConfig config = state.machineConfig();
    config.hasAAxis = true;
    state.placement().applyMachineConfig(config);
    state.placement().setRotaryCenter(std::nullopt, std::nullopt, o.x, o.y, o.z - 30);
    EXPECT_FALSE(port.stockTest()) << "a rotary axis asks point by point";
}

}  // namespace
}  // namespace dorvilex::milling

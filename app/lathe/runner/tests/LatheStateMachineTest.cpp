#include "app/lathe/runner/LatheStateMachine.h"
#include "app/core/base/Scheduler.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheState.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe {
namespace {

// The engine on the real machine model, through the adapter.
class EngineOnLatheState : public ::testing::Test {
protected:
    InterpreterResult step(std::string_view line, int channel = 1)
    {
        state.setActiveChannel(channel);
        const auto result = engine.step(dialects::parseLatheBlock(line), port,
                                        channel == 2 ? channel2 : channel1, channel, nullptr);
        state.setActiveChannel(1);
        return result;
    }

    core::ManualScheduler scheduler;
    LatheState state{scheduler};
    LatheStateMachine port{state};
    IsoLatheInterpreter engine;
    LatheChannelState channel1{1};
    LatheChannelState channel2{2};
};

TEST_F(EngineOnLatheState, ChannelTwoWorksOnItsOwnWorkOffsets)
{
    step("G55", 2);
    step("G10 L2 P1 X80 Z-5", 2);
    EXPECT_EQ(state.rig(2).workOffsets.activeIndex(), 1);
    EXPECT_EQ(state.rig(2).workOffsets.offsets()[0].offset, (Point3{40.0, 0.0, -5.0}));
    EXPECT_EQ(state.rig(1).workOffsets.activeIndex(), 0);
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[0].offset, Point3{});

    step("G56 G10 L2 P3 X20 Z7");
    EXPECT_EQ(state.rig(1).workOffsets.activeIndex(), 2);
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[2].offset, (Point3{10.0, 0.0, 7.0}));
    EXPECT_EQ(state.rig(2).workOffsets.activeIndex(), 1);
}

TEST_F(EngineOnLatheState, ChannelTwoProgramEndStopsChannelTwosMotors)
{
    state.spindle.isRotating = true;
    state.liveTool.turret(1).isActive = true;
    state.subSpindle.isRotating = true;
    state.liveTool.turret(2).isActive = true;
    step("M30", 2);
    EXPECT_TRUE(channel2.programEnd);
    EXPECT_FALSE(state.subSpindle.isRotating);
    EXPECT_FALSE(state.liveTool.turret(2).isActive);
    EXPECT_TRUE(state.spindle.isRotating);
    EXPECT_TRUE(state.liveTool.turret(1).isActive);
    EXPECT_EQ(state.status.pieceCount(2), 1);
    EXPECT_EQ(state.status.pieceCount(1), 0);
}

TEST_F(EngineOnLatheState, AlarmsReachTheMachineStatus)
{
    channel1.lineIndex = 4;
    step("G123");
    ASSERT_EQ(state.status.alarms().size(), 1u);
    EXPECT_EQ(state.status.alarms()[0].code, AlarmCode::unknownGCode);
    EXPECT_EQ(state.status.alarms()[0].severity, AlarmSeverity::warning);
    EXPECT_EQ(state.status.alarms()[0].line, 5);
    step("G123");  // the same alarm is listed once
    EXPECT_EQ(state.status.alarms().size(), 1u);

    state.spindle.isRotating = true;
    EXPECT_FALSE(checkForeignDialect(port, "N10 DIAMON\nG0 X10"));
    ASSERT_EQ(state.status.alarms().size(), 2u);
    EXPECT_EQ(state.status.alarms()[1].code, AlarmCode::wrongDialect);
    EXPECT_FALSE(state.spindle.isRotating);  // an error alarm stops the motors
}

TEST_F(EngineOnLatheState, SpindleStartNeedsAClampedChuck)
{
    state.mounting.clampChuck(false);
    step("M03 S800");
    EXPECT_FALSE(state.spindle.isRotating);
    ASSERT_EQ(state.status.alarms().size(), 1u);
    EXPECT_EQ(state.status.alarms()[0].code, AlarmCode::chuckNotClamped);

    state.status.clearAlarms();
    step("M10");
    step("M03 S800");
    EXPECT_TRUE(state.workholding().chuckClamped());
    EXPECT_TRUE(state.spindle.isRotating);
    EXPECT_EQ(state.spindle.spindleSpeed, 800.0);
    EXPECT_EQ(state.spindle.direction, 1);
}

TEST_F(EngineOnLatheState, LinearMoveBringsTheTipToTheProgrammedPoint)
{
    step("G00 X300 Z-300");
    const Point3 tip = state.toolTipPosition();
    EXPECT_DOUBLE_EQ(tip.x, 150.0);
    EXPECT_DOUBLE_EQ(tip.z, -300.0);
    ASSERT_TRUE(state.rig(1).moveTarget);
    EXPECT_EQ(*state.rig(1).moveTarget, (Point3{150.0, 0.0, -300.0}));
}

}  // namespace
}  // namespace dorvilex::lathe

namespace dorvilex::lathe {
namespace {

TEST_F(EngineOnLatheState, ReferenceReturnOfChannelTwoUsesChannelTwosHome)
{
    const Point3 home2 = state.rig(2).machineGeometry().homePosition;
    const Point3 home1 = state.machineGeometry().homePosition;
    ASSERT_NE(home1, home2);
    step("G28", 2);
    EXPECT_EQ(state.toolPosition(2), home2);
    step("G28");
    EXPECT_EQ(state.rig(1).toolPosition, home1);
}

TEST_F(EngineOnLatheState, TailstockCodesActOnlyOnATailstock)
{
    state.mounting.setTailstockType(TailstockType::subSpindle);
    step("M78");
    EXPECT_FALSE(state.workholding().tailstockAdvanced());
    EXPECT_TRUE(state.status.alarms().empty());
    state.mounting.setTailstockType(TailstockType::tailstock);
    step("M78");
    EXPECT_TRUE(state.workholding().tailstockAdvanced());
    step("M79");
    EXPECT_FALSE(state.workholding().tailstockAdvanced());
}

TEST_F(EngineOnLatheState, BarFeedReloadsOrRaisesTheShortage)
{
    step("G900 Z80");
    EXPECT_DOUBLE_EQ(state.slidingHeadstock.barRemaining, 2920.0);
    EXPECT_DOUBLE_EQ(state.slidingHeadstock.aAxisPosition, 76.0);
    EXPECT_DOUBLE_EQ(state.rig(1).workpiece().length, 80.0);
    EXPECT_EQ(state.status.pieceCount(1), 1);
    EXPECT_TRUE(state.workholding().chuckClamped());

    state.slidingHeadstock.barRemaining = 60.0;
    step("G900 Z80");
    ASSERT_EQ(state.status.alarms().size(), 1u);
    EXPECT_EQ(state.status.alarms()[0].code, AlarmCode::barInsufficient);
    EXPECT_EQ(state.status.alarms()[0].message,
              LatheText{}("lathe.al_barInsufficient", {{"remaining", "60.0"}, {"required", "85.0"}}));
    EXPECT_DOUBLE_EQ(state.slidingHeadstock.barRemaining, 60.0);
    EXPECT_TRUE(state.workholding().chuckClamped());
}

}  // namespace
}  // namespace dorvilex::lathe

namespace dorvilex::lathe {
namespace {

TEST_F(EngineOnLatheState, ToolChangeRetractIsCapturedUnlessTheToolIsOverThePart)
{
    LatheTool second;
    second.toolNumber = 2;
    state.toolTable.turret(1).addTool(LatheTool{});
    state.toolTable.turret(1).addTool(second);
    const Point3 toolChange = state.machineGeometry().toolChangePosition;

    // Frame off: depth = -tip Z; a tip far beyond the part's far end is not over it.
    state.rig(1).toolPosition = {150.0, 0.0, -400.0};
    ASSERT_FALSE(port.isToolOverPart());
    state.captures.beginCapture(1);
    step("T0202");
    const auto captured = state.captures.takeCapture(1);
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->first, (Point3{toolChange.x, toolChange.y, -400.0}));
    EXPECT_EQ(captured->second, ToolPathType::rapid);
    EXPECT_EQ(state.rig(1).toolPosition, (Point3{150.0, 0.0, -400.0}));  // not moved yet
    // The turret indexes once the retract is done: it is made with the old tool.
    EXPECT_EQ(state.toolTable.turret(1).currentToolNumber(), 1);
    state.motion.moveActiveTool(captured->first, captured->second);
    EXPECT_EQ(state.toolTable.turret(1).currentToolNumber(), 2);

    // Over the part the full retract happens at once, even while capturing.
    state.rig(1).toolPosition = {150.0, 0.0, -130.0};
    ASSERT_TRUE(port.isToolOverPart());
    state.captures.beginCapture(1);
    step("T0101");
    state.captures.takeCapture(1);
    EXPECT_EQ(state.rig(1).toolPosition, toolChange);
}

}  // namespace
}  // namespace dorvilex::lathe

namespace dorvilex::lathe {
namespace {

// A thread is placed and measured on the stock through the work offset: G54
// seated on the face, program Z0 is the face whatever the bar's length.
TEST_F(EngineOnLatheState, ThreadStockIsReadThroughTheWorkOffset)
{
    state.mounting.setWorkpiece(40.0, 100.0);
    state.workZero.enableWorkZeroFrame(1, 1591.0);
    state.workZero.seatWorkOffsetOnFace();
    const double faceZ = state.rig(1).activeWorkOffset().offset.z;
    EXPECT_NEAR(port.stockZ(faceZ), 100.0, 1e-9);
    EXPECT_NEAR(port.stockZ(faceZ - 18.0), 82.0, 1e-9);

    // Ø20 with a 1 mm lead-in chamfer and a relief groove Ø17 at Z-20..-23,
    // bored Ø10 then Ø12 at the mouth.
    WorkpieceGeometry& stock = state.rig(1).workpiece();
    stock.outerProfile
        = {{0.0, 10.0}, {77.0, 10.0}, {77.0, 8.5}, {80.0, 8.5}, {80.0, 10.0}, {99.0, 10.0}, {100.0, 9.0}};
    stock.innerProfile = {{70.0, 0.0}, {70.0, 5.0}, {95.0, 5.0}, {95.0, 6.0}, {100.0, 6.0}};
    EXPECT_DOUBLE_EQ(port.stockCrestRadius(100.0, 78.5, false), 10.0);  // not the groove at the end
    EXPECT_DOUBLE_EQ(port.stockCrestRadius(78.5, 79.5, false), 8.5);
    EXPECT_DOUBLE_EQ(port.stockCrestRadius(100.0, 80.0, true), 5.0);  // the bore, not its mouth
    EXPECT_DOUBLE_EQ(port.stockCrestRadius(40.0, 60.0, true), 0.0);  // no bore there
}

}  // namespace
}  // namespace dorvilex::lathe

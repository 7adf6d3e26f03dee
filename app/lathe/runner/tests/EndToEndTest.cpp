// A realistic two-channel job run to the end on the manual clock: turning
// with constant surface speed and an arc on channel 1, a slide move of
// channel 2, both synchronised with M97/M96.
#include "app/lathe/runner/tests/RunnerFixture.h"

#include <chrono>

#include "app/lathe/interpreter/ProgramLoading.h"

namespace dorvilex::lathe::testing {
namespace {

constexpr const char* kJob = R"(($1 TURNING)
G54
M10
T1
G99 G97 S800 M04
G0 X110 Z5
G50 S2000
G96 S180
G1 X90 F0.25
G1 Z-40
G2 X100 Z-45 R5
G1 X110
G0 Z5
M97 P1
M96 P2
G97 S500
G0 X150 Z50
M30
($2 SLIDE)
G0 U-20
G98 G1 U-10 F300
M97 P2
M30
)";

TEST_F(RunnerTest, TwoChannelJobRunsToTheEnd)
{
    LatheTool rough;
    rough.toolNumber = 1;
    state.toolTable.turret(1).addTool(rough);
    state.toolTable.turret(2).addTool(rough);
    state.mounting.setTailstockType(TailstockType::subSpindle);
    // As the workspace opens: work-zero frames and G54 on the part face.
    state.workZero.enableWorkZeroFrame(1, 1591);
    state.workZero.enableWorkZeroFrame(2, 562);
    state.workZero.seatWorkOffsetOnFace();
    ASSERT_EQ(state.rig(1).workOffsets.active().offset.z, -1391.0);
    // Channel 2's own motors, which its M30 must stop.
    state.subSpindle.isRotating = true;
    state.liveTool.turret(2).isActive = true;

    const ChannelTexts texts = splitChannels(kJob);
    runner.load(texts.channel1, texts.channel2);
    ASSERT_EQ(runner.state(), ExecutionState::loaded);
    ASSERT_EQ(runner.program(2).size(), 5u);

    std::optional<double> cssRpm;
    core::Subscription watch(state, [&] {
        if (state.spindle.effectiveRpm)
            cssRpm = state.spindle.effectiveRpm;
    });
    const auto wallStart = std::chrono::steady_clock::now();
    runner.start();
    runUntilStopped();
    EXPECT_LT(std::chrono::steady_clock::now() - wallStart, std::chrono::seconds(2));

    EXPECT_EQ(runner.state(), ExecutionState::completed);
    for (const auto& a : state.status.alarms())
        ADD_FAILURE() << a.toDisplayString();

    // Channel 1 ends at X150 Z50 in work coordinates.
    const DisplayPosition d1 = state.displayPosition(1);
    EXPECT_NEAR(d1.x, 150.0, 1e-9);
    EXPECT_NEAR(d1.z, 50.0, 1e-9);
    EXPECT_EQ(state.status.pieceCount(1), 1);
    EXPECT_FALSE(state.spindle.isRotating);
    // The turning passes ran under constant surface speed: at diameter 90
    // 180 m/min is 636.6 rpm, within the G50 limit.
    ASSERT_TRUE(cssRpm);
    EXPECT_GT(*cssRpm, 500.0);
    EXPECT_LT(*cssRpm, 700.0);
    // The arc left its points behind and the trace holds the whole path.
    EXPECT_FALSE(runner.channelState(1).hasPendingArc);
    EXPECT_GT(state.rig(1).toolPathTrace.size(), 50u);

    // Channel 2's slide moved 30 mm on the diameter, and its M30 stopped its motors.
    EXPECT_EQ(state.toolPosition(2), (Point3{215, 0, 138}));
    EXPECT_EQ(state.subSpindle.subSpindleXPosition, 365.0);
    EXPECT_EQ(state.status.pieceCount(2), 1);
    EXPECT_FALSE(state.subSpindle.isRotating);
    EXPECT_FALSE(state.liveTool.turret(2).isActive);
    EXPECT_FALSE(runner.cursor(1));
    EXPECT_FALSE(runner.cursor(2));
    EXPECT_EQ(state.activeChannel(), 1);
    EXPECT_FALSE(state.notificationPending());
}

TEST_F(RunnerTest, ChannelTwoWorksOnItsOwnOffsetsAndHome)
{
    runToTheEnd({"M97 P1", "G0 W-10", "M30"}, {"G10 L2 P2 X0 Z100", "G55", "G0 U-20", "G28 U0 W0", "M30"});
    for (const auto& a : state.status.alarms())
        ADD_FAILURE() << a.toDisplayString();
    // G10 and G55 of channel 2 act on channel 2's table only.
    EXPECT_EQ(state.rig(2).workOffsets.activeIndex(), 1);
    EXPECT_EQ(state.rig(2).workOffsets.offsets()[1].offset.z, 100.0);
    EXPECT_EQ(state.rig(1).workOffsets.activeIndex(), 0);
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[1].offset.z, 0.0);
    // G28 brings channel 2 back to its own home.
    EXPECT_EQ(state.toolPosition(2), (Point3{230, 0, 138}));
    EXPECT_DOUBLE_EQ(carriage1().z, -901.0);
}

// A move past the travel limit stops the run on OT0001 at its own line,
// with the tool where it stood when the limit was reached.
TEST_F(RunnerTest, OvertravelStopsTheRunAtItsLine)
{
    state.mounting.clampChuck(true);
    load({"G0 X100 Z-500", "G1 X600 F0.3", "G0 X50", "M30"});
    runner.start();
    runUntilStopped();
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    ASSERT_EQ(alarmCodes(), (std::vector<AlarmCode>{AlarmCode::overtravel}));
    EXPECT_EQ(state.status.alarms()[0].line, 2);
    EXPECT_NE(state.status.alarms()[0].toDisplayString().find("OT0001"), std::string::npos);
    // Stopped inside the travel box, not at the target, and not carried on.
    EXPECT_LE(carriage1().x, state.machineGeometry().xMaxTravel);
    EXPECT_GT(carriage1().x, 50.0);
    EXPECT_EQ(runner.cursor(1), 2);
    scheduler.advance(core::Milliseconds(5000));
    EXPECT_EQ(runner.state(), ExecutionState::paused);
}

}  // namespace
}  // namespace dorvilex::lathe::testing

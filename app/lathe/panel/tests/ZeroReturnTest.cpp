/*
 * Checks the timed return of the axes to their home position and the cases in which it must not
 * start. The tests place the channel-1 tool, start the return through the panel's key, through
 * RESET or directly, and then advance the fixture's clock by hand. The return moves only as that
 * clock advances, so positions can be checked after an exact number of 20 ms ticks.
 */
#include "app/lathe/panel/tests/PanelFixture.h"

namespace dorvilex::lathe::panel::testing {
namespace {

class ZeroReturnTest : public PanelTest {
protected:
    // Ticks of 20 ms until the return stops; -1 when it does not within the limit.
    int ticksUntilHome(int limit = 500)
    {
        // The state is read before the clock advances, so a return that has already stopped gives
        // 0. The default limit of 500 ticks is 10 s of clock time. Any stop counts, so callers
        // check the position themselves.
        for (int t = 0; t < limit; ++t) {
            if (!state.zeroReturn.zeroReturnRunning())
                return t;
            clock.advance(core::Milliseconds(20));
        }
        return -1;
    }
    // The channel-1 tool far outside the stock, where a return is allowed.
    void parkAwayFromStock(const Point3& p) { state.rig(1).toolPosition = p; }
};

TEST_F(ZeroReturnTest, StepTowardMovesAtMostOneStep)
{
    struct Row {
        double from, to, expected;
    };
    // A distance longer than 6.4 is cut to one step in either direction. A shorter one lands
    // exactly on the target: 0 towards 4 gives 4, with no overshoot.
    for (const Row& r : {Row{0, 100, 6.4}, Row{100, 0, 93.6}, Row{0, 4, 4}, Row{0, -6.4, -6.4}, Row{5, 5, 5}})
        EXPECT_DOUBLE_EQ(ZeroReturn::stepToward(r.from, r.to), r.expected) << r.from << " -> " << r.to;
}

TEST_F(ZeroReturnTest, XReturnsBeforeZInTicksOfSixPointFourMillimetres)
{
    const Point3 home = state.machineGeometry().homePosition;  // (230, 0, -891)
    // X has 100 to go, which takes 16 ticks (15 * 6.4 = 96, then 4). Z has 50, which takes 8 (7 *
    // 6.4 = 44.8, then 5.2). Y is 40 away, more than one step, yet gets home in a single tick.
    parkAwayFromStock({home.x + 100.0, 40.0, home.z - 50.0});
    panel->zeroReturn();
    ASSERT_TRUE(state.zeroReturn.zeroReturnRunning());
    clock.advance(core::Milliseconds(20));
    EXPECT_DOUBLE_EQ(state.rig(1).toolPosition.y, home.y) << "Y is home after the first tick";
    EXPECT_DOUBLE_EQ(state.rig(1).toolPosition.z, home.z - 50.0) << "Z waits for X";
    clock.advance(core::Milliseconds(15 * 20));
    EXPECT_DOUBLE_EQ(state.rig(1).toolPosition.x, home.x) << "X: 15 steps of 6.4 and one of 4";
    EXPECT_DOUBLE_EQ(state.rig(1).toolPosition.z, home.z - 50.0);
    clock.advance(core::Milliseconds(7 * 20));
    EXPECT_NE(state.rig(1).toolPosition.z, home.z);
    clock.advance(core::Milliseconds(20));
    EXPECT_DOUBLE_EQ(state.rig(1).toolPosition.z, home.z) << "Z: 8 ticks";
    // Zero further ticks: the return ends in the same tick in which Z arrives.
    EXPECT_EQ(ticksUntilHome(), 0);
}

TEST_F(ZeroReturnTest, HomeZPastTheChuckSideStopsAtItsLimit)
{
    struct Row {
        MachineType type;
        double expectedZ;
    };
    // fantinaMobile: home Z -891 (-891 + 1591 = 700); mandrinoTornio: -300 + 1591 > 800.
    for (const Row& r : {Row{MachineType::fantinaMobile, -891.0}, Row{MachineType::mandrinoTornio, -791.0}}) {
        state.config.setMachineType(r.type);
        parkAwayFromStock({state.machineGeometry().homePosition.x, 0.0, -1200.0});
        state.zeroReturn.startZeroReturn();
        EXPECT_GT(ticksUntilHome(), 0);
        EXPECT_DOUBLE_EQ(state.rig(1).toolPosition.z, r.expectedZ);
    }
}

TEST_F(ZeroReturnTest, AnotherMotionStopsTheReturnAtTheNextTick)
{
    // 200 mm of X need 32 ticks, so the return is still well under way after the two ticks below.
    parkAwayFromStock({state.machineGeometry().homePosition.x + 200.0, 0.0, -1000.0});
    state.zeroReturn.startZeroReturn();
    clock.advance(core::Milliseconds(40));
    // Only the position changes; nothing tells the return that another motion took place.
    state.rig(1).toolPosition.x += 1.0;  // a jog
    const double x = state.rig(1).toolPosition.x;
    clock.advance(core::Milliseconds(20));
    EXPECT_FALSE(state.zeroReturn.zeroReturnRunning());
    clock.advance(core::Milliseconds(200));
    // The position must remain where the jog left it, without even one last step towards home.
    EXPECT_DOUBLE_EQ(state.rig(1).toolPosition.x, x);
}

// The refusal test: margins of 0.3 mm on the radius and 0.5 mm before the face.
TEST_F(ZeroReturnTest, ToolInStockRefusesWithItsAlarm)
{
    state.toolTable.turret(1).addTool(LatheTool{});
    state.tooling.selectTool(1);
    // Checked before currentTool() is used, since the rows below depend on that tool's tip
    // offsets.
    ASSERT_TRUE(state.rig(1).turretHasTools());
    state.rig(1).workZeroFrame = false;
    const LatheTool& tool = state.rig(1).currentTool();
    const double stockRadius = state.rig(1).workpiece().outerRadiusAt(10.0);
    struct Row {
        double tipRadius;  // from the axis
        double partZ;  // along the part, 0 at its face
        bool inStock;
    };
    // The first two rows straddle the radial margin at 0.2 and 0.4 mm over the stock, the last two
    // the face margin at 0.6 and 0.4 mm before it.
    for (const Row& r : {Row{stockRadius + 0.2, 10.0, true}, Row{stockRadius + 0.4, 10.0, false},
                         Row{stockRadius - 5.0, -0.6, false}, Row{stockRadius - 5.0, -0.4, true}}) {
        // Frame off: position along the part = -(tool Z + geometry).
        state.rig(1).toolPosition = {r.tipRadius - tool.tipDx(), 0.0, -r.partZ - tool.tipDz()};
        EXPECT_EQ(state.zeroReturn.isToolInStock(state.rig(1)), r.inStock)
            << r.tipRadius << " at " << r.partZ;
    }

    // The tip is now 5 mm inside the radius and 10 mm behind the face, clear of both margins.
    state.rig(1).toolPosition = {stockRadius - 5.0 - tool.tipDx(), 0.0, -10.0 - tool.tipDz()};
    const Point3 before = state.rig(1).toolPosition;
    panel->zeroReturn();
    EXPECT_FALSE(state.zeroReturn.zeroReturnRunning());
    EXPECT_TRUE(toasted("lathe.mc_zeroRetEngaged"));
    ASSERT_EQ(state.status.alarms().size(), 1u);
    EXPECT_EQ(state.status.alarms()[0].code, AlarmCode::deadToolContact);
    EXPECT_NE(state.status.alarms()[0].message.find("lathe.al_zeroReturnBlocked tool=T"), std::string::npos);
    EXPECT_EQ(sounds.back(), "alarm");
    // Ten ticks' worth of time, to show that no motion was started behind the refusal.
    clock.advance(core::Milliseconds(200));
    EXPECT_EQ(state.rig(1).toolPosition, before);
}

// ZERO RET used to move the axes on a stopped or unpowered machine.
TEST_F(ZeroReturnTest, ZeroRetRefusesUnderEmergencyStopOrWithoutPower)
{
    struct Row {
        bool estop;
        bool power;
        const char* message;
    };
    for (const Row& r :
         {Row{true, true, "lathe.mc_releaseEstop"}, Row{false, false, "lathe.al_mainPowerOff"}}) {
        // Without this, a message from the previous row could satisfy the check below.
        toasts.clear();
        // Both guards are set in each row, so the second row also lifts the emergency stop of the
        // first and tests the power alone.
        state.guarding.setEmergencyStop(r.estop);
        state.guarding.setMainPower(r.power);
        parkAwayFromStock({500.0, 0.0, -1200.0});
        panel->zeroReturn();
        EXPECT_FALSE(state.zeroReturn.zeroReturnRunning()) << r.message;
        EXPECT_TRUE(toasted(r.message));
        clock.advance(core::Milliseconds(200));
        EXPECT_EQ(state.rig(1).toolPosition, (Point3{500.0, 0.0, -1200.0}));
    }
}

TEST_F(ZeroReturnTest, ZeroRetRefusesWhileAProgramRuns)
{
    // Keeps the program from finishing within cycleStart(), so it is still running when ZERO RET
    // is pressed.
    runner.setMovesAtOnce(false);
    panel->memKey();
    panel->cycleStart();
    ASSERT_EQ(runner.state(), ExecutionState::running);
    panel->zeroReturn();
    EXPECT_TRUE(toasted("lathe.mc_zeroRetRunning"));
    EXPECT_FALSE(state.zeroReturn.zeroReturnRunning());
}

TEST_F(ZeroReturnTest, FirstResetMakesFreshStockAndSendsTheAxesHome)
{
    state.mounting.setWorkpiece(50.0, 300.0);
    // Only the rig's part is shortened; the mounted size stays 300, and the reset has to restore
    // the length from it.
    state.rig(1).workpiece().length = 12.0;  // a part machined shorter
    const int version = state.rig(1).profileVersion;
    parkAwayFromStock({500.0, 0.0, -1200.0});
    state.status.raiseGeneric("old");
    panel->reset();
    EXPECT_GT(state.rig(1).profileVersion, version);
    EXPECT_DOUBLE_EQ(state.rig(1).workpiece().length, 300.0);
    EXPECT_DOUBLE_EQ(state.bAxis.bAxisAngle, 90.0);
    EXPECT_TRUE(toasted("lathe.mc_alarmsReset"));
    EXPECT_TRUE(state.zeroReturn.zeroReturnRunning());
    // With the home of (230, 0, -891), X needs 43 ticks for 270 mm and Z 49 for 309 mm, well
    // inside the limit.
    EXPECT_GT(ticksUntilHome(), 0);
    EXPECT_EQ(state.rig(1).toolPosition, state.machineGeometry().homePosition);
}

TEST_F(ZeroReturnTest, SecondResetOnChannelTwoWithoutStoredPartChangesNothing)
{
    state.mounting.setTailstockType(TailstockType::subSpindle);
    panel->channelKey(2);
    panel->reset();
    // Time for 100 ticks, so that the return started by the first reset can run before the second
    // press.
    clock.advance(core::Milliseconds(2000));
    const int version2 = state.rig(2).profileVersion;
    // A radius of zero stands for no stored part. The second reset then has nothing to make stock
    // from and leaves the profile version alone, but the press is still counted.
    state.rig(2).stock.radius = 0.0;
    panel->reset();
    EXPECT_EQ(state.rig(2).profileVersion, version2);
    EXPECT_EQ(panel->state().resetPressCount, 2);
}

}  // namespace
}  // namespace dorvilex::lathe::panel::testing

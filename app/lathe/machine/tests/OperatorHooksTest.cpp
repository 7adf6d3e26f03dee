/*
 * Calls the operator hooks as the page's controls would and checks what they change in the lathe
 * state. The hooks work on the fixture's state and hand page scripts to a callback, which the test
 * fixture collects in a list. Interlocks, limits and log lines are checked for the spindle, live
 * tools, chucks, doors, coolant and tool choice.
 */
#include "app/lathe/machine/LatheOperatorHooks.h"
#include "app/lathe/machine/tests/MachineFixture.h"

namespace dorvilex::lathe::testing {
namespace {

class OperatorHooksTest : public MachineTest {
protected:
    OperatorHooksTest() : hooks(state, [this](const std::string& s) { scripts.push_back(s); }) {}

    std::vector<std::string> scripts;
    // Declared after scripts, so the list its callback fills is built first and destroyed last.
    LatheOperatorHooks hooks;
};

TEST_F(OperatorHooksTest, ManualSpindle)
{
    // Refused (chuck open): one alarm, the speed unchanged, the page's control reset.
    hooks.onManualSpindle(500);
    EXPECT_FALSE(state.spindle.isRotating);
    EXPECT_EQ(state.spindle.spindleSpeed, 0.0);
    ASSERT_EQ(state.status.alarms().size(), 1u);
    EXPECT_EQ(state.status.alarms()[0].code, AlarmCode::chuckNotClamped);
    // Compares the whole list, so the refusal must send this one script and no other.
    EXPECT_EQ(scripts,
              (std::vector<std::string>{"window.forceSpindleStopUI && window.forceSpindleStopUI()"}));
    EXPECT_TRUE(logged("[ManualSpindle] rpm=500"));

    state.status.clearAlarms();
    // Closing chuck 1 removes the cause of the refusal, so the same hook now starts the spindle.
    state.transfer.clampChuck1();
    hooks.onManualSpindle(1200);
    EXPECT_TRUE(state.spindle.isRotating);
    EXPECT_EQ(state.spindle.spindleSpeed, 1200.0);
    EXPECT_TRUE(logged("[ManualSpindle] isRotating=true"));

    // 0 rpm stops without any interlock check, even with the power off.
    state.guarding.setMainPower(false);
    hooks.onManualSpindle(0);
    EXPECT_FALSE(state.spindle.isRotating);
    EXPECT_TRUE(state.status.alarms().empty());
}

TEST_F(OperatorHooksTest, LiveToolRpmAndDirection)
{
    // The sign gives the direction and the size gives the speed: -300 means 300 rpm
    // counter-clockwise.
    hooks.onLiveToolRpm(-300);
    // A reference, so the checks below see each later change of turret 1.
    const DrivenTool& t = state.liveTool.turret(1);
    EXPECT_TRUE(t.isActive);
    EXPECT_EQ(t.speed, 300.0);
    EXPECT_FALSE(t.isClockwise);
    EXPECT_TRUE(logged("[LiveToolHUD] rpm=-300 attivo=true dir=false"));
    hooks.onLiveToolRpm(0);
    EXPECT_FALSE(t.isActive);
    EXPECT_EQ(t.speed, 300.0);  // speed and direction stay
    EXPECT_FALSE(t.isClockwise);
    // Speeds above the limit are held at 12000 instead of being refused.
    hooks.onLiveToolRpm(50000);
    EXPECT_EQ(t.speed, 12000.0);
    hooks.onLiveToolDirection(-1);
    EXPECT_FALSE(t.isClockwise);
    EXPECT_TRUE(logged("[LiveToolHUD] dir=CCW"));
}

TEST_F(OperatorHooksTest, ChucksDoorsCoolantAndGap)
{
    hooks.onChuck(1, true);  // no part needed to close the jaws
    EXPECT_TRUE(state.workholding().chuckClamped());
    EXPECT_TRUE(logged("[ChuckHUD] griffe CH1 SERRATE (da HUD 3D)"));
    hooks.onChuck(1, false);
    EXPECT_FALSE(state.workholding().chuckClamped());
    EXPECT_TRUE(logged("[ChuckHUD] griffe CH1 APERTE (da HUD 3D)"));

    state.mounting.setTailstockType(TailstockType::subSpindle);
    hooks.onChuck(2, true);
    EXPECT_TRUE(state.subSpindle.isClamped);
    hooks.onChuck(2, false);
    EXPECT_FALSE(state.subSpindle.isClamped);
    EXPECT_TRUE(logged("[ChuckHUD] griffe CH2 APERTE (da HUD 3D)"));

    hooks.onDoors(false);
    EXPECT_FALSE(state.guards().doorsOpen());
    hooks.onCoolant(true);
    EXPECT_TRUE(state.coolant.isExternalOn);
    EXPECT_TRUE(logged("💧 Refrigerante esterno ON (M8)"));
    // Mist is switched on directly, to show that coolant off clears it together with the external
    // flow.
    state.coolant.isMistOn = true;
    hooks.onCoolant(false);
    EXPECT_FALSE(state.coolant.isExternalOn || state.coolant.isMistOn);

    // W moves with the gap: MotionTest works with a gap of 3081 at W 81, so 19 mm more gives W 100
    // and the faces stay 3000 mm apart.
    hooks.onChuckGap(3100.0);
    EXPECT_EQ(state.subSpindleSide().chuckFaceGap(), 3100.0);
    EXPECT_EQ(state.subSpindleSide().wPosition(), 100.0);
    EXPECT_TRUE(logged("[ChuckGap] facce mandrino1↔2 a W=0: 3100.0 mm"));
}

TEST_F(OperatorHooksTest, ToolSelectionOnEitherTurret)
{
    state.toolTable.turret(1).addTool(turningTool(1));
    state.toolTable.turret(1).addTool(turningTool(5));
    state.toolTable.turret(2).addTool(turningTool(2));
    EXPECT_TRUE(hooks.onTool(1, 5));
    EXPECT_EQ(state.toolTable.turret(1).currentToolNumber(), 5);
    // Turret 1 holds tools 1 and 5, so asking for 9 returns false.
    EXPECT_FALSE(hooks.onTool(1, 9));
    EXPECT_TRUE(hooks.onTool(2, 2));
    EXPECT_EQ(state.toolTable.turret(2).currentToolNumber(), 2);
}

}  // namespace
}  // namespace dorvilex::lathe::testing

// The workspace without widgets on a manual clock: the right panel and side
// menu, the keyboard jog, the blink clock, the page's machine events, the
// overlays, the demo marker and the frame throttle.

#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/lathe/workspace/tests/LatheOnManualClock.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::workspace;

namespace {

// Puts a started workspace on the inherited machine, preferences and manual clock. No page runs
// behind it: scripts meant for the page are collected as text, and time passes just when a test
// advances the clock, so jog steps and blink phases can be counted exactly.
struct WorkspaceFixture : test_support::LatheOnManualClock {
    LatheWorkspace ws{state, prefs.store(), clock};
    std::vector<std::string> scripts;

    void SetUp() override
    {
        // The switch test counts on this: its first MAIN_SWITCH has to turn the power off, and the
        // closing test checks that it is still on.
        state.guarding.setMainPower(true);
        // Away from the travel limits, so that a step is a whole step.
        state.motion.setToolPosition(Point3{100.0, 0.0, -500.0});
        ws.setPageScript([this](const std::string& s) { scripts.push_back(s); });
        ws.start();
    }
    // held is the set of keys still down after the event, so releasing the last key passes an
    // empty set.
    bool key(JogKey k, KeyPhase p, std::set<JogKey> held, bool shift = false)
    {
        return ws.onKeyEvent(k, p, held, shift);
    }
};

TEST_F(WorkspaceFixture, MenuTapsOpenCloseAndExpandThePanel)
{
    ws.onMenuTap("projects");
    EXPECT_EQ(ws.selectedMenu(), std::optional<std::string>("projects"));
    // Another entry replaces the open one at once; tapping the entry that is already open closes
    // it.
    ws.onMenuTap("settings");
    EXPECT_EQ(ws.selectedMenu(), std::optional<std::string>("settings"));
    ws.onMenuTap("settings");
    EXPECT_FALSE(ws.selectedMenu());

    ws.onMenuTap("tools");
    ws.setRightPanelCollapsed(true);
    ws.onMenuTap("tools");  // collapsed: keeps it open and expands
    EXPECT_EQ(ws.selectedMenu(), std::optional<std::string>("tools"));
    EXPECT_FALSE(ws.rightPanelCollapsed());

    ws.onMenuTap("home_tornio");
    EXPECT_FALSE(ws.selectedMenu());
    EXPECT_TRUE(ws.onMenuTap("back_to_dorvilex"));
    // Empty texts are enough here, since the number of entries doesn't depend on the translation.
    EXPECT_EQ(latheMenuItems(LatheText{}).size(), 9u);
}

// The header names the machine: its axis count, and the five-axis machine
// whenever a sub-spindle is fitted (the two-channel demo keeps two axes).
// A machine never set up opens with program Z0 on the free face of its bar;
// an offset the operator set stays where it is.
TEST(WorkspaceOpening, TheWorkOffsetOfANewMachineSitsOnThePartFace)
{
    core::ManualScheduler clock;
    LatheState fresh{clock};
    openWorkFrames(fresh);
    const ChannelRig& rig = fresh.rig(1);
    EXPECT_TRUE(rig.workZeroFrame);
    EXPECT_TRUE(fresh.rig(2).workZeroFrame);
    EXPECT_EQ(rig.zLongOffset, 1591.0);
    EXPECT_EQ(fresh.rig(2).zLongOffset, 562.0);
    // Ties the offset to the bar without a fixed number: the active work zero, converted to stock
    // coordinates, must lie at the full length of the workpiece, which is its free face.
    EXPECT_DOUBLE_EQ(rig.stockZ(rig.workOffsets.active().offset.z), rig.workpiece().length);

    LatheState set{clock};
    // Set before the frames are opened, so openWorkFrames meets an offset that is already in use
    // and has to keep its -700.
    set.tooling.setWorkOffset(0, {0.0, 0.0, -700.0});
    openWorkFrames(set);
    EXPECT_EQ(set.rig(1).workOffsets.active().offset.z, -700.0);
}

TEST_F(WorkspaceFixture, ModelLabelNamesTheMachine)
{
    EXPECT_EQ(machineModelLabel(state), "KWL 2AX");
    // The axis list is untouched, so the change from 2AX to 5AX comes from the sub-spindle alone.
    state.mounting.setTailstockType(TailstockType::subSpindle);
    EXPECT_EQ(machineModelLabel(state), "KWL 5AX");
    loadDemo(state, true, false);
    EXPECT_EQ(machineModelLabel(state), "KWL 5AX");
    loadDemo(state, false, false);
    EXPECT_EQ(machineModelLabel(state), "KWL 2AX");
    // Three entries with default contents are enough for 3AX: the label goes by how many there
    // are, not by their names.
    std::vector<AxisConfig> axes(3);
    state.config.setAxisConfigs(axes);
    EXPECT_EQ(machineModelLabel(state), "KWL 3AX");
}

TEST_F(WorkspaceFixture, RightPanelChoiceIsStoredAndReadBack)
{
    ws.setRightPanelCollapsed(true);
    EXPECT_EQ(prefs.store().getBool(LatheWorkspace::kRightPanelKey), std::optional<bool>(true));
    // A second workspace on the same store plays the restart; the choice is checked after start().
    LatheWorkspace again(state, prefs.store(), clock);
    again.start();
    EXPECT_TRUE(again.rightPanelCollapsed());
}

TEST_F(WorkspaceFixture, TabDragCollapsesOnDistanceOrFlick)
{
    // Distances and velocities are signed: positive ones push the panel shut, negative ones pull
    // it open. A slow drag of 30 is too short and one of 45 is enough, while a flick of 600 or
    // -700 decides even a short drag.
    struct Case {
        double distance, velocity;
        bool startCollapsed, collapsed;
    };
    const Case cases[] = {
        {30, 0, false, false}, {30, 600, false, true},   {45, 0, false, true},
        {-45, 0, true, false}, {-10, -700, true, false}, {-10, 0, true, true},
    };
    for (const Case& c : cases) {
        ws.setRightPanelCollapsed(c.startCollapsed);
        ws.tabDragStart();
        // Updates are increments that add up. The 45 arrives as 22.5 + 22.5, and neither half
        // would be enough alone, so the sum must be what counts.
        ws.tabDragUpdate(c.distance / 2);
        ws.tabDragUpdate(c.distance / 2);
        ws.tabDragEnd(c.velocity);
        EXPECT_EQ(ws.rightPanelCollapsed(), c.collapsed) << c.distance << " " << c.velocity;
        // A remainder left here would be added to the next drag.
        EXPECT_EQ(ws.tabDragDistance(), 0.0);
    }
}

TEST_F(WorkspaceFixture, BlinkAlternatesOnlyWhileTheEmergencyStopIsPressed)
{
    state.guarding.setEmergencyStop(true);
    // Ticks come every 500 ms: off at 500, on at 1000, off at 1500. The stop is released in the
    // dark phase on purpose, so the test sees the light come back at 2000 and still be on at 2500.
    clock.advance(core::Milliseconds(500));
    EXPECT_FALSE(ws.blinkOn());
    clock.advance(core::Milliseconds(500));
    EXPECT_TRUE(ws.blinkOn());
    clock.advance(core::Milliseconds(500));
    EXPECT_FALSE(ws.blinkOn());
    state.guarding.setEmergencyStop(false);
    clock.advance(core::Milliseconds(500));
    EXPECT_TRUE(ws.blinkOn());
    clock.advance(core::Milliseconds(500));
    EXPECT_TRUE(ws.blinkOn());
}

TEST_F(WorkspaceFixture, ArrowKeysJogOnlyWhenAllowedAndStopWithTheLastKey)
{
    // The next presses take away one obstacle at a time: the jog switch, then the CAD-CAM view,
    // then the dialog. The key is accepted once the last is gone.
    EXPECT_FALSE(key(JogKey::up, KeyPhase::down, {JogKey::up}));  // switch off
    ws.setKeyboardJogEnabled(true);
    ws.setViewMode(ViewMode::cadcam);
    EXPECT_FALSE(key(JogKey::up, KeyPhase::down, {JogKey::up}));
    ws.setViewMode(ViewMode::lathe3d);
    bool dialog = true;
    // The workspace keeps the question, not its answer: changing the local variable later is
    // enough to allow jogging, without setting the callback again.
    ws.setDialogOnTop([&] { return dialog; });
    EXPECT_FALSE(key(JogKey::up, KeyPhase::down, {JogKey::up}));
    dialog = false;

    const double x0 = state.toolPosition(1).x;
    EXPECT_TRUE(key(JogKey::up, KeyPhase::down, {JogKey::up}));
    EXPECT_TRUE(ws.jogging());
    EXPECT_TRUE(key(JogKey::up, KeyPhase::repeat, {JogKey::up}));
    clock.advance(core::Milliseconds(40));
    EXPECT_TRUE(key(JogKey::up, KeyPhase::up, {}));
    EXPECT_FALSE(ws.jogging());
    // A repeat that arrives late, with no key held any more, is refused and so can't start the
    // movement again.
    EXPECT_FALSE(key(JogKey::up, KeyPhase::repeat, {}));
    const double moved = state.toolPosition(1).x - x0;
    // One step of 1 comes with the press and another while the key is held, 2 in all. The absolute
    // value leaves open which way the axis points.
    EXPECT_NEAR(std::abs(moved), 2.0, 1e-9);
}

TEST_F(WorkspaceFixture, OpposedKeysCancelAndStopTheTimer)
{
    ws.setKeyboardJogEnabled(true);
    const Point3 before = state.toolPosition(1);
    // Left cancels right and up cancels down. The event still counts as handled and returns true,
    // but with no direction left there is neither a step nor a running timer.
    EXPECT_TRUE(key(JogKey::left, KeyPhase::down, {JogKey::left, JogKey::right, JogKey::up, JogKey::down}));
    EXPECT_FALSE(ws.jogging());
    EXPECT_DOUBLE_EQ(state.toolPosition(1).z, before.z);
    EXPECT_DOUBLE_EQ(state.toolPosition(1).x, before.x);
}

TEST_F(WorkspaceFixture, WorkZeroFrameWithDiametralXHalvesTheXStepAndShiftMultipliesByTen)
{
    ws.setKeyboardJogEnabled(true);
    state.workZero.enableWorkZeroFrame(1, 1591.0);
    const double x0 = state.toolPosition(1).x;
    // Released without advancing the clock, so just the step of the press counts: 1 times 10 for
    // shift, halved because X is a diameter, gives 5.
    key(JogKey::up, KeyPhase::down, {JogKey::up}, true);
    key(JogKey::up, KeyPhase::up, {});
    EXPECT_NEAR(std::abs(state.toolPosition(1).x - x0), 5.0, 1e-9);
}

TEST_F(WorkspaceFixture, BlockingAlarmRefusesJogMoves)
{
    ws.setKeyboardJogEnabled(true);
    state.alarms.raiseAlarm(LatheAlarm::chuckConflict(LatheText{}));
    const Point3 before = state.toolPosition(1);
    key(JogKey::left, KeyPhase::down, {JogKey::left});
    // Holding the key this long would move the axis several times if the alarm didn't refuse the
    // steps; Z must not change at all.
    clock.advance(core::Milliseconds(120));
    EXPECT_TRUE(ws.jogging());  // the timer runs until the keys are released
    key(JogKey::left, KeyPhase::up, {});
    EXPECT_DOUBLE_EQ(state.toolPosition(1).z, before.z);
}

TEST_F(WorkspaceFixture, SlidingHeadstockADirectionIgnoresTheAxisSign)
{
    state.config.setMachineType(MachineType::fantinaMobileSemplice);
    state.slidingHeadstock.workingDistance = 400.0;
    ws.setKeyboardJogEnabled(true);
    const double a0 = state.slidingHeadstock.aAxisPosition;
    key(JogKey::left, KeyPhase::down, {JogKey::left});
    key(JogKey::left, KeyPhase::up, {});
    // Compared with its sign, unlike the X tests that take the absolute value: left has to raise
    // the A position by 10.
    EXPECT_DOUBLE_EQ(state.slidingHeadstock.aAxisPosition - a0, 10.0);
}

TEST_F(WorkspaceFixture, MachineSwitchesFollowTheGuardRules)
{
    // The same command toggles: the first call cuts the power without raising an alarm, the second
    // restores it.
    ws.onMachineControl("MAIN_SWITCH");
    EXPECT_FALSE(state.guards().mainPower());
    EXPECT_TRUE(state.status.alarms().empty());
    ws.onMachineControl("MAIN_SWITCH");
    EXPECT_TRUE(state.guards().mainPower());

    // Opening the cover on a turning spindle raises the alarm but doesn't keep the cover shut, as
    // the last check shows. The unknown command in between changes nothing.
    state.spindle.isRotating = true;
    ws.onMachineControl("SPINDLE_COVER");
    ASSERT_EQ(state.status.alarms().size(), 1u);
    EXPECT_EQ(state.status.alarms()[0].code, AlarmCode::spindleGuardOpen);
    ws.onMachineControl("UNKNOWN");
    EXPECT_TRUE(state.guards().spindleCoverOpen());
}

TEST_F(WorkspaceFixture, IdleCollisionLabelsTheToolWithItsChannel)
{
    ws.onIdleToolCollision(7, 1);
    ASSERT_EQ(state.status.alarms().size(), 1u);
    // The tool number is padded to two digits, so 7 reads T07.
    EXPECT_NE(state.status.alarms()[0].message.find("T07"), std::string::npos);
    // A collision reported for channel 2 has to stop the sub-spindle, so it is set turning first.
    state.subSpindle.isRotating = true;
    ws.onIdleToolCollision(12, 2);
    EXPECT_FALSE(state.subSpindle.isRotating);
    // The trailing space in the pattern requires more text after the number.
    EXPECT_NE(state.status.alarms().back().message.find("T12 "), std::string::npos);
    ws.onIdleToolCollision(12, 2);  // the same alarm is not listed twice
    EXPECT_EQ(state.status.alarms().size(), 2u);
}

// The page reports the carriage's machine Z where the collision stopped it;
// the readout keeps showing work coordinates, as its live Z and the panel do.
TEST_F(WorkspaceFixture, FreezeShowsThePageZUntilUnfrozen)
{
    // Row 1 is Z, after X. It is kept as text because that is what the operator sees, and the
    // later checks compare against it.
    const std::string live = ws.readout(1, {}).rows[1].value;
    ws.onAlarmFreeze(state.toolPosition(1).z, state.subSpindleSide().slideToolZ());
    EXPECT_EQ(ws.readout(1, {}).rows[1].value, live) << "reported where the tool is: the same Z";
    ws.onAlarmFreeze(state.toolPosition(1).z - 10.0, state.subSpindleSide().slideToolZ());
    const std::string frozen = ws.readout(1, {}).rows[1].value;
    EXPECT_NEAR(std::stod(frozen), std::stod(live) - 10.0, 1e-9) << "10 mm lower on the page: 10 mm lower";
    // The tool moves from Z -500 to -400 behind the frozen readout. Once unfrozen, the value must
    // jump to 100 above the first one, so the move was hidden and not lost.
    state.motion.setToolPosition(Point3{100.0, 0.0, -400.0});
    EXPECT_EQ(ws.readout(1, {}).rows[1].value, frozen) << "held while frozen";
    ws.onAlarmUnfreeze();
    EXPECT_FALSE(ws.frozenZ(1));
    EXPECT_NEAR(std::stod(ws.readout(1, {}).rows[1].value), std::stod(live) + 100.0, 1e-9);
}

TEST_F(WorkspaceFixture, ReadoutRowsFollowTheAxesAndTheTailstock)
{
    const ChannelReadout plain = ws.readout(1, {});
    std::vector<std::string> labels;
    for (const auto& r : plain.rows)
        labels.push_back(r.label);
    EXPECT_EQ(plain.title, "CAN 1");
    EXPECT_EQ(labels, (std::vector<std::string>{"X", "Z", "F", "S", "T"}));
    EXPECT_EQ(plain.rows[2].value, "0");

    // Channel 2 takes its own spindle axis, C2, and leaves out C. W has no entry in this list; it
    // appears with the sub-spindle fitted below.
    state.config.setAxisConfigs({{"X", "radiale"},
                                 {"Z", "longitudinale"},
                                 {"Y", "verticale"},
                                 {"C", "rotazione_mandrino"},
                                 {"C2", "rotazione_contromandrino"}});
    state.mounting.setTailstockType(TailstockType::subSpindle);
    const ChannelReadout two = ws.readout(2, {});
    labels.clear();
    for (const auto& r : two.rows)
        labels.push_back(r.label);
    EXPECT_EQ(two.title, "CAN 2");
    EXPECT_EQ(labels, (std::vector<std::string>{"X", "Z", "W", "Y", "C2", "F", "S", "T"}));

    PageReadings page;
    page.viewerExists = true;
    page.tool1 = 5;
    page.spindleRpm1 = 0;  // falls back to the computed speed
    state.spindle.isRotating = true;
    state.spindle.rotationSpeed = 60.0;
    const ChannelReadout one = ws.readout(1, page);
    // S and T are counted from the end because the number of axis rows varies. The speed of 60
    // reads as 10, as degrees per second turn into revolutions per minute: 60 * 60 / 360. The tool
    // number comes from the page, padded to 05.
    EXPECT_EQ(one.rows[one.rows.size() - 2].value, "10");
    EXPECT_EQ(one.rows.back().value, "05");
}

TEST_F(WorkspaceFixture, HudReserveTakesTheLargerOfScaleAndReportedHeight)
{
    EXPECT_NEAR(ws.hudReserve(0.6), 52.0, 1e-9);
    // At scale 0.6 the reserve starts at 52; the reported height of 100 leads to 106, which is
    // larger and wins.
    ws.setHudHeight(100.0);
    EXPECT_NEAR(ws.hudReserve(0.6), 106.0, 1e-9);
    // Page values that are not finite or out of range are not taken.
    ws.setHudHeight(std::numeric_limits<double>::quiet_NaN());
    ws.setHudHeight(1e9);
    // Still 106: a refused value leaves the last good height in place and doesn't fall back to the
    // 52 of the scale.
    EXPECT_NEAR(ws.hudReserve(0.6), 106.0, 1e-9);
}

TEST_F(WorkspaceFixture, AlarmPanelIsRedWithAnyErrorAndHiddenWithoutAlarms)
{
    // The emergency stop alone opens no panel; it takes an entry in the alarm list. Once the panel
    // exists, the stop appears in it as a separate flag.
    state.guarding.setEmergencyStop(true);
    EXPECT_FALSE(ws.alarmPanel());
    state.status.addAlarm(
        LatheAlarm::make(LatheText{}, AlarmCode::generic, AlarmSeverity::warning, "lathe.al_x"));
    auto panel = ws.alarmPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->emergency);
    EXPECT_FALSE(panel->anyError);
    state.guarding.setEmergencyStop(false);
    // The warning stays in the list, so this also shows that one error among milder entries is
    // enough to turn the panel red.
    state.status.addAlarm(LatheAlarm::chuckConflict(LatheText{}));
    panel = ws.alarmPanel();
    EXPECT_TRUE(panel->anyError);
    EXPECT_EQ(panel->alarms.size(), 2u);
    ws.resetAlarms();
    EXPECT_FALSE(ws.alarmPanel());
}

TEST_F(WorkspaceFixture, JawBoringBannerSaveAndCancelSendTheirPageCalls)
{
    EXPECT_FALSE(ws.jawBoringBannerText());
    state.jawBoring.startJawBoring(JawBoreMode::external, 30.0, 40.0, 80.0, 0.0);
    const auto text = ws.jawBoringBannerText();
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("80"), std::string::npos);
    EXPECT_NE(text->find("40"), std::string::npos);
    // Saving ends the boring and sends two page calls, the chuck diameter first. Exactly two are
    // expected, so neither opening the workspace nor starting the boring may have sent one.
    ws.saveBoredJaws();
    EXPECT_FALSE(state.workholding().softJawBoringActive());
    ASSERT_EQ(scripts.size(), 2u);
    // rfind with position 0 tests the beginning of the text; the diameter after it is left open.
    EXPECT_EQ(scripts[0].rfind("if(window.setChuckDiameter) window.setChuckDiameter(", 0), 0u);
    EXPECT_EQ(scripts[1].substr(scripts[1].size() - 8), ", false)");
    // The boring is already over by now, yet cancelling still sends the call that clears the page.
    ws.cancelJawBoring();
    EXPECT_EQ(scripts.back(), "if(window.clearJawBore) window.clearJawBore()");
}

TEST_F(WorkspaceFixture, ClosingWritesTheMarkerOnlyForAnUnfinishedDemo)
{
    const QString key = QString::fromStdString(cnc::DemoResumeMarker::key("lathe"));
    {
        // The two cases that write no marker come first. They share the store with the last one,
        // whose marker would otherwise make their checks fail.
        LatheWorkspace none(state, prefs.store(), clock);
        none.teardown();
        EXPECT_FALSE(prefs.store().getString(key));
    }
    {
        LatheWorkspace done(state, prefs.store(), clock);
        done.demoRunTracker().start();
        done.demoRunTracker().finish(3);
        done.teardown();
        EXPECT_FALSE(prefs.store().getString(key));
    }
    ws.demoRunTracker().start();
    ws.demoRunTracker().advance(cnc::DemoStep::memoria);
    ws.teardown();
    // Three parts separated by bars, beginning with the step reached: memoria is stored under the
    // name memory.
    EXPECT_EQ(prefs.store().getString(key), std::optional<QString>("memory|2026-01-01T12:00:00.000|0"));
    // Nothing runs after closing.
    ws.onMachineControl("MAIN_SWITCH");
    // The fixture turned the power on, so a switch command that still worked after teardown would
    // have turned it off.
    EXPECT_TRUE(state.guards().mainPower());
}

}  // namespace

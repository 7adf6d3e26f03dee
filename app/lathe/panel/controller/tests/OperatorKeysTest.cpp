/*
 * Presses the panel controller's keys and checks what follows in its own state, the machine, the
 * runner and the callbacks to the workspace. Many cases run a table of rows over one fixture, so
 * they bring the runner, the lamps and the recorded toasts and sounds back to a known start by
 * hand between rows. Most keys are toggles, which is why a row often looks at a mode before
 * pressing its key. Timed rules are tested by advancing the clock explicitly.
 */
#include "app/lathe/panel/controller/tests/PanelFixture.h"

#include <functional>
#include <utility>

namespace dorvilex::lathe::panel::testing {
namespace {

using Key = void (LatheControlPanelController::*)();

TEST_F(PanelTest, ModeKeysExcludeEachOther)
{
    struct Row {
        std::vector<Key> keys;
        bool jog, mem, mdi;
        int page;
    };
    const Key JOG = &LatheControlPanelController::jogKey;
    const Key MEM = &LatheControlPanelController::memKey;
    const Key MDI = &LatheControlPanelController::mdiKey;
    // The last key pressed wins, whatever the order: JOG then MEM ends in MEM alone, MEM then JOG
    // in JOG alone. The same key twice ends with no mode on.
    const std::vector<Row> rows = {
        {{JOG}, true, false, false, MonitorPage::overview},
        {{MEM}, false, true, false, MonitorPage::overview},
        {{JOG, MEM}, false, true, false, MonitorPage::overview},
        {{MEM, JOG}, true, false, false, MonitorPage::overview},
        {{MEM, MDI}, false, false, true, MonitorPage::mdi},
        {{JOG, MDI}, false, false, true, MonitorPage::mdi},
        // The MDI key switches the mode off but leaves the monitor on its page.
        {{MDI, MDI}, false, false, false, MonitorPage::mdi},
        {{JOG, JOG}, false, false, false, MonitorPage::overview},
    };
    for (const Row& r : rows) {
        // Destroys the old panel before the new one is built. The assignment below would by itself
        // construct the new panel first, with both alive over the same machine and runner for a
        // moment.
        panel.reset();
        // The page outlives the panel: after the MDI, MDI row it still stands on mdi, and the JOG,
        // JOG row, which expects overview, would fail.
        page = MonitorPage::overview;
        panel = std::make_unique<LatheControlPanelController>(state, runner, clock, &settings);
        // The shared JOG value also outlives the panel, so a row that ended with JOG on must not
        // pass it to the next.
        jog.set(false);
        panel->start(inputs(), &channel, &jog);
        for (Key k : r.keys)
            (panel.get()->*k)();
        EXPECT_EQ(panel->state().jogMode, r.jog);
        EXPECT_EQ(jog.value(), r.jog) << "the workspace's JOG copy follows";
        EXPECT_EQ(panel->state().memMode, r.mem);
        EXPECT_EQ(panel->state().mdiMode, r.mdi);
        EXPECT_EQ(page, r.page);
    }
}

// The same keys reached through the machine port any panel part may hold.
TEST_F(PanelTest, ThePortsKeysAreThePanelsKeys)
{
    cnc::MachinePanelPort& port = *panel;
    port.modeKey(cnc::PanelMode::jog);
    EXPECT_TRUE(panel->state().jogMode);
    port.modeKey(cnc::PanelMode::memory);
    EXPECT_TRUE(panel->state().memMode);
    EXPECT_FALSE(panel->state().jogMode);
    port.modeKey(cnc::PanelMode::mdi);
    EXPECT_TRUE(panel->state().mdiMode);
    // Through the port this is cycleStop(), which toggles the lamp on every press, so two calls
    // bring it back to off.
    port.feedHold();
    EXPECT_TRUE(panel->state().feedHold);
    port.feedHold();
    EXPECT_FALSE(panel->state().feedHold);
    port.singleBlockKey();
    port.optionalStopKey();
    EXPECT_TRUE(panel->state().singleBlock);
    EXPECT_TRUE(panel->state().optionalStop);
    EXPECT_EQ(port.activeChannel(), 1);

    const Point3 before = state.toolPosition(1);
    // The mode is MDI by now and JOG is off, yet the port's jog still moves the tool. Only the
    // fact of a move is checked, not its length.
    port.jog(1, 'X', -1.0);
    EXPECT_NE(state.toolPosition(1).x, before.x);
    EXPECT_TRUE(port.machineReady());
    state.guarding.setEmergencyStop(true);
    EXPECT_FALSE(port.machineReady());
}

TEST_F(PanelTest, KeysThatNeedAReadyMachineDoNothingOtherwise)
{
    struct Row {
        bool estop, power;
    };
    // A key and the mode it switches.
    using KeyAndMode = std::pair<Key, bool PanelState::*>;
    // Each key is paired with a pointer to the flag it switches, so one loop can press the key and
    // read its own flag.
    const KeyAndMode gated[] = {{&LatheControlPanelController::jogKey, &PanelState::jogMode},
                                {&LatheControlPanelController::memKey, &PanelState::memMode},
                                {&LatheControlPanelController::syncKey, &PanelState::syncMode}};
    const KeyAndMode usable[] = {{&LatheControlPanelController::singleBlockKey, &PanelState::singleBlock},
                                 {&LatheControlPanelController::optionalStopKey, &PanelState::optionalStop},
                                 {&LatheControlPanelController::traceRapidKey, &PanelState::traceRapid}};
    // Each row breaks one half of machineReady(): first the emergency stop is set with the power
    // on, then the stop is released with the power off.
    for (const Row& r : {Row{true, true}, Row{false, false}}) {
        state.guarding.setEmergencyStop(r.estop);
        state.guarding.setMainPower(r.power);
        EXPECT_FALSE(panel->machineReady());
        for (const auto& [key, mode] : gated) {
            (panel.get()->*key)();
            EXPECT_FALSE(panel->state().*mode);
        }
        panel->cycleStart();
        // Idle and not merely loaded: the refused MEM key above must not have handed the runner a
        // program either.
        EXPECT_EQ(runner.state(), ExecutionState::idle);
        // These stay usable.
        for (const auto& [key, mode] : usable) {
            (panel.get()->*key)();
            // The second press below switches the flag off again. Without it the next row would
            // start with the flag on, and its first press would turn it off and fail this check.
            EXPECT_TRUE(panel->state().*mode);
            (panel.get()->*key)();
        }
    }
}

TEST_F(PanelTest, MemLoadsTheAddressedChannelUnlessSyncIsOn)
{
    // Channel 2 can only be selected with a sub-spindle, so the rows that address it depend on
    // this.
    state.mounting.setTailstockType(TailstockType::subSpindle);
    struct Row {
        bool sync;
        int channel;
        bool ch1Loaded, ch2Loaded;
    };
    // With SYNC off only the addressed channel is loaded, so channel 2 leaves program 1 empty.
    // With SYNC on both are loaded, whichever channel is active.
    for (const Row& r : {Row{false, 1, true, false}, Row{false, 2, false, true}, Row{true, 1, true, true},
                         Row{true, 2, true, true}}) {
        runner.reset();
        if (panel->state().syncMode != r.sync)
            panel->syncKey();
        // MEM is still on from the previous row. It goes off before the channel key, which would
        // otherwise reload the runner itself, and so that the press below switches MEM on and does
        // the loading.
        if (panel->state().memMode)
            panel->memKey();
        panel->channelKey(r.channel);
        panel->memKey();
        ASSERT_EQ(runner.state(), ExecutionState::loaded);
        EXPECT_EQ(!runner.program(1).empty(), r.ch1Loaded) << r.sync << " " << r.channel;
        EXPECT_EQ(!runner.program(2).empty(), r.ch2Loaded) << r.sync << " " << r.channel;
    }
    EXPECT_EQ(memCalls.back(), true);
}

TEST_F(PanelTest, CycleStartRefusesWithTheChuckOpenAndAPartInIt)
{
    struct Row {
        bool clamped, removed, loaded, mdi;
        bool refused;
    };
    // The first row meets all the conditions for a refusal: chuck open, part present, program
    // loaded, not MDI. Each later row changes just one of them, and that alone lets the start
    // through.
    const std::vector<Row> rows = {
        {false, false, true, false, true},   {true, false, true, false, false},
        {false, true, true, false, false},  // no part in the chuck
        {false, false, false, false, false},  // no program in channel 1
        {false, false, true, true, false},  // MDI never checks the chuck
    };
    for (const Row& r : rows) {
        // A refusal leaves an alarm, a toast and a sound behind. Left in place, those of the first
        // row would make the second look refused too.
        runner.reset();
        state.status.clearAlarms();
        toasts.clear();
        sounds.clear();
        showPage(r.mdi ? MonitorPage::mdi : MonitorPage::overview);
        // Matters to the MDI row only: with an empty editor, the start would end at the toast for
        // empty MDI text instead of passing the chuck check.
        panel->mdiEditor(1).setText("G0 X100");
        if (r.loaded)
            runner.load(program1, {});
        // Chuck and part are set anew in each row because the RESET at the end of the loop can
        // change them: a second press in a row puts in raw stock and clamps it.
        state.mounting.clampChuck(r.clamped);
        state.rig(1).workpieceRemoved = r.removed;
        panel->cycleStart();
        EXPECT_EQ(toasted("lathe.mc_chuckOpenToast"), r.refused);
        EXPECT_EQ(hasAlarm("lathe.mc_alarmChuckOpen"), r.refused);
        // The test for an empty list comes first because back() on an empty vector is undefined.
        EXPECT_EQ(!sounds.empty() && sounds.back() == "alarm", r.refused);
        if (r.refused) {
            // A refused start keeps the program loaded, so it need not be loaded again before the
            // next attempt.
            EXPECT_EQ(runner.state(), ExecutionState::loaded);
        }
        // Rows that were not refused may have left a run under way, which RESET ends before the
        // next row.
        panel->reset();
    }
}

TEST_F(PanelTest, CycleStartRunsTheLoadedProgramAndStopPausesIt)
{
    runner.setMovesAtOnce(false);
    panel->memKey();
    panel->cycleStart();
    EXPECT_EQ(runner.state(), ExecutionState::running);
    EXPECT_TRUE(panel->cycleStartLit());
    clock.advance(core::Milliseconds(1000));
    panel->cycleStop();
    // The lamp and the pause are separate. Press one lights the lamp and pauses, the start resumes
    // with the lamp still lit, and press two puts the lamp out but pauses again. The lamp
    // therefore does not tell whether the runner is paused.
    EXPECT_TRUE(panel->state().feedHold);
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    // CYC START resumes without touching the lamp; the next press only toggles it.
    panel->cycleStart();
    EXPECT_EQ(runner.state(), ExecutionState::running);
    EXPECT_TRUE(panel->state().feedHold);
    panel->cycleStop();
    EXPECT_FALSE(panel->state().feedHold);
    EXPECT_EQ(runner.state(), ExecutionState::paused) << "every press pauses, whatever the lamp";
    panel->reset();
    EXPECT_FALSE(panel->state().feedHold);
}

TEST_F(PanelTest, SingleBlockRunsOneLinePerStart)
{
    panel->memKey();
    panel->singleBlockKey();
    // The key must reach the runner, which does the stopping; the panel's own flag would not hold
    // a line.
    ASSERT_TRUE(runner.singleBlock());
    panel->cycleStart();
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    EXPECT_EQ(runner.cursor(1), 1);
    panel->cycleStart();
    EXPECT_EQ(runner.cursor(1), 2);
    // Switched off in the middle of the program, so the next start runs the remaining lines
    // without a pause.
    panel->singleBlockKey();
    EXPECT_FALSE(runner.singleBlock());
    panel->cycleStart();
    runToEnd();
    EXPECT_EQ(runner.state(), ExecutionState::completed);
}

TEST_F(PanelTest, OptionalStopHoldsAtM01OnlyWhileLit)
{
    // Set before MEM is pressed, since the runner keeps the text it was loaded with and later
    // edits do not reach it.
    program1 = "G0 W-10\nM01\nG0 W-10\nM30";
    struct Row {
        bool lit;
        ExecutionState after;
    };
    for (const Row& r : {Row{false, ExecutionState::completed}, Row{true, ExecutionState::paused}}) {
        runner.reset();
        if (panel->state().optionalStop != r.lit)
            panel->optionalStopKey();
        // In the second row MEM is already on and pressing it would switch it off, so the program
        // is reloaded directly.
        if (!panel->state().memMode)
            panel->memKey();
        else
            panel->loadPanelProgram();
        panel->cycleStart();
        runToEnd();
        EXPECT_EQ(runner.state(), r.after) << "OPT STOP " << r.lit;
    }
}

TEST_F(PanelTest, ResetPressesCountWithinTenSeconds)
{
    // Press 2 puts raw stock in the chuck and clamps it; press 1 leaves the chuck as it is.
    auto press = [&] {
        // The chuck is opened before each press, so finding it clamped afterwards proves that this
        // very press clamped it.
        state.mounting.clampChuck(false);
        panel->reset();
        return panel->state().resetPressCount;
    };
    EXPECT_EQ(press(), 1);
    EXPECT_FALSE(state.workholding().chuckClamped());
    clock.advance(core::Milliseconds(5000));
    EXPECT_EQ(press(), 2);
    EXPECT_TRUE(state.workholding().chuckClamped());
    // Press 3 comes 10 s after press 1 but only 5 s after press 2. It completes the series: the
    // camera is reset and the count returns to 0.
    clock.advance(core::Milliseconds(5000));
    EXPECT_EQ(press(), 0);
    EXPECT_EQ(cameraResets, 1);
    clock.advance(core::Milliseconds(1000));
    // One second later is well inside the window, but the finished series is not continued: the
    // count starts again at 1 and the chuck stays open.
    EXPECT_EQ(press(), 1);
    EXPECT_FALSE(state.workholding().chuckClamped());
    // 11 s exceeds the 10 s window, so the count of 1 starts over at 1 instead of going to 2, and
    // no further camera reset follows.
    clock.advance(core::Milliseconds(11000));
    EXPECT_EQ(press(), 1) << "more than 10 s since the last press";
    EXPECT_EQ(cameraResets, 1);
}

TEST_F(PanelTest, ResetUnderEmergencyStopOnlyAsksToReleaseIt)
{
    panel->estopTap();
    ASSERT_TRUE(hasAlarm("lathe.mc_alarmEstop"));
    // Drops whatever the emergency stop itself showed, so the single toast checked below can only
    // come from RESET.
    toasts.clear();
    panel->reset();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].first, "lathe.mc_releaseEstop");
    EXPECT_EQ(toasts[0].second, core::MessageKind::error);
    EXPECT_TRUE(hasAlarm("lathe.mc_alarmEstop"));
    EXPECT_EQ(panel->state().resetPressCount, 0);
    panel->estopTap();
    EXPECT_TRUE(hasAlarm("lathe.mc_alarmEstop")) << "releasing does not clear the alarm";
    panel->reset();
    EXPECT_FALSE(hasAlarm("lathe.mc_alarmEstop"));
    // The refused press was not counted, so this one is the first and not the second.
    EXPECT_EQ(panel->state().resetPressCount, 1);
}

TEST_F(PanelTest, EmergencyStopStopsTheMachine)
{
    state.spindle.toggleRotation();
    state.coolant.externalOn();
    // Pressing down only marks the button as pressed. The tap that follows ends the press and
    // latches the stop.
    panel->estopDown();
    EXPECT_TRUE(panel->state().estopPressed);
    panel->estopTap();
    EXPECT_FALSE(panel->state().estopPressed);
    EXPECT_TRUE(panel->state().estopLatched);
    EXPECT_TRUE(state.guards().emergencyStop());
    EXPECT_FALSE(state.spindle.isRotating);
    EXPECT_FALSE(state.coolant.isExternalOn);
    // Only the first sound is checked, since stopping the spindle may add its own after it.
    EXPECT_EQ(sounds[0], "estop");
    // The same key releases a latched stop, in the machine's guards as well as in the panel's
    // state.
    panel->estopTap();
    EXPECT_FALSE(state.guards().emergencyStop());
    EXPECT_FALSE(panel->state().estopLatched);
}

// RESET used to only pause a running program while the stock was made anew
// and the axes sent home: the next start resumed mid-program on raw stock.
// The emergency stop left a paused program resumable in the same way.
TEST_F(PanelTest, ResetAndEmergencyStopEndTheRun)
{
    struct Row {
        const char* how;
        bool pauseFirst;
        std::function<void()> stop;
    };
    const std::vector<Row> rows = {
        {"RESET while running", false, [&] { panel->reset(); }},
        {"RESET while paused", true, [&] { panel->reset(); }},
        {"E-stop while running", false,
         [&] {
             // Two taps latch and release the stop, so the machine is ready again for the start
             // that follows.
             panel->estopTap();
             panel->estopTap();
             panel->reset();
         }},
        {"E-stop while paused", true,
         [&] {
             // There is no RESET in this row: the emergency stop alone must turn the paused run
             // back into a program that is merely loaded.
             panel->estopTap();
             panel->estopTap();
         }},
    };
    for (const Row& r : rows) {
        runner.setMovesAtOnce(true);
        runner.reset();
        if (!panel->state().memMode)
            panel->memKey();
        else
            panel->loadPanelProgram();
        panel->cycleStart();
        clock.advance(core::Milliseconds(2000));
        ASSERT_EQ(runner.cursor(1), 2) << r.how;
        if (r.pauseFirst)
            panel->cycleStop();
        r.stop();
        EXPECT_EQ(runner.state(), ExecutionState::loaded) << r.how;
        // No cursor means there is no place to resume from, while the loaded state shows that the
        // program itself is kept.
        EXPECT_FALSE(runner.cursor(1).has_value()) << r.how;
        // Releasing the emergency stop does not clear its alarm, and the last row presses no RESET
        // that would.
        state.status.clearAlarms();
        panel->cycleStart();
        ASSERT_EQ(runner.state(), ExecutionState::running) << r.how;
        EXPECT_EQ(runner.cursor(1), 0) << r.how << ": starts from the first line";
        runToEnd();
        EXPECT_EQ(runner.state(), ExecutionState::completed) << r.how;
        // Pausing lit the feed hold lamp, and where no RESET cleared it, one more press puts it
        // out. The run is completed, so there is nothing left to pause.
        if (panel->state().feedHold)
            panel->cycleStop();
        // Longer than the RESET window, so RESET presses in different rows do not add up to a
        // series that makes new stock or resets the camera.
        clock.advance(core::Milliseconds(11000));
    }
}

TEST_F(PanelTest, SyncRequestTurnsSyncOnOnce)
{
    // Created with a pending request: on at once, announced after the first frame.
    panel.reset();
    syncRequest = 3;
    panel = std::make_unique<LatheControlPanelController>(state, runner, clock, &settings);
    panel->start(inputs(), &channel, &jog);
    EXPECT_TRUE(panel->state().syncMode);
    EXPECT_TRUE(syncCalls.empty());
    panel->afterFrame();
    EXPECT_EQ(syncCalls, std::vector<bool>{true});
    panel->syncKey();
    EXPECT_FALSE(panel->state().syncMode);
    // The same value again does nothing; 0 never turns it on; a new one does.
    panel->setInputs(inputs());
    syncRequest = 0;
    panel->setInputs(inputs());
    EXPECT_FALSE(panel->state().syncMode);
    // After 3 and then 0, the value 4 is both positive and different from the previous one, which
    // is what switches SYNC on.
    syncRequest = 4;
    panel->setInputs(inputs());
    EXPECT_TRUE(panel->state().syncMode);
    // The three calls come from the first frame, the SYNC key and request 4. The repeated 3 and
    // the 0 made none.
    EXPECT_EQ(syncCalls, (std::vector<bool>{true, false, true}));
}

TEST_F(PanelTest, ACallbackThatHandsThePanelNewInputsRunsToItsEnd)
{
    // The screen's cycle start moves the demo coach on, whose new stage hands
    // the panel new inputs while the key's callback still runs.
    runner.setMovesAtOnce(false);
    panel->memKey();
    PanelInputs in = inputs();
    const std::string words(64, 'w');  // kept on the heap by the callback
    std::string heard;
    in.onCycleStart = [this, words, &heard] {
        PanelInputs next = inputs();
        next.demoStage = DemoCoach::start;
        // This replaces the stored inputs, including the std::function that is running now. The
        // controller has to keep the callback alive until it returns, or the captured string read
        // on the next line would already be destroyed.
        panel->setInputs(next);
        heard = words;
        runner.start();
    };
    panel->setInputs(in);
    panel->cycleStart();
    EXPECT_EQ(heard, words);
    EXPECT_EQ(runner.state(), ExecutionState::running);
    EXPECT_EQ(panel->inputs().demoStage, DemoCoach::start);
}

TEST_F(PanelTest, ANewDemoStageRebuildsThePanel)
{
    int builds = 0;
    // Declared after the counter, so it is destroyed first and its listener never refers to a
    // counter that is gone.
    core::Subscription sub(*panel, [&] { ++builds; });
    PanelInputs in = inputs();
    panel->setInputs(in);
    EXPECT_EQ(builds, 0);  // nothing changed
    // Each stage differs from the one before, the final return to none included, so three
    // notifications are due.
    for (DemoCoach stage : {DemoCoach::mem, DemoCoach::start, DemoCoach::none}) {
        in.demoStage = stage;
        panel->setInputs(in);
    }
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(panel->inputs().demoStage, DemoCoach::none);
}

TEST_F(PanelTest, CutFlipsTheSectionViewAndCutMode)
{
    panel->cutKey();
    EXPECT_TRUE(settings.sectionView);
    EXPECT_TRUE(panel->cutLit());
    // After each press the two stand opposite: section view on with cut mode off, then the
    // reverse.
    EXPECT_FALSE(state.cutMode());
    panel->cutKey();
    EXPECT_FALSE(settings.sectionView);
    EXPECT_TRUE(state.cutMode());
}

TEST_F(PanelTest, JogOffReturnsToTheLinearAxisAndFinestIncrement)
{
    panel->jogKey();
    panel->selectJogAxis("W");
    // Moves the increment away from 0.001, as W does for the axis, so the checks below show that
    // leaving JOG restores both.
    panel->update([](PanelState& s) { s.jogIncrement = 1.0; });
    panel->jogKey();
    EXPECT_EQ(panel->state().selectedAxis, "Z");
    EXPECT_DOUBLE_EQ(panel->state().jogIncrement, 0.001);
}

TEST_F(PanelTest, TraceKeysHandBothFlagsToTheWorkspace)
{
    panel->traceRapidKey();
    panel->traceFeedKey();
    panel->traceRapidKey();
    // The pairs are rapid, then feed. The third press switches rapid off and still reports feed as
    // on, so the workspace receives the whole setting each time.
    EXPECT_EQ(traces, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}, {false, true}}));
}

TEST_F(PanelTest, PageKeys)
{
    panel->pageKey(MonitorPage::program);
    EXPECT_EQ(page, MonitorPage::program);
    // PROG pressed on its own page goes on to the saved programs, and pressed there it comes back.
    panel->pageKey(MonitorPage::program);
    EXPECT_EQ(page, MonitorPage::saved);
    EXPECT_TRUE(panel->pageKeyLit(MonitorPage::program)) << "PROG is lit on the saved programs";
    panel->pageKey(MonitorPage::program);
    EXPECT_EQ(page, MonitorPage::program);
    showPage(MonitorPage::mdi);
    EXPECT_TRUE(panel->state().mdiMode);
    // MDI mode follows the page, so leaving the MDI page by any other route than its key switches
    // the mode off as well.
    showPage(MonitorPage::position);
    EXPECT_FALSE(panel->state().mdiMode);

    runner.setMovesAtOnce(false);
    panel->memKey();
    panel->cycleStart();
    ASSERT_EQ(runner.state(), ExecutionState::running);
    EXPECT_FALSE(panel->pageKeyEnabled(MonitorPage::edit));
    panel->pageKey(MonitorPage::edit);
    // While a program runs, the edit key is dead and the page stays at position, where it was left
    // above. The overview key still works.
    EXPECT_EQ(page, MonitorPage::position);
    panel->pageKey(MonitorPage::overview);
    EXPECT_EQ(page, MonitorPage::overview);
}

// The channel-2 key used not to reload the runner as the channel-1 key does.
TEST_F(PanelTest, BothChannelKeysReloadMem)
{
    state.mounting.setTailstockType(TailstockType::subSpindle);
    panel->memKey();
    ASSERT_FALSE(runner.program(1).empty());
    // With SYNC off the reload replaces what the runner held, so channel 1 is emptied as channel 2
    // is filled.
    panel->channelKey(2);
    EXPECT_TRUE(runner.program(1).empty());
    EXPECT_FALSE(runner.program(2).empty());
    panel->channelKey(1);
    EXPECT_FALSE(runner.program(1).empty());
    EXPECT_TRUE(runner.program(2).empty());
    EXPECT_EQ(selectedChannels, (std::vector<int>{2, 1}));
}

TEST_F(PanelTest, ChannelTwoNeedsASubSpindle)
{
    EXPECT_FALSE(panel->channelKeyEnabled(2));
    panel->channelKey(2);
    EXPECT_EQ(panel->state().activeChannel, 1);
    EXPECT_TRUE(selectedChannels.empty());

    state.mounting.setTailstockType(TailstockType::subSpindle);
    panel->channelKey(2);
    ASSERT_EQ(panel->state().activeChannel, 2);
    state.mounting.setTailstockType(TailstockType::none);
    // No key is pressed here: the work after a frame notices that the sub-spindle is gone, returns
    // to channel 1 and tells the workspace, which explains the final 1 in the list.
    panel->afterFrame();
    EXPECT_EQ(panel->state().activeChannel, 1);
    EXPECT_EQ(selectedChannels, (std::vector<int>{2, 1}));
}

TEST_F(PanelTest, WorkspaceChannelChangeReloadsMem)
{
    state.mounting.setTailstockType(TailstockType::subSpindle);
    panel->memKey();
    // The notifier calls its listeners from within set(), so the channel and the reloaded programs
    // can be checked at once, without a frame in between.
    channel.set(2);
    EXPECT_EQ(panel->state().activeChannel, 2);
    EXPECT_TRUE(runner.program(1).empty());
    EXPECT_FALSE(runner.program(2).empty());
}

TEST_F(PanelTest, MdiRunsItsLinesAndResetClearsThem)
{
    showPage(MonitorPage::mdi);
    // Text made only of spaces, tabs and line ends counts as empty.
    panel->mdiEditor(1).setText("  \n\t\n");
    panel->cycleStart();
    EXPECT_TRUE(toasted("lathe.mc_mdiEmpty"));
    EXPECT_EQ(runner.state(), ExecutionState::idle);

    panel->mdiEditor(1).setText("G0 W-10\n\nG0 W-5");
    panel->cycleStart();
    EXPECT_TRUE(panel->state().mdiRunning);
    // The blank middle line is dropped, so three lines of text give two to run.
    EXPECT_EQ(panel->state().mdiLines, (std::vector<std::string>{"G0 W-10", "G0 W-5"}));
    runToEnd();
    EXPECT_FALSE(panel->state().mdiRunning);
    EXPECT_EQ(panel->mdiEditor(1).text(), "");

    panel->mdiEditor(1).setText("G0 X100\nG0 X90");
    panel->mdiEditor(2).setText("G0 X50");
    // Gives RESET an alarm to clear, as an empty alarm list would otherwise prove nothing.
    state.status.raiseGeneric("old");
    panel->reset();
    EXPECT_EQ(panel->mdiEditor(1).text(), "");
    EXPECT_EQ(panel->mdiEditor(2).text(), "");
    EXPECT_TRUE(state.status.alarms().empty());
    EXPECT_TRUE(toasted("lathe.mc_mdiCleared"));
    EXPECT_EQ(panel->state().resetPressCount, 0) << "the MDI page does not count presses";
}

TEST_F(PanelTest, ProgramLinesComeFromTheRunnerWhileLoaded)
{
    EXPECT_EQ(panel->currentProgramLines(1).size(), 4u);
    program1.clear();
    // An empty text still yields one empty line, never an empty list.
    EXPECT_EQ(panel->currentProgramLines(1), std::vector<std::string>{""});
    program1 = "G0 X1\nM30";
    panel->memKey();
    // An edit made after loading must not show, because the lines on display have to be those the
    // runner executes.
    program1 = "changed in the editor";
    EXPECT_EQ(panel->currentProgramLines(1), (std::vector<std::string>{"G0 X1", "M30"}));
}

// A long program is read and split once per edit, not on every notification.
TEST_F(PanelTest, EditorLinesAreSplitOncePerRevision)
{
    int reads = 0;
    std::uint64_t revision = 1;
    PanelInputs in = inputs();
    in.readProgram1 = [&] {
        ++reads;
        return program1;
    };
    in.programRevision1 = [&] { return revision; };
    panel->setInputs(in);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(panel->currentProgramLines(1).size(), 4u);
    EXPECT_EQ(reads, 1);
    program1 = "M30";
    // The counter alone tells the panel that the text has changed. With the new text but the old
    // revision it would go on showing the four old lines.
    ++revision;
    EXPECT_EQ(panel->currentProgramLines(1), std::vector<std::string>{"M30"});
    EXPECT_EQ(reads, 2);
}

TEST_F(PanelTest, StoppingTheSpindleStopsItsSoundOnce)
{
    state.spindle.toggleRotation();
    sounds.clear();
    state.spindle.stop();
    state.notifyOrDefer();
    // However many notifications the stop brings, the sound belongs to the change from turning to
    // standing, so it is heard exactly once.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "stopSpindle"), 1);
}

}  // namespace
}  // namespace dorvilex::lathe::panel::testing

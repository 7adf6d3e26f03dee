/*
 * Builds a complete lathe panel on a hand-driven clock and plays the part of the workspace around
 * it. The constructor prepares the machine, hooks up the recorders and starts the panel; from then
 * on the panel's call-backs either append to a vector or counter, or act on the runner. A test
 * operates the panel and then inspects those records, the runner or the machine state. The
 * displayed page belongs to the fixture and has to be handed back to the panel through new inputs.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/base/MessageKind.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "tests/support/TempPreferences.h"

namespace dorvilex::lathe::panel::testing {

// A panel on a lathe with a short program in each editor, the workspace's
// call-backs recorded, shown and past its first frame.
class PanelTest : public ::testing::Test {
protected:
    PanelTest() : prefs(clock), settings(prefs.store()), state(clock), runner(clock)
    {
        runner.attach(state);
        runner.setMovesAtOnce(true);
        state.mounting.clampChuck(true);
        panel = std::make_unique<LatheControlPanelController>(state, runner, clock, &settings);
        panel->setToastSink([this](const std::string& m, core::MessageKind t) { toasts.emplace_back(m, t); });
        // The five call-backs are given by position, so their order must match the panel's sound
        // structure. The names end up in `sounds`.
        panel->setSounds({[this] { sounds.push_back("click"); }, [this] { sounds.push_back("toggle"); },
                          [this] { sounds.push_back("alarm"); }, [this] { sounds.push_back("estop"); },
                          [this] { sounds.push_back("stopSpindle"); }});
        // The panel gets pointers to `channel` and `jog`, which are declared before it and
        // therefore outlive it.
        panel->start(inputs(), &channel, &jog);
        panel->afterFrame();
    }

    // `page` and `syncRequest` are copied, so a change to them reaches the panel only with the
    // next setInputs. The programs are read when the panel asks, so a test may replace their text
    // at any time.
    PanelInputs inputs()
    {
        PanelInputs in;
        in.monitorPage = page;
        // `page` is stored before inputs() is called, because inputs() copies it. Otherwise the
        // panel would be handed the old page again.
        in.onMonitorPageChanged = [this](int p) {
            pages.push_back(p);
            page = p;
            panel->setInputs(inputs());
        };
        in.onSelectChannel = [this](int c) { selectedChannels.push_back(c); };
        in.readProgram1 = [this] { return program1; };
        in.readProgram2 = [this] { return program2; };
        in.syncRequest = syncRequest;
        in.onSyncChanged = [this](bool on) { syncCalls.push_back(on); };
        in.onResetAlarms = [this] { ++resetAlarmsCalls; };
        in.onResetCamera = [this] { ++cameraResets; };
        in.onMemChanged = [this](bool on) { memCalls.push_back(on); };
        // The workspace's cycle start: nothing while idle or running.
        in.onCycleStart = [this] {
            if (runner.state() != ExecutionState::idle && runner.state() != ExecutionState::running)
                runner.start();
        };
        in.onCycleStop = [this] {
            if (runner.state() == ExecutionState::running)
                runner.pause();
        };
        in.onSingleBlockChanged = [this](bool on) { runner.setSingleBlock(on); };
        in.onOptionalStopChanged = [this](bool on) { runner.setOptionalStop(on); };
        in.onToolTraceChanged = [this](bool r, bool f) { traces.emplace_back(r, f); };
        return in;
    }

    // Changes the page from the workspace's side. Nothing is added to `pages`, which holds only
    // the changes the panel asked for.
    void showPage(int p)
    {
        page = p;
        panel->setInputs(inputs());
    }

    // Steps the runner's 1 s clock until it leaves `running`.
    void runToEnd(int limitSteps = 200)
    {
        // Gives up after `limitSteps`, by default 200 simulated seconds, without reporting it. A
        // caller that needs the program finished should check the runner's state afterwards.
        for (int i = 0; i < limitSteps && runner.state() == ExecutionState::running; ++i)
            clock.advance(core::Milliseconds(1000));
    }

    // Compares the whole message and ignores its kind.
    bool toasted(const std::string& key) const
    {
        for (const auto& [m, t] : toasts)
            if (m == key)
                return true;
        return false;
    }

    // A part of the alarm's message is enough; an empty string matches as soon as there is one
    // alarm.
    bool hasAlarm(const std::string& message) const
    {
        for (const LatheAlarm& a : state.status.alarms())
            if (a.message.find(message) != std::string::npos)
                return true;
        return false;
    }

    // Declaration order matters: the members below are built from the clock, and the panel,
    // declared after the state and the runner it uses, is destroyed before them.
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs;
    lathe::ViewSettings settings;
    LatheState state;
    ProgramRunner runner;
    SharedValue<int> channel{1};
    SharedValue<bool> jog{false};
    std::unique_ptr<LatheControlPanelController> panel;

    int page = MonitorPage::overview;
    int syncRequest = 0;
    std::string program1 = "G0 W-10\nG0 W-10\nG0 U-10\nM30";
    std::string program2 = "G0 U-20\nM30";
    std::vector<std::pair<std::string, core::MessageKind>> toasts;
    std::vector<std::string> sounds;
    std::vector<int> pages;
    std::vector<int> selectedChannels;
    std::vector<bool> syncCalls;
    std::vector<bool> memCalls;
    std::vector<std::pair<bool, bool>> traces;
    int resetAlarmsCalls = 0;
    int cameraResets = 0;
};

}  // namespace dorvilex::lathe::panel::testing

#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

namespace dorvilex::lathe {
class LatheState;
class ProgramRunner;
}  // namespace dorvilex::lathe

namespace dorvilex::cnc {
class DemoRunTracker;
}

namespace dorvilex::lathe::workspace {

// The demo project names, and the translation of "ui.demo_nameLathe".
bool isDemoProjectName(const std::string& name, const std::string& translatedDemoName);
const char* demoProjectName(bool fiveAxes);

// The two hints of a freshly loaded demo: MEM first, then cycle start.
enum class DemoCoachStage { none, mem, start };

// Loads the demo, notices a demo or project that arrives in the machine
// (its set-up revision rises), guides the first run and ends it when the
// runner completes. Timers come from the scheduler.
class DemoCoach : public core::ChangeNotifier {
public:
    static constexpr core::Milliseconds kMemHintDelay{1800};
    static constexpr core::Milliseconds kStartHintDelay{1200};

    struct Hooks {
        // False once the screen has gone.
        std::function<bool()> isOpen;
        // The machine's programs into both editors, then the screen rebuilt.
        std::function<void()> showStatePrograms;
        // The workspace's own save (after a project that is not a demo).
        std::function<void()> saveState;
        // A translated notice.
        std::function<void(const std::string& message, core::Milliseconds duration)> toast;
        // Back to the overview page with the side panel closed and the right column open.
        std::function<void()> showOverview;
        // A script for the 3D page; unset while there is no viewer.
        std::function<void(const std::string& script)> pageScript;
        // The notifications prompt after a guided run.
        std::function<void()> offerNotifications;
        // Writes the machine as a full project under a name; false on failure.
        std::function<bool(const std::string& description, LatheState& state, const std::string& name)>
            saveFullProject;
        // The description of a demo project.
        std::function<std::string(bool fiveAxes)> demoDescription;
        // The translation of a key.
        std::function<std::string(const std::string& key)> translate;
    };

    DemoCoach(LatheState& state, ProgramRunner& runner, cnc::DemoRunTracker& tracker, core::Scheduler& clock,
              Hooks hooks);
    ~DemoCoach() override;
    DemoCoach(const DemoCoach&) = delete;
    DemoCoach& operator=(const DemoCoach&) = delete;

    void loadDemo();
    // Listener of the machine.
    void onLatheStateChanged();
    // Listener of the runner.
    void onRunnerChanged();
    // MEM was chosen (after the programs were loaded into the runner).
    void onMemChosen();
    // CYCLE START was pressed with a program to run.
    void onCycleStart();
    // Nothing more after closing.
    void close();

    DemoCoachStage stage() const { return m_stage; }
    bool runArmed() const { return m_runArmed; }
    int demoLoads() const { return m_demoLoads; }

private:
    void onDemoLoaded();
    bool open() const { return !m_closed && (!m_hooks.isOpen || m_hooks.isOpen()); }
    void toast(const char* key, core::Milliseconds duration);
    // The hint of `key` after `delay`, when the coach is still at `stage`;
    // it replaces a hint still to come.
    void hintLater(core::Milliseconds delay, DemoCoachStage stage, const char* key);
    void changed() { notifyListeners(); }

    LatheState& m_state;
    ProgramRunner& m_runner;
    cnc::DemoRunTracker& m_tracker;
    core::Scheduler& m_clock;
    Hooks m_hooks;
    int m_lastSetupRevision = 0;
    DemoCoachStage m_stage = DemoCoachStage::none;
    bool m_runArmed = false;
    int m_demoLoads = 0;
    bool m_closed = false;
    core::Scheduler::TimerId m_hintTimer = 0;
};

}  // namespace dorvilex::lathe::workspace

#pragma once

#include "app/cnc/panel/DemoOffer.h"
#include "app/cnc/panel/DemoRunTracker.h"
#include "app/cnc/types/CncTypes.h"
#include "app/core/base/MessageKind.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/programs/ProgramFolders.h"
#include "app/milling/programs/StartPrograms.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::milling {

// Where the demo seeding saves; the program store fills it in, tests record it.
struct MillingDemoStore {
    // Removes the programs of the folder whose description holds `tagText`.
    std::function<void(const std::string& tagText, const std::string& folder)> removeDemoPrograms;
    // Saves a program with its machine set-up; false when not written.
    std::function<bool(const std::string& name, const std::string& code, const std::string& folder,
                       const nlohmann::ordered_json& state, const std::string& description)>
        save;
    // The text of an asset; none when it cannot be read (the error in `error`).
    std::function<std::optional<std::string>(const std::string& asset, std::string& error)> readAsset;
    // The default machine state of a program, as saved with it.
    std::function<nlohmann::ordered_json(const std::string& program)> setupFor;
    std::function<std::string(std::string_view key)> translate;
};

// Puts the demo of `tag` into `folder` once: the preference
// "demo_seed_milling_" folder "_" tag holds 2 after a save that succeeded.
// Errors are logged and skipped. True when it saved.
bool seedMillingDemo(core::PreferencesStore& prefs, const MillingDemoStore& store,
                     const MillingDemoProgram& demo, const std::string& folder);
// The demo of a catalogue control, in its folder; nothing for no brand, the
// maker's own machines or no control.
bool seedMillingDemoForControl(core::PreferencesStore& prefs, const MillingDemoStore& store,
                               std::string_view brand, std::string_view control, cnc::EngineDialect dialect);

// The hint stage of the control panel: a pulsing MEM, then CYC START.
enum class MillingDemoCoach { none, mem, start };

// The guided demo of one milling workspace: the offer (or the resume of an
// unfinished run) 900 ms after the start, the coach's hints and the run's
// events. Dialogs, toasts and loading are the screen's, through the hooks;
// every timer belongs to this object and ends with it.
class MillingDemoFlow {
public:
    static constexpr core::Milliseconds kOfferDelay{900};
    static constexpr core::Milliseconds kMemHintDelay{1800};
    static constexpr core::Milliseconds kStartHintDelay{1200};
    static constexpr core::Milliseconds kHintDuration{4000};
    static constexpr core::Milliseconds kLoadedDuration{3000};
    static constexpr const char* kMachine = "milling";

    struct Hooks {
        std::function<bool()> isShown;
        // The offer dialog; answers none when dismissed or gone.
        std::function<void(std::function<void(std::optional<cnc::DemoOfferAnswer>)> done)> showOffer;
        // The resume dialog for a step; answers true to resume.
        std::function<void(cnc::DemoStep step, std::function<void(bool)> done)> showResume;
        // Load the dialect's demo (the screen reads it, saves it, then calls onDemoLoaded).
        std::function<void()> startDemo;
        std::function<void(const std::string& key, core::Milliseconds duration, core::MessageKind kind)>
            toast;
        // The notifications prompt after a watched run.
        std::function<void()> offerNotifications;
        // The coach stage changed: the panel redraws its frames.
        std::function<void()> coachChanged;
    };

    MillingDemoFlow(core::PreferencesStore& prefs, core::Scheduler& clock, cnc::DemoEventSink analytics,
                    Hooks hooks);
    ~MillingDemoFlow();
    MillingDemoFlow(const MillingDemoFlow&) = delete;
    MillingDemoFlow& operator=(const MillingDemoFlow&) = delete;

    // The workspace has started: the offer follows after 900 ms.
    void scheduleOffer();
    void offer();
    // The resume offer; `done` gets true when the user chose to resume.
    void offerResume(std::function<void(bool)> done);

    // A demo program is in the editor and the runner was reset.
    void onDemoLoaded();
    // MEM took the editor's program; nothing with an empty editor.
    void onMemory(bool programEmpty);
    // `programEnds`: the runner's count of M2/M30 reached since its load.
    void onCycleStart(int programEnds = 0);
    // The runner's listener: a watched run that completed, or whose program
    // reached its M30 (which rewinds it), is finished.
    void onRunnerState(bool completed, int programEnds, int linesTotal);
    // The workspace goes: an unfinished run leaves its resume marker.
    void close(int linesDone, int linesTotal);

    MillingDemoCoach coach() const { return m_coach; }
    bool watchingCompletion() const { return m_watch; }
    cnc::DemoRunTracker& tracker() { return m_tracker; }

private:
    bool shown() const { return !m_closed && (!m_hooks.isShown || m_hooks.isShown()); }
    void event(const std::string& name,
               const nlohmann::ordered_json& extra = nlohmann::ordered_json::object());
    void setCoach(MillingDemoCoach coach);
    void toast(const char* key, core::Milliseconds duration, core::MessageKind kind);

    core::PreferencesStore& m_prefs;
    core::Scheduler& m_clock;
    cnc::DemoEventSink m_analytics;
    Hooks m_hooks;
    cnc::DemoRunTracker m_tracker;
    MillingDemoCoach m_coach = MillingDemoCoach::none;
    bool m_watch = false;
    int m_programEndsAtStart = 0;
    bool m_closed = false;
    core::ScopedTimer m_offerTimer;
    core::ScopedTimer m_hintTimer;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace dorvilex::milling

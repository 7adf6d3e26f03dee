#pragma once

#include "app/cnc/panel/DemoRunTracker.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/MessageKind.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/panel/controller/PanelTypes.h"
#include "app/lathe/workspace/TornioLauncher.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::core {
class AudioService;
struct Services;
}  // namespace dorvilex::core
namespace dorvilex::lathe {
class ViewSettings;
}
namespace dorvilex::viewer {
class ViewerFocusStack;
}  // namespace dorvilex::viewer
namespace dorvilex::cnc {
class ViewerPort;
}
namespace dorvilex::lathe {
struct LatheActionCallbacks;
class LatheState;
class LatheViewSync;
class LatheOperatorHooks;
class LatheStatePersistence;
class ProgramRunner;
namespace panel {
class LatheControlPanelController;
}
namespace workspace {
class LatheWorkspace;
class ToolLibraries;
class JawPresetStore;
class ProgramEditorKeys;
class WorkspaceLifecycle;
}  // namespace workspace
}  // namespace dorvilex::lathe
namespace dorvilex::cnc {
class FrameThrottle;
class EditorPort;
struct EditorKeyHooks;
}  // namespace dorvilex::cnc

namespace dorvilex::lathe::session {

class LatheMeasuring;
class SessionKeeper;

// What the session asks of the screen that shows it. Every hook may be unset
// (a session with no screen: tests, tools).
struct LatheSessionHooks {
    // The editor text of channel 1 or 2 as the user sees it.
    std::function<std::string(int channel)> editorText;
    // The machine's programs put into the editors, as the user's own text (start-up).
    std::function<void()> loadEditors;
    // Both editors' texts put in by the session: not edits of the user's.
    std::function<void(const std::string& channel1, const std::string& channel2)> showPrograms;
    // The panel writes the program of channel 1 or 2 (an edit).
    std::function<void(int channel, const std::string& text)> writeProgram;
    // Redraws the screen; the session calls it at most once a frame.
    std::function<void()> refresh;
    // The screen is visible (page events and the demo offer wait for it).
    std::function<bool()> shown;
    // A dialog stands over the screen.
    std::function<bool()> dialogOnTop;
    std::function<void(const std::string& message, core::Milliseconds duration)> toast;
    std::function<void(const std::string& message, core::MessageKind type)> panelToast;
    // The workspace's life cycle offers the guided demo.
    std::function<void()> offerDemo;
    // The notifications prompt after a guided demo run.
    std::function<void()> offerNotifications;
    // An analytics action's properties (the guided demo's events).
    cnc::DemoEventSink track;
};

// What a session is made with beyond the services record.
struct LatheSessionSetup {
    // A lathe opened already set to one controller; none: the saved workspace.
    std::optional<workspace::LatheControlTarget> control;
    // The folder of the examples and demos the project store stocks itself with.
    QString assetRoot;
    // What the launcher put into channel 1 (launch() finds it itself).
    workspace::StartupProgram startupProgram = workspace::StartupProgram::none;
    // The panel's sounds; null: a silent panel.
    core::AudioService* audio = nullptr;
};

// One open lathe workspace without its widgets: the machine's runner, its
// saving and guided demo, the 3D page kept in step, the measuring, the
// operator panel's controller, the tool libraries and the jaw presets. The
// screen builds the widgets over it and forwards its events; tests drive it
// on a manual clock with a recording viewer.
class LatheSession {
public:
    // The tool-turret alignment waits for the page: tries, and the pause between them.
    static constexpr int kTurretAlignAttempts = 60;
    static constexpr core::Milliseconds kTurretAlignRetry{500};

    // `state` and `settings` are the route's and outlive the session; `viewer`
    // is the 3D page. A null `settings` keeps the view's defaults.
    LatheSession(const core::Services& services, LatheState& state, lathe::ViewSettings* settings,
                 std::unique_ptr<cnc::ViewerPort> viewer, LatheSessionSetup setup, LatheSessionHooks hooks);
    ~LatheSession();
    LatheSession(const LatheSession&) = delete;
    LatheSession& operator=(const LatheSession&) = delete;

    // The launcher's first frame: the tool libraries read, the control's or
    // the saved set-up applied. Before start.
    void launch();
    // The models started and bound to each other; `callbacks` gets the page's events.
    void start(LatheActionCallbacks& callbacks);
    // The program editor keys and the workspace's life cycle, over the screen's editors.
    void startEditing(cnc::EditorPort& editors, cnc::EditorKeyHooks keyHooks,
                      viewer::ViewerFocusStack& focus);
    // The closing save and the end of every binding; the session does nothing afterwards.
    void close();
    bool started() const { return m_started; }

    // --- what the screen forwards --------------------------------------------
    // An edit of the user's in the editor of channel 1 or 2.
    void onProgramEdited(int channel);
    // The application went to the background.
    void onApplicationInactive();
    void onWebViewCreated();
    void onPageLoaded();
    void requestRefresh();
    // The machine's programs from the editors, as a save does.
    void copyEditorsToState();
    // The guided demo (the coach's, which also saves and notifies).
    void loadDemo();
    // MEM on (the panel loads the editors into the runner), then CYCLE START.
    void memLoad();
    void cycleStart();
    void setActiveEditChannel(int channel);
    void setMonitorPage(int page);
    // The panel's MDI editors, before start.
    void setMdiFields(panel::TextField* channel1, panel::TextField* channel2);
    void pageScript(const std::string& script);

    // --- the parts -------------------------------------------------------------
    LatheState& state() { return m_state; }
    lathe::ViewSettings* viewSettings() { return m_settings; }
    const std::optional<workspace::LatheControlTarget>& control() const { return m_setup.control; }
    ProgramRunner& runner() { return *m_runner; }
    cnc::ViewerPort& viewer() { return *m_viewer; }
    // Each of these exists from start until close.
    workspace::LatheWorkspace* workspace() { return m_ws.get(); }
    SessionKeeper* keeper() { return m_keeper.get(); }
    LatheViewSync* viewSync() { return m_sync.get(); }
    LatheMeasuring* measuring() { return m_measuring.get(); }
    panel::LatheControlPanelController* panelController() { return m_panelController.get(); }
    workspace::JawPresetStore* jawPresets() { return m_jawPresets.get(); }
    // From startEditing until close.
    workspace::ProgramEditorKeys* editorKeys() { return m_editorKeys.get(); }
    workspace::WorkspaceLifecycle* lifecycle() { return m_lifecycle.get(); }
    int monitorPage() const { return m_monitorPage; }
    // Writes the library file of a turret (the launcher's libraries).
    void saveToolLibrary(int turret);
    std::function<void(int turret)> librarySaver();

private:
    void startPanel();
    panel::PanelInputs panelInputs();
    void installPageActions(LatheActionCallbacks& callbacks);
    void alignTurret();
    bool live() const;
    // A program is running or held on the machine.
    bool programActive() const;

    const core::Services& m_services;
    LatheState& m_state;
    lathe::ViewSettings* m_settings;
    LatheSessionSetup m_setup;
    LatheSessionHooks m_hooks;
    std::unique_ptr<cnc::ViewerPort> m_viewer;
    std::unique_ptr<ProgramRunner> m_runner;
    std::unique_ptr<workspace::ToolLibraries> m_libraries;
    std::unique_ptr<workspace::LatheWorkspace> m_ws;
    std::unique_ptr<LatheStatePersistence> m_persistence;
    std::unique_ptr<SessionKeeper> m_keeper;
    std::unique_ptr<LatheOperatorHooks> m_operatorHooks;
    std::unique_ptr<cnc::FrameThrottle> m_repaint;
    std::unique_ptr<LatheMeasuring> m_measuring;
    std::unique_ptr<LatheViewSync> m_sync;
    std::unique_ptr<panel::LatheControlPanelController> m_panelController;
    std::unique_ptr<workspace::JawPresetStore> m_jawPresets;
    std::unique_ptr<workspace::ProgramEditorKeys> m_editorKeys;
    std::unique_ptr<workspace::WorkspaceLifecycle> m_lifecycle;
    panel::SharedValue<int> m_panelChannel{1};
    panel::SharedValue<bool> m_panelJog{false};
    panel::TextField* m_mdiFields[2] = {nullptr, nullptr};
    int m_monitorPage = 0;
    // A demo with a program for each channel asks the panel for SYNC, so that MEM loads both.
    int m_syncRequest = 0;
    int m_demoLoadsSeen = 0;
    int m_measureChannel = 1;
    // Edits of the two program editors, counted for the panel's line cache.
    std::uint64_t m_programRevisions[2] = {0, 0};
    int m_alignAttempts = 0;
    bool m_turretAligned = false;
    std::vector<core::Subscription> m_subs;
    // Shared with the delayed calls, which may outlive the session.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_started = false;
    bool m_closed = false;
};

}  // namespace dorvilex::lathe::session

#pragma once

#include "app/cnc/panel/DemoOffer.h"
#include "app/cnc/panel/DemoRunTracker.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/MessageKind.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/panel/controller/MillingPanelController.h"
#include "app/milling/view_sync/MillingDemoFlow.h"
#include "app/milling/view_sync/MillingPageSession.h"
#include "app/milling/workspace/MillingWorkspace.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dorvilex::milling {

// What the session asks of the screen that shows it. Every hook may be unset
// (a session with no screen: tests, tools).
struct MillingSessionHooks {
    // The session puts a program into the editor (not an edit of the user's).
    std::function<void(const std::string& text)> showProgram;
    // The control's screen shows `page` of MillingPanelPage (it showed `previous`).
    std::function<void(int page, int previous)> showPanelPage;
    // The CNC keyboard over the editors.
    std::function<void()> openKeyboard;
    // The panel's SAVE and export (see MillingPanelInputs): the dialogs are the screen's.
    std::function<void(const std::string& name, const std::string& code,
                       panel::MillingPanelInputs::SaveDone done)>
        saveProgram;
    std::function<void(const std::string& baseName, const std::string& code)> exportProgram;
    std::function<void()> refresh;
    std::function<void(const std::string& text, core::Milliseconds duration, core::MessageKind kind)> toast;
    std::function<std::string(std::string_view key)> translate;
    std::function<bool()> shown;
    // The guided demo's offer and resume questions.
    std::function<void(std::function<void(std::optional<cnc::DemoOfferAnswer>)> done)> showOffer;
    std::function<void(cnc::DemoStep step, std::function<void(bool)> done)> showResume;
    std::function<void()> offerNotifications;
    cnc::DemoEventSink track;
    // The leave question of the simulator.
    std::function<void()> leave;
    std::function<void(std::string_view line)> log;
};

struct MillingSessionSetup {
    std::optional<MillingControlSelection> selection;
    // The folder that holds "gcode_examples/".
    QString assetRoot;
    MillingServices services;
    // The saved programs (see MillingWorkspaceSetup); must outlive the session.
    MillingProgramStorage* storage = nullptr;
};

// One open milling workspace without its widgets: the machine's model and
// runner, the operator panel's controller with its inputs, the 3D page's
// synchronisation and measuring, the workspace's opening, saving and program
// actions, and the guided demo, bound to each other. MEM and CYCLE START go
// from the panel controller through the session and the workspace to the
// runner; the editors are reached through their port. The screen builds the
// widgets over it and forwards its events; tests drive it on a manual clock.
class MillingSession {
public:
    MillingSession(core::PreferencesStore& prefs, core::Scheduler& clock, MillingSessionSetup setup,
                   MillingSessionHooks hooks);
    ~MillingSession();
    MillingSession(const MillingSession&) = delete;
    MillingSession& operator=(const MillingSession&) = delete;

    // The program editor (slot program1) and the MDI field (slot mdi1) of the
    // screen, before start; must outlive the session. None: empty editors.
    void setEditors(cnc::EditorPort* editors);
    // The workspace's initialisation; the demo offer follows after 900 ms.
    void start();
    // The demo's resume marker, the closing save, the end of every binding.
    void close();
    bool started() const { return m_started; }

    // --- what the screen forwards -------------------------------------------------
    void onProgramEdited() { m_workspace->onProgramEdited(); }
    void onApplicationInactive() { m_workspace->onApplicationInactive(); }
    // The 3D page (re)loaded: everything sent again, the machine sounds too.
    void onPageReady();
    // MEM switched on, CYCLE START, FEED HOLD, RESET, the emergency stop.
    bool memLoad();
    // The panel's CYCLE START: in MDI mode (or on the MDI page with neither
    // MEM nor JOG on) the MDI block, otherwise the program in memory.
    void cycleStart();
    // MEM, MDI and JOG as the panel last reported them.
    void setModes(bool mem, bool mdi, bool jog)
    {
        m_memMode = mem;
        m_mdiMode = mdi;
        m_jogMode = jog;
    }
    void feedHold();
    void reset() { m_workspace->reset(); }
    void emergencyStop(bool latched) { m_workspace->onEmergencyStop(latched); }
    // The guided demo of the control's dialect into the editor and the runner.
    void startDemo();
    void showLoadedDemo(const std::string& program);
    // The measuring tool's distance mode on or off.
    void setMeasuring(bool on);
    bool measuring() const;
    // The page of the control's screen (MillingPanelPage).
    int panelPage() const { return m_panelPage; }
    void selectPanelPage(int page);

    MillingPageSession& page() { return *m_page; }
    MillingState& state() { return m_state; }
    MillingProgramRunner& runner() { return m_runner; }
    panel::MillingPanelController& panel() { return *m_panel; }
    MillingWorkspace& workspace() { return *m_workspace; }
    MillingDemoFlow& demo() { return *m_demo; }

private:
    void onRunner();
    // A jog or handwheel move outside a run: the tool shown goes where the axes went.
    void followAxes();
    void toastKey(const std::string& key, core::Milliseconds duration, core::MessageKind kind);
    bool shown() const;
    // The panel's refusal of an action with the power off or the emergency stop latched.
    void refuse(const std::string& action);
    panel::MillingPanelInputs panelInputs();
    void updatePanel();
    std::string editorText(cnc::EditorSlot slot) const;

    core::PreferencesStore& m_prefs;
    core::Scheduler& m_clock;
    MillingSessionSetup m_setup;
    MillingSessionHooks m_hooks;
    MillingState m_state;
    MillingProgramRunner m_runner;
    std::unique_ptr<MillingPageSession> m_page;
    std::unique_ptr<MillingWorkspace> m_workspace;
    std::unique_ptr<MillingDemoFlow> m_demo;
    // It listens to the machine and the runner: it goes first.
    std::unique_ptr<panel::MillingPanelController> m_panel;
    cnc::EditorPort* m_editors = nullptr;
    int m_panelPage = panel::graphicPage;
    core::Subscription m_runnerWatch;
    core::Subscription m_axesWatch;
    bool m_memMode = false, m_mdiMode = false, m_jogMode = false;
    bool m_started = false;
    bool m_closed = false;
};

}  // namespace dorvilex::milling

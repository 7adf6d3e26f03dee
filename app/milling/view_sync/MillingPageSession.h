#pragma once

#include "app/cnc/view_sync/ViewerPort.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingMachineEvents.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "app/milling/view_sync/MillingMeasureTool.h"
#include "app/milling/view_sync/MillingViewSync.h"
#include "app/viewer/lifecycle/WorkViewerPagePort.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::viewer {
class WorkViewer;
struct WorkViewerHost;
}  // namespace dorvilex::viewer

namespace dorvilex::milling {

// The milling viewer as the synchronisation sees it; its page shows the
// tool, the coolant and the spindle from its own calls.
class MillingViewerPort final : public viewer::WorkViewerPagePort {
public:
    using viewer::WorkViewerPagePort::WorkViewerPagePort;

    void runJs(std::string_view script) override;
    void setSelectedTool(int) override {}
    void setCoolantShown(bool) override {}
    void setLiveToolShown(int) override {}
    // Sees every script that goes to the page (tests, tools).
    std::function<void(std::string_view script)> tap;
};

// One milling machine on its 3D page without the workspace's widgets: the
// synchronisation, the measuring tool and the page's machine events over a
// model and its runner, bound to a viewer. The model and the runner are the
// owner's (the workspace's session, the page's own tests and picture tools)
// and outlive it.
class MillingPageSession {
public:
    struct Hooks {
        std::function<std::string(std::string_view key)> translate;
        // A refusal the panel would show (main power off, emergency stop).
        std::function<void(const std::string& word)> refused;
        // The panel's own RESET, emergency stop and CYCLE START, which the
        // page's keys run; without them the session's own (cycleStart below,
        // a reset that keeps the program, a latched stop with its alarm).
        std::function<void()> reset;
        std::function<void(bool latched)> emergencyStop;
        std::function<void()> cycleStart;
        // The page the control's screen shows, which the 3D page's monitor names (MDI).
        std::function<MillingPanelPage()> panelPage;
    };

    MillingPageSession(MillingState& state, MillingProgramRunner& runner, core::Scheduler& clock,
                       Hooks hooks = {}, core::LogSink log = {});
    ~MillingPageSession();
    MillingPageSession(const MillingPageSession&) = delete;
    MillingPageSession& operator=(const MillingPageSession&) = delete;

    // The host the viewer is made with: its page-ready call-back resends everything.
    viewer::WorkViewerHost viewerHost();
    // The viewer's actions go to the machine events and the measuring tool.
    void attachViewer(viewer::WorkViewer* viewer);
    void detachViewer();

    MillingState& state() { return m_state; }
    MillingProgramRunner& runner() { return m_runner; }
    MillingViewSync& sync() { return *m_sync; }
    MeasureToolState& measures() { return m_measures; }
    MillingMeasureTool& measureTool() { return *m_measureTool; }
    MillingMachineEvents& events() { return *m_events; }
    MillingViewerPort& port() { return m_port; }

    // The panel's MEM and CYCLE START on this machine.
    bool loadProgram(std::string_view text);
    void cycleStart();

private:
    bool machineReady(const std::string& word) const;
    void resetKey();
    void emergencyStop(bool latched);

    core::Scheduler& m_clock;
    Hooks m_hooks;
    MillingState& m_state;
    MillingProgramRunner& m_runner;
    MillingViewerPort m_port;
    MeasureToolState m_measures;
    std::unique_ptr<MillingViewSync> m_sync;
    std::unique_ptr<MillingMeasureTool> m_measureTool;
    std::unique_ptr<MillingMachineEvents> m_events;
    viewer::WorkViewer* m_viewer = nullptr;
};

}  // namespace dorvilex::milling

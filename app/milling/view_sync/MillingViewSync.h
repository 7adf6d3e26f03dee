#pragma once

#include "app/cnc/view_sync/ScriptText.h"
#include "app/cnc/view_sync/SendThrottle.h"
#include "app/cnc/view_sync/ViewerPort.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::milling {

class MillingState;
class MillingProgramRunner;

// The control panel's screen pages, as the monitor reads them.
enum class MillingPanelPage { graphic, program, edit, position, savedPrograms, mdi };

// What the synchronisation asks of its workspace; an unset call-back is skipped.
struct MillingViewSyncHooks {
    // The workspace is still on screen (unset: always).
    std::function<bool()> isShown;
    // The control panel's page (unset: graphic).
    std::function<MillingPanelPage()> panelPage;
    // A translated text of a key ("fresa.vb_dryRun"); unset gives the key.
    std::function<std::string(std::string_view key)> translate;
    // The stored machine sounds (enabled, volume 0..1); none when not loaded.
    std::function<std::optional<std::pair<bool, double>>()> loadSound;
    // Rebuild the screen after a runner change.
    std::function<void()> rebuildScreen;
    // Runs after the runner's change was pushed (the demo's completion check).
    std::function<void()> afterRunnerChange;
};

// Keeps the milling 3D page in step with MillingState. Every notification of
// the model runs the fourteen steps of pushFullState; each compares the part
// of the model it covers with what it sent last and queues a page call only
// on a difference. The axis position (33 ms), the monitor (150 ms) and the
// height map (80 ms) are throttled: a burst gives one call at its start and
// at most one per interval after it, the last change never lost. A page that
// was (re)loaded gets everything again (onPageReady). Time comes from the
// scheduler; every timer belongs to this object and ends with it.
//
// How the workspace drives it: construct it with the screen's state, runner
// (may be null), a ViewerPort of the milling viewer, the scheduler and the
// hooks; bind() subscribes to the model and the runner and installs the
// tool-change animator; unbind() (or the destructor) undoes all of it.
class MillingViewSync {
public:
    static constexpr std::size_t kTraceBatch = 1500;
    static constexpr int kAxisIntervalMs = 33;
    static constexpr int kMonitorIntervalMs = 150;
    static constexpr int kHeightMapIntervalMs = 80;
    static constexpr int kCuttingEffectsMs = 200;
    static constexpr int kMonitorLines = 15;

    MillingViewSync(MillingState& state, MillingProgramRunner* runner, cnc::ViewerPort& viewer,
                    core::Scheduler& clock, MillingViewSyncHooks hooks = {}, core::LogSink log = {});
    ~MillingViewSync();
    MillingViewSync(const MillingViewSync&) = delete;
    MillingViewSync& operator=(const MillingViewSync&) = delete;

    void bind();
    void unbind();
    bool bound() const { return m_bound; }

    // The model's listener: the fourteen steps in their order.
    void pushFullState();
    // The second listener: the axis set-up, when its text changed.
    void syncAxisConfig();
    // The viewer's ready call-back (a page load or reload).
    void onPageReady();
    // Forget what was sent and send everything again.
    void resyncViewer();
    // The runner's tool-change hook; only the pocket is used.
    void onToolChangeRequested(int fromTool, int toTool, int pocket);
    // The runner's listener.
    void onRunnerChanged();
    // The TRC G0 / TRC G1 keys.
    void setTraceVisibility(bool rapid, bool feed);
    // A change of the machine sounds.
    void setSpindleAudio(bool enabled, double volume);

    // The steps, public for tests and benchmarks.
    void syncMachineFrame();
    void syncWorkpiece();
    void syncSpindleTool();
    void syncCarousel();
    void syncAxisPosition();
    void syncSpindleSpeed();
    void syncToolTrace();
    void syncMonitor();
    void syncHeightMap();
    void syncLateralCuts();
    void syncEmergencyStop();
    void syncMainPower();
    void syncRotaryAxes();
    void syncCoolant();
    void pulseCuttingEffects();

    // The page monitor's status block.
    nlohmann::ordered_json monitorStatus() const;
    // The text the axis set-up is compared by.
    std::string axisConfigText() const;
    int axisCount() const;

    bool chipsOn() const { return m_chips; }

private:
    bool shown() const { return !m_hooks.isShown || m_hooks.isShown(); }
    bool canSend() const { return m_viewer.available(); }
    void send(std::string_view script);
    // True: send now. False: the throttle runs `resync` at its interval's end
    // (while the page is shown).
    bool runsNow(cnc::SendThrottle& throttle, void (MillingViewSync::*resync)());
    // Calls `function`(on) on the page when the page was told otherwise or
    // nothing yet, and keeps `on` as what it was told.
    void sendFlag(std::optional<bool>& told, bool on, cnc::script::Form form, const char* function);
    void log(const std::string& line) const;
    void sendAxisConfig();
    void pushAxisPosition();
    void pushMonitor();
    void pushHeightMap();
    void stopCuttingEffects();
    void logState();

    MillingState& m_state;
    MillingProgramRunner* m_runner;
    cnc::ViewerPort& m_viewer;
    core::Scheduler& m_clock;
    MillingViewSyncHooks m_hooks;
    core::LogSink m_log;
    std::string m_script;
    std::string m_payload;

    // What was sent last.
    std::string m_frameSignature;
    std::string m_workpieceSignature;
    std::string m_spindleToolSignature;
    std::string m_carouselSignature;
    std::optional<int> m_selectedPocket;
    std::optional<double> m_axisX, m_axisY, m_axisZ;
    std::optional<double> m_spindleSpeed;
    bool m_rapid = false;
    // Pieces of the trace's generation sent so far, dropped ones included.
    std::uint64_t m_traceSent = 0;
    std::uint64_t m_traceGeneration = 0;
    std::string m_monitorText;
    int m_heightMapVersion = -1;
    bool m_heightMapWhole = true;
    int m_lateralRevision = -1;
    bool m_chips = false;
    std::optional<std::pair<bool, long long>> m_cuttingSound;
    std::optional<bool> m_mainPower, m_estop, m_coolant;
    std::optional<double> m_tableAngle, m_cradleAngle;
    bool m_traceRapid = false, m_traceFeed = false;
    std::optional<std::string> m_axisConfigText;
    bool m_toolChangeInProgress = false;

    cnc::SendThrottle m_axisThrottle;
    cnc::SendThrottle m_monitorThrottle;
    cnc::SendThrottle m_heightMapThrottle;
    core::ScopedTimer m_cuttingTimer;
    core::ScopedTimer m_stateLog4, m_stateLog12;
    core::ScopedTimer m_toolChangeDone;
    core::Subscription m_stateSub, m_axisSub, m_runnerSub;
    bool m_bound = false;
};

}  // namespace dorvilex::milling

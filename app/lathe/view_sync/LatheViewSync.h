#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cnc/view_sync/SendThrottle.h"
#include "app/cnc/view_sync/ViewerPort.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/view_sync/HolderCatalog.h"

namespace dorvilex::lathe {
class ViewSettings;
}
namespace dorvilex::cnc::script {
enum class Form;
}
namespace dorvilex::lathe::stock {
class ProfileSimplifier;
}

namespace dorvilex::lathe {

class LatheState;
class WorkpieceGeometry;
struct LatheTool;

// What the synchronisation asks of the workspace and the tooling; an unset
// call-back is skipped.
struct LatheViewSyncHooks {
    // The tooling's holder catalogue; without one no tool model is shown.
    const HolderCatalog* holderCatalog = nullptr;
    // Forget the measured cross-section of a tool (key: LatheTool::holderKey()
    // + "@ch" + channel), so that it is measured again at its new width.
    std::function<void(const std::string& key)> forgetSilhouette;
    // The tool-nominal debounce ran out: measure the tools' nominal geometry.
    std::function<void()> measureToolNominals;
    // A new channel-2 tool went to the page: measure its envelope.
    std::function<void(int channel)> measureToolEnvelope;
    // Write the library of turret 1 or 2 (not awaited).
    std::function<void(int turret)> saveToolLibrary;
    // The workspace's turret alignment (after the web-view-created re-send).
    std::function<void()> alignTurret;
    // Rebuild the workspace after the head-up display settings were sent.
    std::function<void()> rebuildScreen;
    // A program is running or held: what the page reports of the machine's
    // geometry waits for its end. Unset counts as none.
    std::function<bool()> programActive;
};

// Keeps the lathe 3D page in step with LatheState. Each operation reads one
// part of the model, compares it with what it sent last and queues one page
// call only on a difference; four full re-sends (web view created, page
// loaded, 3D model loaded, set-up changed) forget what was sent and send the
// scene again. Everything runs on the UI thread; time comes from the scheduler.
//
// How the workspace drives it:
//   - Construct it with the screen's LatheState, a ViewerPort of its viewer
//     (WorkViewerPort), the scheduler and log of the services, the hooks and
//     the screen's ViewSettings (may be null).
//   - bind() after the screen's first frame: it subscribes to LatheState and
//     its sub-models (spindles, live tools, coolant, tool table) and to the
//     view settings, starts the 500 ms feature poll and, when the web view
//     already exists, runs the web-view-created re-send. unbind() (or the
//     destructor) at dispose; nothing is sent afterwards.
//   - Viewer events: onWebViewCreated(), onPageLoaded() (after the viewer's
//     own start-up scripts), onGlbReady() for the page's "glb-ready".
//     installPageActions() of WorkViewerPort wires these and the page actions
//     below into the viewer's lathe callbacks.
//   - Page actions: onPageDoors(), onPageChuckGap(), onPageHudHeight(),
//     onPageTool(). Values out of range are refused.
//   - The panel's trace keys: setToolTraceVisible(). The set-up panel's live
//     previews: the preview*() calls. Audio settings: setSpindleAudio().
class LatheViewSync {
public:
    static constexpr int kTraceBatch = 1500;
    static constexpr int kProfileIntervalMs = 80;
    static constexpr int kFeatureIntervalMs = 65;
    static constexpr int kFeaturePollMs = 500;
    static constexpr int kCutRecentMs = 400;
    static constexpr int kNominalDebounceMs = 400;
    // Page reports outside these are not taken.
    static constexpr double kMaxChuckGapMm = 10000.0;
    static constexpr double kMaxHudHeightPx = 4000.0;

    LatheViewSync(LatheState& state, cnc::ViewerPort& viewer, core::Scheduler& scheduler,
                  core::LogSink log = {}, LatheViewSyncHooks hooks = {},
                  lathe::ViewSettings* viewSettings = nullptr);
    ~LatheViewSync();
    LatheViewSync(const LatheViewSync&) = delete;
    LatheViewSync& operator=(const LatheViewSync&) = delete;

    // --- lifetime --------------------------------------------------------
    void bind();
    void unbind();
    bool bound() const { return m_bound; }
    bool glbReady() const { return m_glbReady; }
    // The main spindle speed (rpm) the page shows: the last one it was sent;
    // none before the first send after a page load.
    std::optional<double> spindleSpeedShown() const;

    // --- full re-sends ---------------------------------------------------
    void onWebViewCreated();
    void onPageLoaded();
    // The sound settings go with the model-loaded re-send.
    void onGlbReady(bool soundOn = true, double volume = 1.0);
    void resyncIfSetupChanged();
    void resyncSetup();

    // --- what one LatheState notification runs (public for benchmarks) ---
    void onLatheNotification();

    // --- machine and channel state ---------------------------------------
    void syncChannel1Machine();
    void syncChannel2Machine();
    void scheduleCAxisSync();
    void syncCAxes();
    void syncLiveTool();
    void syncCoolant();
    void applyHudSettings();
    void setSpindleAudio(bool soundOn, double volume);

    // --- tool trace ------------------------------------------------------
    void syncToolTrace();
    void setToolTraceVisible(bool rapid, bool feed);

    // --- turrets and tools -----------------------------------------------
    // Channel 1 or 2.
    void syncTurret(int channel);
    void syncAutoToolGeometry();
    // Restarts the tool-nominal debounce.
    void scheduleSync(int delayMs = kNominalDebounceMs);

    // --- workpiece and workholding ---------------------------------------
    void syncPiece3D();
    void syncSubSpindlePart();
    // Chuck 1 or the sub-spindle.
    void syncChuck(int channel);
    void syncMaterial(int channel);
    void syncTailstock();
    void syncTailstockEngagement();

    // --- profile and features --------------------------------------------
    void scheduleProfileSync();
    void syncProfile();
    // The part of channel 1 or of the sub-spindle.
    void syncThreads(int channel);
    void syncSubSpindlePartFeatures();
    void clearFeatureCaches();

    // --- page actions ----------------------------------------------------
    // The operator opened or closed the doors on the page: not sent back.
    void onPageDoors(bool open);
    // True when the gap was finite and within (0, kMaxChuckGapMm] and taken;
    // during a program it is kept for its end.
    bool onPageChuckGap(double gapMm);
    // The program ended: a gap the page reported during it is taken now.
    void onProgramEnded();
    // The height when finite and within [0, kMaxHudHeightPx].
    static std::optional<double> acceptHudHeight(double px);
    // "tool/<n>", "turret2/<n>": turret 1 or 2.
    void onPageTool(int channel, int number);

    // --- set-up panel previews (single calls with the edited value) ------
    // Channel 1 or 2.
    void previewJawKit(int channel, int kit);
    // setChuckDiameterBoring while the soft jaws are bored, else setGripDiameter.
    void previewGripDiameter(double diameter);
    void previewChuckOpenness(double percent);
    void previewWorkpieceZOffset(int channel, double z);
    void previewChuck2WorkpieceDiameter(double diameter);
    void previewClearGripMemory();
    // The part was taken off: the page shows none and the part is sent anew later.
    void previewWorkpieceRemoved();
    void resetCamera();

private:
    struct Caches;

    bool canSend() const { return m_mounted && m_viewer.available(); }
    void send(std::string_view script);
    std::string& buffer();
    void log(std::string_view line) const;
    void forgetMainWorkpiece();
    void forgetTrace();
    void sendTraceVisibility();
    void sendAxisConfig(bool withChannel2);
    void sendTailstockMode();
    void sendWorkholdingBasics();
    void sendJawKit();
    void sendChannel1Tool();
    void syncChannel2Tool();
    void syncActiveFeatures();
    // Sends `function` with the value at `decimals` when it moved from the
    // cached one, which then takes it.
    template <class Cached>
    void sendFixedIfChanged(Cached& cached, double value, cnc::script::Form form, std::string_view function,
                            int decimals);
    // Sends one feature list of a part when its counter moved from the one
    // last taken; `build` writes the list.
    template <class Cached, class Build>
    void sendFeatureList(Cached& cached, int counter, std::string_view function, Build build);
    void syncHoles();
    void syncTrace(int channel);
    void sendProfile();
    void featurePoll();
    bool channelCutRecently(int channel) const;
    double mainDiameter() const;
    WorkpieceGeometry& activePart();
    void turningChips(const LatheTool& tool);

    LatheState& m_state;
    cnc::ViewerPort& m_viewer;
    core::Scheduler& m_scheduler;
    core::LogSink m_log;
    LatheViewSyncHooks m_hooks;
    lathe::ViewSettings* m_viewSettings;
    std::unique_ptr<Caches> m_c;
    // Its buffers serve every profile payload.
    std::unique_ptr<stock::ProfileSimplifier> m_simplifier;
    std::string m_script;
    std::string m_payload;
    std::vector<core::Subscription> m_subscriptions;
    core::ScopedTimer m_pollTimer;
    cnc::SendThrottle m_profileThrottle;
    core::ScopedTimer m_nominalTimer;
    core::ScopedTimer m_cAxisTask;
    bool m_bound = false;
    bool m_mounted = true;
    bool m_glbReady = false;
    bool m_cAxisPending = false;
    std::optional<double> m_heldChuckGap;
};

}  // namespace dorvilex::lathe

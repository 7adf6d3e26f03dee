#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/viewer/lifecycle/ViewerPauseSync.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dorvilex::lathe::workspace {

class LatheWorkspace;

// The workspace's part of the application life cycle: its token on the
// viewer focus stack, the pause of the 3D page (window hidden, CAD-CAM view
// shown, another work screen on top), the save when the application goes
// inactive or paused, and the demo offer shortly after start-up.
class WorkspaceLifecycle {
public:
    static constexpr int kDemoOfferDelayMs = 900;

    struct Hooks {
        // A script for the 3D page; the caller drops it while there is no viewer.
        std::function<void(const QString& script)> sendPage;
        std::function<void()> saveState;
        std::function<void()> offerDemo;
    };

    WorkspaceLifecycle(LatheWorkspace& workspace, viewer::ViewerFocusStack& stack, core::Scheduler& clock,
                       Hooks hooks);
    ~WorkspaceLifecycle();
    WorkspaceLifecycle(const WorkspaceLifecycle&) = delete;
    WorkspaceLifecycle& operator=(const WorkspaceLifecycle&) = delete;

    // Creation: the token goes on the stack and the view mode is followed.
    void onCreate();
    // The last step of start-up: the demo is offered after 900 ms if the
    // workspace is still open then.
    void afterStartUp();
    void onAppLifecycle(viewer::AppLifecycleState state);
    // Closing: no more life-cycle events, the offer cancelled, the token given back.
    void teardown();

    bool appHidden() const { return m_pause.hidden(); }
    bool viewerPaused() const { return m_pause.paused(); }
    std::optional<int> viewerToken() const { return m_pause.token(); }
    // The page's pause state again, e.g. once its page has loaded.
    void syncViewerPause() { m_pause.sync(); }

private:
    LatheWorkspace& m_ws;
    core::Scheduler& m_clock;
    Hooks m_hooks;
    viewer::ViewerPauseSync m_pause;
    core::Subscription m_viewModeSub;
    bool m_showing3d = true;
    bool m_observing = false;
    core::ScopedTimer m_demoOffer;
};

}  // namespace dorvilex::lathe::workspace

#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/crash/ErrorHandlers.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/milling/view_sync/MillingPageSession.h"
#include "app/viewer/bridge/ViewerSettings.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/web/ViewerViews.h"

#include <QString>

#include <functional>
#include <memory>

namespace dorvilex::milling {

// The milling 3D page in a real web view from its own server, driven by a
// MillingPageSession: what the page's tests and picture tools stand on until
// the workspace screen hosts it. The assets and three.js are read in place;
// the preferences are the caller's.
class MillingPageRig {
public:
    struct Options {
        QString assetRoot;
        QString threeRoot;
        std::function<QString(const QString& key)> translate;
    };

    MillingPageRig(core::Scheduler& clock, core::PreferencesStore& prefs, Options options);
    ~MillingPageRig();

    // Shows the view at that size and waits for the page's glb-ready; false after `ms`.
    bool open(int width, int height, int ms = 60000);
    MillingPageSession& session() { return *m_session; }
    viewer::WorkViewer& viewer() { return m_view->viewer(); }
    viewer::WorkViewerView& view() { return *m_view; }
    viewer::ViewerContext& context() { return *m_context; }
    // The milliseconds from showing the view to the page's glb-ready.
    qint64 loadMs() const { return m_loadMs; }
    // A query's answer after everything queued before it; none after `ms`.
    viewer::ScriptValue ask(const QString& script, int ms = 20000);
    QString askText(const QString& script, int ms = 20000);
    // Waits until the page has drawn a few frames of what was sent; false
    // when it drew none within 20 s (a paused page never does).
    bool drawn(int frames = 4);

private:
    core::Scheduler& m_clock;
    viewer::RenderQualitySettings m_quality;
    viewer::MachineViewSettings m_machineView;
    viewer::ViewerSettings m_settings;
    core::WebViewFailureCount m_failures;
    core::SpaceMouseChannel m_spaceMouse{nullptr};
    core::SpaceMouseSettings m_spaceMouseSettings;
    std::unique_ptr<viewer::ViewerContext> m_context;
    MillingState m_state;
    MillingProgramRunner m_runner;
    std::unique_ptr<MillingPageSession> m_session;
    std::unique_ptr<viewer::WorkViewerView> m_view;
    qint64 m_loadMs = -1;
};

// Runs the event loop until `done` holds; false when `ms` passed first.
bool waitUntil(const std::function<bool()>& done, int ms = 30000);

}  // namespace dorvilex::milling

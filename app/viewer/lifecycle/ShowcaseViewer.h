#pragma once

#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/lifecycle/WorkViewer.h"
#include "app/viewer/server/MachineViewers.h"
#include "app/viewer/server/ViewerPageServer.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dorvilex::core {
class SpaceMouseController;
}

namespace dorvilex::viewer {

// One per home card, owned by the home screen: the viewer installs its script
// runner once its page has loaded and removes it when it goes; scripts sent
// while no runner is installed do nothing.
struct ShowcaseViewerHandle {
    std::function<void(const QString& script, ScriptDone done)> runScript;
    void run(const QString& script) const
    {
        if (runScript)
            runScript(script, [](ScriptValue) {});
    }
};

struct ShowcaseViewerHost {
    std::function<void()> rebuild;
};

// The light member of the viewer family that shows a machine on a home card.
class ShowcaseViewer {
public:
    // `machine` is a registered machine's, which outlives the viewer.
    ShowcaseViewer(const MachineViewer& machine, ViewerContext& context, ShowcaseViewerHandle& handle,
                   bool paused, ShowcaseViewerHost host);
    ~ShowcaseViewer();
    ShowcaseViewer(const ShowcaseViewer&) = delete;
    ShowcaseViewer& operator=(const ShowcaseViewer&) = delete;

    void start();
    void dispose();
    void setPaused(bool paused);

    const MachineViewer& machine() const { return m_machine; }
    QString webViewKey() const;
    const WebViewRecovery& recovery() const { return m_recovery; }
    const std::optional<QString>& pageUrl() const { return m_pageUrl; }
    const std::optional<QString>& deadMessage() const { return m_deadMessage; }
    bool pageReady() const { return m_pageReady; }
    bool paused() const { return m_paused; }
    int deaths() const { return m_deaths; }
    bool hasController() const { return m_controller != nullptr; }
    std::optional<int> port() const;

    void onWebViewCreated(PageController* controller);
    // The view dropped the web view of `controller`.
    void onWebViewGone(PageController* controller);
    void onLoadFinished();
    void onLoadProgress(int percent);
    void onLoadError(const QString& url, bool mainFrame, const QString& description, const QString& type);
    void onRenderProcessGone(bool crashed);
    void onContentProcessTerminated();
    // Only the card's own page and about:blank load.
    bool onNavigationRequest(const QString& url);
    void retryWebViewCreation();

    void handleShowcaseViewerDeath(std::optional<bool> crashed);
    void scheduleShowcaseRetry(int attempt = 1);

private:
    void rebuild();
    void startServer();
    void onPageLoaded();
    void sendShowcasePaused();
    void evaluate(const QString& script, ScriptDone done);
    void cancel(core::Scheduler::TimerId& timer);

    const MachineViewer& m_machine;
    ViewerContext& m_ctx;
    ShowcaseViewerHandle& m_handle;
    bool m_paused;
    ShowcaseViewerHost m_host;
    WebViewRecovery m_recovery;
    PageController* m_controller = nullptr;
    std::unique_ptr<ViewerPageServer> m_server;
    core::Scheduler::TimerId m_loadingTimer = 0;
    int m_loadFailureRetries = 0;
    std::optional<QString> m_pageUrl;
    bool m_pageReady = false;
    int m_deaths = 0;
    std::optional<QString> m_deadMessage;
    std::unique_ptr<core::SpaceMouseController> m_spaceMouse;
    core::Subscription m_failureSub;
    bool m_started = false;
    bool m_mounted = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace dorvilex::viewer

#pragma once

#include "app/viewer/bridge/JsBatchQueue.h"
#include "app/viewer/bridge/PageActions.h"
#include "app/viewer/bridge/ViewerRequestStats.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/lifecycle/WorkViewerProfile.h"
#include "app/viewer/server/ViewerPageServer.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace dorvilex::core {
class SpaceMouseController;
}

namespace dorvilex::viewer {

// The part every viewer state holds to rebuild its web view after a failure.
struct WebViewRecovery {
    int webViewGeneration = 0;
    bool retrying = false;
    core::Scheduler::TimerId retryTimer = 0;
    int creationFailuresSeen = 0;
    bool creationFailed = false;
    core::Scheduler::TimerId muteTimer = 0;
    int urlReloads = 0;

    // The failures counted so far are old: only a later one fails this view's creation.
    void forgetCreationFailures(int failureCount)
    {
        creationFailuresSeen = failureCount;
        creationFailed = false;
    }
    // A failure counted after those seen fails the creation; true when that is news.
    bool noteCreationFailures(int failureCount)
    {
        if (creationFailed || failureCount <= creationFailuresSeen)
            return false;
        creationFailed = true;
        return true;
    }
    // A new web view generation is on its way: the old one's retry is off.
    void beginRetry(core::Scheduler& clock)
    {
        if (retryTimer)
            clock.cancel(retryTimer);
        retryTimer = 0;
        ++webViewGeneration;
        retrying = true;
    }
};

// What every viewer state does alike with its context and web view.
void cancelTimer(core::Scheduler& clock, core::Scheduler::TimerId& timer);
// True, with the view's message and the log's line, when three.js is not installed.
bool reportMissingThree(ViewerContext& context, std::optional<QString>& deadMessage);
// Runs `script` on the page; without a controller (being recreated) answers none at once.
void evaluateOn(PageController* controller, const QString& script, ScriptDone done);
// The end of every viewer state's dispose: the space mouse and the server
// stopped, no failure listened to, no controller.
void closeWebView(core::SpaceMouseController* spaceMouse, ViewerPageServer* server,
                  core::Subscription& failures, PageController*& controller);

// What the view around a work-screen viewer offers it.
struct WorkViewerHost {
    std::function<void()> rebuild;
    // The page's route is current and the application is resumed (or not yet reported).
    std::function<bool()> inFront;
    std::function<void(const QString& text, int milliseconds)> snackBar;
    // An https link the user clicked in the page: the system browser's.
    std::function<void(const QString& url)> openExternally;
    std::function<void()> onWebViewCreated;
    std::function<void()> onPageReady;
};

// The state of a work screen's 3D view, as its machine's profile describes
// the page: its page server, the web view's life from creation to recreation, the
// watchdogs, the deaths, the page's actions and the scripts sent to it. The
// widget that hosts the web view reads it and reports the web view's events.
class WorkViewer {
public:
    // `profile` must outlive the viewer.
    WorkViewer(const WorkViewerProfile& profile, ViewerContext& context, WorkViewerHost host);
    ~WorkViewer();
    WorkViewer(const WorkViewer&) = delete;
    WorkViewer& operator=(const WorkViewer&) = delete;

    void start();
    void dispose();

    // For the view.
    const WorkViewerProfile& profile() const { return m_profile; }
    QString webViewKey() const;
    const WebViewRecovery& recovery() const { return m_recovery; }
    const std::optional<QString>& pageUrl() const { return m_pageUrl; }
    const std::optional<QString>& deadMessage() const { return m_deadMessage; }
    bool pageReady() const { return m_pageReady; }
    bool glbReady() const { return m_glbReady; }
    bool reducedQuality() const { return m_reducedQuality; }
    int deaths() const { return m_deaths; }
    int loadFailureRetries() const { return m_loadFailureRetries; }
    std::optional<int> port() const { return m_port; }
    const QString& serverCheck() const { return m_serverCheck; }
    const ViewerRequestStats& stats() const { return m_stats; }
    ViewerPageServer* server() { return m_server.get(); }
    bool hasController() const { return m_controller != nullptr; }
    // http://127.0.0.1:<port>, the one origin whose pages may act.
    QString ownOrigin() const;

    // Scripts: queued, or with `value` the query's answer after the queue.
    void runJs(const QString& script, bool value = false, ScriptDone done = {});
    void resetCamera();

    // The web view's events.
    void onWebViewCreated(PageController* controller);
    // The view dropped the web view of `controller`.
    void onWebViewGone(PageController* controller);
    void onLoadFinished();
    void onLoadProgress(int percent);
    void onLoadError(const QString& url, bool mainFrame, const QString& description, const QString& type);
    void onConsoleMessage(const QString& message);
    void onRenderProcessGone(bool crashed);
    void onContentProcessTerminated();
    // True to let the navigation happen. Only the own origin and about:blank
    // load; action URLs are handled; an https link the user clicked in the
    // page opens in the system browser, any other navigation is refused.
    bool onNavigationRequest(const QString& url, bool mainFrame = true, bool linkClicked = false);
    // The user clicked in the page; a link it follows within a moment may open outside.
    void onUserClick();
    // An action URL that arrived outside a navigation (the scheme handler).
    void onSchemeRequest(const QString& url, const QString& initiatorOrigin);
    // A named handler call; `pageUrl` is the URL of the page that made it.
    void onHandlerCall(const QString& name, const QVariantList& arguments, const QString& pageUrl);

    // Controls of the views in place of the page.
    void retryAfterError();
    void retryWebViewCreation();

    // The machine's own reader of its page's actions: every action URL the
    // page sends, after the viewer has taken the page's "glb-ready" (its
    // model has loaded) for its own watch.
    std::function<void(const QString& url)> pageActions;

    // Watch and recovery steps (the timers run them; tests may call them).
    void startViewerWatchdogs();
    void checkGlbReady();
    void handleViewerDeath(const QString& reason, std::optional<bool> crashed = std::nullopt);
    void reloadViewerPage();
    void scheduleViewerRetry(int attempt = 1, std::function<void(std::function<void()>)> afterStep = {});
    QString viewerPageUrl() const;
    QString describeViewerServer() const;

private:
    bool mounted() const { return m_mounted; }
    void rebuild();
    void startServer(std::function<void()> done = {});
    void afterViewerRecreate(std::function<void()> done);
    void recheckViewerServer(std::function<void()> done);
    void armMuteViewerWatchdog();
    void onViewerLoadingTimeout();
    void onPageLoaded();
    void applyRenderQuality();
    void applyViewSettings();
    void probeViewerGpu();
    void modelReady();
    void handleAction(const QString& url);
    bool isActionUrl(const QString& url) const;
    bool isOwnPage(const QString& url) const;
    void reportWebViewDeath(const QString& deathText, std::optional<bool> crashed);
    JsBatchQueue& queue();
    void cancel(core::Scheduler::TimerId& timer);
    template <typename F>
    auto guarded(F f);

    const WorkViewerProfile& m_profile;
    ViewerContext& m_ctx;
    WorkViewerHost m_host;
    WebViewRecovery m_recovery;
    PageController* m_controller = nullptr;
    std::unique_ptr<ViewerPageServer> m_server;
    std::optional<int> m_port;
    std::optional<QString> m_pageUrl;
    bool m_pageReady = false;
    int m_loadFailureRetries = 0;
    int m_deaths = 0;
    bool m_glbReady = false;
    bool m_glbExtended = false;
    int m_sleepRestarts = 0;
    std::optional<std::int64_t> m_watchStart;
    // When the user last clicked in the page, until a link it followed took the click.
    std::optional<std::int64_t> m_clickMs;
    ViewerRequestStats m_stats;
    bool m_reducedQuality = false;
    core::Scheduler::TimerId m_loadingTimer = 0;
    core::Scheduler::TimerId m_glbTimer = 0;
    std::optional<QString> m_deadMessage;
    QString m_serverCheck;
    std::unique_ptr<core::SpaceMouseController> m_spaceMouse;
    std::unique_ptr<JsBatchQueue> m_queue;
    core::Subscription m_qualitySub, m_viewSub, m_failureSub;
    bool m_started = false;
    bool m_mounted = false;
    // Late completions (a batch, a reload, a server start) find this expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace dorvilex::viewer

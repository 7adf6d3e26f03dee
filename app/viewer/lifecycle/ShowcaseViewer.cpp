#include "app/viewer/lifecycle/ShowcaseViewer.h"

#include "app/core/base/Log.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/viewer/bridge/PageScripts.h"
#include "app/viewer/bridge/ViewerDeath.h"

#include <QUrl>

namespace dorvilex::viewer {

ShowcaseViewer::ShowcaseViewer(const MachineViewer& machine, ViewerContext& context,
                               ShowcaseViewerHandle& handle, bool paused, ShowcaseViewerHost host)
    : m_machine(machine), m_ctx(context), m_handle(handle), m_paused(paused), m_host(std::move(host))
{
}

ShowcaseViewer::~ShowcaseViewer() { dispose(); }

QString ShowcaseViewer::webViewKey() const
{
    return m_machine.showcaseKey + QLatin1Char('-') + QString::number(m_recovery.webViewGeneration);
}

std::optional<int> ShowcaseViewer::port() const
{
    if (!m_server)
        return std::nullopt;
    return m_server->port();
}

void ShowcaseViewer::rebuild()
{
    if (m_host.rebuild)
        m_host.rebuild();
}

void ShowcaseViewer::cancel(core::Scheduler::TimerId& timer) { cancelTimer(m_ctx.clock, timer); }

void ShowcaseViewer::evaluate(const QString& script, ScriptDone done)
{
    evaluateOn(m_controller, script, std::move(done));
}

void ShowcaseViewer::start()
{
    if (m_started)
        return;
    m_started = true;
    m_mounted = true;
    std::weak_ptr<int> alive = m_alive;
    m_recovery.forgetCreationFailures(m_ctx.failureCount());
    m_failureSub = core::Subscription(m_ctx.failureCounter, [this, alive] {
        if (!alive.expired() && m_mounted && m_recovery.noteCreationFailures(m_ctx.failureCount()))
            rebuild();
    });
    m_ctx.clock.singleShot(core::Milliseconds(0), [this, alive] {
        if (!alive.expired() && m_mounted)
            startServer();
    });
    m_spaceMouse = std::make_unique<core::SpaceMouseController>(
        [this] { return m_pageReady && m_controller && !m_paused; },
        [this] {
            evaluate(QStringLiteral("window.resetCamera && window.resetCamera()"), [](ScriptValue) {});
        },
        [this](const QString& script, std::function<void()> done) {
            evaluate(script, [done](ScriptValue) { done(); });
        },
        m_ctx.spaceMouse, m_ctx.spaceMouseSettings, m_ctx.clock);
    m_spaceMouse->start();
}

void ShowcaseViewer::startServer()
{
    if (reportMissingThree(m_ctx, m_deadMessage)) {
        rebuild();
        return;
    }
    QString error;
    m_server = ViewerPageServer::start(m_machine.showcase, m_ctx.assets, m_ctx.clock, &error);
    if (!m_server) {
        m_deadMessage = error;
        rebuild();
        return;
    }
    const HardwareReport hw = m_ctx.settings.hardware ? m_ctx.settings.hardware() : HardwareReport{};
    m_pageUrl = QStringLiteral("http://127.0.0.1:") + QString::number(m_server->port()) + QLatin1Char('/')
                + showcaseQuery(m_paused, !hw.warnings.isEmpty());
    rebuild();
    cancel(m_loadingTimer);
    std::weak_ptr<int> alive = m_alive;
    m_loadingTimer = m_ctx.clock.singleShot(core::Milliseconds(8000), [this, alive] {
        if (alive.expired() || !m_mounted)
            return;
        m_loadingTimer = 0;
        if (!m_pageReady) {
            m_pageReady = true;
            rebuild();
        }
    });
}

void ShowcaseViewer::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    sendShowcasePaused();
}

void ShowcaseViewer::sendShowcasePaused()
{
    if (!m_pageReady || !m_controller)
        return;
    evaluate(setViewerPausedScript(m_paused), [](ScriptValue) {});
}

void ShowcaseViewer::onWebViewCreated(PageController* controller)
{
    if (m_mounted)
        m_controller = controller;
}

void ShowcaseViewer::onWebViewGone(PageController* controller)
{
    if (controller && controller == m_controller)
        m_controller = nullptr;
}

void ShowcaseViewer::onLoadFinished() { onPageLoaded(); }

void ShowcaseViewer::onLoadProgress(int percent)
{
    if (percent > 99)
        onPageLoaded();
}

void ShowcaseViewer::onPageLoaded()
{
    if (!m_mounted)
        return;
    std::weak_ptr<int> alive = m_alive;
    m_handle.runScript = [this, alive](const QString& script, ScriptDone done) {
        evaluateOn(alive.expired() ? nullptr : m_controller, script, std::move(done));
    };
    if (m_pageReady)
        return;
    m_pageReady = true;
    m_loadFailureRetries = 0;
    rebuild();
    sendShowcasePaused();
}

void ShowcaseViewer::onLoadError(const QString&, bool mainFrame, const QString& description,
                                 const QString& type)
{
    if (!m_mounted)
        return;
    const QString name = m_machine.showcaseLogName;
    if (!mainFrame) {
        core::debugLog(
            (name + QStringLiteral(" error [") + type + QStringLiteral("]: ") + description).toStdString());
        return;
    }
    if (m_loadFailureRetries < 3 && m_pageUrl) {
        ++m_loadFailureRetries;
        core::debugLog((QLatin1Char('[') + name + QStringLiteral("] load fallito (") + description
                        + QStringLiteral(") → retry ") + QString::number(m_loadFailureRetries))
                           .toStdString());
        PageController* controller = m_controller;
        const int generation = m_recovery.webViewGeneration;
        std::weak_ptr<int> alive = m_alive;
        m_ctx.clock.singleShot(core::Milliseconds(700), [this, alive, controller, generation] {
            if (alive.expired() || !m_mounted || !controller || controller != m_controller
                || generation != m_recovery.webViewGeneration || !m_pageUrl)
                return;
            controller->load(*m_pageUrl);
        });
        return;
    }
    m_deadMessage = QStringLiteral("Viewer 3D: ") + description;
    rebuild();
}

void ShowcaseViewer::onRenderProcessGone(bool crashed) { handleShowcaseViewerDeath(crashed); }

void ShowcaseViewer::onContentProcessTerminated() { handleShowcaseViewerDeath(std::nullopt); }

bool ShowcaseViewer::onNavigationRequest(const QString& url)
{
    if (url == QLatin1String("about:blank"))
        return true;
    const QUrl u(url);
    return m_server && u.scheme() == QLatin1String("http") && u.host() == QLatin1String("127.0.0.1")
           && u.port() == m_server->port();
}

void ShowcaseViewer::handleShowcaseViewerDeath(std::optional<bool> crashed)
{
    if (!m_mounted)
        return;
    ++m_deaths;
    DeathFacts f;
    f.label = m_machine.showcaseLabel;
    f.crashed = crashed;
    f.deathText = QStringLiteral("morte ") + QString::number(m_deaths);
    f.qualityName = valueName(m_ctx.settings.quality.level());
    f.viewName = valueName(m_ctx.settings.machineView.level());
    const HardwareReport hw = m_ctx.settings.hardware ? m_ctx.settings.hardware() : HardwareReport{};
    f.hardwareSummary = hw.ready ? hw.summary : QString();
    f.webViewVersion = m_ctx.webViewVersion;
    f.platform = m_ctx.platform;
    const QString report = describeViewerDeath(f);
    core::debugLog(("⚠️ " + report).toStdString());
    if (m_ctx.breadcrumb)
        m_ctx.breadcrumb(QStringLiteral("viewer.dead"));
    if (m_ctx.reportWarning)
        m_ctx.reportWarning(report);
    if (m_deaths <= 2) {
        m_pageReady = false;
        rebuild();
        scheduleShowcaseRetry(m_deaths);
        return;
    }
    m_deadMessage = m_ctx.translate(QStringLiteral("ui.viewer3d_dead"));
    rebuild();
}

void ShowcaseViewer::scheduleShowcaseRetry(int attempt)
{
    if (!m_mounted)
        return;
    m_recovery.beginRetry(m_ctx.clock);
    m_controller = nullptr;
    rebuild();
    std::weak_ptr<int> alive = m_alive;
    m_recovery.retryTimer
        = m_ctx.clock.singleShot(core::Milliseconds(attempt > 1 ? 1500 : 450), [this, alive] {
              if (alive.expired() || !m_mounted)
                  return;
              m_recovery.retryTimer = 0;
              m_recovery.retrying = false;
              rebuild();
          });
}

void ShowcaseViewer::retryWebViewCreation()
{
    if (!m_mounted)
        return;
    m_recovery.forgetCreationFailures(m_ctx.failureCount());
    rebuild();
    scheduleShowcaseRetry(1);
}

void ShowcaseViewer::dispose()
{
    if (!m_started || !m_mounted)
        return;
    m_mounted = false;
    m_handle.runScript = nullptr;
    cancel(m_loadingTimer);
    cancel(m_recovery.retryTimer);
    closeWebView(m_spaceMouse.get(), m_server.get(), m_failureSub, m_controller);
}

}  // namespace dorvilex::viewer

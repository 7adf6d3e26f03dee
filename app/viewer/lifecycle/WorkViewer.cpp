#include "app/viewer/lifecycle/WorkViewer.h"

#include "app/core/base/Log.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/viewer/bridge/PageScripts.h"
#include "app/viewer/bridge/ViewerDeath.h"

#include <QUrl>

namespace dorvilex::viewer {

namespace {

void log(const QString& line) { core::debugLog(line.toStdString()); }

constexpr core::Milliseconds kLoading{8000};
constexpr core::Milliseconds kMute{8000};
constexpr core::Milliseconds kGlbPeriod{150'000};
constexpr core::Milliseconds kReload{700};
// A link followed later than this after the click was not followed by that click.
constexpr std::int64_t kClickToLinkMs = 1000;

}  // namespace

void cancelTimer(core::Scheduler& clock, core::Scheduler::TimerId& timer)
{
    if (timer)
        clock.cancel(timer);
    timer = 0;
}

bool reportMissingThree(ViewerContext& context, std::optional<QString>& deadMessage)
{
    if (context.assets.hasThreeLibrary())
        return false;
    // A blank view would say nothing: the view and the log say what is missing.
    core::debugLog("❌ Viewer 3D: libreria three.js mancante in "
                   + context.assets.threeLibraryFile().toStdString());
    deadMessage = context.translate(QStringLiteral("ui.viewer3d_threeMissing"));
    return true;
}

void evaluateOn(PageController* controller, const QString& script, ScriptDone done)
{
    if (!controller) {
        done(std::nullopt);
        return;
    }
    controller->evaluate(script, std::move(done));
}

void closeWebView(core::SpaceMouseController* spaceMouse, ViewerPageServer* server,
                  core::Subscription& failures, PageController*& controller)
{
    if (spaceMouse)
        spaceMouse->stop();
    if (server)
        server->close();
    failures.reset();
    controller = nullptr;
}

// A continuation that does nothing once the viewer is gone or unmounted.
template <typename F>
auto WorkViewer::guarded(F f)
{
    std::weak_ptr<int> alive = m_alive;
    return [this, alive, f = std::move(f)](auto&&... args) {
        if (alive.expired() || !m_mounted)
            return;
        f(std::forward<decltype(args)>(args)...);
    };
}

WorkViewer::WorkViewer(const WorkViewerProfile& profile, ViewerContext& context, WorkViewerHost host)
    : m_profile(profile), m_ctx(context), m_host(std::move(host)), m_stats(context.clock.monotonicMs())
{
}

WorkViewer::~WorkViewer() { dispose(); }

QString WorkViewer::webViewKey() const
{
    return m_profile.key + QLatin1Char('-') + QString::number(m_recovery.webViewGeneration);
}

QString WorkViewer::ownOrigin() const
{
    if (m_port)
        return QStringLiteral("http://127.0.0.1:") + QString::number(*m_port);
    if (m_pageUrl) {
        const QUrl u(*m_pageUrl);
        return u.scheme() + QStringLiteral("://") + u.host() + QLatin1Char(':') + QString::number(u.port());
    }
    return QString();
}

void WorkViewer::rebuild()
{
    if (m_host.rebuild)
        m_host.rebuild();
}

void WorkViewer::cancel(core::Scheduler::TimerId& timer) { cancelTimer(m_ctx.clock, timer); }

JsBatchQueue& WorkViewer::queue()
{
    if (!m_queue) {
        // The sender reads the controller at the moment of sending: without
        // one (being recreated) the batch completes at once with no value.
        m_queue = std::make_unique<JsBatchQueue>(
            [this](const QString& script, ScriptDone done) {
                evaluateOn(m_controller, script, std::move(done));
            },
            m_ctx.clock);
    }
    return *m_queue;
}

void WorkViewer::runJs(const QString& script, bool value, ScriptDone done)
{
    if (!m_controller) {
        if (done)
            done(std::nullopt);
        return;
    }
    if (value) {
        queue().runNow(
            script, done ? std::move(done) : [](ScriptValue) {});
        return;
    }
    queue().enqueue(script);
    if (done)
        done(std::nullopt);
}

void WorkViewer::resetCamera() { runJs(m_profile.resetCameraScript); }

void WorkViewer::start()
{
    if (m_started)
        return;
    m_started = true;
    m_mounted = true;
    m_recovery.forgetCreationFailures(m_ctx.failureCount());
    m_failureSub = core::Subscription(m_ctx.failureCounter, guarded([this] {
                                          if (m_recovery.noteCreationFailures(m_ctx.failureCount()))
                                              rebuild();
                                      }));
    // Started, not awaited: the server comes up after the view is in place.
    m_ctx.clock.singleShot(core::Milliseconds(0), guarded([this] { startServer(); }));
    m_spaceMouse = std::make_unique<core::SpaceMouseController>(
        [this] { return m_pageReady && m_controller != nullptr; }, [this] { resetCamera(); },
        [this](const QString& script, std::function<void()> done) {
            runJs(script, true, [done](ScriptValue) { done(); });
        },
        m_ctx.spaceMouse, m_ctx.spaceMouseSettings, m_ctx.clock);
    m_spaceMouse->start();
    m_qualitySub = core::Subscription(m_ctx.settings.quality, [this] { applyRenderQuality(); });
    m_viewSub = core::Subscription(m_ctx.settings.machineView, [this] { applyViewSettings(); });
}

void WorkViewer::startServer(std::function<void()> done)
{
    if (reportMissingThree(m_ctx, m_deadMessage)) {
        rebuild();
        if (done)
            done();
        return;
    }
    QString error;
    auto server = ViewerPageServer::start(m_profile.page, m_ctx.assets, m_ctx.clock, &error);
    if (!server) {
        m_deadMessage = error;
        rebuild();
        if (done)
            done();
        return;
    }
    m_server = std::move(server);
    std::weak_ptr<int> alive = m_alive;
    m_server->setRecorder(
        [this, alive](const QString& path, std::int64_t ms, std::int64_t bytes, bool failed) {
            if (!alive.expired())
                m_stats.record(path, ms, m_ctx.clock.monotonicMs(), bytes, failed);
        });
    m_ctx.settings.quality.ensureLoaded();
    m_ctx.settings.machineView.ensureLoaded();
    if (m_profile.recovery == PageRecovery::restartWatch) {
        const bool weak
            = isWeakMachine(m_ctx.settings.hardware ? m_ctx.settings.hardware() : HardwareReport{});
        m_pageUrl = QStringLiteral("http://127.0.0.1:") + QString::number(m_server->port())
                    + QStringLiteral("/?") + m_ctx.settings.quality.queryParam(weak);
    } else {
        m_port = m_server->port();
        m_pageUrl = viewerPageUrl();
    }
    rebuild();
    startViewerWatchdogs();
    if (done)
        done();
}

QString WorkViewer::viewerPageUrl() const
{
    if (m_profile.recovery == PageRecovery::restartWatch)
        return m_pageUrl.value_or(QString());
    const bool weak = isWeakMachine(m_ctx.settings.hardware ? m_ctx.settings.hardware() : HardwareReport{});
    const QString query
        = m_reducedQuality ? QStringLiteral("quality=minimal") : m_ctx.settings.quality.queryParam(weak);
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port.value_or(0)) + QStringLiteral("/?")
           + query;
}

void WorkViewer::applyViewSettings()
{
    if (!m_pageReady)
        return;
    const MachineViewLevel level = m_ctx.settings.machineView.level();
    runJs(m_ctx.settings.machineView.jsCall());
    if (m_profile.levelFraming)
        if (const QString framing = m_profile.levelFraming(level); !framing.isEmpty())
            runJs(framing);
}

void WorkViewer::applyRenderQuality()
{
    if (m_pageReady)
        runJs(m_ctx.settings.quality.jsCall());
}

void WorkViewer::scheduleViewerRetry(int attempt, std::function<void(std::function<void()>)> afterStep)
{
    if (!m_mounted)
        return;
    m_recovery.beginRetry(m_ctx.clock);
    m_controller = nullptr;
    rebuild();
    const core::Milliseconds delay(attempt > 1 ? 1500 : 450);
    m_recovery.retryTimer = m_ctx.clock.singleShot(delay, guarded([this, afterStep] {
                                                       m_recovery.retryTimer = 0;
                                                       auto finish = guarded([this] {
                                                           m_recovery.retrying = false;
                                                           rebuild();
                                                       });
                                                       if (!afterStep) {
                                                           finish();
                                                           return;
                                                       }
                                                       // An after-step that fails still lets the new web view
                                                       // be built.
                                                       try {
                                                           afterStep(finish);
                                                       } catch (...) {
                                                           finish();
                                                       }
                                                   }));
}

void WorkViewer::reloadViewerPage()
{
    if (!m_mounted || (m_profile.recovery == PageRecovery::reloadPage && !m_port))
        return;
    m_controller = nullptr;
    cancel(m_glbTimer);
    cancel(m_loadingTimer);
    m_pageReady = false;
    m_glbReady = false;
    m_deadMessage.reset();
    rebuild();
    scheduleViewerRetry(m_deaths,
                        [this](std::function<void()> done) { afterViewerRecreate(std::move(done)); });
}

void WorkViewer::afterViewerRecreate(std::function<void()> done)
{
    recheckViewerServer(guarded([this, done] {
        if (m_profile.recovery == PageRecovery::reloadPage)
            m_pageUrl = viewerPageUrl();
        rebuild();
        startViewerWatchdogs();
        done();
    }));
}

void WorkViewer::recheckViewerServer(std::function<void()> done)
{
    if (!m_server) {
        m_serverCheck = QStringLiteral("server assente, riaperto");
        startServer(done);
        return;
    }
    m_ctx.probe(m_server->server().baseUrl(), guarded([this, done](bool alive) {
                    if (alive) {
                        m_serverCheck = QStringLiteral("ok");
                        done();
                        return;
                    }
                    m_serverCheck = QStringLiteral("MUTO, riaperto");
                    m_server->close();
                    m_server.reset();
                    startServer(done);
                }));
}

void WorkViewer::startViewerWatchdogs()
{
    m_watchStart = m_ctx.clock.monotonicMs();
    if (m_profile.recovery == PageRecovery::restartWatch)
        m_glbReady = false;
    cancel(m_loadingTimer);
    m_loadingTimer = m_ctx.clock.singleShot(kLoading, guarded([this] {
                                                m_loadingTimer = 0;
                                                onViewerLoadingTimeout();
                                            }));
    cancel(m_glbTimer);
    m_glbExtended = false;
    m_stats.reset(*m_watchStart);
    m_glbTimer = m_ctx.clock.singleShot(kGlbPeriod, guarded([this] {
                                            m_glbTimer = 0;
                                            checkGlbReady();
                                        }));
    armMuteViewerWatchdog();
}

void WorkViewer::onViewerLoadingTimeout()
{
    if (m_pageReady)
        return;
    m_pageReady = true;
    rebuild();
}

void WorkViewer::armMuteViewerWatchdog()
{
    cancel(m_recovery.muteTimer);
    m_recovery.muteTimer = m_ctx.clock.singleShot(
        kMute, guarded([this] {
            m_recovery.muteTimer = 0;
            if (!m_stats.empty() || !m_server)
                return;
            m_ctx.probe(
                m_server->server().baseUrl(), guarded([this](bool alive) {
                    if (!m_stats.empty() || !alive || m_recovery.urlReloads >= 2)
                        return;
                    ++m_recovery.urlReloads;
                    log(QStringLiteral(
                            "⚠️ vista 3D muta da 8s col server in ascolto: le ridò l'URL (rilancio ")
                        + QString::number(m_recovery.urlReloads) + QLatin1Char(')'));
                    if (m_controller) {
                        const QString url = viewerPageUrl();
                        if (!url.isEmpty())
                            m_controller->load(url);
                    }
                    armMuteViewerWatchdog();
                }));
        }));
}

void WorkViewer::checkGlbReady()
{
    if (!m_mounted || m_glbReady)
        return;
    const std::int64_t elapsed = m_watchStart ? m_ctx.clock.monotonicMs() - *m_watchStart : 0;
    auto rearm = [this] {
        m_glbTimer = m_ctx.clock.singleShot(kGlbPeriod, guarded([this] {
                                                m_glbTimer = 0;
                                                checkGlbReady();
                                            }));
    };
    if (shouldRestartGlbWatch(m_sleepRestarts, elapsed)) {
        ++m_sleepRestarts;
        m_watchStart = m_ctx.clock.monotonicMs();
        m_stats.reset(*m_watchStart);
        m_glbExtended = false;
        rearm();
        return;
    }
    auto reason = [this](const QString& label) {
        return QStringLiteral("GLB non pronto in 150s")
               + (m_glbExtended ? QStringLiteral(" (+ proroga)") : QString()) + QStringLiteral(" · ") + label;
    };
    if (m_profile.recovery == PageRecovery::restartWatch) {
        if (m_stats.empty() || m_glbExtended) {
            const QString label = m_stats.empty()         ? QStringLiteral("pagina mai chiesta")
                                  : m_stats.modelServed() ? QStringLiteral("modello servito, pagina muta")
                                                          : QStringLiteral("JS fermo a metà");
            handleViewerDeath(reason(label));
            return;
        }
        m_glbExtended = true;
        rearm();
        return;
    }
    runJs(QStringLiteral("window.__glbPhase ? window.__glbPhase() : null"), true,
          guarded([this, reason, rearm](ScriptValue phase) {
              runJs(QStringLiteral("window.__glbAlive ? window.__glbAlive() : false"), true,
                    guarded([this, reason, rearm, phase](ScriptValue alive) {
                        if (m_glbReady)
                            return;
                        QString label;
                        if (phase && phase->typeId() == QMetaType::QString && !phase->toString().isEmpty())
                            label = phase->toString();
                        else
                            label = m_stats.empty() ? QStringLiteral("pagina mai chiesta")
                                                    : QStringLiteral("JS mai partito");
                        const bool isAlive = alive && alive->typeId() == QMetaType::Bool && alive->toBool();
                        if (!isAlive || m_glbExtended) {
                            handleViewerDeath(reason(label));
                            return;
                        }
                        m_glbExtended = true;
                        rearm();
                    }));
          }));
}

QString WorkViewer::describeViewerServer() const
{
    if (!m_server)
        return viewer::describeViewerServer(std::nullopt, 0, m_serverCheck, m_recovery.urlReloads);
    return viewer::describeViewerServer(m_server->port(), m_server->server().socketCount(), m_serverCheck,
                                        m_recovery.urlReloads);
}

void WorkViewer::handleViewerDeath(const QString& reason, std::optional<bool> crashed)
{
    if (!m_mounted)
        return;
    if (m_host.inFront && !m_host.inFront()) {
        log(QStringLiteral("↩️ 3D ") + m_profile.leavingName
            + QStringLiteral(": processo web finito mentre la vista usciva — nessun rapporto"));
        return;
    }
    cancel(m_glbTimer);
    ++m_deaths;
    QString deathText = reason + QStringLiteral(" (morte ") + QString::number(m_deaths)
                        + QStringLiteral(") · ") + m_stats.summary();
    deathText += m_profile.recovery == PageRecovery::restartWatch
                     ? urlReloadPart(m_recovery.urlReloads)
                     : QStringLiteral(" · ") + describeViewerServer();
    reportWebViewDeath(deathText, crashed);
    const ViewerDeathAction action = deathAction(m_deaths);
    if (action == ViewerDeathAction::giveUp) {
        m_deadMessage = m_ctx.translate(QStringLiteral("ui.viewer3d_dead"));
        rebuild();
        return;
    }
    if (m_profile.recovery == PageRecovery::restartWatch) {
        m_pageReady = false;
        rebuild();
        scheduleViewerRetry(m_deaths, [this](std::function<void()> done) {
            startViewerWatchdogs();
            done();
        });
        return;
    }
    if (action == ViewerDeathAction::recreateReduced) {
        m_reducedQuality = true;
        if (m_host.snackBar)
            m_host.snackBar(m_ctx.translate(QStringLiteral("ui.viewer3d_reduced")), 6000);
    }
    reloadViewerPage();
}

void WorkViewer::reportWebViewDeath(const QString& deathText, std::optional<bool> crashed)
{
    try {
        DeathFacts f;
        f.label = m_profile.deathLabel;
        f.crashed = crashed;
        f.deathText = deathText;
        f.qualityName = valueName(m_ctx.settings.quality.level());
        f.viewName = valueName(m_ctx.settings.machineView.level());
        if (m_watchStart)
            f.aliveSeconds = (m_ctx.clock.monotonicMs() - *m_watchStart) / 1000;
        const HardwareReport hw = m_ctx.settings.hardware ? m_ctx.settings.hardware() : HardwareReport{};
        f.hardwareSummary = hw.ready ? hw.summary : QString();
        f.webViewVersion = m_ctx.webViewVersion;
        f.platform = m_ctx.platform;
        const QString report = describeViewerDeath(f);
        log(QStringLiteral("⚠️ ") + report);
        if (m_ctx.breadcrumb)
            m_ctx.breadcrumb(QStringLiteral("viewer.dead"));
        if (m_ctx.reportWarning)
            m_ctx.reportWarning(report);
    } catch (const std::exception& e) {
        log(QStringLiteral("reportWebViewDeath: non riuscito a raccontare la morte: ")
            + QString::fromUtf8(e.what()));
    }
}

void WorkViewer::onWebViewCreated(PageController* controller)
{
    if (!m_mounted)
        return;
    m_controller = controller;
    controller->resumeTimers();
    if (m_host.onWebViewCreated)
        m_host.onWebViewCreated();
}

void WorkViewer::onWebViewGone(PageController* controller)
{
    if (controller && controller == m_controller)
        m_controller = nullptr;
}

void WorkViewer::onLoadProgress(int percent)
{
    if (percent > 99)
        onPageLoaded();
}

void WorkViewer::onLoadFinished() { onPageLoaded(); }

void WorkViewer::onPageLoaded()
{
    if (!m_mounted || m_pageReady)
        return;
    m_pageReady = true;
    m_loadFailureRetries = 0;
    rebuild();
    for (const QString& script : m_profile.loadScripts)
        runJs(script);
    if (m_profile.pageTexts)
        runJs(setI18nScript(m_profile.pageTexts(m_ctx.translate)));
    // The machine screens stand their own readout over the view, the one the
    // panel agrees with at every frame; the page's own lags behind by its
    // frame time under software GL, so two readouts over one view would
    // show two positions.
    if (m_profile.underPanel)
        runJs(QStringLiteral("window.setPageReadout && window.setPageReadout(false)"));
    applyRenderQuality();
    applyViewSettings();
    probeViewerGpu();
    if (m_profile.underPanel && m_host.onPageReady)
        m_host.onPageReady();
}

void WorkViewer::probeViewerGpu()
{
    runJs(QStringLiteral("window.getGpuInfo && window.getGpuInfo()"), true,
          guarded([this](ScriptValue answer) {
              const QString gpu
                  = answer && answer->isValid() && !answer->isNull() ? answer->toString() : QString();
              log(m_profile.gpuPrefix + (answer ? gpu : QStringLiteral("null")));
              if (m_ctx.gpuReported && !gpu.isEmpty() && gpu != QLatin1String("?")
                  && gpu != QLatin1String("false"))
                  m_ctx.gpuReported(gpu);
              if (m_profile.underPanel)
                  m_ctx.settings.machineView.refreshDefault();
          }));
}

void WorkViewer::onLoadError(const QString& url, bool mainFrame, const QString& description,
                             const QString& type)
{
    if (!m_mounted)
        return;
    // An action refused as a navigation was handled when it was requested:
    // its load error must not carry it out a second time.
    if (isActionUrl(url))
        return;
    const QString& name = m_profile.logName;
    if (!mainFrame) {
        log(name + QStringLiteral(" error [") + type + QStringLiteral("]: ") + description);
        return;
    }
    if (m_loadFailureRetries < 3 && m_pageUrl) {
        ++m_loadFailureRetries;
        log(QLatin1Char('[') + name + QStringLiteral("] load fallito (") + description
            + QStringLiteral(") → retry ") + QString::number(m_loadFailureRetries));
        PageController* controller = m_controller;
        const int generation = m_recovery.webViewGeneration;
        m_ctx.clock.singleShot(kReload, guarded([this, controller, generation] {
                                   // Only the web view that failed, if it is still the current one.
                                   if (controller && controller == m_controller
                                       && generation == m_recovery.webViewGeneration && m_pageUrl)
                                       controller->load(*m_pageUrl);
                               }));
        return;
    }
    m_deadMessage = QStringLiteral("Viewer 3D: ") + description;
    rebuild();
}

void WorkViewer::onConsoleMessage(const QString& message) { log(m_profile.consolePrefix + message); }

void WorkViewer::onRenderProcessGone(bool crashed) { handleViewerDeath(m_profile.renderGoneReason, crashed); }

void WorkViewer::onContentProcessTerminated() { handleViewerDeath(m_profile.contentGoneReason); }

bool WorkViewer::isActionUrl(const QString& url) const
{
    return url.startsWith(m_profile.actionScheme + QStringLiteral("://"));
}

bool WorkViewer::isOwnPage(const QString& url) const
{
    const QUrl u(url);
    if (!u.isValid() || !m_pageUrl)
        return false;
    const QString origin
        = u.scheme() + QStringLiteral("://") + u.host() + QLatin1Char(':') + QString::number(u.port());
    return u.scheme() == QLatin1String("http") && origin == ownOrigin();
}

void WorkViewer::onUserClick() { m_clickMs = m_ctx.clock.monotonicMs(); }

bool WorkViewer::onNavigationRequest(const QString& url, bool mainFrame, bool linkClicked)
{
    if (isActionUrl(url)) {
        if (m_mounted)
            handleAction(url);
        return false;
    }
    if (url == QLatin1String("about:blank") || isOwnPage(url))
        return true;
    // A page may not send the user to the browser by itself: a link followed
    // right after a click, one click for one address.
    const bool clicked = linkClicked && m_clickMs && m_ctx.clock.monotonicMs() - *m_clickMs <= kClickToLinkMs;
    if (clicked && mainFrame && m_host.openExternally && url.startsWith(QLatin1String("https://"))) {
        m_clickMs.reset();
        m_host.openExternally(url);
    }
    log(QLatin1Char('[') + m_profile.logName + QStringLiteral("] navigazione rifiutata: ") + url);
    return false;
}

void WorkViewer::onSchemeRequest(const QString& url, const QString& initiatorOrigin)
{
    if (!m_mounted || !isActionUrl(url) || initiatorOrigin != ownOrigin())
        return;
    handleAction(url);
}

void WorkViewer::onHandlerCall(const QString& name, const QVariantList& arguments, const QString& pageUrl)
{
    if (!m_mounted || name != m_profile.actionHandler || !isOwnPage(pageUrl))
        return;
    if (arguments.isEmpty() || arguments.front().typeId() != QMetaType::QString)
        return;
    handleAction(arguments.front().toString());
}

void WorkViewer::modelReady()
{
    if (m_ctx.breadcrumb)
        m_ctx.breadcrumb(QStringLiteral("viewer.ready"));
    m_glbReady = true;
    cancel(m_glbTimer);
}

void WorkViewer::handleAction(const QString& url)
{
    // Every page reports its loaded model by the same action, whatever else
    // its machine makes of it.
    if (url == m_profile.actionScheme + QStringLiteral("://glb-ready"))
        modelReady();
    if (pageActions)
        pageActions(url);
}

void WorkViewer::retryAfterError()
{
    if (!m_profile.retryWhenDead || !m_mounted)
        return;
    m_deaths = 0;
    m_reducedQuality = false;
    // A retry starts over: the load errors of the old page no longer count.
    m_loadFailureRetries = 0;
    if (!m_port) {
        // The server never started: start it again rather than do nothing.
        m_deadMessage.reset();
        m_server.reset();
        rebuild();
        startServer();
        return;
    }
    reloadViewerPage();
}

void WorkViewer::retryWebViewCreation()
{
    if (!m_mounted)
        return;
    m_recovery.forgetCreationFailures(m_ctx.failureCount());
    rebuild();
    scheduleViewerRetry();
}

void WorkViewer::dispose()
{
    if (!m_started || !m_mounted)
        return;
    if (m_controller)
        m_controller->resumeTimers();
    m_mounted = false;
    m_qualitySub.reset();
    m_viewSub.reset();
    if (m_queue)
        m_queue->dispose();
    cancel(m_glbTimer);
    cancel(m_loadingTimer);
    cancel(m_recovery.retryTimer);
    cancel(m_recovery.muteTimer);
    closeWebView(m_spaceMouse.get(), m_server.get(), m_failureSub, m_controller);
}

}  // namespace dorvilex::viewer

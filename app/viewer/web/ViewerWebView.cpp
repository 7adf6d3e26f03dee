#include "app/viewer/web/ViewerWebView.h"

#include "app/core/webview/WebViewEnvironmentService.h"
#include "app/viewer/bridge/PageActions.h"

#include <QChildEvent>
#include <QFile>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

#include <algorithm>

namespace dorvilex::viewer {

namespace {

QWebEngineProfile* profile()
{
    QWebEngineProfile* p = core::WebViewEnvironmentService::environment();
    return p ? p : QWebEngineProfile::defaultProfile();
}

struct SchemeRoute {
    QPointer<QObject> owner;
    std::function<void(const QString&, const QString&)> route;
};

std::multimap<QString, SchemeRoute>& routes()
{
    static std::multimap<QString, SchemeRoute> r;
    return r;
}

// One handler per profile and scheme. It answers every request at once with
// an empty body and hands the URL to the viewer of the requesting origin.
class ActionSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QString url = job->requestUrl().toString(QUrl::FullyEncoded);
        const QUrl initiator = job->initiator();
        const QString origin = initiator.scheme() + QStringLiteral("://") + initiator.host()
                               + QLatin1Char(':') + QString::number(initiator.port());
        job->fail(QWebEngineUrlRequestJob::RequestAborted);
        auto [first, last] = routes().equal_range(origin);
        for (auto it = first; it != last; ++it)
            if (it->second.owner && it->second.route)
                it->second.route(url, origin);
    }
};

void installSchemeHandlers(QWebEngineProfile* p)
{
    if (p->property("dorvilexActionSchemes").toBool())
        return;
    p->setProperty("dorvilexActionSchemes", true);
    auto* handler = new ActionSchemeHandler(p);
    for (const QString& name : engineActionSchemes())
        p->installUrlSchemeHandler(name.toLatin1(), handler);
}

QString bootstrapScript()
{
    QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString source = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    source += QStringLiteral(R"JS(
(function () {
  if (window.dorvilexHandlers || typeof QWebChannel === 'undefined' || !window.qt) return;
  var bridge = null, waiting = [];
  window.dorvilexHandlers = {
    callHandler: function (name) {
      var args = Array.prototype.slice.call(arguments, 1);
      if (bridge) bridge.call(name, args); else waiting.push([name, args]);
    }
  };
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.dorvilexBridge;
    waiting.forEach(function (w) { bridge.call(w[0], w[1]); });
    waiting = [];
  });
})();
)JS");
    return source;
}

// Scripts of the queue and the queries, answered once even when the page
// goes away first: every open evaluation then completes with no value.
class WebPageController : public PageController {
public:
    explicit WebPageController(QWebEnginePage* page) : m_page(page) {}
    ~WebPageController() override
    {
        auto open = std::move(m_open);
        for (auto& [id, done] : open)
            done(std::nullopt);
    }
    void evaluate(const QString& script, ScriptDone done) override
    {
        if (!m_page) {
            done(std::nullopt);
            return;
        }
        const quint64 id = ++m_next;
        m_open.emplace(id, std::move(done));
        std::weak_ptr<int> alive = m_alive;
        m_page->runJavaScript(script, QWebEngineScript::MainWorld, [this, alive, id](const QVariant& value) {
            if (alive.expired())
                return;
            auto it = m_open.find(id);
            if (it == m_open.end())
                return;
            ScriptDone d = std::move(it->second);
            m_open.erase(it);
            d(value.isValid() ? ScriptValue(value) : std::nullopt);
        });
    }
    void load(const QString& url) override
    {
        if (m_page)
            m_page->load(QUrl(url));
    }
    void resumeTimers() override
    {
        if (m_page)
            m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    }

private:
    QPointer<QWebEnginePage> m_page;
    std::map<quint64, ScriptDone> m_open;
    quint64 m_next = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace

int pageFrameRate()
{
    static const int rate = [] {
        bool ok = false;
        const int r = qEnvironmentVariableIntValue("DORVILEX_FRAME_RATE", &ok);
        return ok && r > 0 ? std::min(r, 60) : 0;
    }();
    return rate;
}

void registerSchemeRoute(const QString& origin, QObject* owner,
                         std::function<void(const QString& url, const QString& origin)> route)
{
    auto& r = routes();
    for (auto it = r.begin(); it != r.end();)
        it = it->second.owner ? std::next(it) : r.erase(it);
    r.emplace(origin, SchemeRoute{owner, std::move(route)});
}

ViewerPage::ViewerPage(QWebEngineProfile* profile, WebViewEvents* events, QObject* parent)
    : QWebEnginePage(profile, parent), m_events(events)
{
}

bool ViewerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!m_events->navigationRequest)
        return false;
    return m_events->navigationRequest(url.toString(QUrl::FullyEncoded), isMainFrame,
                                       type == NavigationTypeLinkClicked);
}

void ViewerPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                          const QString&)
{
    if (m_events->consoleMessage)
        m_events->consoleMessage(message);
}

HandlerBridge::HandlerBridge(QWebEnginePage* page, QStringList handlers, WebViewEvents* events,
                             QObject* parent)
    : QObject(parent), m_page(page), m_handlers(std::move(handlers)), m_events(events)
{
}

void HandlerBridge::call(const QString& name, const QVariantList& args)
{
    if (!m_page || !m_handlers.contains(name) || !m_events->handlerCall)
        return;
    m_events->handlerCall(name, args, m_page->url().toString(QUrl::FullyEncoded));
}

ViewerWebView::ViewerWebView(const WebViewOptions& options, WebViewEvents events, QWidget* parent)
    : QWebEngineView(parent), m_key(options.key), m_events(std::move(events))
{
    setObjectName(QStringLiteral("viewerWebView_") + options.key);
    QWebEngineProfile* p = profile();
    installSchemeHandlers(p);
    auto* page = new ViewerPage(p, &m_events, this);
    page->setBackgroundColor(options.background);
    QWebEngineSettings* s = page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    // Every page comes over http from 127.0.0.1: no page reads local files.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !options.mediaWithoutGesture);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, true);
    s->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, true);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, options.fullScreenSupport);
    setPage(page);

    if (const int rate = pageFrameRate(); rate > 0) {
        // Before the page's own scripts, which read it as they start their frame loop.
        QWebEngineScript pace;
        pace.setName(QStringLiteral("dorvilexFrameRate"));
        pace.setInjectionPoint(QWebEngineScript::DocumentCreation);
        pace.setWorldId(QWebEngineScript::MainWorld);
        pace.setSourceCode(QStringLiteral("window.__dorvilexFrameRate = %1;").arg(rate));
        page->scripts().insert(pace);
    }
    if (!options.handlers.isEmpty()) {
        m_channel = new QWebChannel(this);
        m_channel->registerObject(QStringLiteral("dorvilexBridge"),
                                  new HandlerBridge(page, options.handlers, &m_events, m_channel));
        page->setWebChannel(m_channel, QWebEngineScript::MainWorld);
        QWebEngineScript boot;
        boot.setName(QStringLiteral("dorvilexHandlers"));
        boot.setInjectionPoint(QWebEngineScript::DocumentCreation);
        boot.setWorldId(QWebEngineScript::MainWorld);
        boot.setSourceCode(bootstrapScript());
        page->scripts().insert(boot);
    }

    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && m_events.loadFinished)
            m_events.loadFinished();
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && m_events.loadError)
            m_events.loadError(info.url().toString(QUrl::FullyEncoded), true, info.errorString(),
                               QString::number(info.errorCode()));
    });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int p) {
        if (m_events.loadProgress)
            m_events.loadProgress(p);
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status == QWebEnginePage::CrashedTerminationStatus
                    || status == QWebEnginePage::AbnormalTerminationStatus) {
                    if (m_events.renderProcessGone)
                        m_events.renderProcessGone(status == QWebEnginePage::CrashedTerminationStatus);
                } else if (m_events.contentProcessTerminated) {
                    m_events.contentProcessTerminated();
                }
            });

    if (QWidget* surface = focusProxy())
        surface->installEventFilter(this);

    m_controller = std::make_unique<WebPageController>(page);
    if (m_events.created)
        m_events.created(m_controller.get());
    if (!options.html.isEmpty())
        page->setHtml(options.html, QUrl(QStringLiteral("about:blank")));
    else if (!options.url.isEmpty())
        page->load(QUrl(options.url));
}

bool ViewerWebView::event(QEvent* event)
{
    // The surface that takes the page's input is made with the page, and again after a render process.
    if (event->type() == QEvent::ChildPolished)
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    return QWebEngineView::event(event);
}

bool ViewerWebView::eventFilter(QObject* watched, QEvent* event)
{
    // Only input the window system delivered: a click a script dispatches never reaches a widget.
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonRelease || type == QEvent::TouchEnd) && m_events.userClick)
        m_events.userClick();
    return QWebEngineView::eventFilter(watched, event);
}

ViewerWebView::~ViewerWebView()
{
    // Open evaluations complete before the page goes.
    m_controller.reset();
}

}  // namespace dorvilex::viewer

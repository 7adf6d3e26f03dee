#include "app/viewer/web/HostedWebView.h"

#include "app/core/base/Log.h"
#include "app/core/webview/WebViewEnvironmentService.h"
#include "app/viewer/bridge/PageActions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <QWheelEvent>

namespace dorvilex::viewer {

namespace {

constexpr char kHostProgram[] = "dorvilex-viewer-host";
// A host that has not said hello by then will not: it is stopped and counts as ended.
constexpr int kHelloTimeoutMs = 30000;
bool s_unusable = false;

QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return raw.toHex();
}

// Compares the whole secret whatever the first difference.
bool sameSecret(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

class HostPageController : public PageController {
public:
    explicit HostPageController(int view) : m_view(view) {}
    ~HostPageController() override { failAll(); }
    void evaluate(const QString& script, ScriptDone done) override
    {
        if (m_dead) {
            done(std::nullopt);
            return;
        }
        const qulonglong id = ++m_next;
        m_open.emplace(id, std::move(done));
        ViewerHostLink::instance().send({QString::fromLatin1(host::to_host::evaluate),
                                         {{"view", m_view}, {"id", id}, {"script", script}}});
    }
    void load(const QString& url) override
    {
        if (!m_dead)
            ViewerHostLink::instance().send(
                {QString::fromLatin1(host::to_host::load), {{"view", m_view}, {"url", url}}});
    }
    void resumeTimers() override
    {
        if (!m_dead)
            ViewerHostLink::instance().send(
                {QString::fromLatin1(host::to_host::resumeTimers), {{"view", m_view}}});
    }
    void answered(qulonglong id, ScriptValue value)
    {
        auto it = m_open.find(id);
        if (it == m_open.end())
            return;
        ScriptDone done = std::move(it->second);
        m_open.erase(it);
        done(std::move(value));
    }
    // Every open evaluation completes with no value, as when a page goes away.
    void failAll()
    {
        m_dead = true;
        auto open = std::move(m_open);
        m_open.clear();
        for (auto& [id, done] : open)
            done(std::nullopt);
    }

private:
    int m_view;
    std::map<qulonglong, ScriptDone> m_open;
    qulonglong m_next = 0;
    bool m_dead = false;
};

}  // namespace

QString viewerHostProgram()
{
    const QString named = qEnvironmentVariable("DORVILEX_VIEWER_HOST");
    if (!named.isEmpty())
        return named;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromLatin1(kHostProgram);
}

bool viewerPagesHosted()
{
    if (qEnvironmentVariable("DORVILEX_VIEWER_IN_PROCESS") == QLatin1String("1") || s_unusable)
        return false;
    // The host keeps its windows out of sight at a far-off position, which X11
    // allows; elsewhere the pages stay here.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    static bool logged = false;
    if (!QFileInfo(viewerHostProgram()).isExecutable()) {
        if (!logged)
            core::debugLog("🌐 host dei viewer assente (" + viewerHostProgram().toStdString()
                           + "): le pagine 3D girano nel processo dell'applicazione");
        logged = true;
        return false;
    }
    return true;
}

bool workPagesHosted()
{
    return qEnvironmentVariable("DORVILEX_VIEWER_WORK_PAGES_HOSTED") != QLatin1String("0");
}

ViewerPageView* createViewerPage(const WebViewOptions& options, WebViewEvents events)
{
    if (options.outOfProcess && viewerPagesHosted())
        return new HostedWebView(options, std::move(events));
    auto schemeRequest = events.schemeRequest;
    auto* view = new ViewerWebView(options, std::move(events));
    if (!options.schemeOrigin.isEmpty() && schemeRequest)
        registerSchemeRoute(options.schemeOrigin, view, schemeRequest);
    return view;
}

ViewerHostLink& ViewerHostLink::instance()
{
    // Owned by the application object; a page that outlives it finds a fresh, empty one.
    static QPointer<ViewerHostLink> link;
    if (!link)
        link = new ViewerHostLink;
    return *link;
}

ViewerHostLink::ViewerHostLink() : QObject(QCoreApplication::instance()) {}

ViewerHostLink::~ViewerHostLink()
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

bool ViewerHostLink::unusable() { return s_unusable; }

qint64 ViewerHostLink::hostPid() const
{
    return m_process && m_process->state() == QProcess::Running ? m_process->processId() : 0;
}

void ViewerHostLink::start()
{
    m_token = randomHex(32);
    m_greeted = false;
    m_reader = host::Reader{};
    m_server = new QLocalServer(this);
    // Only this user may open the socket; the name is not guessable, and the
    // first peer must prove it is our child with the token it was given.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QStringLiteral("dorvilex-viewer-") + QString::fromLatin1(randomHex(16));
    if (!m_server->listen(name)) {
        core::debugLog("⚠️ host dei viewer: socket non aperto (" + m_server->errorString().toStdString()
                       + ")");
        delete m_server;
        m_server = nullptr;
        s_unusable = true;
        QTimer::singleShot(0, this, [this] { lost(QStringLiteral("socket non aperto"), false); });
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &ViewerHostLink::onConnection);

    m_process = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(host::kTokenVariable), QString::fromLatin1(m_token));
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    QProcess* process = m_process;
    connect(m_process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || process != m_process)
            return;
        core::debugLog("⚠️ host dei viewer non avviabile (" + process->errorString().toStdString()
                       + "): le pagine 3D tornano nel processo dell'applicazione");
        s_unusable = true;
        lost(QStringLiteral("non avviato"), false);
    });
    connect(m_process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        if (process != m_process)
            return;
        lost(QStringLiteral("processo finito"), status == QProcess::CrashExit || code != 0);
    });
    core::debugLog("🌐 host dei viewer avviato: le pagine 3D girano in un processo a parte");
    // The host learns the same action schemes as this process, before its web engine starts.
    QStringList schemes;
    for (const QString& s : engineActionSchemes())
        schemes << s;
    m_process->start(viewerHostProgram(),
                     {QStringLiteral("--socket"), m_server->fullServerName(), QStringLiteral("--storage"),
                      core::WebViewEnvironmentService::userDataFolder() + QStringLiteral("/viewer-host"),
                      QStringLiteral("--schemes"), schemes.join(QLatin1Char(','))});
    QTimer::singleShot(kHelloTimeoutMs, this, [this, process] {
        if (process == m_process && !m_greeted)
            lost(QStringLiteral("muto"), true);
    });
}

void ViewerHostLink::onConnection()
{
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        if (m_socket) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        m_socket = peer;
        connect(peer, &QLocalSocket::readyRead, this, &ViewerHostLink::onReadable);
        connect(peer, &QLocalSocket::disconnected, this, [this, peer] {
            if (peer == m_socket)
                lost(QStringLiteral("socket chiuso"), true);
        });
        onReadable();
    }
}

void ViewerHostLink::onReadable()
{
    if (!m_socket)
        return;
    QPointer<QLocalSocket> socket = m_socket;
    m_reader.append(m_socket->readAll());
    while (socket && socket == m_socket) {
        std::optional<host::Message> message = m_reader.next();
        if (!message)
            break;
        if (!m_greeted) {
            // The first message must be the hello with our child's token, or the peer goes.
            if (message->type != QLatin1String(host::to_app::hello)
                || !sameSecret(message->fields.value(QStringLiteral("token")).toByteArray(), m_token)) {
                core::debugLog("⚠️ host dei viewer: peer senza il segreto, respinto");
                m_socket = nullptr;
                socket->abort();
                socket->deleteLater();
                return;
            }
            m_greeted = true;
            m_server->close();
            for (const QByteArray& frame : m_waiting)
                m_socket->write(frame);
            m_waiting.clear();
            continue;
        }
        dispatch(*message);
    }
    if (m_reader.failed() && socket == m_socket)
        lost(QStringLiteral("messaggio illeggibile"), true);
}

void ViewerHostLink::dispatch(const host::Message& message)
{
    auto it = m_views.find(message.fields.value(QStringLiteral("view")).toInt());
    if (it == m_views.end() || !it->second)
        return;
    it->second->receive(message);
}

void ViewerHostLink::send(const host::Message& message)
{
    const QByteArray frame = host::encode(message);
    if (m_socket && m_greeted)
        m_socket->write(frame);
    else if (m_process)
        m_waiting.push_back(frame);
}

int ViewerHostLink::attach(HostedWebView* view)
{
    if (!m_process)
        start();
    const int id = ++m_nextView;
    m_views.emplace(id, view);
    return id;
}

void ViewerHostLink::detach(int view)
{
    if (m_views.erase(view) > 0 && m_process)
        send({QString::fromLatin1(host::to_host::close), {{"view", view}}});
}

void ViewerHostLink::lost(const QString& why, bool crashed)
{
    if (!m_process && !m_server)
        return;
    QProcess* process = m_process;
    m_process = nullptr;
    QString how = why;
    if (process) {
        process->disconnect(this);
        // A closed socket comes just before the end of the process: its status says why.
        if (process->error() == QProcess::FailedToStart) {
            // Nothing ran: no status to tell.
        } else if (process->state() != QProcess::NotRunning && !process->waitForFinished(1000)) {
            process->kill();
            process->waitForFinished(2000);
        } else if (process->exitStatus() == QProcess::CrashExit) {
            how += QStringLiteral(", per un segnale");
        } else {
            how += QStringLiteral(", codice ") + QString::number(process->exitCode());
        }
        process->deleteLater();
    }
    core::debugLog("💥 host dei viewer finito (" + how.toStdString() + "): " + std::to_string(m_views.size())
                   + " pagine 3D morte, l'applicazione continua");
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    if (m_server) {
        m_server->deleteLater();
        m_server = nullptr;
    }
    m_waiting.clear();
    auto views = std::move(m_views);
    m_views.clear();
    for (auto& [id, view] : views)
        if (view)
            view->hostLost(crashed);
}

HostedWebView::HostedWebView(const WebViewOptions& options, WebViewEvents events, QWidget* parent)
    : QWidget(parent), m_key(options.key), m_events(std::move(events)), m_background(options.background)
{
    setObjectName(QStringLiteral("viewerWebView_") + options.key);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: %1;").arg(m_background.name()));
    setFocusPolicy(Qt::StrongFocus);
    // Hover effects of the page follow the pointer without a button down.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    ViewerHostLink& link = ViewerHostLink::instance();
    m_view = link.attach(this);
    m_controller = std::make_unique<HostPageController>(m_view);
    QStringList handlers = options.handlers;
    link.send({QString::fromLatin1(host::to_host::open),
               {{"view", m_view},
                {"key", options.key},
                {"url", options.url},
                {"html", options.html},
                {"background", options.background.name(QColor::HexArgb)},
                {"fullScreen", options.fullScreenSupport},
                {"media", options.mediaWithoutGesture},
                {"handlers", handlers},
                {"origin", options.schemeOrigin},
                {"width", width()},
                {"height", height()}}});
    if (m_events.created)
        m_events.created(m_controller.get());
}

HostedWebView::~HostedWebView()
{
    static_cast<HostPageController*>(m_controller.get())->failAll();
    if (!m_gone)
        ViewerHostLink::instance().detach(m_view);
    // The picture's slot goes back to no one: the page is closed.
    m_gone = true;
    m_frame = QImage();
    m_controller.reset();
}

namespace {
// Rounded up, so that a window dragged wider does not make new memory at every step.
constexpr int kSharedFramesStep = 128;
int roundedUp(int n)
{
    return (std::max(n, 1) + kSharedFramesStep - 1) / kSharedFramesStep * kSharedFramesStep;
}

// What a picture painted from shared memory holds: its slot goes back to the
// host when the last copy of the picture goes, the memory stays mapped until then.
struct SlotHold {
    QPointer<HostedWebView> view;
    std::shared_ptr<host::SharedFrames> frames;
    int generation;
    int slot;
};
}  // namespace

void HostedWebView::ensureSharedFrames()
{
    static bool failedOnce = false;
    if (m_gone || failedOnce)
        return;
    const qsizetype needed = qsizetype(std::max(width(), 1)) * 4 * std::max(height(), 1);
    if (m_shared && m_shared->slotBytes() >= needed)
        return;
    QString error;
    std::shared_ptr<host::SharedFrames> made
        = host::SharedFrames::create(qsizetype(roundedUp(width())) * 4 * roundedUp(height()), &error);
    if (!made) {
        // The pictures then come in the socket's messages, as slowly as before.
        core::debugLog("⚠️ host dei viewer: memoria condivisa non disponibile (" + error.toStdString()
                       + "), le immagini passano dal socket");
        failedOnce = true;
        return;
    }
    m_shared = std::move(made);
    ++m_generation;
    ViewerHostLink::instance().send({QString::fromLatin1(host::to_host::frames),
                                     {{"view", m_view},
                                      {"generation", m_generation},
                                      {"name", m_shared->name()},
                                      {"slotBytes", m_shared->slotBytes()}}});
}

void HostedWebView::releaseSlot(void* info)
{
    std::unique_ptr<SlotHold> hold(static_cast<SlotHold*>(info));
    if (hold->view)
        hold->view->sendShown({{"generation", hold->generation}, {"slot", hold->slot}});
}

void HostedWebView::sendShown(QVariantMap fields)
{
    if (m_gone)
        return;
    fields.insert(QStringLiteral("view"), m_view);
    ViewerHostLink::instance().send({QString::fromLatin1(host::to_host::frameShown), std::move(fields)});
}

void HostedWebView::receiveFrame(const QVariantMap& f)
{
    if (!f.contains(QStringLiteral("pixels"))) {
        const std::optional<host::FrameLayout> layout
            = host::frameLayoutOf(f, m_shared ? m_shared->slotBytes() : 0);
        if (!layout || layout->generation != m_generation) {
            // Not whole inside its slot, or in memory this view no longer has:
            // dropped, never read. A slot of the memory in use is free again.
            const auto slot = f.value(QStringLiteral("slot")).toInt();
            if (f.value(QStringLiteral("generation")).toInt() == m_generation && slot >= 0
                && slot < host::SharedFrames::kSlots)
                sendShown({{"generation", m_generation}, {"slot", slot}});
            return;
        }
        // Painted where the host wrote it; the slot before it goes back with the old picture.
        m_frame = QImage(m_shared->slot(layout->slot), layout->width, layout->height, layout->stride,
                         host::kFrameFormat, &HostedWebView::releaseSlot,
                         new SlotHold{this, m_shared, layout->generation, layout->slot});
        ++m_frames;
        ++m_sharedFrames;
        update();
        return;
    }
    const int w = f.value(QStringLiteral("width")).toInt();
    const int h = f.value(QStringLiteral("height")).toInt();
    const QByteArray pixels = f.value(QStringLiteral("pixels")).toByteArray();
    // A picture whose bytes do not match its size is dropped, never read past its end.
    if (w > 0 && h > 0 && pixels.size() == qsizetype(w) * h * 4) {
        m_frame
            = QImage(reinterpret_cast<const uchar*>(pixels.constData()), w, h, w * 4, QImage::Format_RGB32)
                  .copy();
        ++m_frames;
        update();
    }
    sendShown({});
}

void HostedWebView::setPageBackground(const QColor& colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(m_background.name()));
    update();
    if (!m_gone)
        ViewerHostLink::instance().send({QString::fromLatin1(host::to_host::background),
                                         {{"view", m_view}, {"colour", colour.name(QColor::HexArgb)}}});
}

void HostedWebView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (!m_frame.isNull())
        painter.drawImage(QPoint(0, 0), m_frame);
}

void HostedWebView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The memory first: the host's next picture, at the new size, must fit.
    ensureSharedFrames();
    if (!m_gone)
        ViewerHostLink::instance().send({QString::fromLatin1(host::to_host::resize),
                                         {{"view", m_view}, {"width", width()}, {"height", height()}}});
}

void HostedWebView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ensureSharedFrames();
    if (!m_gone)
        ViewerHostLink::instance().send(
            {QString::fromLatin1(host::to_host::visible), {{"view", m_view}, {"shown", true}}});
}

void HostedWebView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!m_gone)
        ViewerHostLink::instance().send(
            {QString::fromLatin1(host::to_host::visible), {{"view", m_view}, {"shown", false}}});
}

void HostedWebView::forwardMouse(QMouseEvent* event)
{
    event->accept();
    if (m_gone)
        return;
    const QPointF at = event->position();
    ViewerHostLink::instance().send({QString::fromLatin1(host::to_host::mouse),
                                     {{"view", m_view},
                                      {"type", static_cast<int>(event->type())},
                                      {"x", at.x()},
                                      {"y", at.y()},
                                      {"button", static_cast<int>(event->button())},
                                      {"buttons", static_cast<int>(event->buttons())},
                                      {"modifiers", static_cast<int>(event->modifiers())}}});
}

void HostedWebView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    forwardMouse(event);
}
void HostedWebView::mouseReleaseEvent(QMouseEvent* event) { forwardMouse(event); }
void HostedWebView::mouseDoubleClickEvent(QMouseEvent* event) { forwardMouse(event); }
void HostedWebView::mouseMoveEvent(QMouseEvent* event) { forwardMouse(event); }

void HostedWebView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (m_gone)
        return;
    const QPointF at = event->position();
    ViewerHostLink::instance().send({QString::fromLatin1(host::to_host::wheel),
                                     {{"view", m_view},
                                      {"x", at.x()},
                                      {"y", at.y()},
                                      {"dx", event->angleDelta().x()},
                                      {"dy", event->angleDelta().y()},
                                      {"px", event->pixelDelta().x()},
                                      {"py", event->pixelDelta().y()},
                                      {"buttons", static_cast<int>(event->buttons())},
                                      {"modifiers", static_cast<int>(event->modifiers())}}});
}

void HostedWebView::receive(const host::Message& m)
{
    using namespace host::to_app;
    const QString& t = m.type;
    const QVariantMap& f = m.fields;
    auto text = [&f](const char* name) { return f.value(QString::fromLatin1(name)).toString(); };
    if (t == QLatin1String(host::to_app::frame)) {
        receiveFrame(f);
    } else if (t == QLatin1String(evaluated)) {
        ScriptValue value;
        if (f.value(QStringLiteral("has")).toBool())
            value = f.value(QStringLiteral("value"));
        static_cast<HostPageController*>(m_controller.get())
            ->answered(f.value(QStringLiteral("id")).toULongLong(), std::move(value));
    } else if (t == QLatin1String(loadFinished)) {
        if (m_events.loadFinished)
            m_events.loadFinished();
    } else if (t == QLatin1String(loadProgress)) {
        if (m_events.loadProgress)
            m_events.loadProgress(f.value(QStringLiteral("percent")).toInt());
    } else if (t == QLatin1String(loadError)) {
        if (m_events.loadError)
            m_events.loadError(text("url"), f.value(QStringLiteral("mainFrame")).toBool(),
                               text("description"), text("kind"));
    } else if (t == QLatin1String(console)) {
        if (m_events.consoleMessage)
            m_events.consoleMessage(text("message"));
    } else if (t == QLatin1String(renderGone)) {
        if (m_events.renderProcessGone)
            m_events.renderProcessGone(f.value(QStringLiteral("crashed")).toBool());
    } else if (t == QLatin1String(terminated)) {
        if (m_events.contentProcessTerminated)
            m_events.contentProcessTerminated();
    } else if (t == QLatin1String(navigation)) {
        const bool accept
            = m_events.navigationRequest
              && m_events.navigationRequest(text("url"), f.value(QStringLiteral("mainFrame")).toBool(),
                                            f.value(QStringLiteral("link")).toBool());
        ViewerHostLink::instance().send(
            {QString::fromLatin1(host::to_host::navigationAnswer),
             {{"view", m_view}, {"id", f.value(QStringLiteral("id"))}, {"accept", accept}}});
    } else if (t == QLatin1String(userClick)) {
        if (m_events.userClick)
            m_events.userClick();
    } else if (t == QLatin1String(handlerCall)) {
        if (m_events.handlerCall)
            m_events.handlerCall(text("name"), f.value(QStringLiteral("args")).toList(), text("pageUrl"));
    } else if (t == QLatin1String(schemeRequest)) {
        if (m_events.schemeRequest)
            m_events.schemeRequest(text("url"), text("origin"));
    } else if (t == QLatin1String(host::to_app::key)) {
        QKeyEvent event = host::keyEventOf(f);
        // Sent, not posted: a key press sent to a widget is offered to the
        // window's shortcuts first, then goes up from here as any key would.
        m_keyFromHost = true;
        QCoreApplication::sendEvent(this, &event);
        m_keyFromHost = false;
    }
}

void HostedWebView::hostLost(bool crashed)
{
    if (m_gone)
        return;
    m_gone = true;
    static_cast<HostPageController*>(m_controller.get())->failAll();
    if (m_events.renderProcessGone)
        m_events.renderProcessGone(crashed);
}

void HostedWebView::forwardKey(QKeyEvent* event)
{
    // Escape is the window's (back, close a panel); no page uses it.
    if (m_keyFromHost || m_gone || event->key() == Qt::Key_Escape) {
        // The page did not take it: on to the parents.
        event->ignore();
        return;
    }
    event->accept();
    QVariantMap fields = host::keyFields(*event);
    fields.insert(QStringLiteral("view"), m_view);
    ViewerHostLink::instance().send({QString::fromLatin1(host::to_host::key), fields});
}

void HostedWebView::keyPressEvent(QKeyEvent* event) { forwardKey(event); }
void HostedWebView::keyReleaseEvent(QKeyEvent* event) { forwardKey(event); }

}  // namespace dorvilex::viewer

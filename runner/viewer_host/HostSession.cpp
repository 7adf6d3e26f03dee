#include "runner/viewer_host/HostSession.h"

#include "runner/viewer_host/SurfaceReadback.h"

#include "app/core/base/Log.h"
#include "app/viewer/web/SharedFrames.h"
#include "app/viewer/web/ViewerWebView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <array>

#include <unistd.h>

namespace dorvilex::runner {

using viewer::host::Message;
namespace to_app = viewer::host::to_app;
namespace to_host = viewer::host::to_host;

namespace {
// A navigation the application has not answered by then is refused.
constexpr int kNavigationAnswerMs = 5000;

Message pageEvent(const char* type, int view, QVariantMap fields = {})
{
    fields.insert(QStringLiteral("view"), view);
    return Message{QString::fromLatin1(type), std::move(fields)};
}
}  // namespace

// One page's window, never on screen: the application shows the pictures
// this window sends and hands it the user's input. Keys the page did not take
// reach it as the web view's parent and go back to the application.
class HostWindow : public QWidget {
public:
    HostWindow(HostSession& session, int view) : m_session(session), m_view(view)
    {
        // Never managed as a window of its own, and out of sight.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setAttribute(Qt::WA_StyledBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setStyleSheet(QStringLiteral("background-color: %1;").arg(viewer::kViewerBackground.name()));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // No more pictures than the pages draw where a test slowed them (DORVILEX_FRAME_RATE).
        const int rate = viewer::pageFrameRate();
        m_frameMs = rate > 0 ? std::max(kFrameMs, 1000 / rate) : kFrameMs;
        m_next.setSingleShot(true);
        connect(&m_next, &QTimer::timeout, this, [this] { pump(); });
        // A look now and then, in case a drawing went by unseen; an unchanged picture is not sent.
        m_look.setInterval(kLookMs);
        connect(&m_look, &QTimer::timeout, this, [this] {
            if (m_lastGrab.elapsed() < kLookMs)
                return;
            // Drawn once more where its surface can be read, or grabbed.
            if (m_reads && m_quick) {
                m_quick->quickWindow()->update();
                return;
            }
            m_drew = true;
            schedule();
        });
        m_look.start();
        m_lastGrab.start();
        m_landing.setSingleShot(true);
        connect(&m_landing, &QTimer::timeout, this, [this] { deliverReady(); });
    }
    viewer::ViewerWebView* view = nullptr;

    void shown(const QVariantMap& f)
    {
        if (f.contains(QStringLiteral("slot"))) {
            const int slot = f.value(QStringLiteral("slot")).toInt();
            if (f.value(QStringLiteral("generation")).toInt() == m_generation && slot >= 0
                && slot < SharedFrames::kSlots)
                m_busy[static_cast<size_t>(slot)] = false;
        } else {
            m_inFlight = std::max(0, m_inFlight - 1);
        }
        deliverReady();
        schedule();
    }

    // The application's memory for this page's pictures; without it they go in the messages.
    void mapFrames(const QVariantMap& f)
    {
        QString error;
        m_shared = SharedFrames::open(f.value(QStringLiteral("name")).toString(),
                                      f.value(QStringLiteral("slotBytes")).toLongLong(), &error);
        m_generation = f.value(QStringLiteral("generation")).toInt();
        m_busy.fill(false);
        if (!m_shared)
            core::debugLog("⚠️ host dei viewer: memoria condivisa rifiutata (" + error.toStdString()
                           + ")");
        m_drew = true;
        schedule();
    }

    QWidget* surface() const { return view && view->focusProxy() ? view->focusProxy() : view; }

protected:
    void keyPressEvent(QKeyEvent* e) override { giveBack(e); }
    void keyReleaseEvent(QKeyEvent* e) override { giveBack(e); }
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        m_drew = true;
        schedule();
    }

private:
    using SharedFrames = viewer::host::SharedFrames;
    // At most sixty pictures a second, and only after the page drew.
    static constexpr int kFrameMs = 16;
    // A frame the page drew a little early on its own clock is still read where it lies.
    static constexpr int kFrameSlackMs = 4;
    // How often a marked frame is looked at until the driver is done with it.
    static constexpr int kLandingMs = 2;
    static constexpr int kLookMs = 1000;
    // Pictures sent over the socket and not yet shown: enough to hide the way back, few enough to drop stale
    // ones.
    static constexpr int kInFlight = 2;

    // The drawing surface is made again after a render process: follow it,
    // and hear when it draws (its own drawing, not the grab's).
    QQuickWidget* follow()
    {
        auto* quick = view ? view->findChild<QQuickWidget*>() : nullptr;
        if (quick != m_quick) {
            m_quick = quick;
            if (quick) {
                connect(
                    quick->quickWindow(), &QQuickWindow::afterRendering, this,
                    [this] {
                        if (!m_grabbing) {
                            m_drew = true;
                            schedule();
                        }
                    },
                    // At once, to tell the page's drawing from the grab's own.
                    Qt::DirectConnection);
                // A frame not read yet is read before the next one is drawn over it.
                connect(
                    quick->quickWindow(), &QQuickWindow::beforeFrameBegin, this,
                    [this] { deliverReady(true); }, Qt::DirectConnection);
                // The frame just drawn is read where it lies, while its surface is still current.
                connect(
                    quick->quickWindow(), &QQuickWindow::afterFrameEnd, this,
                    [this] {
                        if (!m_grabbing)
                            readDrawn();
                    },
                    Qt::DirectConnection);
            }
        }
        return quick;
    }

    void schedule()
    {
        if (!m_drew || m_next.isActive())
            return;
        // Half as long again as the last grab took, at least: the pictures never
        // take more than two thirds of this thread from the page's scripts and input.
        const int since = int(m_lastGrab.elapsed());
        m_next.start(std::max({0, m_frameMs - since, m_grabMs + m_grabMs / 2 - since}));
    }

    int freeSlot() const
    {
        for (int i = 0; i < SharedFrames::kSlots; ++i)
            if (!m_busy[static_cast<size_t>(i)])
                return i;
        return -1;
    }

    // The page's frame, read back from the surface it was just drawn on: no
    // second drawing, no conversion, and the thread goes on while the driver
    // finishes it. Where it cannot be read so, the pump takes it.
    void readDrawn()
    {
        if (!m_shared || !m_quick || !isVisible())
            return;
        if (!m_reader.mark(m_quick->size() * m_quick->devicePixelRatio()))
            return;
        m_drew = false;
        m_next.stop();
        deliverReady();
    }

    // The marked frame, once the driver is done with it, into a free slot and
    // on to the application; no sooner than the pace allows. Just before the
    // next frame is drawn over it, it is now or never: read even if the
    // driver is not done yet, so that no frame the page drew is lost.
    void deliverReady(bool beforeNext = false)
    {
        if (!m_reader.marked() || !m_shared)
            return;
        const int slot = freeSlot();
        const int since = int(m_lastGrab.elapsed());
        const int wait = std::max(m_frameMs - kFrameSlackMs, m_grabMs + m_grabMs / 2) - since;
        // No slot free: the next shown picture calls again.
        if (slot < 0)
            return;
        if (wait > 0 || (!beforeNext && !m_reader.ready())) {
            if (!beforeNext)
                m_landing.start(std::max(kLandingMs, wait));
            return;
        }
        QElapsedTimer took;
        took.start();
        const QSize size = m_reader.size();
        if (!m_reader.read(m_shared->writableSlot(slot), m_shared->slotBytes())) {
            // Gone with a resize, or failed: the pump takes the picture its slower way.
            m_drew = true;
            schedule();
            return;
        }
        m_lastGrab = took;
        m_grabMs = int(took.elapsed());
        m_reads = true;
        sendIfNew({m_generation, slot, size.width(), size.height(), size.width() * 4});
    }

    // Sends the picture in a slot unless it is the one sent last: an idle page
    // costs the application nothing.
    void sendIfNew(const viewer::host::FrameLayout& layout)
    {
        const uchar* bits = m_shared->writableSlot(layout.slot);
        const size_t sum = qHashBits(bits, size_t(layout.stride) * size_t(layout.height),
                                     qHash(QSize(layout.width, layout.height)));
        if (sum == m_lastSum && QSize(layout.width, layout.height) == m_lastSize)
            return;
        m_lastSum = sum;
        m_lastSize = QSize(layout.width, layout.height);
        m_busy[static_cast<size_t>(layout.slot)] = true;
        m_session.send(pageEvent(to_app::frame, m_view, viewer::host::fieldsOf(layout)));
    }

    void pump()
    {
        QQuickWidget* quick = follow();
        if (!m_drew || !quick || !isVisible() || quick->width() <= 0 || quick->height() <= 0)
            return;
        const int slot = m_shared ? freeSlot() : -1;
        // Every slot taken (or every turn over the socket): the next shown picture calls again.
        if (m_shared ? slot < 0 : m_inFlight >= kInFlight)
            return;
        m_drew = false;
        m_lastGrab.restart();
        m_grabbing = true;
        const QImage picture = quick->grabFramebuffer();
        m_grabbing = false;
        m_grabMs = int(m_lastGrab.elapsed());
        if (picture.isNull())
            return;
        const viewer::host::FrameLayout layout{m_generation, slot, picture.width(), picture.height(),
                                               picture.width() * 4};
        if (m_shared && qsizetype(layout.stride) * layout.height <= m_shared->slotBytes()) {
            // Into the slot, turned to the application's format on the way.
            QImage into(m_shared->writableSlot(slot), layout.width, layout.height, layout.stride,
                        viewer::host::kFrameFormat);
            {
                QPainter painter(&into);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(0, 0, picture);
            }
            sendIfNew(layout);
            return;
        }
        // Nothing new drawn, nothing sent.
        const size_t sum = qHashBits(picture.constBits(), static_cast<size_t>(picture.sizeInBytes()),
                                     qHash(picture.size()));
        if (sum == m_lastSum && picture.size() == m_lastSize)
            return;
        m_lastSum = sum;
        m_lastSize = picture.size();
        // No shared memory, or not yet room for this size: in the message.
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        ++m_inFlight;
        m_session.send(pageEvent(
            to_app::frame, m_view,
            {{"width", rgb.width()},
             {"height", rgb.height()},
             {"pixels", QByteArray(reinterpret_cast<const char*>(rgb.constBits()), rgb.sizeInBytes())}}));
    }

    void giveBack(QKeyEvent* e)
    {
        m_session.send(pageEvent(to_app::key, m_view, viewer::host::keyFields(*e)));
        e->accept();
    }
    HostSession& m_session;
    int m_view;
    QTimer m_next;
    QTimer m_look;
    QTimer m_landing;
    SurfaceReader m_reader;
    // The page's surface has been read where it lies.
    bool m_reads = false;
    QElapsedTimer m_lastGrab;
    int m_frameMs = kFrameMs;
    QPointer<QQuickWidget> m_quick;
    std::unique_ptr<SharedFrames> m_shared;
    int m_generation = 0;
    std::array<bool, SharedFrames::kSlots> m_busy{};
    int m_inFlight = 0;
    bool m_drew = true;
    bool m_grabbing = false;
    int m_grabMs = 0;
    size_t m_lastSum = 0;
    QSize m_lastSize;
};

HostSession::HostSession(const QString& socketName, QByteArray token) : m_token(std::move(token))
{
    connect(&m_socket, &QLocalSocket::readyRead, this, &HostSession::onReadable);
    connect(&m_socket, &QLocalSocket::disconnected, this, [] {
        // The application went: nothing is left to show. Chromium's own
        // teardown may hang on a broken driver, so the process does not wait for it.
        QCoreApplication::exit(0);
        QTimer::singleShot(3000, [] { ::_exit(0); });
    });
    connect(&m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
        if (m_socket.state() == QLocalSocket::UnconnectedState) {
            core::debugLog("⚠️ host dei viewer: applicazione non raggiungibile ("
                           + m_socket.errorString().toStdString() + ")");
            QCoreApplication::exit(3);
        }
    });
    m_socket.connectToServer(socketName);
    if (m_socket.waitForConnected(10000))
        send(Message{QString::fromLatin1(to_app::hello), {{"token", m_token}}});
}

HostSession::~HostSession() = default;

void HostSession::send(const Message& message)
{
    if (m_socket.state() != QLocalSocket::ConnectedState)
        return;
    m_socket.write(viewer::host::encode(message));
    m_socket.flush();
}

void HostSession::readAvailable()
{
    m_reader.append(m_socket.readAll());
    while (std::optional<Message> m = m_reader.next())
        m_pending.push_back(std::move(*m));
    if (m_reader.failed()) {
        core::debugLog("⚠️ host dei viewer: messaggio illeggibile dall'applicazione");
        QCoreApplication::exit(4);
    }
}

void HostSession::onReadable()
{
    readAvailable();
    drain();
}

void HostSession::drain()
{
    // Not while a navigation waits inside the engine: the messages keep for after it.
    if (m_asking > 0)
        return;
    while (!m_pending.empty()) {
        Message m = std::move(m_pending.front());
        m_pending.pop_front();
        handle(m);
    }
}

bool HostSession::askNavigation(int view, const QString& url, bool mainFrame, bool link)
{
    const qulonglong id = ++m_nextNavigation;
    send(pageEvent(to_app::navigation, view,
                   {{"id", id}, {"url", url}, {"mainFrame", mainFrame}, {"link", link}}));
    ++m_asking;
    std::optional<bool> answer;
    QElapsedTimer waited;
    waited.start();
    auto answerIn = [&] {
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
            if (it->type == QLatin1String(to_host::navigationAnswer)
                && it->fields.value(QStringLiteral("id")).toULongLong() == id) {
                answer = it->fields.value(QStringLiteral("accept")).toBool();
                m_pending.erase(it);
                return;
            }
    };
    answerIn();
    while (!answer && m_socket.state() == QLocalSocket::ConnectedState
           && waited.elapsed() < kNavigationAnswerMs) {
        if (m_socket.bytesAvailable() > 0
            || m_socket.waitForReadyRead(kNavigationAnswerMs - int(waited.elapsed())))
            readAvailable();
        answerIn();
    }
    --m_asking;
    if (!m_pending.empty())
        QTimer::singleShot(0, this, &HostSession::drain);
    return answer.value_or(false);
}

void HostSession::open(const QVariantMap& f)
{
    const int view = f.value(QStringLiteral("view")).toInt();
    auto window = std::make_unique<HostWindow>(*this, view);
    viewer::WebViewEvents e;
    e.loadFinished = [this, view] { send(pageEvent(to_app::loadFinished, view)); };
    e.loadProgress = [this, view](int p) { send(pageEvent(to_app::loadProgress, view, {{"percent", p}})); };
    e.loadError
        = [this, view](const QString& url, bool mainFrame, const QString& description, const QString& kind) {
              send(pageEvent(
                  to_app::loadError, view,
                  {{"url", url}, {"mainFrame", mainFrame}, {"description", description}, {"kind", kind}}));
          };
    e.consoleMessage = [this, view](const QString& m) {
        send(pageEvent(to_app::console, view, {{"message", m}}));
    };
    e.renderProcessGone = [this, view](bool crashed) {
        send(pageEvent(to_app::renderGone, view, {{"crashed", crashed}}));
    };
    e.contentProcessTerminated = [this, view] { send(pageEvent(to_app::terminated, view)); };
    e.navigationRequest = [this, view](const QString& url, bool mainFrame, bool link) {
        return askNavigation(view, url, mainFrame, link);
    };
    e.userClick = [this, view] { send(pageEvent(to_app::userClick, view)); };
    e.handlerCall = [this, view](const QString& name, const QVariantList& args, const QString& pageUrl) {
        send(pageEvent(to_app::handlerCall, view, {{"name", name}, {"args", args}, {"pageUrl", pageUrl}}));
    };
    viewer::WebViewOptions options;
    options.key = f.value(QStringLiteral("key")).toString();
    options.url = f.value(QStringLiteral("url")).toString();
    options.mediaWithoutGesture = f.value(QStringLiteral("media")).toBool();
    options.handlers = f.value(QStringLiteral("handlers")).toStringList();
    options.schemeOrigin = f.value(QStringLiteral("origin")).toString();
    options.html = f.value(QStringLiteral("html")).toString();
    options.fullScreenSupport = f.value(QStringLiteral("fullScreen")).toBool();
    if (const QColor ground(f.value(QStringLiteral("background")).toString()); ground.isValid())
        options.background = ground;
    auto* web = new viewer::ViewerWebView(options, std::move(e), window.get());
    window->view = web;
    window->layout()->addWidget(web);
    if (!options.schemeOrigin.isEmpty())
        viewer::registerSchemeRoute(
            options.schemeOrigin, web, [this, view](const QString& url, const QString& origin) {
                send(pageEvent(to_app::schemeRequest, view, {{"url", url}, {"origin", origin}}));
            });
    const int width = std::max(1, f.value(QStringLiteral("width")).toInt());
    const int height = std::max(1, f.value(QStringLiteral("height")).toInt());
    window->setGeometry(-30000, -30000, width, height);
    // Shown when the application's view is (its "visible"), as a web view there would be.
    web->setFocus();
    m_windows[view] = std::move(window);
}

void HostSession::handle(const Message& m)
{
    const int view = m.fields.value(QStringLiteral("view")).toInt();
    if (m.type == QLatin1String(to_host::open)) {
        if (m_windows.count(view) == 0)
            open(m.fields);
        return;
    }
    if (m.type == QLatin1String(to_host::quit)) {
        QCoreApplication::exit(0);
        return;
    }
    auto it = m_windows.find(view);
    if (it == m_windows.end())
        return;
    viewer::ViewerWebView* web = it->second->view;
    if (m.type == QLatin1String(to_host::close)) {
        m_windows.erase(it);
    } else if (m.type == QLatin1String(to_host::evaluate)) {
        const QVariant id = m.fields.value(QStringLiteral("id"));
        web->controller()->evaluate(
            m.fields.value(QStringLiteral("script")).toString(), [this, view, id](viewer::ScriptValue value) {
                send(pageEvent(
                    to_app::evaluated, view,
                    {{"id", id}, {"has", value.has_value()}, {"value", value.value_or(QVariant())}}));
            });
    } else if (m.type == QLatin1String(to_host::load)) {
        web->controller()->load(m.fields.value(QStringLiteral("url")).toString());
    } else if (m.type == QLatin1String(to_host::resumeTimers)) {
        web->controller()->resumeTimers();
    } else if (m.type == QLatin1String(to_host::key)) {
        QKeyEvent key = viewer::host::keyEventOf(m.fields);
        QCoreApplication::sendEvent(it->second->surface(), &key);
    } else if (m.type == QLatin1String(to_host::mouse)) {
        const QPointF at(m.fields.value(QStringLiteral("x")).toDouble(),
                         m.fields.value(QStringLiteral("y")).toDouble());
        QWidget* surface = it->second->surface();
        const auto type = static_cast<QEvent::Type>(m.fields.value(QStringLiteral("type")).toInt());
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseMove && type != QEvent::MouseButtonDblClick)
            return;
        QMouseEvent mouse(type, at, surface->mapToGlobal(at),
                          static_cast<Qt::MouseButton>(m.fields.value(QStringLiteral("button")).toInt()),
                          Qt::MouseButtons(m.fields.value(QStringLiteral("buttons")).toInt()),
                          Qt::KeyboardModifiers(m.fields.value(QStringLiteral("modifiers")).toInt()));
        QCoreApplication::sendEvent(surface, &mouse);
    } else if (m.type == QLatin1String(to_host::wheel)) {
        const QPointF at(m.fields.value(QStringLiteral("x")).toDouble(),
                         m.fields.value(QStringLiteral("y")).toDouble());
        QWidget* surface = it->second->surface();
        QWheelEvent wheel(at, surface->mapToGlobal(at),
                          QPoint(m.fields.value(QStringLiteral("px")).toInt(),
                                 m.fields.value(QStringLiteral("py")).toInt()),
                          QPoint(m.fields.value(QStringLiteral("dx")).toInt(),
                                 m.fields.value(QStringLiteral("dy")).toInt()),
                          Qt::MouseButtons(m.fields.value(QStringLiteral("buttons")).toInt()),
                          Qt::KeyboardModifiers(m.fields.value(QStringLiteral("modifiers")).toInt()),
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(surface, &wheel);
    } else if (m.type == QLatin1String(to_host::resize)) {
        const int width = std::max(1, m.fields.value(QStringLiteral("width")).toInt());
        const int height = std::max(1, m.fields.value(QStringLiteral("height")).toInt());
        it->second->resize(width, height);
    } else if (m.type == QLatin1String(to_host::frameShown)) {
        it->second->shown(m.fields);
    } else if (m.type == QLatin1String(to_host::frames)) {
        it->second->mapFrames(m.fields);
    } else if (m.type == QLatin1String(to_host::background)) {
        if (const QColor ground(m.fields.value(QStringLiteral("colour")).toString()); ground.isValid())
            web->setPageBackground(ground);
    } else if (m.type == QLatin1String(to_host::visible)) {
        it->second->setVisible(m.fields.value(QStringLiteral("shown")).toBool());
    }
}

}  // namespace dorvilex::runner

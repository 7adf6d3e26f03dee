#include "app/viewer/web/WindowLifecycle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace dorvilex::viewer {

namespace {

// The order the states are passed through.
int rank(AppLifecycleState s)
{
    switch (s) {
    case AppLifecycleState::resumed:
        return 0;
    case AppLifecycleState::inactive:
        return 1;
    case AppLifecycleState::hidden:
        return 2;
    case AppLifecycleState::paused:
    case AppLifecycleState::detached:
        break;
    }
    return 3;
}

constexpr AppLifecycleState kByRank[] = {AppLifecycleState::resumed, AppLifecycleState::inactive,
                                         AppLifecycleState::hidden, AppLifecycleState::paused};

}  // namespace

WindowLifecycle::WindowLifecycle(QWidget* within, std::function<void(AppLifecycleState)> changed)
    : m_within(within), m_changed(std::move(changed))
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this] { update(); });
    if (within)
        within->installEventFilter(this);
    attach();
    m_state = target();
}

WindowLifecycle::~WindowLifecycle() = default;

void WindowLifecycle::attach()
{
    QWidget* top = m_within ? m_within->window() : nullptr;
    QWindow* window = top ? top->windowHandle() : nullptr;
    if (window == m_window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (!window)
        return;
    // Exposure has no signal of its own: the expose events tell it.
    window->installEventFilter(this);
    connect(window, &QWindow::windowStateChanged, this, [this] { update(); });
    connect(window, &QWindow::visibleChanged, this, [this] { update(); });
}

bool WindowLifecycle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Expose) {
        update();  // isExposed() already tells the new exposure
    } else if (watched == m_within
               && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange
                   || event->type() == QEvent::WinIdChange)) {
        attach();
        update();
    }
    return QObject::eventFilter(watched, event);
}

AppLifecycleState WindowLifecycle::target() const
{
    const Qt::ApplicationState app = QGuiApplication::applicationState();
    if (app == Qt::ApplicationSuspended)
        return AppLifecycleState::paused;
    if (app == Qt::ApplicationHidden)
        return AppLifecycleState::hidden;
    if (m_window
        && (!m_window->isVisible() || !m_window->isExposed()
            || (m_window->windowStates() & Qt::WindowMinimized)))
        return AppLifecycleState::hidden;
    return app == Qt::ApplicationActive ? AppLifecycleState::resumed : AppLifecycleState::inactive;
}

void WindowLifecycle::update()
{
    const int to = rank(target());
    const QPointer<WindowLifecycle> self(this);
    while (self && rank(m_state) != to) {
        const int from = rank(m_state);
        m_state = kByRank[from < to ? from + 1 : from - 1];
        if (m_changed)
            m_changed(m_state);
    }
}

}  // namespace dorvilex::viewer

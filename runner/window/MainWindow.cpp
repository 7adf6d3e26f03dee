#include "runner/window/MainWindow.h"

#include "runner/window/WindowGeometry.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace dorvilex::runner {

MainWindow::MainWindow(AppProject project, core::Scheduler& scheduler, SpaceMouseDeviceFactory& devices)
    : m_project(std::move(project)), m_scheduler(scheduler), m_devices(devices)
{
}

MainWindow::~MainWindow() { teardown(); }

void MainWindow::teardown()
{
    m_bridge.reset();
    delete m_content.data();
}

bool MainWindow::open(const QString& title, QPoint origin, QSize size)
{
    teardown();
    hide();

    QScreen* screen = QGuiApplication::screenAt(origin);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    // Qt reports the logical DPI per device-independent pixel; the monitor's
    // own DPI is that times the pixel ratio (144 on a 150 % screen).
    const double dpi = screen ? screen->logicalDotsPerInch() * ratio : kLogicalDpi;
    const QRect geometry = toDeviceIndependent(scaledWindowRect(origin, size, dpi), ratio);

    setWindowTitle(title);
    setMinimumSize(minimumDeviceIndependentSize(ratio));
    move(geometry.topLeft());
    resize(geometry.size());

    if (!m_project.entry)
        return false;
    // Our entry point runs synchronously and may call the channels at once,
    // so the bridge answers before the application starts.
    // Active also while a window it owns (a dialog, a floating tool window)
    // has the focus: the puck still steers this window's views then.
    m_bridge = std::make_unique<SpaceMouseBridge>(m_messenger.runnerEnd(), m_devices, m_scheduler, [this] {
        for (const QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget()) {
            if (w == this)
                return true;
        }
        return false;
    });
    m_launch = core::channels::AppLaunch{m_project.arguments, &m_messenger.appEnd(), m_project.executableDir};
    QWidget* root = m_project.entry(&m_launch);
    if (!root) {
        m_bridge.reset();
        return false;
    }
    m_content = root;
    if (!layout()) {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    layout()->addWidget(root);
    root->setFocus();

    QTimer::singleShot(0, this, &MainWindow::showAfterFirstFrame);
    return true;
}

void MainWindow::showAfterFirstFrame()
{
    if (!m_content)
        return;
    // Drawing the root view once off screen is its first frame; only then
    // does the window appear, so it never shows an empty frame.
    if (QLayout* box = layout())
        box->activate();
    QImage frame(m_content->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    m_content->render(&frame);
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    show();
    emit firstFrameShown();
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (shouldStayMaximized(change->oldState(), windowState(), event->spontaneous())) {
            QTimer::singleShot(0, this, [this] { setWindowState(windowState() | Qt::WindowMaximized); });
        }
    }
    QWidget::changeEvent(event);
}

}  // namespace dorvilex::runner

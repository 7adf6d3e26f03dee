#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"
#include "app/core/channels/AppLaunch.h"
#include "app/core/channels/BinaryMessenger.h"
#include "runner/spacemouse/SpaceMouseBridge.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dorvilex::runner {

// What the window starts the application with.
struct AppProject {
    core::channels::AppMainFunction entry = nullptr;  // the application library's entry point
    std::vector<std::string> arguments;  // UTF-8, after the program name
    std::string executableDir;  // UTF-8
};

// The one top-level window. It owns the messenger, the SpaceMouse bridge and
// the application's root view, and tears them down bridge first, because the
// bridge holds channels the application listens to. It stays hidden until
// the root view has drawn its first frame.
class MainWindow final : public QWidget {
    Q_OBJECT

public:
    MainWindow(AppProject project, core::Scheduler& scheduler, SpaceMouseDeviceFactory& devices);
    ~MainWindow() override;

    // Creates the window hidden at origin and size (logical units, scaled to
    // the DPI of the screen nearest the origin), starts the application and
    // asks for its first frame. False when the application gives no root view.
    bool open(const QString& title, QPoint origin, QSize size);

    core::channels::InProcessMessenger& messenger() { return m_messenger; }
    bool hasBridge() const { return m_bridge != nullptr; }

signals:
    // The application has drawn its first frame and the window is shown.
    void firstFrameShown();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showAfterFirstFrame();
    void teardown();

    AppProject m_project;
    core::Scheduler& m_scheduler;
    SpaceMouseDeviceFactory& m_devices;
    core::channels::InProcessMessenger m_messenger;
    core::channels::AppLaunch m_launch;
    std::unique_ptr<SpaceMouseBridge> m_bridge;
    QPointer<QWidget> m_content;
};

}  // namespace dorvilex::runner

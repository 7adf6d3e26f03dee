#pragma once

#include "app/core/base/UiOnly.h"

#include "app/viewer/lifecycle/ViewerPauseSync.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

namespace dorvilex::viewer {

// The application's life-cycle state as a work screen observes it. On X11 Qt
// reports only active and inactive for the application, so the window's own
// reports count too: a minimised, hidden or unexposed window is `hidden`.
// The state moves one step at a time along resumed, inactive, hidden, paused,
// so a minimise is seen as inactive (save) then hidden (pause), and a restore
// as inactive (resume) then resumed.
class WindowLifecycle : public QObject {
    Q_OBJECT
public:
    // Follows the window that holds `within` (found again when `within` is
    // shown or moves to another window); `changed` gets each step. The owner
    // keeps it no longer than `within`'s screen wants the steps.
    WindowLifecycle(QWidget* within, std::function<void(AppLifecycleState)> changed);
    ~WindowLifecycle() override;

    AppLifecycleState state() const { return m_state; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();
    AppLifecycleState target() const;
    void update();

    QPointer<QWidget> m_within;
    QPointer<QWindow> m_window;
    std::function<void(AppLifecycleState)> m_changed;
    AppLifecycleState m_state = AppLifecycleState::resumed;
};

}  // namespace dorvilex::viewer

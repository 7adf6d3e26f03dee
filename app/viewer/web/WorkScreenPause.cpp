#include "app/viewer/web/WorkScreenPause.h"

#include "app/viewer/bridge/ViewerFocusStack.h"
#include "app/viewer/lifecycle/WorkViewer.h"

#include <QPointer>
#include <QWidget>

namespace dorvilex::viewer {

void pauseWithTheWindow(QWidget* screen, const MachineViewer& machine, core::Scheduler& clock,
                        std::function<WorkViewer*()> viewer, std::unique_ptr<ViewerPauseSync>& pause,
                        std::unique_ptr<WindowLifecycle>& lifecycle)
{
    QPointer<QWidget> alive = screen;
    pause = std::make_unique<ViewerPauseSync>(machine, ViewerFocusStack::instance(), clock,
                                              [alive, viewer = std::move(viewer)](const QString& script) {
                                                  if (!alive)
                                                      return;
                                                  if (WorkViewer* v = viewer(); v && v->hasController())
                                                      v->runJs(script);
                                              });
    pause->open();
    // The members are read when the window changes: the screen may have let its pause go.
    lifecycle = std::make_unique<WindowLifecycle>(screen, [alive, &pause](AppLifecycleState state) {
        if (alive && pause)
            pause->onAppLifecycle(state);
    });
}

}  // namespace dorvilex::viewer

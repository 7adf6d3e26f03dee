#pragma once

#include "app/core/base/UiOnly.h"

#include "app/viewer/lifecycle/ViewerPauseSync.h"
#include "app/viewer/web/WindowLifecycle.h"

#include <functional>
#include <memory>

class QWidget;

namespace dorvilex::core {
class Scheduler;
}

namespace dorvilex::viewer {

class WorkViewer;

// Pauses a work screen's 3D view while another work screen is on top or the
// window is minimised or hidden: `pause` follows the focus stack and sends
// its scripts to the page of the viewer `viewer` gives (none: nowhere), and
// `lifecycle` hands it the window's changes. Both are `screen`'s members;
// once `screen` is gone neither acts.
void pauseWithTheWindow(QWidget* screen, const MachineViewer& machine, core::Scheduler& clock,
                        std::function<WorkViewer*()> viewer, std::unique_ptr<ViewerPauseSync>& pause,
                        std::unique_ptr<WindowLifecycle>& lifecycle);

}  // namespace dorvilex::viewer

#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel/DemoRunTracker.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/ui/framework/SimulatorRoute.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace dorvilex::core {
struct Services;
}
namespace dorvilex::viewer {
struct ViewerContext;
}

namespace dorvilex::lathe::screens {

// What the G/M code list shows of the open lathe, read again at each rebuild.
struct LatheCodeListInput {
    std::optional<std::string> controlName;
    std::vector<std::string> axisNames;
    bool subSpindle = false;
    bool slidingHeadstock = false;
};

// What the lathe's route takes from the application beyond the services record.
struct LatheSimulatorEnv {
    // The 3D views' context; unset: the application's.
    std::function<viewer::ViewerContext&()> viewerContext;
    // The notifications prompt offered after a guided demo run, given a test
    // of whether the workspace is still shown when its wait is over.
    std::function<void(std::function<bool()> stillShown)> offerNotifications;
    // An analytics action's properties (the guided demo's events).
    cnc::DemoEventSink track;
    // The panel's sounds and cloud, asked for with each page.
    std::function<LathePanelServices()> panelServices;
    // The G/M code list over the open lathe; unset: the lathe offers none.
    std::function<QWidget*(std::function<LatheCodeListInput()> input)> codeList;
};

// The lathe's simulator route: its launcher page over a route scope that owns
// a new LatheState and ViewSettings, and, while its workspace is open, the
// G/M code list, the lathe information and the measuring tool for the tool
// windows. The application installs it with the launcher and the tool windows.
std::unique_ptr<ui::SimulatorRoute> installLatheSimulator(const core::Services& services,
                                                          LatheSimulatorEnv env);
// How the application shows, opens and reports the lathe, its information window included.
ui::SimulatorEntry latheSimulatorEntry();

}  // namespace dorvilex::lathe::screens

#pragma once

#include "app/core/base/UiOnly.h"

#include <QObject>

#include <functional>
#include <memory>

#include "app/lathe/panel/files/TouchOff.h"
#include "app/lathe/panel/files_screens/PanelCloudFlows.h"
#include "app/lathe/panel/files_screens/PanelFileFlows.h"
#include "app/lathe/panel/files_screens/PanelProjectFlows.h"

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe::panel_screens {
class LatheControlPanel;
}

namespace dorvilex::lathe::project {
class LatheProjectManager;
}

namespace dorvilex::lathe::panel {

// Fills the toolbar's save, import, export, keyboard, 3D and program-view
// keys and the three touch keys of the panel. The programs are the
// panel's inputs (the workspace's editors); the project store is the
// screen's one store, the touch-off lives as long as the panel. Without a
// cloud service the cloud entries of the menus do nothing.
void installPanelFileKeys(panel_screens::LatheControlPanel& panel, LatheState& state,
                          const core::Services& services, std::shared_ptr<project::LatheProjectManager> store,
                          const PanelCloudServices& cloud = {},
                          std::function<void(QWidget* over)> exampleParts = {},
                          decltype(PanelFilesContext::openThreadGenerator) threadGenerator = {},
                          decltype(PanelFilesContext::openDrillGenerator) drillGenerator = {},
                          decltype(PanelFilesContext::openTurnGenerator) turnGenerator = {});

}  // namespace dorvilex::lathe::panel

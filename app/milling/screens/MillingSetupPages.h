#pragma once

#include "app/core/base/UiOnly.h"

#include "app/projects/cloud_screens/CloudProjectsPanel.h"

#include <functional>

namespace dorvilex::milling {

// The set-up pages the workspace's menu bar opens in its right panel: the
// carousel ("tools"), the vise ("vises"), the axes ("axis_config"), the work
// offsets ("work_offset") and the machine settings ("settings").
void registerMillingSetupPages();

// The cloud behind the examples and cloud tabs of the mill's "projects"
// page (the signed-in user's space); unset, the cloud tab shows signed out.
void setMillingCloudServices(std::function<projects::CloudPanelServices()> services);

}  // namespace dorvilex::milling

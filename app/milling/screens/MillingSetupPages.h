#pragma once

#include "app/core/base/UiOnly.h"

namespace dorvilex::milling {

// The set-up pages the workspace's menu bar opens in its right panel: the
// carousel ("tools"), the vise ("vises"), the axes ("axis_config"), the work
// offsets ("work_offset") and the machine settings ("settings").
void registerMillingSetupPages();

}  // namespace dorvilex::milling

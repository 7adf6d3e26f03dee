#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling_cam/flow/SketchCamFlow.h"

namespace dorvilex::milling_cam::screens {

// The post-processor the application runs for the sketch's programs, given
// once at start-up. Until one is given, a FANUC control gets the page's ISO
// program as it is and any other control is refused with the reason.
void installMillingCamPost(CamPostPort post);
CamPostPort millingCamPost();

}  // namespace dorvilex::milling_cam::screens

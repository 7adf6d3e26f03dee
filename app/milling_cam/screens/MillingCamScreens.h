#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling_cam/screens/MillingGenerateDialog.h"

namespace dorvilex::milling_cam {

// Gives the milling drawing editor its generation sheet, which writes with
// `generate`, and its layer panel. The application calls it once at start.
void installMillingCamScreens(MillingGeneratePort generate);

}  // namespace dorvilex::milling_cam

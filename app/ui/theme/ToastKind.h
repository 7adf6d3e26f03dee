#pragma once

#include "app/core/base/MessageKind.h"
#include "app/ui/theme/AppPalette.h"

#include <optional>

namespace dorvilex::ui {

Argb toastDefaultColor(core::MessageKind kind);
// Name of the kind's fixed icon ("info_outline", "check_circle_outline", …).
const char* toastIconName(core::MessageKind kind);

// The kind a caller's colour stands for, from its hue and saturation: greys
// are info, reds error, oranges and yellows warning, greens success, blues and
// violets info. No colour is info.
core::MessageKind toastKindForColor(std::optional<Argb> color);

}  // namespace dorvilex::ui

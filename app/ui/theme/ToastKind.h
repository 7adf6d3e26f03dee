#pragma once

#include "app/ui/theme/AppPalette.h"

#include <optional>

namespace dorvilex::ui {

// The kinds of top toast, in this order.
enum class CncToastKind { info, success, warning, error };

Argb toastDefaultColor(CncToastKind kind);
// Name of the kind's fixed icon ("info_outline", "check_circle_outline", …).
const char* toastIconName(CncToastKind kind);

// The kind a caller's colour stands for, from its hue and saturation: greys
// are info, reds error, oranges and yellows warning, greens success, blues and
// violets info. No colour is info.
CncToastKind toastKindForColor(std::optional<Argb> color);

}  // namespace dorvilex::ui

/*
 * Maps message kinds to a toast's colour and icon name, and guesses a kind back from a colour by
 * its hue. The four default colours return to their own kinds.
 */
#include "app/ui/theme/ToastKind.h"

#include <algorithm>

namespace dorvilex::ui {

Argb toastDefaultColor(core::MessageKind kind)
{
    switch (kind) {
    case core::MessageKind::success:
        return 0xFF2E7D32;
    case core::MessageKind::warning:
        return 0xFFE67E22;
    case core::MessageKind::error:
        return 0xFFC62828;
    case core::MessageKind::info:
        break;
    }
    // Info leaves the switch by break, so it shares this result with any value outside the enum.
    return 0xFF1565C0;
}

const char* toastIconName(core::MessageKind kind)
{
    switch (kind) {
    case core::MessageKind::success:
        return "check_circle_outline";
    case core::MessageKind::warning:
        return "warning_amber_rounded";
    case core::MessageKind::error:
        return "error_outline";
    case core::MessageKind::info:
        break;
    }
    return "info_outline";
}

core::MessageKind toastKindForColor(std::optional<Argb> color)
{
    if (!color)
        return core::MessageKind::info;
    // Alpha is ignored; only the three colour channels count.
    const double r = ((*color >> 16) & 0xFF) / 255.0;
    const double g = ((*color >> 8) & 0xFF) / 255.0;
    const double b = (*color & 0xFF) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    // Black has max 0 and would divide by zero.
    const double saturation = max == 0 ? 0 : delta / max;
    // Greys have no useful hue. Returning here also ensures delta is above 0 for the divisions
    // below.
    if (saturation < 0.15)
        return core::MessageKind::info;
    double hue;
    // Example 0xFFE67E22: red leads, so 60 × (126 − 34) / 196 is about 28, a warning.
    if (max == r)
        hue = 60 * ((g - b) / delta);
    else if (max == g)
        hue = 60 * ((b - r) / delta + 2);
    else
        hue = 60 * ((r - g) / delta + 4);
    // Red with more blue than green comes out negative: 0xFFFF0010 gives about −4, which becomes
    // 356 and so an error.
    if (hue < 0)
        hue += 360;
    if (hue < 20 || hue >= 340)
        return core::MessageKind::error;
    if (hue < 55)
        return core::MessageKind::warning;
    if (hue < 170)
        return core::MessageKind::success;
    return core::MessageKind::info;
}

}  // namespace dorvilex::ui

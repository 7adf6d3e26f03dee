#include "app/ui/theme/ToastKind.h"

#include <algorithm>

namespace dorvilex::ui {

Argb toastDefaultColor(CncToastKind kind)
{
    switch (kind) {
    case CncToastKind::success:
        return 0xFF2E7D32;
    case CncToastKind::warning:
        return 0xFFE67E22;
    case CncToastKind::error:
        return 0xFFC62828;
    case CncToastKind::info:
        break;
    }
    return 0xFF1565C0;
}

const char* toastIconName(CncToastKind kind)
{
    switch (kind) {
    case CncToastKind::success:
        return "check_circle_outline";
    case CncToastKind::warning:
        return "warning_amber_rounded";
    case CncToastKind::error:
        return "error_outline";
    case CncToastKind::info:
        break;
    }
    return "info_outline";
}

CncToastKind toastKindForColor(std::optional<Argb> color)
{
    if (!color)
        return CncToastKind::info;
    const double r = ((*color >> 16) & 0xFF) / 255.0;
    const double g = ((*color >> 8) & 0xFF) / 255.0;
    const double b = (*color & 0xFF) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    const double saturation = max == 0 ? 0 : delta / max;
    if (saturation < 0.15)
        return CncToastKind::info;
    double hue;
    if (max == r)
        hue = 60 * ((g - b) / delta);
    else if (max == g)
        hue = 60 * ((b - r) / delta + 2);
    else
        hue = 60 * ((r - g) / delta + 4);
    if (hue < 0)
        hue += 360;
    if (hue < 20 || hue >= 340)
        return CncToastKind::error;
    if (hue < 55)
        return CncToastKind::warning;
    if (hue < 170)
        return CncToastKind::success;
    return CncToastKind::info;
}

}  // namespace dorvilex::ui

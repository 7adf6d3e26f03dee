#include "app/ui/theme/ToastKind.h"

#include <gtest/gtest.h>

using namespace dorvilex::ui;

TEST(ToastKind, KindFromColourByHueAndSaturation)
{
    struct Case {
        std::optional<Argb> color;
        CncToastKind expected;
        const char* why;
    };
    const Case cases[] = {
        {std::nullopt, CncToastKind::info, "no colour"},
        {0xFF2E7D32, CncToastKind::success, "success default green"},
        {0xFFC62828, CncToastKind::error, "error default red"},
        {0xFFE67E22, CncToastKind::warning, "warning default orange"},
        {0xFF1565C0, CncToastKind::info, "info default blue"},
        {0xFF4CAF50, CncToastKind::success, "message-bar green"},
        {0xFFF44336, CncToastKind::error, "message-bar red"},
        {0xFFFF9800, CncToastKind::warning, "message-bar orange"},
        {0xFF808080, CncToastKind::info, "grey: saturation 0"},
        {0xFF8A7F7F, CncToastKind::info, "reddish grey: saturation below 0.15"},
        {0xFFFF0055, CncToastKind::error, "hue 340 is red"},
        {0xFFFF002B, CncToastKind::error, "hue 350"},
        {0xFFFF5500, CncToastKind::warning, "hue 20 is past red"},
        {0xFFFFE600, CncToastKind::warning, "hue 54: yellow"},
        {0xFF00FFAA, CncToastKind::success, "hue 160"},
        {0xFF00FFD9, CncToastKind::info, "hue 171 is past green"},
        {0xFF9C27B0, CncToastKind::info, "violet"},
        {0x002E7D32, CncToastKind::success, "alpha plays no part"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toastKindForColor(c.color), c.expected) << c.why;
}

TEST(ToastKind, EachKindHasItsColourAndIcon)
{
    struct Case {
        CncToastKind kind;
        Argb color;
        const char* icon;
    };
    const Case cases[] = {
        {CncToastKind::info, 0xFF1565C0, "info_outline"},
        {CncToastKind::success, 0xFF2E7D32, "check_circle_outline"},
        {CncToastKind::warning, 0xFFE67E22, "warning_amber_rounded"},
        {CncToastKind::error, 0xFFC62828, "error_outline"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toastDefaultColor(c.kind), c.color);
        EXPECT_STREQ(toastIconName(c.kind), c.icon);
        // A kind's own colour maps back to that kind.
        EXPECT_EQ(toastKindForColor(c.color), c.kind);
    }
}

#include "app/ui/theme/ToastKind.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::ui;

TEST(ToastKind, KindFromColourByHueAndSaturation)
{
    struct Case {
        std::optional<Argb> color;
        core::MessageKind expected;
        const char* why;
    };
    const Case cases[] = {
        {std::nullopt, core::MessageKind::info, "no colour"},
        {0xFF2E7D32, core::MessageKind::success, "success default green"},
        {0xFFC62828, core::MessageKind::error, "error default red"},
        {0xFFE67E22, core::MessageKind::warning, "warning default orange"},
        {0xFF1565C0, core::MessageKind::info, "info default blue"},
        {0xFF4CAF50, core::MessageKind::success, "message-bar green"},
        {0xFFF44336, core::MessageKind::error, "message-bar red"},
        {0xFFFF9800, core::MessageKind::warning, "message-bar orange"},
        {0xFF808080, core::MessageKind::info, "grey: saturation 0"},
        {0xFF8A7F7F, core::MessageKind::info, "reddish grey: saturation below 0.15"},
        {0xFFFF0055, core::MessageKind::error, "hue 340 is red"},
        {0xFFFF002B, core::MessageKind::error, "hue 350"},
        {0xFFFF5500, core::MessageKind::warning, "hue 20 is past red"},
        {0xFFFFE600, core::MessageKind::warning, "hue 54: yellow"},
        {0xFF00FFAA, core::MessageKind::success, "hue 160"},
        {0xFF00FFD9, core::MessageKind::info, "hue 171 is past green"},
        {0xFF9C27B0, core::MessageKind::info, "violet"},
        {0x002E7D32, core::MessageKind::success, "alpha plays no part"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toastKindForColor(c.color), c.expected) << c.why;
}

TEST(ToastKind, EachKindHasItsColourAndIcon)
{
    struct Case {
        core::MessageKind kind;
        Argb color;
        const char* icon;
    };
    const Case cases[] = {
        {core::MessageKind::info, 0xFF1565C0, "info_outline"},
        {core::MessageKind::success, 0xFF2E7D32, "check_circle_outline"},
        {core::MessageKind::warning, 0xFFE67E22, "warning_amber_rounded"},
        {core::MessageKind::error, 0xFFC62828, "error_outline"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toastDefaultColor(c.kind), c.color);
        EXPECT_STREQ(toastIconName(c.kind), c.icon);
        // A kind's own colour maps back to that kind.
        EXPECT_EQ(toastKindForColor(c.color), c.kind);
    }
}

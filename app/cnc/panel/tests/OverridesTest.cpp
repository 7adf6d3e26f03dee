// The override selectors: the pointer stands at the label of its value and
// the dial's drag and haptic bands.

#include "app/cnc/panel/Overrides.h"

#include <gtest/gtest.h>

using namespace dorvilex::cnc;

namespace {

TEST(OverridePointer, PointsAtTheLabelOfItsValueOnEveryLatheSelector)
{
    for (const OverrideScale* s : {&spindleScale(), &feedScale(), &rapidScale()}) {
        const int n = static_cast<int>(s->labels.size());
        for (int k = 0; k < n; ++k) {
            const double v = *labelValue(s->labels[static_cast<std::size_t>(k)]);
            EXPECT_NEAR(pointerAngle(*s, v), labelAngle(k, n), 1e-9) << s->label << " at " << v;
        }
    }
    // SPINDLE at 100 % stands on "100" (the sixth of seven labels), not near "90".
    EXPECT_NEAR(pointerAngle(spindleScale(), 100.0), 0.0, 1e-9);
    EXPECT_NEAR(pointerAngle(spindleScale(), 90.0), -45.0, 1e-9);
    // Halfway between "100" and "120".
    EXPECT_NEAR(pointerAngle(spindleScale(), 110.0), 22.5, 1e-9);
    // RAPID's labels stand a third of the arc apart: 50 is on "50", 75 halfway to "100".
    EXPECT_NEAR(pointerAngle(rapidScale(), 50.0), -45.0, 1e-9);
    EXPECT_NEAR(pointerAngle(rapidScale(), 75.0), 0.0, 1e-9);
}

TEST(OverridePointer, OutsideTheLabelsAndWithLabelsThatAreNotNumbers)
{
    // Past the ends the outer span's slope goes on: the painter does not clamp.
    EXPECT_NEAR(pointerAngle(spindleScale(), 130.0), 67.5, 1e-9);
    EXPECT_NEAR(pointerAngle(spindleScale(), 40.0), -270.0, 1e-9);
    // Labels that are not rising numbers: linear over the range.
    EXPECT_NEAR(pointerAngle(50.0, 0.0, 100.0, {"LOW", "MID", "HIGH", "MAX"}), -90.0, 1e-9);
    EXPECT_NEAR(pointerAngle(50.0, 0.0, 100.0, {"100", "50"}), -90.0, 1e-9);
    EXPECT_NEAR(pointerAngle(50.0, 0.0, 100.0, {}), -90.0, 1e-9);
    // Four labels: start, a third, two thirds, end.
    EXPECT_DOUBLE_EQ(labelAngle(0, 4), -225.0);
    EXPECT_DOUBLE_EQ(labelAngle(1, 4), -135.0);
    EXPECT_DOUBLE_EQ(labelAngle(2, 4), -45.0);
    EXPECT_DOUBLE_EQ(labelAngle(3, 4), 45.0);
    EXPECT_EQ(labelValue("F0"), 0.0);
    EXPECT_EQ(labelValue("120"), 120.0);
    EXPECT_FALSE(labelValue("F"));
    EXPECT_FALSE(labelValue("1x"));
}

TEST(OverrideDial, DragStepsClampsAndTicksOncePerTenPercent)
{
    struct Case {
        double value, dy, min, max;
        std::optional<double> expected;
        bool tick;
        const char* what;
    };
    const Case cases[] = {
        {50, 10, 50, 120, std::nullopt, false, "SPINDLE at 50 dragged down stays"},
        {99, -4, 0, 150, 101, true, "99 up 4 px: 101, one tick"},
        {100, -2, 0, 150, 101, false, "100 to 101: no tick"},
        {0, -300, 0, 150, 150, true, "300 px up from 0 stops at 150"},
        {120, -6, 50, 120, std::nullopt, false, "SPINDLE at its top"},
        {100, 1, 0, 100, 99.5, true, "down one pixel crosses below 100"},
    };
    for (const Case& c : cases) {
        const std::optional<DialChange> r = dialDrag(c.value, c.dy, c.min, c.max);
        ASSERT_EQ(r.has_value(), c.expected.has_value()) << c.what;
        if (r) {
            EXPECT_DOUBLE_EQ(r->value, *c.expected) << c.what;
            EXPECT_EQ(r->tick, c.tick) << c.what;
        }
    }
}

}  // namespace

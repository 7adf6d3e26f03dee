/*
 * Checks the touch-off sums in both modes and the reading and preview of typed values, with
 * numbers small enough to verify by hand.
 */
#include "app/lathe/tooling/TouchOff.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::tooling {
namespace {

TEST(TouchOff, XZAndYOffsetsFromTheMeasurement)
{
    // Display mode, X on the diameter: 40 read gives LX 20.
    EXPECT_DOUBLE_EQ(*touchOffX(TouchOffMode::display, 40, true, 45, 0), 20 - 45);
    // The same 40 typed as a radius is not halved, so the offset is -5 instead of -25.
    EXPECT_DOUBLE_EQ(*touchOffX(TouchOffMode::display, 40, false, 45, 0), 40 - 45);
    EXPECT_FALSE(touchOffX(TouchOffMode::display, 0, true, 45, 0).has_value());
    // Reference mode: touching Ø0 is allowed; the carriage sits at X 30.
    EXPECT_DOUBLE_EQ(*touchOffX(TouchOffMode::reference, 0, true, 45, 30), -75);
    EXPECT_DOUBLE_EQ(*touchOffX(TouchOffMode::reference, 50, true, 0, 30), -5);
    EXPECT_DOUBLE_EQ(*touchOffX(TouchOffMode::reference, 25, false, 0, 30), -5) << "a radius counts twice";
    EXPECT_FALSE(touchOffX(TouchOffMode::reference, -1, true, 0, 0).has_value());

    EXPECT_DOUBLE_EQ(touchOffZ(TouchOffMode::display, 2.5, 85, 0, 0), 2.5 - 85);
    // The rig stands at -1500 + 1591 = 91, so touching the face at Z 0 gives 0 - 91 - 85 = -176.
    EXPECT_DOUBLE_EQ(touchOffZ(TouchOffMode::reference, 0, 85, -1500, 1591), 0 - 91 - 85);
    EXPECT_DOUBLE_EQ(twoTouchY(12.5, -7.5), -2.5);
}

TEST(TouchOff, InputsAndPreviews)
{
    EXPECT_EQ(parseTouchOffInput(" 12,5 "), 12.5);
    EXPECT_FALSE(parseTouchOffInput("abc").has_value());
    EXPECT_FALSE(parseTouchOffInput("").has_value());
    EXPECT_EQ(touchOffPreviewX("40", true), "X 40.000 (Ø) → LX = 20.000 mm");
    EXPECT_EQ(touchOffPreviewX("20", false), "X 20.000 (R) → LX = 20.000 mm");
    // The X preview refuses 0 just as display mode does; the Z preview has no such limit and takes
    // negative values.
    EXPECT_FALSE(touchOffPreviewX("0", true).has_value());
    EXPECT_EQ(touchOffPreviewZ("-1.5"), "Z -1.500 → LZ = -1.500 mm");
}

}  // namespace
}  // namespace dorvilex::lathe::tooling

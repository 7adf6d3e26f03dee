// Radial holes and slots against the blocks worked by hand.
#include "app/lathe_cam/post/RadialWriters.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cam {
namespace {

const dialects::PostBlockWriter kFanuc("fanuc", "", dialects::PostLanguage::english);

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

RadialHole hole(double d, double depth, bool through, double pitch = 0)
{
    RadialHole h;
    h.z = -30;
    h.surfDiameter = 40;
    h.diameter = d;
    h.depth = depth;
    h.through = through;
    h.pitch = pitch;
    h.angles = {0, 90};
    return h;
}

TEST(RadialWriters, HoleDepthsTapAndCountersink)
{
    // d 8 blind 10 on Ø40: 40 - 2 × (10 + 4 × 0.6009) = 15.193; through: -46.807.
    auto blind = writeRadialHoles({hole(8, 10, false)}, {}, kFanuc);
    ASSERT_TRUE(blind);
    EXPECT_TRUE(has(*blind, "G0 C90.000 (POSIZ. ASSE C)\nG00 X44.000 Z-30.000\nG01 X15.193 F100.000\n"));
    EXPECT_TRUE(has(*blind, "M50 (ASSE C1 ON)"));
    auto through = writeRadialHoles({hole(8, 10, true)}, {}, kFanuc);
    ASSERT_TRUE(through);
    EXPECT_TRUE(has(*through, "G01 X-46.807"));
    // M10x1.5 blind 15: drill 8.5, tap end 40 - 2 × 12 = 16; the tap feeds
    // 500 rpm × 1.5 = 750 mm/min with the main spindle stopped, out on M24.
    RadialHole tapped = hole(10, 15, false, 1.5);
    tapped.designation = "M10x1.5";
    auto tap = writeRadialHoles({tapped}, {}, kFanuc);
    ASSERT_TRUE(tap);
    EXPECT_TRUE(has(*tap, "(RADIAL DRILL D8.5)"));
    EXPECT_TRUE(has(*tap, "G01 X16.000 F750.000\nM24 S500 P3 (LIVE TOOL REVERSE)\nG01 X44.000 F750.000"));
    EXPECT_TRUE(has(*tap, "(RADIAL TAP M10x1.5)\nG0 C0.000 (POSIZ. ASSE C)\nM23 S500 P3"));
    // A countersink asks for a tool this job does not have: said, not faked.
    RadialHole csk = hole(8, 10, false);
    csk.cskD = 10;
    auto text = writeRadialHoles({csk}, {}, kFanuc);
    ASSERT_TRUE(text);
    EXPECT_TRUE(has(*text, "(COUNTERSINK D10x90 NOT MADE: NO COUNTERSINK TOOL)"));
    EXPECT_TRUE(writeRadialHoles({}, {}, kFanuc)->empty());
}

TEST(RadialWriters, SlotsAlongAndAcrossAndTheirBounds)
{
    // 6 wide, Z-20 to Z-10, depth 3 by 2: plunge at Z-13, to X(s - 4), sweep
    // to Z-17, then X(s - 6) and back to Z-13.
    RadialSlot along;
    along.zLow = -20;
    along.zHigh = -10;
    along.width = 6;
    along.depth = 3;
    along.surfDiameter = 40;
    along.angles = {0};
    auto text = writeRadialSlots({along}, {}, kFanuc);
    ASSERT_TRUE(text);
    EXPECT_TRUE(has(*text, "G00 X44.000 Z-13.000\nG01 X36.000 F150.000\nG01 Z-17.000 F150.000\nG01 X34.000 "
                           "F150.000\nG01 Z-13.000 F150.000\nG00 X44.000\n"));
    // Through across at Ø30, width 8: outside Y 20, cut depth 31 in 16
    // passes, the last at X 30 - 2 × 31 = -32, ending at Y+20.
    RadialSlot across;
    across.zLow = -20;
    across.zHigh = -12;
    across.width = 8;
    across.surfDiameter = 30;
    across.through = true;
    across.across = true;
    across.angles = {0};
    text = writeRadialSlots({across}, {}, kFanuc);
    ASSERT_TRUE(text);
    EXPECT_TRUE(has(*text, "G01 X-32.000 F150.000\nG1 Y20 F150\nG00 X34.000\nG0 Y0."));
    RadialSlotOptions tiny;
    tiny.depthPerPass = 1e-6;
    EXPECT_FALSE(writeRadialSlots({along}, tiny, kFanuc));
}

}  // namespace
}  // namespace dorvilex::lathe_cam

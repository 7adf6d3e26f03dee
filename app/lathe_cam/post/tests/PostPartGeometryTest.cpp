// Groove detection and bridging on small drawn profiles.
#include "app/lathe_cam/post/PostPartGeometry.h"
#include "app/lathe_cam/post/tests/ProfileSegments.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cam {
namespace {

// A groove is a wall down, a bottom and a wall back up. Bridging returns a separate geometry, and
// g still answers for the drawn profile afterwards.
TEST(PostPartGeometry, ARectangularGrooveIsFoundAndBridged)
{
    PostPartGeometry g;
    g.rawDiameter = 40;
    g.rawLength = 80;
    // Ø30 to Z-20, a groove Ø24 from Z-20 to Z-24, Ø30 on to Z-40.
    g.elements = {ln(30, 0, 30, -20), ln(30, -20, 24, -20), ln(24, -20, 24, -24), ln(24, -24, 30, -24),
                  ln(30, -24, 30, -40)};
    const auto grooves = g.findGrooves();
    ASSERT_EQ(grooves.size(), 1u);
    EXPECT_DOUBLE_EQ(grooves[0].zStart, -20);
    EXPECT_DOUBLE_EQ(grooves[0].zEnd, -24);
    EXPECT_DOUBLE_EQ(grooves[0].bottomDiameter, 24);
    const PostPartGeometry b = g.bridgeGrooves();
    // Five segments become three: the two walls and the bottom give way to one line at Ø30 from
    // Z-20 to Z-24.
    ASSERT_EQ(b.elements.size(), 3u);
    EXPECT_DOUBLE_EQ(b.elements[1].startZ, -20);
    EXPECT_DOUBLE_EQ(b.elements[1].endZ, -24);
    EXPECT_DOUBLE_EQ(b.elements[1].startX, 30);
    EXPECT_DOUBLE_EQ(b.elements[1].endX, 30);
    // Both measures come from the drawn segments, not from the Ø40 × 80 bar.
    EXPECT_DOUBLE_EQ(g.maxDiameter(), 30);
    EXPECT_DOUBLE_EQ(g.zSpan(), 40);
}

// The profile falls from Ø30 to Ø20 and never climbs back, so no second wall closes a groove and
// bridging keeps the three segments.
TEST(PostPartGeometry, AShoulderDownIsNoGrooveAndSpansCountFromZero)
{
    PostPartGeometry g;
    g.elements = {ln(30, -5, 30, -20), ln(30, -20, 20, -20), ln(20, -20, 20, -50)};
    EXPECT_TRUE(g.findGrooves().empty());
    EXPECT_DOUBLE_EQ(g.zSpan(), 50);  // from Z0, not from Z-5
    EXPECT_EQ(g.bridgeGrooves().elements.size(), 3u);
    EXPECT_DOUBLE_EQ(PostPartGeometry{}.maxDiameter(), 0);
}

// The first and last plunges stand 1.5 mm inside the walls, and the rest divide the distance
// between them evenly. For 10 mm that distance is 7, cut into three steps of 2.333.
TEST(PostPartGeometry, PlungePositions)
{
    // 3 mm: one plunge in the middle; 3.5 mm: -11.5 and -12; 10 mm: four, 7/3 apart.
    const struct {
        double zStart, zEnd;
        std::vector<double> want;
    } rows[] = {
        {-10, -13, {-11.5}},
        {-10, -13.5, {-11.5, -12}},
        {0, -10, {-1.5, -1.5 - 7.0 / 3, -1.5 - 14.0 / 3, -8.5}},
    };
    for (const auto& row : rows) {
        const auto got = GrooveFeature{row.zStart, row.zEnd, 20}.plungePositions();
        ASSERT_EQ(got.size(), row.want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], row.want[i], 1e-9);
    }
}

TEST(PostPartGeometry, AGroovesTextGivesItsWidthWhicheverZComesFirst)
{
    const struct {
        GrooveFeature groove;
        // The literals are split after \xC3\x98, the UTF-8 bytes of Ø, because a hex escape would
        // swallow the digits that follow.
        const char* text;
    } cases[] = {
        {{-12, -15.5, 30},
         "gola \xC3\x98"
         "30.0 larga 3.50 fra Z-12.0 e Z-15.5"},
        {{-15.5, -12, 30},
         "gola \xC3\x98"
         "30.0 larga 3.50 fra Z-15.5 e Z-12.0"},
        // No width, a negative zero among them, is 0.00.
        {{-0.0, 0.0, 24.25},
         "gola \xC3\x98"
         "24.25 larga 0.00 fra Z-0.0 e Z0.0"},
    };
    // The width is unsigned while each Z keeps its own sign and place: -0.0 prints as Z-0.0, but
    // the width as 0.00.
    for (const auto& c : cases)
        EXPECT_EQ(c.groove.toText(), c.text);
}

}  // namespace
}  // namespace dorvilex::lathe_cam

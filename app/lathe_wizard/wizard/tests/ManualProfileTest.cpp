#include "app/lathe_wizard/wizard/ManualProfile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvilex;
using namespace dorvilex::lathe_wizard;

TEST(ManualProfile, StartsOnTheBarAndAddsPointsTenFurther)
{
    ManualProfile p(50.0);
    ASSERT_EQ(p.steps().size(), 1u);
    // The field is a diameter: the bar's surface is X50.
    EXPECT_DOUBLE_EQ(p.steps()[0].x, 50.0);
    EXPECT_DOUBLE_EQ(p.steps()[0].z, 0.0);
    EXPECT_FALSE(p.canCreate());
    p.removeStep(0);
    EXPECT_EQ(p.steps().size(), 1u);
    p.step(0).z = -12.5;
    p.addStep();
    EXPECT_DOUBLE_EQ(p.steps()[1].z, -2.5);
    EXPECT_DOUBLE_EQ(p.steps()[1].x, 50.0);
    EXPECT_TRUE(p.canCreate());
    p.removeStep(0);
    EXPECT_DOUBLE_EQ(p.steps()[0].z, -2.5);
}

TEST(ManualProfile, ArcsTakeTheTypedRadiusSideAndSense)
{
    struct Case {
        const char* what;
        double x1, z1, x2, z2, r;
        CentreSide side;
        ArcSense sense;
        double centreX, centreZ;
    };
    const std::vector<Case> cases = {
        // The rounded bar end: X30 Z0 to X40 Z-5, R5 round X30 Z-5, G03.
        {"corner, left, ccw", 30, 0, 40, -5, 5, CentreSide::left, ArcSense::counterClockwise, 30, -5},
        // The other circle through the same points.
        {"corner, right, cw", 30, 0, 40, -5, 5, CentreSide::right, ArcSense::clockwise, 40, 0},
        // A half circle: the centre is the chord's middle whichever side.
        {"half", 20, 0, 20, -10, 5, CentreSide::right, ArcSense::clockwise, 20, -5},
        // R 13 over a 24 mm chord along Z at Ø40: centre 5 mm off the chord.
        {"shallow", 40, 0, 40, -24, 13, CentreSide::left, ArcSense::counterClockwise, 30, -12},
        {"shallow other side", 40, 0, 40, -24, 13, CentreSide::right, ArcSense::clockwise, 50, -12},
    };
    for (const Case& c : cases) {
        const std::optional<cad::ContourSegment> s
            = arcByRadius(c.x1, c.z1, c.x2, c.z2, c.r, c.side, c.sense);
        ASSERT_TRUE(s) << c.what;
        EXPECT_NEAR(*s->centerX, c.centreX, 1e-9) << c.what;
        EXPECT_NEAR(*s->centerZ, c.centreZ, 1e-9) << c.what;
        EXPECT_EQ(*s->clockwise, c.sense == ArcSense::clockwise) << c.what;
        EXPECT_DOUBLE_EQ(*s->radius, c.r);
    }
    // A radius under half the chord joins nothing.
    EXPECT_FALSE(arcByRadius(20, 0, 40, -20, 5, CentreSide::left, ArcSense::clockwise));
    EXPECT_FALSE(arcByRadius(20, 0, 20, 0, 5, CentreSide::left, ArcSense::clockwise));
}

TEST(ManualProfile, BuildsOneSegmentPerNeighbourPair)
{
    ManualProfile p(40.0);
    p.step(0).x = 0.0;
    p.addStep();
    p.step(1).x = 30.0;
    p.step(1).z = 0.0;
    p.addStep();
    // Point 3 an arc with no radius typed: R5, from X30 Z0 to X40 Z-5.
    p.step(2).type = ProfileStepType::arc;
    p.step(2).x = 40.0;
    p.step(2).z = -5.0;
    p.step(2).side = CentreSide::left;
    p.step(2).sense = ArcSense::counterClockwise;
    const ManualProfile::Built b = p.build();
    ASSERT_FALSE(b.badPoint);
    ASSERT_EQ(b.segments.size(), 2u);
    EXPECT_EQ(b.segments[0].type, cad::ContourSegmentType::line);
    EXPECT_DOUBLE_EQ(b.segments[0].endX, 30.0);
    EXPECT_EQ(b.segments[1].type, cad::ContourSegmentType::arc);
    EXPECT_DOUBLE_EQ(*b.segments[1].radius, 5.0);
    EXPECT_NEAR(*b.segments[1].centerX, 30.0, 1e-9);
    EXPECT_NEAR(*b.segments[1].centerZ, -5.0, 1e-9);
    EXPECT_FALSE(*b.segments[1].clockwise);
    // Back to a line keeps the radius for a later switch.
    p.step(2).radius = 8.0;
    p.step(2).type = ProfileStepType::line;
    EXPECT_EQ(p.build().segments[1].type, cad::ContourSegmentType::line);
    p.step(2).type = ProfileStepType::arc;
    EXPECT_DOUBLE_EQ(*p.build().segments[1].radius, 8.0);
    // An arc too small for its chord is named, not built.
    p.step(2).radius = 1.0;
    const ManualProfile::Built bad = p.build();
    EXPECT_EQ(bad.badPoint, std::optional<int>(3));
    EXPECT_TRUE(bad.segments.empty());
}

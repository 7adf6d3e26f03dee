#include "app/cnc/tool/ToolEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dorvilex::cnc {
namespace {

TEST(ToolEnvelope, SizesAreHeldToWhatACutterCanBe)
{
    struct Case {
        double diameter, corner, height;
        double radius, tipRadius, cutHeight;
    };
    const Case cases[] = {
        {0.2, 0.0, 1.0, 0.25, 0.05, 1.0},  // tiny tool: radius floor, tip radius floor
        {10.0, 9.0, 40.0, 5.0, 4.0, 40.0},  // corner radius beyond 0.4 × diameter
        {10.0, 0.0, 40.0, 5.0, 1.0, 40.0},  // no corner radius: a tenth of the diameter
        {10.0, 2.0, 3.0, 5.0, 2.0, 5.0},  // cutting height at least the radius
    };
    for (const Case& c : cases) {
        const ToolEnvelope e(c.diameter, c.corner, c.height);
        EXPECT_DOUBLE_EQ(e.radius(), c.radius) << c.diameter;
        EXPECT_DOUBLE_EQ(e.tipRadius(), c.tipRadius) << c.diameter << " " << c.corner;
        EXPECT_DOUBLE_EQ(e.height(), c.cutHeight) << c.height;
    }
}

TEST(ToolEnvelope, FlankRadiusIsNeverBelowTheSmallestThatReachesTheCorner)
{
    const double minimum = ToolEnvelope::minimumFlankRadius(5.0, 40.0, 1.0);
    EXPECT_DOUBLE_EQ(ToolEnvelope(10.0, 1.0, 40.0, 3.0).flankRadius(), minimum);
    EXPECT_DOUBLE_EQ(ToolEnvelope(10.0, 1.0, 40.0, minimum + 100.0).flankRadius(), minimum + 100.0);
    // Without a segment radius: 25 × diameter, or the minimum when larger.
    EXPECT_DOUBLE_EQ(ToolEnvelope(10.0, 1.0, 40.0).flankRadius(), std::max(250.0, minimum));
}

// The flank passes through the outer top corner and touches the tip ball at
// the tangent point, so the profile has no step where the two arcs meet.
TEST(ToolEnvelope, FlankMeetsTheTipBallAndTheCorner)
{
    for (const ToolEnvelope& e : {ToolEnvelope(10.0, 1.0, 40.0), ToolEnvelope(8.0, 0.5, 20.0, 600.0),
                                  ToolEnvelope(16.0, 2.0, 64.0)}) {
        const double cr = e.flankCentreR(), cz = e.flankCentreZ(), s = e.flankRadius();
        EXPECT_NEAR(std::hypot(e.radius() - cr, e.height() - cz), s, 1e-6);
        EXPECT_NEAR(std::hypot(e.tangentR(), e.tangentZ() - e.tipRadius()), e.tipRadius(), 1e-6);
        EXPECT_NEAR(std::hypot(e.tangentR() - cr, e.tangentZ() - cz), s, 1e-6);
        EXPECT_NEAR(e.heightAtRadius(e.tangentR() - 1e-9), e.heightAtRadius(e.tangentR() + 1e-9), 1e-6);

        EXPECT_EQ(e.heightAtRadius(0.0), 0.0);
        EXPECT_EQ(e.heightAtRadius(-1.0), 0.0);
        EXPECT_EQ(e.heightAtRadius(e.radius()), e.height());
        double previous = 0.0;
        for (double r = 0.01; r < e.radius(); r += 0.01) {
            const double z = e.heightAtRadius(r);
            EXPECT_GE(z, previous - 1e-9) << "the edge only rises outwards, at r " << r;
            EXPECT_LE(z, e.height() + 1e-9);
            previous = z;
        }
    }
}

}  // namespace
}  // namespace dorvilex::cnc

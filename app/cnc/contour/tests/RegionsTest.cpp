#include "app/cnc/contour/Regions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace dorvilex::cnc {
namespace {

constexpr double kPi = std::numbers::pi;

Polyline square(double lo, double hi) { return {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}}; }

// A 40 mm square pocket with a 10 mm square island in its middle.
Region pocketWithIsland() { return {square(0, 40), square(15, 25)}; }

TEST(RegionsTest, PocketWithAnIslandOffsetsByHand)
{
    // In by 3: the outline is the square 3 … 37 (34² = 1156 mm²); the island
    // grows to 10² + 4 · 10 · 3 + π · 3² = 248.27 mm² with round corners.
    const auto in3 = offsetRegion(pocketWithIsland(), -3.0, 0.001);
    ASSERT_TRUE(in3);
    ASSERT_EQ(in3->size(), 2u);
    EXPECT_NEAR(regionArea(*in3), 1156.0 - (220.0 + 9.0 * kPi), 0.02);
    double lo = 1e300;
    double hi = -1e300;
    for (const PlanePoint p : (*in3)[0].size() == 4 ? (*in3)[0] : (*in3)[1]) {
        lo = std::min({lo, p.u, p.v});
        hi = std::max({hi, p.u, p.v});
    }
    EXPECT_DOUBLE_EQ(lo, 3.0);
    EXPECT_DOUBLE_EQ(hi, 37.0);

    // Rings at 3, 7, 11 mm: at 7 the region is 26² − (100 + 4 · 10 · 7 + 49π)
    // = 142.06 mm²; at 11 the grown island covers what the outline leaves.
    const PocketRings rings = pocketRings(pocketWithIsland(), 3.0, 4.0, 0.001);
    EXPECT_FALSE(rings.tooMany);
    EXPECT_FALSE(rings.unusable);
    ASSERT_EQ(rings.rings.size(), 2u);
    EXPECT_NEAR(regionArea(rings.rings[0]), 1156.0 - (220.0 + 9.0 * kPi), 0.02);
    EXPECT_NEAR(regionArea(rings.rings[1]), 676.0 - (380.0 + 49.0 * kPi), 0.05);
    EXPECT_EQ(pocketRings(pocketWithIsland(), 3.0, 4.0, 0.001, 1).tooMany, true);
}

TEST(RegionsTest, RegionsCombine)
{
    const Region a = {square(0, 10)};
    const Region b = {square(5, 15)};
    const struct {
        RegionOp op;
        double area;
    } rows[] = {{RegionOp::unite, 175.0},
                {RegionOp::intersect, 25.0},
                {RegionOp::subtract, 75.0},
                {RegionOp::exclusiveOr, 150.0}};
    for (const auto& row : rows) {
        const auto got = combineRegions(a, b, row.op);
        ASSERT_TRUE(got);
        EXPECT_NEAR(regionArea(*got), row.area, 1e-9) << static_cast<int>(row.op);
    }
    EXPECT_NEAR(regionArea(pocketWithIsland()), 1500.0, 1e-9);
    // Islands come back clockwise whichever way they were given.
    const auto island = combineRegions({square(0, 40)}, {square(15, 25)}, RegionOp::subtract);
    ASSERT_TRUE(island);
    ASSERT_EQ(island->size(), 2u);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(offsetRegion({{{0, 0}, {nan, 0}, {1, 1}}}, 1.0, 0.01));
    EXPECT_FALSE(combineRegions(a, {{{0, 0}, {2e9, 0}, {1, 1}}}, RegionOp::unite));
    EXPECT_TRUE(pocketRings(a, 0.0, 1.0, 0.01).unusable);
    EXPECT_TRUE(pocketRings(a, 1.0, -1.0, 0.01).unusable);
}

TEST(RegionsTest, HatchingZigzagsInsideTheRegion)
{
    const struct {
        const char* name;
        Region region;
        double angle;
        double step;
        std::vector<HatchSegment> want;
    } rows[] = {
        {"square",
         {square(0, 10)},
         0.0,
         2.0,
         {{{0, 2}, {10, 2}}, {{10, 4}, {0, 4}}, {{0, 6}, {10, 6}}, {{10, 8}, {0, 8}}}},
        {"square with an island across y = 4",
         {square(0, 10), square(3, 5)},
         0.0,
         2.0,
         {{{0, 2}, {10, 2}}, {{10, 4}, {5, 4}}, {{3, 4}, {0, 4}}, {{0, 6}, {10, 6}}, {{10, 8}, {0, 8}}}},
        {"square at 90°", {square(0, 10)}, kPi / 2, 5.0, {{{5, 0}, {5, 10}}}},
    };
    for (const auto& row : rows) {
        std::vector<HatchSegment> got;
        ASSERT_TRUE(hatchRegion(row.region, row.angle, row.step, got)) << row.name;
        ASSERT_EQ(got.size(), row.want.size()) << row.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].from.u, row.want[i].from.u, 1e-9) << row.name << " #" << i;
            EXPECT_NEAR(got[i].from.v, row.want[i].from.v, 1e-9) << row.name << " #" << i;
            EXPECT_NEAR(got[i].to.u, row.want[i].to.u, 1e-9) << row.name << " #" << i;
            EXPECT_NEAR(got[i].to.v, row.want[i].to.v, 1e-9) << row.name << " #" << i;
        }
    }
    std::vector<HatchSegment> none;
    EXPECT_FALSE(hatchRegion({square(0, 10)}, 0.0, 0.0, none));
    EXPECT_FALSE(hatchRegion({square(0, 10)}, 0.0, 1e-6, none)) << "ten million lines";
    EXPECT_FALSE(hatchRegion({{{0, 1e20}, {1, 1e20}, {1, 1e20 + 1e5}}}, 0.0, 1.0, none))
        << "steps past counting";
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace dorvilex::cnc

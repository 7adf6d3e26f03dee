#include "app/lathe/interpreter/CornerGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Points are (Z, radius): a turned diameter, its shoulders and tapers.
namespace dorvilex::lathe {
namespace {

constexpr double kEps = 1e-9;

void expectPoint(PlanePoint got, PlanePoint want, const char* what)
{
    EXPECT_NEAR(got.u, want.u, kEps) << what;
    EXPECT_NEAR(got.v, want.v, kEps) << what;
}

TEST(CornerGeometry, CutsChamfersAndRoundsWhereTheLinesMeet)
{
    // 45° of turn: a rounding meets each line 2 tan 22.5° = 2(√2 − 1) from the corner.
    const double leg = 2.0 * (std::sqrt(2.0) - 1.0);
    const double s = std::sqrt(0.5);
    const struct {
        const char* name;
        PlanePoint from, corner, to;
        CornerWord word;
        PlanePoint start, end, centre;
        bool counterClockwise;
    } rows[] = {
        {"R3 into an outside shoulder",
         {0, 10},
         {-20, 10},
         {-20, 30},
         {3, true},
         {-17, 10},
         {-20, 13},
         {-17, 13},
         false},
        {"C2 into the same shoulder",
         {0, 10},
         {-20, 10},
         {-20, 30},
         {2, false},
         {-18, 10},
         {-20, 12},
         {},
         false},
        {"R2 from a face onto a diameter",
         {0, 30},
         {0, 10},
         {-20, 10},
         {2, true},
         {0, 12},
         {-2, 10},
         {-2, 12},
         false},
        {"R3 down a bore's shoulder",
         {0, 10},
         {-20, 10},
         {-20, 5},
         {3, true},
         {-17, 10},
         {-20, 7},
         {-17, 7},
         true},
        {"R2 onto a 45° taper",
         {0, 10},
         {-10, 10},
         {-20, 20},
         {2, true},
         {-10 + leg, 10},
         {-10 - leg * s, 10 + leg * s},
         {-10 + leg, 12},
         false},
        {"C2 onto the same taper",
         {0, 10},
         {-10, 10},
         {-20, 20},
         {2, false},
         {-8, 10},
         {-10 - 2 * s, 10 + 2 * s},
         {},
         false},
    };
    for (const auto& row : rows) {
        const CornerResult result = cutCorner(row.from, row.corner, row.to, row.word);
        ASSERT_TRUE(result.cut) << row.name;
        EXPECT_FALSE(result.fault) << row.name;
        expectPoint(result.cut->start, row.start, row.name);
        expectPoint(result.cut->end, row.end, row.name);
        EXPECT_EQ(result.cut->rounded, row.word.rounded) << row.name;
        if (row.word.rounded) {
            expectPoint(result.cut->centre, row.centre, row.name);
            EXPECT_EQ(result.cut->radius, row.word.size) << row.name;
            EXPECT_EQ(result.cut->counterClockwise, row.counterClockwise) << row.name;
        }
    }
}

TEST(CornerGeometry, SaysWhyACornerCannotBeCut)
{
    const struct {
        const char* name;
        PlanePoint from, corner, to;
        CornerWord word;
        CornerFault want;
    } rows[] = {
        {"R3 on a 2 mm line", {0, 10}, {-2, 10}, {-2, 30}, {3, true}, CornerFault::tooLarge},
        {"C5 on a 4 mm shoulder", {0, 10}, {-20, 10}, {-20, 14}, {5, false}, CornerFault::tooLarge},
        // One slanted line in two blocks: no corner, though the sides'
        // directions differ in their last digits.
        {"a taper in two blocks", {0, 10}, {-20, 11}, {-40, 12}, {5, true}, CornerFault::noTurn},
        {"straight back", {0, 10}, {-20, 10}, {-5, 10}, {1, false}, CornerFault::noTurn},
    };
    for (const auto& row : rows) {
        const CornerResult result = cutCorner(row.from, row.corner, row.to, row.word);
        EXPECT_FALSE(result.cut) << row.name;
        ASSERT_TRUE(result.fault) << row.name;
        EXPECT_EQ(*result.fault, row.want) << row.name;
    }
}

TEST(CornerGeometry, ARoundingIsDrivenAsPointsOnItsArc)
{
    const CornerResult result = cutCorner({0, 10}, {-20, 10}, {-20, 30}, {3, true});
    ASSERT_TRUE(result.cut);
    std::vector<PlanePoint> points;
    roundingPoints(*result.cut, points);
    // A quarter of R3 is 4.71 mm: ⌈2 × 4.71⌉ = 10 points, the fifth at 45°.
    ASSERT_EQ(points.size(), 10u);
    const double d = 3.0 * std::sqrt(0.5);
    expectPoint(points[4], {-17 - d, 13 - d}, "halfway");
    EXPECT_EQ(points.back().u, -20.0);
    EXPECT_EQ(points.back().v, 13.0);
    for (const PlanePoint& p : points)
        EXPECT_NEAR(std::hypot(p.u + 17, p.v - 13), 3.0, kEps);
}

}  // namespace
}  // namespace dorvilex::lathe

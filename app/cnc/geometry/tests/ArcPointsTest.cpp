#include "app/cnc/geometry/ArcPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace dorvilex::cnc {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

double nearest(const std::vector<Point3>& points, const Point3& p)
{
    double best = std::numeric_limits<double>::infinity();
    for (const Point3& q : points)
        best = std::min(best, q.distanceTo(p));
    return best;
}

// Every plane, both directions, both ways of giving the arc. `through` is a
// point halfway along the arc, worked out by hand from the ISO rule: G02 is
// clockwise seen from +Z (G17), +Y (G18), +X (G19).
TEST(ArcPointsTest, ArcsTurnTheIsoWayInEveryPlane)
{
    struct Row {
        const char* name;
        ArcPlane plane;
        bool clockwise;
        Point3 start;
        Point3 end;
        std::optional<double> radius;
        std::optional<Point3> ijk;
        Point3 centre;
        double sweepDegrees;
        Point3 through;
    };
    const Row rows[] = {
        {"G17 G03 IJ",
         ArcPlane::xy,
         false,
         {10, 0, 0},
         {0, 10, 0},
         {},
         Point3{-10, 0, 0},
         {0, 0, 0},
         90,
         {7.0711, 7.0711, 0}},
        {"G17 G02 IJ the long way",
         ArcPlane::xy,
         true,
         {10, 0, 0},
         {0, 10, 0},
         {},
         Point3{-10, 0, 0},
         {0, 0, 0},
         270,
         {-7.0711, -7.0711, 0}},
        {"G17 G02 R",
         ArcPlane::xy,
         true,
         {10, 0, 0},
         {0, 10, 0},
         10.0,
         {},
         {10, 10, 0},
         90,
         {2.9289, 2.9289, 0}},
        {"G17 G03 R-",
         ArcPlane::xy,
         false,
         {10, 0, 0},
         {0, 10, 0},
         -10.0,
         {},
         {10, 10, 0},
         270,
         {17.0711, 17.0711, 0}},
        // The bar end's convex corner: from +Z toward +X.
        {"G18 G03 R",
         ArcPlane::zx,
         false,
         {15, 0, 0},
         {20, 0, -5},
         5.0,
         {},
         {15, 0, -5},
         90,
         {18.5355, 0, -1.4645}},
        {"G18 G03 IK",
         ArcPlane::zx,
         false,
         {15, 0, 0},
         {20, 0, -5},
         {},
         Point3{0, 0, -5},
         {15, 0, -5},
         90,
         {18.5355, 0, -1.4645}},
        {"G18 G02 R",
         ArcPlane::zx,
         true,
         {15, 0, 0},
         {20, 0, -5},
         5.0,
         {},
         {20, 0, 0},
         90,
         {16.4645, 0, -3.5355}},
        {"G18 G02 IK",
         ArcPlane::zx,
         true,
         {15, 0, 0},
         {20, 0, -5},
         {},
         Point3{5, 0, 0},
         {20, 0, 0},
         90,
         {16.4645, 0, -3.5355}},
        {"G19 G03 JK",
         ArcPlane::yz,
         false,
         {0, 10, 0},
         {0, 0, 10},
         {},
         Point3{0, -10, 0},
         {0, 0, 0},
         90,
         {0, 7.0711, 7.0711}},
        {"G19 G02 JK the long way",
         ArcPlane::yz,
         true,
         {0, 10, 0},
         {0, 0, 10},
         {},
         Point3{0, -10, 0},
         {0, 0, 0},
         270,
         {0, -7.0711, -7.0711}},
        {"G19 G02 R",
         ArcPlane::yz,
         true,
         {0, 10, 0},
         {0, 0, 10},
         10.0,
         {},
         {0, 10, 10},
         90,
         {0, 2.9289, 2.9289}},
        {"G19 G03 R-",
         ArcPlane::yz,
         false,
         {0, 10, 0},
         {0, 0, 10},
         -10.0,
         {},
         {0, 10, 10},
         270,
         {0, 17.0711, 17.0711}},
    };
    std::vector<Point3> points;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ArcMove move{row.start, row.end, row.plane, row.clockwise, row.radius, row.ijk};
        const ArcSolution s = arcPoints(move, points);
        ASSERT_TRUE(s.ok());
        EXPECT_NEAR(std::abs(s.arc.sweep), row.sweepDegrees * kDegree, 1e-9);
        ASSERT_EQ(static_cast<int>(points.size()), s.arc.segments);
        EXPECT_EQ(points.back(), row.end);
        for (const Point3& p : points)
            EXPECT_NEAR(p.distanceTo(row.centre), s.arc.radius, 1e-9);
        // Points about 0.5 mm apart: one lies within 0.3 mm of the halfway point.
        EXPECT_LT(nearest(points, row.through), 0.3);
    }
}

TEST(ArcPointsTest, SameStartAndEndWithACentreIsAWholeCircle)
{
    std::vector<Point3> points;
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "G02" : "G03");
        const ArcMove move{{10, 0, 0}, {10, 0, 0}, ArcPlane::xy, clockwise, {}, Point3{-10, 0, 0}};
        const ArcSolution s = arcPoints(move, points);
        ASSERT_TRUE(s.ok());
        EXPECT_NEAR(std::abs(s.arc.sweep), 360 * kDegree, 1e-12);
        ASSERT_EQ(points.size(), std::size_t(kArcMaxSegments));
        // A quarter of the way round: +Y counter-clockwise, -Y clockwise.
        EXPECT_NEAR(points[24].x, 0.0, 1e-9);
        EXPECT_NEAR(points[24].y, clockwise ? -10.0 : 10.0, 1e-9);
        EXPECT_NEAR(points[49].x, -10.0, 1e-9);
        EXPECT_EQ(points.back(), move.end);
    }
}

TEST(ArcPointsTest, TheNormalAxisRisesInStepWithTheArc)
{
    std::vector<Point3> points;
    const ArcMove helix{{10, 0, 0}, {10, 0, -2}, ArcPlane::xy, false, {}, Point3{-10, 0, 0}};
    ASSERT_TRUE(arcPoints(helix, points).ok());
    EXPECT_NEAR(points[49].z, -1.0, 1e-12);
    EXPECT_NEAR(points[49].x, -10.0, 1e-9);
    EXPECT_EQ(points.back(), helix.end);
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LT(points[i].z, points[i - 1].z);
}

// The bounds that tell a tiny arc from no arc, and a usable R or centre
// from a wrong one.
TEST(ArcPointsTest, ArcsThatCannotBeMadeSayWhy)
{
    constexpr double huge = 1e200;
    struct Row {
        const char* name;
        Point3 start;
        Point3 end;
        std::optional<double> radius;
        std::optional<Point3> ijk;
        ArcFault fault;
        int segments;
    };
    const Row rows[] = {
        {"chord under 0.001 mm", {0, 0, 0}, {0.0009, 0, 0}, 1.0, {}, ArcFault::chordTooShort, 0},
        {"a tiny arc is still an arc", {0, 0, 0}, {0.002, 0, 0}, 0.001, {}, ArcFault::none, 8},
        {"R short of half the chord", {0, 0, 0}, {10, 0, 0}, 4.98, {}, ArcFault::radiusTooShort, 0},
        {"R within 0.01 mm of half the chord", {0, 0, 0}, {10, 0, 0}, 4.995, {}, ArcFault::none, 32},
        {"R too large to square", {0, 0, 0}, {10, 0, 0}, huge, {}, ArcFault::notFinite, 0},
        {"centre on the start", {10, 0, 0}, {0, 10, 0}, {}, Point3{0, 0, 0}, ArcFault::centreOnStart, 0},
        {"a tiny centre arc", {0.0005, 0, 0}, {0, 0.0005, 0}, {}, Point3{-0.0005, 0, 0}, ArcFault::none, 8},
        {"end radius 0.02 mm off",
         {10, 0, 0},
         {0, 10.02, 0},
         {},
         Point3{-10, 0, 0},
         ArcFault::radiusMismatch,
         0},
        {"end radius within 0.01 mm", {10, 0, 0}, {0, 10.005, 0}, {}, Point3{-10, 0, 0}, ArcFault::none, 32},
        {"within 0.1 % on a large arc",
         {1000, 0, 0},
         {0, 1000.9, 0},
         {},
         Point3{-1000, 0, 0},
         ArcFault::none,
         100},
        {"neither R nor a centre", {10, 0, 0}, {0, 10, 0}, {}, {}, ArcFault::noCentre, 0},
    };
    std::vector<Point3> points{{1, 2, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ArcSolution s
            = arcPoints({row.start, row.end, ArcPlane::xy, false, row.radius, row.ijk}, points);
        EXPECT_EQ(s.fault, row.fault);
        if (row.fault == ArcFault::none) {
            EXPECT_EQ(s.arc.segments, row.segments);
            EXPECT_EQ(static_cast<int>(points.size()), row.segments);
            EXPECT_EQ(points.back(), row.end);
        } else {
            EXPECT_TRUE(points.empty());
        }
    }
}

// About one point per 0.5 mm of arc, kept between 8 and the buffer's size.
TEST(ArcPointsTest, SegmentsFollowTheArcLength)
{
    const struct {
        double radius;
        double degrees;
        int segments;
    } rows[] = {{10, 90, 32}, {1, 90, 8}, {50, 90, 100}, {5, 180, 32}};
    for (const auto& row : rows) {
        const double a = row.degrees * kDegree;
        const ArcSolution s = solveArcByCentre(
            {row.radius, 0}, {row.radius * std::cos(a), row.radius * std::sin(a)}, {0, 0}, true);
        EXPECT_EQ(s.arc.segments, row.segments) << row.radius << " mm, " << row.degrees << "°";
    }
}

TEST(ArcPointsTest, TheBufferIsReusedWithoutGrowing)
{
    std::vector<Point3> points;
    const ArcMove whole{{10, 0, 0}, {10, 0, 0}, ArcPlane::xy, false, {}, Point3{-10, 0, 0}};
    ASSERT_TRUE(arcPoints(whole, points).ok());
    const Point3* storage = points.data();
    const ArcMove small{{1, 0, 0}, {0, 1, 0}, ArcPlane::xy, false, {}, Point3{-1, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(arcPoints(small, points).ok());
        ASSERT_TRUE(arcPoints(whole, points).ok());
    }
    EXPECT_EQ(points.data(), storage);
}

}  // namespace
}  // namespace dorvilex::cnc

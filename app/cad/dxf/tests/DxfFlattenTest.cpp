#include "app/cad/dxf/DxfFlatten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace dorvilex::cad;

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

TEST(UniformKnots, AreClampedAndEvenInside)
{
    EXPECT_EQ(uniformKnots(4, 2), (std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}));
    EXPECT_EQ(uniformKnots(2, 1), (std::vector<double>{0, 0, 1, 1}));
}

TEST(FlattenSpline, DegenerateInputsGiveTheControlPolygon)
{
    const std::vector<DxfPoint> two{{0, 0}, {4, 3}};
    // Degree 3 on two points is a straight segment; closed, it runs back.
    EXPECT_EQ(flattenSpline(false, two, 3, {}, {}, 0.01).size(), 2u);
    const auto closed = flattenSpline(true, two, 3, {}, {}, 0.01);
    ASSERT_EQ(closed.size(), 3u);
    EXPECT_DOUBLE_EQ(closed[2].x, 0.0);

    // A knot vector of the right length with all values equal spans nothing.
    const std::vector<DxfPoint> four{{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    const std::vector<double> flat(8, 0.5);
    const auto polygon = flattenSpline(false, four, 3, flat, {}, 0.01);
    ASSERT_EQ(polygon.size(), 4u);
    EXPECT_DOUBLE_EQ(polygon[1].z, 2.0);
}

TEST(FlattenSpline, ClampsTheDegreeAndDropsKnotsThatNoLongerFit)
{
    // Degree 3 on three points becomes the quadratic Bezier z = 2x - x^2,
    // the file's 7 knots ignored for the uniform ones.
    const std::vector<DxfPoint> cp{{0, 0}, {1, 2}, {2, 0}};
    const std::vector<double> knots{0, 0, 0, 0, 9, 9, 9};
    const auto pts = flattenSpline(false, cp, 3, knots, {}, 0.01);
    ASSERT_GE(pts.size(), 3u);
    EXPECT_NEAR(pts.front().x, 0.0, 1e-12);
    EXPECT_NEAR(pts.back().x, 2.0, 1e-12);
    for (const DxfPoint& p : pts)
        EXPECT_NEAR(p.z, 2 * p.x - p.x * p.x, 1e-9);
    // The curve's point half way along each piece (x runs with the
    // parameter) lies within 0.01 of the piece's chord.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const DxfPoint a = pts[i];
        const DxfPoint b = pts[i + 1];
        const double mx = (a.x + b.x) / 2;
        const double mz = 2 * mx - mx * mx;
        const double cross = (mx - a.x) * (b.z - a.z) - (mz - a.z) * (b.x - a.x);
        EXPECT_LE(std::abs(cross) / std::hypot(b.x - a.x, b.z - a.z), 0.01);
    }
}

TEST(FlattenSpline, StraightCubicGivesOneSegmentPerKnotSpan)
{
    const std::vector<DxfPoint> four{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    EXPECT_EQ(flattenSpline(false, four, 3, {}, {}, 0.01).size(), 2u);
    const std::vector<DxfPoint> five{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    EXPECT_EQ(flattenSpline(false, five, 3, {}, {}, 0.01).size(), 3u);
}

TEST(FlattenSpline, WeightsOfTheWrongCountAreIgnored)
{
    const std::vector<DxfPoint> cp{{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    const auto plain = flattenSpline(false, cp, 3, {}, {}, 0.01);
    const auto shortWeights = flattenSpline(false, cp, 3, {}, std::vector<double>{5, 5}, 0.01);
    ASSERT_EQ(plain.size(), shortWeights.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_DOUBLE_EQ(plain[i].z, shortWeights[i].z);
    // A rational quadratic with middle weight cos(45 deg) is a quarter circle.
    const std::vector<DxfPoint> quarter{{1, 0}, {1, 1}, {0, 1}};
    const auto arc = flattenSpline(false, quarter, 2, {}, std::vector<double>{1, std::sqrt(0.5), 1}, 0.001);
    for (const DxfPoint& p : arc)
        EXPECT_NEAR(std::hypot(p.x, p.z), 1.0, 1e-9);
}

TEST(FlattenEllipse, ChordsStayWithinTheTolerance)
{
    // A circle of radius 10 seen as an ellipse: every chord's sagitta
    // r (1 - cos(angle / 2)) is at most 0.01.
    const auto pts = flattenEllipse({0, 0}, {10, 0}, 3.0, 1.0, 0.0, 0.01);
    EXPECT_NEAR(pts.front().x, 10.0, 1e-12);
    EXPECT_NEAR(pts.back().x, 10 * std::cos(3.0), 1e-12);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const double a = std::atan2(pts[i + 1].z, pts[i + 1].x) - std::atan2(pts[i].z, pts[i].x);
        EXPECT_LE(10 * (1 - std::cos(std::remainder(a, kTwoPi) / 2)), 0.0101);
    }
}

TEST(FlattenEllipse, AnArcWhoseEndIsBelowItsStartWrapsOnce)
{
    // From 5 to 1 + 2 pi, through the quadrant point at 2 pi: (10, 0).
    const auto pts = flattenEllipse({0, 0}, {10, 0}, 1.0, 0.5, 5.0, 0.01);
    EXPECT_NEAR(pts.front().x, 10 * std::cos(5.0), 1e-12);
    EXPECT_NEAR(pts.front().z, 5 * std::sin(5.0), 1e-12);
    EXPECT_NEAR(pts.back().x, 10 * std::cos(1.0), 1e-12);
    EXPECT_NEAR(pts.back().z, 5 * std::sin(1.0), 1e-12);
    bool throughQuadrant = false;
    for (const DxfPoint& p : pts) {
        throughQuadrant = throughQuadrant || (std::abs(p.x - 10) < 1e-12 && std::abs(p.z) < 1e-12);
        EXPECT_NEAR(p.x * p.x / 100 + p.z * p.z / 25, 1.0, 1e-9);
    }
    EXPECT_TRUE(throughQuadrant);
}

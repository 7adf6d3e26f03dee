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
    const std::vector<PlanePoint> two{{0, 0}, {4, 3}};
    // Degree 3 on two points is a straight segment; closed, it runs back.
    EXPECT_EQ(flattenSpline(false, two, 3, {}, {}, 0.01).size(), 2u);
    const auto closed = flattenSpline(true, two, 3, {}, {}, 0.01);
    ASSERT_EQ(closed.size(), 3u);
    EXPECT_DOUBLE_EQ(closed[2].u, 0.0);

    // A knot vector of the right length with all values equal spans nothing.
    const std::vector<PlanePoint> four{{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    const std::vector<double> flat(8, 0.5);
    const auto polygon = flattenSpline(false, four, 3, flat, {}, 0.01);
    ASSERT_EQ(polygon.size(), 4u);
    EXPECT_DOUBLE_EQ(polygon[1].v, 2.0);
}

TEST(FlattenSpline, ClampsTheDegreeAndDropsKnotsThatNoLongerFit)
{
    // Degree 3 on three points becomes the quadratic Bezier z = 2x - x^2,
    // the file's 7 knots ignored for the uniform ones.
    const std::vector<PlanePoint> cp{{0, 0}, {1, 2}, {2, 0}};
    const std::vector<double> knots{0, 0, 0, 0, 9, 9, 9};
    const auto pts = flattenSpline(false, cp, 3, knots, {}, 0.01);
    ASSERT_GE(pts.size(), 3u);
    EXPECT_NEAR(pts.front().u, 0.0, 1e-12);
    EXPECT_NEAR(pts.back().u, 2.0, 1e-12);
    for (const PlanePoint& p : pts)
        EXPECT_NEAR(p.v, 2 * p.u - p.u * p.u, 1e-9);
    // The curve's point half way along each piece (x runs with the
    // parameter) lies within 0.01 of the piece's chord.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const PlanePoint a = pts[i];
        const PlanePoint b = pts[i + 1];
        const double mx = (a.u + b.u) / 2;
        const double mz = 2 * mx - mx * mx;
        const double cross = (mx - a.u) * (b.v - a.v) - (mz - a.v) * (b.u - a.u);
        EXPECT_LE(std::abs(cross) / std::hypot(b.u - a.u, b.v - a.v), 0.01);
    }
}

TEST(FlattenSpline, StraightCubicGivesOneSegmentPerKnotSpan)
{
    const std::vector<PlanePoint> four{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    EXPECT_EQ(flattenSpline(false, four, 3, {}, {}, 0.01).size(), 2u);
    const std::vector<PlanePoint> five{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    EXPECT_EQ(flattenSpline(false, five, 3, {}, {}, 0.01).size(), 3u);
}

TEST(FlattenSpline, WeightsOfTheWrongCountAreIgnored)
{
    const std::vector<PlanePoint> cp{{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    const auto plain = flattenSpline(false, cp, 3, {}, {}, 0.01);
    const auto shortWeights = flattenSpline(false, cp, 3, {}, std::vector<double>{5, 5}, 0.01);
    ASSERT_EQ(plain.size(), shortWeights.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_DOUBLE_EQ(plain[i].v, shortWeights[i].v);
    // A rational quadratic with middle weight cos(45 deg) is a quarter circle.
    const std::vector<PlanePoint> quarter{{1, 0}, {1, 1}, {0, 1}};
    const auto arc = flattenSpline(false, quarter, 2, {}, std::vector<double>{1, std::sqrt(0.5), 1}, 0.001);
    for (const PlanePoint& p : arc)
        EXPECT_NEAR(std::hypot(p.u, p.v), 1.0, 1e-9);
}

TEST(FlattenEllipse, ChordsStayWithinTheTolerance)
{
    // A circle of radius 10 seen as an ellipse: every chord's sagitta
    // r (1 - cos(angle / 2)) is at most 0.01.
    const auto pts = flattenEllipse({0, 0}, {10, 0}, 3.0, 1.0, 0.0, 0.01);
    EXPECT_NEAR(pts.front().u, 10.0, 1e-12);
    EXPECT_NEAR(pts.back().u, 10 * std::cos(3.0), 1e-12);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const double a = std::atan2(pts[i + 1].v, pts[i + 1].u) - std::atan2(pts[i].v, pts[i].u);
        EXPECT_LE(10 * (1 - std::cos(std::remainder(a, kTwoPi) / 2)), 0.0101);
    }
}

TEST(FlattenEllipse, AnArcWhoseEndIsBelowItsStartWrapsOnce)
{
    // From 5 to 1 + 2 pi, through the quadrant point at 2 pi: (10, 0).
    const auto pts = flattenEllipse({0, 0}, {10, 0}, 1.0, 0.5, 5.0, 0.01);
    EXPECT_NEAR(pts.front().u, 10 * std::cos(5.0), 1e-12);
    EXPECT_NEAR(pts.front().v, 5 * std::sin(5.0), 1e-12);
    EXPECT_NEAR(pts.back().u, 10 * std::cos(1.0), 1e-12);
    EXPECT_NEAR(pts.back().v, 5 * std::sin(1.0), 1e-12);
    bool throughQuadrant = false;
    for (const PlanePoint& p : pts) {
        throughQuadrant = throughQuadrant || (std::abs(p.u - 10) < 1e-12 && std::abs(p.v) < 1e-12);
        EXPECT_NEAR(p.u * p.u / 100 + p.v * p.v / 25, 1.0, 1e-9);
    }
    EXPECT_TRUE(throughQuadrant);
}

#include "app/cnc/contour/Flatten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace dorvilex::cnc {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 0.01;

// The farthest any of `samples` points of the curve lies from the
// polyline (the nearest of its chords to each).
double worstDeviation(const Polyline& line, const std::function<PlanePoint(double)>& curve, int samples)
{
    double worst = 0.0;
    for (int i = 0; i <= samples; ++i) {
        const PlanePoint p = curve(static_cast<double>(i) / samples);
        double nearest = 1e300;
        for (std::size_t k = 1; k < line.size(); ++k)
            nearest = std::min(nearest, distanceToSegment(p, line[k - 1], line[k]));
        worst = std::max(worst, nearest);
    }
    return worst;
}

TEST(FlattenTest, ArcsTakeTheFewestChordsWithinTheTolerance)
{
    // A chord over θ stands r(1 − cos θ/2) off the arc: θ ≤ 2 acos(1 − t/r).
    // r 10, t 0.01: θ ≤ 0.0894461, so 2π takes 70.24 → 71 chords.
    const struct {
        double radius;
        double sweep;
        double tolerance;
        int want;
    } rows[] = {{10, 2 * kPi, 0.01, 71}, {10, kPi / 2, 0.01, 18}, {10, -kPi / 2, 0.01, 18},
                {10, 2 * kPi, 0.1, 23},  {1, kPi, 5.0, 1},        {10, 1e-6, 0.01, 1}};
    for (const auto& row : rows)
        EXPECT_EQ(arcChordCount(row.radius, row.sweep, row.tolerance), row.want)
            << row.radius << " " << row.sweep;

    const ContourElement quarter = ContourElement::arc({10, 0}, {0, 10}, {0, 0}, true);
    Polyline out{quarter.start};
    flattenElement(quarter, kTolerance, out);
    ASSERT_EQ(out.size(), 19u);
    EXPECT_EQ(out.back().u, 0.0);
    EXPECT_EQ(out.back().v, 10.0);
    for (const PlanePoint p : out)
        EXPECT_NEAR(std::hypot(p.u, p.v), 10.0, 1e-9);
    EXPECT_LE(worstDeviation(
                  out,
                  [](double t) {
                      return PlanePoint{10 * std::cos(t * kPi / 2), 10 * std::sin(t * kPi / 2)};
                  },
                  4000),
              kTolerance);
}

TEST(FlattenTest, EllipsesStayWithinTheTolerance)
{
    // Semi-axes 20 and 10, the major one along +v, so parameter 0 is (0, 20)
    // from the centre and π/2 is (−10, 0).
    const PlaneEllipse ellipse{{5, 5}, {0, 20}, 0.5, 0.0, 0.0};
    EXPECT_NEAR(ellipsePoint(ellipse, 0).u, 5.0, 1e-12);
    EXPECT_NEAR(ellipsePoint(ellipse, 0).v, 25.0, 1e-12);
    EXPECT_NEAR(ellipsePoint(ellipse, kPi / 2).u, -5.0, 1e-12);
    EXPECT_NEAR(ellipsePoint(ellipse, kPi / 2).v, 5.0, 1e-12);
    Polyline out{ellipsePoint(ellipse, 0)};
    ASSERT_TRUE(flattenEllipse(ellipse, kTolerance, out));
    for (const PlanePoint p : out) {
        const double x = -(p.u - 5.0) / 10.0;
        const double y = (p.v - 5.0) / 20.0;
        EXPECT_NEAR(x * x + y * y, 1.0, 1e-9);
    }
    EXPECT_NEAR(out.back().u, 5.0, 1e-9);
    EXPECT_NEAR(out.back().v, 25.0, 1e-9);
    EXPECT_LE(worstDeviation(
                  out,
                  [](double t) {
                      return PlanePoint{5 - 10 * std::sin(2 * kPi * t), 5 + 20 * std::cos(2 * kPi * t)};
                  },
                  20000),
              kTolerance);
    // A drawing's parameters may be anything: a whole turn less or more is the
    // same arc, and what is not a number gives none, never a hang.
    Polyline wound{ellipsePoint(ellipse, 0)};
    ASSERT_TRUE(flattenEllipse({{5, 5}, {0, 20}, 0.5, 0.0, 1e12 * 2 * kPi + kPi}, kTolerance, wound));
    EXPECT_LT(wound.size(), out.size());
    Polyline none;
    EXPECT_FALSE(flattenEllipse({{0, 0}, {10, 0}, 0.0, 0, 1}, kTolerance, none));
    EXPECT_FALSE(flattenEllipse({{0, 0}, {0, 0}, 0.5, 0, 1}, kTolerance, none));
    EXPECT_FALSE(
        flattenEllipse({{0, 0}, {10, 0}, 0.5, 0, std::numeric_limits<double>::infinity()}, kTolerance, none));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(arcChordCount(std::numeric_limits<double>::quiet_NaN(), kPi, kTolerance), 1);
}

// Cox–de Boor: the B-spline's basis functions by their recursion, apart
// from the polar form the kernel uses.
PlanePoint deBoorReference(const PlaneSpline& s, double u)
{
    const int n = static_cast<int>(s.controls.size());
    const auto& t = s.knots;
    // The spans are half open: the domain's end is taken from just before it.
    u = std::min(u, std::nextafter(t[n], t[0]));
    std::function<double(int, int)> basis = [&](int i, int p) -> double {
        if (p == 0)
            return t[i] <= u && u < t[i + 1] ? 1.0 : 0.0;
        double value = 0.0;
        if (t[i + p] > t[i])
            value += (u - t[i]) / (t[i + p] - t[i]) * basis(i, p - 1);
        if (t[i + p + 1] > t[i + 1])
            value += (t[i + p + 1] - u) / (t[i + p + 1] - t[i + 1]) * basis(i + 1, p - 1);
        return value;
    };
    PlanePoint out;
    for (int i = 0; i < n; ++i) {
        const double b = basis(i, s.degree);
        out.u += b * s.controls[i].u;
        out.v += b * s.controls[i].v;
    }
    return out;
}

TEST(FlattenTest, SplinesStayWithinTheTolerance)
{
    // One cubic Bézier: at t = ½ it stands at (0 + 3·0 + 3·10 + 10)/8 = 5 and
    // (0 + 3·10 + 3·10 + 0)/8 = 7.5.
    const std::vector<PlanePoint> bezier = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    Polyline out{bezier.front()};
    ASSERT_TRUE(flattenBezier(bezier, kTolerance, out));
    EXPECT_EQ(out.back().u, 10.0);
    EXPECT_EQ(out.back().v, 0.0);
    auto bernstein = [&](double t) {
        const double s = 1 - t;
        const double w[] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
        PlanePoint p;
        for (int i = 0; i < 4; ++i)
            p = p + bezier[i] * w[i];
        return p;
    };
    EXPECT_NEAR(bernstein(0.5).u, 5.0, 1e-12);
    EXPECT_NEAR(bernstein(0.5).v, 7.5, 1e-12);
    EXPECT_LE(worstDeviation(out, bernstein, 4000), kTolerance);
    EXPECT_LT(out.size(), 60u) << "no finer than it needs";

    // A clamped cubic of two spans; at the inner knot u = 1 its point is
    // (P1 + 2 P2 + P3) / 4 = (10, 7.5).
    const PlaneSpline spline{3, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {{0, 0}, {0, 10}, {10, 10}, {20, 0}, {20, 10}}};
    EXPECT_NEAR(splinePoint(spline, 1.0).u, 10.0, 1e-12);
    EXPECT_NEAR(splinePoint(spline, 1.0).v, 7.5, 1e-12);
    EXPECT_NEAR(splinePoint(spline, 2.0).u, 20.0, 1e-12);
    EXPECT_NEAR(splinePoint(spline, 2.0).v, 10.0, 1e-12);
    Polyline drawn{spline.controls.front()};
    ASSERT_TRUE(flattenSpline(spline, kTolerance, drawn));
    EXPECT_NEAR(drawn.back().u, 20.0, 1e-12);
    EXPECT_NEAR(drawn.back().v, 10.0, 1e-12);
    EXPECT_LE(worstDeviation(
                  drawn, [&](double t) { return deBoorReference(spline, 2.0 * t); }, 4000),
              kTolerance);

    // Unclamped and quadratic: the domain runs from knot 2 to knot 3.
    const PlaneSpline open{2, {0, 1, 2, 3, 4, 5}, {{0, 0}, {10, 20}, {20, -10}}};
    Polyline openDrawn{splinePoint(open, 2.0)};
    ASSERT_TRUE(flattenSpline(open, kTolerance, openDrawn));
    EXPECT_LE(worstDeviation(
                  openDrawn, [&](double t) { return deBoorReference(open, 2.0 + t); }, 4000),
              kTolerance);

    const struct {
        const char* name;
        PlaneSpline spline;
    } bad[] = {
        {"a knot short", {3, {0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}}},
        {"knots going back", {1, {0, 2, 1, 3}, {{0, 0}, {1, 1}}}},
        {"degree zero", {0, {0, 1}, {{0, 0}}}},
        {"no domain", {1, {0, 1, 1, 2}, {{0, 0}, {1, 1}}}},
    };
    for (const auto& row : bad) {
        Polyline none;
        EXPECT_FALSE(flattenSpline(row.spline, kTolerance, none)) << row.name;
        EXPECT_TRUE(none.empty()) << row.name;
    }
}

}  // namespace
}  // namespace dorvilex::cnc

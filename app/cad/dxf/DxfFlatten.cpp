/*
 * Turns splines and elliptical arcs into polylines that follow the curve within a tolerance. Both
 * flatteners cut the parameter range at natural breaks, knots for a spline and quarter turns for
 * an ellipse, and put the curve's first point into the output. They then run subdivide over the
 * spans from left to right, and each run adds points after the start of its span. Spline points
 * come from evaluateNurbs, which relies on knots and degree that flattenSpline has already matched
 * to the control points.
 */
#include "app/cad/dxf/DxfFlatten.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dorvilex::cad {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
// Bounds the recursion at 4096 pieces per span, even when the tolerance is zero and could never be
// met.
constexpr int kMaxDepth = 12;
// De Boor needs degree + 1 working points; a degree above this is clamped
// by the control-point count first, and the reader caps that count.
constexpr int kMaxDegree = 31;

template <typename F>
void subdivide(const F& point, double tol, std::vector<PlanePoint>& out, double a, PlanePoint pa, double b,
               PlanePoint pb, int depth)
{
    // Only the middle of the span is measured, by its distance from the chord. When the ends
    // coincide there is no chord direction, so the distance from the start is used instead.
    const double m = (a + b) / 2.0;
    const PlanePoint pm = point(m);
    const double cx = pb.u - pa.u;
    const double cz = pb.v - pa.v;
    const double c = std::hypot(cx, cz);
    const double deviation = c >= 1e-12 ? std::abs((pm.u - pa.u) * cz - (pm.v - pa.v) * cx) / c
                                        : std::hypot(pm.u - pa.u, pm.v - pa.v);
    if (depth < kMaxDepth && deviation > tol) {
        // The left half must go first, since points are appended in curve order. Only end points
        // are pushed, so the shared middle appears once.
        subdivide(point, tol, out, a, pa, m, pm, depth + 1);
        subdivide(point, tol, out, m, pm, b, pb, depth + 1);
    } else {
        out.push_back(pb);
    }
}

}  // namespace

// Repeats the end knots p + 1 times so the curve starts and ends on its outer control points.
// Needs n > p; 5 points of degree 2 give 0, 0, 0, 1/3, 2/3, 1, 1, 1.
std::vector<double> uniformKnots(int n, int p)
{
    std::vector<double> knots(static_cast<std::size_t>(n + p + 1));
    for (int j = 0; j < n + p + 1; ++j) {
        if (j <= p)
            knots[static_cast<std::size_t>(j)] = 0.0;
        else if (j < n)
            knots[static_cast<std::size_t>(j)] = static_cast<double>(j - p) / static_cast<double>(n - p);
        else
            knots[static_cast<std::size_t>(j)] = 1.0;
    }
    return knots;
}

// Runs De Boor's scheme on weighted coordinates and divides by the weight at the end. Needs at
// least one control point and n + p + 1 knots.
PlanePoint evaluateNurbs(std::span<const PlanePoint> cp, int p, std::span<const double> u,
                         std::span<const double> weights, double t)
{
    const int n = static_cast<int>(cp.size());
    p = std::clamp(p, 0, kMaxDegree);
    int k = p;
    // Finds the knot span holding t. Stopping at n - 1 keeps the end of the range in the last
    // span; with the knots 0, 0, 0, 1/3, 2/3, 1, 1, 1 and t 0.5, k is 3 and points 1 to 3 count.
    while (k < n - 1 && t >= u[static_cast<std::size_t>(k + 1)])
        ++k;
    std::array<double, kMaxDegree + 1> x{};
    std::array<double, kMaxDegree + 1> z{};
    std::array<double, kMaxDegree + 1> w{};
    for (int i = 0; i <= p; ++i) {
        const int idx = k - p + i;
        const double wi = idx >= 0 && idx < static_cast<int>(weights.size())
                              ? weights[static_cast<std::size_t>(idx)]
                              : 1.0;
        const PlanePoint& c = cp[static_cast<std::size_t>(std::clamp(idx, 0, n - 1))];
        x[static_cast<std::size_t>(i)] = c.u * wi;
        z[static_cast<std::size_t>(i)] = c.v * wi;
        w[static_cast<std::size_t>(i)] = wi;
    }
    for (int r = 1; r <= p; ++r) {
        // Runs downwards because each entry still needs its left neighbour's value from the
        // previous round.
        for (int i = p; i >= r; --i) {
            const double lo = u[static_cast<std::size_t>(k + i - p)];
            const double d = u[static_cast<std::size_t>(k + i - r + 1)] - lo;
            const double alpha = std::abs(d) >= 1e-12 ? (t - lo) / d : 0.0;
            const auto si = static_cast<std::size_t>(i);
            x[si] = (1 - alpha) * x[si - 1] + alpha * x[si];
            z[si] = (1 - alpha) * z[si - 1] + alpha * z[si];
            w[si] = (1 - alpha) * w[si - 1] + alpha * w[si];
        }
    }
    const auto sp = static_cast<std::size_t>(p);
    const double wp = std::abs(w[sp]) < 1e-12 ? 1.0 : w[sp];
    return {x[sp] / wp, z[sp] / wp};
}

std::vector<PlanePoint> flattenSpline(bool closed, std::span<const PlanePoint> cp, int degree,
                                      std::span<const double> knots, std::span<const double> weights,
                                      double tolerance)
{
    const int n = static_cast<int>(cp.size());
    if (n < 2)
        return {cp.begin(), cp.end()};
    // Too few points lower the degree: 3 points of degree 3 become degree 2. Knots written for the
    // old degree then no longer fit in number, and uniform ones replace them.
    const int p = std::clamp(degree, 1, std::min(n - 1, kMaxDegree));
    if (p == 1) {
        std::vector<PlanePoint> out(cp.begin(), cp.end());
        if (closed)
            out.push_back(cp.front());
        return out;
    }
    const std::vector<double> u = knots.size() == static_cast<std::size_t>(n + p + 1)
                                      ? std::vector<double>(knots.begin(), knots.end())
                                      : uniformKnots(n, p);
    // A weight list of the wrong length is dropped whole, which makes all weights 1.
    if (weights.size() != cp.size())
        weights = {};
    const double t0 = u[static_cast<std::size_t>(p)];
    const double t1 = u[static_cast<std::size_t>(n)];
    // An empty knot range has no curve to sample, so the control points themselves are returned.
    if (!(t1 > t0))
        return {cp.begin(), cp.end()};
    const auto curve = [&](double t) { return evaluateNurbs(cp, p, u, weights, std::clamp(t, t0, t1)); };

    std::vector<double> breaks{t0};
    for (int j = p; j <= n; ++j) {
        const double v = u[static_cast<std::size_t>(j)];
        if (v > t0 && v < t1)
            breaks.push_back(v);
    }
    breaks.push_back(t1);
    // Repeated knots would give spans of no length; unique only removes neighbours, so the sort
    // has to come first.
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

    std::vector<PlanePoint> out{curve(t0)};
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
        subdivide(curve, tolerance, out, breaks[i], curve(breaks[i]), breaks[i + 1], curve(breaks[i + 1]), 0);
    if (closed && out.size() > 2)
        out.push_back(out.front());
    return out;
}

std::vector<PlanePoint> flattenEllipse(PlanePoint centre, PlanePoint major, double end, double ratio,
                                       double start, double tolerance)
{
    // The major axis turned a quarter turn anticlockwise and scaled by the ratio.
    const PlanePoint minor{-major.v * ratio, major.u * ratio};
    const auto point = [&](double t) {
        const double c = std::cos(t);
        const double s = std::sin(t);
        return PlanePoint{centre.u + major.u * c + minor.u * s, centre.v + major.v * c + minor.v * s};
    };
    if (!std::isfinite(start) || !std::isfinite(end))
        return {};
    if (end <= start) {
        // Lifts the end past the start by whole turns: 350° to 10° becomes 350° to 370°. Equal
        // angles get one more turn and give the full ellipse.
        end += std::ceil((start - end) / kTwoPi) * kTwoPi;
        if (end <= start)
            end += kTwoPi;
    }
    // More than one turn only retraces the curve; capping it keeps a huge
    // parameter from asking for millions of breakpoints.
    end = std::min(end, start + kTwoPi);
    std::vector<double> breaks{start};
    // Starts at the first quarter turn after `start`, so the ends of the axes within the arc
    // become exact vertices. The check against `start` guards against rounding in the product.
    for (double q = std::floor(start / kHalfPi + 1.0) * kHalfPi; q < end; q += kHalfPi)
        if (q > start)
            breaks.push_back(q);
    breaks.push_back(end);
    std::vector<PlanePoint> out{point(start)};
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
        subdivide(point, tolerance, out, breaks[i], point(breaks[i]), breaks[i + 1], point(breaks[i + 1]), 0);
    return out;
}

}  // namespace dorvilex::cad

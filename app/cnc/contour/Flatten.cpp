#include "app/cnc/contour/Flatten.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <numbers>

namespace dorvilex::cnc {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

using BezierControls = std::array<PlanePoint, kMaxSplineDegree + 1>;

// Halves the Bézier curve until its control points lie within `tolerance`
// of its chord; `budget` bounds the chords a pathological tolerance makes.
void subdivideBezier(const BezierControls& b, int degree, double tolerance, int depth, int& budget,
                     Polyline& out)
{
    bool flat = true;
    for (int i = 1; i < degree && flat; ++i)
        flat = distanceToSegment(b[i], b[0], b[degree]) <= tolerance;
    if (flat || depth >= 40 || budget <= 1) {
        out.push_back(b[degree]);
        --budget;
        return;
    }
    // de Casteljau at one half: the left half's controls run down the
    // triangle's first column, the right half's up its diagonal.
    BezierControls left{};
    BezierControls right{};
    BezierControls work = b;
    left[0] = work[0];
    right[degree] = work[degree];
    for (int level = 1; level <= degree; ++level) {
        for (int i = 0; i + level <= degree; ++i)
            work[i] = (work[i] + work[i + 1]) * 0.5;
        left[level] = work[0];
        right[degree - level] = work[degree - level];
    }
    subdivideBezier(left, degree, tolerance, depth + 1, budget, out);
    subdivideBezier(right, degree, tolerance, depth + 1, budget, out);
}

bool splineFits(const PlaneSpline& s)
{
    const int p = s.degree;
    const std::size_t n = s.controls.size();
    if (p < 1 || p > kMaxSplineDegree || n < static_cast<std::size_t>(p) + 1 || s.knots.size() != n + p + 1)
        return false;
    for (std::size_t i = 1; i < s.knots.size(); ++i)
        if (!(s.knots[i] >= s.knots[i - 1]))
            return false;
    return s.knots[p] < s.knots[n];
}

// The spline's polar form on span `k` (knots[k] ≤ u < knots[k+1]) at the
// `degree` arguments `args`: all the same gives the curve's point, the
// span's ends in turn give its Bézier controls (de Boor with one argument
// per level).
PlanePoint blossom(const PlaneSpline& s, std::size_t k, const double* args)
{
    const int p = s.degree;
    BezierControls d{};
    for (int i = 0; i <= p; ++i)
        d[i] = s.controls[k - p + i];
    for (int r = 1; r <= p; ++r) {
        const double u = args[r - 1];
        for (int i = p; i >= r; --i) {
            const std::size_t j = k - p + i;
            const double span = s.knots[j + p + 1 - r] - s.knots[j];
            const double alpha = span > 0.0 ? (u - s.knots[j]) / span : 0.0;
            d[i] = d[i - 1] * (1.0 - alpha) + d[i] * alpha;
        }
    }
    return d[p];
}

}  // namespace

int arcChordCount(double radius, double sweep, double tolerance)
{
    if (!(radius > 0.0) || !(tolerance > 0.0) || !std::isfinite(sweep))
        return 1;
    // A chord over the angle θ stands r(1 − cos θ/2) off its arc at the middle.
    const double most = 2.0 * std::acos(std::clamp(1.0 - tolerance / radius, -1.0, 1.0));
    const double count = std::ceil(std::abs(sweep) / most - 1e-9);
    return static_cast<int>(std::clamp(count, 1.0, static_cast<double>(kMaxFlattenSegments)));
}

void flattenElement(const ContourElement& e, double tolerance, Polyline& out)
{
    if (!e.isArc()) {
        out.push_back(e.end);
        return;
    }
    const double r = e.radius();
    const double sweep = arcSweep(e);
    const double a0 = angleOf(e.start, e.centre);
    const int n = arcChordCount(r, sweep, tolerance);
    for (int k = 1; k < n; ++k) {
        const double a = a0 + sweep * k / n;
        out.push_back({e.centre.u + r * std::cos(a), e.centre.v + r * std::sin(a)});
    }
    out.push_back(e.end);
}

Polyline flattenContour(const Contour& contour, double tolerance)
{
    Polyline out;
    if (contour.elements.empty())
        return out;
    out.push_back(contour.elements.front().start);
    for (const ContourElement& e : contour.elements)
        flattenElement(e, tolerance, out);
    return out;
}

PlanePoint ellipsePoint(const PlaneEllipse& ellipse, double param)
{
    const PlanePoint minor = leftNormal(ellipse.majorAxis) * ellipse.ratio;
    return ellipse.centre + ellipse.majorAxis * std::cos(param) + minor * std::sin(param);
}

bool flattenEllipse(const PlaneEllipse& ellipse, double tolerance, Polyline& out)
{
    const double a = length(ellipse.majorAxis);
    if (a <= 0.0 || !(ellipse.ratio > 0.0 && ellipse.ratio <= 1.0))
        return false;
    double sweep = ellipse.endParam - ellipse.startParam;
    if (!std::isfinite(sweep) || !std::isfinite(a))
        return false;
    sweep = std::fmod(sweep, kTwoPi);
    if (sweep <= 0.0)
        sweep += kTwoPi;
    // The ellipse is its major circle pressed flat along the minor axis; the
    // pressing brings no point farther from a chord, so the circle's equal
    // steps serve.
    const int n = arcChordCount(a, sweep, tolerance);
    for (int k = 1; k <= n; ++k)
        out.push_back(ellipsePoint(ellipse, ellipse.startParam + sweep * k / n));
    return true;
}

bool flattenBezier(const std::vector<PlanePoint>& controls, double tolerance, Polyline& out)
{
    const int degree = static_cast<int>(controls.size()) - 1;
    if (degree < 1 || degree > kMaxSplineDegree || tolerance <= 0.0)
        return false;
    BezierControls b{};
    std::copy(controls.begin(), controls.end(), b.begin());
    int budget = kMaxFlattenSegments;
    subdivideBezier(b, degree, tolerance, 0, budget, out);
    return true;
}

PlanePoint splinePoint(const PlaneSpline& spline, double param)
{
    if (!splineFits(spline))
        return {};
    const std::size_t p = static_cast<std::size_t>(spline.degree);
    const std::size_t n = spline.controls.size();
    param = std::clamp(param, spline.knots[p], spline.knots[n]);
    std::size_t k = p;
    while (k + 1 < n && !(param < spline.knots[k + 1]))
        ++k;
    while (k > p && !(spline.knots[k] < spline.knots[k + 1]))
        --k;
    std::array<double, kMaxSplineDegree> args{};
    args.fill(param);
    return blossom(spline, k, args.data());
}

bool flattenSpline(const PlaneSpline& spline, double tolerance, Polyline& out)
{
    if (!splineFits(spline) || tolerance <= 0.0)
        return false;
    const int p = spline.degree;
    const std::size_t n = spline.controls.size();
    int budget = kMaxFlattenSegments;
    for (std::size_t k = static_cast<std::size_t>(p); k < n; ++k) {
        const double a = spline.knots[k];
        const double b = spline.knots[k + 1];
        if (!(a < b))
            continue;
        BezierControls bezier{};
        std::array<double, kMaxSplineDegree> args{};
        for (int i = 0; i <= p; ++i) {
            for (int j = 0; j < p; ++j)
                args[j] = j < p - i ? a : b;
            bezier[i] = blossom(spline, k, args.data());
        }
        subdivideBezier(bezier, p, tolerance, 0, budget, out);
    }
    return true;
}

}  // namespace dorvilex::cnc

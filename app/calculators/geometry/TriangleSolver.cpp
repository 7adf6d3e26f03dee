/*
 * Completes a triangle from three or more of its elements. Input is first counted, then checked
 * value by value, and the mix of sides and angles picks the branch. Each branch fills in the
 * missing sides and the angles in radians, using the law of cosines or the law of sines. All
 * branches meet in one last check of the sides, after which the angles go back to degrees and the
 * area is computed.
 */
#include "app/calculators/geometry/TriangleSolver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::calculators {

namespace {

constexpr double kToRad = std::numbers::pi / 180.0;

// A value that is not given is not bad. NaN fails the finite test and is refused along with zero
// and negatives.
bool badLength(const std::optional<double>& v) { return v && !(std::isfinite(*v) && *v > 0); }
bool badAngle(const std::optional<double>& v) { return v && !(std::isfinite(*v) && *v > 0 && *v < 180); }

// Law of cosines for the angle opposite `opposite`, clamped against rounding.
double angleFrom(double opposite, double s1, double s2)
{
    // For sides 5, 5, 5 this is (25 + 25 - 25) / 50 = 0.5, which is 60°. Rounding in a nearly flat
    // triangle can push the quotient just past ±1, where acos would return NaN.
    const double cosine = (s1 * s1 + s2 * s2 - opposite * opposite) / (2 * s1 * s2);
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

}  // namespace

TriangleOutcome solveTriangle(const TriangleInput& in)
{
    // The count comes before the value checks, so a lone side of -3 is reported as too few values,
    // not as an invalid one.
    const int sides = int(bool(in.a)) + int(bool(in.b)) + int(bool(in.c));
    const int angles = int(bool(in.alpha)) + int(bool(in.beta)) + int(bool(in.gamma));
    if (sides + angles < 3)
        return TriangleOutcome::failure(TriangleError::tooFewValues);
    if (badLength(in.a) || badLength(in.b) || badLength(in.c) || badAngle(in.alpha) || badAngle(in.beta)
        || badAngle(in.gamma))
        return TriangleOutcome::failure(TriangleError::invalidValue);

    // Elements not given become 0, which lets the branch for two angles add up all three.
    double a = in.a.value_or(0), b = in.b.value_or(0), c = in.c.value_or(0);
    double A = in.alpha.value_or(0) * kToRad, B = in.beta.value_or(0) * kToRad,
           C = in.gamma.value_or(0) * kToRad;
    if (sides == 3) {
        // The comparison is strict, so the flat 1, 2, 3 is refused. Angles given along with three
        // sides are overwritten below.
        if (!(a + b > c && a + c > b && b + c > a))
            return TriangleOutcome::failure(TriangleError::invalidTriangle);
        A = angleFrom(a, b, c);
        B = angleFrom(b, a, c);
        C = std::numbers::pi - A - B;
    } else if (sides == 2 && angles == 1) {
        if (in.a && in.b && in.gamma) {
            // Sides 3 and 4 around 90° give √(9 + 16 - 0) = 5.
            c = std::sqrt(a * a + b * b - 2 * a * b * std::cos(C));
            A = angleFrom(a, b, c);
            B = std::numbers::pi - A - C;
        } else if (in.a && in.c && in.beta) {
            b = std::sqrt(a * a + c * c - 2 * a * c * std::cos(B));
            A = angleFrom(a, b, c);
            C = std::numbers::pi - A - B;
        } else if (in.b && in.c && in.alpha) {
            a = std::sqrt(b * b + c * c - 2 * b * c * std::cos(A));
            B = angleFrom(b, a, c);
            C = std::numbers::pi - A - B;
        } else {
            // The angle lies opposite one of the given sides, and such input can fit two different
            // triangles.
            return TriangleOutcome::failure(TriangleError::notSolvable);
        }
    } else if (sides == 1 && angles == 2) {
        const double given = A + B + C;
        // Each angle alone is below 180°, but 100° and 85° together leave nothing for the third.
        if (!(given < std::numbers::pi))
            return TriangleOutcome::failure(TriangleError::invalidValue);
        if (!in.alpha)
            A = std::numbers::pi - given;
        else if (!in.beta)
            B = std::numbers::pi - given;
        else
            C = std::numbers::pi - given;
        // Law of sines from the one known side: a = 5 with 30° and 60° gives c = 5 · 1 / 0.5 = 10.
        if (in.a) {
            b = a * std::sin(B) / std::sin(A);
            c = a * std::sin(C) / std::sin(A);
        } else if (in.b) {
            a = b * std::sin(A) / std::sin(B);
            c = b * std::sin(C) / std::sin(B);
        } else {
            a = c * std::sin(A) / std::sin(C);
            b = c * std::sin(B) / std::sin(C);
        }
    } else {
        return TriangleOutcome::failure(TriangleError::notSolvable);
    }
    // Catches sides that came out as zero, infinite or NaN, as when the squares of two huge sides
    // overflow.
    if (!(std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && a > 0 && b > 0 && c > 0))
        return TriangleOutcome::failure(TriangleError::notSolvable);

    TriangleSolution s;
    s.a = a;
    s.b = b;
    s.c = c;
    s.alpha = A / kToRad;
    s.beta = B / kToRad;
    s.gamma = C / kToRad;
    const double half = (a + b + c) / 2;
    // For 3, 4, 5 the half perimeter is 6 and the area √(6 · 3 · 2 · 1) = 6. The lower bound of 0
    // keeps rounding in a very flat triangle from reaching the root as a negative.
    s.area = std::sqrt(std::max(0.0, half * (half - a) * (half - b) * (half - c)));
    return s;
}

}  // namespace dorvilex::calculators

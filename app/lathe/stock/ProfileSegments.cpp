/*
 * Evaluates straight and circular profile pieces: the radius at a given Z, the smallest radius
 * over the piece, and a text form. A Z outside the span gives NaN, so results need an isnan test
 * before they are compared.
 */
#include "app/lathe/stock/ProfileSegments.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/core/base/NumberText.h"

namespace dorvilex::lathe::stock {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string num(double v) { return core::formatDouble(v); }

bool inSpan(double z, double a, double b) { return z >= std::min(a, b) && z <= std::max(a, b); }

}  // namespace

double LinearSegment::xAt(double z) const
{
    if (!inSpan(z, zStart, zEnd))
        return kNaN;
    if (zStart == zEnd)
        return xStart;
    return xStart + (z - zStart) / (zEnd - zStart) * (xEnd - xStart);
}

double LinearSegment::minXOver() const { return std::min(xStart, xEnd); }

std::string LinearSegment::toString() const
{
    return "LinearSegment(Z: " + num(zStart) + "→" + num(zEnd) + ", X: " + num(xStart) + "→" + num(xEnd)
           + ")";
}

double ArcSegment::xAt(double z) const
{
    if (!inSpan(z, zStart, zEnd) || std::abs(z - centerZ) > radius)
        return kNaN;
    const double h = std::sqrt(std::max(0.0, radius * radius - (z - centerZ) * (z - centerZ)));
    const double upper = centerX + h;
    const double lower = centerX - h;
    // The circle has two radii at z, and the chord from start to end tells which belongs to the
    // arc. With centre X 10, radius 5 and both ends at X 13, the middle offers 15 or 5 against a
    // chord of 13, so 15 wins.
    const double u = std::abs(zEnd - zStart) > 0.001
                         ? xStart + (z - zStart) / (zEnd - zStart) * (xEnd - xStart)
                         : (xStart + xEnd) / 2.0;
    const double du = std::abs(upper - u);
    const double dl = std::abs(lower - u);
    if (std::abs(du - dl) > 0.001)
        return du < dl ? upper : lower;
    if (std::abs(xStart - centerX) > 0.001)
        return xStart > centerX ? upper : lower;
    if (std::abs(xEnd - centerX) > 0.001)
        return xEnd > centerX ? upper : lower;
    // Both ends are level with the centre, as on a half circle: only the direction is left to
    // decide.
    return clockwise ? lower : upper;
}

double ArcSegment::minXOver() const
{
    const double span = std::abs(zEnd - zStart);
    const int n = static_cast<int>(std::clamp(std::ceil(span / 0.5), 5.0, 50.0));
    const double zLo = std::min(zStart, zEnd);
    double best = xStart;
    for (int j = 0; j <= n; ++j) {
        const double x = xAt(zLo + span / n * j);
        if (!std::isnan(x))
            best = std::min(best, x);
    }
    // Rounding can carry the last sample just past the span, where xAt gives NaN, so the end is
    // read again exactly.
    const double e = xAt(zEnd);
    if (!std::isnan(e))
        best = std::min(best, e);
    return best;
}

std::string ArcSegment::toString() const
{
    return "ArcSegment(Z: " + num(zStart) + "→" + num(zEnd) + ", Center: (" + num(centerX) + ", "
           + num(centerZ) + "), R: " + num(radius) + ", " + (clockwise ? "CW" : "CCW") + ")";
}

}  // namespace dorvilex::lathe::stock

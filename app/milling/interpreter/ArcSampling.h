#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

// moves to cnc_geometry: the plane-aware arc routine the lathe shares.
namespace dorvilex::milling {

// An arc in its plane: (u, v) are the plane's two axes in right-handed order
// with the normal w (G17: X, Y, Z; G18: Z, X, Y; G19: Y, Z, X), so that
// clockwise is as seen from +w in every plane, the ISO rule.
struct PlaneArc {
    double centreU = 0.0;
    double centreV = 0.0;
    double startU = 0.0;
    double startV = 0.0;
    double startW = 0.0;
    double endU = 0.0;
    double endV = 0.0;
    double endW = 0.0;
    bool clockwise = false;
};

inline constexpr int kMaxArcPieces = 40000;

// Sweep from start to end in the arc's direction, in (0, 2π]: equal start and
// end angles give a whole circle.
inline double arcSweep(const PlaneArc& arc)
{
    const double start = std::atan2(arc.startV - arc.centreV, arc.startU - arc.centreU);
    const double end = std::atan2(arc.endV - arc.centreV, arc.endU - arc.centreU);
    double sweep = arc.clockwise ? start - end : end - start;
    if (sweep <= 0.0)
        sweep += 2.0 * std::numbers::pi;
    return sweep;
}

// One piece per 5 degrees or per 0.25 mm of arc, whichever gives more; 4 to 40000.
inline int arcPieceCount(double sweep, double radius)
{
    const double byAngle = std::round(sweep / (2.0 * std::numbers::pi) * 72.0);
    const double byLength = std::ceil(sweep * radius / 0.25);
    double count = std::max(byAngle, byLength);
    if (!(count == count))
        count = 4.0;
    return static_cast<int>(std::clamp(count, 4.0, static_cast<double>(kMaxArcPieces)));
}

// Calls point(u, v, w) for the end of every piece, the last at the angle of
// the end point on the start radius (the caller sets the exact end). The
// radius is the start's distance to the centre. Returns the piece count.
template <typename Point>
int sampleArc(const PlaneArc& arc, Point&& point)
{
    const double du = arc.startU - arc.centreU;
    const double dv = arc.startV - arc.centreV;
    const double radius = std::sqrt(du * du + dv * dv);
    const double start = std::atan2(dv, du);
    const double sweep = arcSweep(arc);
    const int count = arcPieceCount(sweep, radius);
    const double step = (arc.clockwise ? -sweep : sweep) / count;
    for (int k = 1; k <= count; ++k) {
        const double angle = start + step * k;
        const double t = static_cast<double>(k) / count;
        point(arc.centreU + radius * std::cos(angle), arc.centreV + radius * std::sin(angle),
              arc.startW + (arc.endW - arc.startW) * t);
    }
    return count;
}

}  // namespace dorvilex::milling

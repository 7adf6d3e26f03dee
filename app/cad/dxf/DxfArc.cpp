#include "app/cad/dxf/DxfArc.h"

#include <cmath>

namespace dorvilex::cad {

namespace {

constexpr double kPi = 3.141592653589793;

double angleDeg(DxfPoint c, DxfPoint p)
{
    return std::fmod(std::atan2(p.z - c.z, p.x - c.x) * 180.0 / kPi + 360.0, 360.0);
}

}  // namespace

std::optional<DxfArc> arcThroughThreePoints(DxfPoint p0, DxfPoint p1, DxfPoint p2)
{
    const double d = 2 * (p0.x * (p1.z - p2.z) + p1.x * (p2.z - p0.z) + p2.x * (p0.z - p1.z));
    if (std::abs(d) < 1e-10)
        return std::nullopt;
    const double s0 = p0.x * p0.x + p0.z * p0.z;
    const double s1 = p1.x * p1.x + p1.z * p1.z;
    const double s2 = p2.x * p2.x + p2.z * p2.z;
    DxfArc arc;
    arc.centre = {(s0 * (p1.z - p2.z) + s1 * (p2.z - p0.z) + s2 * (p0.z - p1.z)) / d,
                  (s0 * (p2.x - p1.x) + s1 * (p0.x - p2.x) + s2 * (p1.x - p0.x)) / d};
    arc.radius = std::hypot(p0.x - arc.centre.x, p0.z - arc.centre.z);
    // k < 0: the points turn counter-clockwise, so the arc starts at p0.
    const double k = (p2.x - p0.x) * (p1.z - p0.z) - (p2.z - p0.z) * (p1.x - p0.x);
    const double a0 = angleDeg(arc.centre, p0);
    const double a2 = angleDeg(arc.centre, p2);
    arc.startDeg = k < 0 ? a0 : a2;
    arc.endDeg = k < 0 ? a2 : a0;
    return arc;
}

}  // namespace dorvilex::cad

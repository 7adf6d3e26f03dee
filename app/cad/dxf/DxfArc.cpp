#include "app/cad/dxf/DxfArc.h"

#include <cmath>

namespace dorvilex::cad {

namespace {

constexpr double kPi = 3.141592653589793;

double angleDeg(PlanePoint c, PlanePoint p)
{
    return std::fmod(std::atan2(p.v - c.v, p.u - c.u) * 180.0 / kPi + 360.0, 360.0);
}

}  // namespace

std::optional<DxfArc> arcThroughThreePoints(PlanePoint p0, PlanePoint p1, PlanePoint p2)
{
    const double d = 2 * (p0.u * (p1.v - p2.v) + p1.u * (p2.v - p0.v) + p2.u * (p0.v - p1.v));
    if (std::abs(d) < 1e-10)
        return std::nullopt;
    const double s0 = p0.u * p0.u + p0.v * p0.v;
    const double s1 = p1.u * p1.u + p1.v * p1.v;
    const double s2 = p2.u * p2.u + p2.v * p2.v;
    DxfArc arc;
    arc.centre = {(s0 * (p1.v - p2.v) + s1 * (p2.v - p0.v) + s2 * (p0.v - p1.v)) / d,
                  (s0 * (p2.u - p1.u) + s1 * (p0.u - p2.u) + s2 * (p1.u - p0.u)) / d};
    arc.radius = std::hypot(p0.u - arc.centre.u, p0.v - arc.centre.v);
    // k < 0: the points turn counter-clockwise, so the arc starts at p0.
    const double k = (p2.u - p0.u) * (p1.v - p0.v) - (p2.v - p0.v) * (p1.u - p0.u);
    const double a0 = angleDeg(arc.centre, p0);
    const double a2 = angleDeg(arc.centre, p2);
    arc.startDeg = k < 0 ? a0 : a2;
    arc.endDeg = k < 0 ? a2 : a0;
    return arc;
}

}  // namespace dorvilex::cad

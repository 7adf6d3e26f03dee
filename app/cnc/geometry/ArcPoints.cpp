#include "app/cnc/geometry/ArcPoints.h"

#include <algorithm>
#include <numbers>

namespace dorvilex::cnc {

namespace {

constexpr double kPi = std::numbers::pi;
// How far the start and end radius of a centre-form arc may differ (mm).
constexpr double kRadiusTolerance = 0.01;

// The sweep taken the programmed way round.
double directed(double sweep, bool positive)
{
    if (positive && sweep < 0.0)
        sweep += 2.0 * kPi;
    if (!positive && sweep > 0.0)
        sweep -= 2.0 * kPi;
    return sweep;
}

ArcSolution finished(ArcSolution s)
{
    PlaneArc& a = s.arc;
    if (!std::isfinite(a.sweep) || !std::isfinite(a.centre.u) || !std::isfinite(a.centre.v)
        || !std::isfinite(a.radius)) {
        s.fault = ArcFault::notFinite;
        return s;
    }
    a.segments = static_cast<int>(
        std::clamp(std::ceil(std::abs(a.sweep) * a.radius * 2.0), 8.0, double(kArcMaxSegments)));
    return s;
}

}  // namespace

ArcSolution solveArcByRadius(PlanePoint start, PlanePoint end, double radius, bool positiveSweep)
{
    ArcSolution s;
    const double u0 = start.u, v0 = start.v, u1 = end.u, v1 = end.v;
    const double chord = std::hypot(u1 - u0, v1 - v0);
    s.chord = chord;
    if (chord < 0.001) {
        s.fault = ArcFault::chordTooShort;
        return s;
    }
    const double halfChord = chord / 2.0;
    if (std::abs(radius) < halfChord - 0.01) {
        s.fault = ArcFault::radiusTooShort;
        return s;
    }
    // The two centres lie on the chord's perpendicular bisector.
    const double hSquared = radius * radius - halfChord * halfChord;
    const double h = hSquared > 0.0 ? std::sqrt(hSquared) : 0.0;
    const double mu = (u0 + u1) / 2.0;
    const double mv = (v0 + v1) / 2.0;
    const double nu = -(v1 - v0) / chord;
    const double nv = (u1 - u0) / chord;
    const double c1u = mu + h * nu, c1v = mv + h * nv;
    const double c2u = mu - h * nu, c2v = mv - h * nv;
    const double start1 = std::atan2(v0 - c1v, u0 - c1u);
    const double start2 = std::atan2(v0 - c2v, u0 - c2u);
    const double sweep1 = directed(std::atan2(v1 - c1v, u1 - c1u) - start1, positiveSweep);
    const double sweep2 = directed(std::atan2(v1 - c2v, u1 - c2u) - start2, positiveSweep);
    const bool first
        = radius > 0.0 ? std::abs(sweep1) <= std::abs(sweep2) : std::abs(sweep1) >= std::abs(sweep2);
    PlaneArc& a = s.arc;
    a.centre = first ? PlanePoint{c1u, c1v} : PlanePoint{c2u, c2v};
    a.sweep = first ? sweep1 : sweep2;
    a.startAngle = first ? start1 : start2;
    if ((radius > 0.0 && std::abs(a.sweep) > kPi) || (radius < 0.0 && std::abs(a.sweep) < kPi))
        a.sweep = a.sweep > 0.0 ? a.sweep - 2.0 * kPi : a.sweep + 2.0 * kPi;
    a.radius = std::abs(radius);
    return finished(s);
}

ArcSolution solveArcByCentre(PlanePoint start, PlanePoint end, PlanePoint centre, bool positiveSweep)
{
    ArcSolution s;
    const double u0 = start.u, v0 = start.v, u1 = end.u, v1 = end.v;
    const double cu = centre.u, cv = centre.v;
    const double startRadius = std::hypot(u0 - cu, v0 - cv);
    const double endRadius = std::hypot(u1 - cu, v1 - cv);
    s.startRadius = startRadius;
    s.endRadius = endRadius;
    if (!(startRadius > 1e-9)) {
        s.fault = ArcFault::centreOnStart;
        return s;
    }
    if (!(std::abs(startRadius - endRadius) <= std::max(kRadiusTolerance, 1e-3 * startRadius))) {
        s.fault = ArcFault::radiusMismatch;
        return s;
    }
    PlaneArc& a = s.arc;
    a.centre = centre;
    a.radius = startRadius;
    a.startAngle = std::atan2(v0 - cv, u0 - cu);
    a.sweep = std::atan2(v1 - cv, u1 - cu) - a.startAngle;
    if (std::abs(a.sweep) < 1e-12 && std::hypot(u1 - u0, v1 - v0) < 1e-9)
        a.sweep = positiveSweep ? 2.0 * kPi : -2.0 * kPi;
    else
        a.sweep = directed(a.sweep, positiveSweep);
    return finished(s);
}

namespace {

// The plane's u, v and normal coordinates of a machine point.
struct Axes {
    double Point3::*u;
    double Point3::*v;
    double Point3::*n;
};

constexpr Axes axesOf(ArcPlane plane)
{
    switch (plane) {
    case ArcPlane::zx:
        return {&Point3::x, &Point3::z, &Point3::y};
    case ArcPlane::yz:
        return {&Point3::y, &Point3::z, &Point3::x};
    case ArcPlane::xy:
        break;
    }
    return {&Point3::x, &Point3::y, &Point3::z};
}

}  // namespace

ArcSolution arcPoints(const ArcMove& move, std::vector<Point3>& out)
{
    out.clear();
    const Axes axes = axesOf(move.plane);
    const PlanePoint start{move.start.*axes.u, move.start.*axes.v};
    const PlanePoint end{move.end.*axes.u, move.end.*axes.v};
    const bool positive = sweepsPositive(move.plane, move.clockwise);
    ArcSolution s;
    if (move.radius) {
        s = solveArcByRadius(start, end, *move.radius, positive);
    } else if (move.centreOffset) {
        const PlanePoint centre{start.u + (*move.centreOffset).*axes.u,
                                start.v + (*move.centreOffset).*axes.v};
        s = solveArcByCentre(start, end, centre, positive);
    } else {
        s.fault = ArcFault::noCentre;
    }
    if (!s.ok())
        return s;

    const int count = s.arc.segments;
    const double n0 = move.start.*axes.n;
    const double rise = move.end.*axes.n - n0;
    out.reserve(kArcMaxSegments);
    for (int k = 1; k < count; ++k) {
        const PlanePoint p = arcPointAt(s.arc, k);
        Point3 q;
        q.*axes.u = p.u;
        q.*axes.v = p.v;
        q.*axes.n = n0 + rise * k / count;
        out.push_back(q);
    }
    out.push_back(move.end);
    return s;
}

}  // namespace dorvilex::cnc

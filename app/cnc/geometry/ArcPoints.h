#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/cnc/geometry/PlanePoint.h"
#include "app/cnc/types/CncTypes.h"

// Circular interpolation in the plane G17, G18 or G19 selects, for every
// machine's interpreter. Plain data in and out; the points go into the
// caller's buffer, whose capacity is reused.
namespace dorvilex::cnc {

// The plane an arc turns in.
enum class ArcPlane : std::uint8_t {
    xy,  // G17: u = X, v = Y, seen from +Z
    zx,  // G18: u = X, v = Z, seen from +Y
    yz,  // G19: u = Y, v = Z, seen from +X
};

// The most points one arc is cut into: a buffer reserved this large never
// grows while arcs are made.
inline constexpr int kArcMaxSegments = 100;

// Why an arc could not be made.
enum class ArcFault : std::uint8_t {
    none,
    chordTooShort,  // R form: start and end less than 0.001 mm apart
    radiusTooShort,  // R form: |R| more than 0.01 mm short of half the chord
    centreOnStart,  // centre form: the centre is the start point
    radiusMismatch,  // centre form: start and end radius differ by more than 0.01 mm (or 0.1 %)
    noCentre,  // neither a radius nor a centre
    notFinite,  // the numbers leave no usable centre (a radius too large to square)
};

// An arc solved in plane coordinates. Angles in radians, measured from +u
// toward +v; `sweep` is signed the same way.
struct PlaneArc {
    PlanePoint centre;
    double radius = 0.0;  // always positive
    double startAngle = 0.0;
    double sweep = 0.0;
    int segments = 0;  // about one per 0.5 mm of arc, 8 to `kArcMaxSegments`
};

// A solved arc, or the fault with what was measured for the message.
struct ArcSolution {
    ArcFault fault = ArcFault::none;
    PlaneArc arc;
    double chord = 0.0;  // R form: start to end
    double startRadius = 0.0;  // centre form
    double endRadius = 0.0;  // centre form

    bool ok() const { return fault == ArcFault::none; }
};

// True when the arc turns from +u toward +v in `plane`'s axes. G02 is
// clockwise seen from the positive end of the plane's normal (ISO): in XY
// and YZ that is from +v toward +u; X then Z, seen from +Y, is turned over,
// so there G02 turns from +u toward +v.
constexpr bool sweepsPositive(ArcPlane plane, bool clockwise)
{
    return plane == ArcPlane::zx ? clockwise : !clockwise;
}

// The arc of radius |`radius`| from `start` to `end`: R > 0 goes the short
// way round (up to 180°), R < 0 the long way.
ArcSolution solveArcByRadius(PlanePoint start, PlanePoint end, double radius, bool positiveSweep);

// The arc about `centre` from `start` to `end`, the programmed way round
// however far that is; the same start and end point is a whole circle.
ArcSolution solveArcByCentre(PlanePoint start, PlanePoint end, PlanePoint centre, bool positiveSweep);

// The angle of point `k` of `arc.segments` (1 … segments; the last is the
// end, up to rounding).
inline double arcAngleAt(const PlaneArc& arc, int k) { return arc.startAngle + arc.sweep * k / arc.segments; }

// Point `k` of `arc.segments`, in the plane's axes.
inline PlanePoint arcPointAt(const PlaneArc& arc, int k)
{
    const double angle = arcAngleAt(arc, k);
    return {arc.centre.u + arc.radius * std::cos(angle), arc.centre.v + arc.radius * std::sin(angle)};
}

// A programmed arc in machine coordinates (mm).
struct ArcMove {
    Point3 start;
    Point3 end;
    ArcPlane plane = ArcPlane::xy;
    bool clockwise = false;  // G02; G03 is false
    std::optional<double> radius;  // R; wins over the centre when both are given
    std::optional<Point3> centreOffset;  // I, J, K from the start; the normal axis is ignored
};

// Fills `out` with the arc's points after the start, the last one exactly
// `move.end`. The axis normal to the plane moves in step with the arc (a
// helix). On a fault `out` is left empty.
ArcSolution arcPoints(const ArcMove& move, std::vector<Point3>& out);

}  // namespace dorvilex::cnc

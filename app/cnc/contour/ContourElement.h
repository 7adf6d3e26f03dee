#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/cnc/contour/PlaneVector.h"

// The elements contours are made of, lines and circular arcs, and what is
// measured on them: bounds, distances, intersections. Plain data, mm.
namespace dorvilex::cnc {

enum class ElementKind : std::uint8_t { line, arc };

// A line from `start` to `end`, or an arc about `centre` from `start` to
// `end` (`ccw` its way round, never more than a whole turn; the same start
// and end make a whole circle). An arc's radius is its start's distance
// from the centre.
struct ContourElement {
    ElementKind kind = ElementKind::line;
    PlanePoint start;
    PlanePoint end;
    PlanePoint centre;
    bool ccw = true;

    static ContourElement line(PlanePoint a, PlanePoint b) { return {ElementKind::line, a, b, {}, true}; }
    static ContourElement arc(PlanePoint a, PlanePoint b, PlanePoint c, bool ccw)
    {
        return {ElementKind::arc, a, b, c, ccw};
    }

    bool isArc() const { return kind == ElementKind::arc; }
    double radius() const { return distance(start, centre); }
};

// Points closer than this are one point (mm).
inline constexpr double kPointTolerance = 1e-6;

// An axis-aligned box; `empty()` until a point is added.
struct PlaneBox {
    PlanePoint min{1e300, 1e300};
    PlanePoint max{-1e300, -1e300};

    bool empty() const { return min.u > max.u; }
    void add(PlanePoint p);
    void add(const PlaneBox& other);
};

// The signed sweep of an arc in radians: positive counter-clockwise, a
// whole turn when start and end meet.
double arcSweep(const ContourElement& arc);
// The angle of `p` seen from the arc's centre, from +u toward +v.
double angleOf(PlanePoint p, PlanePoint centre);
// True when the direction of `p` from the arc's centre lies within its sweep
// (ends included, within `kPointTolerance` along the arc).
bool arcContainsAngle(const ContourElement& arc, PlanePoint p);

double elementLength(const ContourElement& e);
// The point a fraction `t` (0 … 1) along the element.
PlanePoint pointAlong(const ContourElement& e, double t);
// The unit direction of travel at the start and at the end.
PlanePoint startTangent(const ContourElement& e);
PlanePoint endTangent(const ContourElement& e);
// The element run the other way.
ContourElement reversed(const ContourElement& e);
// The element turned by `angle` radians about `pivot`.
ContourElement rotated(const ContourElement& e, PlanePoint pivot, double angle);

// The tight box: an arc's extremes count where its sweep passes them.
PlaneBox elementBounds(const ContourElement& e);

// `p` moved `distance` to the left of the unit direction `d` (negative: to
// the right).
inline PlanePoint offsetLeft(PlanePoint p, PlanePoint d, double distance)
{
    return p + leftNormal(d) * distance;
}

// The element moved `distance` to the left of its travel (negative: to the
// right): a line square to itself, an arc about its own centre, smaller on
// its centre's side. None for a line without length or an arc whose radius
// would reach zero.
std::optional<ContourElement> offsetElement(const ContourElement& e, double distance);
// The radius of the arc so offset; none where it would reach zero.
std::optional<double> offsetArcRadius(const ContourElement& arc, double distance);

// The distance of `p` from the segment from `a` to `b`.
double distanceToSegment(PlanePoint p, PlanePoint a, PlanePoint b);
// The distance of `p` from the element (a point on it is nearest).
double distanceToElement(PlanePoint p, const ContourElement& e);

// Where the whole lines or circles the elements lie on cross, up to two
// points (a line through `a` and `b`; a circle about `centre` of `radius`).
// Parallel lines, concentric circles and a miss give none; a tangent one.
struct Crossings {
    PlanePoint at[2];
    int count = 0;
};
Crossings intersectLines(PlanePoint a1, PlanePoint b1, PlanePoint a2, PlanePoint b2);
// The same for the line through `a1` along `d1` and the one through `a2`
// along `d2` (directions of any length but zero).
Crossings intersectLinesAlong(PlanePoint a1, PlanePoint d1, PlanePoint a2, PlanePoint d2);
Crossings intersectLineCircle(PlanePoint a, PlanePoint b, PlanePoint centre, double radius);
Crossings intersectCircles(PlanePoint c1, double r1, PlanePoint c2, double r2);
// The crossings of the elements' carriers (whole lines, whole circles).
Crossings intersectCarriers(const ContourElement& e1, const ContourElement& e2);

// The points where the two elements themselves meet (within their extent),
// in `out` (cleared first); overlapping collinear lines or coincident arcs
// give none.
void intersectElements(const ContourElement& e1, const ContourElement& e2, std::vector<PlanePoint>& out);

// True when `p`, known to lie on the element's carrier, is within its extent.
bool onElementExtent(const ContourElement& e, PlanePoint p);

}  // namespace dorvilex::cnc

#pragma once

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "app/cnc/geometry/PlanePoint.h"

// Open polylines and their thinning, over any point type: `coords` maps a
// caller's point to its `PlanePoint`, so a profile is thinned where it is,
// without a copy.
namespace dorvilex::cnc {

using Polyline = std::vector<PlanePoint>;

// The spans a thinning pass still has to look at; kept by a caller that
// thins often, so that no pass allocates.
using PolylineSpans = std::vector<std::pair<std::size_t, std::size_t>>;

// Distance of `p` from the line through `a` and `b` (from `a` when the two
// are the same point).
inline double distanceToChord(PlanePoint p, PlanePoint a, PlanePoint b)
{
    const double du = b.u - a.u;
    const double dv = b.v - a.v;
    const double len = std::hypot(du, dv);
    if (len < 1e-9)
        return std::hypot(p.u - a.u, p.v - a.v);
    return std::abs(du * (p.v - a.v) - dv * (p.u - a.u)) / len;
}

// The area the closed polygon through `pts` encloses (the last point joins
// the first), positive when it runs counter-clockwise.
template <class Point, class Coords>
double polygonSignedArea(const std::vector<Point>& pts, Coords coords)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const PlanePoint a = coords(pts[i]);
        const PlanePoint b = coords(pts[(i + 1) % pts.size()]);
        twice += a.u * b.v - b.u * a.v;
    }
    return 0.5 * twice;
}

// Ramer–Douglas–Peucker: sets `keep[i]` for every point that stays, the
// first and last always; a point stays when it lies more than `tolerance`
// from the chord of the span it is farthest inside. The chord's length is
// worked out once per chord.
template <class Point, class Coords>
void markDouglasPeucker(const std::vector<Point>& pts, double tolerance, Coords coords,
                        std::vector<unsigned char>& keep, PolylineSpans& stack)
{
    keep.assign(pts.size(), 0);
    if (pts.empty())
        return;
    keep.front() = keep.back() = 1;
    stack.clear();
    stack.push_back({0, pts.size() - 1});
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (b < a + 2)
            continue;
        const PlanePoint pa = coords(pts[a]);
        const PlanePoint pb = coords(pts[b]);
        const double du = pb.u - pa.u;
        const double dv = pb.v - pa.v;
        const double len = std::hypot(du, dv);
        double best = -1.0;
        std::size_t index = a + 1;
        if (len < 1e-9) {
            for (std::size_t i = a + 1; i < b; ++i) {
                const PlanePoint p = coords(pts[i]);
                const double d = std::hypot(p.u - pa.u, p.v - pa.v);
                if (d > best) {
                    best = d;
                    index = i;
                }
            }
        } else {
            double most = -1.0;
            for (std::size_t i = a + 1; i < b; ++i) {
                const PlanePoint p = coords(pts[i]);
                const double c = std::abs(du * (p.v - pa.v) - dv * (p.u - pa.u));
                if (c > most) {
                    most = c;
                    index = i;
                }
            }
            best = most / len;
        }
        if (best > tolerance) {
            keep[index] = 1;
            stack.push_back({a, index});
            stack.push_back({index, b});
        }
    }
}

// The points Ramer–Douglas–Peucker keeps, in order.
template <class Point, class Coords>
std::vector<Point> simplifyPolyline(const std::vector<Point>& pts, double tolerance, Coords coords)
{
    if (pts.size() < 3)
        return pts;
    std::vector<unsigned char> keep;
    PolylineSpans stack;
    markDouglasPeucker(pts, tolerance, coords, keep, stack);
    std::vector<Point> out;
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (keep[i])
            out.push_back(pts[i]);
    return out;
}

// The same for a polyline of plane points.
Polyline simplifyPolyline(const Polyline& pts, double tolerance);

}  // namespace dorvilex::cnc

/*
 * Turns a drawn layer into a path of lines and arcs, and prepares closed paths for work that needs
 * a plain ring or a start away from a corner. layerShape picks the construction by layer type and
 * returns either a path or a fault. A closed path can then go to closedOutline, which replaces its
 * arcs with straight edges and gives a ring that ringInside can compare with another. It can also
 * go to startedMidway, which keeps the true arcs and only moves the start. The functions share no
 * state; the closed flag set by layerShape decides whether the later steps apply.
 */
#include "app/milling_cam/emit/MillingLayerGeometry.h"

#include "app/cnc/contour/Flatten.h"
#include "app/cnc/contour/PlaneVector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::milling_cam {

namespace {

using milling_cad::LayerType;
using milling_cad::MillingCamLayer;

// Two points this close are one (mm): the drawing keeps thousandths.
constexpr double kSamePoint = 0.01;

// A whole circle about `c` of radius `r`, clockwise from its top, in two
// halves (a compensated whole circle is one block too many for some controls).
void appendCircle(PlanePoint c, double r, std::vector<ContourElement>& out)
{
    const PlanePoint top{c.u, c.v + r};
    const PlanePoint bottom{c.u, c.v - r};
    out.push_back(ContourElement::arc(top, bottom, c, false));
    out.push_back(ContourElement::arc(bottom, top, c, false));
}

// `w` is half the width, and `a` and `b` must differ or there is no direction to take a normal
// from. With a (0,0), b (30,0) and w 5 the path runs (0,5), (30,5), round b to (30,-5), back to
// (0,-5) and round a to (0,5).
void appendStadium(PlanePoint a, PlanePoint b, double w, std::vector<ContourElement>& out)
{
    const PlanePoint along = cnc::normalized(b - a);
    const PlanePoint left = cnc::leftNormal(along) * w;
    // Along the left side first: the inside then lies on the right, clockwise.
    out.push_back(ContourElement::line(a + left, b + left));
    out.push_back(ContourElement::arc(b + left, b - left, b, false));
    out.push_back(ContourElement::line(b - left, a - left));
    out.push_back(ContourElement::arc(a - left, a + left, a, false));
}

void appendPolyline(const std::vector<PlanePoint>& pts, bool close, std::vector<ContourElement>& out)
{
    for (std::size_t k = 1; k < pts.size(); ++k)
        if (cnc::distance(pts[k - 1], pts[k]) >= cnc::kPointTolerance)
            out.push_back(ContourElement::line(pts[k - 1], pts[k]));
    // A closing gap under 0.01 mm gets no line of its own, so a polygon whose last point repeats
    // its first gains no tiny extra side.
    if (close && pts.size() >= 2 && cnc::distance(pts.back(), pts.front()) >= kSamePoint)
        out.push_back(ContourElement::line(pts.back(), pts.front()));
}

// The copy keeps the centre and direction, so half of an arc is still an arc on the same circle.
ContourElement firstHalf(const ContourElement& e)
{
    const PlanePoint mid = cnc::pointAlong(e, 0.5);
    ContourElement out = e;
    out.end = mid;
    return out;
}

ContourElement secondHalf(const ContourElement& e)
{
    const PlanePoint mid = cnc::pointAlong(e, 0.5);
    ContourElement out = e;
    out.start = mid;
    return out;
}

}  // namespace

bool arcLayerCounterClockwise(const MillingCamLayer& layer) { return layer.arcClockwise.value_or(false); }

// Too few points for a circle, rectangle or slot give an empty, open path without a fault, so
// callers must allow for that as well as for faults.
LayerShape layerShape(const MillingCamLayer& layer)
{
    LayerShape shape;
    auto& out = shape.path.elements;
    const auto& p = layer.mc;
    switch (layer.type) {
    case LayerType::line:
        appendPolyline(p, false, out);
        break;
    case LayerType::arc:
        if (p.size() >= 3) {
            const double r0 = cnc::distance(p[0], p[1]);
            const double r1 = cnc::distance(p[0], p[2]);
            // Written as a negated comparison so that a NaN radius is refused too.
            if (!(r0 > kSamePoint)) {
                shape.fault = ShapeFault::noRadius;
                break;
            }
            if (std::abs(r0 - r1) > kSamePoint) {
                shape.fault = ShapeFault::arcEndsOffRadius;
                break;
            }
            out.push_back(ContourElement::arc(p[1], p[2], p[0], arcLayerCounterClockwise(layer)));
        } else {
            appendPolyline(p, false, out);
        }
        break;
    case LayerType::circle:
        if (p.empty())
            break;
        if (!layer.arcRadius || !(*layer.arcRadius > kSamePoint)) {
            shape.fault = ShapeFault::noRadius;
            break;
        }
        appendCircle(p[0], *layer.arcRadius, out);
        shape.path.closed = true;
        break;
    case LayerType::rectangle:
        if (p.size() >= 2) {
            const double x0 = std::min(p[0].u, p[1].u);
            const double x1 = std::max(p[0].u, p[1].u);
            const double y0 = std::min(p[0].v, p[1].v);
            const double y1 = std::max(p[0].v, p[1].v);
            // A rectangle thinner than 0.01 mm either way encloses nothing.
            if (x1 - x0 < kSamePoint || y1 - y0 < kSamePoint) {
                shape.fault = ShapeFault::notClosed;
                break;
            }
            // Sorting the corners makes the run clockwise whichever two were drawn: (40,10) and
            // (0,30) give (0,10), (0,30), (40,30), (40,10).
            appendPolyline({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, true, out);
            shape.path.closed = true;
        }
        break;
    case LayerType::polygon:
        if (p.size() >= 3) {
            appendPolyline(p, true, out);
            shape.path.closed = true;
        } else {
            appendPolyline(p, false, out);
        }
        break;
    case LayerType::slot:
        if (p.size() >= 2) {
            if (!layer.arcRadius || !(*layer.arcRadius > kSamePoint)) {
                shape.fault = ShapeFault::noRadius;
                break;
            }
            // Coincident centres have no direction for the sides, so the slot becomes a circle.
            if (cnc::distance(p[0], p[1]) < kSamePoint)
                appendCircle(p[0], *layer.arcRadius, out);
            else
                appendStadium(p[0], p[1], *layer.arcRadius, out);
            shape.path.closed = true;
        }
        break;
    }
    // Each fault leaves its case before the closed flag is set, so a refused shape comes back
    // empty and open.
    if (shape.fault != ShapeFault::none)
        out.clear();
    return shape;
}

std::optional<cnc::Polyline> closedOutline(const LayerPath& path, double tolerance)
{
    // A polygon of coincident points is marked closed yet has no elements, hence the second test.
    if (!path.closed || path.elements.empty())
        return std::nullopt;
    cnc::Polyline ring{path.elements.front().start};
    for (const ContourElement& e : path.elements) {
        if (!e.isArc()) {
            ring.push_back(e.end);
            continue;
        }
        // Chords along the tangents at equal steps, so the ring holds the
        // whole arc: a pocket's ring then runs right to the end of a slot as
        // wide as the tool, and an island's arc is never cut into.
        const double sweep = cnc::arcSweep(e);
        const int n = cnc::arcChordCount(e.radius(), sweep, tolerance);
        const double step = sweep / n;
        // A half circle of radius 10 in four steps turns 45 degrees each time, so its corners lie
        // at 10 / cos(22.5°), about 10.82, from the centre, at 22.5, 67.5, 112.5 and 157.5 degrees
        // past the start.
        const double corner = e.radius() / std::cos(step / 2.0);
        const double a0 = cnc::angleOf(e.start, e.centre);
        for (int k = 0; k < n; ++k) {
            const double a = a0 + (k + 0.5) * step;
            ring.push_back({e.centre.u + corner * std::cos(a), e.centre.v + corner * std::sin(a)});
        }
        ring.push_back(e.end);
    }
    // The ring closes by itself: its last point is its first again.
    if (ring.size() > 1 && cnc::distance(ring.back(), ring.front()) < cnc::kPointTolerance)
        ring.pop_back();
    if (ring.size() < 3)
        return std::nullopt;
    return ring;
}

// Counts the edges of `outer` crossed by a ray from each point towards larger u; an odd count
// means inside. For a square from 0 to 10, (5,5) crosses one edge and (-3,5) crosses two. Only the
// points of `inner` are tested, not its edges.
bool ringInside(const cnc::Polyline& inner, const cnc::Polyline& outer)
{
    if (inner.empty() || outer.size() < 3)
        return false;
    for (const PlanePoint p : inner) {
        bool inside = false;
        for (std::size_t i = 0, j = outer.size() - 1; i < outer.size(); j = i++) {
            const PlanePoint a = outer[i];
            const PlanePoint b = outer[j];
            // Comparing both ends with the same strict test counts a shared corner once and skips
            // level edges, which also keeps the divisor from being zero.
            if ((a.v > p.v) != (b.v > p.v) && p.u < (b.u - a.u) * (p.v - a.v) / (b.v - a.v) + a.u)
                inside = !inside;
        }
        if (!inside)
            return false;
    }
    return true;
}

// The longest line is split and its halves go to the two ends, giving one element more than
// before. For a 40 by 20 rectangle the order becomes second half of the top, right, bottom, left,
// first half of the top.
LayerPath startedMidway(const LayerPath& closed)
{
    if (!closed.closed || closed.elements.empty())
        return closed;
    // Stays at the first element when the path has no line, as with a circle, which then starts
    // midway along its first arc.
    std::size_t pick = 0;
    double longest = -1.0;
    for (std::size_t k = 0; k < closed.elements.size(); ++k) {
        const ContourElement& e = closed.elements[k];
        if (!e.isArc() && cnc::elementLength(e) > longest) {
            longest = cnc::elementLength(e);
            pick = k;
        }
    }
    LayerPath out;
    out.closed = true;
    const auto& els = closed.elements;
    out.elements.reserve(els.size() + 1);
    out.elements.push_back(secondHalf(els[pick]));
    for (std::size_t k = 1; k < els.size(); ++k)
        out.elements.push_back(els[(pick + k) % els.size()]);
    out.elements.push_back(firstHalf(els[pick]));
    return out;
}

}  // namespace dorvilex::milling_cam

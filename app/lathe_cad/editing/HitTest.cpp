/*
 * Measures pixel distances on the canvas to tell which element, dimension or vertex handle lies
 * under a point. The element search tests one candidate after another with hitsElement, which in
 * turn builds on distanceToSegment. With an index it looks only at the elements near the point,
 * without one at the whole list. Nothing here keeps state or changes the drawing.
 */
#include "app/lathe_cad/editing/HitTest.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::lathe_cad {

namespace {

double distance(CanvasPoint a, CanvasPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

CadElement arcPiece(CanvasPoint c, double r, double start, double end, bool clockwise, double radiusMm)
{
    constexpr double kPi = std::numbers::pi;
    CadElement e;
    e.type = ElementType::arc;
    // The order centre, start, end is what hitsElement and the handle codes count on for an arc.
    e.points = {c,
                {c.x + r * std::cos(start), c.y + r * std::sin(start)},
                {c.x + r * std::cos(end), c.y + r * std::sin(end)}};
    e.arcCenter = c;
    e.arcRadius = radiusMm;
    e.arcClockwise = clockwise;
    // Folds the angle into -π to π, so a start of 3π/2 is stored as -π/2.
    e.arcStartAngle = std::remainder(start, 2 * kPi);
    e.arcEndAngle = std::remainder(end, 2 * kPi);
    return e;
}

double distanceToSegment(CanvasPoint p, CanvasPoint a, CanvasPoint b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // A segment of no length would divide by zero below, so it counts as a single point.
    if (len2 == 0.0)
        return distance(p, a);
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    // Beyond either end the nearest point is that end, not the endless line's foot.
    t = std::clamp(t, 0.0, 1.0);
    return distance(p, {a.x + t * dx, a.y + t * dy});
}

bool hitsElement(const CadElement& e, CanvasPoint p, double scaleX)
{
    const auto& q = e.points;
    constexpr double tol = kElementHitPx;
    switch (e.type) {
    case ElementType::line:
    case ElementType::chamfer:
    case ElementType::thread:
        return q.size() >= 2 && distanceToSegment(p, q[0], q[1]) < tol;
    case ElementType::arc:
        // The stored radius is in drawing units and needs scaleX to become pixels. Without centre
        // or radius, the first two points stand in as centre and rim.
        if (e.arcCenter && e.arcRadius)
            return std::abs(distance(p, *e.arcCenter) - *e.arcRadius * scaleX) < tol;
        return q.size() >= 2 && std::abs(distance(p, q[0]) - distance(q[1], q[0])) < tol;
    case ElementType::circle: {
        if (q.size() < 2)
            return false;
        const double r = distance(q[1], q[0]);
        const double f = distance(p, q[0]);
        return std::abs(f - r) < tol || f < tol;
    }
    case ElementType::groove:
        // Points 0 and 1 are the mouth corners, 2 and 3 the bottom ones below them, so the outline
        // runs 0, 2, 3, 1.
        return q.size() >= 4
               && (distanceToSegment(p, q[0], q[2]) < tol || distanceToSegment(p, q[2], q[3]) < tol
                   || distanceToSegment(p, q[3], q[1]) < tol);
    case ElementType::freehand:
    case ElementType::eraser:
        for (std::size_t i = 1; i < q.size(); ++i)
            if (distanceToSegment(p, q[i - 1], q[i]) < tol)
                return true;
        return false;
    }
    return false;
}

std::optional<std::size_t> hitTestElement(const std::vector<CadElement>& elements, CanvasPoint p,
                                          double scaleX, const SnapIndex* index)
{
    if (index) {
        const std::vector<std::size_t> near = index->elementsNear(p, kElementHitPx);
        // Walks backwards so that the highest position wins, which needs the index to list
        // positions in ascending order.
        for (auto it = near.rbegin(); it != near.rend(); ++it)
            if (*it < elements.size() && hitsElement(elements[*it], p, scaleX))
                return *it;
        return std::nullopt;
    }
    for (std::size_t i = elements.size(); i-- > 0;)
        if (hitsElement(elements[i], p, scaleX))
            return i;
    return std::nullopt;
}

bool hitTestDimension(const CadDimension& d, const LatheView& view, CanvasPoint p)
{
    const CanvasPoint s = view.modelToScreen(d.start);
    const CanvasPoint e = view.modelToScreen(d.end);
    if (distanceToSegment(p, s, e) < 18.0)
        return true;
    return distance(p, {(s.x + e.x) / 2.0, (s.y + e.y) / 2.0}) < 28.0;
}

std::optional<int> hitTestGrooveCorner(const std::vector<CadElement>& elements, CanvasPoint p,
                                       bool selectTool)
{
    if (!selectTool)
        return std::nullopt;
    // Runs from the first element up, so the lowest of overlapping handles wins, unlike in
    // hitTestElement.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const CadElement& e = elements[i];
        const auto& q = e.points;
        // Point 2 of element 3 gives 3002; callers get both back by dividing by 1000 and taking
        // the remainder.
        const int base = static_cast<int>(i) * 1000;
        if (e.type == ElementType::groove && q.size() == 4) {
            int best = -1;
            double bestDistance = kElementHitPx;
            for (int c = 0; c < 4; ++c) {
                const double d = distance(p, q[static_cast<std::size_t>(c)]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = c;
                }
            }
            if (best < 0)
                continue;
            if (best <= 1)
                return base + best;
            // A narrow groove's bottom middle stays free for the groove itself.
            if (distance(q[3], q[2]) > 40.0
                || distance(p, {(q[2].x + q[3].x) / 2.0, (q[2].y + q[3].y) / 2.0}) >= kElementHitPx)
                return base + best;
            // With a bottom 30 pixels wide, a press at its middle is 15 from both corners, yet
            // yields no corner.
            continue;
        }
        for (std::size_t j = 0; j < q.size(); ++j) {
            if (e.type == ElementType::circle && j > 0)
                break;
            if (e.type == ElementType::arc && j > 2)
                break;
            if (distance(p, q[j]) < kHandleHitPx)
                return base + static_cast<int>(j);
        }
    }
    return std::nullopt;
}

}  // namespace dorvilex::lathe_cad

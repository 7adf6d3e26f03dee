/*
 * Decides which elements the eraser touches and cuts them when the stroke is committed.
 * eraserTouches tests one element against one eraser position; commitEraser then works through the
 * collected hits and uses the whole stroke path to split lines, circles and arcs, while other
 * elements are removed whole. Cuts are worked out in canvas pixels and converted to lathe points
 * for the pieces and the snap points left at cut ends. The shape of the eraser matters only for
 * touching: the cutting functions use the round radius. commitEraser itself calls neither pushUndo
 * nor changed.
 */
#include "app/lathe_cad/editing/HitTest.h"
#include "app/lathe_cad/editing/LatheCadController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::lathe_cad {

namespace {

constexpr double kPi = std::numbers::pi;
// Canvas pixels, so the eraser covers more of the part when the view is zoomed out. The square's
// half side equals the round radius.
constexpr double kEraserRadius = 24.0;
constexpr double kEraserSide = 48.0;

double distance(CanvasPoint a, CanvasPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Gives the place on the segment nearest to p as a fraction from a to b. On a segment from (0,0)
// to (100,0) the point (30,10) gives 0.3, and points past an end give 0 or 1. A segment of almost
// no length gives 0, which avoids dividing by zero.
double segmentParameter(CanvasPoint p, CanvasPoint a, CanvasPoint b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 < 0.0001)
        return 0.0;
    return std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
}

// Left and top edges inside, right and bottom outside.
bool squareHolds(CanvasPoint centre, CanvasPoint p)
{
    const double h = kEraserSide / 2.0;
    return p.x >= centre.x - h && p.x < centre.x + h && p.y >= centre.y - h && p.y < centre.y + h;
}

// An end point counts anywhere in the square, while the stretch between the ends counts within 24
// pixels of the centre.
bool segmentTouchesSquare(CanvasPoint centre, CanvasPoint a, CanvasPoint b)
{
    return squareHolds(centre, a) || squareHolds(centre, b)
           || distanceToSegment(centre, a, b) < kEraserSide / 2.0;
}

CanvasPoint onCircle(CanvasPoint c, double r, double angle)
{
    return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
}

// What is left of the erased circle or arc `e` from `start` to `end`: a
// piece in its colour and width, with its machine points.
CadElement erasedPiece(const CadElement& e, const LatheView& v, CanvasPoint c, double r, double start,
                       double end, bool clockwise)
{
    // Needs arcRadius to be set. The radius goes in twice: r in pixels for placing the points, and
    // the element's own in lathe units.
    CadElement arc = arcPiece(c, r, start, end, clockwise, *e.arcRadius);
    arc.mc = {v.screenToModel(arc.points[0]), v.screenToModel(arc.points[1]), v.screenToModel(arc.points[2])};
    arc.color = e.color;
    arc.strokeWidth = e.strokeWidth;
    return arc;
}

}  // namespace

bool LatheCadController::eraserTouches(const CadElement& e, CanvasPoint at) const
{
    const auto& q = e.points;
    const double scale = m_drawing.view.scaleX;
    if (m_state.roundEraser) {
        switch (e.type) {
        case ElementType::line:
        case ElementType::chamfer:
        case ElementType::thread:
            return q.size() >= 2 && distanceToSegment(at, q[0], q[1]) < kEraserRadius;
        case ElementType::arc:
            // With centre and radius known, the distance to the rim decides. Otherwise the arc is
            // tested like a circle, with its first point as the centre and its second on the rim.
            if (e.arcCenter && e.arcRadius)
                return std::abs(distance(at, *e.arcCenter) - *e.arcRadius * scale) < kEraserRadius;
            [[fallthrough]];
        case ElementType::circle:
            return q.size() >= 2 && std::abs(distance(at, q[0]) - distance(q[1], q[0])) < kEraserRadius;
        case ElementType::groove:
            if (q.size() < 4)
                return false;
            for (std::size_t j = 0; j < 4; ++j)
                if (distanceToSegment(at, q[j], q[(j + 1) % 4]) < kEraserRadius)
                    return true;
            return false;
        case ElementType::freehand:
        case ElementType::eraser:
            return !q.empty() && distance(at, q[0]) < kEraserRadius;
        }
        return false;
    }
    switch (e.type) {
    case ElementType::line:
    case ElementType::chamfer:
    case ElementType::thread:
        return q.size() >= 2 && segmentTouchesSquare(at, q[0], q[1]);
    case ElementType::arc:
        // The square eraser takes an arc anywhere inside its circle grown by 48 pixels. eraseArc
        // still cuts only where the path comes near the rim, so an arc hit this way can stay
        // whole.
        return e.arcCenter && distance(*e.arcCenter, at) < e.arcRadius.value_or(0.0) * scale + kEraserSide;
    case ElementType::circle:
        return !q.empty() && squareHolds(at, q[0]);
    case ElementType::groove:
        if (q.size() < 4)
            return false;
        for (std::size_t j = 0; j < 4; ++j)
            if (segmentTouchesSquare(at, q[j], q[(j + 1) % 4]))
                return true;
        return false;
    case ElementType::freehand:
    case ElementType::eraser:
        return !q.empty() && squareHolds(at, q[0]);
    }
    return false;
}

void LatheCadController::insertElement(std::size_t at, CadElement element)
{
    auto& elements = m_drawing.elements;
    at = std::min(at, elements.size());
    elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(at), std::move(element));
    // Reads the stored element, because the parameter has been moved from by now. The clamp above
    // lets an index past the end append.
    m_drawing.layerFromElement(elements[at]);
}

// Points closer than 0.1 to a known one are dropped, so repeated cuts at one place leave a single
// snap point.
void LatheCadController::addCustomSnapPoint(MachinePoint m)
{
    for (const MachinePoint& c : m_custom)
        if (std::hypot(c.x - m.x, c.z - m.z) < 0.1)
            return;
    m_custom.push_back(m);
}

void LatheCadController::commitEraser()
{
    // Walking backwards gives the highest index first only if the hits are held in ascending
    // order. Each index must also occur once, or the second pass would work on a piece or a
    // neighbour.
    const auto& hits = m_state.eraserHits;
    // From the highest index down, so that replacing one element by its
    // pieces never moves an index still to come.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        const std::size_t k = *it;
        if (k >= m_drawing.elements.size())
            continue;
        // A copy, not a reference: the erase functions remove the element from the list and go on
        // reading its colour, width and geometry.
        const CadElement e = m_drawing.elements[k];
        const bool hasCircle = e.arcCenter && e.arcRadius;
        if ((e.type == ElementType::line || e.type == ElementType::chamfer || e.type == ElementType::thread)
            && e.points.size() >= 2)
            eraseLine(k, e);
        else if (e.type == ElementType::circle && hasCircle && e.points.size() >= 2)
            eraseCircle(k, e);
        else if (e.type == ElementType::arc && hasCircle && e.arcStartAngle && e.arcEndAngle)
            eraseArc(k, e);
        else
            m_drawing.removeElementAt(k);
    }
}

void LatheCadController::eraseLine(std::size_t k, const CadElement& e)
{
    const CanvasPoint a = e.points[0];
    const CanvasPoint b = e.points[1];
    // The span starts out reversed, so the first touching point sets both ends.
    double tmin = 1.0;
    double tmax = 0.0;
    bool touched = false;
    for (const CanvasPoint& p : m_state.eraserPath) {
        const double t = segmentParameter(p, a, b);
        const CanvasPoint on{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        // Everything between the first and the last touched place goes, even if the stroke left
        // the line in between. On a line of 100 pixels touched at 0.3 and 0.5, the pieces 0 to 30
        // and 50 to 100 remain.
        if (distance(p, on) < kEraserRadius) {
            tmin = std::min(tmin, t);
            tmax = std::max(tmax, t);
            touched = true;
        }
    }
    // The element stays as it is when no path point came within the radius.
    if (!touched)
        return;
    const LatheView& v = m_drawing.view;
    m_drawing.removeElementAt(k);
    // Pieces take the old element's place in the list, one after the other. They keep only its
    // colour and width, so what is left of a chamfer or thread loses its size or thread text.
    const auto piece = [&](CanvasPoint from, CanvasPoint to) {
        CadElement line;
        line.points = {from, to};
        line.mc = {v.screenToModel(from), v.screenToModel(to)};
        line.color = e.color;
        line.strokeWidth = e.strokeWidth;
        insertElement(k++, std::move(line));
    };
    if (tmin > 0.02) {
        const CanvasPoint c1{a.x + tmin * (b.x - a.x), a.y + tmin * (b.y - a.y)};
        // A remainder shorter than 4 pixels is not kept, but its cut end still becomes a snap
        // point.
        if (distance(c1, a) >= 4.0)
            piece(a, c1);
        addCustomSnapPoint(v.screenToModel(c1));
    }
    if (tmax < 0.98) {
        const CanvasPoint c2{a.x + tmax * (b.x - a.x), a.y + tmax * (b.y - a.y)};
        if (distance(b, c2) >= 4.0)
            piece(c2, b);
        addCustomSnapPoint(v.screenToModel(c2));
    }
}

void LatheCadController::eraseCircle(std::size_t k, const CadElement& e)
{
    const LatheView& v = m_drawing.view;
    const CanvasPoint c = *e.arcCenter;
    const double r = *e.arcRadius * v.scaleX;
    // The touched span on the unwrapped angle: each point continues from the
    // one before, so a stroke across the ±π seam spans a few degrees, not
    // the whole turn.
    bool any = false;
    double previous = 0.0;
    double lo = 0.0;
    double hi = 0.0;
    for (const CanvasPoint& p : m_state.eraserPath) {
        if (std::abs(distance(p, c) - r) >= kEraserRadius)
            continue;
        double a = std::atan2(p.y - c.y, p.x - c.x);
        if (any) {
            // With 3.1 before and -3.1 now, the difference of -6.2 adds a full turn and gives
            // about 3.18, so the span grows by 0.08 and not by 6.2.
            while (a - previous > kPi)
                a -= 2 * kPi;
            while (a - previous < -kPi)
                a += 2 * kPi;
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        } else {
            lo = hi = a;
            any = true;
        }
        previous = a;
    }
    if (!any)
        return;
    // The margin widens the gap by 0.05 radians on each side, so even a single tap opens 0.1
    // radians.
    const double amax = hi + 0.05;
    const double amin = lo - 0.05;
    m_drawing.removeElementAt(k);
    // When less than about 0.1 radians would remain, the circle is removed without a piece.
    if (amax - amin >= 2 * kPi - 0.1)
        return;
    // What is left runs on from the span's end round to its start: a
    // positive sweep on the canvas, clockwise as the user sees it.
    const double start = amax;
    // The added turn keeps the end above the start. A touched span from 0 to 1 leaves the arc from
    // 1.05 to about 6.23.
    const double end = amin + 2 * kPi;
    insertElement(k, erasedPiece(e, v, c, r, start, end, true));
}

void LatheCadController::eraseArc(std::size_t k, const CadElement& e)
{
    const LatheView& v = m_drawing.view;
    const CanvasPoint c = *e.arcCenter;
    const double r = *e.arcRadius * v.scaleX;
    const bool cw = e.arcClockwise.value_or(true);
    const double a0 = *e.arcStartAngle;
    // Clockwise is a positive sweep on the canvas (y down).
    double s = *e.arcEndAngle - a0;
    // Brings the sweep to the sign of its direction: clockwise from 3.0 to -3.0 is -6 at first and
    // becomes about 0.28.
    if (cw && s < 0)
        s += 2 * kPi;
    if (!cw && s > 0)
        s -= 2 * kPi;
    // Equal start and end angles mean a full turn. This also keeps the span from being zero in the
    // division below.
    if (s == 0.0 || std::abs(s) < 0.001)
        s = cw ? 2 * kPi : -2 * kPi;
    double umin = 1.0;
    double umax = 0.0;
    bool touched = false;
    for (const CanvasPoint& p : m_state.eraserPath) {
        if (std::abs(distance(p, c) - r) >= kEraserRadius)
            continue;
        // The angle along the sweep's own direction, in [0, 2π).
        double theta = (std::atan2(p.y - c.y, p.x - c.x) - a0) * (s >= 0 ? 1.0 : -1.0);
        // fmod keeps the sign of its input, so negative results still need a turn added.
        theta = std::fmod(theta, 2 * kPi);
        if (theta < 0)
            theta += 2 * kPi;
        const double span = std::abs(s);
        double u = 0.0;
        if (theta <= span + 0.001)
            u = std::min(theta / span, 1.0);
        else
            // Beyond the drawn arc: the nearer end, so a stroke across the
            // arc's end never reaches back to its start.
            u = (theta - span) < (2 * kPi - theta) ? 1.0 : 0.0;
        umin = std::min(umin, u);
        umax = std::max(umax, u);
        touched = true;
    }
    if (!touched)
        return;
    m_drawing.removeElementAt(k);
    std::size_t at = k;
    const auto piece = [&](double from, double to) {
        // Pieces under 0.03 radians are dropped. On an arc of 0.5 radians first touched at 0.05,
        // the leading 0.025 is not kept.
        if (std::abs(to - from) * std::abs(s) < 0.03)
            return;
        insertElement(at++, erasedPiece(e, v, c, r, a0 + from * s, a0 + to * s, cw));
    };
    if (umin > 0.02)
        piece(0.0, umin);
    if (umax < 0.98)
        piece(umax, 1.0);
    // Both ends of the span become snap points even where no piece was kept; when they coincide,
    // addCustomSnapPoint keeps one.
    for (double u : {umin, umax})
        addCustomSnapPoint(v.screenToModel(onCircle(c, r, a0 + u * s)));
}

}  // namespace dorvilex::lathe_cad

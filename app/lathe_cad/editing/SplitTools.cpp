/*
 * Cuts lines, arcs and circles in two at a tapped point, and adds or removes custom snap points.
 * scissorsTap and insertPointOnElement walk the elements from the last to the first, work out the
 * cut and hand two pieces to splitInto, which swaps them for the parent. snapPointTap first
 * removes custom points near the tap, then tries to split an element, and stores a new point when
 * neither applies. A split changes the element list, so both searches return right after it.
 * Angles are canvas angles from atan2 with y growing downwards, so they increase clockwise as
 * drawn.
 */
#include "app/core/base/NumberText.h"
#include "app/lathe_cad/editing/HitTest.h"
#include "app/lathe_cad/editing/LatheCadController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::lathe_cad {

namespace {

constexpr double kPi = std::numbers::pi;

double distance(CanvasPoint a, CanvasPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The arc's signed sweep on the canvas: positive is clockwise as drawn.
double arcSweep(double start, double end, bool clockwise)
{
    // Equal angles give a full turn and never 0. From 3.0 to -3.0 the difference is -6.0:
    // clockwise it becomes about 0.28, anticlockwise it stays -6.0.
    double s = end - start;
    while (clockwise && s <= 0)
        s += 2 * kPi;
    while (!clockwise && s >= 0)
        s -= 2 * kPi;
    return s;
}

// Whether the angle lies strictly inside the drawn sweep from `start`.
bool insideSweep(double angle, double start, double sweep)
{
    // Measured in the direction of travel, so one comparison serves both directions. With start 0
    // and sweep -1.57, the angle -0.5 lies 0.5 along and is inside, while 0.5 wraps to about 5.78
    // and is outside. The small margin refuses a cut exactly on an end.
    double along = (angle - start) * (sweep >= 0 ? 1.0 : -1.0);
    along = std::fmod(along, 2 * kPi);
    if (along < 0)
        along += 2 * kPi;
    return along > 1e-9 && along < std::abs(sweep) - 1e-9;
}

CanvasPoint lerp(CanvasPoint a, CanvasPoint b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

}  // namespace

// Replaces the element at `index`, which must be valid, with the given pieces. They need to bring
// just their geometry: colour and stroke width come from the parent, and the model points are
// worked out here from the canvas points.
void LatheCadController::splitInto(std::size_t index, std::vector<CadElement> pieces)
{
    const LatheView& v = m_drawing.view;
    // A copy, because the element is removed before its colour and width are read. For the same
    // reason a caller's reference into the list must not be used after this call.
    const CadElement parent = m_drawing.elements[index];
    m_drawing.pushUndo();
    m_drawing.removeElementAt(index);
    for (CadElement& piece : pieces) {
        piece.color = parent.color;
        piece.strokeWidth = parent.strokeWidth;
        // Rebuilt from nothing, so that mc matches points index for index; findConnecting reads
        // arc ends by position in mc.
        piece.mc.clear();
        for (const CanvasPoint& p : piece.points)
            piece.mc.push_back(v.screenToModel(p));
        m_drawing.addElement(std::move(piece));
    }
    changed();
}

namespace {

// Sets no type and so relies on the default of CadElement.
CadElement linePiece(CanvasPoint a, CanvasPoint b)
{
    CadElement e;
    e.points = {a, b};
    return e;
}

// An arc piece with its own direction and angles: without them a piece over
// 180°, or either half of a circle, would be redrawn the short way round.

}  // namespace

// Cuts the last element in the list whose outline passes within kElementHitPx of the tap. An
// element that fails a test is passed over, so one beneath it can still be cut; if none fits, a
// hint is shown and the drawing stays as it is.
void LatheCadController::scissorsTap(CanvasPoint t)
{
    auto& elements = m_drawing.elements;
    const double scale = m_drawing.view.scaleX;
    // The test comes before the decrement, so index 0 is visited and the unsigned counter is not
    // used after it wraps.
    for (std::size_t i = elements.size(); i-- > 0;) {
        const CadElement& e = elements[i];
        if (e.type == ElementType::circle && e.arcCenter && e.arcRadius) {
            const CanvasPoint c = *e.arcCenter;
            const double r = *e.arcRadius * scale;
            if (std::abs(distance(t, c) - r) >= kElementHitPx)
                continue;
            const double g = std::atan2(t.y - c.y, t.x - c.x);
            m_haptics.pulse(HapticPulse::edit);
            const double mm = *e.arcRadius;
            // A circle has no ends, so one tap cuts it at the tapped angle and at the point
            // opposite. A tap at angle 0 gives the halves 0 to pi and pi to 2 pi, both clockwise,
            // which together cover the circle.
            splitInto(i,
                      {arcPiece(c, r, g, g + kPi, true, mm), arcPiece(c, r, g + kPi, g + 2 * kPi, true, mm)});
            m_drawing.selectedIndex.reset();
            snack("lathe.sc_circleSplit", 1000);
            return;
        }
        if (e.type == ElementType::arc && e.points.size() >= 3) {
            const CanvasPoint c = e.points[0];
            const double r = distance(e.points[1], c);
            if (std::abs(distance(t, c) - r) >= kElementHitPx)
                continue;
            // Stored angles take precedence over those worked out from the start and end points; a
            // missing direction counts as clockwise.
            const double start
                = e.arcStartAngle.value_or(std::atan2(e.points[1].y - c.y, e.points[1].x - c.x));
            const double end = e.arcEndAngle.value_or(std::atan2(e.points[2].y - c.y, e.points[2].x - c.x));
            const bool clockwise = e.arcClockwise.value_or(true);
            const double sweep = arcSweep(start, end, clockwise);
            const double u = std::atan2(t.y - c.y, t.x - c.x);
            // The pieces keep the parent's direction, so a cut on the
            // circle's extension would give pieces longer than the arc.
            if (!insideSweep(u, start, sweep))
                continue;
            m_haptics.pulse(HapticPulse::edit);
            // Without a stored radius the pixel radius is converted back: 80 px at 4 px per mm
            // gives 20.
            const double mm = e.arcRadius.value_or(r / scale);
            splitInto(i, {arcPiece(c, r, start, u, clockwise, mm), arcPiece(c, r, u, end, clockwise, mm)});
            m_drawing.selectedIndex.reset();
            snack("lathe.sc_arcSplit", 1000);
            return;
        }
        if (e.type == ElementType::line && e.points.size() >= 2) {
            const CanvasPoint p0 = e.points[0];
            const CanvasPoint p1 = e.points[1];
            const double len2 = (p1.x - p0.x) * (p1.x - p0.x) + (p1.y - p0.y) * (p1.y - p0.y);
            // A line of no length is passed over, as the projection below divides by len2.
            if (distanceToSegment(t, p0, p1) >= kElementHitPx || !(len2 > 0.0))
                continue;
            // The tap is projected onto the line and the cut kept at least a tenth of the length
            // from either end. On a line from (0,0) to (100,0), a tap at x = 3 gives 0.03, is
            // raised to 0.1 and cuts at x = 10.
            const double k
                = std::clamp(((t.x - p0.x) * (p1.x - p0.x) + (t.y - p0.y) * (p1.y - p0.y)) / len2, 0.1, 0.9);
            const CanvasPoint p = lerp(p0, p1, k);
            m_haptics.pulse(HapticPulse::edit);
            splitInto(i, {linePiece(p0, p), linePiece(p, p1)});
            m_drawing.selectedIndex.reset();
            snack("lathe.sc_lineSplit", 1000);
            return;
        }
    }
    snack("lathe.sc_tapToCut", 1000);
}

// Splits the last listed line or arc under the tap and returns true. False means that nothing was
// changed, which lets snapPointTap go on and store a custom point instead.
bool LatheCadController::insertPointOnElement(CanvasPoint t)
{
    auto& elements = m_drawing.elements;
    const double scale = m_drawing.view.scaleX;
    for (std::size_t i = elements.size(); i-- > 0;) {
        const CadElement& e = elements[i];
        const auto end0 = m_drawing.elementEndpoint(e, 0);
        const auto end1 = m_drawing.elementEndpoint(e, 1);
        // A tap near an end means the existing vertex, so this element is not cut; another one
        // under the tap still can be.
        if ((end0 && distance(*end0, t) < kElementHitPx) || (end1 && distance(*end1, t) < kElementHitPx))
            continue;
        if (e.type == ElementType::arc && e.points.size() >= 3) {
            const CanvasPoint c = e.points[0];
            const double r = distance(e.points[1], c);
            if (std::abs(distance(t, c) - r) >= kElementHitPx)
                continue;
            const double j = std::atan2(t.y - c.y, t.x - c.x);
            const bool clockwise = e.arcClockwise.value_or(true);
            const double start
                = e.arcStartAngle.value_or(std::atan2(e.points[1].y - c.y, e.points[1].x - c.x));
            const double end = e.arcEndAngle.value_or(std::atan2(e.points[2].y - c.y, e.points[2].x - c.x));
            // Only inside the drawn arc: a point on the rest of its circle
            // is not on the arc.
            if (!insideSweep(j, start, arcSweep(start, end, clockwise)))
                continue;
            const double mm = e.arcRadius.value_or(r / scale);
            m_haptics.pulse(HapticPulse::edit);
            splitInto(i, {arcPiece(c, r, start, j, clockwise, mm), arcPiece(c, r, j, end, clockwise, mm)});
            snack("lathe.sc_arcPointAdded", 1000);
            return true;
        }
        if (e.type == ElementType::line && e.points.size() >= 2) {
            const CanvasPoint p0 = e.points[0];
            const CanvasPoint p1 = e.points[1];
            // Equal ends would make len2 zero in the division below.
            if (distanceToSegment(t, p0, p1) >= kElementHitPx || p0 == p1)
                continue;
            const double len2 = (p1.x - p0.x) * (p1.x - p0.x) + (p1.y - p0.y) * (p1.y - p0.y);
            // The same projection as for the scissors, but the cut may come closer to the ends: a
            // result of 0.97 is held at 0.95.
            const double k = std::clamp(((t.x - p0.x) * (p1.x - p0.x) + (t.y - p0.y) * (p1.y - p0.y)) / len2,
                                        0.05, 0.95);
            const CanvasPoint p = lerp(p0, p1, k);
            m_haptics.pulse(HapticPulse::edit);
            splitInto(i, {linePiece(p0, p), linePiece(p, p1)});
            snack("lathe.sc_linePointAdded", 1000);
            return true;
        }
    }
    return false;
}

// Toggles a custom snap point: a tap near existing ones removes them all and adds nothing.
void LatheCadController::snapPointTap(CanvasPoint snapped, CanvasPoint raw)
{
    const LatheView& v = m_drawing.view;
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < m_custom.size(); ++i) {
        const CanvasPoint q = v.modelToScreen(m_custom[i]);
        // Both positions count, because snapping can move the point away from where the pointer
        // really is.
        if (distance(q, snapped) < 28.0 || distance(q, raw) < 28.0)
            near.push_back(i);
    }
    if (!near.empty()) {
        m_haptics.pulse(HapticPulse::tap);
        // Erased from the highest index down. With 1 and 3 to remove, erasing 1 first would move
        // the other point to index 2.
        for (auto it = near.rbegin(); it != near.rend(); ++it)
            m_custom.erase(m_custom.begin() + static_cast<std::ptrdiff_t>(*it));
        snack("lathe.cad_snapRemoved", 1000);
        changed();
        return;
    }
    // On a circle's rim no element is split, so the point can be stored there; traceCircleTap uses
    // such a point to choose which side of the circle to keep.
    bool onCircle = false;
    for (const CadElement& e : m_drawing.elements)
        if (e.type == ElementType::circle && e.arcCenter && e.arcRadius
            && std::abs(distance(raw, *e.arcCenter) - *e.arcRadius * v.scaleX) < kHandleHitPx)
            onCircle = true;
    // splitInto has already called changed() in this case.
    if (!onCircle && insertPointOnElement(snapped))
        return;
    for (const CadElement& e : m_drawing.elements) {
        // An element end needs no custom point on top of it, so the tap ends here with nothing
        // stored. A groove is checked at its four corners.
        const int ends = e.type == ElementType::groove ? 4 : 2;
        for (int k = 0; k < ends; ++k)
            if (const auto end = m_drawing.elementEndpoint(e, k);
                end && distance(*end, snapped) < kHandleHitPx)
                return;
    }
    // Kept in model coordinates, so the point stays at its place on the part when the view
    // changes.
    const MachinePoint m = v.screenToModel(snapped);
    m_haptics.pulse(HapticPulse::edit);
    m_custom.push_back(m);
    snack("lathe.cad_pointAdded", 2000,
          {{"v1", core::formatFixed(m.x, 3)}, {"v2", core::formatFixed(m.z, 3)}});
    changed();
}

}  // namespace dorvilex::lathe_cad

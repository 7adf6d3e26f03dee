// The drawing tools: tap dispatch, snapping, the two-click tools, the arc,
// adding an element with its layer and the welding of its end points.

#include "app/cnc/contour/PlaneVector.h"
#include "app/core/base/NumberText.h"
#include "app/milling_cad/drawing/MillingCadEditor.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace dorvilex::milling_cad {

namespace {

// Turns taps, typed coordinates and the arc dialog's answer into drawn elements. A tap is first
// pulled to a nearby target, then goes to the active tool, which remembers a first point and
// builds the element on the second. The drawing tools take an undo snapshot just before they add,
// so a refused or dropped tap leaves no undo step. Elements carry canvas points for display and
// millimetres for machining; addElement stores them, gives them a layer and closes small gaps to
// their neighbours. The remembered state is pendingPoint for the two-click tools and arcPoints
// with arcStep for the arc.
double dist(Point a, Point b) { return std::hypot(b.u - a.u, b.v - a.v); }

// Lets a decimal comma be typed: "12,5" becomes "12.5" before parsing. A grouped number such as
// "1,234.5" turns into "1.234.5".
std::string withCommasAsPoints(std::string text)
{
    for (char& c : text)
        if (c == ',')
            c = '.';
    return text;
}

}  // namespace

MillingCadElement MillingCadEditor::newToolElement(ElementType type) const
{
    MillingCadElement e;
    e.type = type;
    e.color = 0xFF000000;
    e.strokeWidth = 2.0;
    return e;
}

void MillingCadEditor::toolTap(Point p)
{
    // Selecting and the drawing tools work with the snapped point; scissors and snap points get
    // the raw tap, so a cut falls where the finger was and not on a neighbouring target.
    const Point q = snapPointer(p);
    if (placeToolPoint(q))
        return;
    switch (tool) {
    case MillingDrawingTool::select:
        selectAt(q);
        break;
    case MillingDrawingTool::scissors:
        splitAt(p);
        break;
    case MillingDrawingTool::snapPoint:
        toggleCustomSnapPoint(p);
        break;
    default:
        break;
    }
}

// Returns true when the active tool takes points, even if this tap drew nothing; false leaves the
// point to the caller.
bool MillingCadEditor::placeToolPoint(Point q)
{
    switch (tool) {
    case MillingDrawingTool::line:
        placeLinePoint(q);
        return true;
    case MillingDrawingTool::arc:
        placeArcPoint(q);
        return true;
    case MillingDrawingTool::circle:
        placeCirclePoint(q);
        return true;
    case MillingDrawingTool::rectangle:
        placeTwoPointShape(q, ElementType::rectangle);
        return true;
    case MillingDrawingTool::slot:
        // The 5.0 is the slot's half width in millimetres, so the slot is 10 mm wide.
        placeTwoPointShape(q, ElementType::slot, 5.0);
        return true;
    default:
        return false;
    }
}

// Tries the targets in a fixed order and returns at the first stage that matches, so the order is
// the priority: a plate corner wins over a drawn end point that is closer. Input and result are
// canvas points, and the limits are pixels, so they cover fewer millimetres when zoomed in.
Point MillingCadEditor::snapPointer(Point p)
{
    // 1. plate corners
    for (const Point mm :
         {Point{0, 0}, Point{stockWidth, 0}, Point{stockWidth, stockHeight}, Point{0, stockHeight}}) {
        const Point c = worldToScreen(mm);
        if (dist(c, p) < 33.0)
            return c;
    }
    // 2. the elements' snap targets, nearest first
    std::optional<Point> best;
    // The limit doubles as the starting best distance: a target must be nearer than 22 px, and of
    // two equally near ones the first found stays.
    double bestDistance = 22.0;
    for (const MillingCadElement& e : elements) {
        for (const Point t : snapTargets(e)) {
            const double d = dist(t, p);
            if (d < bestDistance) {
                bestDistance = d;
                best = t;
            }
        }
    }
    if (best) {
        lastSnapPoint = best;
        return *best;
    }
    // 3. custom snap points
    for (const Point mm : customSnapPoints) {
        const Point c = worldToScreen(mm);
        if (dist(c, p) < 22.0) {
            lastSnapPoint = c;
            return c;
        }
    }
    // Rounds in millimetres measured from the plate's origin, then goes back to pixels. At 6.2
    // px/mm with the origin at 60, x = 372 is 50.32 mm and gives 50 mm, which is 370 px.
    const auto wholeX
        = [&](double px) { return originX + cnc::snapToStep((px - originX) / scaleX, 1.0) * scaleX; };
    // Subtracts from originY because canvas y grows downwards while millimetres grow upwards.
    const auto wholeY
        = [&](double py) { return originY - cnc::snapToStep((originY - py) / scaleY, 1.0) * scaleY; };
    // 4, 5. the plate's left and bottom edges
    if (std::abs(p.u - originX) < 26.4)
        return {originX, wholeY(p.v)};
    if (std::abs(p.v - originY) < 26.4)
        return {wholeX(p.u), originY};
    // 6, 7. the centre lines
    const double midY = worldToScreen({0, stockHeight / 2.0}).v;
    if (std::abs(p.v - midY) <= 17.6)
        return {wholeX(p.u), midY};
    const double midX = worldToScreen({stockWidth / 2.0, 0}).u;
    if (std::abs(p.u - midX) <= 17.6)
        return {midX, wholeY(p.v)};
    // 8. alignment with a drawn point
    for (const MillingCadElement& e : elements) {
        // Uses all canvas points, including arc centres and circle rim points that snapTargets
        // leaves out. The first match in drawing order wins, not the nearest.
        for (const Point t : e.points) {
            if (std::abs(t.v - p.v) < 11.0)
                return {wholeX(p.u), t.v};
            if (std::abs(t.u - p.u) < 11.0)
                return {t.u, wholeY(p.v)};
        }
    }
    // 9. whole millimetres
    lastSnapPoint.reset();
    return {wholeX(p.u), wholeY(p.v)};
}

// The canvas points of an element that attract the pointer. A three-point arc holds its centre
// first, so its two ends are offered and the centre is not; a circle offers its centre alone.
std::vector<Point> MillingCadEditor::snapTargets(const MillingCadElement& e) const
{
    const auto& pts = e.points;
    switch (e.type) {
    case ElementType::slot:
        if (pts.size() < 2)
            return {};
        return {pts[0], pts[1]};
    case ElementType::circle:
        if (pts.empty())
            return {};
        return {pts[0]};
    case ElementType::arc:
        if (pts.size() >= 3)
            return {pts[1], pts[2]};
        if (pts.size() == 2)
            return {pts[1], pts[0]};
        return {};
    default:
        return pts;
    }
}

// Stores the first tap and returns nothing; on the second it returns the stored point but leaves
// it pending, so the caller must clear or replace it.
std::optional<Point> MillingCadEditor::secondTap(Point q)
{
    haptic();
    if (!pendingPoint) {
        pendingPoint = q;
        return std::nullopt;
    }
    return pendingPoint;
}

void MillingCadEditor::placeLinePoint(Point q)
{
    const auto first = secondTap(q);
    if (!first)
        return;
    const Point a = *first;
    // A second tap within 5 px of the start ends the chain of lines without drawing.
    if (dist(a, q) < 5.0) {
        pendingPoint.reset();
        return;
    }
    pushUndoSnapshot();
    MillingCadElement e = newToolElement(ElementType::line);
    e.points = {a, q};
    e.machineCoords = toMm(e.points);
    addElement(std::move(e));
    // The end becomes the next line's start, so three taps draw two joined lines.
    pendingPoint = q;
}

void MillingCadEditor::placeTwoPointShape(Point q, ElementType type, std::optional<double> arcRadius)
{
    const auto first = secondTap(q);
    if (!first)
        return;
    const Point a = *first;
    // Cleared before the distance check, so two taps that are too close are both forgotten.
    pendingPoint.reset();
    if (dist(a, q) < 5.0)
        return;
    pushUndoSnapshot();
    MillingCadElement e = newToolElement(type);
    e.points = {a, q};
    e.machineCoords = toMm(e.points);
    e.arcRadius = arcRadius;
    addElement(std::move(e));
}

void MillingCadEditor::placeCirclePoint(Point q)
{
    const auto first = secondTap(q);
    if (!first)
        return;
    const Point a = *first;
    pendingPoint.reset();
    pushUndoSnapshot();
    MillingCadElement e = newToolElement(ElementType::circle);
    e.points = {a, q};
    // A circle keeps just its centre in millimetres; the rim is described by arcRadius, for
    // example 62 px / 6.2 = 10 mm.
    e.machineCoords = std::vector<Point>{screenToWorld(a)};
    e.arcRadius = dist(a, q) / scaleX;
    e.centre = a;
    addElement(std::move(e));
}

void MillingCadEditor::placeArcPoint(Point q)
{
    haptic();
    if (arcPoints.empty()) {
        arcPoints.push_back(q);
        arcStep = 1;
        return;
    }
    // arcPoints holds the start alone; the end goes straight to the dialog. A tap within 10 px of
    // the start is ignored and the start stays.
    const Point s = arcPoints.back();
    if (dist(s, q) < 10.0)
        return;
    if (m_hooks.openArcDialog)
        m_hooks.openArcDialog(s, q);
}

ArcDialogValues MillingCadEditor::arcDialogValues(Point start, Point end) const
{
    ArcDialogValues v;
    v.start = start;
    v.end = end;
    v.chord = dist(start, end) / scaleX;
    // Half the chord is the smallest radius that reaches both ends. The extra 0.01 outweighs the
    // rounding to two decimals: a 20 mm chord proposes "10.01" with a minimum of "10.00".
    v.radiusText = core::formatFixed(v.chord / 2.0 + 0.01, 2);
    v.minText = core::formatFixed(v.chord / 2.0, 2);
    return v;
}

ArcDialogAnswer MillingCadEditor::confirmArcDialog(const ArcDialogValues& v, const std::string& text,
                                                   bool clockwise)
{
    const auto r = core::parseDouble(withCommasAsPoints(text));
    // A refused radius leaves arcPoints as they are, so the user can correct the text and confirm
    // again.
    if (!r || !std::isfinite(*r) || *r <= 0.0) {
        snack({"fresa.cadcam_arcInvalidRadius", {}, 4000});
        return ArcDialogAnswer::invalidRadius;
    }
    if (*r < v.chord / 2.0 - 0.001) {
        snack({"fresa.cadcam_arcMinRadius", {{"min", v.minText}}, 4000});
        return ArcDialogAnswer::belowMinimum;
    }
    buildArc(v.start, v.end, clockwise, *r);
    arcPoints.clear();
    arcStep = 0;
    return ArcDialogAnswer::drawn;
}

void MillingCadEditor::cancelArcDialog()
{
    arcPoints.clear();
    arcStep = 0;
}

bool MillingCadEditor::buildArc(Point s, Point e, bool cw, double r)
{
    const double R = r * scaleX;
    const double L = dist(s, e);
    const double half = L / 2.0;
    // Keeps the square root below from a negative value and the divisions by L from zero.
    if (R < half || L <= 0.0) {
        snack({"fresa.ar_radiusTooSmall", {}, 4000});
        return false;
    }
    // Distance from the chord's midpoint to the centre; cw picks the side of the chord. For s =
    // (0, 0), e = (10, 0) and h = 5 the centre is (5, 5) with cw and (5, -5) without.
    const double h = std::sqrt(R * R - half * half);
    const double u = cw ? 1.0 : -1.0;
    const Point c{(s.u + e.u) / 2.0 - (e.v - s.v) / L * u * h, (s.v + e.v) / 2.0 + (e.u - s.u) / L * u * h};
    const double a0 = std::atan2(s.v - c.v, s.u - c.u);
    const double a1 = std::atan2(e.v - c.v, e.u - c.u);
    // Brought into -π to π, so the shorter way round is used: from 170° to -170° the difference of
    // -340° becomes 20°.
    double sweep = a1 - a0;
    while (sweep > std::numbers::pi)
        sweep -= 2.0 * std::numbers::pi;
    while (sweep < -std::numbers::pi)
        sweep += 2.0 * std::numbers::pi;
    pushUndoSnapshot();
    MillingCadElement arc = newToolElement(ElementType::arc);
    arc.points = {c, s, e};
    arc.machineCoords = toMm(arc.points);
    arc.arcRadius = r;
    arc.centre = c;
    // Records the direction of the canvas angle, not the cw argument: true means the angle falls
    // from start to end.
    arc.arcClockwise = sweep < 0.0;
    arc.arcStartAngle = a0;
    arc.arcEndAngle = a1;
    addElement(std::move(arc));
    return true;
}

void MillingCadEditor::addElement(MillingCadElement e)
{
    // Must be stored before welding, because weldEndpoints recognises the element itself by its
    // address in the list.
    elements.push_back(std::move(e));
    MillingCadElement& added = elements.back();
    addLayerForElement(added);
    weldEndpoints(added);
}

// Indices of the millimetre points that may be joined to other elements. Centres are left out: a
// circle gives none, and an arc with a start angle and three points gives 1 and 2.
std::vector<std::size_t> MillingCadEditor::weldIndices(const MillingCadElement& e) const
{
    if (!e.machineCoords)
        return {};
    const std::size_t n = e.machineCoords->size();
    std::vector<std::size_t> out;
    switch (e.type) {
    case ElementType::circle:
        return {};
    case ElementType::slot:
        if (n >= 2)
            out = {0, 1};
        return out;
    case ElementType::arc:
        if (e.arcStartAngle && n >= 3)
            return {1, 2};
        if (n == 0)
            return {};
        if (n == 1)
            return {0};
        return {0, n - 1};
    default:
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(i);
        return out;
    }
}

// Moves this element's points onto neighbours less than 0.5 mm away; the neighbours stay put. An
// end at 10.3 beside one at 10.0 takes exactly 10.0, while a gap of 0.5 remains.
void MillingCadEditor::weldEndpoints(MillingCadElement& e) const
{
    if (!e.machineCoords)
        return;
    const auto mine = weldIndices(e);
    if (mine.empty())
        return;
    for (const MillingCadElement& f : elements) {
        if (&f == &e || !f.machineCoords)
            continue;
        const auto theirs = weldIndices(f);
        for (const std::size_t i : mine) {
            for (const std::size_t j : theirs) {
                Point& p = (*e.machineCoords)[i];
                const Point q = (*f.machineCoords)[j];
                // Measured from where p is now, so a point already moved in this loop can move
                // again to a later neighbour.
                const double d = dist(p, q);
                if (d > 0.0 && d < 0.5) {
                    p = q;
                    if (i < e.points.size())
                        e.points[i] = worldToScreen(q);
                }
            }
        }
    }
}

std::pair<std::string, std::string> MillingCadEditor::preciseEntryTexts() const
{
    if (!cursorPoint)
        return {"0.000", "0.000"};
    const Point mm = screenToWorld(*cursorPoint);
    return {core::formatFixed(mm.u, 3), core::formatFixed(mm.v, 3)};
}

// Places a point typed in millimetres as if tapped, but without snapping, so the value is kept.
// Unreadable or infinite input returns false and changes nothing.
bool MillingCadEditor::applyPreciseEntry(const std::string& xText, const std::string& yText)
{
    const auto x = core::parseDouble(withCommasAsPoints(xText));
    const auto y = core::parseDouble(withCommasAsPoints(yText));
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y))
        return false;
    const Point p = worldToScreen({*x, *y});
    // With a tool that takes no points, the entry is kept as the pending point.
    if (!placeToolPoint(p))
        pendingPoint = p;
    return true;
}

}  // namespace dorvilex::milling_cad

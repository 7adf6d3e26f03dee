// The editing operations on what is drawn: relayout, hit tests, selection,
// move, vertex drag, rotation, marquee, eraser, scissors and snap points.

#include "app/cnc/contour/ContourElement.h"
#include "app/cnc/contour/PlaneVector.h"
#include "app/milling_cad/drawing/MillingCadEditor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::milling_cad {

namespace {

// Edits drawn elements that carry their geometry twice: points, centre and angles in screen
// pixels, machineCoords and arcRadius in millimetres. Relayout derives the screen side from
// machineCoords, so an edit has to carry its change into both, or the next relayout would undo it.
// Hit tests, marquee and eraser marking compare in pixels, which is why arcRadius is multiplied by
// scaleX there. In-place edits finish by handing the element to syncLayerFromElement; cuts remove
// the element and put new pieces in its place. An eraser stroke runs begin, extend, apply: the
// first two collect samples and marks, the last cuts.
constexpr double pi = std::numbers::pi;
constexpr double twoPi = 2.0 * std::numbers::pi;

double dist(Point a, Point b) { return std::hypot(b.u - a.u, b.v - a.v); }
double angleAbout(Point p, Point c) { return std::atan2(p.v - c.v, p.u - c.u); }
Point onCircle(Point c, double r, double a) { return {c.u + r * std::cos(a), c.v + r * std::sin(a)}; }
double segmentDistance(Point p, Point a, Point b) { return cnc::distanceToSegment(p, a, b); }

double wrapToPi(double a)
{
    // Works in whole turns, so an input several turns out also lands in −π to π, both ends
    // allowed. 3π/2, for example, becomes −π/2.
    while (a > pi)
        a -= twoPi;
    while (a < -pi)
        a += twoPi;
    return a;
}

// The signed sweep an arc element is painted with.
double arcSweep(double start, double end, bool cw)
{
    // Clockwise means a falling angle, so its sweep is negative. From 3.0 to −3.0 the raw
    // difference is −6.0: clockwise keeps it, the other direction adds 2π and gets 0.283, the
    // short way across π.
    double f = end - start;
    if (cw && f > 0.0)
        f -= twoPi;
    if (!cw && f < 0.0)
        f += twoPi;
    // Equal start and end angles stand for a full turn. This also keeps the result away from zero,
    // which applyEraser relies on when it divides by the sweep.
    if (std::abs(f) < 0.001)
        f = cw ? -twoPi : twoPi;
    return f;
}

bool insideBox(Point p, const CanvasRect& r)
{
    // Left and top edges belong to the box, right and bottom do not, so a box of zero size
    // contains no point.
    return p.u >= r.left && p.u < r.right && p.v >= r.top && p.v < r.bottom;
}

}  // namespace

void MillingCadEditor::relayoutElement(MillingCadElement& e) const
{
    // Without machine coordinates there is nothing to derive from, and the element keeps the
    // screen points it has.
    if (!e.machineCoords || e.machineCoords->empty())
        return;
    const auto& mc = *e.machineCoords;
    if (e.type == ElementType::circle && e.arcRadius) {
        const Point c = worldToScreen(mc[0]);
        e.centre = c;
        // The second point is the rim at angle 0. Hit tests take the pixel radius from the
        // distance between these two points, so both must be present.
        e.points = {c, {c.u + *e.arcRadius * scaleX, c.v}};
    } else if (e.type == ElementType::arc && mc.size() >= 3) {
        const Point c = worldToScreen(mc[0]);
        const Point s = worldToScreen(mc[1]);
        const Point en = worldToScreen(mc[2]);
        e.centre = c;
        // Stored back in millimetres, so the radius follows the start point in machineCoords and
        // overrides an earlier value. The end point contributes just its angle.
        e.arcRadius = dist(s, c) / scaleX;
        e.arcStartAngle = angleAbout(s, c);
        e.arcEndAngle = angleAbout(en, c);
        // A missing direction is taken as the shorter way round: start 0 and end −1.0 give
        // clockwise. A direction already set is kept, since an arc of more than half a turn can't
        // be told from its three points.
        if (!e.arcClockwise)
            e.arcClockwise = wrapToPi(*e.arcEndAngle - *e.arcStartAngle) < 0.0;
        e.points = {c, s, en};
    } else if (e.type == ElementType::slot && mc.size() >= 2) {
        // A slot is the two ends of its centre line; its half width stays in arcRadius and is
        // scaled where it is used.
        e.points = {worldToScreen(mc[0]), worldToScreen(mc[1])};
    } else {
        e.points.clear();
        for (const Point& p : mc)
            e.points.push_back(worldToScreen(p));
    }
}

void MillingCadEditor::relayoutElements()
{
    for (MillingCadElement& e : elements)
        relayoutElement(e);
}

// --- hit tests -------------------------------------------------------------------------

bool MillingCadEditor::hitTestElement(const MillingCadElement& e, Point p) const
{
    // The tolerance is in screen pixels, so picking feels the same at each zoom level.
    constexpr double tol = 20.0;
    const auto& pts = e.points;
    // Tests the chain of neighbouring points; with closed set it also tests the side from the last
    // point back to the first, which is not stored as a point of its own.
    const auto nearSides = [&](bool closed) {
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            if (segmentDistance(p, pts[i], pts[i + 1]) < tol)
                return true;
        return closed && pts.size() >= 2 && segmentDistance(p, pts.back(), pts.front()) < tol;
    };
    switch (e.type) {
    case ElementType::line:
        return pts.size() >= 2 && segmentDistance(p, pts[0], pts[1]) < tol;
    case ElementType::arc:
        if (e.centre && e.arcRadius)
            return std::abs(dist(p, *e.centre) - *e.arcRadius * scaleX) < tol;
        // Fallback for an arc without centre or radius: point 0 serves as centre and the distance
        // to point 1 as radius.
        return pts.size() >= 2 && std::abs(dist(p, pts[0]) - dist(pts[1], pts[0])) < tol;
    case ElementType::circle:
        // A circle can be picked at its rim or near its centre, but not in the area between when
        // it is large.
        return pts.size() >= 2
               && (std::abs(dist(p, pts[0]) - dist(pts[1], pts[0])) < tol || dist(p, pts[0]) < tol);
    case ElementType::rectangle: {
        if (pts.size() < 2)
            return false;
        // A rectangle is stored as two opposite corners, so the other two are put together from
        // their coordinates before the four sides are tested.
        const Point a = pts[0], c = pts[1], b{c.u, a.v}, d{a.u, c.v};
        return segmentDistance(p, a, b) < tol || segmentDistance(p, b, c) < tol
               || segmentDistance(p, c, d) < tol || segmentDistance(p, d, a) < tol;
    }
    case ElementType::polygon:
        return nearSides(true);
    case ElementType::slot:
        // A slot is hit over its whole area: whatever lies within the half width of the centre
        // line is inside, and the tolerance is added around that.
        return pts.size() >= 2 && e.arcRadius
               && segmentDistance(p, pts[0], pts[1]) < *e.arcRadius * scaleX + tol;
    default:
        return nearSides(false);
    }
}

bool MillingCadEditor::hitTestDimension(const MillingCadDimension& d, Point p) const
{
    // Dimensions hold world coordinates and no screen copy, so they are converted for each test. A
    // second, wider radius of 28 pixels applies around the middle of the line.
    const Point a = worldToScreen(d.start);
    const Point b = worldToScreen(d.end);
    const Point m{(a.u + b.u) / 2.0, (a.v + b.v) / 2.0};
    return segmentDistance(p, a, b) < 18.0 || dist(p, m) < 28.0;
}

void MillingCadEditor::selectAt(Point p)
{
    // Dimensions are tried before elements, so one lying over an element wins the tap. Both loops
    // run from the back, which gives the later entry precedence where two overlap.
    for (int j = static_cast<int>(dimensions.size()) - 1; j >= 0; --j) {
        if (hitTestDimension(dimensions[static_cast<std::size_t>(j)], p)) {
            selectedDimension = j;
            selectedIndex.reset();
            selection.clear();
            return;
        }
    }
    for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i) {
        if (hitTestElement(elements[static_cast<std::size_t>(i)], p)) {
            selectedIndex = i;
            selectedDimension.reset();
            selectedLayerId = elements[static_cast<std::size_t>(i)].layerId;
            return;
        }
    }
    selectedIndex.reset();
    selectedDimension.reset();
    selectedLayerId.reset();
}

std::optional<int> MillingCadEditor::vertexHandleAt(Point p) const
{
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const MillingCadElement& e = elements[i];
        // Limits the handles to points that define the shape. A circle's second point is a derived
        // rim point, so just its centre can be grabbed.
        std::size_t limit = e.points.size();
        if (e.type == ElementType::circle)
            limit = std::min<std::size_t>(limit, 1);
        else if (e.type == ElementType::arc)
            limit = std::min<std::size_t>(limit, 3);
        else if (e.type == ElementType::slot)
            limit = std::min<std::size_t>(limit, 2);
        // The handle is packed into one number: vertex 2 of element 3 becomes 3002, and dragVertex
        // splits it again with / and % by 1000. The vertex index must therefore stay below 1000.
        for (std::size_t k = 0; k < limit; ++k)
            if (dist(e.points[k], p) < 22.0)
                return static_cast<int>(i * 1000 + k);
    }
    return std::nullopt;
}

std::optional<int> MillingCadEditor::elementAt(Point p) const
{
    for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i)
        if (hitTestElement(elements[static_cast<std::size_t>(i)], p))
            return i;
    return std::nullopt;
}

// --- move, vertex, rotation ------------------------------------------------------------

void MillingCadEditor::moveElement(int index, Point delta)
{
    if (index < 0 || index >= static_cast<int>(elements.size()))
        return;
    MillingCadElement& e = elements[static_cast<std::size_t>(index)];
    // Screen v grows downwards and world v upwards, hence the minus sign. At a scale of 4 pixels
    // per millimetre, 20 pixels right and 20 down are +5 and −5 mm.
    const Point dmm{delta.u / scaleX, -delta.v / scaleY};
    // A circle with its single machine coordinate moves by the delta on both sides; the rim point
    // is rebuilt from the radius, so the size cannot drift over many small moves.
    if (e.type == ElementType::circle && e.arcRadius && e.centre && e.machineCoords
        && e.machineCoords->size() == 1) {
        e.centre = *e.centre + delta;
        (*e.machineCoords)[0] = (*e.machineCoords)[0] + dmm;
        e.points = {*e.centre, {e.centre->u + *e.arcRadius * scaleX, e.centre->v}};
    } else if (e.type == ElementType::arc && e.arcStartAngle && e.centre) {
        e.centre = *e.centre + delta;
        // A moved arc keeps its angles and radius. Start and end points are recomputed from them
        // around the new centre, and the machine coordinates are then read back from these points.
        const double R = e.arcRadius.value_or(0.0) * scaleX;
        e.points = {*e.centre, onCircle(*e.centre, R, *e.arcStartAngle),
                    onCircle(*e.centre, R, e.arcEndAngle.value_or(pi))};
        if (e.machineCoords && e.machineCoords->size() >= 3)
            for (std::size_t k = 0; k < 3; ++k)
                (*e.machineCoords)[k] = screenToWorld(e.points[k]);
    } else {
        // Shapes without special geometry shift point by point, pixels by delta and millimetres by
        // its converted value.
        for (Point& p : e.points)
            p = p + delta;
        if (e.centre)
            e.centre = *e.centre + delta;
        if (e.machineCoords)
            for (Point& p : *e.machineCoords)
                p = p + dmm;
    }
    syncLayerFromElement(e, static_cast<std::size_t>(index));
}

void MillingCadEditor::moveSelection(Point delta)
{
    for (const int i : selection)
        if (i < static_cast<int>(elements.size()))
            moveElement(i, delta);
}

Point MillingCadEditor::snapDraggedVertex(Point p, int elementIndex)
{
    // The first target within 22 pixels wins, in element order, even if a later one is nearer. The
    // dragged element is skipped, as its vertex would otherwise stick to the element's own points.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (static_cast<int>(i) == elementIndex)
            continue;
        for (const Point t : snapTargets(elements[i])) {
            if (dist(t, p) < 22.0) {
                lastSnapPoint = t;
                return t;
            }
        }
    }
    // With no target near, the remembered snap point is cleared and the position is rounded to
    // 0.001 mm in world units, then converted back to pixels.
    lastSnapPoint.reset();
    const Point mm = cnc::snapToStep(screenToWorld(p), 0.001);
    return worldToScreen(mm);
}

void MillingCadEditor::dragVertex(int vertexId, Point p)
{
    // Undoes the packing of vertexHandleAt: 3002 gives element 3, vertex 2. Both parts are checked
    // against the current sizes, since the element list may have changed since the handle was
    // found.
    const int ei = vertexId / 1000;
    const int pi_ = vertexId % 1000;
    if (ei < 0 || ei >= static_cast<int>(elements.size()))
        return;
    MillingCadElement& e = elements[static_cast<std::size_t>(ei)];
    if (pi_ < 0 || pi_ >= static_cast<int>(e.points.size()))
        return;
    const auto k = static_cast<std::size_t>(pi_);
    if (e.type == ElementType::arc && e.arcStartAngle && e.centre && e.arcRadius && (k == 1 || k == 2)) {
        // Dragging an arc end changes its angle and nothing else. The pointer is projected onto
        // the circle, so the radius holds however far away it is, and the projected point is
        // stored below like an ordinary vertex.
        const double a = angleAbout(p, *e.centre);
        p = onCircle(*e.centre, *e.arcRadius * scaleX, a);
        (k == 1 ? e.arcStartAngle : e.arcEndAngle) = a;
    } else if ((e.type == ElementType::arc || e.type == ElementType::circle) && k == 0
               && e.points.size() >= 2) {
        // Dragging the centre carries the whole shape along by the same offset, so radius and
        // angles stay valid.
        const Point d = p - e.points[0];
        for (Point& q : e.points)
            q = q + d;
        if (e.centre)
            e.centre = *e.centre + d;
        if (e.machineCoords)
            for (std::size_t i = 0; i < e.machineCoords->size() && i < e.points.size(); ++i)
                (*e.machineCoords)[i] = screenToWorld(e.points[i]);
        syncLayerFromElement(e);
        return;
    }
    // The ordinary case: the vertex takes the new position in pixels, and its machine coordinate,
    // if there is one at that index, follows.
    e.points[k] = p;
    if (e.machineCoords && k < e.machineCoords->size())
        (*e.machineCoords)[k] = screenToWorld(p);
    syncLayerFromElement(e);
}

void MillingCadEditor::rotateElement(MillingCadElement& e, Point c, double a) const
{
    // A rectangle is two corners of an axis-parallel box: turned, it becomes
    // the polygon of its four corners so that it stays turned.
    if (e.type == ElementType::rectangle && e.points.size() >= 2 && std::abs(a) > 1e-12) {
        // The corners are listed in order round the box, so neighbours in the list are sides of
        // the polygon. machineCoords must grow from two entries to four here, because the update
        // below pairs coordinates with points by index.
        const Point p0 = e.points[0], p1 = e.points[1];
        e.type = ElementType::polygon;
        e.points = {p0, {p1.u, p0.v}, p1, {p0.u, p1.v}};
        e.machineCoords = toMm(e.points);
    }
    for (Point& p : e.points)
        p = cnc::rotateAbout(p, c, a);
    if (e.centre)
        e.centre = cnc::rotateAbout(*e.centre, c, a);
    // Without arc angles, coordinates are refreshed from the turned points by index. The loop
    // stops at the shorter list: a circle has two points but one machine coordinate, its centre.
    if (!e.arcStartAngle) {
        if (e.machineCoords)
            for (std::size_t i = 0; i < e.machineCoords->size() && i < e.points.size(); ++i)
                (*e.machineCoords)[i] = screenToWorld(e.points[i]);
        return;
    }
    // Both angles shift by the same amount and are not wrapped, so their difference, and with it
    // the sweep, is unchanged.
    e.arcStartAngle = *e.arcStartAngle + a;
    e.arcEndAngle = e.arcEndAngle.value_or(pi) + a;
    if (e.machineCoords && !e.machineCoords->empty() && e.centre)
        (*e.machineCoords)[0] = screenToWorld(*e.centre);
    if (e.machineCoords && e.machineCoords->size() >= 3 && e.points.size() >= 3) {
        (*e.machineCoords)[1] = screenToWorld(e.points[1]);
        (*e.machineCoords)[2] = screenToWorld(e.points[2]);
    }
}

void MillingCadEditor::rotateSelection(double angle)
{
    const auto frame = selectionFrame();
    if (!frame)
        return;
    // The centre is fixed before the first element turns. The frame depends on the elements'
    // points, so asking for it again inside the loop would give each element a different pivot.
    const Point c{(frame->left + frame->right) / 2.0, (frame->top + frame->bottom) / 2.0};
    std::vector<int> indices;
    // A marquee selection takes precedence over the single picked element, the same rule as in
    // selectionFrame, so frame and rotation cover the same elements.
    if (!selection.empty())
        indices.assign(selection.begin(), selection.end());
    else if (selectedIndex)
        indices.push_back(*selectedIndex);
    for (const int i : indices) {
        if (i < 0 || i >= static_cast<int>(elements.size()))
            continue;
        MillingCadElement& e = elements[static_cast<std::size_t>(i)];
        rotateElement(e, c, angle);
        syncLayerFromElement(e);
    }
}

std::optional<CanvasRect> MillingCadEditor::selectionFrame() const
{
    std::vector<int> indices;
    if (!selection.empty())
        indices.assign(selection.begin(), selection.end());
    else if (selectedIndex)
        indices.push_back(*selectedIndex);
    else
        return std::nullopt;
    // Tells whether a point has been seen yet. The first point sets the whole box, so the initial
    // value of r can't widen it; if it stays false, there is no frame.
    bool any = false;
    CanvasRect r;
    const auto take = [&](Point p) {
        if (!any) {
            r = {p.u, p.v, p.u, p.v};
            any = true;
            return;
        }
        r.left = std::min(r.left, p.u);
        r.top = std::min(r.top, p.v);
        r.right = std::max(r.right, p.u);
        r.bottom = std::max(r.bottom, p.v);
    };
    for (const int i : indices) {
        if (i < 0 || i >= static_cast<int>(elements.size()))
            continue;
        const MillingCadElement& e = elements[static_cast<std::size_t>(i)];
        for (const Point& p : e.points)
            take(p);
        if (e.centre) {
            // Points alone don't reach the outermost parts of a circle, so the square around
            // centre and radius is added. For an arc this takes in its full circle.
            const double d = e.arcRadius.value_or(0.0) * scaleX;
            take({e.centre->u - d, e.centre->v - d});
            take({e.centre->u + d, e.centre->v + d});
        }
    }
    if (!any)
        return std::nullopt;
    // An 8 pixel margin around the content. It is even on opposite sides, so the middle that
    // rotateSelection turns about does not shift.
    return CanvasRect{r.left - 8.0, r.top - 8.0, r.right + 8.0, r.bottom + 8.0};
}

std::optional<Point> MillingCadEditor::rotationHandle() const
{
    const auto f = selectionFrame();
    if (!f)
        return std::nullopt;
    // Centred 36 pixels above the frame; v grows downwards, so above means subtracting.
    return Point{(f->left + f->right) / 2.0, f->top - 36.0};
}

// --- marquee ---------------------------------------------------------------------------

void MillingCadEditor::beginMarquee(Point p)
{
    marqueeRect = CanvasRect{p.u, p.v, p.u, p.v};
    marqueeActive = true;
    selection.clear();
    selectedIndex.reset();
}

void MillingCadEditor::updateMarquee(Point p)
{
    // The press point is the fixed corner. Taking minimum and maximum keeps left ≤ right and top ≤
    // bottom whichever way the pointer is dragged, which elementTouchesRect expects.
    const Point a = pressPoint.value_or(p);
    marqueeRect = CanvasRect{std::min(a.u, p.u), std::min(a.v, p.v), std::max(a.u, p.u), std::max(a.v, p.v)};
    // Rebuilt from nothing on each move, so an element drops out again when the marquee shrinks
    // away from it.
    selection.clear();
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elementTouchesRect(elements[i], *marqueeRect))
            selection.insert(static_cast<int>(i));
}

bool MillingCadEditor::elementTouchesRect(const MillingCadElement& e, const CanvasRect& r) const
{
    if (e.points.empty())
        return false;
    // A point inside the marquee settles it early. Otherwise the box around the element's points
    // is compared, which also catches a long line crossing the marquee with both ends outside.
    CanvasRect box{e.points[0].u, e.points[0].v, e.points[0].u, e.points[0].v};
    for (const Point& p : e.points) {
        if (insideBox(p, r))
            return true;
        box.left = std::min(box.left, p.u);
        box.top = std::min(box.top, p.v);
        box.right = std::max(box.right, p.u);
        box.bottom = std::max(box.bottom, p.v);
    }
    return r.right > box.left && r.left < box.right && r.bottom > box.top && r.top < box.bottom;
}

// --- eraser ----------------------------------------------------------------------------

void MillingCadEditor::beginEraserStroke(Point p)
{
    eraserCursor = p;
    eraserMarks.clear();
    eraserStroke.clear();
}

void MillingCadEditor::extendEraserStroke(Point p)
{
    eraserCursor = p;
    // Samples are kept because applyEraser works out from them where to cut. Marks are element
    // indices, so the element list must not change between here and applyEraser.
    eraserStroke.push_back(p);
    const CanvasRect box{p.u - 24.0, p.v - 24.0, p.u + 24.0, p.v + 24.0};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const bool hit = eraserRound ? eraserRoundHits(elements[i], p) : eraserBoxHits(elements[i], box);
        if (hit)
            eraserMarks.insert(static_cast<int>(i));
    }
}

bool MillingCadEditor::eraserRoundHits(const MillingCadElement& e, Point p) const
{
    constexpr double r = 24.0;
    const auto& pts = e.points;
    switch (e.type) {
    case ElementType::line:
        return pts.size() >= 2 && segmentDistance(p, pts[0], pts[1]) < r;
    case ElementType::arc:
        if (e.centre && e.arcRadius)
            return std::abs(dist(p, *e.centre) - *e.arcRadius * scaleX) < r;
        return pts.size() >= 2 && std::abs(dist(p, pts[0]) - dist(pts[1], pts[0])) < r;
    case ElementType::circle:
        return pts.size() >= 2 && std::abs(dist(p, pts[0]) - dist(pts[1], pts[0])) < r;
    case ElementType::slot:
        return pts.size() >= 2 && e.arcRadius
               && segmentDistance(p, pts[0], pts[1]) < *e.arcRadius * scaleX + r;
    default:
        return !pts.empty() && dist(p, pts[0]) < r;
    }
}

bool MillingCadEditor::eraserBoxHits(const MillingCadElement& e, const CanvasRect& box) const
{
    const auto& pts = e.points;
    const Point c{(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0};
    switch (e.type) {
    case ElementType::line:
    case ElementType::slot:
        return pts.size() >= 2
               && (insideBox(pts[0], box) || insideBox(pts[1], box)
                   || segmentDistance(c, pts[0], pts[1]) < 24.0);
    case ElementType::arc:
    case ElementType::circle:
        return e.centre && dist(*e.centre, c) < e.arcRadius.value_or(0.0) * scaleX + 48.0;
    default:
        return !pts.empty() && insideBox(pts[0], box);
    }
}

void MillingCadEditor::addSnapPointMm(Point mm)
{
    // Compared in millimetres: a point closer than 0.1 mm to an existing one is dropped, so cuts
    // that meet at one place leave one snap point.
    for (const Point& q : customSnapPoints)
        if (dist(q, mm) < 0.1)
            return;
    customSnapPoints.push_back(mm);
}

void MillingCadEditor::insertElementAt(int index, MillingCadElement e)
{
    // An index past the end appends and a negative one goes to the front. The layer is made from
    // the element inside the list, not from the argument, which has been moved from.
    const auto at = elements.begin() + std::clamp(index, 0, static_cast<int>(elements.size()));
    MillingCadElement& placed = *elements.insert(at, std::move(e));
    addLayerForElement(placed);
}

void MillingCadEditor::applyEraser()
{
    // One snapshot before the first change, so a whole stroke is undone in one step.
    pushUndoSnapshot();
    // Highest index first: removing and inserting at one index shifts just the elements behind it,
    // so the marks still to come keep pointing at the right elements.
    const std::vector<int> marks(eraserMarks.rbegin(), eraserMarks.rend());
    for (const int index : marks) {
        if (index >= static_cast<int>(elements.size()))
            continue;
        int k = index;
        // A copy, because the original is removed before its pieces are built from its data.
        const MillingCadElement e = elements[static_cast<std::size_t>(k)];
        // Pieces inherit colour and stroke width. Geometry and arc fields start unset and must be
        // filled in by the branch that uses them.
        const auto piece = [&](ElementType type) {
            MillingCadElement n;
            n.type = type;
            n.color = e.color;
            n.strokeWidth = e.strokeWidth;
            return n;
        };
        if (e.type == ElementType::line && e.points.size() >= 2) {
            const Point p0 = e.points[0], p1 = e.points[1];
            const Point d = p1 - p0;
            const double len2 = cnc::dot(d, d);
            // The touched part as fractions of the line, 0 at p0 and 1 at p1. On a 100 pixel line
            // touched at 40 and 60, tmin is 0.4 and tmax 0.6, leaving 0–40 and 60–100. The whole
            // span between the outermost samples goes.
            double tmin = 1.0, tmax = 0.0;
            bool any = false;
            for (const Point& s : eraserStroke) {
                const double t = len2 > 0.0 ? cnc::dot(s - p0, d) / len2 : 0.0;
                if (dist(s, p0 + d * t) < 24.0) {
                    any = true;
                    tmin = std::min(tmin, t);
                    tmax = std::max(tmax, t);
                }
            }
            // A mark is just a candidate; if no sample comes within 24 pixels, the element stays
            // as it is.
            if (!any)
                continue;
            removeElementAt(k);
            if (tmin > 0.02) {
                const Point a = p0 + d * tmin;
                // A remainder under 4 pixels is not kept as a line, yet the cut edge still becomes
                // a snap point.
                if (dist(a, p0) >= 4.0) {
                    MillingCadElement n = piece(ElementType::line);
                    n.points = {p0, a};
                    n.machineCoords = toMm(n.points);
                    insertElementAt(k, std::move(n));
                    // Moves past the first piece, so the second is inserted after it and the
                    // pieces keep the order of the line.
                    ++k;
                }
                addSnapPointMm(screenToWorld(a));
            }
            if (tmax < 0.98) {
                const Point b = p0 + d * tmax;
                if (dist(p1, b) >= 4.0) {
                    MillingCadElement n = piece(ElementType::line);
                    n.points = {b, p1};
                    n.machineCoords = toMm(n.points);
                    insertElementAt(k, std::move(n));
                }
                addSnapPointMm(screenToWorld(b));
            }
        } else if (e.type == ElementType::circle && e.centre && e.arcRadius && e.points.size() >= 2) {
            const Point c = *e.centre;
            const double R = *e.arcRadius * scaleX;
            std::vector<double> angles;
            for (const Point& s : eraserStroke)
                if (dist(s, c) - R < 24.0)
                    angles.push_back(angleAbout(s, c));
            if (angles.empty())
                continue;
            // The span the stroke covers is the circle less its widest gap
            // between touched angles, so a stroke across the −x direction
            // (where atan2 jumps from π to −π) trims only what it crossed.
            std::sort(angles.begin(), angles.end());
            double gap = angles.front() + twoPi - angles.back();
            double lo = angles.front(), hi = angles.back();
            // For touched angles −3.0, 2.9 and 3.0 the gap across π is 0.283, but the one from
            // −3.0 to 2.9 is 5.9. So lo becomes 2.9 and hi −3.0 + 2π = 3.283, a short span running
            // over π.
            for (std::size_t i = 1; i < angles.size(); ++i) {
                if (angles[i] - angles[i - 1] > gap) {
                    gap = angles[i] - angles[i - 1];
                    lo = angles[i];
                    hi = angles[i - 1] + twoPi;
                }
            }
            // Widened by 0.05 rad on both sides, so even a single sample, where lo equals hi, cuts
            // out 0.1 rad.
            lo -= 0.05;
            hi += 0.05;
            removeElementAt(k);
            // If less than 0.1 rad would remain, the circle disappears without leaving an arc.
            if (hi - lo < twoPi - 0.1) {
                MillingCadElement n = piece(ElementType::arc);
                n.centre = c;
                n.arcRadius = e.arcRadius;
                // What remains starts where the erased span ends and runs with growing angle to
                // where that span begins, one turn on. With lo 2.85 and hi 3.333 it goes from
                // 3.333 to 9.133, a sweep of 5.8.
                n.points = {c, onCircle(c, R, hi), onCircle(c, R, lo)};
                n.arcStartAngle = hi;
                n.arcEndAngle = lo + twoPi;
                n.arcClockwise = false;
                // Centre, start and end, as every other arc: the arc keeps
                // its geometry through relayout and saving.
                n.machineCoords = toMm(n.points);
                insertElementAt(k, std::move(n));
            }
        } else if (e.type == ElementType::arc && e.centre && e.arcRadius && e.arcStartAngle
                   && e.arcEndAngle) {
            const Point c = *e.centre;
            const double R = *e.arcRadius * scaleX;
            const bool cw = e.arcClockwise.value_or(true);
            const double start = *e.arcStartAngle;
            const double F = arcSweep(start, *e.arcEndAngle, cw);
            double fmin = 1.0, fmax = 0.0;
            bool any = false;
            for (const Point& s : eraserStroke) {
                if (std::abs(dist(s, c) - R) >= 24.0)
                    continue;
                // The offset from the start is shifted by whole turns into the range of the sweep,
                // since atan2 jumps at π. With start 3.0 and sweep 1.0, a sample at −2.78 gives
                // −5.78, plus 2π is 0.503, so about half way along.
                double r = angleAbout(s, c) - start;
                if (F >= 0.0) {
                    while (r < 0.0)
                        r += twoPi;
                    while (r > F + 0.001)
                        r -= twoPi;
                } else {
                    while (r > 0.0)
                        r -= twoPi;
                    while (r < F - 0.001)
                        r += twoPi;
                }
                // Offset and sweep share their sign for a sample on the arc, so the fraction runs
                // from 0 to 1 in either direction.
                const double f = std::clamp(r / F, 0.0, 1.0);
                any = true;
                fmin = std::min(fmin, f);
                fmax = std::max(fmax, f);
            }
            if (!any)
                continue;
            removeElementAt(k);
            const auto arcPiece = [&](double a, double b) {
                // Pieces under 0.03 rad are dropped. a and b are fractions of the sweep, so their
                // difference has to be scaled by F first.
                if (std::abs(b - a) * std::abs(F) < 0.03)
                    return;
                MillingCadElement n = piece(ElementType::arc);
                // Angles are counted on from the original start without wrapping, so a piece keeps
                // the direction and its share of the sweep: from start 3.0 with F 1.0, the part 0
                // to 0.4 runs from 3.0 to 3.4.
                const double sa = start + a * F, ea = start + b * F;
                n.centre = c;
                n.arcRadius = e.arcRadius;
                n.arcClockwise = cw;
                n.arcStartAngle = sa;
                n.arcEndAngle = ea;
                n.points = {c, onCircle(c, R, sa), onCircle(c, R, ea)};
                n.machineCoords = toMm(n.points);
                insertElementAt(k, std::move(n));
                ++k;
            };
            if (fmin > 0.02)
                arcPiece(0.0, fmin);
            if (fmax < 0.98)
                arcPiece(fmax, 1.0);
            for (const double f : {fmin, fmax})
                addSnapPointMm(screenToWorld(onCircle(c, R, start + f * F)));
        } else {
            // Shapes with no cutting rule here, such as rectangles, polygons and slots, are
            // removed whole.
            removeElementAt(k);
        }
    }
    eraserMarks.clear();
    eraserStroke.clear();
    eraserCursor.reset();
}

// --- scissors and snap points ----------------------------------------------------------

bool MillingCadEditor::splitAt(Point tap)
{
    // Later elements are tried first, and the first one near enough to the tap is cut; the rest
    // are left alone.
    for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i) {
        const MillingCadElement e = elements[static_cast<std::size_t>(i)];
        std::vector<MillingCadElement> pieces;
        const char* message = nullptr;
        const auto piece = [&](ElementType type, std::vector<Point> pts) {
            MillingCadElement n;
            n.type = type;
            n.color = e.color;
            n.strokeWidth = e.strokeWidth;
            n.points = std::move(pts);
            n.machineCoords = toMm(n.points);
            return n;
        };
        if (e.type == ElementType::circle && e.centre && e.arcRadius) {
            const Point c = *e.centre;
            const double R = *e.arcRadius * scaleX;
            if (std::abs(dist(tap, c) - R) >= 20.0)
                continue;
            const double a = angleAbout(tap, c);
            const Point p1 = onCircle(c, R, a), p2 = onCircle(c, R, a + pi);
            // Both halves run the same way round: the first from the cut to
            // its opposite, the second from there back to the cut.
            for (auto [s, en] : {std::pair{p1, p2}, std::pair{p2, p1}}) {
                // The direction has to be set before relayoutElement runs: the halves are half a
                // turn long, where the shorter way round, its fallback, is undecided.
                MillingCadElement n = piece(ElementType::arc, {c, s, en});
                n.arcClockwise = false;
                pieces.push_back(std::move(n));
            }
            message = "fresa.sc_circleSplit";
        } else if (e.type == ElementType::arc && e.points.size() >= 3) {
            const Point c = e.points[0], s = e.points[1], en = e.points[2];
            const double R = dist(s, c);
            if (std::abs(dist(tap, c) - R) >= 20.0)
                continue;
            const Point x = onCircle(c, R, angleAbout(tap, c));
            // The second piece ends where the arc ended, so the two pieces
            // cover exactly the arc that was cut.
            for (auto [a, b] : {std::pair{s, x}, std::pair{x, en}}) {
                MillingCadElement n = piece(ElementType::arc, {c, a, b});
                n.arcClockwise = e.arcClockwise;
                pieces.push_back(std::move(n));
            }
            message = "fresa.sc_arcSplit";
        } else if (e.type == ElementType::line && e.points.size() >= 2) {
            const Point p0 = e.points[0], p1 = e.points[1];
            const Point d = p1 - p0;
            const double len2 = cnc::dot(d, d);
            // A line of zero length is skipped, as the projection below divides by its squared
            // length.
            if (len2 <= 0.0 || segmentDistance(tap, p0, p1) >= 20.0)
                continue;
            // The cut is kept between 10 % and 90 % of the line so that neither piece is empty. A
            // tap 6 pixels along a 200 pixel line cuts at 20.
            const double t = std::clamp(cnc::dot(tap - p0, d) / len2, 0.1, 0.9);
            const Point x = p0 + d * t;
            pieces.push_back(piece(ElementType::line, {p0, x}));
            pieces.push_back(piece(ElementType::line, {x, p1}));
            message = "fresa.sc_lineSplit";
        } else {
            continue;
        }
        haptic();
        // Taken once a cut is certain, so a tap that hits nothing adds no undo step.
        pushUndoSnapshot();
        removeElementAt(i);
        for (MillingCadElement& n : pieces) {
            // The pieces carry points and machineCoords so far; relayout fills in centre, radius
            // and angles for the arcs before they are added.
            relayoutElement(n);
            addElement(std::move(n));
        }
        selectedIndex.reset();
        snack({message, {}, 1000});
        return true;
    }
    snack({"fresa.sc_tapToCut", {}, 1000});
    return false;
}

void MillingCadEditor::toggleCustomSnapPoint(Point p)
{
    const Point mm = screenToWorld(p);
    // A tap within 0.5 mm of an existing point removes it, otherwise a new one is added. The
    // distance is in millimetres, so on screen it grows with the zoom.
    const auto it = std::find_if(customSnapPoints.begin(), customSnapPoints.end(),
                                 [&](Point q) { return dist(q, mm) < 0.5; });
    if (it != customSnapPoints.end())
        customSnapPoints.erase(it);
    else
        customSnapPoints.push_back(mm);
    haptic();
}

}  // namespace dorvilex::milling_cad

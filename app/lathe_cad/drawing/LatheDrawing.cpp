/*
 * Holds an open lathe drawing and carries out its edits. Elements keep their geometry in
 * millimetres (mc), with X as a diameter, and the canvas points are worked out again from it
 * whenever the view changes. Adding an element gives it a layer, linked by id, and then snaps its
 * ends to near neighbours; the layer links decide the order in which the contour is later built.
 * Edits that can be undone push a snapshot before they change anything. Saving and restoring go
 * through a recovery record that carries both the contour segments and the raw elements.
 */
#include "app/lathe_cad/drawing/LatheDrawing.h"

#include "app/cnc/geometry/ArcPoints.h"
#include "app/lathe_cad/drawing/CanvasBounds.h"
#include "app/lathe_cad/drawing/SampleDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

namespace dorvilex::lathe_cad {

namespace {

constexpr double kPi = std::numbers::pi;

double distance(CanvasPoint a, CanvasPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The turn from one angle to another, brought into the range from -pi to pi so that it is the
// short way round. From 3.0 to -3.0 the plain difference is -6.0; adding one full turn gives about
// 0.28.
double wrappedSweep(double from, double to)
{
    double sweep = to - from;
    while (sweep > kPi)
        sweep -= 2 * kPi;
    while (sweep < -kPi)
        sweep += 2 * kPi;
    return sweep;
}

// On the canvas y runs down, so a positive atan2 sweep is clockwise as the
// user sees it with X up and Z to the right: G02 by the ISO rule.
bool canvasSweepIsClockwise(double sweep) { return sweep > 0.0; }

// An arc's centre, radius (mm, at `scaleX` pixels a millimetre) and end
// angles from its centre, start and end on the canvas; its direction from
// the sweep when it has none yet.
void setArcFromCanvas(CadElement& e, CanvasPoint c, CanvasPoint s, CanvasPoint en, double scaleX)
{
    e.arcCenter = c;
    // The radius is measured to the start point only; the end point gives just its angle.
    e.arcRadius = distance(c, s) / scaleX;
    e.arcStartAngle = std::atan2(s.y - c.y, s.x - c.x);
    e.arcEndAngle = std::atan2(en.y - c.y, en.x - c.x);
    // A direction already set is kept, because the sweep computed here is the short way round and
    // would turn a larger arc into its smaller counterpart.
    if (!e.arcClockwise)
        e.arcClockwise = canvasSweepIsClockwise(wrappedSweep(*e.arcStartAngle, *e.arcEndAngle));
}

static_assert(static_cast<int>(ElementType::thread) == static_cast<int>(CadLayerType::thread)
                  && ElementType::freehand > ElementType::thread && ElementType::eraser > ElementType::thread,
              "the element types begin with the layer types");

std::optional<CadLayerType> layerTypeOf(ElementType type)
{
    return cad::layerTypeOfElement(type, CadLayerType::thread);
}

ContourSegment lineSegment(MachinePoint a, MachinePoint b)
{
    ContourSegment s;
    // X loses its sign, so a line drawn below the spindle axis gives the same segment as its
    // mirror image above it.
    s.startX = std::abs(a.x);
    s.startZ = a.z;
    s.endX = std::abs(b.x);
    s.endZ = b.z;
    return s;
}

// Where the arc about `c` from `s` to `e` lies against the spindle axis, with
// X as a diameter and the direction by the ISO rule.
enum class AxisSide { above, below, across };

// Decides the side in three steps: ends on opposite sides settle it at once, then the solved
// circle is tested for axis points within the sweep, and last the middle of the arc is looked at.
// The ends alone are not enough, since an arc with both ends above can still dip below the axis.
AxisSide arcAxisSide(MachinePoint c, MachinePoint s, MachinePoint e, bool clockwise)
{
    constexpr double tol = 1e-6;
    if ((s.x > tol && e.x < -tol) || (s.x < -tol && e.x > tol))
        return AxisSide::across;
    // X is a diameter, so it is halved here; only then do X and Z have the same scale and the arc
    // is a true circle.
    const auto radial = [](MachinePoint p) { return cnc::PlanePoint{p.x / 2.0, p.z}; };
    const cnc::ArcSolution solved = cnc::solveArcByCentre(radial(s), radial(e), radial(c),
                                                          cnc::sweepsPositive(cnc::ArcPlane::zx, clockwise));
    // True when at least one end is below the axis and neither is above it: X values of -6 and 0
    // count as below, 0 and 0 do not.
    const bool endBelow = std::min(s.x, e.x) < 0.0 && std::max(s.x, e.x) <= 1e-9;
    // With no solved arc there is no sweep to test, so the ends alone choose the side.
    if (!solved.ok())
        return endBelow ? AxisSide::below : AxisSide::above;
    const cnc::PlaneArc& arc = solved.arc;
    const double uc = arc.centre.u;
    // The circle meets the axis in two points only when its centre is nearer to it than the
    // radius. One that merely touches the axis does not count as crossing.
    if (std::abs(uc) < arc.radius - tol) {
        // The axis points are where uc + r * cos(angle) is zero. With uc = 3 and r = 5 the cosine
        // is -0.6, so they lie at about 2.21 and -2.21 radians.
        const double theta = std::acos(-uc / arc.radius);
        for (double axisAngle : {theta, -theta}) {
            // How far along the sweep's own direction the axis point lies.
            double along = (axisAngle - arc.startAngle) * (arc.sweep >= 0 ? 1.0 : -1.0);
            // Brought into one full turn from the start, so that it can be compared with the
            // length of the sweep whichever way the arc runs.
            along = std::fmod(along, 2 * kPi);
            if (along < 0)
                along += 2 * kPi;
            // The ends themselves are left out by a small margin, so an arc that starts or stops
            // on the axis, as a ball end does, is not taken for a crossing.
            if (along > 1e-9 && along < std::abs(arc.sweep) - 1e-9)
                return AxisSide::across;
        }
    }
    // Not crossing, the arc lies wholly on one side; its middle tells which,
    // also when both ends stand on the axis (a ball end drawn below it).
    const double middle = arc.startAngle + arc.sweep / 2.0;
    // For a half circle of radius 5 centred on the axis and starting at -pi/2, a sweep of pi puts
    // the middle at +5, above; a sweep of -pi puts it at -5, below.
    const double middleX = uc + arc.radius * std::cos(middle);
    if (std::abs(middleX) > tol)
        return middleX < 0.0 ? AxisSide::below : AxisSide::above;
    return endBelow ? AxisSide::below : AxisSide::above;
}

}  // namespace

// Keeps the line from `a` horizontal or vertical, whichever follows the larger move; a tie goes to
// horizontal. From (0, 0) towards (10, 4) the end becomes (10, 0).
CanvasPoint pickAxisAlignedPoint(CanvasPoint a, CanvasPoint b)
{
    if (std::abs(b.x - a.x) >= std::abs(b.y - a.y))
        return {b.x, a.y};
    return {a.x, b.y};
}

// Positions in `mc` that count as free ends. Welding moves these points of a new element and
// offers those of the others as targets, so an index listed here must be a point that may be
// snapped.
std::vector<std::size_t> endpointIndices(const CadElement& e)
{
    const std::size_t n = e.mc.size();
    std::vector<std::size_t> out;
    if (n == 0)
        return out;
    const auto all = [&] {
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(i);
    };
    switch (e.type) {
    case ElementType::line:
    case ElementType::thread:
    case ElementType::freehand:
    case ElementType::eraser:
        all();
        break;
    case ElementType::arc:
        // An arc with angles is stored as centre, start, end, so the centre at 0 is left out.
        // Without angles the first and last points are taken, and a single point is listed once
        // rather than twice.
        if (e.arcStartAngle && n >= 3)
            out = {1, 2};
        else
            out = n == 1 ? std::vector<std::size_t>{0} : std::vector<std::size_t>{0, n - 1};
        break;
    case ElementType::circle:
        break;
    case ElementType::chamfer:
        if (n >= 2)
            out = {0, n - 1};
        break;
    // Only the first two corners, the ends of the groove's mouth, can be joined to neighbours; the
    // two on the floor cannot.
    case ElementType::groove:
        if (n >= 2)
            out = {0, 1};
        break;
    }
    return out;
}

LatheDrawing::LatheDrawing(double rawDiameterMm, double rawLengthMm, Translate tr)
    : rawDiameter(rawDiameterMm),
      rawLength(rawLengthMm),
      partWidthL(rawLengthMm),
      partDepthP(rawDiameterMm),
      m_tr(std::move(tr))
{
    // Reads the member because `tr` has already been moved from.
    profile.name = translated(m_tr, "account.profilo");
    profile.rawDiameter = rawDiameter;
    profile.rawLength = rawLength;
}

// --- layers -------------------------------------------------------------------

std::vector<bool> LatheDrawing::hiddenElements() const
{
    // One flag for each element, in the same order as `elements`. An element without a layer
    // counts as visible.
    std::vector<bool> hidden(elements.size(), false);
    // The set holds views into the layers' own ids, so the profile must not change while it is in
    // use.
    std::unordered_set<std::string_view> ids;
    for (const CadLayer& layer : profile.layers)
        if (!layer.isVisible)
            ids.insert(layer.id);
    if (ids.empty())
        return hidden;
    for (std::size_t i = 0; i < elements.size(); ++i)
        hidden[i] = elements[i].layerId && ids.contains(*elements[i].layerId);
    return hidden;
}

// Gives the element a layer copied from its geometry and style, and stores the layer's id in the
// element. Types without a layer type are left untouched and do not use up a number. Pass
// `reconnect` as false when adding many, then recompute the links once at the end.
void LatheDrawing::layerFromElement(CadElement& element, bool reconnect)
{
    const auto type = layerTypeOf(element.type);
    if (!type)
        return;
    ++layerCounter;
    std::vector<MachinePoint> mc;
    // A layer holds an arc as centre, start and end. An arc kept by fewer points has them worked
    // out from its radius and angles.
    if (element.type == ElementType::arc && element.arcStartAngle) {
        mc = element.mc.size() >= 3 ? element.mc : arcMachinePointsFromAngles(element, view);
    } else if (!element.mc.empty()) {
        mc = element.mc;
    } else {
        // With no millimetre points yet, the canvas points are converted through the current view.
        for (const CanvasPoint& p : element.points)
            mc.push_back(view.screenToModel(p));
    }
    CadLayer layer = CadLayer::make(
        *type, translated(m_tr, layerTypeLabelKey(*type)) + " " + std::to_string(layerCounter),
        std::move(mc));
    layer.arcRadius = element.arcRadius;
    layer.arcClockwise = element.arcClockwise;
    layer.grooveDepth = element.grooveDepth;
    layer.grooveWidth = element.grooveWidth;
    layer.chamferSize = element.chamferSize;
    layer.chamferAngle = element.chamferAngle;
    layer.threadInfo = element.threadInfo;
    layer.color = element.color;
    layer.strokeWidth = element.strokeWidth;
    // The id has to be taken before the layer is moved into the profile on the next step.
    element.layerId = layer.id;
    profile.layers.push_back(std::move(layer));
    if (reconnect)
        profile.recomputeConnections();
}

// Discards the present layers and numbers the new ones from 1. Elements that get a layer receive a
// new id, so a layer id held from before no longer matches.
void LatheDrawing::rebuildLayers()
{
    profile.layers.clear();
    layerCounter = 0;
    profile.layers.reserve(elements.size());
    for (CadElement& element : elements)
        layerFromElement(element, false);
    // Once after the last layer: linking is quadratic in the layers.
    profile.recomputeConnections();
}

// Copies an element's changed geometry into the layer it already has. Colour, stroke and the
// chamfer, groove and thread data are not copied, so a change to those does not reach the layer
// through here.
void LatheDrawing::syncLayerFromElement(const CadElement& element)
{
    if (!element.layerId)
        return;
    for (CadLayer& layer : profile.layers) {
        if (layer.id != *element.layerId)
            continue;
        // The points come from the angles here, not from `mc`, so the caller has to bring radius
        // and angles up to date first, as weldEndpoints does.
        if (element.type == ElementType::arc && element.arcStartAngle) {
            layer.mc = arcMachinePointsFromAngles(element, view);
        } else {
            layer.mc.clear();
            for (const CanvasPoint& p : element.points)
                layer.mc.push_back(view.screenToModel(p));
            // An element not yet projected has no canvas points; its millimetre points then serve
            // instead.
            if (layer.mc.empty())
                layer.mc = element.mc;
        }
        layer.arcRadius = element.arcRadius;
        layer.arcClockwise = element.arcClockwise;
        // The links follow the moved ends, or the layers panel shows stale ones.
        profile.recomputeConnections();
        return;
    }
}

// --- view ----------------------------------------------------------------------

void LatheDrawing::updateViewport(CanvasSize size)
{
    // The fit must come first, since the projection uses the scale and origin it sets.
    view.fit(size, rawDiameter, rawLength);
    reprojectElements();
}

// Works out the canvas points from `mc`, and the arc data with them. An element without millimetre
// points keeps the canvas points it has, as there is nothing to compute them from.
void LatheDrawing::reproject(CadElement& e) const
{
    if (e.mc.empty())
        return;
    if (e.type == ElementType::groove && e.mc.size() == 1 && e.grooveWidth && e.grooveDepth) {
        // A groove kept by its position and sizes gets its four corners, and
        // is kept by them from then on.
        const CanvasPoint p0 = view.modelToScreen(e.mc[0]);
        // Without a flip the width runs to the right and the depth runs down the canvas; each flip
        // turns its own direction round.
        const double sz = e.grooveFlipZ.value_or(false) ? -1.0 : 1.0;
        const double sx = e.grooveFlipX.value_or(false) ? -1.0 : 1.0;
        const CanvasPoint p1{p0.x + *e.grooveWidth * view.scaleZ * sz, p0.y};
        const CanvasPoint p2{p0.x, p0.y + *e.grooveDepth * view.scaleX * sx};
        // The corner order is relied on elsewhere: 0 and 1 are the mouth, 2 lies below 0 and 3
        // below 1 when nothing is flipped.
        e.points = {p0, p1, p2, {p1.x, p2.y}};
        e.mc.clear();
        for (const CanvasPoint& p : e.points)
            e.mc.push_back(view.screenToModel(p));
        return;
    }
    if (e.type == ElementType::arc && e.arcStartAngle && e.arcEndAngle && e.mc.size() < 3) {
        // An arc kept by its centre, radius and angles.
        const CanvasPoint c = view.modelToScreen(e.mc[0]);
        // The angles are canvas angles, so they can be used with the pixel radius directly and y
        // needs no change of sign.
        const double r = e.arcRadius.value_or(0.0) * view.scaleX;
        e.arcCenter = c;
        e.points = {c,
                    {c.x + r * std::cos(*e.arcStartAngle), c.y + r * std::sin(*e.arcStartAngle)},
                    {c.x + r * std::cos(*e.arcEndAngle), c.y + r * std::sin(*e.arcEndAngle)}};
        return;
    }
    if (e.type == ElementType::circle) {
        const CanvasPoint c = view.modelToScreen(e.mc[0]);
        e.arcCenter = c;
        // The second point marks the radius, straight to the right of the centre. A missing radius
        // puts both points in one place.
        e.points = {c, {c.x + e.arcRadius.value_or(0.0) * view.scaleX, c.y}};
        return;
    }
    e.points.clear();
    for (const MachinePoint& m : e.mc)
        e.points.push_back(view.modelToScreen(m));
    // Centre, radius and angles follow the three projected points, which also fills in the angles
    // of an arc imported from a contour segment.
    if (e.type == ElementType::arc && e.points.size() >= 3)
        setArcFromCanvas(e, e.points[0], e.points[1], e.points[2], view.scaleX);
}

void LatheDrawing::reprojectElements()
{
    for (CadElement& e : elements)
        reproject(e);
}

// For lines, chamfers and threads `which` is 0 for the start and anything else for the end; for a
// groove it is the corner, 0 to 3. Elements with too few points, and types without ends, give
// nothing.
std::optional<CanvasPoint> LatheDrawing::elementEndpoint(const CadElement& e, int which) const
{
    switch (e.type) {
    case ElementType::line:
    case ElementType::chamfer:
    case ElementType::thread:
        if (e.points.size() < 2)
            return std::nullopt;
        return e.points[which == 0 ? 0 : 1];
    case ElementType::arc:
        if (e.points.size() < 3)
            return std::nullopt;
        // Point 0 is the arc's centre, so its ends are points 1 and 2.
        return e.points[which == 0 ? 1 : 2];
    case ElementType::groove:
        if (which < 0 || which >= 4 || e.points.size() < 4)
            return std::nullopt;
        return e.points[static_cast<std::size_t>(which)];
    case ElementType::circle:
    case ElementType::freehand:
    case ElementType::eraser:
        break;
    }
    return std::nullopt;
}

CanvasPoint LatheDrawing::zoomFocus() const
{
    // Zooming centres on the last point added, or on the view's origin while nothing has been
    // added.
    return lastPoint ? view.modelToScreen(*lastPoint) : CanvasPoint{view.originX, view.originY};
}

// --- contour -------------------------------------------------------------------

ContourBuild LatheDrawing::buildContourSegments() const
{
    // Leads from a layer id back to its element, because the chain is made of layers while the
    // segments are made from elements.
    std::unordered_map<std::string, std::size_t> byLayer;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i].layerId)
            byLayer[*elements[i].layerId] = i;

    std::vector<std::size_t> order;
    order.reserve(elements.size());
    const std::vector<const CadLayer*> chain = profile.chainedLayers();
    // Without a chain the elements are taken in the order they were drawn.
    if (chain.empty()) {
        for (std::size_t i = 0; i < elements.size(); ++i)
            order.push_back(i);
    } else {
        std::unordered_map<std::string, bool> inChain;
        for (const CadLayer* layer : chain) {
            inChain[layer->id] = true;
            if (const auto it = byLayer.find(layer->id); it != byLayer.end())
                order.push_back(it->second);
        }
        // Elements outside the chain follow it in drawing order, so none is lost. If the chain
        // gives elements 2 and 0 out of three, the order is 2, 0, 1.
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (!elements[i].layerId || !inChain.contains(*elements[i].layerId))
                order.push_back(i);
    }

    ContourBuild out;
    out.segments.reserve(order.size());
    const auto model = [&](CanvasPoint p) { return view.screenToModel(p); };
    for (std::size_t index : order) {
        const CadElement& e = elements[index];
        const auto& p = e.points;
        switch (e.type) {
        case ElementType::line:
        case ElementType::thread:
            if (p.size() >= 2)
                out.segments.push_back(lineSegment(model(p[0]), model(p[1])));
            break;
        case ElementType::chamfer:
            if (p.size() >= 2 && e.chamferSize)
                out.segments.push_back(lineSegment(model(p[0]), model(p[1])));
            break;
        case ElementType::groove:
            if (p.size() >= 4) {
                // Wall, floor, wall: from 0 to 2, on to 3, and back up to 1. The mouth between 0
                // and 1 is open and gives no segment.
                out.segments.push_back(lineSegment(model(p[0]), model(p[2])));
                out.segments.push_back(lineSegment(model(p[2]), model(p[3])));
                out.segments.push_back(lineSegment(model(p[3]), model(p[1])));
            }
            break;
        case ElementType::arc: {
            MachinePoint c, s, en;
            // The millimetre points are preferred, as they need no conversion from pixels. An arc
            // with neither form complete gives no segment.
            if (e.mc.size() >= 3) {
                c = e.mc[0];
                s = e.mc[1];
                en = e.mc[2];
            } else if (p.size() >= 3 && e.arcRadius) {
                c = model(p[0]);
                s = model(p[1]);
                en = model(p[2]);
            } else {
                break;
            }
            // An arc with no direction is taken as clockwise.
            bool clockwise = e.arcClockwise.value_or(true);
            const AxisSide side = arcAxisSide(c, s, en, clockwise);
            if (side == AxisSide::across) {
                // The arc gives no segment; its element index is reported instead, so the caller
                // can tell which one was left out.
                out.arcsAcrossAxis.push_back(index);
                break;
            }
            // An arc drawn below the axis is its mirror image above it, and
            // mirroring turns its sense round.
            if (side == AxisSide::below) {
                c.x = -c.x;
                s.x = -s.x;
                en.x = -en.x;
                clockwise = !clockwise;
            }
            ContourSegment seg;
            seg.type = cad::ContourSegmentType::arc;
            seg.startX = std::abs(s.x);
            seg.startZ = s.z;
            seg.endX = std::abs(en.x);
            seg.endZ = en.z;
            // The centre keeps its sign, unlike the ends. An arc above the axis may have its
            // centre below it, and an absolute value there would describe another circle.
            seg.centerX = c.x;
            seg.centerZ = c.z;
            seg.radius = e.arcRadius.value_or(0.0);
            seg.clockwise = clockwise;
            out.segments.push_back(seg);
            break;
        }
        case ElementType::circle:
            if (e.arcCenter && e.arcRadius) {
                const MachinePoint c = model(*e.arcCenter);
                const double r = *e.arcRadius;
                // A circle becomes two half arcs, since one arc with equal start and end would not
                // show which way round it goes. X is a diameter and the radius is not, hence twice
                // the radius: a centre at X 40 with radius 5 runs from X 50 to X 30 and back.
                const auto half = [&](double fromX, double toX) {
                    ContourSegment seg;
                    seg.type = cad::ContourSegmentType::arc;
                    seg.startX = std::abs(fromX);
                    seg.startZ = c.z;
                    seg.endX = std::abs(toX);
                    seg.endZ = c.z;
                    seg.centerX = std::abs(c.x);
                    seg.centerZ = c.z;
                    seg.radius = r;
                    // Both halves turn the same way, so together they make one full turn.
                    seg.clockwise = false;
                    return seg;
                };
                out.segments.push_back(half(c.x + 2 * r, c.x - 2 * r));
                out.segments.push_back(half(c.x - 2 * r, c.x + 2 * r));
            }
            break;
        case ElementType::freehand:
        case ElementType::eraser:
            break;
        }
    }
    return out;
}

// --- adding ----------------------------------------------------------------------

CadElement LatheDrawing::elementFromSegment(const ContourSegment& s)
{
    CadElement e;
    if (s.type == cad::ContourSegmentType::arc) {
        e.type = ElementType::arc;
        // The order centre, start, end is what reproject and the contour builder expect. Only
        // millimetre points are set here; canvas points and angles come with the next projection.
        e.mc = {{s.centerX.value_or(0.0), s.centerZ.value_or(0.0)}, {s.startX, s.startZ}, {s.endX, s.endZ}};
        e.arcClockwise = s.clockwise;
        e.arcRadius = s.radius;
    } else {
        e.mc = {{s.startX, s.startZ}, {s.endX, s.endZ}};
    }
    return e;
}

// Appends to what is there and makes neither layers nor canvas points. The caller clears the lists
// first and afterwards rebuilds and projects, as restore does.
void LatheDrawing::importSegments(const LatheRecoveryRecord& record)
{
    for (const ContourSegment& s : record.segments)
        elements.push_back(elementFromSegment(s));
    dimensions.insert(dimensions.end(), record.dimensions.begin(), record.dimensions.end());
    threads.insert(threads.end(), record.threads.begin(), record.threads.end());
}

// Takes no undo snapshot, so a caller that wants the step undone pushes one first.
void LatheDrawing::addElement(CadElement element)
{
    elements.push_back(std::move(element));
    CadElement& added = elements.back();
    // The layer is made before welding, because welding passes the moved ends on to it.
    layerFromElement(added);
    weldEndpoints(elements.size() - 1);
    const CadElement& e = elements.back();
    // Read after welding, so the snapped position counts. A single point is used as it is;
    // otherwise the middle between first and last is taken: a line from X 20 Z 0 to X 40 Z -10
    // gives X 30 Z -5.
    if (e.mc.size() == 1) {
        lastPoint = e.mc[0];
    } else if (!e.mc.empty()) {
        lastPoint
            = MachinePoint{(e.mc.front().x + e.mc.back().x) / 2.0, (e.mc.front().z + e.mc.back().z) / 2.0};
    }
}

// Snaps the free ends of one element onto free ends of the others that lie within half a
// millimetre. Only this element moves; its neighbours stay where they are.
void LatheDrawing::weldEndpoints(std::size_t index)
{
    CadElement& e = elements[index];
    const std::vector<std::size_t> own = endpointIndices(e);
    if (e.mc.empty() || own.empty())
        return;
    bool moved = false;
    // Distances are from the element's own points as drawn, so of two near
    // targets the later one wins rather than the first one pulling it away.
    const std::vector<MachinePoint> drawn = e.mc;
    for (std::size_t j = 0; j < elements.size(); ++j) {
        if (j == index)
            continue;
        const CadElement& other = elements[j];
        const std::vector<std::size_t> theirs = endpointIndices(other);
        for (std::size_t m : own) {
            for (std::size_t o : theirs) {
                if (m >= drawn.size() || o >= other.mc.size())
                    continue;
                const MachinePoint target = other.mc[o];
                const double d = std::hypot(drawn[m].x - target.x, drawn[m].z - target.z);
                // A distance of zero is already joined and needs no move. X counts as a diameter
                // here: ends 0.3 apart in X and 0.3 in Z are about 0.42 apart and are joined.
                if (d > 0.0 && d < 0.5) {
                    e.mc[m] = target;
                    if (m < e.points.size())
                        e.points[m] = view.modelToScreen(target);
                    moved = true;
                }
            }
        }
    }
    if (!moved)
        return;
    // A moved end changes an arc's radius and angles, which are measured again from the unmoved
    // centre. This has to happen before the layer is updated, because the layer's points are
    // computed from them.
    if (e.type == ElementType::arc && e.arcStartAngle && e.mc.size() >= 3) {
        const CanvasPoint c = view.modelToScreen(e.mc[0]);
        const CanvasPoint s = view.modelToScreen(e.mc[1]);
        const CanvasPoint en = view.modelToScreen(e.mc[2]);
        setArcFromCanvas(e, c, s, en, view.scaleX);
        if (e.points.size() < 3)
            e.points.resize(3);
        e.points[0] = c;
        e.points[1] = s;
        e.points[2] = en;
    }
    syncLayerFromElement(e);
}

// Adds an arc through two canvas points with a given radius, as one undoable step. It gives false
// and leaves the drawing unchanged when no such arc exists.
bool LatheDrawing::addArcByRadius(CanvasPoint s, CanvasPoint e, bool clockwise, double radiusMm)
{
    const double rPx = radiusMm * view.scaleX;
    const double chord = distance(s, e);
    const double half = chord / 2.0;
    // A radius shorter than half the chord cannot reach both ends. Written as a negation, the test
    // also turns away a radius that is not a number, and a zero chord is refused before it is
    // divided by.
    if (!(rPx >= half) || chord <= 0.0)
        return false;
    // The distance from the middle of the chord to the centre, by Pythagoras: a radius of 5 and a
    // chord of 8 give 3.
    const double h = std::sqrt(rPx * rPx - half * half);
    const CanvasPoint u{(e.x - s.x) / chord, (e.y - s.y) / chord};
    const double side = clockwise ? 1.0 : -1.0;
    // The centre stands off the chord at a right angle, on the side the direction asks for. With a
    // chord from (0, 0) to (8, 0) and h = 3, clockwise puts it at (4, 3), lower on the screen, and
    // the other way at (4, -3).
    const CanvasPoint c{(s.x + e.x) / 2.0 + side * h * -u.y, (s.y + e.y) / 2.0 + side * h * u.x};
    CadElement arc;
    arc.type = ElementType::arc;
    arc.points = {c, s, e};
    arc.mc = {view.screenToModel(c), view.screenToModel(s), view.screenToModel(e)};
    arc.arcStartAngle = std::atan2(s.y - c.y, s.x - c.x);
    arc.arcEndAngle = std::atan2(e.y - c.y, e.x - c.x);
    arc.arcClockwise = canvasSweepIsClockwise(wrappedSweep(*arc.arcStartAngle, *arc.arcEndAngle));
    arc.arcRadius = radiusMm;
    arc.arcCenter = c;
    // Pushed only once the arc is known to be possible, so a refused one leaves no empty undo
    // step.
    pushUndo();
    addElement(std::move(arc));
    return true;
}

// Finishes the two-click tools: `a` is the circle's centre or the line's start, and `p` sets the
// radius or the end. It pushes no undo step itself.
void LatheDrawing::addLineOrCircleFromAnchor(CanvasPoint a, CanvasPoint p, bool circleTool)
{
    CadElement e;
    if (circleTool) {
        const double r = distance(a, p) / view.scaleX;
        e.type = ElementType::circle;
        e.points = {a, {a.x + r * view.scaleX, a.y}};
        // A circle keeps only its centre in millimetres; its size is in `arcRadius`, from which
        // reproject places the second point.
        e.mc = {view.screenToModel(a)};
        e.arcRadius = r;
        e.arcCenter = a;
    } else {
        const CanvasPoint end = pickAxisAlignedPoint(a, p);
        e.points = {a, end};
        e.mc = {view.screenToModel(a), view.screenToModel(end)};
    }
    addElement(std::move(e));
}

// --- removing -------------------------------------------------------------------

bool LatheDrawing::deleteSelection()
{
    // A selected dimension goes first and alone: elements selected at the same time stay, and need
    // a second call.
    if (selectedDimension && *selectedDimension < dimensions.size()) {
        pushUndo();
        dimensions.erase(dimensions.begin() + static_cast<std::ptrdiff_t>(*selectedDimension));
        selectedDimension.reset();
        return true;
    }
    if (!selectedSet.empty()) {
        pushUndo();
        std::vector<std::size_t> indices = selectedSet;
        // Highest index first, so that a removal does not shift those still to come. Repeats are
        // dropped, or the second removal would hit the neighbour that moved into the gap: 1, 3, 3
        // becomes 3, 1.
        std::sort(indices.rbegin(), indices.rend());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        for (std::size_t i : indices)
            if (i < elements.size())
                removeElementAt(i);
        selectedSet.clear();
        selectedIndex.reset();
        return true;
    }
    if (selectedIndex && *selectedIndex < elements.size()) {
        pushUndo();
        removeElementAt(*selectedIndex);
        selectedIndex.reset();
        return true;
    }
    return false;
}

void LatheDrawing::removeElementAt(std::size_t index)
{
    if (index >= elements.size())
        return;
    // The layer goes first, while the element that names it still exists.
    removeLayerOf(elements[index]);
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(index));
}

void LatheDrawing::removeLayerOf(const CadElement& element)
{
    if (!element.layerId)
        return;
    const std::string id = *element.layerId;
    std::erase_if(profile.layers, [&](const CadLayer& l) { return l.id == id; });
    if (selectedLayerId == id)
        selectedLayerId.reset();
    // The remaining layers may have been linked to the one removed.
    profile.recomputeConnections();
}

// Empties the drawing as one undoable step. Stock sizes, bore and title block stay, unlike the
// title block in resetForNewDrawing.
void LatheDrawing::clearAll()
{
    pushUndo();
    elements.clear();
    dimensions.clear();
    threads.clear();
    selectedIndex.reset();
    selectedDimension.reset();
    selectedLayerId.reset();
    selectedSet.clear();
    profile.layers.clear();
    layerCounter = 0;
}

std::optional<LatheDrawing::Box> LatheDrawing::drawingBounds() const
{
    CanvasBounds box;
    for (const CadElement& e : elements) {
        for (const CanvasPoint& p : e.points)
            box.add(p.x, p.y);
        // An arc counts with its whole circle, so the box can be larger than the part of it that
        // is drawn.
        if (e.arcCenter && e.arcRadius)
            box.addCircle(*e.arcCenter, *e.arcRadius * view.scaleX);
    }
    if (box.empty())
        return std::nullopt;
    // The box is in canvas pixels, with a margin of 32 on each side.
    return Box{box.left - 32, box.top - 32, box.right + 32, box.bottom + 32};
}

// --- undo -----------------------------------------------------------------------

UndoSnapshot LatheDrawing::snapshot() const { return {elements, profile, dimensions, threads}; }

// Must be called before the change, because it captures the drawing as it stands.
void LatheDrawing::pushUndo() { pushUndo(snapshot()); }

// Takes a state captured earlier, for a caller that has already started changing the drawing.
void LatheDrawing::pushUndo(UndoSnapshot before)
{
    undoStack.push_back(std::move(before));
    // Over the limit the oldest step is dropped from the front.
    if (undoStack.size() > maxUndo)
        undoStack.pop_front();
    // A new edit makes the undone steps unreachable, since they belong to a state that no longer
    // follows.
    redoStack.clear();
    hasUnsavedChanges = true;
    if (onChanged)
        onChanged();
}

void LatheDrawing::applySnapshot(UndoSnapshot s)
{
    elements = std::move(s.elements);
    dimensions = std::move(s.dimensions);
    threads = std::move(s.threads);
    profile = std::move(s.profile);
    // Numbering goes on from the number of layers restored.
    layerCounter = static_cast<int>(profile.layers.size());
    // Selected indices and the confirmed path refer to the elements just replaced.
    clearSelection();
    confirmedPath.clear();
    confirmedEntryEnds.clear();
    // The canvas points in the snapshot belong to the view of that time, which may since have been
    // zoomed or resized.
    reprojectElements();
}

// Undo and redo are the same move with the stacks exchanged: the present state goes onto one, the
// newest state of the other is applied. It does not use pushUndo, which would empty the redo
// stack.
bool LatheDrawing::stepBack(std::deque<UndoSnapshot>& from, std::deque<UndoSnapshot>& to)
{
    if (from.empty())
        return false;
    to.push_back(snapshot());
    UndoSnapshot s = std::move(from.back());
    from.pop_back();
    applySnapshot(std::move(s));
    return true;
}

bool LatheDrawing::applyUndo() { return stepBack(undoStack, redoStack); }

bool LatheDrawing::applyRedo() { return stepBack(redoStack, undoStack); }

void LatheDrawing::clearSelection()
{
    selectedIndex.reset();
    selectedSet.clear();
    selectedLayerId.reset();
    selectedDimension.reset();
}

// --- whole drawings --------------------------------------------------------------

void LatheDrawing::restore(const LatheRecoveryRecord& record,
                           const std::function<void(const std::string&)>& log)
{
    const auto say = [&](const std::string& line) {
        if (log)
            log(line);
    };
    elements.clear();
    dimensions.clear();
    threads.clear();
    // The raw elements are preferred because they keep the element types; contour segments can
    // only come back as lines and arcs. A raw element that cannot be read is logged and left out,
    // and the rest still load.
    if (record.rawElements && !record.rawElements->empty()) {
        for (const Json& raw : *record.rawElements) {
            auto element = CadElement::fromJson(raw);
            if (element)
                elements.push_back(std::move(element).value());
            else
                say("Errore deserializzazione elemento: " + element.error());
        }
        dimensions = record.dimensions;
        threads = record.threads;
    } else {
        importSegments(record);
    }
    rawDiameter = record.rawDiameter;
    rawLength = record.rawLength;
    boreDiameter = record.boreDiameter;
    // A stored profile keeps its layers and links. If it is missing or cannot be read, layers are
    // made anew from the elements just loaded.
    bool rebuilt = true;
    if (record.profile) {
        if (auto restored = CadProfile::fromJson(*record.profile, m_tr)) {
            profile = std::move(restored).value();
            layerCounter = static_cast<int>(profile.layers.size());
            rebuilt = false;
        } else {
            say("Errore ripristino CadProfile, rebuilding: " + restored.error());
        }
    }
    if (rebuilt)
        rebuildLayers();
    selectedLayerId.reset();
    // A missing or unreadable title block leaves the present one as it is.
    if (record.titleBlock)
        if (auto block = Cartiglio::fromJson(*record.titleBlock))
            titleBlock = std::move(block).value();
    reprojectElements();
}

LatheRecoveryRecord LatheDrawing::record() const
{
    LatheRecoveryRecord r;
    // The contour leaves out arcs that cross the axis, as well as freehand strokes; the raw
    // elements stored below still hold them.
    r.segments = buildContourSegments().segments;
    r.dimensions = dimensions;
    r.threads = threads;
    if (view.canvasSize) {
        r.canvasWidth = view.canvasSize->width;
        r.canvasHeight = view.canvasSize->height;
    }
    r.rawDiameter = rawDiameter;
    r.rawLength = rawLength;
    r.boreDiameter = boreDiameter;
    std::vector<Json> raw;
    raw.reserve(elements.size());
    for (const CadElement& e : elements)
        raw.push_back(e.toJson(view));
    r.rawElements = std::move(raw);
    r.profile = profile.toJson();
    r.titleBlock = titleBlock.toJson();
    return r;
}

// Cannot be undone, as both stacks are emptied too. The stock sizes and the bore are kept and go
// into the fresh profile.
void LatheDrawing::resetForNewDrawing()
{
    elements.clear();
    dimensions.clear();
    threads.clear();
    undoStack.clear();
    redoStack.clear();
    selectedIndex.reset();
    selectedDimension.reset();
    selectedSet.clear();
    selectedLayerId.reset();
    confirmedPath.clear();
    confirmedEntryEnds.clear();
    hasUnsavedChanges = false;
    drawingId.reset();
    drawingName.reset();
    lastPoint.reset();
    // A new drawing starts clean: no layers, chain or title block of the old one.
    CadProfile fresh;
    fresh.name = translated(m_tr, "account.profilo");
    fresh.rawDiameter = rawDiameter;
    fresh.rawLength = rawLength;
    profile = std::move(fresh);
    layerCounter = 0;
    titleBlock = Cartiglio{};
}

void LatheDrawing::loadSample(const std::string& sampleName,
                              const std::function<void(const std::string&)>& log)
{
    // Taken before anything is cleared, so the elements, layers, dimensions and threads of the
    // earlier drawing can be brought back.
    pushUndo();
    elements.clear();
    dimensions.clear();
    threads.clear();
    rawDiameter = 30.0;
    rawLength = 58.0;
    boreDiameter.reset();
    selectedIndex.reset();
    selectedDimension.reset();
    selectedSet.clear();
    selectedLayerId.reset();
    // Without an id the sample is not tied to the drawing that was open before.
    drawingId.reset();
    drawingName = sampleName;
    for (const Json& map : sampleDrawingElements()) {
        auto element = CadElement::fromJson(map);
        if (element)
            elements.push_back(std::move(element).value());
        else if (log)
            log("Demo drawable error: " + element.error());
    }
    rebuildLayers();
    // The stock size has changed, so the view is fitted again where the canvas size is known;
    // otherwise the points are projected with the view as it is.
    if (view.canvasSize)
        updateViewport(*view.canvasSize);
    else
        reprojectElements();
}

}  // namespace dorvilex::lathe_cad

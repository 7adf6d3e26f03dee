/*
 * Creates, edits and drags dimensions, and turns the answers of the tool dialogs into grooves,
 * threads, chamfers and oblique lines. Pointer positions arrive in canvas pixels and pass through
 * the drawing's view into lathe points, where X is a diameter and Z a length, so radial amounts
 * are doubled on the way into X. Where input is checked, the check comes before the undo state is
 * taken, so a refused value leaves no empty undo step. The undo state comes before the write, and
 * changed() follows it. The place functions work on a bare drawing and leave changed() to their
 * caller.
 */
#include "app/core/base/NumberText.h"
#include "app/lathe_cad/editing/HitTest.h"
#include "app/lathe_cad/editing/LatheCadController.h"
#include "app/lathe_cad/editing/Snapping.h"

#include <cmath>
#include <numbers>
#include <regex>

namespace dorvilex::lathe_cad {

namespace {

// Radians per degree: multiply to feed the tangent, divide to turn an arctangent back into
// degrees.
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kDimensionStep = 0.05;  // mm

std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // The second search needs no check of its own, because a character that is not blank has
    // already been found.
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Whole numbers without decimals, others with one ("1", "1.5", "1.3").
std::string oneDecimalOrWhole(double v)
{
    // The tolerance absorbs rounding noise, so 2.0000000001 prints as "2" and not as "2.0".
    return std::abs(v - std::round(v)) < 1e-9 ? core::formatFixed(v, 0) : core::formatFixed(v, 1);
}

// Accepts a decimal comma as well as a point: " 12,5 " is read as 12.5.
std::optional<double> readDecimalText(const std::string& text)
{
    std::string s = trimmed(text);
    for (char& c : s)
        if (c == ',')
            c = '.';
    return core::parseDouble(s);
}

}  // namespace

std::string shortestDecimal(double v) { return core::formatDouble(v); }

std::optional<double> threadLengthFromInfo(const std::string& info)
{
    // The thread tool writes "L=25.0", the thread dialog "L25": both read.
    static const std::regex pattern(R"(L=?(\d+(?:\.\d+)?))");
    // The search takes the first capital L followed by digits, so "M20x1.5 L=30" gives 30. Text
    // without such a part gives none, and so does a negative length, since the pattern has no
    // sign.
    std::smatch m;
    if (!std::regex_search(info, m, pattern))
        return std::nullopt;
    return core::parseDouble(m[1].str());
}

// Moves the end the user holds and leaves the other fixed, on whichever side the held end already
// lies. With the held end at Z 50, the other at Z 20 and a value of 25, the held end goes to Z 45.
// Only a dimension across the axis moves both ends: X 20 and -20 with a value of 30 become 30 and
// -30.
CadDimension dimensionWithValue(const CadDimension& d, int heldEnd, double value)
{
    const MachinePoint held = heldEnd == 0 ? d.start : d.end;
    const MachinePoint other = heldEnd == 0 ? d.end : d.start;
    MachinePoint newHeld = held;
    MachinePoint newOther = other;
    if (d.type == DimensionType::horizontal) {
        newHeld.z = held.z >= other.z ? other.z + value : other.z - value;
    } else if ((held.x > 0 && other.x > 0) || (held.x < 0 && other.x < 0)) {
        newHeld.x = held.x >= other.x ? other.x + value : other.x - value;
    } else {
        // Across the axis the dimension stays symmetric about it.
        newHeld.x = held.x >= 0 ? value : -value;
        newOther.x = other.x >= 0 ? value : -value;
    }
    CadDimension out;
    // The ends go back into their own places, so start stays start whichever one was held.
    out.start = heldEnd == 0 ? newHeld : newOther;
    out.end = heldEnd == 0 ? newOther : newHeld;
    out.value = value;
    out.type = d.type;
    out.tolerance = d.tolerance;
    out.customLabel = d.customLabel;
    return out;
}

bool LatheCadController::applyDimensionValue(std::size_t index, int heldEnd, const std::string& text)
{
    if (index >= m_drawing.dimensions.size())
        return false;
    const auto v = readDecimalText(text);
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!v || !(*v > 0.0))
        return false;
    m_drawing.pushUndo();
    m_drawing.dimensions[index] = dimensionWithValue(m_drawing.dimensions[index], heldEnd, *v);
    changed();
    return true;
}

void LatheCadController::editDimensionValue(std::size_t index, int heldEnd)
{
    if (index >= m_drawing.dimensions.size())
        return;
    const DimensionType type = m_drawing.dimensions[index].type;
    if (type != DimensionType::horizontal && type != DimensionType::vertical)
        return;
    // The dialog may run a modal loop, so it opens only after the current pointer event. The index
    // is checked again inside because the list can have shrunk by then.
    defer([this, index, heldEnd] {
        if (index >= m_drawing.dimensions.size())
            return;
        const CadDimension& d = m_drawing.dimensions[index];
        if (const auto text
            = m_dialogs.askDimensionValue(d, d.type == DimensionType::horizontal, index, heldEnd))
            applyDimensionValue(index, heldEnd, *text);
    });
}

// A drag at least as tall as it is wide begins a length dimension, which still needs its second
// measured point from finishHorizontalDimension. A wider drag finishes a diameter dimension at
// once: the press gives the diameter and the release gives the Z of the dimension line.
void LatheCadController::dimensionFromDrag(CanvasPoint p, CanvasPoint q)
{
    const LatheView& v = m_drawing.view;
    auto& s = m_state;
    if (std::abs(q.y - p.y) >= std::abs(q.x - p.x)) {
        s.dimensionStep = 1;
        s.dimensionFirstPoint = p;
        s.dimensionLinePoint = CanvasPoint{p.x, q.y};
        clearPointer();
        return;
    }
    const MachinePoint a = v.screenToModel(p);
    const MachinePoint b = v.screenToModel({q.x, p.y});
    const double diameter = std::abs(a.x);
    clearPointer();
    // A press on the axis has no diameter to measure.
    if (diameter < 0.001)
        return;
    CadDimension d;
    // The ends mirror each other about the axis, yet the value is one end's X, since X already
    // counts as a diameter. A press at X 30 gives ends 30 and -30 and the value 30.
    d.start = {diameter, b.z};
    d.end = {-diameter, b.z};
    d.value = diameter;
    d.type = DimensionType::vertical;
    d.refStart = MachinePoint{diameter, a.z};
    d.refEnd = MachinePoint{-diameter, a.z};
    m_drawing.pushUndo();
    m_drawing.dimensions.push_back(d);
    changed();
}

void LatheCadController::finishHorizontalDimension(CanvasPoint t)
{
    auto& s = m_state;
    // The points are copied out and the state reset before any return, so a dimension that is
    // given up also leaves the tool at its first step.
    const auto first = s.dimensionFirstPoint;
    const auto line = s.dimensionLinePoint;
    s.dimensionStep = 0;
    s.dimensionFirstPoint.reset();
    s.dimensionLinePoint.reset();
    s.dimensionPreviewEnd.reset();
    if (!first || !line)
        return;
    const LatheView& v = m_drawing.view;
    CadDimension d;
    // The dimension line keeps one height, that of the earlier drag, while the reference points
    // keep the heights actually tapped. Only the Z distance is measured.
    d.start = v.screenToModel(*line);
    d.end = v.screenToModel({t.x, line->y});
    d.value = std::abs(d.end.z - d.start.z);
    d.type = DimensionType::horizontal;
    d.refStart = v.screenToModel(*first);
    d.refEnd = v.screenToModel(t);
    if (d.value < 0.001)
        return;
    m_drawing.pushUndo();
    m_drawing.dimensions.push_back(d);
    changed();
}

bool LatheCadController::addChamferDimension(CanvasPoint at)
{
    const auto& elements = m_drawing.elements;
    // Runs from the back, so of several overlapping chamfers the one latest in the list is taken.
    for (std::size_t i = elements.size(); i-- > 0;) {
        const CadElement& e = elements[i];
        if (e.type != ElementType::chamfer || e.mc.size() < 2 || !hitsElement(e, at, m_drawing.view.scaleX))
            continue;
        const double size = e.chamferSize.value_or(1.0);
        const double angle = e.chamferAngle.value_or(45.0);
        CadDimension d;
        d.start = e.mc[0];
        d.end = e.mc[1];
        d.value = size;
        d.type = DimensionType::chamfer;
        // At 45 degrees the size alone is enough: 1.5 gives "C1.5". Other angles are spelled out,
        // so size 2 at 30 degrees gives "2×30°".
        d.customLabel = angle == 45.0 ? "C" + oneDecimalOrWhole(size)
                                      : oneDecimalOrWhole(size) + "×" + oneDecimalOrWhole(angle) + "°";
        m_drawing.pushUndo();
        m_drawing.dimensions.push_back(d);
        changed();
        return true;
    }
    return false;
}

bool LatheCadController::addLineAngleDimension(CanvasPoint at)
{
    const auto& elements = m_drawing.elements;
    for (std::size_t i = elements.size(); i-- > 0;) {
        const CadElement& e = elements[i];
        if (e.type != ElementType::line || e.mc.size() < 2 || !hitsElement(e, at, m_drawing.view.scaleX))
            continue;
        const double dz = std::abs(e.mc[1].z - e.mc[0].z);
        const double dx = std::abs(e.mc[1].x - e.mc[0].x);
        // A line parallel to either axis has no angle worth showing. The search ends here and does
        // not go on to a line underneath.
        if (dz < 0.001 || dx < 0.001)
            return false;
        CadDimension d;
        d.start = d.end = {(e.mc[0].x + e.mc[1].x) / 2.0, (e.mc[0].z + e.mc[1].z) / 2.0};
        // Half of dx is the radial rise. A line over 10 mm of Z whose X grows by 20 rises 10 mm,
        // which gives 45 degrees. Both differences are absolute, so the result lies between 0 and
        // 90.
        d.value = std::atan2(dx / 2.0, dz) / kDegree;
        d.type = DimensionType::lineAngle;
        m_drawing.pushUndo();
        m_drawing.dimensions.push_back(d);
        changed();
        return true;
    }
    return false;
}

void LatheCadController::openLabelDialog(MachinePoint at)
{
    defer([this, at] {
        // A cancelled dialog and a blank text both end here without a change being reported.
        if (const auto text = m_dialogs.askLabel(at); text && placeLabel(m_drawing, at, *text))
            changed();
    });
}

bool placeLabel(LatheDrawing& drawing, MachinePoint at, const std::string& text)
{
    const std::string label = trimmed(text);
    if (label.empty())
        return false;
    CadDimension d;
    d.start = d.end = at;
    d.type = DimensionType::label;
    d.customLabel = label;
    drawing.pushUndo();
    drawing.dimensions.push_back(d);
    return true;
}

// Without a handle the whole dimension follows the pointer in steps of 0.05 mm; with one, only
// that end moves and the value is measured again.
void LatheCadController::dragDimension(CanvasPoint pointer)
{
    auto& s = m_state;
    if (!s.draggedDimension || *s.draggedDimension >= m_drawing.dimensions.size())
        return;
    const LatheView& v = m_drawing.view;
    CadDimension& d = m_drawing.dimensions[*s.draggedDimension];
    if (!s.draggedDimensionHandle) {
        if (!s.lastDragPoint)
            return;
        const CanvasPoint delta{pointer.x - s.lastDragPoint->x, pointer.y - s.lastDragPoint->y};
        if (std::hypot(delta.x, delta.y) <= 0.0)
            return;
        s.hasMoved = true;
        const double nZ = std::trunc(delta.x / v.scaleZ / kDimensionStep);
        // Canvas y grows downwards, hence the sign, and the factor 2 turns a radial movement into
        // a diameter. Truncation drops the part of a step not yet reached: 1.1 pixels along Z at 4
        // pixels per mm are 5.5 steps, so 5 are taken and 0.1 pixel remains.
        const double nX = std::trunc(-delta.y / v.scaleX * 2.0 / kDimensionStep);
        // The last drag point stays where it was, so slow movements add up until they make a full
        // step.
        if (nZ == 0.0 && nX == 0.0)
            return;
        takePressSnapshot();
        // Both ends shift by the same amount, so the value needs no new measurement.
        CadDimension moved = d;
        moved.start = {d.start.x + nX * kDimensionStep, d.start.z + nZ * kDimensionStep};
        moved.end = {d.end.x + nX * kDimensionStep, d.end.z + nZ * kDimensionStep};
        d = moved;
        // Movement below one step is kept for the next update.
        s.lastDragPoint = CanvasPoint{s.lastDragPoint->x + nZ * kDimensionStep * v.scaleZ,
                                      s.lastDragPoint->y - nX * kDimensionStep / 2.0 * v.scaleX};
        changed();
        return;
    }
    s.hasMoved = true;
    takePressSnapshot();
    const MachinePoint raw = v.screenToModel(pointer);
    const MachinePoint m{snapToStep(raw.x, kDimensionStep), snapToStep(raw.z, kDimensionStep)};
    const bool startHeld = *s.draggedDimensionHandle == 0;
    const MachinePoint other = startHeld ? d.end : d.start;
    // The held end borrows the coordinate that is not measured from the other end, which keeps the
    // dimension parallel to its axis.
    const MachinePoint held
        = d.type == DimensionType::horizontal ? MachinePoint{other.x, m.z} : MachinePoint{m.x, other.z};
    CadDimension out;
    out.start = startHeld ? held : other;
    out.end = startHeld ? other : held;
    out.type = d.type;
    out.tolerance = d.tolerance;
    if (d.type == DimensionType::horizontal) {
        out.value = std::abs(out.end.z - out.start.z);
    } else {
        const double a = out.start.x;
        const double b = out.end.x;
        // Ends on one side of the axis measure a difference, such as 40 and 30 giving 10. Ends on
        // opposite sides give the larger signed X, which for 30 and -30 is 30, as
        // dimensionFromDrag stores it.
        out.value = ((a > 0 && b > 0) || (a < 0 && b < 0)) ? std::abs(a - b) : std::max(a, b);
    }
    d = out;
    changed();
}

// --- the tools' dialogs applied ----------------------------------------------------

void LatheCadController::addGroove(CanvasPoint a, const GrooveAnswer& answer)
{
    placeGroove(m_drawing, a, answer);
    changed();
}

void placeGroove(LatheDrawing& drawing, CanvasPoint a, const GrooveAnswer& answer)
{
    const LatheView& v = drawing.view;
    // Width and depth become signed pixel offsets. The depth is a radius, so it is not doubled
    // here.
    const double w = answer.width * v.scaleZ * (answer.flipZ ? -1.0 : 1.0);
    const double dpx = answer.depth * v.scaleX * (answer.flipX ? -1.0 : 1.0);
    CadElement g;
    g.type = ElementType::groove;
    // The first two corners are the tapped edge and the last two the same Z positions one depth
    // away, so the order does not run round the outline.
    g.points = {a, {a.x + w, a.y}, {a.x, a.y + dpx}, {a.x + w, a.y + dpx}};
    for (const CanvasPoint& p : g.points)
        g.mc.push_back(v.screenToModel(p));
    g.grooveWidth = answer.width;
    g.grooveDepth = answer.depth;
    g.grooveFlipZ = answer.flipZ;
    g.grooveFlipX = answer.flipX;
    drawing.pushUndo();
    drawing.addElement(std::move(g));
}

void LatheCadController::addThread(CanvasPoint a, const ThreadAnswer& answer)
{
    placeThread(m_drawing, a, answer);
    changed();
}

void placeThread(LatheDrawing& drawing, CanvasPoint a, const ThreadAnswer& answer)
{
    const LatheView& v = drawing.view;
    const std::string designation
        = "M" + core::formatFixed(answer.diameter, 0) + "x" + shortestDecimal(answer.pitch);
    CadElement t;
    t.type = ElementType::thread;
    t.points = {a, {a.x + answer.length * v.scaleZ, a.y}};
    t.mc = {v.screenToModel(t.points[0]), v.screenToModel(t.points[1])};
    // threadLengthFromInfo can read the length back from this text, so the "L=" must stay in a
    // form its pattern accepts.
    t.threadInfo = designation + " L=" + shortestDecimal(answer.length);
    t.threadAtCrest = answer.atCrest;
    CadThread annotation;
    annotation.position = a;
    annotation.diameter = answer.diameter;
    annotation.pitch = answer.pitch;
    annotation.length = answer.length;
    annotation.isMetric = true;
    annotation.designation = designation;
    // The annotation is part of the undo step, so undoing the thread takes
    // its annotation away too.
    drawing.pushUndo();
    drawing.threads.push_back(annotation);
    drawing.addElement(std::move(t));
}

void LatheCadController::addChamfer(CanvasPoint at, const ChamferAnswer& answer)
{
    // Refuses zero, negative, NaN and infinite sizes before anything is written.
    if (!(answer.size > 0.0) || !std::isfinite(answer.size))
        return;
    const LatheView& v = m_drawing.view;
    // The limits keep the tangent positive and finite; the clamped angle is also the one stored.
    const double angle = std::clamp(answer.angle, 1.0, 89.0);
    const MachinePoint p1 = v.screenToModel(at);
    // The size runs along Z and the tangent gives the radial rise, doubled for X. Size 2 at 45
    // degrees moves X by 4 and Z by 2.
    const MachinePoint p2{p1.x + answer.size * 2.0 * std::tan(angle * kDegree),
                          p1.z + (answer.towardsPlusZ ? answer.size : -answer.size)};
    CadElement c;
    c.type = ElementType::chamfer;
    c.points = {at, v.modelToScreen(p2)};
    c.mc = {p1, p2};
    c.chamferSize = answer.size;
    c.chamferAngle = angle;
    m_drawing.pushUndo();
    m_drawing.addElement(std::move(c));
    changed();
}

void LatheCadController::addObliqueLine(CanvasPoint at, const ObliqueLineAnswer& answer)
{
    if (!(answer.length > 0.0) || !std::isfinite(answer.length))
        return;
    const LatheView& v = m_drawing.view;
    const double angle = std::clamp(answer.angle, 1.0, 89.0);
    const MachinePoint p0 = v.screenToModel(at);
    // The length is the extent along Z, not the length of the slope: 10 at 45 degrees outwards
    // adds 20 to X.
    const MachinePoint p1{
        p0.x + 2.0 * answer.length * std::tan(angle * kDegree) * (answer.outward ? 1.0 : -1.0),
        p0.z + answer.length * (answer.towardsPlusZ ? 1.0 : -1.0)};
    CadElement line;
    line.points = {at, v.modelToScreen(p1)};
    line.mc = {p0, p1};
    m_drawing.pushUndo();
    m_drawing.addElement(std::move(line));
    changed();
}

}  // namespace dorvilex::lathe_cad

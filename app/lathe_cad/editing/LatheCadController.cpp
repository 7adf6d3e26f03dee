/*
 * Turns taps, drags, hovering and the wheel into edits of the drawing, its selection and its view.
 * A drag runs through dragStart, which decides what is held, dragUpdate, which moves it or the
 * preview, and dragEnd, which commits or cleans up; the three share m_state. Pointer positions are
 * mostly snapped first, through a spatial index that is rebuilt on demand. Questions to the user
 * are queued by defer and asked when runDeferred is called. An edit records its undo step before
 * it touches the drawing and calls changed() afterwards.
 */
#include "app/lathe_cad/editing/LatheCadController.h"

#include "app/lathe_cad/editing/HitTest.h"
#include "app/lathe_cad/editing/Snapping.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace dorvilex::lathe_cad {

namespace {

double distance(CanvasPoint a, CanvasPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// For these tools the snapped tap is kept in lastTapPoint, and the next one-finger dragStart uses
// it as its starting point instead of snapping afresh.
bool remembersTap(AdvancedDrawingTool t)
{
    using T = AdvancedDrawingTool;
    return t == T::line || t == T::circle || t == T::chamfer || t == T::obliqueLine || t == T::freehand
           || t == T::dimension;
}

}  // namespace

LatheCadController::LatheCadController(LatheDrawing& drawing, LatheCadDialogHost& dialogs,
                                       HapticSink& haptics)
    : m_drawing(drawing), m_dialogs(dialogs), m_haptics(haptics)
{
}

// Choosing another tool drops a half-placed arc, while choosing the same one again keeps it. The
// remembered tap goes in both cases.
void LatheCadController::setTool(AdvancedDrawingTool tool)
{
    if (tool != m_state.tool)
        m_state.arcPoints.clear();
    m_state.tool = tool;
    m_state.lastTapPoint.reset();
}

CanvasCursor LatheCadController::cursor() const
{
    using T = AdvancedDrawingTool;
    if (m_state.panning)
        return CanvasCursor::grabbing;
    switch (m_state.tool) {
    case T::select:
    case T::marquee:
        return CanvasCursor::basic;
    case T::pan:
        return CanvasCursor::grab;
    case T::eraser:
        return CanvasCursor::noDrop;
    default:
        return CanvasCursor::precise;
    }
}

// Returns the index after rebuilding it if changed() marked it stale or the key below differs from
// the last one. The reference is to a member that a later call may rebuild in place, so don't hold
// on to its contents across an edit.
const SnapIndex& LatheCadController::index()
{
    // The canvas geometry follows the view: a zoom, pan or resize rebuilds.
    const LatheView& v = m_drawing.view;
    // Points changed by a load or a restore behind the controller's back
    // show in the fingerprint too.
    std::uint64_t print = 0x9E3779B97F4A7C15ull;
    const std::vector<bool> hidden = m_drawing.hiddenElements();
    for (std::size_t i = 0; i < m_drawing.elements.size(); ++i) {
        const CadElement& e = m_drawing.elements[i];
        // Doubling the type leaves the lowest bit free for the hidden flag, so hiding an element
        // alters the fingerprint even though its points stay put.
        print = (print ^ (static_cast<std::uint64_t>(e.type) * 2 + (hidden[i] ? 1 : 0))) * 0x100000001B3ull;
        for (const CanvasPoint& p : e.points) {
            // Mixes in the exact bits of the coordinate, so even the smallest move shows. Two
            // zeros of opposite sign differ too, which costs no more than a needless rebuild.
            print = (print ^ std::bit_cast<std::uint64_t>(p.x)) * 0x100000001B3ull;
            print = (print ^ std::bit_cast<std::uint64_t>(p.y)) * 0x100000001B3ull;
        }
    }
    // The fingerprint goes in as two halves of 32 bits, because a double holds whole numbers
    // exactly only up to 53 bits and would round the full value.
    const std::array<double, 7> key{v.originX,
                                    v.originY,
                                    v.scaleX,
                                    v.scaleZ,
                                    static_cast<double>(m_drawing.elements.size()),
                                    static_cast<double>(print >> 32),
                                    static_cast<double>(print & 0xffffffffu)};
    if (key != m_indexKey) {
        m_indexKey = key;
        m_indexValid = false;
    }
    if (!m_indexValid) {
        m_index.rebuild(m_drawing.elements, m_drawing.view.scaleX, hidden);
        m_indexValid = true;
    }
    return m_index;
}

// To be called after an edit: it makes the next index() rebuild and then tells the listener. The
// flag is cleared first, so a listener that asks for a snap already gets the new geometry.
void LatheCadController::changed()
{
    m_indexValid = false;
    if (onChanged)
        onChanged();
}

// Queues work that needs a dialog until runDeferred. By then the gesture has moved on, so actions
// capture points and positions by value and check positions again before use.
void LatheCadController::defer(std::function<void()> action) { m_deferred.push_back(std::move(action)); }

void LatheCadController::runDeferred()
{
    // A dialog's answer may queue nothing further, but take the list first
    // so that one that does is run by the next call, not re-entered.
    std::vector<std::function<void()>> actions;
    actions.swap(m_deferred);
    for (auto& action : actions)
        action();
}

void LatheCadController::snack(std::string key, int ms, std::vector<std::pair<std::string, std::string>> args)
{
    if (onSnack)
        onSnack(SnackMessage{std::move(key), std::move(args), ms});
}

// Besides returning the snapped point, this replaces the label shown to the user. The target
// marker changes only when the outcome says so; otherwise the earlier one stays, which is why some
// callers reset it themselves.
CanvasPoint LatheCadController::snap(CanvasPoint raw)
{
    SnapRequest request;
    request.pointer = raw;
    request.arcTool = m_state.tool == AdvancedDrawingTool::arc;
    request.dimensionTool = m_state.tool == AdvancedDrawingTool::dimension;
    SnapOutcome out = snapPoint(m_drawing, index(), m_custom, request);
    m_state.snapLabel = std::move(out.label);
    if (out.writesTarget)
        m_state.snapTarget = out.target;
    return out.point;
}

void LatheCadController::clearPointer()
{
    m_state.pressPoint.reset();
    m_state.dragPoint.reset();
    m_state.hoverPoint.reset();
}

// --- taps -----------------------------------------------------------------------

void LatheCadController::tap(CanvasPoint at)
{
    using T = AdvancedDrawingTool;
    // Snapping comes before the choice of tool because it also refreshes the label and marker,
    // even for tools that go on to use the raw position.
    const CanvasPoint p = snap(at);
    if (remembersTap(m_state.tool))
        m_state.lastTapPoint = p;
    switch (m_state.tool) {
    case T::arc:
        arcToolTap(p);
        break;
    case T::thread:
        askThenAdd(p, &LatheCadDialogHost::askThread, &LatheCadController::addThread);
        break;
    case T::groove:
        askThenAdd(p, &LatheCadDialogHost::askGroove, &LatheCadController::addGroove);
        break;
    case T::scissors:
        // The cut works from the raw position, not the snapped one.
        scissorsTap(at);
        break;
    case T::snapPoint:
        snapPointTap(p, at);
        break;
    case T::profileTracer:
        traceTap(p, at);
        break;
    default:
        break;
    }
}

// The first tap stores a point and the second queues the radius question. Both points stay in
// arcPoints until the answer arrives, and undoPendingStep can take them back one by one.
void LatheCadController::arcToolTap(CanvasPoint p)
{
    auto& points = m_state.arcPoints;
    if (points.empty()) {
        points.push_back(p);
        return;
    }
    const CanvasPoint first = points.back();
    // A second tap within 10 pixels is ignored, so tapping twice on one spot does not produce an
    // arc without a chord.
    if (distance(first, p) < 10.0)
        return;
    points = {first, p};
    const double scale = m_drawing.view.scaleX;
    // Points 80 pixels apart at a scaleX of 4 give 20 here. The dialog also receives half of that,
    // 10, which is the smallest radius whose circle can pass through both points.
    const double distanceMm = distance(first, p) / scale;
    defer([this, first, p, distanceMm] {
        const auto answer = m_dialogs.askArcRadius(first, p, distanceMm, distanceMm / 2.0);
        // Cleared before the answer is looked at, so cancelling or a failed arc also starts again
        // from the first point.
        m_state.arcPoints.clear();
        if (!answer)
            return;
        // The arc pushes its own undo step, and none when it cannot be made.
        if (!m_drawing.addArcByRadius(first, p, answer->clockwise, answer->radius)) {
            snack("lathe.at_radiusTooSmall", 4000);
            return;
        }
        changed();
    });
}

// Tries a vertex handle, then an element, then a dimension, and acts on the first hit. Handles
// answer only while the select tool is active. When nothing is hit, the whole selection is
// cleared.
void LatheCadController::doubleTap(CanvasPoint p)
{
    auto& elements = m_drawing.elements;
    if (const auto code = hitTestGrooveCorner(elements, p, m_state.tool == AdvancedDrawingTool::select)) {
        // Undoes the packing of hitTestGrooveCorner: 3002 is point 2 of element 3.
        const auto element = static_cast<std::size_t>(*code / 1000);
        const auto point = static_cast<std::size_t>(*code % 1000);
        if (element < elements.size() && point < elements[element].points.size()) {
            m_haptics.pulse(HapticPulse::tap);
            const bool wall
                = elements[element].type == ElementType::groove && elements[element].points.size() == 4;
            defer([this, element, point, wall] {
                // The list may have become shorter between queuing and running, so the position is
                // checked again.
                if (element >= m_drawing.elements.size())
                    return;
                CadElement& e = m_drawing.elements[element];
                if (wall) {
                    const auto length = m_dialogs.editGrooveWall(e, static_cast<int>(point));
                    if (!length)
                        return;
                    m_drawing.pushUndo();
                    // Looked up again after the dialog and the undo step instead of writing
                    // through the earlier reference.
                    CadElement& g = m_drawing.elements[element];
                    // Corner 0 shares a wall with 2, and 1 with 3. The mouth corner is nearP and
                    // the bottom corner farP, whichever of them was tapped.
                    const bool bottom = point >= 2;
                    const CanvasPoint nearP = g.points[bottom ? point - 2 : point];
                    const CanvasPoint farP = g.points[bottom ? point : point + 2];
                    // Keeps the wall pointing the way it already does; a wall of no length counts
                    // as pointing down the canvas.
                    const double sigma = farP.y >= nearP.y ? 1.0 : -1.0;
                    const double delta = sigma * *length * m_drawing.view.scaleX;
                    // Only the tapped corner moves and the other end of the wall stays. With the
                    // mouth at y 100, the bottom at 140, a length of 15 and a scaleX of 4, delta
                    // is 60: a tapped bottom corner goes to 160, a tapped mouth corner to 80.
                    g.points[point].y = bottom ? nearP.y + delta : farP.y - delta;
                    // The machine points are rebuilt from all the canvas points, so both lists
                    // agree again in number and order.
                    g.mc.clear();
                    for (const CanvasPoint& q : g.points)
                        g.mc.push_back(m_drawing.view.screenToModel(q));
                    m_drawing.syncLayerFromElement(g);
                } else {
                    const auto moved = m_dialogs.editPoint(e, point);
                    if (!moved)
                        return;
                    m_drawing.pushUndo();
                    CadElement& t = m_drawing.elements[element];
                    // The machine list can be shorter than the canvas points, so it is extended
                    // before the tapped entry is written.
                    if (t.mc.size() <= point)
                        t.mc.resize(point + 1);
                    t.mc[point] = *moved;
                    t.points[point] = m_drawing.view.modelToScreen(*moved);
                    m_drawing.syncLayerFromElement(t);
                }
                changed();
            });
            return;
        }
    }
    if (const auto hit = hitTestElement(elements, p, m_drawing.view.scaleX, &index())) {
        m_haptics.pulse(HapticPulse::tap);
        editElement(*hit);
        return;
    }
    auto& dims = m_drawing.dimensions;
    // Counts down so that the last dimension in the list wins where several overlap; an empty list
    // ends the loop at once.
    for (std::size_t i = dims.size(); i-- > 0;) {
        if (!hitTestDimension(dims[i], m_drawing.view, p))
            continue;
        m_haptics.pulse(HapticPulse::tap);
        m_drawing.selectedDimension = i;
        defer([this, i] {
            if (i >= m_drawing.dimensions.size())
                return;
            const auto text = m_dialogs.askDimensionText(i, m_drawing.dimensions[i].customLabel.value_or(""));
            if (!text)
                return;
            m_drawing.pushUndo();
            CadDimension d = m_drawing.dimensions[i];
            // An empty text removes the custom label. Cancelling is different: it gives no text at
            // all and has already returned above, without an undo step.
            if (text->empty())
                d.customLabel.reset();
            else
                d.customLabel = *text;
            m_drawing.dimensions[i] = std::move(d);
            changed();
        });
        return;
    }
    m_drawing.selectedIndex.reset();
    m_drawing.selectedDimension.reset();
    m_drawing.selectedSet.clear();
}

// Queues the dialog for one element. Freehand strokes and eraser elements are passed over without
// a question.
void LatheCadController::editElement(std::size_t index)
{
    if (index >= m_drawing.elements.size())
        return;
    const ElementType type = m_drawing.elements[index].type;
    if (type == ElementType::freehand || type == ElementType::eraser)
        return;
    defer([this, index] {
        if (index >= m_drawing.elements.size())
            return;
        auto edited = m_dialogs.editElement(m_drawing.elements[index]);
        if (!edited)
            return;
        // A numeric edit is a change like any other: one undo step, the
        // drawing marked, the canvas and the layer brought up to date.
        m_drawing.pushUndo();
        CadElement& e = m_drawing.elements[index];
        e = std::move(*edited);
        m_drawing.reproject(e);
        m_drawing.syncLayerFromElement(e);
        changed();
    });
}

// --- drags ------------------------------------------------------------------------

void LatheCadController::dragStart(CanvasPoint focal, int pointers)
{
    using T = AdvancedDrawingTool;
    // The order of the tests below sets which target wins: panning, the rotation handle, the
    // delete handles, the selected dimension, the marquee, then vertex handles, elements and other
    // dimensions. A press that meets one of them returns there, and what falls through starts a
    // drawing gesture.
    auto& s = m_state;
    s.lastFocalPoint = focal;
    // dragUpdate multiplies this value by the scale of the whole gesture, so it must stay fixed
    // until the next start.
    s.zoomAtGestureStart = m_drawing.view.zoom;
    s.hasMoved = false;
    s.pressPosition = focal;
    // A dimension begun with its own tool is dropped as soon as a drag starts with another one.
    if (s.tool != T::dimension && s.dimensionStep > 0) {
        s.dimensionStep = 0;
        s.dimensionFirstPoint.reset();
        s.dimensionLinePoint.reset();
        s.dimensionPreviewEnd.reset();
    }
    if (s.tool == T::pan) {
        s.panning = true;
        return;
    }
    // With more than one pointer only the baselines above are needed, and dragUpdate handles the
    // pinch.
    if (pointers != 1)
        return;
    // A remembered tap serves once: it is used as the start and then cleared, so the following
    // drag begins where it is pressed.
    const CanvasPoint snapped = s.lastTapPoint ? *s.lastTapPoint : snap(focal);
    s.lastTapPoint.reset();

    const LatheView& view = m_drawing.view;
    const bool anySelected = !m_drawing.selectedSet.empty() || m_drawing.selectedIndex;
    if (s.tool == T::select && anySelected) {
        if (const auto h = rotationHandlePoint(); h && distance(focal, *h) < 28.0) {
            // The state is only kept aside here. takePressSnapshot makes it an undo step at the
            // first real change, so a press without movement leaves the history alone.
            m_pressSnapshot = m_drawing.snapshot();
            s.rotating = true;
            s.rotationLastPoint = focal;
            return;
        }
    }
    if (s.tool == T::select && m_drawing.selectedIndex) {
        if (const auto h = elementDeleteHandle(); h && distance(focal, *h) < 24.0) {
            m_drawing.pushUndo();
            m_drawing.removeElementAt(*m_drawing.selectedIndex);
            m_drawing.selectedIndex.reset();
            m_drawing.selectedSet.clear();
            // Without this, dragEnd would take the press for a click and select whatever lies
            // under the handle that was just used.
            s.pressPosition.reset();
            m_haptics.pulse(HapticPulse::warning);
            changed();
            return;
        }
    }
    // The selected position can outlast its dimension, so it is checked against the list before
    // use.
    if (m_drawing.selectedDimension && *m_drawing.selectedDimension < m_drawing.dimensions.size()) {
        const std::size_t di = *m_drawing.selectedDimension;
        if (const auto h = dimensionDeleteHandle(); h && distance(focal, *h) < 24.0) {
            m_drawing.pushUndo();
            m_drawing.dimensions.erase(m_drawing.dimensions.begin() + static_cast<std::ptrdiff_t>(di));
            m_drawing.selectedDimension.reset();
            s.pressPosition.reset();
            m_haptics.pulse(HapticPulse::warning);
            changed();
            return;
        }
        const CadDimension& d = m_drawing.dimensions[di];
        if (s.tool == T::select) {
            const CanvasPoint a = view.modelToScreen(d.start);
            const CanvasPoint b = view.modelToScreen(d.end);
            if (distance(focal, a) < kHandleHitPx || distance(focal, b) < kHandleHitPx
                || hitTestDimension(d, view, focal)) {
                // Handle 0 is the start and 1 the end. With neither, the whole dimension is held
                // and the press becomes the base for measuring its movement.
                s.draggedDimension = di;
                if (distance(focal, a) < kHandleHitPx)
                    s.draggedDimensionHandle = 0;
                else if (distance(focal, b) < kHandleHitPx)
                    s.draggedDimensionHandle = 1;
                else
                    s.lastDragPoint = focal;
                m_pressSnapshot = m_drawing.snapshot();
                return;
            }
        }
        // A press that missed the selected dimension deselects it, whichever tool is active, and
        // then goes on to the tests below.
        m_drawing.selectedDimension.reset();
    }
    if (s.tool == T::marquee) {
        const auto hit = hitTestElement(m_drawing.elements, focal, view.scaleX, &index());
        const auto& set = m_drawing.selectedSet;
        // Pressing on a member of the selected set drags the set as a whole; pressing elsewhere
        // clears it and opens a new rectangle.
        if (hit && std::find(set.begin(), set.end(), *hit) != set.end()) {
            m_pressSnapshot = m_drawing.snapshot();
            s.lastDragPoint = focal;
        } else {
            s.marqueeActive = true;
            s.pressPoint = focal;
            s.marqueeRect = CanvasRect{focal.x, focal.y, focal.x, focal.y};
            m_drawing.selectedSet.clear();
            m_drawing.selectedIndex.reset();
        }
        return;
    }
    if (s.tool == T::select) {
        // Handles are tried before whole elements, because an end point also lies on its element
        // and could otherwise never be grabbed.
        s.draggedHandle = hitTestGrooveCorner(m_drawing.elements, focal, true);
        if (s.draggedHandle) {
            s.draggedElement.reset();
            s.lastDragPoint = focal;
            m_pressSnapshot = m_drawing.snapshot();
            return;
        }
        s.draggedElement = hitTestElement(m_drawing.elements, focal, view.scaleX, &index());
        if (s.draggedElement) {
            s.lastDragPoint = focal;
            m_pressSnapshot = m_drawing.snapshot();
            m_drawing.selectedIndex = *s.draggedElement;
            m_drawing.selectedSet = {*s.draggedElement};
            return;
        }
        // Reached only when no handle or element lies under the press, so here elements take
        // precedence over dimensions. selectAt does it the other way round.
        for (std::size_t i = m_drawing.dimensions.size(); i-- > 0;) {
            if (!hitTestDimension(m_drawing.dimensions[i], view, focal))
                continue;
            m_pressSnapshot = m_drawing.snapshot();
            m_drawing.selectedDimension = i;
            s.draggedDimension = i;
            s.draggedDimensionHandle.reset();
            s.lastDragPoint = focal;
            return;
        }
    }
    // These three feed the preview, and dragEnd commits nothing unless both the press and the drag
    // point are set.
    s.pressPoint = snapped;
    s.dragPoint = snapped;
    s.hoverPoint = snapped;
    if (s.tool == T::freehand) {
        // The stroke grows in the state and joins the drawing only on release, so the unfinished
        // line is not in the index that it snaps against.
        CadElement stroke;
        stroke.type = ElementType::freehand;
        stroke.points = {snapped};
        s.pendingFreehand = std::move(stroke);
    } else if (s.tool == T::eraser) {
        s.eraserHits.clear();
        s.eraserPath = {focal};
        s.eraserCursor = focal;
        // The index gives the candidates within 50 pixels and eraserTouches decides. Hits are only
        // collected here, and the elements stay in the drawing until release.
        for (std::size_t j : index().elementsNear(focal, 50.0))
            if (eraserTouches(m_drawing.elements[j], focal))
                s.eraserHits.insert(j);
    }
}

// Serves the gesture that dragStart chose: the branches return one after another, and only a
// one-finger drag outside them reaches the snapping and applyPointerMove at the end. The scale
// counts from the start of the gesture, not from the last call.
void LatheCadController::dragUpdate(CanvasPoint focal, double scale, int pointers)
{
    using T = AdvancedDrawingTool;
    auto& s = m_state;
    LatheView& view = m_drawing.view;
    // A pan or a pinch moves the view with the gesture's focal point.
    const auto followFocal = [&] {
        // Adds only the step since the last call, so a missing earlier point means no movement
        // rather than a jump.
        if (s.lastFocalPoint) {
            view.pan.x += focal.x - s.lastFocalPoint->x;
            view.pan.y += focal.y - s.lastFocalPoint->y;
        }
        s.lastFocalPoint = focal;
        if (view.canvasSize)
            m_drawing.updateViewport(*view.canvasSize);
    };
    if (s.rotating) {
        const auto box = selectionBox();
        if (!box)
            return;
        const CanvasPoint c{(box->left + box->right) / 2, (box->top + box->bottom) / 2};
        const CanvasPoint previous = s.rotationLastPoint.value_or(focal);
        // Turns by the angle between the last and the present pointer position round the middle of
        // the box. With the middle at (0, 0), going from (10, 0) to (0, 10) gives a quarter turn.
        rotateSelection(std::atan2(focal.y - c.y, focal.x - c.x)
                        - std::atan2(previous.y - c.y, previous.x - c.x));
        s.rotationLastPoint = focal;
        return;
    }
    if (s.marqueeActive && s.tool == T::marquee) {
        // Taking the smaller and larger coordinates keeps left below right and top below bottom,
        // also when dragging up or to the left.
        if (s.pressPoint)
            s.marqueeRect
                = CanvasRect{std::min(s.pressPoint->x, focal.x), std::min(s.pressPoint->y, focal.y),
                             std::max(s.pressPoint->x, focal.x), std::max(s.pressPoint->y, focal.y)};
        return;
    }
    if (s.tool == T::marquee && !m_drawing.selectedSet.empty() && s.lastDragPoint) {
        // Both ends of the step are snapped alike, so a movement too small to change the snapped
        // point moves nothing.
        const CanvasPoint m = snapToElementPoint(focal, std::nullopt);
        const CanvasPoint l = snapToElementPoint(*s.lastDragPoint, std::nullopt);
        if (m == l)
            return;
        // Loops over a copy because moveElementBy notifies the listener each time, and the
        // selection might change under the loop.
        for (std::size_t i : std::vector<std::size_t>(m_drawing.selectedSet))
            moveElementBy(i, {m.x - l.x, m.y - l.y});
        s.lastDragPoint = m;
        return;
    }
    if (s.panning && s.tool == T::pan) {
        followFocal();
        changed();
        return;
    }
    if (pointers >= 2) {
        // A gesture begun at zoom 2 with a scale of 1.5 asks for 3, held within the limits of the
        // view.
        const double z = std::clamp(s.zoomAtGestureStart * scale, LatheView::minZoom, LatheView::maxZoom);
        followFocal();
        view.zoomAt(focal, z);
        if (view.canvasSize)
            m_drawing.updateViewport(*view.canvasSize);
        // A second finger abandons what one finger had begun to draw: without a press point,
        // dragEnd has no line or circle to commit.
        clearPointer();
        changed();
        return;
    }
    CanvasPoint p;
    if (s.tool == T::eraser) {
        // The eraser follows the pointer itself, so any label and marker from earlier snapping are
        // removed.
        p = focal;
        s.snapLabel.reset();
        s.snapTarget.reset();
    } else if (s.pressPoint
               && (s.tool == T::line || s.tool == T::arc || s.tool == T::circle || s.tool == T::chamfer)) {
        p = extensionSnap(focal, *s.pressPoint);
    } else if (s.pressPoint && s.tool == T::dimension) {
        p = dimensionGuide(focal);
    } else {
        p = snap(focal);
    }
    // Up to 5 pixels still count as a click. Once passed, the flag stays set until the next
    // dragStart, even if the pointer returns.
    if (s.pressPosition && distance(focal, *s.pressPosition) > 5.0)
        s.hasMoved = true;
    applyPointerMove(focal, p);
}

// Locks the pointer to the vertical or horizontal through the anchor when it is under 15 pixels
// off on one axis and over 15 on the other. Close to the anchor, or well off both axes, ordinary
// snapping applies.
CanvasPoint LatheCadController::extensionSnap(CanvasPoint pointer, CanvasPoint anchor)
{
    const LatheView& v = m_drawing.view;
    const double dx = std::abs(pointer.x - anchor.x);
    const double dy = std::abs(pointer.y - anchor.y);
    if (dx < 15.0 && dy > 15.0) {
        m_state.snapLabel = "verticale";
        m_state.snapTarget.reset();
        // X is a diameter, hence the doubling here and the halving on the way back. With originY
        // 300, scaleX 10 and the pointer at y 253, the value 9.4 becomes 9 and the point lands at
        // y 255.
        const double x = snapToStep((v.originY - pointer.y) / v.scaleX * 2.0, 1.0);
        return {anchor.x, v.originY - x / 2.0 * v.scaleX};
    }
    if (dy < 15.0 && dx > 15.0) {
        m_state.snapLabel = "orizzontale";
        m_state.snapTarget.reset();
        // Z is a plain length along the axis, so unlike X it is neither doubled nor halved.
        const double z = snapToStep((pointer.x - v.originX) / v.scaleZ, 1.0);
        return {v.originX + z * v.scaleZ, anchor.y};
    }
    return snap(pointer);
}

// Needs a press point, which dragUpdate checks before calling. While the first point is being
// dragged, the result stays on the longer of the two directions, and equal distances count as
// vertical.
CanvasPoint LatheCadController::dimensionGuide(CanvasPoint pointer)
{
    auto& s = m_state;
    s.snapTarget.reset();
    // Must come before the labels below, since snap() writes a label of its own that they replace.
    const CanvasPoint snapped = snap(pointer);
    if (s.dimensionStep == 1) {
        s.snapLabel = "lathe.cad_snapTapSecond";
        return snapped;
    }
    const double dx = std::abs(pointer.x - s.pressPoint->x);
    const double dy = std::abs(pointer.y - s.pressPoint->y);
    if (dx <= dy) {
        s.snapLabel = "lathe.cad_snapVertExt";
        return {s.pressPoint->x, snapped.y};
    }
    s.snapLabel = "lathe.cad_snapHorExt";
    return {snapped.x, s.pressPoint->y};
}

// Takes the pointer both raw and snapped. Held dimensions, handles and elements use the raw one
// because they do their own snapping; drawing tools use the snapped one.
void LatheCadController::applyPointerMove(CanvasPoint raw, CanvasPoint p)
{
    using T = AdvancedDrawingTool;
    auto& s = m_state;
    s.hoverPoint = p;
    // While the dimension's second point is awaited, its preview slides sideways only, and the
    // height stays that of the placed line.
    if (s.dimensionStep == 1 && s.dimensionLinePoint)
        s.dimensionPreviewEnd = CanvasPoint{p.x, s.dimensionLinePoint->y};
    if (s.tool == T::select && s.draggedDimension) {
        dragDimension(raw);
        return;
    }
    if (s.tool == T::select && s.draggedHandle) {
        // The element's own points are left out, or the handle would stick to the place it is
        // being dragged from.
        const CanvasPoint q = snapToElementPoint(raw, static_cast<std::size_t>(*s.draggedHandle / 1000));
        moveElementHandle(*s.draggedHandle, q);
        return;
    }
    if (s.tool == T::select && s.draggedElement) {
        if (!s.lastDragPoint)
            return;
        const std::size_t k = *s.draggedElement;
        const CanvasPoint c = snapToElementPoint(raw, k);
        const CanvasPoint l = snapToElementPoint(*s.lastDragPoint, std::nullopt);
        CanvasPoint delta{c.x - l.x, c.y - l.y};
        // Drops the marker that the two calls above may have set, so that one shows only when the
        // pairing below succeeds.
        s.snapTarget.reset();
        bool paired = false;
        if (k < m_drawing.elements.size()) {
            // Looks for the closest pair of a point of the moved element and a point of another
            // one. The limit shrinks with each find, so of several candidates the nearest remains.
            double best = kSnapBase;
            const std::vector<CanvasPoint> own = snapPointsOf(m_drawing.elements[k]);
            for (const CanvasPoint& o : own) {
                const CanvasPoint moved{o.x + delta.x, o.y + delta.y};
                for (std::size_t j : index().elementsNear(moved, kSnapBase)) {
                    if (j == k)
                        continue;
                    for (const CanvasPoint& t : snapPointsOf(m_drawing.elements[j])) {
                        const double d = distance(moved, t);
                        if (d < best) {
                            best = d;
                            // Replaces the pointer's step with the one that makes both points
                            // meet. An own point at x 100 with a step of 7 would land on 107; with
                            // a target at 110 the step becomes 10.
                            delta = {t.x - o.x, t.y - o.y};
                            s.snapTarget = t;
                            s.snapLabel = "punto";
                            paired = true;
                        }
                    }
                }
            }
        }
        // Returning here keeps the press snapshot unused, so a drag that has moved nothing yet
        // records no undo step.
        if (delta.x == 0.0 && delta.y == 0.0)
            return;
        moveElementBy(k, delta);
        // After a pairing the element has not moved by c minus l, so the next step is measured
        // from the raw pointer instead of c.
        s.lastDragPoint = paired ? raw : c;
        return;
    }
    // commitOnRelease aligns the end in the same way, so the preview shows the line that will be
    // made.
    if (s.tool == T::line && s.pressPoint)
        p = pickAxisAlignedPoint(*s.pressPoint, p);
    s.dragPoint = p;
    if (s.tool == T::eraser) {
        s.eraserCursor = raw;
        s.eraserPath.push_back(raw);
        for (std::size_t j : index().elementsNear(raw, 50.0))
            if (eraserTouches(m_drawing.elements[j], raw))
                s.eraserHits.insert(j);
    } else if (s.tool == T::freehand && s.pendingFreehand) {
        s.pendingFreehand->points.push_back(p);
    }
}

CanvasPoint LatheCadController::snapToElementPoint(CanvasPoint q, std::optional<std::size_t> exclude)
{
    const auto& elements = m_drawing.elements;
    // First found in drawing order, not the nearest.
    std::optional<std::pair<std::size_t, CanvasPoint>> first;
    for (std::size_t i : index().elementsNear(q, kSnapBase)) {
        if (exclude && i == *exclude)
            continue;
        // An earlier element has precedence, so once one has given a point, a later position in
        // the list ends the search.
        if (first && i >= first->first)
            break;
        for (const CanvasPoint& s : snapPointsOf(elements[i]))
            if (distance(s, q) < kSnapBase) {
                first = std::make_pair(i, s);
                break;
            }
    }
    if (first) {
        m_state.snapLabel = "punto";
        m_state.snapTarget = first->second;
        return first->second;
    }
    // With no point near, the position is rounded in machine coordinates to steps of 0.001 and
    // brought back to the canvas, and no marker is shown.
    m_state.snapTarget.reset();
    const LatheView& v = m_drawing.view;
    const MachinePoint m = v.screenToModel(q);
    return v.modelToScreen({snapToStep(m.x, 0.001), snapToStep(m.z, 0.001)});
}

void LatheCadController::moveElementBy(std::size_t index, CanvasPoint delta)
{
    if (index >= m_drawing.elements.size())
        return;
    // Must run before the first write below, since this is where the state from the press enters
    // the history.
    takePressSnapshot();
    const LatheView& v = m_drawing.view;
    CadElement& e = m_drawing.elements[index];
    // Canvas y grows downwards and X is a diameter, hence the sign and the factor 2. With both
    // scales at 4, a step of (20, -8) pixels gives dX 4 and dZ 5.
    const double dX = -delta.y / v.scaleX * 2.0;
    const double dZ = delta.x / v.scaleZ;
    const auto shifted = [&](CanvasPoint p) { return CanvasPoint{p.x + delta.x, p.y + delta.y}; };
    // A circle of this form keeps one machine point, its centre. The rim point is rebuilt to the
    // right of the centre from the radius, so moving cannot alter the size.
    if (e.type == ElementType::circle && e.arcRadius && e.mc.size() == 1 && e.arcCenter) {
        e.arcCenter = shifted(*e.arcCenter);
        e.mc[0] = {e.mc[0].x + dX, e.mc[0].z + dZ};
        e.points = {*e.arcCenter, {e.arcCenter->x + *e.arcRadius * v.scaleX, e.arcCenter->y}};
    } else if (e.type == ElementType::arc && e.arcStartAngle && e.arcEndAngle && e.arcCenter) {
        const CanvasPoint c = shifted(*e.arcCenter);
        const double r = e.arcRadius.value_or(0.0) * v.scaleX;
        e.arcCenter = c;
        // The ends are worked out again from centre, radius and angles rather than shifted, so
        // they stay on the circle.
        e.points = {c,
                    {c.x + r * std::cos(*e.arcStartAngle), c.y + r * std::sin(*e.arcStartAngle)},
                    {c.x + r * std::cos(*e.arcEndAngle), c.y + r * std::sin(*e.arcEndAngle)}};
        // The machine points follow only when all three are there; a shorter list is left as it
        // is.
        if (e.mc.size() >= 3)
            for (std::size_t j = 0; j < 3; ++j)
                e.mc[j] = v.screenToModel(e.points[j]);
    } else {
        // An arc without its angles moves as its points do.
        for (CanvasPoint& p : e.points)
            p = shifted(p);
        if (e.arcCenter)
            e.arcCenter = shifted(*e.arcCenter);
        for (MachinePoint& m : e.mc)
            m = {m.x + dX, m.z + dZ};
    }
    m_drawing.syncLayerFromElement(e);
    changed();
}

// Moves one vertex, given as element × 1000 + point. Negative codes and positions outside the
// lists are ignored before anything is recorded.
void LatheCadController::moveElementHandle(int code, CanvasPoint q)
{
    if (code < 0)
        return;
    const auto index = static_cast<std::size_t>(code / 1000);
    const auto handle = static_cast<std::size_t>(code % 1000);
    if (index >= m_drawing.elements.size() || handle >= m_drawing.elements[index].points.size())
        return;
    m_state.hasMoved = true;
    takePressSnapshot();
    const LatheView& v = m_drawing.view;
    CadElement& e = m_drawing.elements[index];
    if (e.type == ElementType::arc && e.arcStartAngle && e.arcCenter && e.arcRadius
        && (handle == 1 || handle == 2)) {
        // An arc's end slides along its circle, and only the direction of the pointer counts. With
        // the centre at (0, 0) and a radius of 50 pixels, a pointer at (0, 80) puts the end at (0,
        // 50).
        const double a = std::atan2(q.y - e.arcCenter->y, q.x - e.arcCenter->x);
        const double r = *e.arcRadius * v.scaleX;
        e.points[handle] = {e.arcCenter->x + r * std::cos(a), e.arcCenter->y + r * std::sin(a)};
        (handle == 1 ? e.arcStartAngle : e.arcEndAngle) = a;
    } else if ((e.type == ElementType::arc || e.type == ElementType::circle) && handle == 0
               && e.points.size() >= 2) {
        // The centre handle carries the whole shape. This branch finishes on its own because the
        // common ending below updates the machine point of a single handle.
        const CanvasPoint d{q.x - e.points[0].x, q.y - e.points[0].y};
        for (CanvasPoint& p : e.points)
            p = {p.x + d.x, p.y + d.y};
        if (e.arcCenter)
            e.arcCenter = CanvasPoint{e.arcCenter->x + d.x, e.arcCenter->y + d.y};
        for (std::size_t j = 0; j < e.mc.size() && j < e.points.size(); ++j)
            e.mc[j] = v.screenToModel(e.points[j]);
        m_drawing.syncLayerFromElement(e);
        changed();
        return;
    } else if (e.type == ElementType::groove && e.points.size() == 4) {
        // A groove corner moves only up or down, so the groove keeps its width and position along
        // the axis.
        e.points[handle].y = q.y;
    } else {
        e.points[handle] = q;
    }
    // The machine list may be shorter than the point list, in which case there is nothing to
    // update for this handle.
    if (handle < e.mc.size())
        e.mc[handle] = v.screenToModel(e.points[handle]);
    m_drawing.syncLayerFromElement(e);
    changed();
}

void LatheCadController::takePressSnapshot()
{
    // The snapshot of the press becomes an undo step only with the first
    // real change of the drag.
    if (m_pressSnapshot) {
        m_drawing.pushUndo(std::move(*m_pressSnapshot));
        // Moving from the optional leaves it engaged, so without the reset the next small movement
        // would push another undo step.
        m_pressSnapshot.reset();
    }
}

void LatheCadController::dragEnd()
{
    using T = AdvancedDrawingTool;
    // The branches follow the gestures of dragStart, and each clears its own state and returns.
    // Only a drawing gesture with a press and a drag point gets as far as the commit.
    auto& s = m_state;
    // A press that moved nothing leaves no undo step behind.
    m_pressSnapshot.reset();
    if (s.rotating) {
        s.rotating = false;
        s.rotationLastPoint.reset();
        return;
    }
    if (s.marqueeActive && s.tool == T::marquee) {
        selectByMarquee();
        return;
    }
    if (s.draggedDimension) {
        const std::size_t di = *s.draggedDimension;
        // Copied before the resets, because the click test below still needs to know which end was
        // held.
        const std::optional<int> held = s.draggedDimensionHandle;
        s.draggedDimension.reset();
        s.draggedDimensionHandle.reset();
        s.lastDragPoint.reset();
        // A click on an end that did not turn into a drag opens the edit of the dimension's value.
        if (!s.hasMoved && held && (*held == 0 || *held == 1))
            editDimensionValue(di, *held);
        return;
    }
    if (s.tool == T::marquee && s.lastDragPoint) {
        s.lastDragPoint.reset();
        return;
    }
    if (s.panning) {
        s.panning = false;
        return;
    }
    if (s.draggedHandle || s.draggedElement) {
        s.draggedHandle.reset();
        s.draggedElement.reset();
        s.lastDragPoint.reset();
        s.hoverPoint.reset();
        s.pressPosition.reset();
        s.snapTarget.reset();
        s.snapLabel.reset();
        return;
    }
    // A click with the select tool uses the raw press position, not the snapped one, so a nearby
    // snap point cannot shift the choice.
    if (s.tool == T::select && !s.hasMoved && s.pressPosition) {
        selectAt(*s.pressPosition);
        s.pressPosition.reset();
        s.hoverPoint.reset();
        return;
    }
    // Nothing was being drawn, for instance after a pinch had cleared the press, so only the
    // leftovers go.
    if (!s.pressPoint || !s.dragPoint) {
        s.hoverPoint.reset();
        s.pressPosition.reset();
        return;
    }
    // A first drag of more than 10 pixels makes a dimension directly; a shorter one counts as a
    // click and is dealt with in commitOnRelease.
    if (s.tool == T::dimension && s.dimensionStep == 0 && distance(*s.pressPoint, *s.dragPoint) > 10.0) {
        dimensionFromDrag(*s.pressPoint, *s.dragPoint);
        return;
    }
    commitOnRelease();
}

// Turns a finished drawing gesture into an element or a question. Both the press and the drag
// point must be set, which dragEnd has checked, as they are read here without a test.
void LatheCadController::commitOnRelease()
{
    using T = AdvancedDrawingTool;
    auto& s = m_state;
    const CanvasPoint press = *s.pressPoint;
    const CanvasPoint drag = *s.dragPoint;
    const LatheView& v = m_drawing.view;
    switch (s.tool) {
    case T::line:
        // Too short a line makes nothing, and so records no undo step.
        if (distance(press, drag) > 5.0) {
            const CanvasPoint end = pickAxisAlignedPoint(press, drag);
            CadElement line;
            line.points = {press, end};
            line.mc = {v.screenToModel(press), v.screenToModel(end)};
            m_drawing.pushUndo();
            m_drawing.addElement(std::move(line));
            changed();
        }
        break;
    case T::circle:
        if (const double r = distance(press, drag); r > 5.0) {
            CadElement circle;
            circle.type = ElementType::circle;
            // Only the length of the drag matters: the rim point lies to the right of the centre,
            // whatever the direction.
            circle.points = {press, {press.x + r, press.y}};
            // The single machine point is the centre, the form that moveElementBy expects of a
            // circle.
            circle.mc = {v.screenToModel(press)};
            // The radius is stored in drawing units: 40 pixels at a scaleX of 4 become 10, which
            // later zooming does not alter.
            circle.arcRadius = r / v.scaleX;
            circle.arcCenter = press;
            m_drawing.pushUndo();
            m_drawing.addElement(std::move(circle));
            changed();
        }
        break;
    case T::chamfer:
        // The press is captured by value because clearPointer below has run before the dialog
        // opens. The angle becomes the next suggestion only when the dialog is answered.
        defer([this, press] {
            const auto answer = m_dialogs.askChamfer(press, m_state.lastChamferAngle);
            if (!answer)
                return;
            m_state.lastChamferAngle = answer->angle;
            addChamfer(press, *answer);
        });
        break;
    case T::obliqueLine:
        askThenAdd(press, &LatheCadDialogHost::askObliqueLine, &LatheCadController::addObliqueLine);
        break;
    case T::dimension:
        if (s.dimensionStep == 1) {
            finishHorizontalDimension(drag);
        } else if (!addChamferDimension(press) && !addLineAngleDimension(press)) {
            // Reached when the press gave neither a chamfer nor an angle dimension. A click on an
            // existing dimension then selects it, and one elsewhere opens the label dialog at that
            // machine point.
            bool onDimension = false;
            for (const CadDimension& d : m_drawing.dimensions)
                onDimension = onDimension || hitTestDimension(d, v, press);
            if (onDimension)
                selectAt(press);
            else
                openLabelDialog(v.screenToModel(press));
        }
        break;
    case T::freehand:
        if (s.pendingFreehand) {
            m_drawing.pushUndo();
            m_drawing.addElement(std::move(*s.pendingFreehand));
            s.pendingFreehand.reset();
            changed();
        }
        break;
    case T::eraser:
        // One undo step for the whole stroke, none when it touched nothing.
        if (!s.eraserHits.empty()) {
            m_drawing.pushUndo();
            commitEraser();
            changed();
        }
        // Emptied even when nothing was hit, so the path and cursor of this stroke do not linger
        // into the next.
        s.eraserHits.clear();
        s.eraserPath.clear();
        s.eraserCursor.reset();
        break;
    default:
        break;
    }
    clearPointer();
}

// Dimensions are tried before elements, each from the last one back. Choosing an element also
// selects its layer, choosing a dimension leaves the layer as it was, and a click on nothing
// clears the layer along with both selections.
void LatheCadController::selectAt(CanvasPoint at)
{
    const auto& dims = m_drawing.dimensions;
    for (std::size_t i = dims.size(); i-- > 0;) {
        if (hitTestDimension(dims[i], m_drawing.view, at)) {
            m_drawing.selectedDimension = i;
            m_drawing.selectedIndex.reset();
            m_drawing.selectedSet.clear();
            return;
        }
    }
    if (const auto hit = hitTestElement(m_drawing.elements, at, m_drawing.view.scaleX, &index())) {
        m_drawing.selectedIndex = *hit;
        m_drawing.selectedDimension.reset();
        m_drawing.selectedLayerId = m_drawing.elements[*hit].layerId;
        return;
    }
    m_drawing.selectedIndex.reset();
    m_drawing.selectedDimension.reset();
    m_drawing.selectedLayerId.reset();
}

// Takes back a step that is still under way and returns true, or returns false when there is none.
// Arc points go one at a time, whereas a begun dimension is dropped as a whole.
bool LatheCadController::undoPendingStep()
{
    auto& s = m_state;
    if (!s.arcPoints.empty()) {
        s.arcPoints.pop_back();
        return true;
    }
    if (s.tracerActive) {
        stepBackTrace();
        return true;
    }
    if (s.dimensionStep > 0) {
        s.dimensionStep = 0;
        s.dimensionFirstPoint.reset();
        s.dimensionLinePoint.reset();
        s.dimensionPreviewEnd.reset();
        return true;
    }
    return false;
}

// --- hover and wheel -----------------------------------------------------------------

bool LatheCadController::hover(CanvasPoint at)
{
    const CanvasPoint q = snap(at);
    // False tells the caller that the snapped point is the same as before, although the pointer
    // itself may have moved.
    if (m_state.hoverPoint && *m_state.hoverPoint == q)
        return false;
    m_state.hoverPoint = q;
    return true;
}

void LatheCadController::exit()
{
    // Leaving the canvas takes the marker away, the snapped target's too.
    m_state.hoverPoint.reset();
    m_state.snapTarget.reset();
    m_state.snapLabel.reset();
}

// Only the sign of the scroll counts, not its size, and zero or NaN zooms out. The two factors are
// not exact opposites: zoom 2 goes to 1.78 on one step down and to about 1.994 on the step back
// up.
void LatheCadController::wheel(CanvasPoint at, double scrollDelta)
{
    // Scrolling down (towards the user) zooms out, up zooms in.
    const double factor = (scrollDelta >= 0.0 || std::isnan(scrollDelta)) ? 0.89 : 1.12;
    LatheView& view = m_drawing.view;
    view.zoomAt(at, view.zoom * factor);
    // The viewport can be worked out again only once the canvas size is known.
    if (view.canvasSize)
        m_drawing.updateViewport(*view.canvasSize);
    changed();
}

}  // namespace dorvilex::lathe_cad

/*
 * Keeps the editor's elements, CAM layers, view and undo history in step while pointer gestures
 * and menu actions change the drawing. Gestures arrive through press, dragStart, dragUpdate,
 * dragEnd and release, which either edit at once or end in toolTap. An edit first takes a
 * snapshot, then changes the elements, and the layers follow by the id stored in each element's
 * layerId. View changes touch only zoom and pan; layoutView turns these into scale and origin and
 * lays the elements out again, so it has to run after them. Selections are plain indexes into the
 * vectors, which is why code that erases or replaces elements also resets them.
 */
#include "app/milling_cad/drawing/MillingCadEditor.h"

#include "app/core/base/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dorvilex::milling_cad {

namespace {

// Indexed by the numeric value of MillingDrawingTool, as are the two key tables below. A tool
// inserted in the enum needs an entry at the same position in all three, or later tools get their
// neighbour's text.
constexpr std::array<std::string_view, 13> toolNames{
    "select", "marquee",   "pan",      "line",   "arc",      "circle",   "rectangle",
    "slot",   "dimension", "freehand", "eraser", "scissors", "snapPoint"};

// Layer types are derived from element types by number, with slot as the last shared value, so
// reordering either enum must stop the build here.
static_assert(static_cast<int>(ElementType::slot) == static_cast<int>(LayerType::slot)
                  && ElementType::freehand > ElementType::slot && ElementType::eraser > ElementType::slot,
              "the element types begin with the layer types");

std::optional<LayerType> layerTypeOf(ElementType t) { return cad::layerTypeOfElement(t, LayerType::slot); }

// Picks the starting operation of a new layer. Closed shapes are pocketed and circles drilled;
// whatever is not listed, such as a line or an arc, is followed as a contour.
MillingOperation operationOf(ElementType t)
{
    switch (t) {
    case ElementType::circle:
        return MillingOperation::drill;
    case ElementType::rectangle:
    case ElementType::slot:
    case ElementType::polygon:
        return MillingOperation::pocket;
    default:
        return MillingOperation::contour;
    }
}

}  // namespace

std::string_view toolName(MillingDrawingTool tool) { return toolNames[static_cast<std::size_t>(tool)]; }

// The match is exact and case-sensitive; an unknown or empty name gives nullopt, so the caller
// chooses the fallback.
std::optional<MillingDrawingTool> toolFromName(std::string_view name)
{
    for (std::size_t i = 0; i < toolNames.size(); ++i)
        if (toolNames[i] == name)
            return static_cast<MillingDrawingTool>(i);
    return std::nullopt;
}

std::string toolLabelKey(MillingDrawingTool tool)
{
    static constexpr std::array<const char*, 13> keys{
        "fresa.cadcam_toolSelect",    "fresa.cadcam_toolMarquee",   "fresa.cadcam_toolPanShort",
        "fresa.cadcam_toolLine",      "fresa.cadcam_toolArc",       "fresa.cadcam_toolCircle",
        "fresa.cadcam_toolRectangle", "fresa.cadcam_toolSlotShort", "fresa.cadcam_toolDimension",
        "fresa.cadcam_toolFreehand",  "fresa.cadcam_toolEraser",    "fresa.cadcam_toolScissors",
        "fresa.cadcam_toolSnapShort"};
    return keys[static_cast<std::size_t>(tool)];
}

std::string toolHintKey(MillingDrawingTool tool, bool arcStarted)
{
    static constexpr std::array<const char*, 13> keys{
        "fresa.cadcam_hintSelect",    "fresa.cadcam_hintMarquee",  "fresa.cadcam_hintPan",
        "fresa.cadcam_hintLine",      "fresa.cadcam_hintArcStart", "fresa.cadcam_hintCircle",
        "fresa.cadcam_hintRectangle", "fresa.cadcam_hintSlot",     "fresa.cadcam_hintDimension",
        "fresa.cadcam_hintDefault",   "fresa.cadcam_hintEraser",   "fresa.cadcam_hintScissors",
        "fresa.cadcam_hintSnapPoint"};
    // The table holds the hint for the arc's first point; once that point is placed, this one tool
    // needs a second text.
    if (tool == MillingDrawingTool::arc && arcStarted)
        return "fresa.cadcam_hintArcEnd";
    return keys[static_cast<std::size_t>(tool)];
}

ElementReadout elementReadout(const MillingCadElement& e)
{
    // Yields an empty measure when the element has no radius, so the label is shown without a
    // number.
    const auto radius
        = [&] { return e.arcRadius ? "R " + core::formatFixed(*e.arcRadius, 2) + " mm" : std::string(); };
    switch (e.type) {
    case ElementType::line: {
        std::string m;
        // The length comes from the millimetre coordinates, so zoom doesn't affect it: (0,0) to
        // (3,4) reads 5 mm. With fewer than two points the measure stays empty.
        if (e.machineCoords && e.machineCoords->size() >= 2) {
            const Point a = (*e.machineCoords)[0];
            const Point b = (*e.machineCoords)[1];
            m = "L " + core::formatFixed(std::hypot(b.u - a.u, b.v - a.v), 2) + " mm";
        }
        return {"fresa.cadcam_toolLine", false, m};
    }
    case ElementType::arc:
        return {"fresa.cadcam_toolArc", false, radius()};
    case ElementType::circle:
        return {"fresa.cadcam_toolCircle", false, radius()};
    default:
        // No translation key is chosen for the other types, so plainName tells the caller to show
        // this text as it is.
        return {std::string(elementTypeName(e.type)), true, {}};
    }
}

MillingCadEditor::MillingCadEditor(double w, double h, double d, EditorHooks hooks)
    : stockWidth(w), stockHeight(h), stockDepth(d), m_hooks(std::move(hooks))
{
    // tr() reads m_hooks, which the initialiser list has already filled; the hooks parameter has
    // been moved from by now.
    project.name = tr("fresa.dc_cadName");
    project.workpieceWidth = w;
    project.workpieceHeight = h;
    project.workpieceDepth = d;
}

// Calling an empty std::function throws, so this and haptic() test the hook first and do nothing
// without one.
void MillingCadEditor::snack(Message m) const
{
    if (m_hooks.snack)
        m_hooks.snack(m);
}

void MillingCadEditor::haptic() const
{
    if (m_hooks.haptic)
        m_hooks.haptic();
}

// Uses the current scale and origin, so the points must have been laid out with this same view; a
// pending zoom or pan would give wrong millimetres.
std::vector<Point> MillingCadEditor::toMm(const std::vector<Point>& canvas) const
{
    std::vector<Point> out;
    out.reserve(canvas.size());
    for (const Point& p : canvas)
        out.push_back(screenToWorld(p));
    return out;
}

// --- view ------------------------------------------------------------------------------

void MillingCadEditor::layoutView(double w, double h)
{
    canvasSize = std::pair{w, h};
    // A plate side of zero (or less) gives no fit along it; with neither the
    // scale stays one pixel per millimetre instead of an infinite one.
    double base = 0.0;
    bool any = false;
    // The smaller of the two fits wins, so the whole plate is visible. For an 800 × 600 canvas and
    // a 120 × 80 plate: 720 / 120 = 6 and 520 / 80 = 6.5, giving 6 pixels per millimetre at zoom
    // 1.
    for (const auto& [room, side] : {std::pair{w - 80.0, stockWidth}, std::pair{h - 80.0, stockHeight}}) {
        if (side > 0.0) {
            const double s = room / side;
            base = any ? std::min(base, s) : s;
            any = true;
        }
    }
    // Also catches a canvas of 80 pixels or less, where the room left is zero or negative; a zero
    // scale would make screenToWorld divide by zero and a negative one would mirror the drawing.
    if (!any || !(base > 0.0))
        base = 1.0;
    scaleX = scaleY = base * zoom;
    // Takes the first step whose lines lie 15 to 50 pixels apart. At scale 6 the steps 0.5, 1 and
    // 2 give 3, 6 and 12 pixels, so 5 is chosen with 30. If none fits, 5 remains.
    gridStep = 5.0;
    for (const double step : {0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
        const double px = step * scaleX;
        if (px >= 15.0 && px <= 50.0) {
            gridStep = step;
            break;
        }
    }
    originX = 60.0 + pan.u;
    originY = h - 60.0 + pan.v;
    // Has to come last, since the elements' canvas points depend on the scale and origin set
    // above.
    relayoutElements();
}

// Keeps the drawing point under the anchor in place. With the origin at 60, the anchor at 160 and
// zoom going from 1 to 2, f is -1 and pan.u drops by 100; the origin lands at -40, and the anchor
// is now 200 pixels from it instead of 100.
void MillingCadEditor::zoomAbout(Point anchor, double z)
{
    z = std::clamp(z, 0.5, 25.0);
    // Needs the old zoom, so it is computed after the clamp but before zoom is overwritten. At
    // either limit z equals zoom, f is 0 and the pan stays put.
    const double f = 1.0 - z / zoom;
    pan = {pan.u + (anchor.u - originX) * f, pan.v + (anchor.v - originY) * f};
    zoom = z;
}

// Anchored at the origin itself, the offset is zero, so these two change the zoom and leave the
// pan alone.
void MillingCadEditor::zoomIn() { zoomAbout({originX, originY}, zoom * 1.2); }
void MillingCadEditor::zoomOut() { zoomAbout({originX, originY}, zoom / 1.2); }

void MillingCadEditor::resetView()
{
    zoom = 1.0;
    pan = {0.0, 0.0};
}

// --- layers ----------------------------------------------------------------------------

void MillingCadEditor::addLayerForElement(MillingCadElement& e)
{
    const auto type = layerTypeOf(e.type);
    if (!type)
        return;
    ++layerCounter;
    MillingCamLayer layer;
    layer.name = layerTypeLabel(*type, translator()) + " " + std::to_string(layerCounter);
    layer.type = *type;
    // The stored millimetres are preferred; canvas points are converted back only when there are
    // none.
    layer.mc = e.machineCoords && !e.machineCoords->empty() ? *e.machineCoords : toMm(e.points);
    layer.operation = operationOf(e.type);
    // The compensation the user chose for the project survives the layers
    // being rebuilt from the drawing.
    layer.toolCompensation = project.toolCompensation;
    layer.arcRadius = e.arcRadius;
    layer.arcClockwise = e.arcClockwise;
    layer.color = e.color;
    layer.strokeWidth = e.strokeWidth;
    layer.id = newLayerId(now());
    e.layerId = layer.id;
    project.layers.push_back(std::move(layer));
}

void MillingCadEditor::rebuildCamLayers()
{
    // Layers are made anew with new ids, and with default values for whatever addLayerForElement
    // doesn't set. The loop takes elements by reference because each new id is written back into
    // its element.
    project.layers.clear();
    layerCounter = 0;
    for (MillingCadElement& e : elements)
        addLayerForElement(e);
}

// Reads the id from the element, so it must run before the element is erased. A layer selection
// pointing at the removed layer is dropped with it.
void MillingCadEditor::removeElementLayer(const MillingCadElement& e)
{
    if (!e.layerId)
        return;
    std::erase_if(project.layers, [&](const MillingCamLayer& l) { return l.id == *e.layerId; });
    if (selectedLayerId == e.layerId)
        selectedLayerId.reset();
}

void MillingCadEditor::syncLayerFromElement(const MillingCadElement& e, std::size_t hint)
{
    if (!e.layerId)
        return;
    MillingCamLayer* l = nullptr;
    // The hint is trusted only if the id at that position matches; otherwise the loop below
    // searches all layers, so a wrong hint costs time but never updates another element's layer.
    if (hint < project.layers.size() && project.layers[hint].id == *e.layerId)
        l = &project.layers[hint];
    for (std::size_t i = 0; !l && i < project.layers.size(); ++i)
        if (project.layers[i].id == *e.layerId)
            l = &project.layers[i];
    if (!l)
        return;
    // Only type and geometry are copied. Name, operation, colour, stroke width and tool
    // compensation stay as the layer has them.
    if (const auto type = layerTypeOf(e.type))
        l->type = *type;
    l->mc = e.machineCoords && !e.machineCoords->empty() ? *e.machineCoords : toMm(e.points);
    l->arcRadius = e.arcRadius;
    l->arcClockwise = e.arcClockwise;
}

// --- undo ------------------------------------------------------------------------------

EditorSnapshot MillingCadEditor::snapshot() const { return {elements, project.toJson(), dimensions}; }

// Call this before changing anything, as it stores the present state. The 51st snapshot pushes out
// the oldest, and redo is emptied because its states no longer follow from the drawing.
void MillingCadEditor::pushUndoSnapshot()
{
    undoStack.push_back(snapshot());
    if (undoStack.size() > undoLimit)
        undoStack.erase(undoStack.begin());
    redoStack.clear();
    markDirty();
}

void MillingCadEditor::markDirty()
{
    dirty = true;
    if (m_hooks.changed)
        m_hooks.changed();
}

void MillingCadEditor::applySnapshot(EditorSnapshot s)
{
    elements = std::move(s.elements);
    dimensions = std::move(s.dimensions);
    // The project travels as JSON and may fail to parse; the layers are then derived again from
    // the elements just restored, which is why those are set first.
    auto restored = MillingCamProject::fromJson(s.projectJson, translator(), now());
    if (restored) {
        project = std::move(restored).value();
        // New layer names continue from here: with four layers restored, the next one is numbered
        // 5.
        layerCounter = static_cast<int>(project.layers.size());
    } else {
        rebuildCamLayers();
    }
    // These refer to the drawing that was just replaced, where the same index or id could mean
    // something else.
    selectedIndex.reset();
    selection.clear();
    selectedLayerId.reset();
    selectedDimension.reset();
    // The snapshot's canvas points date from the view at the time it was taken, and zoom or pan
    // may have changed since.
    relayoutElements();
}

void MillingCadEditor::undo()
{
    // An unfinished arc is taken back first, one stage per call: the step, then the placed points
    // one at a time, and only then the history. canUndo() tests the same three sources.
    if (arcStep >= 1) {
        arcStep = 0;
        return;
    }
    if (!arcPoints.empty()) {
        arcPoints.pop_back();
        return;
    }
    stepBack(undoStack, redoStack);
}

void MillingCadEditor::redo() { stepBack(redoStack, undoStack); }

void MillingCadEditor::stepBack(std::vector<EditorSnapshot>& from, std::vector<EditorSnapshot>& to)
{
    if (from.empty())
        return;
    // The current state is saved before applySnapshot overwrites it. One snapshot goes in and one
    // comes out, so both stacks together don't grow and undoLimit needs no check here.
    to.push_back(snapshot());
    EditorSnapshot s = std::move(from.back());
    from.pop_back();
    applySnapshot(std::move(s));
}

// --- menu and deletion -----------------------------------------------------------------

void MillingCadEditor::setTool(MillingDrawingTool t)
{
    tool = t;
    // Points placed with the previous tool are dropped; otherwise the next tool would take them as
    // its own first point.
    pendingPoint.reset();
    arcPoints.clear();
    arcStep = 0;
}

// Leaves the project's layers alone, so callers follow it with rebuildCamLayers(), which empties
// them once there are no elements.
void MillingCadEditor::clearDrawing()
{
    elements.clear();
    dimensions.clear();
    selectedIndex.reset();
    selection.clear();
    selectedDimension.reset();
}

void MillingCadEditor::clearAll()
{
    if (elements.empty())
        return;
    pushUndoSnapshot();
    clearDrawing();
    rebuildCamLayers();
}

void MillingCadEditor::deleteSelected()
{
    if (!selection.empty()) {
        pushUndoSnapshot();
        // Goes from the highest index down, since erasing shifts everything behind it. With {1,
        // 3}, removing 1 first would move element 3 to 2 and the wrong one would go.
        for (auto it = selection.rbegin(); it != selection.rend(); ++it)
            removeElementAt(*it);
        selection.clear();
        selectedIndex.reset();
    } else if (selectedIndex) {
        pushUndoSnapshot();
        removeElementAt(*selectedIndex);
        selectedIndex.reset();
    } else if (selectedDimension) {
        // The range is tested before the snapshot, so an outdated index adds no undo step and is
        // merely reset.
        if (*selectedDimension >= 0 && *selectedDimension < static_cast<int>(dimensions.size())) {
            pushUndoSnapshot();
            dimensions.erase(dimensions.begin() + *selectedDimension);
        }
        selectedDimension.reset();
    }
}

void MillingCadEditor::deleteOrClear()
{
    // A selected dimension is a selection too: only a drawing with nothing
    // selected at all is cleared.
    if (nothingSelected())
        clearAll();
    else
        deleteSelected();
}

void MillingCadEditor::removeElementAt(int index)
{
    if (index < 0 || index >= static_cast<int>(elements.size()))
        return;
    // Layer first: once the element is erased its layerId is gone. Indexes above this one move
    // down by one, so callers must reset or adjust theirs.
    removeElementLayer(elements[static_cast<std::size_t>(index)]);
    elements.erase(elements.begin() + index);
}

void MillingCadEditor::selectLayer(const std::optional<std::string>& layerId)
{
    selectedLayerId = layerId;
    // selectedIndex and selection are set together so that single and multiple selection agree. If
    // no element carries the id, the layer stays selected with no element.
    selectedIndex.reset();
    selection.clear();
    if (!layerId)
        return;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].layerId == layerId) {
            selectedIndex = static_cast<int>(i);
            selection.insert(static_cast<int>(i));
            return;
        }
    }
}

// --- files' state changes --------------------------------------------------------------

void MillingCadEditor::afterSave(const std::string& id, const std::string& name)
{
    drawingId = id;
    drawingName = name;
    dirty = false;
}

// Unlike applyExampleDrawing, this takes no undo snapshot, and it keeps the stock size and the
// view.
void MillingCadEditor::resetToEmptyDrawing()
{
    clearDrawing();
    drawingId.reset();
    drawingName.reset();
    dirty = false;
    rebuildCamLayers();
}

void MillingCadEditor::applyExampleDrawing(const std::string& name)
{
    pushUndoSnapshot();
    clearDrawing();
    drawingId.reset();
    drawingName = name;
    stockWidth = 120.0;
    stockHeight = 80.0;
    stockDepth = 10.0;
    // The generation reads the project's plate: it follows the example's.
    project.workpieceWidth = 120.0;
    project.workpieceHeight = 80.0;
    project.workpieceDepth = 10.0;
    // With the elements already cleared, this empties the layers and sets layerCounter back to
    // zero before the example's elements come in.
    rebuildCamLayers();
    resetView();
    dirty = false;
    for (const Json& map : exampleDrawingElements()) {
        auto e = MillingCadElement::fromJson(map);
        // An entry that can't be read is logged and skipped, so the rest of the example still
        // loads.
        if (!e) {
            if (m_hooks.log)
                m_hooks.log("Demo drawing: skip elemento: " + e.error());
            continue;
        }
        MillingCadElement element = std::move(e).value();
        relayoutElement(element);
        addElement(std::move(element));
    }
    // The new plate size and the reset zoom take effect only here. Before the first layout there
    // is no canvas size, and the fit waits for the screen's own call.
    if (canvasSize)
        layoutView(canvasSize->first, canvasSize->second);
}

// --- gestures --------------------------------------------------------------------------

void MillingCadEditor::press(Point p) { pressPoint = p; }

// Counts as a tap only if no dragUpdate came before it; the flag is then cleared for the next
// press.
void MillingCadEditor::release(Point p)
{
    if (!panMoved)
        toolTap(p);
    panMoved = false;
}

void MillingCadEditor::dragStart(Point p)
{
    pressPoint = p;
    panMoved = false;
    switch (tool) {
    case MillingDrawingTool::eraser:
        beginEraserStroke(p);
        break;
    case MillingDrawingTool::marquee:
        beginMarquee(p);
        break;
    case MillingDrawingTool::select: {
        const auto handle = rotationHandle();
        // The order settles overlaps: rotation handle within 20 pixels, then vertex, then element.
        // Each branch takes its snapshot here and not in dragUpdate, so a whole drag is one undo
        // step.
        if (handle && std::hypot(p.u - handle->u, p.v - handle->v) < 20.0) {
            rotating = true;
            rotationPoint = p;
            pushUndoSnapshot();
        } else if (const auto vertex = vertexHandleAt(p)) {
            pushUndoSnapshot();
            draggedVertex = *vertex;
            lastDragPoint = p;
        } else if (const auto index = elementAt(p)) {
            // Grabbing an element outside the selection replaces the selection; grabbing one
            // inside keeps it, so dragUpdate can move the whole group.
            if (!selection.contains(*index)) {
                selectedIndex = *index;
                selection.clear();
            }
            pushUndoSnapshot();
            draggedElement = *index;
            lastDragPoint = p;
        }
        break;
    }
    default:
        break;
    }
}

void MillingCadEditor::dragUpdate(Point p, Point delta)
{
    panMoved = true;
    bool dragging = false;
    switch (tool) {
    case MillingDrawingTool::pan:
        pan = {pan.u + delta.u, pan.v + delta.v};
        return;
    case MillingDrawingTool::eraser:
        extendEraserStroke(p);
        return;
    case MillingDrawingTool::marquee:
        if (marqueeActive) {
            updateMarquee(p);
            return;
        }
        break;
    case MillingDrawingTool::select:
        if (rotating && rotationPoint) {
            const auto frame = selectionFrame();
            if (frame) {
                const Point c{(frame->left + frame->right) / 2.0, (frame->top + frame->bottom) / 2.0};
                // The angle turned since the last event, not since the start, which is why
                // rotationPoint moves along below. Around a centre at (0,0), going from (10,0) to
                // (0,10) gives a quarter turn.
                const double step = std::atan2(p.v - c.v, p.u - c.u)
                                    - std::atan2(rotationPoint->v - c.v, rotationPoint->u - c.u);
                rotateSelection(step);
            }
            rotationPoint = p;
            dragging = true;
        } else if (draggedVertex) {
            // A vertex id carries its element's index in the thousands: 3002 belongs to element 3.
            const int elementIndex = *draggedVertex / 1000;
            dragVertex(*draggedVertex, snapDraggedVertex(p, elementIndex));
            lastDragPoint = p;
            dragging = true;
        } else if (draggedElement && lastDragPoint) {
            // Measured from the last handled point instead of using the delta argument;
            // lastDragPoint must advance after each move, or the distance would be added again.
            const Point d{p.u - lastDragPoint->u, p.v - lastDragPoint->v};
            if (selection.size() < 2)
                moveElement(*draggedElement, d);
            else
                moveSelection(d);
            lastDragPoint = p;
            dragging = true;
        }
        break;
    default:
        break;
    }
    // The preview point follows the pointer only while a shape has been started and nothing is
    // being dragged.
    if (!dragging && (pendingPoint || !arcPoints.empty()))
        cursorPoint = snapPointer(p);
}

void MillingCadEditor::dragEnd(Point p)
{
    // A tap counts where the pointer went down; the end position serves only if no press was
    // recorded.
    const Point tapAt = pressPoint.value_or(p);
    switch (tool) {
    case MillingDrawingTool::eraser:
        if (!eraserMarks.empty())
            applyEraser();
        eraserStroke.clear();
        eraserCursor.reset();
        return;
    case MillingDrawingTool::marquee:
        marqueeActive = false;
        return;
    case MillingDrawingTool::select:
        if (rotating) {
            rotating = false;
            return;
        }
        // A grabbed vertex or element ends here without a tap, even if it never moved; dragStart
        // has already selected an element that was outside the selection.
        if (draggedVertex || draggedElement) {
            draggedVertex.reset();
            draggedElement.reset();
            lastDragPoint.reset();
            return;
        }
        if (!panMoved)
            toolTap(tapAt);
        return;
    default:
        if (!panMoved)
            toolTap(tapAt);
        return;
    }
}

}  // namespace dorvilex::milling_cad

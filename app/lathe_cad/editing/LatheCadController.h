#pragma once

#include "app/lathe_cad/drawing/LatheDrawing.h"
#include "app/lathe_cad/editing/EditorPorts.h"
#include "app/lathe_cad/editing/SnapIndex.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dorvilex::lathe_cad {

// The tools of the editor's canvas, in their fixed order.
enum class AdvancedDrawingTool {
    select,
    marquee,
    pan,
    line,
    arc,
    circle,
    chamfer,
    groove,
    thread,
    dimension,
    freehand,
    eraser,
    scissors,
    snapPoint,
    profileTracer,
    obliqueLine
};

enum class CanvasCursor { basic, grab, grabbing, noDrop, precise };

// A canvas rectangle, left and top inclusive.
struct CanvasRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// The state of a gesture and of the tools between events; the painter reads
// it to draw previews, markers and the eraser.
struct ControllerState {
    AdvancedDrawingTool tool = AdvancedDrawingTool::line;
    std::optional<CanvasPoint> pressPoint;
    std::optional<CanvasPoint> dragPoint;
    std::optional<CanvasPoint> pressPosition;
    std::optional<CanvasPoint> hoverPoint;
    std::optional<CanvasPoint> lastTapPoint;
    std::optional<CanvasPoint> lastFocalPoint;
    std::optional<CanvasPoint> lastDragPoint;
    std::optional<std::string> snapLabel;
    std::optional<CanvasPoint> snapTarget;
    bool hasMoved = false;
    bool panning = false;
    double zoomAtGestureStart = 1.0;
    bool rotating = false;
    std::optional<CanvasPoint> rotationLastPoint;
    bool marqueeActive = false;
    std::optional<CanvasRect> marqueeRect;
    std::optional<int> draggedHandle;
    std::optional<std::size_t> draggedElement;
    std::optional<std::size_t> draggedDimension;
    std::optional<int> draggedDimensionHandle;
    std::optional<CadElement> pendingFreehand;
    // Eraser stroke.
    std::set<std::size_t> eraserHits;
    std::vector<CanvasPoint> eraserPath;
    std::optional<CanvasPoint> eraserCursor;
    bool roundEraser = true;
    // Pending horizontal dimension.
    int dimensionStep = 0;
    std::optional<CanvasPoint> dimensionFirstPoint;
    std::optional<CanvasPoint> dimensionLinePoint;
    std::optional<CanvasPoint> dimensionPreviewEnd;
    // The arc tool's placed points (the arc is made from two).
    std::vector<CanvasPoint> arcPoints;
    double lastChamferAngle = 45.0;
    // Profile tracer: the accepted taps' points and what each hit (element,
    // end; -2 and the circle for a circle point, -1 -1 as filler), and the
    // traced path with the end at which it enters each element.
    bool tracerActive = false;
    std::vector<MachinePoint> tracerPoints;
    std::vector<std::pair<int, int>> tracerTaps;
    std::vector<std::size_t> tracerPath;
    std::vector<int> tracerEntryEnds;
};

// Turns the canvas's pointer events into edits of the drawing by the active
// tool. Events are abstract (canvas pixels, y down), so the desktop widget,
// a touch screen and the tests feed the same stream: a tap, then for a drag
// its start, updates and end; double taps, hover, wheel and pinch apart.
//
// Every change of the drawing takes exactly one undo snapshot before it;
// a gesture that changes nothing takes none. Dialogs asked for by an event
// are queued and opened by `runDeferred`, after the event has returned.
class LatheCadController {
public:
    LatheCadController(LatheDrawing& drawing, LatheCadDialogHost& dialogs, HapticSink& haptics);

    LatheDrawing& drawing() { return m_drawing; }
    const LatheDrawing& drawing() const { return m_drawing; }
    const ControllerState& state() const { return m_state; }
    ControllerState& state() { return m_state; }
    std::vector<MachinePoint>& customSnapPoints() { return m_custom; }
    const std::vector<MachinePoint>& customSnapPoints() const { return m_custom; }

    // The element a select drag moves (whole or by a handle), if any.
    std::optional<std::size_t> draggedElementIndex() const
    {
        if (m_state.draggedElement)
            return m_state.draggedElement;
        if (m_state.draggedHandle)
            return static_cast<std::size_t>(*m_state.draggedHandle / 1000);
        return std::nullopt;
    }

    void setTool(AdvancedDrawingTool tool);
    AdvancedDrawingTool tool() const { return m_state.tool; }
    CanvasCursor cursor() const;

    // --- pointer events --------------------------------------------------------
    void tap(CanvasPoint at);
    void doubleTap(CanvasPoint at);
    void dragStart(CanvasPoint focal, int pointers);
    void dragUpdate(CanvasPoint focal, double scale, int pointers);
    void dragEnd();
    // True when the marker moved (the canvas repaints then).
    bool hover(CanvasPoint at);
    void exit();
    // `scrollDelta` > 0 scrolls the content up (the wheel towards the user).
    void wheel(CanvasPoint at, double scrollDelta);

    // Dialogs waiting to be opened; `runDeferred` opens them in order.
    bool hasDeferred() const { return !m_deferred.empty(); }
    void runDeferred();

    // Short messages for the snack bar.
    std::function<void(const SnackMessage&)> onSnack;
    // The tracer's debug lines (never shown to the user).
    std::function<void(const std::string&)> onDebugLog;
    // After the drawing changed (the canvas repaints, the index is rebuilt).
    std::function<void()> onChanged;

    // The index follows the drawing: call after a change made elsewhere
    // (undo, load, a view change).
    void invalidate() { m_indexValid = false; }
    const SnapIndex& index();

    // --- operations the tools share --------------------------------------------
    CanvasPoint snap(CanvasPoint raw);
    void selectAt(CanvasPoint at);
    // The eraser's trimming of everything the stroke touched.
    void commitEraser();
    bool eraserTouches(const CadElement& element, CanvasPoint at) const;
    void scissorsTap(CanvasPoint raw);
    void snapPointTap(CanvasPoint snapped, CanvasPoint raw);
    bool insertPointOnElement(CanvasPoint snapped);
    // Dimension tool.
    void dimensionFromDrag(CanvasPoint p, CanvasPoint q);
    void finishHorizontalDimension(CanvasPoint tap);
    bool addChamferDimension(CanvasPoint at);
    bool addLineAngleDimension(CanvasPoint at);
    // Tool dialogs' results applied (also what the queued dialogs call).
    void addGroove(CanvasPoint at, const GrooveAnswer& answer);
    void addThread(CanvasPoint at, const ThreadAnswer& answer);
    void addChamfer(CanvasPoint at, const ChamferAnswer& answer);
    void addObliqueLine(CanvasPoint at, const ObliqueLineAnswer& answer);
    // Applies a confirmed value to a dimension's held end; false for a value
    // that does not read or is not above 0.
    bool applyDimensionValue(std::size_t index, int heldEnd, const std::string& text);
    void moveElementBy(std::size_t index, CanvasPoint delta);
    // The selection's box (8 px round its elements), the rotation handle
    // 36 px above it, and the delete handles of the selected element and
    // dimension.
    std::optional<CanvasRect> selectionBox() const;
    std::optional<CanvasPoint> rotationHandlePoint() const;
    std::optional<CanvasPoint> elementDeleteHandle() const;
    std::optional<CanvasPoint> dimensionDeleteHandle() const;
    // Turns the selection about its box's centre; positive turns clockwise
    // on the screen.
    void rotateSelection(double angle);
    void selectByMarquee();
    // Takes back one step a tool holds before it changes the drawing (an
    // arc's placed point, a tracer tap, a dimension's first step); false
    // when none is pending, and the drawing's undo is next.
    bool undoPendingStep();
    bool hasPendingStep() const
    {
        return !m_state.arcPoints.empty() || m_state.tracerActive || m_state.dimensionStep > 0;
    }
    // Profile tracer.
    void traceTap(CanvasPoint snapped, CanvasPoint raw);
    // The traced path becomes the profile's manual chain.
    void confirmTrace();
    void resetTrace();
    void stepBackTrace();
    void clearManualChain();
    void moveElementHandle(int code, CanvasPoint q);

private:
    void changed();
    void defer(std::function<void()> action);
    // After the gesture: asks the tool's dialog at `at`, and adds the answer
    // there unless the user cancelled.
    template <typename Answer>
    void askThenAdd(CanvasPoint at, std::optional<Answer> (LatheCadDialogHost::*ask)(CanvasPoint),
                    void (LatheCadController::*add)(CanvasPoint, const Answer&))
    {
        defer([this, at, ask, add] {
            if (const auto answer = (m_dialogs.*ask)(at))
                (this->*add)(at, *answer);
        });
    }
    void snack(std::string key, int ms, std::vector<std::pair<std::string, std::string>> args = {});
    void clearPointer();
    void commitOnRelease();
    void applyPointerMove(CanvasPoint raw, CanvasPoint p);
    CanvasPoint extensionSnap(CanvasPoint pointer, CanvasPoint anchor);
    CanvasPoint dimensionGuide(CanvasPoint pointer);
    CanvasPoint snapToElementPoint(CanvasPoint q, std::optional<std::size_t> exclude);
    void dragDimension(CanvasPoint pointer);
    void arcToolTap(CanvasPoint p);
    void openLabelDialog(MachinePoint at);
    void editDimensionValue(std::size_t index, int heldEnd);
    void editElement(std::size_t index);
    void eraseLine(std::size_t k, const CadElement& e);
    void eraseCircle(std::size_t k, const CadElement& e);
    void eraseArc(std::size_t k, const CadElement& e);
    void insertElement(std::size_t at, CadElement element);
    void addCustomSnapPoint(MachinePoint m);
    void takePressSnapshot();
    void traceCircleTap(std::size_t circleIndex, CanvasPoint raw);
    std::optional<std::pair<std::size_t, int>> findConnecting(MachinePoint previous,
                                                              MachinePoint current) const;
    void debug(const std::string& line);
    void splitInto(std::size_t index, std::vector<CadElement> pieces);

    LatheDrawing& m_drawing;
    LatheCadDialogHost& m_dialogs;
    HapticSink& m_haptics;
    ControllerState m_state;
    std::vector<MachinePoint> m_custom;
    std::vector<std::function<void()>> m_deferred;
    // The drawing as a select drag found it; an undo step once it moves.
    std::optional<UndoSnapshot> m_pressSnapshot;
    SnapIndex m_index;
    bool m_indexValid = false;
    std::array<double, 7> m_indexKey{};
};

// The groove corners at which the sides walked from `entry` to `exit` start.
std::vector<int> grooveCornerSteps(int entry, int exit);

// The length in a thread's designation ("M20x1.5 L25", "M20x1.5 L=25.0").
std::optional<double> threadLengthFromInfo(const std::string& info);
// The dimension as it stands after the held end is set to show `value`:
// a length moves along Z, a diameter across; a diameter across the axis
// stays symmetric about it.
CadDimension dimensionWithValue(const CadDimension& dimension, int heldEnd, double value);
// The placing tools' changes, shared by the controller and by hosts whose
// dialogs answer after the ask has returned; one undo step each.
void placeGroove(LatheDrawing& drawing, CanvasPoint at, const GrooveAnswer& answer);
void placeThread(LatheDrawing& drawing, CanvasPoint at, const ThreadAnswer& answer);
// A free label at a lathe point, trimmed; false, and no change, for a
// blank text.
bool placeLabel(LatheDrawing& drawing, MachinePoint at, const std::string& text);
// The shortest decimal text that reads back as v, ".0" after a whole number.
std::string shortestDecimal(double v);

}  // namespace dorvilex::lathe_cad

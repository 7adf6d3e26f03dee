#pragma once

#include "app/milling_cad/drawing/MillingRecords.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The state of the two-dimensional milling editor without its screen: the
// drawing, the view mapping with zoom and pan, the tools, snapping, undo and
// the editing operations. Canvas points are logical pixels (y down); the
// millimetre coordinates of each element are the stored truth.
namespace dorvilex::milling_cad {

// Index order matters: labels, hints and the precise entry select by it.
enum class MillingDrawingTool {
    select,
    marquee,
    pan,
    line,
    arc,
    circle,
    rectangle,
    slot,
    dimension,
    freehand,
    eraser,
    scissors,
    snapPoint
};
std::string_view toolName(MillingDrawingTool tool);
std::optional<MillingDrawingTool> toolFromName(std::string_view name);

struct EditorSnapshot {
    std::vector<MillingCadElement> elements;
    Json projectJson;
    std::vector<MillingCadDimension> dimensions;
};

struct CanvasRect {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// A text with its placeholders, for the screen to translate.
struct Message {
    std::string key;
    std::vector<std::pair<std::string, std::string>> args;
    int milliseconds = 4000;
};

// What the editor asks of its surroundings; every hook may be left empty.
struct EditorHooks {
    Translate tr;
    std::function<QDateTime()> now;
    std::function<void(const std::string& line)> log;
    std::function<void(const Message&)> snack;
    std::function<void()> haptic;
    // The arc's second point is placed: ask radius and direction.
    std::function<void(Point start, Point end)> openArcDialog;
    // After every undo snapshot (the drawing changed).
    std::function<void()> changed;
};

// The arc dialog's opening values.
struct ArcDialogValues {
    Point start;
    Point end;
    double chord = 0.0;  // mm
    std::string radiusText;  // chord / 2 + 0.01, two decimals
    std::string minText;  // chord / 2, two decimals
};
enum class ArcDialogAnswer { drawn, invalidRadius, belowMinimum };

class MillingCadEditor {
public:
    MillingCadEditor(double stockWidth, double stockHeight, double stockDepth, EditorHooks hooks);

    // --- document
    double stockWidth, stockHeight, stockDepth;
    MillingCamProject project;
    std::vector<MillingCadElement> elements;
    std::vector<MillingCadDimension> dimensions;
    MillingCartiglio titleBlock;
    int layerCounter = 0;
    std::optional<std::string> drawingId;
    std::optional<std::string> drawingName;
    bool dirty = false;
    std::vector<EditorSnapshot> undoStack;
    std::vector<EditorSnapshot> redoStack;

    // --- selection and tools
    MillingDrawingTool tool = MillingDrawingTool::line;
    std::optional<int> selectedIndex;
    std::set<int> selection;
    std::optional<int> selectedDimension;
    std::optional<std::string> selectedLayerId;
    bool layersPanelOpen = false;
    std::optional<Point> pendingPoint;
    std::optional<Point> cursorPoint;
    std::vector<Point> arcPoints;
    int arcStep = 0;
    std::vector<Point> customSnapPoints;  // mm
    std::optional<Point> lastSnapPoint;
    std::optional<Point> pressPoint;
    bool panMoved = false;
    std::optional<CanvasRect> marqueeRect;
    bool marqueeActive = false;
    bool rotating = false;
    std::optional<Point> rotationPoint;
    std::optional<int> draggedVertex;
    std::optional<int> draggedElement;
    std::optional<Point> lastDragPoint;
    std::set<int> eraserMarks;
    std::vector<Point> eraserStroke;
    std::optional<Point> eraserCursor;
    bool eraserRound = true;

    // --- view
    double zoom = 1.0;
    Point pan{0.0, 0.0};
    std::optional<std::pair<double, double>> canvasSize;
    double scaleX = 1.0, scaleY = 1.0;
    double originX = 60.0, originY = 0.0;
    double gridStep = 5.0;

    static constexpr std::size_t undoLimit = 50;

    Point worldToScreen(Point mm) const { return {originX + mm.u * scaleX, originY - mm.v * scaleY}; }
    Point screenToWorld(Point px) const { return {(px.u - originX) / scaleX, (originY - px.v) / scaleY}; }

    // View fit for a canvas of w × h, then the relayout of every element.
    void layoutView(double w, double h);
    void zoomAbout(Point anchor, double newZoom);
    void zoomIn();
    void zoomOut();
    void resetView();
    void relayoutElements();
    void relayoutElement(MillingCadElement& e) const;

    // --- layers (one per element)
    void addLayerForElement(MillingCadElement& e);
    void rebuildCamLayers();
    void removeElementLayer(const MillingCadElement& e);
    // `hint`: where the layer probably is (layers follow the elements' order).
    void syncLayerFromElement(const MillingCadElement& e, std::size_t hint = 0);

    // --- undo
    void pushUndoSnapshot();
    void markDirty();
    bool canUndo() const { return !undoStack.empty() || !arcPoints.empty() || arcStep > 0; }
    bool canRedo() const { return !redoStack.empty(); }
    void undo();
    void redo();
    EditorSnapshot snapshot() const;
    void applySnapshot(EditorSnapshot s);

    // --- menu and deletion
    void setTool(MillingDrawingTool t);
    bool hasSelection() const { return selectedIndex.has_value() || !selection.empty(); }
    // "delete": clears everything only when nothing at all is selected.
    bool nothingSelected() const { return !hasSelection() && !selectedDimension.has_value(); }
    void clearAll();
    void deleteSelected();
    void deleteOrClear();
    void removeElementAt(int index);
    void selectLayer(const std::optional<std::string>& layerId);

    // --- files' state changes
    void afterSave(const std::string& id, const std::string& name);
    void resetToEmptyDrawing();
    void applyExampleDrawing(const std::string& name);

    // --- gestures
    void press(Point p);
    void release(Point p);
    void dragStart(Point p);
    void dragUpdate(Point p, Point delta);
    void dragEnd(Point p);

    // --- drawing tools
    void toolTap(Point p);
    Point snapPointer(Point p);
    std::vector<Point> snapTargets(const MillingCadElement& e) const;
    // Places `q` with the line, arc, circle, rectangle or slot tool; false
    // for the other tools.
    bool placeToolPoint(Point q);
    void placeLinePoint(Point q);
    // A rectangle or a slot: corner to corner, or end to end with the slot's half width.
    void placeTwoPointShape(Point q, ElementType type, std::optional<double> arcRadius = std::nullopt);
    void placeCirclePoint(Point q);
    void placeArcPoint(Point q);
    bool buildArc(Point s, Point e, bool cw, double radiusMm);
    void addElement(MillingCadElement e);
    void weldEndpoints(MillingCadElement& e) const;
    std::vector<std::size_t> weldIndices(const MillingCadElement& e) const;
    ArcDialogValues arcDialogValues(Point start, Point end) const;
    ArcDialogAnswer confirmArcDialog(const ArcDialogValues& values, const std::string& radiusText,
                                     bool clockwise);
    void cancelArcDialog();
    // The X and Y texts the precise entry opens with.
    std::pair<std::string, std::string> preciseEntryTexts() const;
    // False when either text is not a number (nothing drawn).
    bool applyPreciseEntry(const std::string& xText, const std::string& yText);
    MillingCadElement newToolElement(ElementType type) const;

    // --- editing
    bool hitTestElement(const MillingCadElement& e, Point p) const;
    bool hitTestDimension(const MillingCadDimension& d, Point p) const;
    void selectAt(Point p);
    std::optional<int> vertexHandleAt(Point p) const;
    std::optional<int> elementAt(Point p) const;
    void moveElement(int index, Point delta);
    void moveSelection(Point delta);
    Point snapDraggedVertex(Point p, int elementIndex);
    void dragVertex(int vertexId, Point p);
    void rotateSelection(double angle);
    void rotateElement(MillingCadElement& e, Point centre, double angle) const;
    std::optional<CanvasRect> selectionFrame() const;
    std::optional<Point> rotationHandle() const;
    void beginMarquee(Point p);
    void updateMarquee(Point p);
    bool elementTouchesRect(const MillingCadElement& e, const CanvasRect& r) const;
    void beginEraserStroke(Point p);
    void extendEraserStroke(Point p);
    bool eraserRoundHits(const MillingCadElement& e, Point p) const;
    bool eraserBoxHits(const MillingCadElement& e, const CanvasRect& box) const;
    void applyEraser();
    bool splitAt(Point p);
    void toggleCustomSnapPoint(Point p);

    std::string tr(const std::string& key) const { return m_hooks.tr ? m_hooks.tr(key) : key; }
    QDateTime now() const { return m_hooks.now ? m_hooks.now() : QDateTime::currentDateTime(); }
    EditorHooks& hooks() { return m_hooks; }
    // The hooks' translation, or the key itself without one.
    Translate translator() const
    {
        return m_hooks.tr ? m_hooks.tr : Translate([](const std::string& key) { return key; });
    }

private:
    void snack(Message m) const;
    void haptic() const;
    void addSnapPointMm(Point mm);
    void insertElementAt(int index, MillingCadElement e);
    std::vector<Point> toMm(const std::vector<Point>& canvas) const;
    // No element, no dimension and nothing selected (no undo step).
    void clearDrawing();
    // A two-tap tool's tap: the first is kept as the pending point and gives
    // none, the second gives the first.
    std::optional<Point> secondTap(Point q);
    // Undo and redo: the last snapshot of `from` comes back, the drawing as it
    // is goes onto `to`.
    void stepBack(std::vector<EditorSnapshot>& from, std::vector<EditorSnapshot>& to);

    EditorHooks m_hooks;
};

// The status bar's readout of one element: its label key (or type name) and measure.
struct ElementReadout {
    std::string labelKey;  // a translation key, or the raw type name when `plainName`
    bool plainName = false;
    std::string measure;
};
ElementReadout elementReadout(const MillingCadElement& e);
std::string toolLabelKey(MillingDrawingTool tool);
std::string toolHintKey(MillingDrawingTool tool, bool arcStarted);

}  // namespace dorvilex::milling_cad

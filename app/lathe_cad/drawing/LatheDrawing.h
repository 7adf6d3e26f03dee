#pragma once

#include "app/cad/records/ContourSegment.h"
#include "app/cad/records/DrawingFields.h"
#include "app/lathe_cad/drawing/CadRecords.h"
#include "app/lathe_cad/drawing/Cartiglio.h"
#include "app/lathe_cad/drawing/LatheView.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::lathe_cad {

using cad::ContourSegment;

// One undo step: the drawing as it was. Threads are part of it, so undoing
// and opening another drawing never mixes two drawings' annotations.
struct UndoSnapshot {
    std::vector<CadElement> elements;
    CadProfile profile;
    std::vector<CadDimension> dimensions;
    std::vector<CadThread> threads;
};

// The contour of a drawing, and the arcs left out of it because they cross
// the spindle axis (a turned profile cannot pass through it).
struct ContourBuild {
    std::vector<ContourSegment> segments;
    std::vector<std::size_t> arcsAcrossAxis;  // element indices
};

// The snapshot of a drawing handed between the editor, the store, the
// recovery file and the screen that opened the editor.
struct LatheRecoveryRecord : cad::DrawingContent {
    std::vector<ContourSegment> segments;
    std::vector<CadDimension> dimensions;
    std::vector<CadThread> threads;
    double rawDiameter = 0.0;
    double rawLength = 0.0;
    std::optional<std::string> programText;
    std::optional<double> boreDiameter;
};

// The drawing the lathe CAD editor edits, without any screen: its records,
// the view it is seen in, the selection, undo and redo, and the operations
// every editing tool goes through. The editor screen owns one and keeps the
// snack bars and dialogs; the tools of the editor's controller call in here.
class LatheDrawing {
public:
    LatheDrawing(double rawDiameter, double rawLength, Translate tr = {});

    std::vector<CadElement> elements;
    std::vector<CadDimension> dimensions;
    std::vector<CadThread> threads;
    CadProfile profile;
    double rawDiameter;
    double rawLength;
    std::optional<double> boreDiameter;
    double partWidthL;
    double partDepthP;
    double partHeightH = 30.0;
    double chamferAngle = 45.0;  // degrees, for new chamfers
    Cartiglio titleBlock;
    LatheView view;
    int layerCounter = 0;

    std::optional<std::size_t> selectedIndex;
    std::vector<std::size_t> selectedSet;
    std::optional<std::size_t> selectedDimension;
    std::optional<std::string> selectedLayerId;
    std::vector<std::size_t> confirmedPath;
    std::vector<int> confirmedEntryEnds;
    std::optional<MachinePoint> lastPoint;
    std::optional<std::string> drawingId;
    std::optional<std::string> drawingName;
    bool hasUnsavedChanges = false;

    std::deque<UndoSnapshot> undoStack;
    std::deque<UndoSnapshot> redoStack;
    static constexpr std::size_t maxUndo = 50;
    // Runs after every recorded change (the editor restarts its auto-save).
    std::function<void()> onChanged;

    const Translate& translate() const { return m_tr; }

    // --- layers -------------------------------------------------------
    // Per element, whether its layer is hidden: a hidden element is neither
    // painted nor snapped to. Cheap while no layer is hidden.
    std::vector<bool> hiddenElements() const;
    // Gives the element a new layer record in the profile (none for a
    // freehand or eraser stroke). `reconnect` false leaves the connections
    // for one recompute after a batch.
    void layerFromElement(CadElement& element, bool reconnect = true);
    // One layer per element, in drawing order; the manual chain stays.
    void rebuildLayers();
    void syncLayerFromElement(const CadElement& element);

    // --- view ------------------------------------------------------------
    // Fits the view to the canvas and recomputes every canvas point.
    void updateViewport(CanvasSize size);
    void reprojectElements();
    void reproject(CadElement& element) const;
    std::optional<CanvasPoint> elementEndpoint(const CadElement& element, int which) const;
    CanvasPoint zoomFocus() const;

    // --- contour ---------------------------------------------------------
    ContourBuild buildContourSegments() const;

    // --- adding ----------------------------------------------------------
    static CadElement elementFromSegment(const ContourSegment& segment);
    // Appends the record's segments as elements (no layers) and its
    // dimensions and threads.
    void importSegments(const LatheRecoveryRecord& record);
    // Appends, gives a layer, welds the ends onto the drawn ones within 0.5 mm
    // and remembers the last point.
    void addElement(CadElement element);
    void weldEndpoints(std::size_t index);
    // An arc through two canvas points (`clockwise` as the user sees it).
    // False when the radius is shorter than half the chord.
    bool addArcByRadius(CanvasPoint start, CanvasPoint end, bool clockwise, double radiusMm);
    // A circle about `anchor` (circle tool) or an axis-aligned line from it.
    void addLineOrCircleFromAnchor(CanvasPoint anchor, CanvasPoint point, bool circleTool);

    // --- removing --------------------------------------------------------
    // Dimension, else the marquee set, else the selected element; false when
    // nothing was selected (and then no undo step).
    bool deleteSelection();
    void removeElementAt(std::size_t index);
    void removeLayerOf(const CadElement& element);
    void clearAll();
    // The canvas box of every point and every arc's whole circle, grown by
    // 32 px; none for an empty drawing.
    struct Box {
        double left, top, right, bottom;
    };
    std::optional<Box> drawingBounds() const;

    // --- undo --------------------------------------------------------------
    UndoSnapshot snapshot() const;
    void pushUndo();
    // Records `before`, taken earlier, as the state before a change that is
    // only now known to happen (a drag that moved something).
    void pushUndo(UndoSnapshot before);
    bool applyUndo();
    bool applyRedo();

    // --- whole drawings ----------------------------------------------------
    // Replaces the drawing by the record's (elements from the raw elements,
    // else from the segments; profile from its JSON, else rebuilt). Lines of
    // the log go to `log`. No undo step.
    void restore(const LatheRecoveryRecord& record, const std::function<void(const std::string&)>& log = {});
    // The record of the drawing as it stands (no image, no program).
    LatheRecoveryRecord record() const;
    // Empties everything a new drawing must not inherit: elements,
    // dimensions, threads, undo and redo, selection, the profile's layers and
    // manual chain, the title block, the drawing's id and name.
    void resetForNewDrawing();
    // The sample shaft on Ø30 × 58, named by `sampleName`.
    void loadSample(const std::string& sampleName, const std::function<void(const std::string&)>& log = {});

private:
    void applySnapshot(UndoSnapshot snapshot);
    // The drawing as it is goes onto `to`, the last of `from` comes back;
    // false when `from` is empty.
    bool stepBack(std::deque<UndoSnapshot>& from, std::deque<UndoSnapshot>& to);
    void clearSelection();

    Translate m_tr;
};

// The point that makes the segment from `a` horizontal (along Z) or
// vertical; a tie gives horizontal.
CanvasPoint pickAxisAlignedPoint(CanvasPoint a, CanvasPoint b);
// The machine-point indices that count as an element's ends.
std::vector<std::size_t> endpointIndices(const CadElement& element);

}  // namespace dorvilex::lathe_cad

#pragma once

#include "app/lathe_cad/drawing/LatheDrawing.h"
#include "app/lathe_cad/editing/SnapIndex.h"

#include <optional>
#include <string>
#include <vector>

namespace dorvilex::lathe_cad {

// Capture radii in canvas pixels: multiples of 22 px, the same at any zoom.
inline constexpr double kSnapBase = 22.0;

// v rounded to a multiple of `step` (halves away from zero); 0 for a step
// that is not above 0.
double snapToStep(double value, double step);
// The step of free snapping, in mm.
inline double snapStepMm() { return 1.0; }

// The points of an element that other geometry snaps to.
std::vector<CanvasPoint> snapPointsOf(const CadElement& element);

struct SnapRequest {
    CanvasPoint pointer;
    bool arcTool = false;  // element points capture from twice as far
    bool dimensionTool = false;  // mirrored points count too
};

// The outcome of one snap: the point to use, the label shown beside the
// marker, and whether the marked target was set (a point) or cleared (none).
struct SnapOutcome {
    CanvasPoint point;
    std::string label;
    bool writesTarget = false;
    std::optional<CanvasPoint> target;
};

// Snaps the pointer to the stock's corners, the drawn points, mirrored and
// custom points, the stock's lines and the axis, alignments, and finally the
// 1 mm step, the first that captures it winning.
SnapOutcome snapPoint(const LatheDrawing& drawing, const SnapIndex& index,
                      const std::vector<MachinePoint>& customSnapPoints, const SnapRequest& request);

}  // namespace dorvilex::lathe_cad

#pragma once

#include "app/cnc/contour/ContourElement.h"
#include "app/cnc/contour/Regions.h"
#include "app/milling_cad/drawing/MillingRecords.h"

#include <optional>
#include <string>
#include <vector>

// What a milling layer's shape is as a path the tool follows: its lines and
// arcs in the drawing's millimetres (Y up), open or closed, and, for a
// pocket, the closed outline the pocket is cleared inside.
namespace dorvilex::milling_cam {

using cnc::ContourElement;
using cnc::PlanePoint;

// Chords of a pocket's arcs stay this close to them (mm), near the
// program's thousandth: finer would only add lines.
inline constexpr double kPocketChordTolerance = 0.002;

struct LayerPath {
    std::vector<ContourElement> elements;
    bool closed = false;
};

// Why a layer's shape cannot be made into a path.
enum class ShapeFault { none, noRadius, arcEndsOffRadius, notClosed };

struct LayerShape {
    LayerPath path;
    ShapeFault fault = ShapeFault::none;
};

// The layer's outline, in the direction it is cut: a line and a freehand
// path open from their first point; an arc from its start to its end the
// way the drawing shows it; a rectangle, a circle and a slot closed and
// clockwise (with the tool on the left, outside them); a polygon closed in
// the order of its vertices. Fewer points than the type needs give no
// elements.
LayerShape layerShape(const milling_cad::MillingCamLayer& layer);

// An arc layer's turn as seen from +Z in the drawing (Y up). The stored
// flag says the arc was drawn with a negative sweep on the canvas, whose y
// points down: on the drawing that is counter-clockwise.
bool arcLayerCounterClockwise(const milling_cad::MillingCamLayer& layer);

// The closed path as one ring of points, its arcs cut into chords that
// touch them and stand off them by at most `tolerance`; none for an open
// path.
std::optional<cnc::Polyline> closedOutline(const LayerPath& path, double tolerance);

// True when every point of `inner` lies inside `outer` (odd crossings).
bool ringInside(const cnc::Polyline& inner, const cnc::Polyline& outer);

// The path started from the middle of its longest line (else of its first
// element), so the tool can join and leave it along a straight stretch.
LayerPath startedMidway(const LayerPath& closed);

}  // namespace dorvilex::milling_cam

#pragma once

#include "app/lathe_cad/drawing/LatheView.h"
#include "app/lathe_cad/editing/SnapIndex.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace dorvilex::lathe_cad {

// Canvas tolerances in pixels; a distance hits only when strictly below.
inline constexpr double kElementHitPx = 20.0;
inline constexpr double kHandleHitPx = 22.0;

double distanceToSegment(CanvasPoint p, CanvasPoint a, CanvasPoint b);

// A piece of the circle round `c` of `r` pixels (`radiusMm` in the drawing)
// from canvas angle `start` to `end`, turning as `clockwise` says; its
// colour, width and machine points are the caller's.
CadElement arcPiece(CanvasPoint c, double r, double start, double end, bool clockwise, double radiusMm);

// Whether p lies on the element (an arc counts its whole circle, a circle
// also its centre, a groove its walls and bottom but not its mouth).
bool hitsElement(const CadElement& element, CanvasPoint p, double scaleX);
// The topmost element under p; through the index when one is given.
std::optional<std::size_t> hitTestElement(const std::vector<CadElement>& elements, CanvasPoint p,
                                          double scaleX, const SnapIndex* index = nullptr);
bool hitTestDimension(const CadDimension& dimension, const LatheView& view, CanvasPoint p);
// The vertex handle under p with the select tool: element × 1000 + point.
std::optional<int> hitTestGrooveCorner(const std::vector<CadElement>& elements, CanvasPoint p,
                                       bool selectTool);

}  // namespace dorvilex::lathe_cad

#pragma once

#include "app/cnc/geometry/PlanePoint.h"

#include <optional>

namespace dorvilex::cad {

using cnc::PlanePoint;

// The circle through an arc's start, a point on it and its end, with the
// angles (degrees, in [0, 360)) it runs counter-clockwise between, as DXF
// arcs do. Nothing when the three points lie on one line.
struct DxfArc {
    PlanePoint centre;
    double radius = 0.0;
    double startDeg = 0.0;
    double endDeg = 0.0;
};

std::optional<DxfArc> arcThroughThreePoints(PlanePoint p0, PlanePoint p1, PlanePoint p2);

}  // namespace dorvilex::cad

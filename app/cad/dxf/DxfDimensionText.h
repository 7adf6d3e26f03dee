#pragma once

#include "app/cad/dxf/DxfDrawing.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dorvilex::cad {

// A LINE on an annotation layer, in file order.
struct DxfSegment {
    PlanePoint start;
    PlanePoint end;
};

// A TEXT or MTEXT on an annotation layer, as written (not trimmed).
struct DxfAnnotationText {
    PlanePoint position;
    std::string text;
};

struct DxfCircle {
    PlanePoint centre;
    double radius = 0.0;
};

// A dimension read back out of loose lines and texts: DimDiam [far end, near
// end], DimRadius [centre, point on the arc, near end], DimLinear [first
// measured point, second, point on the dimension line].
struct DxfRebuiltDimension {
    DxfRecordType type = DxfRecordType::DimLinear;
    std::uint8_t pointCount = 0;
    std::array<PlanePoint, 3> pts{};
    std::optional<std::string> label;
};

// Rebuilds the dimensions another program exploded into annotation lines and
// texts: radius and diameter texts first, then dimension lines with two
// extension lines, then lines drawn in two halves, then single measured
// lines. A line or text taken by one rule is seen by no later one, so the
// order of the rules and of the items decides. Never fails; gives nothing
// once `cancelled` says true (asked now and then from the calling thread).
std::vector<DxfRebuiltDimension> parseDxfDimensionText(std::span<const DxfSegment> segments,
                                                       std::span<const DxfAnnotationText> texts,
                                                       std::optional<PlanePoint> centre,
                                                       std::span<const DxfCircle> circles,
                                                       const std::function<bool()>& cancelled = {});

// Where a rebuilt linear dimension from a to b puts its dimension line for a
// text at t: at the text when the text lies 3 or more off the line, else 12
// off the middle on the side away from the drawing's centre.
PlanePoint dimensionLabelPosition(PlanePoint a, PlanePoint b, PlanePoint t, std::optional<PlanePoint> centre);

}  // namespace dorvilex::cad

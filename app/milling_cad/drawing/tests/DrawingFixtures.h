#pragma once

#include "app/milling_cad/drawing/MillingCadEditor.h"
#include "app/milling_cad/drawing/MillingRecords.h"

#include <optional>
#include <utility>
#include <vector>

namespace dorvilex::milling_cad::testing {

inline MillingCadDimension dimension(Point start, Point end, double value)
{
    MillingCadDimension d;
    d.start = start;
    d.end = end;
    d.value = value;
    return d;
}

// An element of `type` through the points in mm (and the radius of an arc,
// circle or slot), laid out on the editor's canvas and added as drawn.
inline void addElement(MillingCadEditor& ed, ElementType type, std::vector<Point> mm,
                       std::optional<double> radius = std::nullopt)
{
    MillingCadElement e;
    e.type = type;
    e.machineCoords = std::move(mm);
    e.arcRadius = radius;
    ed.relayoutElement(e);
    ed.addElement(std::move(e));
}

inline Point plus(Point a, Point b) { return {a.u + b.u, a.v + b.v}; }

}  // namespace dorvilex::milling_cad::testing

#pragma once

#include "app/milling_cad/drawing/MillingRecords.h"

namespace dorvilex::milling_cad::testing {

inline MillingCadDimension dimension(Point start, Point end, double value)
{
    MillingCadDimension d;
    d.start = start;
    d.end = end;
    d.value = value;
    return d;
}

inline Point plus(Point a, Point b) { return {a.u + b.u, a.v + b.v}; }

}  // namespace dorvilex::milling_cad::testing

#pragma once

#include "app/milling/machine/MillingTooling.h"

namespace dorvilex::milling::testing {

// An end mill record of those sizes, in mm.
inline MillingTool endMill(int number, double diameter, double length, double fluteLength)
{
    MillingTool mill;
    mill.number = number;
    mill.type = MillingToolType::endMill;
    mill.diameter = diameter;
    mill.length = length;
    mill.fluteLength = fluteLength;
    return mill;
}

// The D10 end mill the runner, panel and view tests cut with: 75 mm long
// with 25 mm of flutes, as T1.
inline MillingTool tenMillimetreEndMill() { return endMill(1, 10, 75, 25); }

}  // namespace dorvilex::milling::testing

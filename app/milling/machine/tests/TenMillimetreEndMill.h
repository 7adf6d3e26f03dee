#pragma once

#include "app/milling/machine/MillingTooling.h"

namespace dorvilex::milling::testing {

// The D10 end mill the runner, panel and view tests cut with: 75 mm long
// with 25 mm of flutes, as T1 unless told.
inline MillingTool tenMillimetreEndMill(int number = 1)
{
    MillingTool mill;
    mill.number = number;
    mill.type = MillingToolType::endMill;
    mill.diameter = 10;
    mill.length = 75;
    mill.fluteLength = 25;
    return mill;
}

}  // namespace dorvilex::milling::testing

#pragma once

#include "app/milling/machine/MillingState.h"

namespace dorvilex::milling::testing {

// A cutter of the tests, 75 mm long with 25 mm of flutes.
inline MillingTool testCutter(int number, MillingToolType type, double diameter, double cornerRadius = 0.0)
{
    return {.number = number,
            .description = {},
            .type = type,
            .diameter = diameter,
            .length = 75,
            .cornerRadius = cornerRadius,
            .fluteLength = 25};
}

// Tool `number` of the table in the spindle, which turns clockwise.
inline void spinTool(MillingState& state, int number)
{
    state.toolManager().prepareTool(number);
    state.toolManager().loadPendingTool();
    state.spindle().startCW();
}

// `tool` in the table and in the spindle, which turns clockwise.
inline void mountCutter(MillingState& state, const MillingTool& tool)
{
    state.toolManager().upsertTool(tool);
    spinTool(state, tool.number);
}

}  // namespace dorvilex::milling::testing

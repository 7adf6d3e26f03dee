#include "app/lathe/view_sync/ToolNominals.h"

#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {

int clearToolNominals(LatheState& state, const std::function<void(int turret)>& saveLibrary)
{
    int changed = 0;
    for (int channel = 1; channel <= 2; ++channel) {
        Turret& turret = state.toolTable.turret(channel);
        std::vector<LatheTool> measured;
        for (const LatheTool& tool : turret.tools())
            if (!tool.nominalKey.empty())
                measured.push_back(tool);
        for (LatheTool tool : measured) {
            tool.nominalKey.clear();
            tool.baseGeometryX = 0.0;
            tool.baseGeometryZ = 0.0;
            if (turret.installTool(tool.toolNumber, tool) > 0)
                ++changed;
        }
        if (!measured.empty()) {
            if (saveLibrary)
                saveLibrary(channel);
            state.toolTable.changed();
        }
    }
    if (changed > 0) {
        state.scheduleSave();
        state.notifyOrDefer();
    }
    return changed;
}

}  // namespace dorvilex::lathe

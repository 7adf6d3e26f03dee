#include "app/lathe/view_sync/ToolNominals.h"

#include "app/lathe/machine/LatheState.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe {

std::string_view mountFamilyTag(const LatheTool& tool) { return familyTag(tool.mountFamily()); }

int applyToolNominals(LatheState& state, int channel, const std::vector<ToolNose>& noses, double carX,
                      double carZ, const std::function<void(int turret)>& saveLibrary)
{
    channel = channel == 2 ? 2 : 1;
    const ChannelRig& rig = state.rig(channel);
    if (!rig.workZeroFrame)
        return 0;
    Turret& turret = state.toolTable.turret(channel);
    int changed = 0;
    for (const ToolNose& nose : noses) {
        const auto& tools = turret.tools();
        const auto it = std::find_if(tools.begin(), tools.end(),
                                     [&nose](const LatheTool& t) { return t.toolNumber == nose.slot; });
        if (it == tools.end() || it->glbToolId.empty())
            continue;
        const double x = nose.rMM - carX;
        const double z = nose.zMM - (rig.zLongOffset + carZ);
        if (!std::isfinite(x) || !std::isfinite(z) || std::abs(x) > 2000.0 || std::abs(z) > 3000.0)
            continue;
        const std::string key = it->geometryCacheKey(channel);
        if (it->nominalKey == key && std::abs(it->baseGeometryX - x) < 0.005
            && std::abs(it->baseGeometryZ - z) < 0.005)
            continue;
        const int number = it->toolNumber;
        if (turret.updateTool(number, it->applyMeasuredGeometry(key, x, z)))
            ++changed;
    }
    if (changed > 0) {
        if (saveLibrary)
            saveLibrary(channel);
        state.toolTable.changed();
        state.saving.scheduleSave();
        state.notifyOrDefer();
    }
    return changed;
}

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
            if (turret.updateTool(tool.toolNumber, tool))
                ++changed;
        }
        if (!measured.empty()) {
            if (saveLibrary)
                saveLibrary(channel);
            state.toolTable.changed();
        }
    }
    if (changed > 0) {
        state.saving.scheduleSave();
        state.notifyOrDefer();
    }
    return changed;
}

}  // namespace dorvilex::lathe

// Putting a full project on the lathe.
#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/project/LatheProjectCodec.h"

#include <cmath>

namespace dorvilex::lathe::project {

namespace {

// At most six entries of three numbers each; shorter entries, and a number
// no entry has, leave the table as it was.
void fillOffsets(WorkOffsetTable& table, const std::vector<StoredOffset>& offsets)
{
    for (std::size_t i = 0; i < offsets.size() && i < WorkOffsetTable::kCount; ++i) {
        const StoredOffset& o = offsets[i];
        if (o.size() < 3)
            continue;
        table.setOffsetAt(static_cast<int>(i), {o[0], o[1], o[2]});
    }
}

bool positive(double v) { return std::isfinite(v) && v > 0.0; }

// Everything the project puts on the machine, worked out before the machine
// is touched.
struct ApplyPlan {
    Turret turret1;
    Turret turret2;
    WorkOffsetTable offsets1;
    WorkOffsetTable offsets2;
    std::optional<JawConfiguration> jaws;
};

ApplyPlan planFor(const LatheState& state, const LatheProject& p)
{
    ApplyPlan plan{Turret(state.text()), Turret(state.text()), state.rig(1).workOffsets,
                   state.rig(2).workOffsets, std::nullopt};
    // Turret 1 moves a tool whose number is taken to the first free one;
    // turret 2 replaces the tool of that number and refuses numbers outside 1..99.
    for (const LatheTool& tool : p.tools)
        plan.turret1.addTool(tool);
    for (const LatheTool& tool : p.toolsChannel2)
        plan.turret2.installTool(tool.toolNumber, tool);
    fillOffsets(plan.offsets2, p.workOffsets2);
    if (!p.workOffsets2.empty())
        plan.offsets2.selectByNumber(p.activeWorkOffset2);
    fillOffsets(plan.offsets1, p.workOffsets);
    plan.offsets1.selectByNumber(p.activeWorkOffset);
    if (p.jawConfiguration)
        plan.jaws = JawConfiguration::fromJson(*p.jawConfiguration);
    return plan;
}

}  // namespace

void LatheProjectCodec::apply(LatheState& state, const LatheProject& p) const
{
    ApplyPlan plan = planFor(state, p);

    const LatheState::NotificationHold hold(state);
    WorkpieceOptions options;
    options.machineType = p.machine.type;
    options.isTubolare = p.workpiece.isTubolare;
    options.innerDiameter = p.workpiece.innerDiameter;
    options.isInternalGrip = p.workpiece.isInternalGrip;
    options.gripLength = p.machine.gripLength;
    options.lunghezzaBussola = p.machine.lunghezzaBussola;
    options.margineBussola = p.machine.margineBussola;
    options.sporgenzaBussola = p.machine.sporgenzaBussola;
    options.workingDistance = p.machine.workingDistance;
    state.setWorkpiece(p.workpiece.diameter, p.workpiece.length, options);

    const int material = static_cast<int>(p.workpiece.materialType);
    m_services.debugLog("📦 ProjectManager: Caricamento materiale dal progetto: " + std::to_string(material)
                        + " (index: " + std::to_string(material) + ")");
    state.setMaterialType(1, p.workpiece.materialType);
    m_services.debugLog("📦 ProjectManager: Materiale impostato su latheState: "
                        + std::to_string(static_cast<int>(state.rig(1).stock.material)));

    if (p.isInch)
        state.setInch();
    else
        state.setMetric();
    state.setTailstockType(p.machine.tailstockType);
    if (plan.jaws)
        state.setJawConfiguration(*plan.jaws);
    if (positive(p.chuck.grip1Diameter))
        state.setChuckGripDiameter(Spindle::main, p.chuck.grip1Diameter);
    state.setWorkpieceZOffset(1, p.chuck.workpieceZOffset);

    const LatheProject::Workpiece2& w2 = p.workpiece2;
    if (positive(w2.diameter) && positive(w2.length)) {
        StockSetup part;
        part.radius = w2.diameter / 2.0;
        part.length = w2.length;
        part.tubular = w2.isTubolare;
        part.innerDiameter = w2.innerDiameter;
        part.gripLength = w2.gripLength;
        part.internalGrip = w2.isInternalGrip;
        state.setSubSpindlePart(part);
        state.setMaterialType(2, w2.materialType);
        state.setWorkpieceZOffset(2, w2.workpieceZOffset);
    } else {
        state.removeSubSpindlePart();
    }
    state.setSubJawKitIndex(w2.jawKitIndex);
    if (positive(w2.grip2Diameter))
        state.setChuckGripDiameter(Spindle::sub, w2.grip2Diameter);

    state.rig(2).workOffsets = plan.offsets2;
    state.toolTable.turret(1) = std::move(plan.turret1);
    state.toolTable.turret(2) = std::move(plan.turret2);
    state.toolTable.changed();
    // Both library files follow the loaded turrets, an emptied one too: a
    // file left as it was would bring the old tools back on the next start.
    state.saveToolLibrary(1);
    state.saveToolLibrary(2);
    state.rig(1).workOffsets = plan.offsets1;

    state.setProgramText(1, p.channel1Code);
    state.setProgramText(2, p.channel2Code);
    state.clearToolPath();
    state.resetToRawStock();
    if (p.chuck.clamped)
        state.clampChuck1();
    else
        state.clampChuck(false);
    state.setSetupName(p.name);
    state.scheduleSave();
    state.markSetupChanged();
}

}  // namespace dorvilex::lathe::project

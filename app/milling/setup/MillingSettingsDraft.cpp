#include "app/milling/setup/MillingSettingsDraft.h"

#include "app/core/base/BlankText.h"
#include "app/core/base/NumberText.h"
#include "app/milling/machine/MillingState.h"

namespace dorvilex::milling::setup {

MillingSettingsDraft MillingSettingsDraft::load(const MillingState& state)
{
    const MillingMachineConfig& c = state.machineConfig();
    MillingSettingsDraft d;
    d.machineName = c.machineName;
    d.controlName = c.controlName;
    d.units = state.unitSystem();
    d.travelX = core::formatFixed(c.travelX, 0);
    d.travelY = core::formatFixed(c.travelY, 0);
    d.travelZ = core::formatFixed(c.travelZ, 0);
    d.hasAAxis = c.hasAAxis;
    d.hasBAxis = c.hasBAxis;
    d.maxSpindleRpm = core::formatFixed(c.maxSpindleRpm, 0);
    d.maxFeedRate = core::formatFixed(c.maxFeedRate, 0);
    d.rapidRate = core::formatFixed(c.rapidRate, 0);
    d.toolSlots = std::to_string(c.maxTools);
    d.toolChange = c.toolChangeType;
    return d;
}

std::optional<Refusal> MillingSettingsDraft::save(MillingState& state,
                                                  const std::string& defaultMachineName) const
{
    MillingMachineConfig c = state.machineConfig();
    const std::string name = std::string(core::trimmedBlanks(machineName));
    const std::string control = std::string(core::trimmedBlanks(controlName));
    c.machineName = name.empty() ? defaultMachineName : name;
    c.controlName = control.empty() ? "KWM" : control;
    c.travelX = readNumber(travelX, 500.0);
    c.travelY = readNumber(travelY, 400.0);
    c.travelZ = readNumber(travelZ, 300.0);
    c.maxSpindleRpm = readNumber(maxSpindleRpm, 12000.0);
    c.maxFeedRate = readNumber(maxFeedRate, 10000.0);
    c.rapidRate = readNumber(rapidRate, 15000.0);
    c.maxTools = readWhole(toolSlots, 20);
    if (auto refusal = checkTravels(c.travelX, c.travelY, c.travelZ))
        return refusal;
    if (auto refusal = checkToolSlots(c.maxTools))
        return refusal;
    c.hasAAxis = hasAAxis;
    c.hasBAxis = hasBAxis;
    c.toolChangeType = toolChange;
    state.placement().applyMachineConfig(c);
    if (units == MillingUnitSystem::metric)
        state.setUnitSystem(MillingUnitSystem::metric);
    else
        state.setUnitSystem(MillingUnitSystem::inch);
    return std::nullopt;
}

}  // namespace dorvilex::milling::setup

/*
 * Moves the machine settings between the live state and an editable form. Loading reads the
 * configuration and the unit system from separate places in the state. Saving edits a copy of the
 * configuration and hands it over only when the limits pass, with the units set last.
 */
#include "app/milling/setup/MillingSettingsDraft.h"

#include "app/core/base/BlankText.h"
#include "app/milling/machine/MillingState.h"

namespace dorvilex::milling::setup {

MillingSettingsDraft MillingSettingsDraft::load(const MillingState& state)
{
    const MillingMachineConfig& c = state.machineConfig();
    MillingSettingsDraft d;
    d.machineName = c.machineName;
    d.controlName = c.controlName;
    d.units = state.unitSystem();
    d.loadLimits(c);
    d.hasAAxis = c.hasAAxis;
    d.hasBAxis = c.hasBAxis;
    return d;
}

std::optional<Refusal> MillingSettingsDraft::save(MillingState& state,
                                                  const std::string& defaultMachineName) const
{
    // Starting from the current configuration keeps values this form has no field for, such as the
    // axis letters.
    MillingMachineConfig c = state.machineConfig();
    const std::string name = std::string(core::trimmedBlanks(machineName));
    const std::string control = std::string(core::trimmedBlanks(controlName));
    c.machineName = name.empty() ? defaultMachineName : name;
    c.controlName = control.empty() ? "KWM" : control;
    // A refusal returns before the state is touched, so neither configuration nor units are half
    // applied.
    if (auto refusal = applyLimits(c))
        return refusal;
    c.hasAAxis = hasAAxis;
    c.hasBAxis = hasBAxis;
    state.placement().applyMachineConfig(c);
    if (units == MillingUnitSystem::metric)
        state.setUnitSystem(MillingUnitSystem::metric);
    else
        state.setUnitSystem(MillingUnitSystem::inch);
    return std::nullopt;
}

}  // namespace dorvilex::milling::setup

#pragma once

#include "app/milling/machine/MillingTypes.h"
#include "app/milling/setup/MachineLimitsDraft.h"
#include "app/milling/setup/SetupFields.h"

#include <optional>
#include <string>

namespace dorvilex::milling {
class MillingState;
}

namespace dorvilex::milling::setup {

// The machine settings page's form: names, units, travels, the rotary axes,
// limits, slots and tool change. Applied together on save.
struct MillingSettingsDraft : MachineLimitsDraft {
    std::string machineName = "CNC Mill";
    std::string controlName = "KWM";
    MillingUnitSystem units = MillingUnitSystem::metric;
    bool hasAAxis = false;
    bool hasBAxis = false;

    // The units are the machine's own, not those inside its configuration.
    static MillingSettingsDraft load(const MillingState& state);
    // The factory values; nothing reaches the machine before save.
    void factoryReset() { *this = MillingSettingsDraft{}; }

    // Applies the form, then the units. An empty machine name becomes
    // `defaultMachineName`, an empty control name "KWM".
    std::optional<Refusal> save(MillingState& state, const std::string& defaultMachineName) const;
};

}  // namespace dorvilex::milling::setup

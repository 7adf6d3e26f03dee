#pragma once

#include "app/milling/machine/MillingMachineConfig.h"
#include "app/milling/setup/SetupFields.h"

#include <optional>
#include <string>

namespace dorvilex::milling::setup {

// The fields the axes page and the machine settings page both edit: the
// travels, the spindle and feed limits, the tool slots and the tool change.
struct MachineLimitsDraft {
    std::string travelX = "500", travelY = "400", travelZ = "300";
    std::string maxSpindleRpm = "12000", maxFeedRate = "10000", rapidRate = "15000";
    std::string toolSlots = "50";
    ToolChangeType toolChange = ToolChangeType::automatic;

    void loadLimits(const MillingMachineConfig& config);
    // Writes the fields into `config`, or says why not: a travel or a slot
    // count outside the machine's bounds (then `config` is not to be used).
    std::optional<Refusal> applyLimits(MillingMachineConfig& config) const;
};

}  // namespace dorvilex::milling::setup

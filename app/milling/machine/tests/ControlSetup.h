#pragma once

#include "app/milling/machine/MillingState.h"

#include <string>

namespace dorvilex::milling::testing {

// Gives the machine the control `control` with or without its fourth (A) and
// fifth (B) axes, as a stored machine or the settings page would.
inline void setControl(MillingState& state, const std::string& control, bool aAxis, bool bAxis)
{
    MillingMachineConfig config = state.machineConfig();
    config.controlName = control;
    config.hasAAxis = aAxis;
    config.hasBAxis = bAxis;
    state.placement().applyMachineConfig(config);
}

}  // namespace dorvilex::milling::testing

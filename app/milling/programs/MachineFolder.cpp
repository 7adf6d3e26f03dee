/*
 * Turns the simulated machine's state into a folder key, computed afresh on each call.
 */
#include "app/milling/programs/MachineFolder.h"

#include "app/milling/machine/MillingState.h"
#include "app/milling/programs/ProgramFolders.h"

namespace dorvilex::milling {

std::string millingMachineFolder(const MillingState* state)
{
    if (!state)
        return makerMachineFolder(true);
    const MillingMachineConfig& config = state->machineConfig();
    // A machine without a brand passes an empty one; either rotary axis alone sets the flag.
    return millingStorageKey(state->brandName().value_or(std::string()), config.controlName,
                             config.hasAAxis || config.hasBAxis);
}

}  // namespace dorvilex::milling

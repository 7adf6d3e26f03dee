/*
 * Resets the alarms, piece count or cycle time held by the shared MillingState, then returns the
 * translated confirmation as text instead of showing it. The channel argument goes unused because
 * this host has a single channel.
 */
#include "app/milling/panel/controller/MillingEditorKeys.h"

#include "app/milling/machine/MillingState.h"

namespace dorvilex::milling::panel {

std::string MillingEditorKeysHost::resetAlarms()
{
    m_state.machineStatus().clearAlarms();
    return m_state.services().text("fresa.mm_alarmsCleared");
}

std::string MillingEditorKeysHost::resetPartCount(int)
{
    m_state.machineStatus().resetPieceCount();
    return m_state.services().text("fresa.mm_partCountReset");
}

std::string MillingEditorKeysHost::resetCycleTime(int)
{
    m_state.machineStatus().resetCycleTime();
    return m_state.services().text("fresa.mm_cycleTimeReset");
}

}  // namespace dorvilex::milling::panel

#include "app/milling/setup/MachineLimitsDraft.h"

#include "app/core/base/NumberText.h"

namespace dorvilex::milling::setup {

void MachineLimitsDraft::loadLimits(const MillingMachineConfig& c)
{
    travelX = core::formatFixed(c.travelX, 0);
    travelY = core::formatFixed(c.travelY, 0);
    travelZ = core::formatFixed(c.travelZ, 0);
    maxSpindleRpm = core::formatFixed(c.maxSpindleRpm, 0);
    maxFeedRate = core::formatFixed(c.maxFeedRate, 0);
    rapidRate = core::formatFixed(c.rapidRate, 0);
    toolSlots = std::to_string(c.maxTools);
    toolChange = c.toolChangeType;
}

std::optional<Refusal> MachineLimitsDraft::applyLimits(MillingMachineConfig& c) const
{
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
    c.toolChangeType = toolChange;
    return std::nullopt;
}

}  // namespace dorvilex::milling::setup

/*
 * Moves machine limits between a configuration and the text fields of a form. One table pairs each
 * numeric text with its configuration member, so loading and applying walk the same list; the tool
 * slots and the tool-change type are handled beside it.
 */
#include "app/milling/setup/MachineLimitsDraft.h"

#include "app/core/base/NumberText.h"

namespace dorvilex::milling::setup {

namespace {

// A number field of the form, shown without decimals, the value it edits and
// the value an unreadable text saves as.
struct LimitField {
    std::string MachineLimitsDraft::*text;
    double MillingMachineConfig::*value;
    double fallback;
};

constexpr LimitField kLimitFields[] = {
    {&MachineLimitsDraft::travelX, &MillingMachineConfig::travelX, 500.0},
    {&MachineLimitsDraft::travelY, &MillingMachineConfig::travelY, 400.0},
    {&MachineLimitsDraft::travelZ, &MillingMachineConfig::travelZ, 300.0},
    {&MachineLimitsDraft::maxSpindleRpm, &MillingMachineConfig::maxSpindleRpm, 12000.0},
    {&MachineLimitsDraft::maxFeedRate, &MillingMachineConfig::maxFeedRate, 10000.0},
    {&MachineLimitsDraft::rapidRate, &MillingMachineConfig::rapidRate, 15000.0},
};

}  // namespace

void MachineLimitsDraft::loadLimits(const MillingMachineConfig& c)
{
    for (const LimitField& f : kLimitFields)
        this->*f.text = core::formatFixed(c.*f.value, 0);
    toolSlots = std::to_string(c.maxTools);
    toolChange = c.toolChangeType;
}

std::optional<Refusal> MachineLimitsDraft::applyLimits(MillingMachineConfig& c) const
{
    // The numbers go into c before any check, so a refusal leaves it partly changed. An unreadable
    // travelX becomes 500, not the value c had.
    for (const LimitField& f : kLimitFields)
        c.*f.value = readNumber(this->*f.text, f.fallback);
    c.maxTools = readWhole(toolSlots, 20);
    // Travels are checked first: when both are out of bounds, only the travel refusal is returned.
    if (auto refusal = checkTravels(c.travelX, c.travelY, c.travelZ))
        return refusal;
    if (auto refusal = checkToolSlots(c.maxTools))
        return refusal;
    c.toolChangeType = toolChange;
    return std::nullopt;
}

}  // namespace dorvilex::milling::setup

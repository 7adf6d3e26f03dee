/*
 * Holds a form's copy of the axis set-up between load and save. Loading turns a configuration into
 * texts and arrays, the setters change only the draft, and build checks it and lays it over the
 * current configuration. Saving passes a successful result to the state's placement and otherwise
 * returns the refusal. Letters and directions share one index, that of AxisSlot.
 */
#include "app/milling/setup/MillingAxesDraft.h"

#include "app/core/base/BlankText.h"
#include "app/core/base/NumberText.h"
#include "app/milling/machine/MillingState.h"

#include <algorithm>

namespace dorvilex::milling::setup {

MillingAxesDraft MillingAxesDraft::load(const MillingMachineConfig& c)
{
    MillingAxesDraft d;
    // B is tested before A, so a configuration with B alone loads as five axes, and build then
    // sets both flags.
    d.axesCount = c.hasBAxis ? 5 : c.hasAAxis ? 4 : 3;
    d.machineOrigin = c.machineOrigin;
    d.letters = {c.axisXLetter, c.axisYLetter, c.axisZLetter, c.axis4Letter, c.axis5Letter};
    d.positive = {c.axisXPositive, c.axisYPositive, c.axisZPositive, c.axisAPositive, c.axisBPositive};
    d.loadLimits(c);
    d.rotaryTableDiameter = core::formatFixed(c.rotaryTableDiameter, 0);
    d.spindlePowerKw = core::formatFixed(c.spindlePowerKw, 1);
    return d;
}

void MillingAxesDraft::typeLetter(AxisSlot axis, std::string_view typed)
{
    const std::string_view t = core::trimmedBlanks(typed);
    // An empty text or one such as "XY" is ignored; " c " ends up as "C".
    if (t.size() != 1)
        return;
    char c = t[0];
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        letters[static_cast<std::size_t>(axis)] = std::string(1, c);
}

void MillingAxesDraft::setAxesCount(int count) { axesCount = std::clamp(count, 3, 5); }

std::vector<AxisSlot> MillingAxesDraft::axesInUse() const
{
    std::vector<AxisSlot> axes{AxisSlot::x, AxisSlot::y, AxisSlot::z};
    if (axesCount >= 4)
        axes.push_back(AxisSlot::a);
    if (axesCount >= 5)
        axes.push_back(AxisSlot::b);
    return axes;
}

std::string MillingAxesDraft::diagramKey() const
{
    std::string key = std::to_string(axesCount);
    // All five slots enter the key, in use or not: the defaults give "3_X+_Y+_Z+_C+_A+".
    for (std::size_t k = 0; k < 5; ++k)
        key += "_" + letters[k] + (positive[k] ? "+" : "-");
    return key;
}

MillingAxesDraft::Outcome MillingAxesDraft::build(const MillingMachineConfig& current) const
{
    const std::vector<AxisSlot> inUse = axesInUse();
    // With three axes the fourth letter may also be X, since only axes in use are compared; with
    // four it is refused.
    for (std::size_t i = 0; i < inUse.size(); ++i)
        for (std::size_t j = i + 1; j < inUse.size(); ++j)
            if (letter(inUse[i]) == letter(inUse[j]))
                return {std::nullopt, Refusal{"fresa.ax_letterUnique", {}}};

    // Starting from the current configuration keeps the settings this form does not edit, and a
    // refusal from applyLimits leaves only this copy half written.
    MillingMachineConfig c = current;
    if (auto refusal = applyLimits(c))
        return {std::nullopt, std::move(refusal)};
    c.rotaryTableDiameter = normalizeRotaryTableDiameter(readNumber(rotaryTableDiameter, 430.0, true));
    // Power outside the range is clamped, not refused: 500 is stored as 200.
    c.spindlePowerKw = std::clamp(readNumber(spindlePowerKw, 11.0, true), 0.5, 200.0);
    c.hasAAxis = axesCount >= 4;
    c.hasBAxis = axesCount == 5;
    c.axisXPositive = positive[0];
    c.axisYPositive = positive[1];
    c.axisZPositive = positive[2];
    c.axisAPositive = positive[3];
    c.axisBPositive = positive[4];
    c.machineOrigin = machineOrigin;
    c.axisXLetter = letters[0];
    c.axisYLetter = letters[1];
    c.axisZLetter = letters[2];
    c.axis4Letter = letters[3];
    c.axis5Letter = letters[4];
    return {c, std::nullopt};
}

std::optional<Refusal> MillingAxesDraft::save(MillingState& state) const
{
    Outcome out = build(state.machineConfig());
    if (out.refusal)
        return out.refusal;
    state.placement().applyMachineConfig(*out.config);
    return std::nullopt;
}

}  // namespace dorvilex::milling::setup

#pragma once

#include "app/milling/machine/MillingMachineConfig.h"
#include "app/milling/setup/MachineLimitsDraft.h"
#include "app/milling/setup/SetupFields.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::milling {
class MillingState;
}

namespace dorvilex::milling::setup {

// Index into the letter and direction arrays: X, Y, Z, the rotary table A
// (the fourth axis) and the tilting axis B (the fifth).
enum class AxisSlot { x, y, z, a, b };

// The axes page's working copy of the machine configuration: every control
// edits this, and the machine changes only on save.
struct MillingAxesDraft : MachineLimitsDraft {
    int axesCount = 3;
    MillingMachineOrigin machineOrigin = MillingMachineOrigin::frontLeft;
    std::array<std::string, 5> letters{"X", "Y", "Z", "C", "A"};
    std::array<bool, 5> positive{true, true, true, true, true};
    std::string rotaryTableDiameter = "430";
    std::string spindlePowerKw = "11.0";

    static MillingAxesDraft load(const MillingMachineConfig& config);

    const std::string& letter(AxisSlot axis) const { return letters[static_cast<std::size_t>(axis)]; }
    bool isPositive(AxisSlot axis) const { return positive[static_cast<std::size_t>(axis)]; }
    void setPositive(AxisSlot axis, bool on) { positive[static_cast<std::size_t>(axis)] = on; }
    // The typed text, trimmed and upper-cased, becomes the letter when it is
    // one of A to Z; anything else keeps the letter there was.
    void typeLetter(AxisSlot axis, std::string_view typed);
    void setAxesCount(int count);

    std::vector<AxisSlot> axesInUse() const;
    // Changes with the count, a letter or a direction: the drawing is redrawn.
    std::string diagramKey() const;

    // The configuration to apply, or why not: two axes in use with one
    // letter, or a travel or slot count outside the machine's bounds.
    struct Outcome {
        std::optional<MillingMachineConfig> config;
        std::optional<Refusal> refusal;
    };
    Outcome build(const MillingMachineConfig& current) const;
    // Builds and applies; nothing changes when refused.
    std::optional<Refusal> save(MillingState& state) const;
};

}  // namespace dorvilex::milling::setup

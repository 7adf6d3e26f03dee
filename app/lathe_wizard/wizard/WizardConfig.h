#pragma once

#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// The set-up wizard's answer: what the lathe is, how the stock sits in it,
// the turret and the programs of both channels. Plain values, built once.
namespace dorvilex::lathe_wizard {

// Written by index: the lathe model declares the same three in this order.
enum class WizardMachineType { mandrinoTornio, fantinaMobile, fantinaMobileSemplice };
// Written by index: none 0, tailstock 1, subSpindle 2.
enum class WizardTailstock { none, tailstock, subSpindle };
// The lathe's tool kinds in the lathe model's own order, written by index.
enum class WizardToolType {
    turning,
    profiling,
    boring,
    internalBoring,
    grooving,
    threadingExternal,
    threadingInternal,
    drilling,
    milling,
    torusMilling,
    threadMilling,
    neutral
};
inline constexpr int kWizardToolTypeCount = 12;
// "turning", "internalBoring", ... in the order above.
const char* toolTypeName(WizardToolType type);
// "toolType_" + the name: the key of the type's label under "lathe.".
std::string toolTypeKey(WizardToolType type);

struct WizardAxis {
    std::string name;
    std::string function;
    bool isPositive = true;
    double minLimit = -1000.0;
    double maxLimit = 1000.0;

    // "name", "function", "isPositive", "minLimit", "maxLimit".
    nlohmann::ordered_json toJson() const;
};

struct WizardTurretSlot {
    int position = 1;
    int corrector = 1;
    std::optional<WizardToolType> toolType;
    std::optional<std::string> description;

    // "T" and the position, at least two digits: T01, T12, T40.
    std::string label() const;
    bool isConfigured() const { return toolType.has_value(); }
    // Position and corrector kept; the type given, or none with `clear`.
    WizardTurretSlot copyWith(std::optional<WizardToolType> type, bool clear = false) const;
    // {"position", "corrector", "toolType": index or null, "description": text or null}.
    nlohmann::ordered_json toJson() const;
};

struct LatheWizardConfig {
    int axisCount = 2;
    std::vector<WizardAxis> axes;
    bool hasLiveTooling = false;
    WizardTailstock tailstockType = WizardTailstock::none;
    WizardMachineType machineType = WizardMachineType::mandrinoTornio;
    std::optional<std::string> drawingImagePath;
    std::optional<std::string> generatedGCode;
    std::optional<std::string> generatedGCodeChannel2;
    double rawDiameter = 50.0;
    double rawLength = 100.0;
    bool isSolid = true;
    double rawInnerDiameter = 0.0;
    std::vector<WizardTurretSlot> turretSlots;
    double gripLength = 20.0;
    double lunghezzaBussola = 25.0;
    double margineBussola = 4.0;
    double sporgenzaBussola = 4.0;
    int workOffsetCode = 54;
    // Local time, ISO 8601 with milliseconds and no zone ("2026-03-01T09:30:00.000").
    std::string createdAt;

    // Fixed for every record the wizard builds.
    static constexpr double kWorkingDistance = 50.0;
    static constexpr int kMaxToolsChannel1 = 12;
    static constexpr int kMaxToolsChannel2 = 0;

    // Keys in the record's order; "notes", "machineProfileId" null and
    // "turretSlotsChannel2" empty always.
    nlohmann::ordered_json toJson() const;
    // The map as compact JSON text: the record's text form in logs and the
    // form in which it travels to the lathe's launcher.
    std::string toString() const;
    // Reads what toJson wrote; a key missing or of another kind is an error
    // naming it.
    static core::Result<LatheWizardConfig> fromJson(const nlohmann::json& json);
};

}  // namespace dorvilex::lathe_wizard

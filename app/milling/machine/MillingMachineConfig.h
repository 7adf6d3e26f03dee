#pragma once

#include "app/milling/machine/MillingTypes.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace dorvilex::milling {

// The machine's configuration: a value replaced whole (MillingState::applyMachineConfig).
struct MillingMachineConfig {
    double travelX = 500.0;
    double travelY = 400.0;
    double travelZ = 300.0;  // also the home Z
    double rotaryTableDiameter = 430.0;
    double maxSpindleRpm = 12000.0;
    double maxFeedRate = 10000.0;  // mm/min
    double rapidRate = 15000.0;  // mm/min
    double spindlePowerKw = 11.0;
    int maxTools = 50;
    ToolChangeType toolChangeType = ToolChangeType::automatic;
    MillingUnitSystem unitSystem = MillingUnitSystem::metric;
    bool hasAAxis = false;  // rotary table, the fourth axis
    bool hasBAxis = false;  // tilting axis, the fifth
    std::string axisXLetter = "X";
    std::string axisYLetter = "Y";
    std::string axisZLetter = "Z";
    std::string axis4Letter = "C";
    std::string axis5Letter = "A";
    bool axisXPositive = true;
    bool axisYPositive = true;
    bool axisZPositive = true;
    bool axisAPositive = true;
    bool axisBPositive = true;
    std::string machineName = "CNC Mill";
    std::string controlName = "KWM";
    MillingMachineOrigin machineOrigin = MillingMachineOrigin::frontLeft;

    // (max, min) of a linear axis: ±travel/2 about the centre origin, else travel .. 0.
    std::pair<double, double> xRange() const { return range(travelX); }
    std::pair<double, double> yRange() const { return range(travelY); }
    Point3 travelCenter(double z) const;

    // The 26 keys of the saved state, in their order.
    nlohmann::ordered_json toJson() const;
    // Every key optional with the defaults above; throws std::runtime_error for
    // a value of the wrong type or an index outside its enum.
    static MillingMachineConfig fromJson(const nlohmann::ordered_json& j);

    // What the 3D page's axis set-up depends on: letters, directions, the
    // rotary axes and the table diameter (the machine name is not part of it).
    std::string axisSignature() const;

    bool operator==(const MillingMachineConfig&) const = default;

private:
    std::pair<double, double> range(double travel) const
    {
        if (machineOrigin == MillingMachineOrigin::center)
            return {travel / 2.0, -travel / 2.0};
        return {travel, 0.0};
    }
};

// Remembers the axis set-up last sent to the 3D page: true once per change of
// the signature, so that renaming the machine sends nothing.
class AxisConfigWatch {
public:
    bool changed(const MillingMachineConfig& config)
    {
        const std::size_t hash = std::hash<std::string>{}(config.axisSignature());
        if (m_hash && *m_hash == hash)
            return false;
        m_hash = hash;
        return true;
    }
    void forget() { m_hash.reset(); }

private:
    std::optional<std::size_t> m_hash;
};

// 430 when not a finite number above 0, else held to 100 .. 500.
double normalizeRotaryTableDiameter(double diameter);

// The control's model name without its brand ("Fanuc 0i-MF" of "Fanuc" gives "0i-MF").
std::string stripNamePrefix(const std::string& brand, const std::string& name);

}  // namespace dorvilex::milling

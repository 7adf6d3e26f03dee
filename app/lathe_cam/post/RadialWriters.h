#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/writers/PostBlockWriter.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Radial holes and slots made from the side with the C axis and a live
// tool, in lathe coordinates (X a diameter).
namespace dorvilex::lathe_cam {

struct RadialHole {
    double z = 0;
    double surfDiameter = 0;
    double diameter = 0;
    bool through = false;
    double depth = 0;
    std::vector<double> angles;
    double pitch = 0;
    std::string designation;
    double cskD = 0;
    double cskAngle = 90;

    // None for an entry without a numeric angle or a positive "d"; an
    // error for a value of the wrong kind.
    static core::Result<std::optional<RadialHole>> fromJson(const nlohmann::json& json);
};

struct RadialSlot {
    double zLow = 0, zHigh = 0;
    double surfDiameter = 0;
    double width = 0;
    double depth = 0;
    bool across = false;
    bool through = false;
    std::vector<double> angles;

    static core::Result<std::optional<RadialSlot>> fromJson(const nlohmann::json& json);
};

struct RadialHoleOptions {
    int drillTool = 7;
    int tapTool = 8;  // below 1: the drill taps too
    int liveToolRpm = 2000;
    double feed = 100;  // mm/min
    int channel = 1;
};

struct RadialSlotOptions {
    int millTool = 9;
    int liveToolRpm = 3000;
    double feed = 150;  // mm/min
    double depthPerPass = 2;
    int channel = 1;
};

// The section text, empty without holes; an error past the bounds.
core::Result<std::string> writeRadialHoles(const std::vector<RadialHole>& holes,
                                           const RadialHoleOptions& options,
                                           const dialects::PostBlockWriter& writer);
core::Result<std::string> writeRadialSlots(const std::vector<RadialSlot>& radialSlots,
                                           const RadialSlotOptions& options,
                                           const dialects::PostBlockWriter& writer);

}  // namespace dorvilex::lathe_cam

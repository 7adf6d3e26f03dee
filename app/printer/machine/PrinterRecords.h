#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace dorvilex::printer {

// The mini-slicer's settings; replaced, never changed in place.
struct SlicerSettings {
    double layerHeight = 0.3;
    double lineWidth = 1.1;
    int perimeters = 2;
    double infillPct = 20.0;
    int topLayers = 3;
    int bottomLayers = 3;
    double nozzleTemp = 210.0;
    double bedTemp = 60.0;
    int tool = 0;
    double scalePct = 100.0;
    double perimeterSpeed = 40.0;
    double infillSpeed = 60.0;
    double travelSpeed = 150.0;
    double firstLayerSpeed = 20.0;
    double filamentDiameter = 1.75;
    double retract = 1.0;
    double bedX = 800.0;
    double bedY = 800.0;
    double maxZ = 900.0;

    // The 19 keys in field order, every value a real (perimeters 2 as 2.0).
    nlohmann::ordered_json toJson() const;
    // Missing or non-numeric keys keep their defaults; whole fields truncate.
    static SlicerSettings fromJson(const nlohmann::ordered_json& map);
    // Layer height, perimeters, infill, top and bottom layers, temperatures
    // and tool brought into range; the rest unchanged.
    SlicerSettings clamped() const;
    bool operator==(const SlicerSettings&) const = default;
};

// The element of 1, 2, 5, 10, 25, 50 nearest to the value (the earlier on a
// tie); 1 for a value that is not a number.
double nearestSpeedMultiplier(double value);

struct PrinterCountersValue {
    int parts = 0;
    double seconds = 0.0;
};

// "parts|seconds" with the seconds to 1 decimal, as in 12|3600.5.
std::string formatPrinterCounters(int parts, double seconds);
// Unreadable or negative pieces count as 0.
PrinterCountersValue parsePrinterCounters(std::string_view text);

}  // namespace dorvilex::printer

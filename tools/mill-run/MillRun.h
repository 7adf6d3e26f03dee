#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/milling/machine/MillingTooling.h"
#include "app/milling/machine/MillingTypes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::milling {

// The operator's set-up before the run; every value optional over the
// default set-up of the milling screen.
struct MillRunSetup {
    std::optional<double> stockX, stockY, stockZ;
    // Where the stock's front-left-bottom corner lies from the work zero, as the stock page sets it.
    std::optional<Point3> stockOrigin;
    std::optional<MillingWorkZero> workZero;
    std::optional<MillingMaterialType> material;
    std::optional<MillingViseType> viseType;
    std::optional<double> jawHeight;
    // G54 … G59 by index, each as typed on the work offsets page; applied last.
    std::vector<std::pair<int, Point3>> workOffsets;
    std::optional<int> activeWorkOffset;
    // Replaces the tool table when given.
    std::optional<std::vector<MillingTool>> tools;
};

// {"stock": {"x", "y", "z", "originX", "originY", "originZ"}, "workZero": name, "material": name,
// "vise": {"type": name, "jawHeight"}, "workOffsets": {"G54": [x, y, z], …}, "activeWorkOffset": "G55",
// "tools": [tool records, "type" by index or name]}; a clear message in error for anything else.
std::optional<MillRunSetup> millRunSetupFromJson(const nlohmann::ordered_json& json, std::string& error);

struct MillRunOptions {
    MillRunSetup setup;
    std::string programText;
    // The engine of a control of this dialect runs the program.
    cnc::EngineDialect dialect = cnc::EngineDialect::fanuc;
    // Bounds a program that never ends: the run stops after this many 16 ms ticks.
    std::int64_t maxSteps = 50'000'000;
    // The motion replayed tick by tick as the screen shows it; off, each
    // line's pieces are completed at once.
    bool animate = false;
    // When set, the debug lines of the engine and the runner, one each.
    std::vector<std::string>* actionLog = nullptr;
    // When set, the height map as CSV rows "x,y,z".
    std::string* heightMapCsv = nullptr;
};

struct MillRunAlarm {
    std::string code;
    std::optional<int> line;
    std::string text;
};

struct MillRunPoint {
    double x = 0.0, y = 0.0, z = 0.0, a = 0.0, b = 0.0;
};

// Widens the box from `min` to `max` in X, Y and Z to take in `p`; with no
// box yet, the box is `p` alone.
void widenExtents(std::optional<MillRunPoint>& min, std::optional<MillRunPoint>& max, const MillRunPoint& p);

struct MillRunReport {
    std::string status;
    std::vector<MillRunAlarm> alarms;
    std::vector<MillRunAlarm> warnings;
    std::int64_t blocks = 0;
    std::int64_t simulatedMs = 0;
    MillRunPoint final;
    // Over the tool tip's path in work coordinates from the end of the first piece; none without motion.
    std::optional<MillRunPoint> min, max;
    double stockMinZ = 0.0, stockMaxZ = 0.0, removedMm3 = 0.0;
    // Where the tool stood before the run and the height M6 lifts it to, in
    // work coordinates: the frame an outside reference needs (not in the JSON).
    MillRunPoint start;
    double toolChangeZ = 0.0;
};

// Loads the text as the MEM key does and runs it on the simulated mill on a
// manual clock until it ends, pauses or raises an alarm.
MillRunReport runMillProgram(const MillRunOptions& options);

nlohmann::ordered_json toJson(const MillRunReport& report);

}  // namespace dorvilex::milling

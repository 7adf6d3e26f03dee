#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::printer {

struct PrintRunOptions {
    std::string programText;
    // Simulated seconds per real second, as the settings' speed.
    double speed = 5.0;
    // Bounds a program that never ends: the run stops after this many 20 ms ticks.
    std::int64_t maxSteps = 100'000'000;
    // Moves animated tick by tick as the screen shows them; off, each
    // completes at once with its time added.
    bool animate = false;
};

struct PrintRunAlarm {
    std::string code;
    std::optional<std::int64_t> line;
    std::string text;
};

struct PrintRunReport {
    std::string status;
    std::vector<PrintRunAlarm> alarms;
    std::int64_t lines = 0;
    std::int64_t simulatedMs = 0;
    double x = 0, y = 0, z = 0, e = 0;
    double extrudedMm = 0.0;
    std::int64_t layers = 0;
    bool extruded = false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    double maxNozzle0 = 0, maxNozzle1 = 0, maxBed = 0;
};

// {"speed": n} of the printer settings file; a clear message in error otherwise.
bool printRunSettingsFromJson(const nlohmann::ordered_json& json, PrintRunOptions& options,
                              std::string& error);

// Loads the text as the workspace does (Klipper macros translated) and runs
// it on the simulated printer on a manual clock until it ends, pauses or
// stops on an error.
PrintRunReport runPrintProgram(const PrintRunOptions& options);

nlohmann::ordered_json toJson(const PrintRunReport& report);

}  // namespace dorvilex::printer

#pragma once

#include "app/printer/machine/PrinterRecords.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace dorvilex::printer {

struct PrintSliceOptions {
    std::string model;
    // Empty: the model's path with ".gcode" in place of its extension.
    std::string output;
    SlicerSettings settings;
};

// The command line after the program name; false with a message in error.
bool parsePrintSliceArguments(const std::vector<std::string>& args, PrintSliceOptions& options,
                              std::string& error);

// Reads, slices and writes the program (atomically; nothing on a failure).
// {"status": "ok" or "error", "error", "layers", "filament_mm", "time_s",
// "bounds": [minX, minY, minZ, maxX, maxY, maxZ] as placed, "gcode": path}.
nlohmann::ordered_json runPrintSlice(const PrintSliceOptions& options);

}  // namespace dorvilex::printer

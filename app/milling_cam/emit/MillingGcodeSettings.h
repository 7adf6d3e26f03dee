#pragma once

#include <string>

// What one program generation of a milling drawing is asked for: the tool,
// its feeds and speed, the depth of cut and the heights. Lengths in mm, feeds
// in mm/min. The defaults are the generation dialog's own.
namespace dorvilex::milling_cam {

struct MillingGcodeSettings {
    double feedXY = 500.0;
    double feedZ = 150.0;
    double spindleSpeed = 3000.0;
    double toolDiameter = 10.0;
    double stepDown = 2.0;
    double safeZ = 10.0;
    double approachZ = 2.0;
    std::string workOffset = "G54";
    std::string toolName = "T01";
    std::string programNumber = "O0001";
    std::string programName;
};

}  // namespace dorvilex::milling_cam

#pragma once

#include <array>
#include <vector>

namespace dorvilex::lathe {

// One ring of material at a section-cache station: radii lo < hi.
struct Interval {
    double lo = 0.0;
    double hi = 0.0;
};

// The rings present at one station, sorted by lo and disjoint.
using SectionStation = std::vector<Interval>;

struct StockThread {
    double zStart = 0.0;
    double zEnd = 0.0;
    double pitch = 0.0;
    double majorRadius = 0.0;
    double minorRadius = 0.0;
    double depth = 0.0;
    bool isExternal = true;
    double threadAngle = 60.0;
};

struct RadialHole {
    double z = 0.0;
    double angle = 0.0;
    double diameter = 0.0;
    double depth = 0.0;
    double surfaceRadius = 0.0;
    double tipAngle = 118.0;
    double pitch = 0.0;
    double threadDepth = 0.0;
    double retakeDiameter = 0.0;
    double retakeDepth = 0.0;
    double centreDiameter = 0.0;
    double centreDepth = 0.0;
    double chamferApexDepth = 0.0;
    double chamferAngle = 0.0;
    double chamferMouth = 0.0;
    int chamferSectors = 0;
    double chamferMaxOffset = 0.0;
    double chamferMaxDepth = 0.0;
    double chamferMaxToolDiameter = 0.0;
};

struct FaceHole {
    double radius = 0.0;
    double angle = 0.0;
    double diameter = 0.0;
    double depth = 0.0;
    double tipAngle = 118.0;
    double pitch = 0.0;
    double threadDepth = 0.0;
    double retakeDiameter = 0.0;
    double retakeDepth = 0.0;
    double insertAngle = 0.0;
    double noseRadius = 0.0;
    double centreDiameter = 0.0;
    double centreDepth = 0.0;
};

// A groove following the cutter: points [z, angle (unwrapped), depth].
struct RadialSlot {
    std::vector<std::array<double, 3>> points;
    double width = 0.0;
    double cornerRadius = 0.0;
    double surfaceRadius = 0.0;
    bool closed = false;
};

// Face slot or rim notch: points [x, y, depth] in the part's face plane.
struct FaceSlot {
    std::vector<std::array<double, 3>> points;
    double width = 0.0;
    double tipAngle = 0.0;
    bool closed = false;
};

// Bands [angle, r0, r1, depth] swept on the face.
struct FaceSweep {
    std::vector<std::array<double, 4>> points;
    double width = 0.0;
    bool closed = false;
};

}  // namespace dorvilex::lathe

#pragma once

#include <string>
#include <vector>

// The pocket tool paths that the Klartext, PAL and Siemens engines share, as
// ISO lines in program coordinates. Failures throw TranslationFailure.
namespace dorvilex::milling {

// A turn about a pocket's centre by an angle in degrees.
struct PocketRotation {
    double cx = 0.0, cy = 0.0, cosA = 1.0, sinA = 0.0;
    bool identity = true;

    PocketRotation() = default;
    PocketRotation(double centreX, double centreY, double degrees);
    void apply(double& x, double& y) const;
};

// At most this many rings, whatever the stepover: a tiny stepover spaces
// them R/500 apart instead of making a program of millions of lines.
constexpr int kMaxPocketRings = 500;
// At most this many depth levels: a smaller plunge depth is refused.
constexpr int kMaxDepthLevels = 1000;

// What the depth passes read: the approach, the levels and the feeds.
struct PocketPasses {
    int machining = 0;
    double centreX = 0.0, centreY = 0.0;
    double bottomZ = 0.0;
    double floorAllowance = 0.0;
    double plungeFeed = 0.0;
    double millingFeed = 0.0;
    double plungeDepth = 0.0;
    double surfaceZ = 0.0;
    double retractZ = 0.0;
    double clearance = 0.0;
};

// What every pocket shape reads besides its own sizes: the rings' side,
// spacing and the cutter that walks them.
struct PocketCommon : PocketPasses {
    int direction = 0;
    double sideAllowance = 0.0;
    double stepover = 0.0;
    double toolRadius = 0.0;
};

struct RectPocket : PocketCommon {
    double cornerRadius = 0.0;
    double length = 0.0;
    double width = 0.0;
    double rotation = 0.0;
};

struct CircularPocket : PocketCommon {
    double radius = 0.0;
};

std::vector<std::string> generateRectPocket(const RectPocket& pocket);
std::vector<std::string> generateCircularPocket(const CircularPocket& pocket);

std::vector<std::string> rectPocketRing(bool counterClockwise, const PocketRotation& rotation, double cx,
                                        double cy, double halfLength, double halfWidth, double cornerRadius);
// The Z levels from the surface down, by the machining code's units digit.
std::vector<double> pocketDepthLevels(int machining, double bottomZ, double floorAllowance,
                                      double plungeDepth, double surfaceZ);

// The approach, every level's plunge and rings (inside out), the retract.
std::vector<std::string> composePocketPasses(const std::vector<std::vector<std::string>>& rings,
                                             const PocketPasses& passes);

}  // namespace dorvilex::milling

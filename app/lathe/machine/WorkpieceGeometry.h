#pragma once

#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

namespace dorvilex::lathe {

// A profile point: stock Z from the chuck end, radius.
struct ProfilePoint {
    double z = 0.0;
    double r = 0.0;
};

// The stock of a channel as the machine model needs it. The removal of
// material itself happens behind MaterialRemoval; this holds the data that
// the checks, the readouts and the snapshot read.
class WorkpieceGeometry {
public:
    std::vector<ProfilePoint> outerProfile;  // increasing Z
    std::vector<ProfilePoint> innerProfile;  // empty for a solid stock
    double length = 200.0;
    int radialSegments = 32;
    int version = 0;  // rises whenever material is removed
    double faceZ = 200.0;

    // Set by moveTool before each cut.
    bool workZeroFrame = false;
    int channel = 1;
    bool driven = false;

    struct Bore {
        double startZ = std::numeric_limits<double>::infinity();
        double endZ = 0.0;
        double radius = 0.0;
    } bore;

    struct Transition {
        double z = 0.0;
        double r = 0.0;
        bool turning = true;
    };
    std::vector<Transition> transitions;

    // Outer radius r, inner diameter d (0: solid), length L; n = round(L / 2)
    // clamped to 50..200 segments along Z.
    static WorkpieceGeometry cylinder(double r = 50.0, double d = 0.0, double L = 200.0);

    double outerRadiusAt(double z) const;
    double innerRadiusAt(double z) const;
    double firstOuterRadius(double fallback) const
    {
        return outerProfile.empty() ? fallback : outerProfile.front().r;
    }

    // Replaces the records of the same kind within 0.5 mm of z.
    void registerGroove(bool turning, double z, double radius);

    nlohmann::ordered_json toJson() const;
};

}  // namespace dorvilex::lathe

#pragma once

#include <limits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lathe/machine/StockRecords.h"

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

    // Rings of material every 0.5 mm, undercuts included; empty until a
    // cut or the outline first needs it. sectionCacheVersion: the version
    // it reflects.
    std::vector<SectionStation> sectionCache;
    int sectionCacheVersion = -1;
    bool hasUndercuts = false;
    bool useSectionOutline = false;

    std::vector<StockThread> threads;
    std::vector<RadialHole> radialHoles;
    std::vector<FaceHole> faceHoles;
    std::vector<RadialSlot> radialSlots;
    std::vector<FaceSlot> faceSlots;
    std::vector<FaceSlot> rimNotches;
    std::vector<FaceSweep> faceSweeps;
    int radialHolesVersion = 0;
    int faceHolesVersion = 0;
    int radialSlotsVersion = 0;
    int faceSlotsVersion = 0;
    int rimNotchesVersion = 0;
    int faceSweepsVersion = 0;
    double rimOuterRadius = 0.0;
    bool featuresPending = false;

    // Drilling on the axis: the lowest tip z reached (work frame), the
    // drilled depth and the widest bore radius of drilling or boring.
    double drillTipMinZ = std::numeric_limits<double>::infinity();
    double drilledDepth = 0.0;
    double boreRadiusMax = 0.0;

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

    // The part as the receiving spindle holds it after a transfer: turned
    // end for end at the free face, angles multiplied by angleFactor.
    WorkpieceGeometry mirroredForTransfer(double angleFactor = -1.0) const;
    // The feature registries and the section cache into target; mirrored
    // about keptLength (Z) and by angleFactor (angles), or copied as they are.
    void copyFeaturesInto(WorkpieceGeometry& target, bool mirror, double keptLength,
                          double angleFactor = 1.0) const;
    // An independent copy.
    WorkpieceGeometry copy() const;
};

}  // namespace dorvilex::lathe

#pragma once

#include "app/dialects/iso/GCodeCommand.h"
#include "app/lathe/interpreter/LatheEngineTypes.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dorvilex::lathe {

// One piece of the G71 roughing geometry: program Z, X as a radius with
// the finishing allowance already applied.
struct ProfileGeometrySegment {
    double zStart = 0.0;
    double zEnd = 0.0;
    double xStart = 0.0;
    double xEnd = 0.0;
    bool arc = false;
    // Arcs only: centre (radius, allowance included), radius > 0.
    double centreX = 0.0;
    double centreZ = 0.0;
    double radius = 0.0;
    bool clockwise = false;

    // X radius at `z`; NaN outside the segment (or off the arc's circle).
    double xAtZ(double z) const;
    double minX() const;
    // "line Z0.0 X10.0 to Z-5.0 X10.0", an arc with "about Z.. X.. R.. G02"
    // (G03 counter-clockwise) after its ends; X as a radius.
    std::string toText() const;
};

struct ProfileGeometry {
    std::vector<ProfileGeometrySegment> segments;
    // "G02" or "G03" of the first arc no circle can join (R shorter than
    // half its chord); empty when every arc closes.
    std::string invalidArc;

    // 0 without segments.
    double minX() const;
    // (smallest, largest) Z over the segments; (0, 0) without segments.
    std::pair<double, double> zRange() const;
    // The first segment holding `z` (ends included) decides; none when no
    // segment holds it or its answer is NaN.
    std::optional<double> xAtZ(double z) const;
    // "ProfileGeometry(2 segments):\n  [0] …\n  [1] …\n", one line per
    // segment, each ending with a line feed.
    std::string toText() const;
};

// A profile block reduced to its end point: X a diameter, the modal motion code 0..3.
struct CycleProfilePoint {
    double x = 0.0;
    double z = 0.0;
    int motion = 1;
};
using LatheCycleProfile = std::vector<CycleProfilePoint>;

// The relief of one G73 repetition: X as a radius, Z.
struct PatternPassOffset {
    double dX = 0.0;
    double dZ = 0.0;
    friend bool operator==(const PatternPassOffset&, const PatternPassOffset&) = default;
};

// One G72 pass: its Z and the diameter it feeds down to.
struct FacingPass {
    double z = 0.0;
    double x = 0.0;
};

struct FacingPlan {
    double entryDiameter = 0.0;
    std::vector<FacingPass> passes;
    double firstZ = 0.0;
    double zLimit = 0.0;
};

// What every profile cycle (G71, G72, G73) reads from its block and keeps
// while it runs: the profile's first and last block numbers, the finishing
// allowance, the feed, and the profile's blocks.
struct ProfileCycle {
    std::optional<int> p;
    std::optional<int> q;
    std::optional<double> allowanceX;  // radius, signed
    std::optional<double> allowanceZ;
    std::optional<double> feed;
    // Set means the cycle is active.
    bool running = false;
    std::vector<dialects::GCodeCommand> profileBlocks;
    int step = 0;

    // Back to the start values; the buffers keep their room.
    void clearProfileCycle();
};

// The stock removal cycles G71 and G72: a cut depth and a retract, and the
// passes worked out from the start point.
struct RoughingCycle : ProfileCycle {
    std::optional<double> depth;
    std::optional<double> retract;
    // Accumulated depth of each pass (radius).
    std::vector<double> passes;
    int passIndex = 0;
    double startZ = 0.0;
    double startX = 0.0;

    void clearRoughing();
};

// Stock removal in turning.
struct G71Group : RoughingCycle {
    ProfileGeometry geometry;
    bool hasGeometry = false;
    double safeZ = 0.0;
    bool internal = false;
    std::vector<EnginePoint> keyPoints;
    bool hasKeyPoints = false;
    int keyPointIndex = 0;

    void reset();
};

// Finishing.
struct G70Group {
    std::optional<int> p;
    std::optional<int> q;
    std::optional<double> feed;
    std::vector<dialects::GCodeCommand> profileBlocks;
    bool running = false;
    int step = 0;
    int blockIndex = 0;
    std::vector<EnginePoint> arcPoints;
    bool hasArcPoints = false;
    int arcIndex = 0;

    void reset();
};

// Stock removal in facing.
struct G72Group : RoughingCycle {
    std::optional<FacingPlan> plan;

    void reset();
};

// Pattern repeating.
struct G73Group : ProfileCycle {
    double returnX = 0.0;
    double returnZ = 0.0;
    LatheCycleProfile profile;
    std::vector<PatternPassOffset> offsets;
    double entryDiameter = 0.0;
    std::optional<int> repetitions;
    int repetitionIndex = 0;
    std::vector<EnginePoint> machinePoints;
    bool hasMachinePoints = false;
    int pointIndex = 0;

    void reset();
};

// The points a peck, drilling, boring or tapping cycle walks, one per step.
struct CyclePointWalk {
    std::vector<EnginePoint> points;
    int index = 0;
    bool active = false;

    // True while there is a point to move to; otherwise the walk is
    // cleared, so a cycle stopped half-way leaves nothing behind.
    bool walking();
    void clearWalk();
};

// Peck cycles G74 (face) and G75 (grooves) share the layout.
struct PeckGroup : CyclePointWalk {
    std::optional<double> retract;
    std::optional<double> xTarget;
    std::optional<double> zTarget;
    std::optional<double> p;
    std::optional<double> q;
    std::optional<double> feed;

    void reset();
};

// Peck drilling G83.
struct DrillGroup : CyclePointWalk {
    std::optional<double> rPlane;
    std::optional<double> zTarget;
    std::optional<double> peck;
    // One flag per point: reached by a rapid approach.
    std::vector<bool> rapid;

    void reset();
};

// Boring G85 and G89.
struct BoreGroup : CyclePointWalk {
    std::optional<double> rPlane;

    void reset();
};

// Tapping G84 and G88.
struct TapGroup : CyclePointWalk {
    std::optional<double> rPlane;
    std::optional<double> target;
    std::optional<double> startZ;
    std::optional<double> pitch;
    std::optional<int> reversalIndex;
    bool radial = false;
    bool goingIn = false;

    void reset();
};

struct CannedCycleState {
    G71Group g71;
    G70Group g70;
    G72Group g72;
    G73Group g73;
    PeckGroup g74;
    PeckGroup g75;
    DrillGroup g83;
    BoreGroup bore;
    TapGroup tap;

    void reset();
    // Work that makes the next block follow as soon as a move ends: the
    // stock-removal, grooving, tapping and finishing cycles (not G73, the
    // drilling and boring ones).
    bool inProgress() const
    {
        return g71.running || g72.running || g75.active || g74.active || g70.running || tap.active;
    }
};

}  // namespace dorvilex::lathe

#pragma once

// The values LatheViewSync sent last; private to its sources.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/cnc/view_sync/SendThrottle.h"
#include "app/cnc/view_sync/TraceStream.h"
#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/view_sync/LatheViewSync.h"

namespace dorvilex::lathe {

// A cached double that a not-a-number never equals.
inline bool differs(const std::optional<double>& cached, double value)
{
    return !cached || !(*cached == value);
}
inline bool differs(double cached, double value) { return !(cached == value); }

struct LatheViewSync::Caches {
    // turrets
    std::optional<int> tool1;
    std::optional<int> tool2;
    std::optional<bool> autoToolGeometry;

    // main workpiece
    double diameter = -1.0;
    double length = -1.0;
    double bore = -1.0;
    std::optional<bool> internalGrip;
    std::optional<bool> boringActive;
    double boredDiameter = -1.0;
    std::optional<int> boringCount;
    double openness = -2.0;
    double zOffset = -1.0;
    bool mainRemoved = false;
    std::optional<WorkpieceMaterialType> material;

    // sub-spindle workpiece
    double diameter2 = -1.0;
    double length2 = -1.0;
    double bore2 = -1.0;
    double grip2 = -1.0;
    std::optional<int> version2;
    std::optional<WorkpieceMaterialType> material2;

    // chucks and tailstock
    std::optional<bool> chuck1Clamped;
    std::optional<bool> chuck2Clamped;
    double chuck2Diameter = -1.0;
    std::optional<TailstockType> tailstock;
    std::optional<bool> tailstockEngaged;

    // profile and features
    std::optional<int> profileVersion;
    std::string threads;
    std::string threads2;
    int faceHoles = 0;
    int radialHoles = 0;
    int faceSlots = 0;
    int faceSweeps = 0;
    int rimNotches = 0;
    int radialSlots = 0;
    cnc::SendGate featureGate{core::Milliseconds(kFeatureIntervalMs)};
    std::optional<int> faceHoles2, radialHoles2, faceSlots2, rimNotches2, faceSweeps2, radialSlots2;

    // machine
    std::optional<int> spindleDir;
    std::optional<double> spindleSpeed;
    std::optional<int> machineControls;  // three bits
    std::optional<bool> xDiametral;
    std::uint64_t axisFingerprint = 0;
    std::optional<std::array<double, 6>> dro;
    std::optional<Point3> toolPosition;
    std::optional<Point3> channel2Position;
    bool rapid = false;
    bool cutting1 = false;
    bool cutting2 = false;
    std::optional<double> cAngle;
    std::optional<double> c2Angle;
    double liveTool1 = 0.0;
    double liveTool2 = 0.0;
    std::optional<double> subSpeed;
    std::optional<bool> coolant2;
    std::optional<bool> doors;
    std::optional<double> wAxis;

    // tool trace, per channel
    std::array<cnc::TraceCursor, 2> trace;
    bool traceRapid = false;
    bool traceFeed = false;

    int setupRevision = 0;
};

}  // namespace dorvilex::lathe

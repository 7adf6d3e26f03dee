#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/lathe/machine/LatheTypes.h"

namespace dorvilex::lathe {

// Travel box, safety margins and fixed positions of one channel.
struct MachineGeometry {
    double zMinTravel = -1600.0;
    double zMaxTravel = 1600.0;
    double xMaxTravel = 230.0;
    double xMinTravel = -130.0;
    double yMaxTravel = 150.0;
    double yMinTravel = -150.0;
    double safetyMarginZ = 2.0;
    double safetyMarginX = 1.0;
    Point3 toolReferencePosition{230.0, 0.0, -400.0};
    Point3 homePosition{230.0, 0.0, -891.0};
    Point3 toolChangePosition{230.0, 0.0, -400.0};

    // Presets by machine type (mandrinoTornio for any other value).
    static MachineGeometry preset(MachineType type);
    // The geometry of channel 1 or 2 from the channel-1 geometry g.
    static MachineGeometry forChannel(int channel, const MachineGeometry& g);

    // Asked at every move: here, where the move's code can inline them.
    // Bounds inclusive.
    bool containsTravel(const Point3& p) const
    {
        return p.z >= zMinTravel && p.z <= zMaxTravel && p.x >= xMinTravel && p.x <= xMaxTravel
               && p.y >= yMinTravel && p.y <= yMaxTravel;
    }
    bool isInBushingZone(const Point3& p, double stockRadius) const
    {
        return p.z > safetyMarginZ && std::abs(p.x) < stockRadius + safetyMarginX;
    }
    bool isInJawZone(const Point3& p, double stockRadius, double outerRadius = 100.0) const
    {
        const double ax = std::abs(p.x);
        return p.z > safetyMarginZ && p.z < safetyMarginZ + 50.0 && ax > stockRadius - safetyMarginX
               && ax < outerRadius;
    }
    bool isInSubSpindleZone(const Point3& p, double faceZ, double stockRadius) const
    {
        return p.z < faceZ + safetyMarginZ && std::abs(p.x) < stockRadius + safetyMarginX;
    }

    nlohmann::ordered_json toJson() const;
    // "MachineGeometry(Z: -1600.0 to 1600.0, X: -130.0 to 230.0, Y: -150.0 to 150.0)".
    std::string toText() const;
};

// Tip inside the tailstock centre cone of a stock of length L (check frame).
bool isInTailstockCone(const Point3& p, double stockLength);

struct ChuckGeometry {
    ChuckType type = ChuckType::threeJaw;
    double diameter = 200.0;
    double thickness = 60.0;
    double jawLength = 50.0;
    double jawWidth = 30.0;
    double jawThickness = 12.0;
    double openingDiameter = 80.0;
    std::uint32_t bodyColor = 0xFF404040u;
    std::uint32_t jawColor = 0xFF707070u;

    nlohmann::ordered_json toJson() const;
};

enum class JawType { standard, soft };
enum class JawBoreMode { external, internal };

// Chuck-jaw set-up of chuck 1.
struct JawConfiguration {
    JawType type = JawType::standard;
    JawBoreMode boreMode = JawBoreMode::external;
    double boredDiameterMM = 0.0;
    double ringLengthMM = 40.0;
    double ringOuterDiamMM = 0.0;
    double ringInnerDiamMM = 0.0;
    double ringZOffsetMM = 0.0;
    int jawKitIndex = 2;

    nlohmann::ordered_json toJson() const;
    static JawConfiguration fromJson(const nlohmann::ordered_json& json);
    bool operator==(const JawConfiguration&) const = default;
};

// Constants of one channel.
struct ChannelConfig {
    int channel = 1;
    double zLongOffset = 1591.0;
    Point3 homePosition{230.0, 0.0, -891.0};
    double xDisplayOffset = 0.0;
    int turretIndexSign = 1;
    int cSign = 1;

    static ChannelConfig forChannel(int channel);
    // "CH1 zLongOffset=1591.0 xDisplayOffset=0.0 turretIndexSign=1 cSign=1
    // lateralSpindleDir=M04 home=(230.0, 0.0, -891.0)": the lateral spindle
    // turns M04 on both channels.
    std::string toText() const;
};

// What the machine is fitted with, as log lines show it.
struct MachineConfiguration {
    int axes = 2;
    bool liveTooling = false;
    bool tailstock = false;

    // "MachineConfiguration(axes: 5, liveTooling: true, tailstock: false)".
    std::string toText() const;
};

}  // namespace dorvilex::lathe

/*
 * Supplies the fixed figures of a lathe channel and writes them out as JSON or log text. The
 * channel 1 geometry comes from a machine-type preset; that of channel 2 is derived from it,
 * taking over X and Y travel but bringing its own Z range, margins and positions. The tailstock
 * cone test is plain arithmetic on a point and a stock length. Only the jaw set-up is also read
 * back from JSON here, so its writer and its reader must agree on keys and words.
 */
#include "app/lathe/machine/MachineGeometry.h"

#include "app/cnc/store/JsonRead.h"
#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe {

namespace {

// ordered_json keeps keys in the order they are inserted, so the order of these lines is the order
// in the output.
nlohmann::ordered_json pointJson(const Point3& p)
{
    nlohmann::ordered_json j;
    j["x"] = p.x;
    j["y"] = p.y;
    j["z"] = p.z;
    return j;
}

}  // namespace

MachineGeometry MachineGeometry::preset(MachineType type)
{
    // Each case changes only what differs from the member defaults in the header, so editing a
    // default also shifts the presets that do not set that member.
    MachineGeometry g;
    switch (type) {
    case MachineType::fantinaMobile:
        return g;  // the defaults are this preset
    case MachineType::fantinaMobileSemplice:
        g.zMinTravel = -100.0;
        g.zMaxTravel = 100.0;
        g.xMaxTravel = 200.0;
        g.xMinTravel = -10.0;
        g.yMaxTravel = 200.0;
        g.yMinTravel = -10.0;
        g.safetyMarginZ = 1.0;
        g.safetyMarginX = 0.5;
        g.toolReferencePosition = g.homePosition = g.toolChangePosition = {180.0, 180.0, -3.0};
        return g;
    case MachineType::mandrinoTornio:
        // Leaves the switch for the shared tail below, where a value outside the enum ends up too.
        // Travel limits keep their defaults there.
        break;
    }
    g.safetyMarginZ = 3.0;
    g.safetyMarginX = 2.0;
    g.toolReferencePosition = g.homePosition = g.toolChangePosition = {200.0, 0.0, -300.0};
    return g;
}

MachineGeometry MachineGeometry::forChannel(int channel, const MachineGeometry& g)
{
    // Any channel but 2 gets g back unchanged.
    if (channel != 2)
        return g;
    MachineGeometry c;
    c.zMinTravel = -600.0;
    c.zMaxTravel = 2600.0;
    c.xMaxTravel = g.xMaxTravel;
    c.xMinTravel = g.xMinTravel;
    c.yMaxTravel = g.yMaxTravel;
    c.yMinTravel = g.yMinTravel;
    c.safetyMarginZ = 2.0;
    c.safetyMarginX = 1.0;
    // All three positions share one point at the X limit of g: from the fantinaMobileSemplice
    // preset, with X up to 200, it is (200, 0, 138).
    c.toolReferencePosition = c.homePosition = c.toolChangePosition = {g.xMaxTravel, 0.0, 138.0};
    return c;
}

bool isInTailstockCone(const Point3& p, double L)
{
    // Depth is counted from the stock end at Z = -L towards more negative Z. For L = 100 and Z =
    // -110 it is 10, the cone radius 4 + 5.77 = 9.77, and a tip with |X| below 10.27 is inside.
    // The radius stops growing at 30, a little past a depth of 45.
    double depth = -L - p.z;
    if (depth < -0.3)
        return false;
    // A tip up to 0.3 short of the end face passes the test above with a negative depth; it is
    // treated as lying at the face, where the limit is 4.5.
    depth = std::max(depth, 0.0);
    const double cone = std::min(4.0 + 0.577 * depth, 30.0);
    return std::abs(p.x) < cone + 0.5;
}

nlohmann::ordered_json MachineGeometry::toJson() const
{
    nlohmann::ordered_json j;
    j["zMinTravel"] = zMinTravel;
    j["zMaxTravel"] = zMaxTravel;
    j["xMaxTravel"] = xMaxTravel;
    j["xMinTravel"] = xMinTravel;
    j["yMaxTravel"] = yMaxTravel;
    j["yMinTravel"] = yMinTravel;
    j["safetyMarginZ"] = safetyMarginZ;
    j["safetyMarginX"] = safetyMarginX;
    j["toolReferencePosition"] = pointJson(toolReferencePosition);
    j["homePosition"] = pointJson(homePosition);
    j["toolChangePosition"] = pointJson(toolChangePosition);
    return j;
}

nlohmann::ordered_json ChuckGeometry::toJson() const
{
    nlohmann::ordered_json j;
    // Stored as the enum's index, so reordering ChuckType would change the meaning of written
    // data.
    j["type"] = static_cast<int>(type);
    j["diameter"] = diameter;
    j["thickness"] = thickness;
    j["jawLength"] = jawLength;
    j["jawWidth"] = jawWidth;
    j["jawThickness"] = jawThickness;
    j["openingDiameter"] = openingDiameter;
    j["bodyColor"] = bodyColor;
    j["jawColor"] = jawColor;
    return j;
}

nlohmann::ordered_json JawConfiguration::toJson() const
{
    nlohmann::ordered_json j;
    // Written as words, not indices; fromJson compares against the same spellings.
    j["type"] = type == JawType::soft ? "soft" : "standard";
    j["boreMode"] = boreMode == JawBoreMode::internal ? "internal" : "external";
    j["boredDiameterMM"] = boredDiameterMM;
    j["ringLengthMM"] = ringLengthMM;
    j["ringOuterDiamMM"] = ringOuterDiamMM;
    j["ringInnerDiamMM"] = ringInnerDiamMM;
    j["ringZOffsetMM"] = ringZOffsetMM;
    j["jawKitIndex"] = jawKitIndex;
    return j;
}

JawConfiguration JawConfiguration::fromJson(const nlohmann::ordered_json& j)
{
    // Starts from the defaults, which are the whole result if the JSON is not an object.
    JawConfiguration c;
    if (!j.is_object())
        return c;
    std::string type;
    cnc::json::read(j, "type", type);
    // Only the non-default word is tested. Any other text, or none, leaves the jaws standard, and
    // likewise the bore external further down.
    if (type == "soft")
        c.type = JawType::soft;
    std::string boreMode;
    cnc::json::read(j, "boreMode", boreMode);
    if (boreMode == "internal")
        c.boreMode = JawBoreMode::internal;
    cnc::json::read(j, "boredDiameterMM", c.boredDiameterMM);
    cnc::json::read(j, "ringLengthMM", c.ringLengthMM);
    cnc::json::read(j, "ringOuterDiamMM", c.ringOuterDiamMM);
    cnc::json::read(j, "ringInnerDiamMM", c.ringInnerDiamMM);
    cnc::json::read(j, "ringZOffsetMM", c.ringZOffsetMM);
    cnc::json::read(j, "jawKitIndex", c.jawKitIndex);
    return c;
}

ChannelConfig ChannelConfig::forChannel(int channel)
{
    // Only the first three members are given; display offset and signs keep their defaults, alike
    // on both channels. A number other than 2 yields channel 1.
    if (channel == 2)
        return ChannelConfig{2, 562.0, {230.0, 0.0, 138.0}};
    return ChannelConfig{1, 1591.0, {230.0, 0.0, -891.0}};
}

std::string MachineGeometry::toText() const
{
    using core::formatDouble;
    return "MachineGeometry(Z: " + formatDouble(zMinTravel) + " to " + formatDouble(zMaxTravel)
           + ", X: " + formatDouble(xMinTravel) + " to " + formatDouble(xMaxTravel)
           + ", Y: " + formatDouble(yMinTravel) + " to " + formatDouble(yMaxTravel) + ")";
}

std::string ChannelConfig::toText() const
{
    using core::formatDouble;
    // The spindle direction is fixed text here, not a member, so it reads the same whatever the
    // configuration holds.
    return "CH" + std::to_string(channel) + " zLongOffset=" + formatDouble(zLongOffset) + " xDisplayOffset="
           + formatDouble(xDisplayOffset) + " turretIndexSign=" + std::to_string(turretIndexSign) + " cSign="
           + std::to_string(cSign) + " lateralSpindleDir=M04 home=(" + formatDouble(homePosition.x) + ", "
           + formatDouble(homePosition.y) + ", " + formatDouble(homePosition.z) + ")";
}

std::string MachineConfiguration::toText() const
{
    return "MachineConfiguration(axes: " + std::to_string(axes) + ", liveTooling: "
           + (liveTooling ? "true" : "false") + ", tailstock: " + (tailstock ? "true" : "false") + ")";
}

}  // namespace dorvilex::lathe

#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/stock/SilhouetteCut.h"

namespace dorvilex::lathe::stock {

// Lead angle (degrees) of an ISO holder style letter; 0 for an unknown one.
double holderStyleLeadAngle(char letter);

struct HolderGeometry {
    double leadAngle = 0.0;  // kappa, degrees
    std::string hand;  // "R", "L" or "N"
};

// Lead angle and hand from the holder designation at the start of the
// tool's model id, with fallbacks by insert shape and tip; mirrored for
// radial holders and for the sub-spindle.
HolderGeometry holderDesignationGeometry(const LatheTool& tool, int channel);

// The usable cutting-edge length of the insert, mm.
double cuttingEdgeLength(const LatheTool& tool);
// Inscribed-circle diameter to edge length, by insert shape.
double edgeLengthFactor(InsertShape shape);

// A nose arc with two straight flanks at the declared angles, sampled
// every 0.15 mm along dz.
Silhouette declaredSilhouette(double angle1, double angle2, double edgeLength, double noseRadius);
// The whole insert with its rounded nose, nose at the origin; none for a
// shape without corner table or a diameter not above 0.
std::optional<Silhouette> fullInsertOutline(InsertShape shape, double a1, double a2, double inscribedDiameter,
                                            double noseRadius);
// (x, y) to (y, x * sense): an outline used along the axis.
Silhouette toAxialSilhouette(const Silhouette& s, double sense);
// Scales (x, y) to length 1 and returns the former length; a zero vector stays.
double normalizeInPlace(double& x, double& y);

// A holder catalogue entry: declared flank angles (-900 or less: not
// declared), axial plunge capacity and sense.
struct HolderCatalogEntry {
    double angleA1 = -999.0;
    double angleA2 = -999.0;
    double angleA3 = -999.0;
    double axialCapacity = 0.0;
    int axialSense = 0;
    bool declared() const { return angleA1 > -900.0 && angleA2 > -900.0; }
};

// What the lathe screen measured on the tools' 3D models, and the holder
// catalogue, keyed by the tool's channel holder key (catalogue: model id).
// Each lathe owns its own; the cuts only read them.
struct ToolModels {
    std::map<std::string, std::pair<double, double>, std::less<>> measuredFlankAngles;
    std::map<std::string, std::pair<double, double>, std::less<>> measuredEdgeLengths;
    std::map<std::string, Silhouette, std::less<>> measuredSilhouettes;
    std::map<std::string, Silhouette, std::less<>> negativeSilhouettes;
    std::map<std::string, HolderCatalogEntry, std::less<>> holderCatalog;
    // Raised after every change, so the cuts choose their outlines anew.
    int revision = 0;

    const HolderCatalogEntry* holderCatalogLookup(std::string_view glbToolId) const;
};

// glbToolId "@" holder name "@ch" channel.
std::string channelHolderKey(const LatheTool& tool, int channel);

}  // namespace dorvilex::lathe::stock

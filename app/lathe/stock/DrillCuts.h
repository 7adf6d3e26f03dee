#pragma once

#include <span>

#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe::stock {

// A drill's shape: (distance behind the tip, radius) from the tip on; past
// the last point the drill keeps that radius.
struct DrillPoint {
    double d = 0.0;
    double r = 0.0;
};

double drillRadiusAt(std::span<const DrillPoint> profile, double distance);

// Drills on the axis in the work frame: the drill enters from the free face
// and points towards z = 0. widenOnly: only where a bore already is.
void applyDrillProfile(WorkpieceGeometry& g, std::span<const DrillPoint> profile, double tipZ,
                       bool widenOnly = false);
// A plain drill point; an angle outside 1..179 degrees becomes 118.
void drillPoint(WorkpieceGeometry& g, double radius, double pointAngle, double tipZ, bool widenOnly = false);

// The legacy frame (work frame off): the hole is addressed by its depth
// from the free face, and stored at z = length - depth like every query
// reads it.
void drillLegacy(WorkpieceGeometry& g, double radius, double pointAngle, double depth);
void boreLegacy(WorkpieceGeometry& g, double radius, double noseRadius, double z);

// Trims the free end down to radius beyond z; true when a point changed.
bool applyFacingCut(WorkpieceGeometry& g, double z, double radius);

}  // namespace dorvilex::lathe::stock

#pragma once

#include <span>

#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/machine/WorkpieceGeometry.h"
#include "app/lathe/stock/SilhouetteCut.h"

namespace dorvilex::lathe::stock {

// Lowers the outer profile under an insert placed at the tip (x: radius,
// z: minus profile z), never below the bore. True when the profile
// changed; then version rises by one.
// A nose arc with two straight flanks: L towards -z, R towards +z, degrees
// from the radial direction.
bool stampFlankSilhouette(WorkpieceGeometry& g, double L, double R, const Point3& tip, double defaultEdge,
                          double edgeL, double edgeR, double noseRadius);
// A polygon of (dz, dr) points, dz ascending.
bool stampPolygonSilhouette(WorkpieceGeometry& g, std::span<const SilPoint> silhouette, const Point3& tip);

// The tool as a point at its tip, rounded by its nose radius.
void applyToolCut(WorkpieceGeometry& g, const Point3& tip, double noseRadius);
// Lowers the nearest point within 0.6 mm of z to r, or adds (z, r).
void lowerProfilePoint(WorkpieceGeometry& g, double z, double r);
void roundToolNose(WorkpieceGeometry& g, double z, double r, double noseRadius);
// Vertical steps beside the point just cut where a neighbour stands higher.
void insertShoulderPoints(WorkpieceGeometry& g, std::size_t i, double r);

}  // namespace dorvilex::lathe::stock

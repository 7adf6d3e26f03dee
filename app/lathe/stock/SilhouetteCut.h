#pragma once

#include <span>
#include <vector>

#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe::stock {

// A tool outline: (dz, dr) offsets from its cutting point, a closed polygon.
struct SilPoint {
    double dz = 0.0;
    double dr = 0.0;
};
using Silhouette = std::vector<SilPoint>;

// At most this many crossings are kept per z; tool outlines have far fewer.
inline constexpr int kMaxCrossings = 64;

// Radii where the placed polygon's edges cross z, ascending; the count.
int silhouetteRadiiAt(std::span<const SilPoint> placed, double z, double* radii);
// How far a bore point at (z, r) may rise under the placed polygon.
double innerReachAt(std::span<const SilPoint> placed, double z, double r);

// Removes the silhouette placed at the tip (x: radius, z: minus profile z)
// from the section cache and brings the outer (inner) profile to the new
// boundary. True when some station or the profile lost material; then
// version rises by one. The outer profile follows the outline exactly: its
// corners, its crossings with the profile and its walls become points.
// With solidAbove the outline stands for a tool whose holder fills what
// lies above it, so no material is left standing over it.
bool cutOuterSilhouette(WorkpieceGeometry& g, std::span<const SilPoint> silhouette, const Point3& tip,
                        bool allowPolygonFlag = true, bool solidAbove = false);
bool cutInnerSilhouette(WorkpieceGeometry& g, std::span<const SilPoint> silhouette, const Point3& tip);

// The 19-point outline of an insert nose with two flanks: angle1 shapes the
// side of larger z, angle2 the other; lowest point at the origin.
Silhouette insertNoseSilhouette(double angle1, double angle2, double edgeLength, double noseRadius);
// Every (dz, dr) turned into (dz, -dr): the body towards the axis.
Silhouette mirrored(Silhouette s);

}  // namespace dorvilex::lathe::stock

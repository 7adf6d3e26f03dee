#pragma once

#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe::stock {

// Angle helpers of the hole and slot registries, degrees.
double normalisedAngle(double a);
double angleDistance(double a, double b);

// Hole records: a new engagement creates a record or enlarges, deepens,
// taps or re-takes the record it matches. Every change raises the
// registry's version and the stock's version.
void addRadialHole(WorkpieceGeometry& g, double angle, double depth, double diameter, double surfaceRadius,
                   double tipAngle, double z, double pitch = 0.0, bool centreDrill = false,
                   bool needsPilot = false);
void addFaceHole(WorkpieceGeometry& g, double angle, double depth, double diameter, double radius,
                 double pitch, double tipAngle, double insertAngle = 0.0, bool centreDrill = false,
                 double noseRadius = 0.0, bool needsPilot = false);
// A pointed tool on or around a radial hole: a spot, a chamfer, or a new hole.
void chamferRadialHole(WorkpieceGeometry& g, double angle, double toolDiameter, double surfaceRadius,
                       double tipAngle, double depth, double z);
// The chamfer is gone once the hole is bored as wide as its mouth.
void clearChamferIfBored(RadialHole& h, double newDiameter);

// Path records of the live tool: extended while the cutter keeps moving
// along them, started anew otherwise; closed by flushFeatureVersions.
void extendRadialSlot(WorkpieceGeometry& g, double angle, double cornerRadius, double depth,
                      double surfaceRadius, double width, double z);
void extendFaceSlot(WorkpieceGeometry& g, double depth, double tipAngle, double width, double x, double y);
void extendRimNotch(WorkpieceGeometry& g, double depth, double rimRadius, double width, double x, double y);
void extendFaceSweep(WorkpieceGeometry& g, double angle, double depth, double r0, double r1, double width);
void flushFeatureVersions(WorkpieceGeometry& g);

// Cuts a tapped thread into the bore between zA and zB (either order) and
// records it; a thread in the work frame raises the stock's version.
void cutInternalThread(WorkpieceGeometry& g, double threadDepth, double zA, double diameter, double pitch,
                       double zB);

}  // namespace dorvilex::lathe::stock

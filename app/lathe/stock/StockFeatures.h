#pragma once

#include <nlohmann/json.hpp>

#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe::stock {

// The wrapped difference a - b in (-180, 180] degrees.
double wrappedAngleDifference(double a, double b);

// Whether a point of the tool lies in a registered radial (face) cavity,
// within 0.3 mm; x and y in the face plane already turned by the C angle.
bool isInRadialCavity(const WorkpieceGeometry& g, double angleDeg, double radius, double z);
bool isInFaceCavity(const WorkpieceGeometry& g, double x, double y, double z);

// The records in their serialised form, registry by registry.
nlohmann::ordered_json featuresJson(const WorkpieceGeometry& g);
nlohmann::ordered_json toJson(const StockThread& t);
nlohmann::ordered_json toJson(const RadialHole& h);
nlohmann::ordered_json toJson(const FaceHole& h);

}  // namespace dorvilex::lathe::stock

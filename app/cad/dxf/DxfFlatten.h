#pragma once

#include "app/cnc/geometry/PlanePoint.h"

#include <optional>
#include <span>
#include <vector>

namespace dorvilex::cad {

using cnc::PlanePoint;

// Curves the reader has no record for become chains of points. Both work in
// the file's own units; `tolerance` bounds the distance of every piece's
// middle from its chord (subdivision stops at depth 12 whatever happens).

// A clamped uniform knot vector on [0, 1] for n control points of degree p.
std::vector<double> uniformKnots(int n, int p);

// De Boor on homogeneous coordinates; `weights` may be empty.
PlanePoint evaluateNurbs(std::span<const PlanePoint> controlPoints, int degree, std::span<const double> knots,
                         std::span<const double> weights, double t);

// `knots` and `weights` are ignored when their sizes do not fit.
std::vector<PlanePoint> flattenSpline(bool closed, std::span<const PlanePoint> controlPoints, int degree,
                                      std::span<const double> knots, std::span<const double> weights,
                                      double tolerance);

// An elliptic arc from `startParameter` counter-clockwise to `endParameter`
// (radians); the minor axis is the major one turned a quarter turn
// counter-clockwise and scaled by `ratio`.
std::vector<PlanePoint> flattenEllipse(PlanePoint centre, PlanePoint majorAxis, double endParameter,
                                       double ratio, double startParameter, double tolerance);

}  // namespace dorvilex::cad

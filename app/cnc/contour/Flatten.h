#pragma once

#include <vector>

#include "app/cnc/contour/Contour.h"
#include "app/cnc/geometry/Polyline.h"

// Curves cut into chords that stay within a tolerance of the curve:
// arcs, ellipses and splines. Each call appends the points after the
// curve's start to the caller's buffer, the last one the curve's end, so
// pieces laid end to end make one polyline without doubled points.
namespace dorvilex::cnc {

// Most chords one curve is cut into; a finer tolerance gives no more.
inline constexpr int kMaxFlattenSegments = 100000;

// The fewest equal chords of an arc of `radius` through `sweep` radians
// (either sign) whose midpoints stay within `tolerance` of it (at least 1).
int arcChordCount(double radius, double sweep, double tolerance);

// Appends the element's points after its start (a line: its end alone).
void flattenElement(const ContourElement& e, double tolerance, Polyline& out);
// The contour as a polyline from its first point; a closed one ends on it again.
Polyline flattenContour(const Contour& contour, double tolerance);

// An ellipse about `centre`: `majorAxis` from the centre to the end of the
// major axis, `ratio` the minor axis over the major one (0 < ratio ≤ 1),
// counter-clockwise from parameter `startParam` to `endParam` (radians; an
// end not past the start goes once more round, so equal ones make the
// whole ellipse), as in a drawing's ellipse.
struct PlaneEllipse {
    PlanePoint centre;
    PlanePoint majorAxis;
    double ratio = 1.0;
    double startParam = 0.0;
    double endParam = 0.0;
};
PlanePoint ellipsePoint(const PlaneEllipse& ellipse, double param);
// False (and nothing appended) for a zero axis or a ratio outside (0, 1].
bool flattenEllipse(const PlaneEllipse& ellipse, double tolerance, Polyline& out);

// A B-spline of `degree` over `controls` with `knots` (non-decreasing,
// controls + degree + 1 of them), drawn over its whole domain.
struct PlaneSpline {
    int degree = 3;
    std::vector<double> knots;
    std::vector<PlanePoint> controls;
};
// Most degree a spline may have (drawings use 2 and 3).
inline constexpr int kMaxSplineDegree = 10;
// The spline's point at `param` (within the domain).
PlanePoint splinePoint(const PlaneSpline& spline, double param);
// Appends the chords of every span, each span as its Bézier pieces halved
// until their control points lie within `tolerance` of the chord (the curve
// lies in their hull, so it does too). False (nothing appended) for a
// spline whose degree, knots and controls do not fit together.
bool flattenSpline(const PlaneSpline& spline, double tolerance, Polyline& out);
// The same for one Bézier curve of any degree up to `kMaxSplineDegree`.
bool flattenBezier(const std::vector<PlanePoint>& controls, double tolerance, Polyline& out);

}  // namespace dorvilex::cnc

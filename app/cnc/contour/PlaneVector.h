#pragma once

#include <cmath>

#include "app/cnc/geometry/PlanePoint.h"

// Vector arithmetic on `PlanePoint`: the kernel has one point type, and a
// vector is the difference of two of them.
namespace dorvilex::cnc {

constexpr PlanePoint operator+(PlanePoint a, PlanePoint b) { return {a.u + b.u, a.v + b.v}; }
constexpr PlanePoint operator-(PlanePoint a, PlanePoint b) { return {a.u - b.u, a.v - b.v}; }
constexpr PlanePoint operator-(PlanePoint a) { return {-a.u, -a.v}; }
constexpr PlanePoint operator*(PlanePoint a, double s) { return {a.u * s, a.v * s}; }
constexpr PlanePoint operator*(double s, PlanePoint a) { return {a.u * s, a.v * s}; }
constexpr bool operator==(PlanePoint a, PlanePoint b) { return a.u == b.u && a.v == b.v; }

constexpr double dot(PlanePoint a, PlanePoint b) { return a.u * b.u + a.v * b.v; }
// The z component of a × b: positive when b turns counter-clockwise from a.
constexpr double cross(PlanePoint a, PlanePoint b) { return a.u * b.v - a.v * b.u; }
inline double length(PlanePoint a) { return std::hypot(a.u, a.v); }
inline double distance(PlanePoint a, PlanePoint b) { return std::hypot(b.u - a.u, b.v - a.v); }
// `a` turned a quarter counter-clockwise.
constexpr PlanePoint leftNormal(PlanePoint a) { return {-a.v, a.u}; }

// `a` of length one; the zero vector stays zero.
inline PlanePoint normalized(PlanePoint a)
{
    const double len = length(a);
    return len > 0.0 ? PlanePoint{a.u / len, a.v / len} : PlanePoint{};
}

inline bool nearlyEqual(PlanePoint a, PlanePoint b, double tolerance) { return distance(a, b) <= tolerance; }

// `p` turned by `angle` radians (counter-clockwise) about `centre`.
inline PlanePoint rotateAbout(PlanePoint p, PlanePoint centre, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const PlanePoint d = p - centre;
    return {centre.u + d.u * c - d.v * s, centre.v + d.u * s + d.v * c};
}

// `value` on the nearest multiple of `step`, halves away from zero; a step
// of zero or less leaves it as it is.
inline double snapToStep(double value, double step)
{
    return step > 0.0 ? std::round(value / step) * step : value;
}

inline PlanePoint snapToStep(PlanePoint p, double step)
{
    return {snapToStep(p.u, step), snapToStep(p.v, step)};
}

}  // namespace dorvilex::cnc

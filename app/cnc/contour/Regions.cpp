#include "app/cnc/contour/Regions.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/cnc/contour/PlaneVector.h"

namespace dorvilex::cnc {

namespace {

namespace cl = ClipperLib;

bool toPaths(const Region& region, cl::Paths& out)
{
    out.clear();
    out.reserve(region.size());
    for (const Polyline& ring : region) {
        cl::Path path;
        path.reserve(ring.size());
        for (const PlanePoint p : ring) {
            if (!std::isfinite(p.u) || !std::isfinite(p.v) || std::abs(p.u) > kRegionMaxCoordinate
                || std::abs(p.v) > kRegionMaxCoordinate)
                return false;
            path.push_back({static_cast<cl::cInt>(std::llround(p.u * kRegionUnitsPerMm)),
                            static_cast<cl::cInt>(std::llround(p.v * kRegionUnitsPerMm))});
        }
        if (path.size() >= 3)
            out.push_back(std::move(path));
    }
    return true;
}

Region fromPaths(const cl::Paths& paths)
{
    Region out;
    out.reserve(paths.size());
    for (const cl::Path& path : paths) {
        Polyline ring;
        ring.reserve(path.size());
        for (const cl::IntPoint& p : path)
            ring.push_back(
                {static_cast<double>(p.X) / kRegionUnitsPerMm, static_cast<double>(p.Y) / kRegionUnitsPerMm});
        out.push_back(std::move(ring));
    }
    return out;
}

// The rings merged by the odd-even rule, outlines counter-clockwise and
// islands clockwise, as the offsetter needs them.
cl::Paths normalise(const cl::Paths& paths)
{
    cl::Clipper c;
    c.AddPaths(paths, cl::ptSubject, true);
    cl::Paths out;
    c.Execute(cl::ctUnion, out, cl::pftEvenOdd, cl::pftEvenOdd);
    return out;
}

double pathsArea(const cl::Paths& paths)
{
    double area = 0.0;
    for (const cl::Path& p : paths)
        area += cl::Area(p);
    return area / (kRegionUnitsPerMm * kRegionUnitsPerMm);
}

cl::Paths offsetPaths(const cl::Paths& normalised, double delta, double arcTolerance)
{
    // A tolerance under one unit would only add points the units cannot hold.
    cl::ClipperOffset offset(2.0, std::max(arcTolerance * kRegionUnitsPerMm, 1.0));
    offset.AddPaths(normalised, cl::jtRound, cl::etClosedPolygon);
    cl::Paths out;
    offset.Execute(out, delta * kRegionUnitsPerMm);
    return out;
}

}  // namespace

std::optional<Region> combineRegions(const Region& subject, const Region& clip, RegionOp op)
{
    cl::Paths a;
    cl::Paths b;
    if (!toPaths(subject, a) || !toPaths(clip, b))
        return std::nullopt;
    cl::Clipper c;
    c.AddPaths(a, cl::ptSubject, true);
    c.AddPaths(b, cl::ptClip, true);
    cl::ClipType type = cl::ctUnion;
    switch (op) {
    case RegionOp::unite:
        type = cl::ctUnion;
        break;
    case RegionOp::intersect:
        type = cl::ctIntersection;
        break;
    case RegionOp::subtract:
        type = cl::ctDifference;
        break;
    case RegionOp::exclusiveOr:
        type = cl::ctXor;
        break;
    }
    cl::Paths out;
    c.Execute(type, out, cl::pftEvenOdd, cl::pftEvenOdd);
    return fromPaths(out);
}

std::optional<Region> offsetRegion(const Region& region, double delta, double arcTolerance)
{
    cl::Paths paths;
    if (!toPaths(region, paths) || !std::isfinite(delta) || std::abs(delta) > kRegionMaxCoordinate)
        return std::nullopt;
    return fromPaths(offsetPaths(normalise(paths), delta, arcTolerance));
}

double regionArea(const Region& region)
{
    cl::Paths paths;
    if (!toPaths(region, paths))
        return 0.0;
    return pathsArea(normalise(paths));
}

PocketRings pocketRings(const Region& region, double toolRadius, double stepover, double arcTolerance,
                        int maxRings)
{
    PocketRings out;
    cl::Paths paths;
    if (!toPaths(region, paths) || !(toolRadius > 0.0) || !(stepover > 0.0)
        || toolRadius > kRegionMaxCoordinate || stepover > kRegionMaxCoordinate) {
        out.unusable = true;
        return out;
    }
    const cl::Paths base = normalise(paths);
    // Each ring from the outline itself, not from the ring before: the
    // rounded corners do not gather the chords' error ring after ring.
    for (int k = 0;; ++k) {
        const cl::Paths ring = offsetPaths(base, -(toolRadius + k * stepover), arcTolerance);
        if (ring.empty())
            break;
        if (k >= maxRings) {
            out.tooMany = true;
            break;
        }
        out.rings.push_back(fromPaths(ring));
    }
    return out;
}

bool hatchRegion(const Region& region, double angle, double step, std::vector<HatchSegment>& out)
{
    if (!(step > 0.0))
        return false;
    // The lines run along +u after turning the region by −angle.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    auto toLocal = [&](PlanePoint p) { return PlanePoint{p.u * c + p.v * s, -p.u * s + p.v * c}; };
    auto toWorld = [&](PlanePoint p) { return PlanePoint{p.u * c - p.v * s, p.u * s + p.v * c}; };
    double vMin = 1e300;
    double vMax = -1e300;
    for (const Polyline& ring : region)
        for (const PlanePoint p : ring) {
            if (!std::isfinite(p.u) || !std::isfinite(p.v))
                return false;
            const double v = toLocal(p).v;
            vMin = std::min(vMin, v);
            vMax = std::max(vMax, v);
        }
    if (vMin > vMax)
        return true;
    // Only lines strictly inside: one along an edge would cut nothing, and
    // the turn's round-off must not make one of it.
    // Counted in whole steps: beyond 2^52 of them a step no longer adds one.
    if (std::abs(vMin / step) > 0x1p52 || std::abs(vMax / step) > 0x1p52)
        return false;
    const double first = std::floor(vMin / step + 1e-9) + 1.0;
    const double last = std::ceil(vMax / step - 1e-9) - 1.0;
    if (last - first + 1.0 > kMaxHatchLines)
        return false;
    std::vector<double> crossings;
    bool forward = true;
    for (double k = first; k <= last; k += 1.0) {
        const double v = k * step;
        crossings.clear();
        for (const Polyline& ring : region) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const PlanePoint a = toLocal(ring[i]);
                const PlanePoint b = toLocal(ring[(i + 1) % ring.size()]);
                // Half-open in v, so a line through a vertex counts it once.
                if ((a.v <= v) != (b.v <= v))
                    crossings.push_back(a.u + (v - a.v) * (b.u - a.u) / (b.v - a.v));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        const std::size_t pairs = crossings.size() / 2;
        for (std::size_t i = 0; i < pairs; ++i) {
            const std::size_t j = forward ? i : pairs - 1 - i;
            const PlanePoint a = toWorld({crossings[2 * j], v});
            const PlanePoint b = toWorld({crossings[2 * j + 1], v});
            out.push_back(forward ? HatchSegment{a, b} : HatchSegment{b, a});
        }
        if (pairs > 0)
            forward = !forward;
    }
    return true;
}

}  // namespace dorvilex::cnc

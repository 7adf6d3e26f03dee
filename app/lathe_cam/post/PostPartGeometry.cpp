/*
 * Finds the grooves of a turned outer profile, works out where a grooving tool plunges and builds
 * a second profile with the grooves closed over. findGrooves is the base: bridgeGrooves drops the
 * segments inside the ranges it returns, while plungePositions and toText each work on one groove.
 * The search follows the segments in path order, with Z falling along them, so the order of
 * elements matters. The methods are const and leave the part unchanged.
 */
#include "app/lathe_cam/post/PostPartGeometry.h"

#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe_cam {

namespace {

constexpr double kEps = 1e-6;

bool same(double a, double b) { return std::fabs(a - b) < kEps; }
bool isRadialLine(const ContourSegment& s)
{
    return s.type == ContourSegmentType::line && same(s.startZ, s.endZ);
}

}  // namespace

std::string GrooveFeature::toText() const
{
    return "gola \xC3\x98" + core::formatDouble(bottomDiameter) + " larga "
           + core::formatFixed(std::fabs(zStart - zEnd), 2) + " fra Z" + core::formatDouble(zStart) + " e Z"
           + core::formatDouble(zEnd);
}

std::vector<double> GrooveFeature::plungePositions() const
{
    const double width = std::fabs(zStart - zEnd);
    if (width <= 3.000001)
        return {(zStart + zEnd) / 2};
    // A groove from Z-10 to Z-18 has a span of 5, so ceil(5 / 2.4) gives 3 steps and plunges at
    // -11.5, -13.167, -14.833 and -16.5. Widths up to 3 have returned above, so count is at least
    // 1 and can divide.
    const double span = std::fabs((zStart - 1.5) - (zEnd + 1.5));
    const int count = static_cast<int>(std::ceil(span / (3 * 0.8)));
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(count) + 1);
    for (int j = 0; j <= count; ++j)
        out.push_back(zStart - 1.5 - j * span / count);
    return out;
}

double PostPartGeometry::maxDiameter() const
{
    double m = 0;
    for (const ContourSegment& s : elements)
        m = std::max({m, s.startX, s.endX});
    return m;
}

double PostPartGeometry::zSpan() const
{
    // Both bounds start at 0, so the face counts even when no segment touches it: a profile from
    // Z-5 to Z-40 spans 40, not 35.
    double hi = 0, lo = 0;
    for (const ContourSegment& s : elements) {
        hi = std::max({hi, s.startZ, s.endZ});
        lo = std::min({lo, s.startZ, s.endZ});
    }
    return hi - lo;
}

std::vector<GrooveFeature> PostPartGeometry::findGrooves() const
{
    std::vector<GrooveFeature> out;
    std::size_t i = 0;
    while (i < elements.size()) {
        const ContourSegment& wall = elements[i];
        if (!isRadialLine(wall) || !(wall.endX < wall.startX)) {
            ++i;
            continue;
        }
        double bottom = wall.endX;
        std::optional<std::size_t> rising;
        for (std::size_t j = i + 1; j < elements.size(); ++j) {
            const ContourSegment& s = elements[j];
            // Taken before the test for a rise, so the start of the rising segment counts too.
            // Further steps down belong to the same groove and only deepen it.
            bottom = std::min({bottom, s.startX, s.endX});
            const bool rises = isRadialLine(s) ? s.startX < s.endX : s.endX - s.startX > kEps;
            if (rises) {
                rising = j;
                break;
            }
        }
        // A step down with no rise after it is a shoulder, not a groove.
        if (!rising) {
            ++i;
            continue;
        }
        out.push_back({wall.startZ, elements[*rising].startZ, bottom});
        i = *rising + 1;
    }
    return out;
}

PostPartGeometry PostPartGeometry::bridgeGrooves() const
{
    const std::vector<GrooveFeature> grooves = findGrooves();
    if (grooves.empty())
        return *this;
    const auto within = [&grooves](double z) {
        return std::any_of(grooves.begin(), grooves.end(), [z](const GrooveFeature& g) {
            return z >= g.zEnd - kEps && z <= g.zStart + kEps;
        });
    };
    std::vector<ContourSegment> kept;
    // A segment goes only when both its ends lie in groove ranges, so the entry wall, which stands
    // on the edge, goes with the floor.
    for (const ContourSegment& s : elements)
        if (!(within(std::min(s.startZ, s.endZ)) && within(std::max(s.startZ, s.endZ))))
            kept.push_back(s);
    PostPartGeometry out;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        out.elements.push_back(kept[i]);
        if (i + 1 < kept.size()) {
            // These refer to kept, not to out.elements, whose growth below could move its
            // contents.
            const ContourSegment& a = kept[i];
            const ContourSegment& b = kept[i + 1];
            if (!same(a.endZ, b.startZ) || !same(a.endX, b.startX)) {
                ContourSegment bridge;
                bridge.startX = a.endX;
                bridge.startZ = a.endZ;
                bridge.endX = b.startX;
                bridge.endZ = b.startZ;
                out.elements.push_back(bridge);
            }
        }
    }
    out.rawDiameter = rawDiameter;
    out.rawLength = rawLength;
    out.imagePath = imagePath;
    return out;
}

nlohmann::ordered_json PostPartGeometry::toJson() const
{
    nlohmann::ordered_json out;
    out["elements"] = nlohmann::ordered_json::array();
    for (const ContourSegment& s : elements)
        out["elements"].push_back(s.toJson());
    out["holes"] = nlohmann::ordered_json::array();
    for (const auto& h : holes)
        out["holes"].push_back(h);
    out["rawDiameter"] = rawDiameter;
    out["rawLength"] = rawLength;
    out["imagePath"] = imagePath ? nlohmann::ordered_json(*imagePath) : nlohmann::ordered_json(nullptr);
    return out;
}

}  // namespace dorvilex::lathe_cam

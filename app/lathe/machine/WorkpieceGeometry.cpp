/*
 * Builds a stock cylinder as profiles of Z and radius and tells what radius the stock has at a
 * given Z. The outer and inner lookups share one linear interpolation, which needs points in
 * increasing Z. They differ beyond the profile's ends, where the outer radius holds its end value
 * and the bore is 0. Grooves are recorded apart, in transitions, and leave the profiles alone.
 */
#include "app/lathe/machine/WorkpieceGeometry.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe {

namespace {

double interpolate(const std::vector<ProfilePoint>& profile, double z)
{
    if (profile.empty())
        return 0.0;
    if (z <= profile.front().z)
        return profile.front().r;
    // NaN must leave here: it fails both bounds, and the search below would return begin(), making
    // it - 1 invalid.
    if (z >= profile.back().z || std::isnan(z))
        return profile.back().r;
    // The first pair p.z <= z <= q.z: q is the first point not below z.
    auto it = std::lower_bound(profile.begin(), profile.end(), z,
                               [](const ProfilePoint& p, double v) { return p.z < v; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    const double span = b.z - a.z;
    // On a near-vertical step the smaller radius counts, which also avoids dividing by a tiny
    // span.
    if (span < 1e-9)
        return std::min(a.r, b.r);
    // Between (10, 20) and (20, 30), z = 14 gives 20 + 10 * 4 / 10 = 24.
    return a.r + (b.r - a.r) * (z - a.z) / span;
}

}  // namespace

WorkpieceGeometry WorkpieceGeometry::cylinder(double r, double d, double L)
{
    WorkpieceGeometry w;
    const int n = static_cast<int>(std::clamp(std::round(L / 2.0), 50.0, 200.0));
    w.outerProfile.reserve(static_cast<std::size_t>(n) + 1);
    for (int j = 0; j <= n; ++j)
        w.outerProfile.push_back({L * j / n, r});
    if (d > 0.0) {
        w.innerProfile.reserve(static_cast<std::size_t>(n) + 1);
        for (int j = 0; j <= n; ++j)
            w.innerProfile.push_back({L * j / n, d / 2.0});
    }
    w.length = L;
    w.faceZ = L;
    return w;
}

double WorkpieceGeometry::outerRadiusAt(double z) const { return interpolate(outerProfile, z); }

// The negated range test also sends NaN to 0.
double WorkpieceGeometry::innerRadiusAt(double z) const
{
    // The bore ends where its profile ends; no clamping.
    if (innerProfile.size() < 2 || !(z >= innerProfile.front().z && z <= innerProfile.back().z))
        return 0.0;
    return interpolate(innerProfile, z);
}

void WorkpieceGeometry::registerGroove(bool turning, double z, double radius)
{
    // A turning groove at z = 30.4 replaces one at 30.0 but leaves a non-turning one there.
    std::erase_if(transitions,
                  [&](const Transition& t) { return t.turning == turning && std::abs(t.z - z) <= 0.5; });
    transitions.push_back({z, radius, turning});
}

nlohmann::ordered_json WorkpieceGeometry::toJson() const
{
    auto list = [](const std::vector<ProfilePoint>& profile) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const auto& p : profile)
            a.push_back({{"x", p.z}, {"y", p.r}});
        return a;
    };
    nlohmann::ordered_json j;
    j["profile"] = list(outerProfile);
    j["innerProfile"] = list(innerProfile);
    j["radialSegments"] = radialSegments;
    j["length"] = length;
    return j;
}

}  // namespace dorvilex::lathe

/*
 * Cuts a turned part's bore and free end by editing its lists of (z, radius) points. In the work
 * frame, drillRadiusAt turns a drill shape into a radius at a given z, and applyDrillProfile
 * merges that with the stored bore by keeping the larger radius. The legacy functions write the
 * same innerProfile, either rebuilt from the recorded depth and radius or point by point. The code
 * counts on both profiles rising in z, and a changed profile also raises g.version.
 */
#include "app/lathe/stock/DrillCuts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "app/lathe/stock/SectionCache.h"

namespace dorvilex::lathe::stock {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Both limits are excluded and NaN falls through to 118 as well, so the tangent of half the angle
// stays positive and finite for the divisions by it.
double guardedAngle(double a) { return a > 1.0 && a < 179.0 ? a : 118.0; }

// The integer nearest to x, halves away from zero.
int nearest(double x) { return static_cast<int>(std::lround(x)); }

void raiseVersion(WorkpieceGeometry& g) { g.version += 1; }

}  // namespace

double drillRadiusAt(std::span<const DrillPoint> profile, double distance)
{
    if (distance <= 0.0)
        return 0.0;
    // The tip is an implied first corner, so a profile starting with {5, 3} begins as a cone:
    // distance 2.5 gives radius 1.5.
    DrillPoint prev{0.0, 0.0};
    for (const DrillPoint& p : profile) {
        if (!(p.d < distance)) {
            if (p.d - prev.d > 1e-9)
                return prev.r + (distance - prev.d) / (p.d - prev.d) * (p.r - prev.r);
            return p.r;
        }
        prev = p;
    }
    return profile.empty() ? 0.0 : profile.back().r;
}

void applyDrillProfile(WorkpieceGeometry& g, std::span<const DrillPoint> profile, double tipZ, bool widenOnly)
{
    if (profile.empty())
        return;
    // A bore with no recorded drill tip was made elsewhere, by drillLegacy for one. Here zs would
    // start at the new tip and bore points below it would be lost, so plain drilling leaves such a
    // bore alone.
    if (!widenOnly && std::isinf(g.drillTipMinZ) && !g.innerProfile.empty())
        return;
    if ((widenOnly && g.innerProfile.empty()) || !(tipZ < g.length))
        return;
    const double L = g.length;
    const double zt = std::clamp(tipZ, 0.0, L);
    // The bore is replaced whole, so sampling must reach back to its old deep end. With an old tip
    // at z = 20 and a new one at 30, zs is 20, and the stretch between keeps its radius because
    // the drill's is 0 there.
    double zs = zt;
    if (widenOnly)
        zs = std::min(zt, g.innerProfile.front().z);
    else if (std::isfinite(g.drillTipMinZ))
        zs = std::min(zt, g.drillTipMinZ);

    // Sample positions: a 0.5 mm grid from zs, the end, the drill's own
    // corners and, when widening, the bore's points. The buffers are kept
    // between calls, so drilling on every tick allocates nothing once warm.
    thread_local std::vector<double> zsamples;
    thread_local std::vector<ProfilePoint> next;
    zsamples.clear();
    for (double z = zs; z < L; z += 0.5)
        zsamples.push_back(z);
    zsamples.push_back(L);
    for (const DrillPoint& p : profile)
        if (zt + p.d > zs && zt + p.d < L)
            zsamples.push_back(zt + p.d);
    if (widenOnly)
        for (const ProfilePoint& p : g.innerProfile)
            if (p.z >= zs && p.z <= L)
                zsamples.push_back(p.z);
    std::sort(zsamples.begin(), zsamples.end());
    zsamples.erase(std::unique(zsamples.begin(), zsamples.end()), zsamples.end());

    next.clear();
    bool changed = false;
    for (const double z : zsamples) {
        const double o = g.innerRadiusAt(z);
        double r = o;
        if (!(widenOnly && o <= 0.01))
            r = std::max(o, drillRadiusAt(profile, z - zt));
        // Gains up to 0.001 mm are dropped without a new version. They are measured against the
        // stored bore, so a slow feed adds up until it counts.
        if (r > o + 0.001)
            changed = true;
        next.push_back({z, r});
    }
    if (!changed)
        return;
    std::swap(g.innerProfile, next);
    if (!widenOnly)
        g.drillTipMinZ = std::min(g.drillTipMinZ, zt);
    if (std::isfinite(g.drillTipMinZ))
        g.drilledDepth = L - g.drillTipMinZ;
    for (const ProfilePoint& p : g.innerProfile)
        g.boreRadiusMax = std::max(g.boreRadiusMax, p.r);
    raiseVersion(g);
}

void drillPoint(WorkpieceGeometry& g, double radius, double pointAngle, double tipZ, bool widenOnly)
{
    if (radius <= 0.0)
        return;
    const double a = guardedAngle(pointAngle);
    // Radius 5 at 118 degrees gives a cone 5 / tan(59) = 3.0 mm long, behind which drillRadiusAt
    // holds radius 5.
    const std::array<DrillPoint, 2> profile{{{0.0, 0.0}, {radius / std::tan(a / 2.0 * kDeg), radius}}};
    applyDrillProfile(g, profile, tipZ, widenOnly);
}

// Keeps one greatest depth and one greatest radius and rebuilds the hole from them, so a wide
// shallow pass widens the full depth. A depth of zero or less redraws the recorded hole, if there
// is one.
void drillLegacy(WorkpieceGeometry& g, double radius, double pointAngle, double depth)
{
    if (radius <= 0.0)
        return;
    const double t = std::tan(guardedAngle(pointAngle) / 2.0 * kDeg);
    const double L = g.length;
    if (depth > 0.0) {
        const double z = std::clamp(depth, 0.0, L);
        if (z <= g.drilledDepth && radius <= g.boreRadiusMax)
            return;
        g.drilledDepth = std::max(g.drilledDepth, z);
        g.boreRadiusMax = std::max(g.boreRadiusMax, radius);
    } else if (!(g.drilledDepth > 0.0 && g.boreRadiusMax > 0.0)) {
        return;
    }
    const bool inPart = depth > 0.0;
    const double m = g.drilledDepth;
    double r = g.boreRadiusMax;
    // Depth at which the full radius ends and the cone starts: m = 20, r = 5 and 118 degrees give
    // 17.0. Zero means the cone is not yet fully in the part.
    const double c = std::max(0.0, m - r / t);
    // Built by depth from the face, then stored from the chuck end.
    std::vector<ProfilePoint> byDepth;
    if (c > 0.0) {
        byDepth.push_back({0.0, r});
        const int n = std::max(2, nearest(c / 2.0));
        for (int j = 1; j < n; ++j)
            byDepth.push_back({static_cast<double>(j) / n * c, r});
        byDepth.push_back({c, r});
        if (inPart) {
            const int p = std::max(3, nearest((m - c) / 1.5));
            for (int j = 1; j < p; ++j) {
                const double f = static_cast<double>(j) / p;
                byDepth.push_back({c + f * (m - c), (1.0 - f) * r});
            }
        }
    } else {
        // The mouth is still inside the cone here and narrower than the drill: m = 2 at 118
        // degrees gives radius 3.3.
        r = std::min(r, t * m);
        byDepth.push_back({0.0, r});
        const int n = inPart ? std::max(3, nearest(m / 1.5)) : std::max(2, nearest(m / 2.0));
        for (int j = 1; j < n; ++j) {
            const double f = static_cast<double>(j) / n;
            byDepth.push_back({f * m, (1.0 - f) * r});
        }
    }
    byDepth.push_back({std::clamp(m, 0.0, L), 0.0});
    g.innerProfile.clear();
    for (auto it = byDepth.rbegin(); it != byDepth.rend(); ++it)
        g.innerProfile.push_back({L - it->z, it->r});
    raiseVersion(g);
}

void boreLegacy(WorkpieceGeometry& g, double radius, double noseRadius, double z)
{
    if (radius <= 0.0 || z <= 0.0)
        return;
    const double L = g.length;
    const double z0 = std::clamp(z, 0.0, L);
    const double r = radius + noseRadius;
    auto& p = g.innerProfile;
    if (p.empty()) {
        // The bar enters from the free face: the bore runs from z0 to it.
        p.push_back({std::max(0.0, z0 - 0.05), 0.0});
        if (z0 < L - 0.1)
            p.push_back({z0, r});
        p.push_back({L, r});
        raiseVersion(g);
        return;
    }
    std::size_t best = p.size();
    for (std::size_t i = 0; i < p.size(); ++i)
        if (std::abs(p[i].z - z0) < 0.6
            && (best == p.size() || std::abs(p[i].z - z0) < std::abs(p[best].z - z0)))
            best = i;
    if (best < p.size()) {
        if (r > p[best].r) {
            p[best].r = r;
            raiseVersion(g);
        }
        return;
    }
    insertSorted(p, {z0, r});
    raiseVersion(g);
}

bool applyFacingCut(WorkpieceGeometry& g, double z, double radius)
{
    if (z < -1.0 || z > g.length + 1.0)
        return false;
    const double r = std::max(radius, 0.1);
    // A cut more than 6 mm below the recorded face is refused, not taken as facing.
    if (z < g.faceZ - 6.0)
        return false;
    bool replaced = false;
    auto& prof = g.outerProfile;
    // The search needs points sorted by z. Points exactly at z stay, so a shoulder there keeps its
    // radius.
    auto it = std::upper_bound(prof.begin(), prof.end(), z,
                               [](double v, const ProfilePoint& p) { return v < p.z; });
    for (; it != prof.end(); ++it) {
        if (it->r > r + 0.01) {
            it->r = r;
            replaced = true;
        }
    }
    if (!replaced)
        return false;
    g.version += 1;
    g.faceZ = std::min(g.faceZ, z);
    return true;
}

}  // namespace dorvilex::lathe::stock

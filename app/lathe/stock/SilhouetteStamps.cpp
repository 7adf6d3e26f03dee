/*
 * Cuts a tool's shape straight into the points of the outer profile, without carving the section
 * cache. Both stamps take the same path: place the tip, drop non-finite points, read the old
 * radii, lower the points under the tool, then add a floor and window ends so the cut keeps its
 * shape between sparse points. The single-point cut instead lowers or inserts one point, squares
 * its shoulders and rounds the nose around it. The binary searches need the profile sorted by z,
 * so new points go in at their place, and a changed profile raises the version.
 */
#include "app/lathe/stock/SilhouetteStamps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/stock/StockLogText.h"

namespace dorvilex::lathe::stock {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Points go in at their sorted place, so the profile never needs sorting
// again (and a stamp never asks for a sort's buffer).
std::size_t insertAt(std::vector<ProfilePoint>& p, ProfilePoint q)
{
    // The upper bound puts a new point behind those of equal z, so points sharing one z stay in
    // the order they were inserted.
    const auto it
        = std::upper_bound(p.begin(), p.end(), q.z, [](double v, const ProfilePoint& a) { return v < a.z; });
    const auto i = static_cast<std::size_t>(it - p.begin());
    p.insert(it, q);
    return i;
}

// A NaN z compares false with everything and would break the binary searches, so callers run this
// before they read or move the profile. Dropping points does not raise the version by itself.
std::size_t removeNonFinite(std::vector<ProfilePoint>& p)
{
    return std::erase_if(p, [](const ProfilePoint& q) { return !std::isfinite(q.z) || !std::isfinite(q.r); });
}

// Adds a point unless another lies closer than spacing in z; one exactly spacing away does not
// block it. A z outside the part or a non-finite r is refused, so callers may pass window ends
// that fall off the part.
bool appendIfFree(WorkpieceGeometry& g, double z, double r, double spacing)
{
    if (!(z >= 0.0 && z <= g.length) || !std::isfinite(r))
        return false;
    auto& p = g.outerProfile;
    auto it = std::lower_bound(p.begin(), p.end(), z - spacing,
                               [](const ProfilePoint& a, double v) { return a.z < v; });
    for (; it != p.end() && it->z < z + spacing; ++it)
        if (std::abs(it->z - z) < spacing)
            return false;
    insertAt(p, {z, r});
    return true;
}

double maxRadius(const std::vector<ProfilePoint>& p)
{
    double h = 0.0;
    for (const ProfilePoint& q : p)
        h = std::max(h, q.r);
    return h;
}

struct Placement {
    double zT = 0.0;
    double rT = 0.0;
};

// False when the tip lies more than 1 mm beyond either end.
bool place(const WorkpieceGeometry& g, const Point3& tip, Placement& out)
{
    const double zRaw = -tip.z;
    // Written as a negated range so that a NaN z is refused too.
    if (!(zRaw >= -1.0 && zRaw <= g.length + 1.0))
        return false;
    out.zT = std::clamp(zRaw, 0.0, g.length);
    out.rT = std::max(tip.x, 0.1);
    return true;
}

// Lowers the points of (lo, hi) around zT to height(dz), not below the
// bore; true when one was lowered.
template <typename Height>
bool lowerWindow(WorkpieceGeometry& g, double zT, double lo, double hi, bool inclusive, Height height)
{
    bool lowered = false;
    auto& p = g.outerProfile;
    auto it = std::lower_bound(p.begin(), p.end(), zT + lo,
                               [](const ProfilePoint& a, double v) { return a.z < v; });
    for (; it != p.end() && it->z <= zT + hi; ++it) {
        const double dz = it->z - zT;
        if (inclusive ? (dz < lo || dz > hi) : (dz <= lo || dz >= hi))
            continue;
        double h = height(dz);
        const double b = g.innerRadiusAt(it->z);
        // The cut stops at the bore wall; a bore radius of 0 sets no limit.
        if (b > 0.0 && h < b)
            h = b;
        // An infinite height never passes this test, which is how the height functions leave a
        // point alone. The 0.005 margin keeps a repeated stamp at the same place from counting as
        // a new cut.
        if (h < it->r - 0.005) {
            it->r = h;
            lowered = true;
        }
    }
    return lowered;
}

std::size_t nearestWithin(const std::vector<ProfilePoint>& p, double z, double window)
{
    // A point exactly the window away (12.6 against 12 in binary) is not closer.
    std::size_t best = p.size();
    double bestD = window - 1e-9;
    const auto first = std::lower_bound(p.begin(), p.end(), z - window,
                                        [](const ProfilePoint& a, double v) { return a.z < v; });
    for (auto i = static_cast<std::size_t>(first - p.begin()); i < p.size() && p[i].z < z + window; ++i) {
        const double d = std::abs(p[i].z - z);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    // The profile's size stands for no point within the window; of two equally near points the
    // first wins.
    return best;
}

// The ends of a stamp's window on the old surface.
struct WindowEnds {
    double zLeft;
    double rLeft;
    double zRight;
    double rRight;
};

// The points a stamp at (zT, rT) adds once its window is lowered: the floor
// under the tip where the cut went below the old surface (radius rTip,
// taken before the lowering; down to the bore at most), and the window's
// ends at their old radii. `reached` tells
// whether the cut went in at all; true when a point was added.
bool addFloorAndEnds(WorkpieceGeometry& g, double zT, double rT, double rTip, bool lowered,
                     const WindowEnds& ends, bool& reached)
{
    const double bore = g.innerRadiusAt(zT);
    const double bottom = bore > 0.0 && bore > rT ? bore : rT;
    // With rT 10, a bore of 12 and an old surface of 15 the floor is 12, and the cut counts as
    // deep even if the window held no point to lower.
    const bool deep = bottom < rTip - 0.005;
    bool added = false;
    if (deep)
        added = appendIfFree(g, zT, bottom, 0.12);
    reached = deep || lowered;
    if (reached) {
        // The ends sit 0.02 outside the window at the old radius, so the lowered points do not
        // drag down the line to a distant neighbour. The call stands before the "or" so that it
        // runs even when a point was already added.
        added = appendIfFree(g, ends.zLeft - 0.02, ends.rLeft, 0.05) || added;
        added = appendIfFree(g, ends.zRight + 0.02, ends.rRight, 0.05) || added;
    }
    return added;
}

// A stamp that changed the profile raises its version.
bool finishStamp(WorkpieceGeometry& g, bool lowered, bool added)
{
    if (!lowered && !added)
        return false;
    ++g.version;
    return true;
}

}  // namespace

bool stampFlankSilhouette(WorkpieceGeometry& g, double L, double R, const Point3& tip, double defaultEdge,
                          double edgeL, double edgeR, double noseRadius)
{
    Placement at;
    if (!place(g, tip, at))
        return false;
    removeNonFinite(g.outerProfile);
    const double rho = std::max(noseRadius, 0.01);
    const double rT = at.rT;
    const double zT = at.zT;
    const double H = maxRadius(g.outerProfile) - rT;
    if (H <= 0.005)
        return false;
    // How far one side reaches along z before its flank climbs H above the tip: nose arc plus
    // slanted flank, capped by the edge length when one is given. For 45 degrees, rho 0.4 and H 5
    // that is 4.883 + 0.283 = 5.166; an edge of 3 caps it at 3.4 * sin 45 = 2.404.
    auto reach = [&](double angle, double edge) {
        if (angle < 1.0)
            return rho;
        const double phi = angle * kDeg;
        double b = std::max(H - rho * (1.0 - std::cos(phi)), 0.0) * std::tan(phi) + rho * std::sin(phi);
        const double e = edge > 0.0 ? edge : defaultEdge;
        if (e > 0.0)
            b = std::min(b, (rho + e) * std::sin(phi));
        return b;
    };
    const double BL = reach(L, edgeL);
    const double BR = reach(R, edgeR);
    const double len = g.length;
    const double zLeft = std::clamp(zT - BL, 0.0, len);
    const double zRight = std::clamp(zT + BR, 0.0, len);
    // These radii must be read before the window is lowered, since they describe the old surface.
    const double rLeft = g.outerRadiusAt(zLeft);
    const double rRight = g.outerRadiusAt(zRight);
    const double rTip = g.outerRadiusAt(zT);
    // The tool's lower boundary at dz: the nose arc up to s, then the flank, which starts where
    // the arc ends, so the two join without a step. With rT 10, rho 0.4 and 45 degrees, dz 1 gives
    // 10 + 0.117 + 0.717 = 10.834.
    auto height = [&](double dz) {
        const double angle = dz >= 0.0 ? R : L;
        const double a = std::abs(dz);
        const double s = rho * std::sin(angle * kDeg);
        if (a > s) {
            // Below 1 degree the tangent is near zero, so the flank is taken as a vertical wall
            // that cuts nothing beyond s.
            if (angle < 1.0)
                return kInf;
            return rT + rho * (1.0 - std::cos(angle * kDeg)) + (a - s) / std::tan(angle * kDeg);
        }
        return rT + rho - std::sqrt(std::max(rho * rho - a * a, 0.0));
    };
    const bool lowered = lowerWindow(g, zT, -BL - 0.001, BR + 0.001, true, height);
    bool reached = false;
    const bool added = addFloorAndEnds(g, zT, rT, rTip, lowered, {zLeft, rLeft, zRight, rRight}, reached);
    return finishStamp(g, lowered, added);
}

bool stampPolygonSilhouette(WorkpieceGeometry& g, std::span<const SilPoint> s, const Point3& tip)
{
    if (s.size() < 2)
        return false;
    Placement at;
    if (!place(g, tip, at))
        return false;
    removeNonFinite(g.outerProfile);
    const double rT = at.rT;
    const double zT = at.zT;
    const double len = g.length;
    const double dzFirst = s.front().dz;
    const double dzLast = s.back().dz;
    const double zLeft = std::clamp(zT + dzFirst, 0.0, len);
    const double zRight = std::clamp(zT + dzLast, 0.0, len);
    const double rLeft = g.outerRadiusAt(zLeft);
    const double rRight = g.outerRadiusAt(zRight);
    const double rTip = g.outerRadiusAt(zT);
    // Interpolates along the outline, whose points must run by rising dz for the bisection to
    // hold. The ends themselves cut nothing.
    auto height = [&](double dz) {
        if (dz <= dzFirst || dz >= dzLast)
            return kInf;
        std::size_t lo = 0;
        std::size_t hi = s.size() - 1;
        while (hi - lo > 1) {
            const std::size_t mid = (lo + hi) / 2;
            if (dz < s[mid].dz)
                hi = mid;
            else
                lo = mid;
        }
        const double span = s[hi].dz - s[lo].dz;
        // An edge with no width in z would divide by zero, so it takes its first point's height.
        const double t = std::abs(span) < 1e-9 ? 0.0 : (dz - s[lo].dz) / span;
        return rT + s[lo].dr + t * (s[hi].dr - s[lo].dr);
    };
    const bool lowered = lowerWindow(g, zT, dzFirst, dzLast, false, height);
    bool reached = false;
    bool added = addFloorAndEnds(g, zT, rT, rTip, lowered, {zLeft, rLeft, zRight, rRight}, reached);
    if (reached) {
        // The groove's walls where the insert's edges meet the old surface.
        auto walls = [&](double rOld, bool left) {
            // An edge at or under the tip radius has no wall to mark, as the old surface there was
            // not above the cut.
            if (!std::isfinite(rOld) || !(rOld > rT))
                return;
            for (std::size_t j = 0; j + 1 < s.size(); ++j) {
                const double f = rT + s[j].dr;
                const double h = rT + s[j + 1].dr;
                if (!(std::min(f, h) - 1e-9 <= rOld && rOld <= std::max(f, h) + 1e-9))
                    continue;
                // With rT 10 and rOld 12, an edge from (-2, 4) to (0, 0) runs from 14 to 10, so t
                // is 0.5, u is -1 and the wall point goes to zT - 1 at radius 12. A corner shared
                // by two edges yields the same z twice, and the spacing refuses the second.
                const double t = std::abs(h - f) < 1e-9 ? 0.0 : (rOld - f) / (h - f);
                const double u = s[j].dz + t * (s[j + 1].dz - s[j].dz);
                if (left ? u <= 0.0 : u >= 0.0)
                    added = appendIfFree(g, std::clamp(zT + u, 0.0, len), rOld, 0.1) || added;
            }
        };
        walls(rLeft, true);
        walls(rRight, false);
    }
    return finishStamp(g, lowered, added);
}

// Keeps the step beside a freshly cut point i steep: a neighbour more than 0.1 higher and more
// than 0.1 away gets a copy of its radius 0.05 from the cut. Cutting z 15 to 18 beside a point at
// z 10, r 20 adds (14.95, 20) instead of leaving a long slope.
void insertShoulderPoints(WorkpieceGeometry& g, std::size_t i, double r)
{
    auto& p = g.outerProfile;
    if (i >= p.size())
        return;
    if (i > 0) {
        // Copies, because the insert below may move the vector's storage.
        const ProfilePoint prev = p[i - 1];
        const ProfilePoint c = p[i];
        if (prev.r - r > 0.1 && c.z - prev.z > 0.1) {
            p.insert(p.begin() + static_cast<std::ptrdiff_t>(i), {c.z - 0.05, prev.r});
            // The insert pushed the cut point up by one.
            ++i;
        }
    }
    if (i + 1 < p.size()) {
        const ProfilePoint c = p[i];
        const ProfilePoint next = p[i + 1];
        if (next.r - r > 0.1 && next.z - c.z > 0.1)
            p.insert(p.begin() + static_cast<std::ptrdiff_t>(i + 1), {c.z + 0.05, next.r});
    }
}

// Lowers the surface near z to r, never raising it. A point nearer than 0.6 takes the new radius
// but keeps its own z; otherwise a new point goes in.
void lowerProfilePoint(WorkpieceGeometry& g, double z, double r)
{
    if (!std::isfinite(r) || r >= g.outerRadiusAt(z) - 0.01)
        return;
    auto& p = g.outerProfile;
    const std::size_t i = nearestWithin(p, z, 0.6);
    if (i == p.size()) {
        insertAt(p, {z, r});
        ++g.version;
    } else if (p[i].r > r) {
        p[i].r = r;
        ++g.version;
    }
}

void roundToolNose(WorkpieceGeometry& g, double z, double r, double rho)
{
    for (int j = 1; j <= 6; ++j) {
        const double l = j * rho / 6.0;
        // The arc's rise at distance l: for rho 0.6 and l 0.3 it is 0.6 - 0.520 = 0.080. The max
        // guards the root against rounding below zero at the last step.
        const double h = rho - std::sqrt(std::max(rho * rho - l * l, 0.0));
        lowerProfilePoint(g, std::clamp(z - l, 0.0, g.length), r + h);
        lowerProfilePoint(g, std::clamp(z + l, 0.0, g.length), r + h);
    }
}

void applyToolCut(WorkpieceGeometry& g, const Point3& tip, double noseRadius)
{
    auto& p = g.outerProfile;
    if (const std::size_t removed = removeNonFinite(p); removed > 0)
        core::debugLog("⚠️ [CUT-SANITIZE] rimossi " + std::to_string(removed)
                       + " punti non-finiti dal profilo");
    double rN = std::max(tip.x, 0.1);
    const double zRaw = -tip.z;
    if (!(zRaw >= -1.0 && zRaw <= g.length + 1.0))
        return;
    const double z = std::clamp(zRaw, 0.0, g.length);
    const double rOld = g.outerRadiusAt(z);
    // A tip that does not go at least 0.01 below the surface cuts nothing; it is logged just when
    // it lies strictly inside the part's length.
    if (rN >= rOld - 0.01) {
        if (zRaw > 0.0 && zRaw < g.length)
            core::debugLog("⚠️ applyToolCut SKIPPED: toolX=" + fixed(tip.x, 2)
                           + ", toolR=0.00, newRadius=" + fixed(rN, 2) + ", currentRadius=" + fixed(rOld, 2)
                           + ", Z=" + fixed(z, 2));
        return;
    }
    const double b = g.innerRadiusAt(z);
    if (b > 0.0 && rN < b) {
        rN = b;
        // Raising the tip to the bore may leave no depth to cut, so the depth is tested again.
        if (b >= rOld - 0.01)
            return;
    }
    const std::size_t i = nearestWithin(p, z, 0.6);
    if (i == p.size()) {
        ++g.version;
        core::debugLog("[CUT-OK] z=" + fixed(z, 1) + " r=" + fixed(rN, 2) + " nuovo punto (era "
                       + fixed(rOld, 2) + ")");
        insertAt(p, {z, rN});
        // Finds the new point again for its shoulders; no older point lies close enough to match,
        // as the search above found none nearby.
        for (std::size_t k = 0; k < p.size(); ++k) {
            if (std::abs(p[k].z - z) < 0.01 && std::abs(p[k].r - rN) < 0.01) {
                insertShoulderPoints(g, k, rN);
                break;
            }
        }
    } else if (rN < p[i].r) {
        p[i].r = rN;
        ++g.version;
        core::debugLog("[CUT-OK] z=" + fixed(z, 1) + " r=" + fixed(rN, 2) + " (era " + fixed(rOld, 2) + ")");
        insertShoulderPoints(g, i, rN);
    }
    // Runs even when the nearest point was already deeper, since the nose can still cut to either
    // side.
    if (noseRadius > 0.001)
        roundToolNose(g, z, rN, noseRadius);
}

}  // namespace dorvilex::lathe::stock

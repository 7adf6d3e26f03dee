// The stock of a part handed between the spindles: turned end for end, its
// features following it.
#include <algorithm>
#include <cmath>

#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe {

namespace {

constexpr double kEps = 0.000001;

// Maps a Z and an angle to the turned part, or passes them through when off. With length 150, z =
// 30 becomes 120, and z = 160 clamps to 0 instead of going negative.
struct Mirror {
    bool on = false;
    double length = 0.0;
    double angleFactor = 1.0;

    double z(double v) const { return on ? std::clamp(length - v, 0.0, length) : v; }
    double angle(double a) const
    {
        if (!on)
            return a;
        // fmod keeps the sign of its first operand: angle 90 with factor -1 gives -90, which is
        // then raised to 270.
        double r = std::fmod(angleFactor * a, 360.0);
        if (r < 0.0)
            r += 360.0;
        return r;
    }
};

bool nearZ(const std::vector<ProfilePoint>& list, double z)
{
    return std::any_of(list.begin(), list.end(),
                       [z](const ProfilePoint& p) { return std::abs(p.z - z) <= kEps; });
}

void sortByZ(std::vector<ProfilePoint>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const ProfilePoint& a, const ProfilePoint& b) { return a.z < b.z; });
}

// The points up to the kept length, mirrored. Reversed first so that the
// two points of a vertical step keep their order along the new Z.
std::vector<ProfilePoint> mirroredPoints(const std::vector<ProfilePoint>& source, const Mirror& m)
{
    std::vector<ProfilePoint> out;
    out.reserve(source.size() + 2);
    for (auto it = source.rbegin(); it != source.rend(); ++it) {
        if (it->z <= m.length + kEps)
            out.push_back({m.z(it->z), it->r});
    }
    // For length 200, a step (50, 40), (50, 30) becomes (150, 30), (150, 40); the sort must be
    // stable to keep that order.
    sortByZ(out);
    return out;
}

}  // namespace

// Builds a new stock with the old free face at Z 0 and the old chuck end at L. Profiles come
// first, then the bore record that reads them, then the features, which need t.length already set.
WorkpieceGeometry WorkpieceGeometry::mirroredForTransfer(double angleFactor) const
{
    // A stock of 200 faced back to faceZ = 195 keeps 195; whatever lies beyond is dropped.
    const double L = std::clamp(faceZ, 0.0, length);
    const Mirror m{true, L, angleFactor};

    WorkpieceGeometry t;
    t.outerProfile = mirroredPoints(outerProfile, m);
    // The cut at L may fall between two profile points, so a missing end takes the radius
    // interpolated on the old profile. Each insertion is sorted again because the radius lookup is
    // a binary search.
    if (!nearZ(t.outerProfile, 0.0)) {
        t.outerProfile.push_back({0.0, outerRadiusAt(L)});
        sortByZ(t.outerProfile);
    }
    if (!nearZ(t.outerProfile, L)) {
        t.outerProfile.push_back({L, outerRadiusAt(0.0)});
        sortByZ(t.outerProfile);
    }

    if (!innerProfile.empty()) {
        // In the work-zero frame the bore is mirrored point by point and dropped when no radius
        // exceeds 0.01. Otherwise it survives only if it ends within 0.05 of the full length,
        // reduced to its smallest radius.
        if (workZeroFrame) {
            t.innerProfile = mirroredPoints(innerProfile, m);
            const bool open = std::any_of(t.innerProfile.begin(), t.innerProfile.end(),
                                          [](const ProfilePoint& p) { return p.r > 0.01; });
            if (!open)
                t.innerProfile.clear();
        } else if (innerProfile.back().z >= length - 0.05 && innerProfile.back().r > 0.01) {
            // A bore open at the far end: after the turn it is a straight bore.
            double rho = innerProfile.front().r;
            for (const auto& p : innerProfile)
                rho = std::min(rho, p.r);
            t.innerProfile = {{0.0, rho}, {L, rho}};
        }
    }

    t.length = L;
    t.faceZ = L;
    t.radialSegments = 32;
    t.workZeroFrame = workZeroFrame;
    // The bore record is filled only when the bore reaches the new free face: innerRadiusAt gives
    // 0 for a profile that ends before L.
    if (!t.innerProfile.empty() && workZeroFrame && t.innerRadiusAt(L) > 0.01) {
        double largest = 0.0;
        for (const auto& p : t.innerProfile)
            largest = std::max(largest, p.r);
        t.bore = {0.0, L, largest};
    }
    copyFeaturesInto(t, true, L, angleFactor);
    return t;
}

// Replaces the target's feature lists, so target must be another object: its lists are cleared
// before the source's are read. keptLength matters only when mirroring.
void WorkpieceGeometry::copyFeaturesInto(WorkpieceGeometry& target, bool mirror, double keptLength,
                                         double angleFactor) const
{
    const Mirror m{mirror, keptLength, angleFactor};
    const WorkpieceGeometry& s = *this;
    WorkpieceGeometry& t = target;
    const double limit = keptLength + kEps;

    t.threads.clear();
    for (const auto& th : s.threads) {
        // Only a thread wholly beyond the kept length goes; one from 180 to 210 on a part of 200
        // is clipped, and after the swap below runs 0..20.
        if (mirror && std::min(th.zStart, th.zEnd) > limit)
            continue;
        StockThread c = th;
        c.zStart = m.z(th.zStart);
        c.zEnd = m.z(th.zEnd);
        if (c.zStart > c.zEnd)
            std::swap(c.zStart, c.zEnd);
        t.threads.push_back(c);
    }

    t.radialHoles.clear();
    for (const auto& h : s.radialHoles) {
        if (mirror && h.z > limit)
            continue;
        RadialHole c = h;
        c.z = m.z(h.z);
        c.angle = m.angle(h.angle);
        t.radialHoles.push_back(c);
    }
    t.radialHolesVersion = s.radialHolesVersion;

    t.radialSlots.clear();
    for (const auto& slot : s.radialSlots) {
        if (mirror) {
            // front() below needs at least one point.
            if (slot.points.empty())
                continue;
            double lowest = slot.points.front()[0];
            for (const auto& p : slot.points)
                lowest = std::min(lowest, p[0]);
            if (lowest > limit)
                continue;
        }
        RadialSlot c = slot;
        for (auto& p : c.points) {
            p[0] = m.z(p[0]);
            p[1] = m.angle(p[1]);
        }
        if (mirror)
            c.closed = true;  // no cutter extends it on the other spindle
        t.radialSlots.push_back(std::move(c));
    }
    t.radialSlotsVersion = s.radialSlotsVersion;

    // Face features stay with the face they were cut in.
    if (mirror) {
        t.faceHoles.clear();
        t.faceSlots.clear();
        t.rimNotches.clear();
        t.faceSweeps.clear();
    } else {
        t.faceHoles = s.faceHoles;
        t.faceHolesVersion = s.faceHolesVersion;
        t.faceSlots = s.faceSlots;
        t.faceSlotsVersion = s.faceSlotsVersion;
        t.rimNotches = s.rimNotches;
        t.rimNotchesVersion = s.rimNotchesVersion;
        t.faceSweeps = s.faceSweeps;
        t.faceSweepsVersion = s.faceSweepsVersion;
    }

    if (!sectionCache.empty()) {
        const auto& from = sectionCache;
        const int last = static_cast<int>(from.size()) - 1;
        const int count = static_cast<int>(std::lround(target.length / 0.5)) + 1;
        std::vector<SectionStation> stations;
        stations.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int j = 0; j < count; ++j) {
            // Each target station is looked up at its Z on the source, 0.5 apart. Mirrored at 195,
            // j = 0 reads station 390 and j = 390 reads station 0; the clamp repeats the last
            // station when the source cache is shorter.
            const int k = std::clamp(static_cast<int>(std::lround(m.z(0.5 * j) / 0.5)), 0, last);
            stations.push_back(from[static_cast<std::size_t>(k)]);
        }
        target.sectionCache = std::move(stations);
    }
    target.sectionCacheVersion = target.version;
    t.hasUndercuts = s.hasUndercuts;
    t.useSectionOutline = s.useSectionOutline;
}

WorkpieceGeometry WorkpieceGeometry::copy() const
{
    WorkpieceGeometry t = *this;
    copyFeaturesInto(t, false, length);
    return t;
}

}  // namespace dorvilex::lathe

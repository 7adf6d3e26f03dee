/*
 * Keeps the part as rings of material at stations 0.5 apart along Z, beside the inner and outer
 * profiles. ensureSectionCache builds the rings from the profiles once; later calls only trim
 * them, so hollows that a profile cannot express survive. The version stored with the cache tells
 * whether the profiles have moved since the last trim. The material queries blend the two nearest
 * stations. Lookups and insertions by Z rely on profiles sorted by rising Z.
 */
#include "app/lathe/stock/SectionCache.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorvilex::lathe::stock {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMinRing = 0.02;

// Index of the first point with z >= v.
std::size_t lowerIndex(const std::vector<ProfilePoint>& p, double v)
{
    return static_cast<std::size_t>(
        std::lower_bound(p.begin(), p.end(), v, [](const ProfilePoint& a, double x) { return a.z < x; })
        - p.begin());
}

bool hasPointWithin(const std::vector<ProfilePoint>& p, double z, double spacing)
{
    const std::size_t i = lowerIndex(p, z - spacing);
    return i < p.size() && std::abs(p[i].z - z) < spacing;
}

}  // namespace

long long roundQuotient(double a, double d)
{
    if (!std::isfinite(a) || !std::isfinite(d) || d <= 0.0)
        return 0;
    return std::llround(a / d);
}

long long ceilQuotient(double a, double d)
{
    if (!std::isfinite(a) || !std::isfinite(d) || d <= 0.0)
        return 0;
    // The small allowance absorbs division noise: a quotient of 3.0000000001 yields 3, not 4.
    return static_cast<long long>(std::ceil(a / d - 1e-9));
}

long long floorQuotient(double a, double d)
{
    if (!std::isfinite(a) || !std::isfinite(d) || d <= 0.0)
        return 0;
    // The same allowance the other way: 2.9999999999 counts as 3.
    return static_cast<long long>(std::floor(a / d + 1e-9));
}

// The last station may lie past the end: a length of 100.3 rounds to 201 steps, so 202 stations
// with the last at 100.5. A zero or NaN length still gives one station.
int stationCount(const WorkpieceGeometry& g)
{
    // Bounded: a length beyond any lathe would otherwise exhaust memory.
    return static_cast<int>(std::clamp(roundQuotient(g.length, kStationStep), 0LL, 200000LL)) + 1;
}

void trimStationToProfiles(const WorkpieceGeometry& g, SectionStation& station, double z)
{
    subtractInterval(station, g.outerRadiusAt(z), kInf);
    const double inner = g.innerRadiusAt(z);
    if (inner > 0.0)
        subtractInterval(station, 0.0, inner);
}

void ensureSectionCache(WorkpieceGeometry& g)
{
    if (!g.sectionCache.empty()) {
        syncSectionCache(g);
        return;
    }
    const int n = stationCount(g);
    g.sectionCache.resize(static_cast<std::size_t>(n));
    // The cuts add points as they go: room for a long job up front, so the
    // steady cut seldom grows a profile.
    g.outerProfile.reserve(std::max<std::size_t>(g.outerProfile.size() * 2, 4096));
    if (!g.innerProfile.empty())
        g.innerProfile.reserve(std::max<std::size_t>(g.innerProfile.size() * 2, 1024));
    for (int j = 0; j < n; ++j) {
        SectionStation& s = g.sectionCache[static_cast<std::size_t>(j)];
        // Room for a few rings, so that carving an undercut does not allocate.
        s.reserve(4);
        const double z = stationZ(j);
        const double rIn = g.innerRadiusAt(z);
        const double rOut = g.outerRadiusAt(z);
        if (rOut > rIn + 1e-6)
            s.push_back({rIn, rOut});
    }
    // The fresh rings already match the profiles, so a sync has nothing to do until the version
    // changes.
    g.sectionCacheVersion = g.version;
}

void syncSectionCache(WorkpieceGeometry& g)
{
    // An empty cache stays empty here; building it is left to ensureSectionCache.
    if (g.sectionCache.empty() || g.sectionCacheVersion == g.version)
        return;
    for (std::size_t j = 0; j < g.sectionCache.size(); ++j)
        trimStationToProfiles(g, g.sectionCache[j], stationZ(static_cast<int>(j)));
    g.sectionCacheVersion = g.version;
}

bool subtractInterval(SectionStation& station, double lo, double hi)
{
    // Also turns away NaN bounds, which fail the comparison.
    if (!(lo < hi))
        return false;
    bool cut = false;
    // Walking from the outermost ring down keeps the indices still to visit valid when a ring is
    // split or erased. Taking [10, 12] from [5, 20] leaves [5, 10] and [12, 20].
    for (std::size_t k = station.size(); k-- > 0;) {
        const double a = station[k].lo;
        const double b = station[k].hi;
        if (hi <= a + 1e-9 || lo >= b - 1e-9)
            continue;
        const bool keepBelow = lo > a + 1e-9;
        const bool keepAbove = hi < b - 1e-9;
        if (keepBelow && keepAbove) {
            station[k].hi = lo;
            station.insert(station.begin() + static_cast<std::ptrdiff_t>(k) + 1, Interval{hi, b});
        } else if (keepBelow) {
            station[k].hi = lo;
        } else if (keepAbove) {
            station[k].lo = hi;
        } else {
            station.erase(station.begin() + static_cast<std::ptrdiff_t>(k));
        }
        cut = true;
    }
    std::erase_if(station, [](const Interval& i) { return i.hi - i.lo < kMinRing; });
    return cut;
}

void mergeCloseIntervals(SectionStation& station)
{
    if (station.size() < 2)
        return;
    // From the top down, so that a merged ring passes its full height on to the one below: [5,
    // 10], [10.01, 15], [15.01, 20] end as [5, 20].
    for (std::size_t k = station.size() - 1; k-- > 0;) {
        if (station[k + 1].lo - station[k].hi < kMinRing) {
            station[k].hi = station[k + 1].hi;
            station.erase(station.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        }
    }
}

namespace {

template <typename V>
double interpolateStations(const WorkpieceGeometry& g, double z, V value)
{
    const int n = static_cast<int>(g.sectionCache.size());
    if (n == 0)
        return 0.0;
    // z = 1.3 gives s = 2.6: 0.4 of station 2 plus 0.6 of station 3. Positions before the first or
    // past the last station take the end value, and NaN is read as station 0.
    double s = z / kStationStep;
    if (!(s >= 0.0))
        s = 0.0;
    s = std::min(s, static_cast<double>(n - 1));
    const int k = static_cast<int>(std::floor(s));
    const int k2 = std::min(k + 1, n - 1);
    const double f = s - k;
    return value(k) * (1.0 - f) + value(k2) * f;
}

}  // namespace

double materialTopAt(const WorkpieceGeometry& g, double z)
{
    return interpolateStations(g, z, [&g](int j) {
        const SectionStation& s = g.sectionCache[static_cast<std::size_t>(j)];
        // An empty station counts as radius 0, so the blended top falls off towards it over one
        // step.
        return s.empty() ? 0.0 : s.back().hi;
    });
}

double materialBottomAt(const WorkpieceGeometry& g, double z)
{
    return interpolateStations(g, z, [&g](int j) {
        const SectionStation& s = g.sectionCache[static_cast<std::size_t>(j)];
        if (!s.empty())
            return s.front().lo;
        // A station emptied by a bore reads as hollow up to the surface. The
        // end face's own station is emptied by the tool that faced it, while
        // the wall under the face survives: it reads as the station below.
        const double zs = std::clamp(stationZ(j), 0.0, g.length);
        // The clamp above brings a last station beyond the end back to the length, so it takes
        // this branch too.
        if (zs >= g.length && j > 0 && !g.sectionCache[static_cast<std::size_t>(j) - 1].empty())
            return g.sectionCache[static_cast<std::size_t>(j) - 1].front().lo;
        return g.outerRadiusAt(zs);
    });
}

void insertSorted(std::vector<ProfilePoint>& profile, ProfilePoint p)
{
    auto it = std::upper_bound(profile.begin(), profile.end(), p.z,
                               [](double v, const ProfilePoint& a) { return v < a.z; });
    profile.insert(it, p);
}

void addProfilePointIfFree(WorkpieceGeometry& g, double z, double r, double spacing)
{
    if (!(z >= 0.0 && z <= g.length) || !std::isfinite(r) || hasPointWithin(g.outerProfile, z, spacing))
        return;
    insertSorted(g.outerProfile, {z, r});
}

void addInnerProfilePointIfFree(WorkpieceGeometry& g, double z, double r, double spacing)
{
    if (!(z >= 0.0 && z <= g.length) || !std::isfinite(r) || hasPointWithin(g.innerProfile, z, spacing))
        return;
    insertSorted(g.innerProfile, {z, r});
}

void raiseOrAddInnerPoint(WorkpieceGeometry& g, double z, double r)
{
    if (z < 0.0 || z > g.length || !std::isfinite(r))
        return;
    auto& p = g.innerProfile;
    for (std::size_t i = lowerIndex(p, z - 0.03); i < p.size() && p[i].z < z + 0.03; ++i) {
        if (std::abs(p[i].z - z) < 0.03) {
            // Raises only: with a point at radius 8, a request for 7 or 8.004 changes nothing and
            // 8.02 lifts it. The first point in reach settles the call, so no near duplicate is
            // added.
            if (r > p[i].r + 0.005)
                p[i].r = r;
            return;
        }
    }
    insertSorted(p, {z, r});
}

}  // namespace dorvilex::lathe::stock

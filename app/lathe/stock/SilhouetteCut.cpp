#include "app/lathe/stock/SilhouetteCut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "app/lathe/stock/SectionCache.h"

namespace dorvilex::lathe::stock {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMaxPlaced = 256;

bool finitePoint(const ProfilePoint& p) { return std::isfinite(p.z) && std::isfinite(p.r); }

// Stations per silhouette span, on the stack: a silhouette is at most
// 200 mm long (edges are clamped to 100 mm).
constexpr int kMaxStations = 1024;

struct Placed {
    std::array<SilPoint, kMaxPlaced> pts;
    int n = 0;
    double zMin = kInf;
    double zMax = -kInf;
    std::span<const SilPoint> span() const { return {pts.data(), static_cast<std::size_t>(n)}; }
};

bool place(std::span<const SilPoint> silhouette, double zc, double rTip, Placed& out)
{
    if (silhouette.size() > static_cast<std::size_t>(kMaxPlaced))
        return false;
    for (const SilPoint& s : silhouette) {
        const SilPoint p{zc + s.dz, rTip + s.dr};
        out.pts[static_cast<std::size_t>(out.n++)] = p;
        out.zMin = std::min(out.zMin, p.dz);
        out.zMax = std::max(out.zMax, p.dz);
    }
    return std::isfinite(out.zMin) && std::isfinite(out.zMax);
}

struct CutCore {
    int kFirst = 0;
    int kLast = -1;
    int firstChanged = -1;
    int lastChanged = -1;
    bool changed = false;
};

// Steps 4 to 8 of both cuts: subtract the polygon's spans at each station.
CutCore carve(WorkpieceGeometry& g, const Placed& pl, bool outer, double* boreBefore)
{
    CutCore c;
    const int count = static_cast<int>(g.sectionCache.size());
    c.kFirst = static_cast<int>(std::max(0LL, ceilQuotient(pl.zMin, kStationStep)));
    c.kLast = static_cast<int>(std::min<long long>(count - 1, floorQuotient(pl.zMax, kStationStep)));
    if (pl.zMin < 0.0)
        c.kFirst = 0;
    c.kLast = std::min(c.kLast, c.kFirst + kMaxStations - 1);
    const double eps = pl.zMax - pl.zMin > 1e-5 ? 1e-6 : 0.0;
    double radii[kMaxCrossings];
    for (int k = c.kFirst; k <= c.kLast; ++k) {
        const double zk = stationZ(k);
        if (boreBefore)
            boreBefore[k - c.kFirst] = g.innerRadiusAt(zk);
        const double zs = std::clamp(zk, pl.zMin + eps, pl.zMax - eps);
        const int n = silhouetteRadiiAt(pl.span(), zs, radii);
        SectionStation& st = g.sectionCache[static_cast<std::size_t>(k)];
        bool stationCut = false;
        for (int i = 0; i + 1 < n; i += 2) {
            double lo = radii[i];
            const double hi = radii[i + 1];
            if (hi - lo < 0.02)
                continue;
            if (outer) {
                const double bore = g.innerRadiusAt(zk);
                if (bore > 0.0 && bore > lo)
                    lo = bore;
            }
            if (subtractInterval(st, lo, hi))
                stationCut = true;
        }
        if (stationCut) {
            c.changed = true;
            if (c.firstChanged < 0)
                c.firstChanged = k;
            c.lastChanged = k;
        }
    }
    return c;
}

void retrimRange(WorkpieceGeometry& g, const CutCore& c)
{
    for (int k = c.kFirst; k <= c.kLast; ++k) {
        SectionStation& st = g.sectionCache[static_cast<std::size_t>(k)];
        trimStationToProfiles(g, st, stationZ(k));
        mergeCloseIntervals(st);
    }
}

bool anyUndercut(const WorkpieceGeometry& g)
{
    return std::any_of(g.sectionCache.begin(), g.sectionCache.end(),
                       [](const SectionStation& s) { return s.size() >= 2; });
}

void finish(WorkpieceGeometry& g)
{
    g.version += 1;
    g.sectionCacheVersion = g.version;
}

std::pair<std::size_t, std::size_t> pointRange(const std::vector<ProfilePoint>& p, double lo, double hi)
{
    auto cmp = [](const ProfilePoint& a, double v) { return a.z < v; };
    const auto b = std::lower_bound(p.begin(), p.end(), lo, cmp);
    auto e = b;
    while (e != p.end() && e->z <= hi)
        ++e;
    return {static_cast<std::size_t>(b - p.begin()), static_cast<std::size_t>(e - p.begin())};
}

// The first point with z >= v, and the first with z > v.
std::size_t lowerIndex(const std::vector<ProfilePoint>& p, double v)
{
    return static_cast<std::size_t>(
        std::lower_bound(p.begin(), p.end(), v, [](const ProfilePoint& a, double x) { return a.z < x; })
        - p.begin());
}

std::size_t firstAbove(const std::vector<ProfilePoint>& p, double v)
{
    return static_cast<std::size_t>(
        std::upper_bound(p.begin(), p.end(), v, [](double x, const ProfilePoint& a) { return x < a.z; })
        - p.begin());
}

// The profile's own limits at z: coming from below z and from above it,
// which differ on a wall (two points of one z).
struct Limits {
    double below = 0.0;
    double above = 0.0;
};

Limits profileLimits(const std::vector<ProfilePoint>& p, double z)
{
    if (p.empty())
        return {};
    if (z <= p.front().z)
        return {p.front().r, z < p.front().z ? p.front().r : p[firstAbove(p, z) - 1].r};
    if (z >= p.back().z)
        return {z > p.back().z ? p.back().r : p[lowerIndex(p, z)].r, p.back().r};
    const std::size_t i = lowerIndex(p, z);
    if (p[i].z == z)
        return {p[i].r, p[firstAbove(p, z) - 1].r};
    const ProfilePoint& a = p[i - 1];
    const ProfilePoint& b = p[i];
    const double r = a.r + (b.r - a.r) * (z - a.z) / (b.z - a.z);
    return {r, r};
}

// The top of the material at z once the outline's spans are taken from a
// column that reached up to r: the spans are those carve() subtracts. A
// span that reaches the top takes it down to its foot; with solidAbove
// every span does, however thin.
double topAfterCut(std::span<const SilPoint> placed, double z, double r, double bore, bool solidAbove)
{
    double radii[kMaxCrossings];
    const int n = silhouetteRadiiAt(placed, z, radii);
    double top = r;
    for (int i = (n / 2) * 2 - 2; i >= 0; i -= 2) {
        const double lo = radii[i];
        const double hi = radii[i + 1];
        if (!solidAbove && hi - lo < 0.02)
            continue;
        if (lo < top && (solidAbove || top <= hi + 1e-9))
            top = lo;
    }
    if (top < r && bore > 0.0 && top < bore)
        top = bore;
    return top;
}

// A point the straight line between its neighbours already passes through.
bool onChord(const ProfilePoint& a, const ProfilePoint& b, const ProfilePoint& c)
{
    if (!(a.z < b.z && b.z < c.z))
        return false;
    const double r = a.r + (c.r - a.r) * (b.z - a.z) / (c.z - a.z);
    return std::abs(r - b.r) <= 1e-9;
}

// Lowers the outer profile to the placed outline over its z span, exactly:
// every corner of the outline below the surface, every crossing of the
// outline with the profile and every wall becomes a profile point; points
// the new line runs straight through go. True when the profile moved.
bool lowerOuterProfile(WorkpieceGeometry& g, const Placed& pl, bool solidAbove)
{
    auto& prof = g.outerProfile;
    const double zA = std::max(pl.zMin, 0.0);
    const double zB = std::min(pl.zMax, g.length);
    if (prof.size() < 2 || !(zA < zB))
        return false;
    // Kept from cut to cut, with room for any window a tool spans, so the
    // steady cut allocates nothing.
    thread_local std::vector<double> cuts;
    thread_local std::vector<ProfilePoint> fresh;
    if (cuts.capacity() == 0) {
        cuts.reserve(4096);
        fresh.reserve(4096);
    }
    cuts.clear();
    fresh.clear();
    const std::size_t b = lowerIndex(prof, zA);
    const std::size_t e = firstAbove(prof, zB);
    auto keep = [&](double z) {
        if (z >= zA && z <= zB)
            cuts.push_back(z);
    };
    keep(zA);
    keep(zB);
    for (std::size_t i = b; i < e; ++i)
        keep(prof[i].z);
    const auto outline = pl.span();
    // The profile's segments over the span, one before and one after.
    const std::size_t s0 = b > 0 ? b - 1 : 0;
    const std::size_t s1 = std::min(e, prof.size() - 1);
    {
        const auto poly = outline;
        const std::size_t m = poly.size();
        for (std::size_t k = 0; k < m; ++k) {
            const SilPoint& p = poly[k];
            const SilPoint& q = poly[(k + 1) % m];
            keep(p.dz);
            if (p.dz == q.dz)
                continue;
            const double zl = std::min(p.dz, q.dz);
            const double zh = std::max(p.dz, q.dz);
            const double slope = (q.dr - p.dr) / (q.dz - p.dz);
            for (std::size_t i = s0; i < s1; ++i) {
                const ProfilePoint& u = prof[i];
                const ProfilePoint& v = prof[i + 1];
                if (!(u.z < v.z) || v.z <= zl || u.z >= zh)
                    continue;
                // Where the edge and the segment meet, when they do inside both.
                const double su = (v.r - u.r) / (v.z - u.z);
                if (std::abs(slope - su) < 1e-12)
                    continue;
                const double z = (u.r - su * u.z - p.dr + slope * p.dz) / (slope - su);
                if (z > std::max(zl, u.z) && z < std::min(zh, v.z))
                    keep(z);
            }
        }
    }
    std::sort(cuts.begin(), cuts.end());
    constexpr double kDelta = 1e-9;
    bool moved = false;
    double last = -kInf;
    for (const double z : cuts) {
        if (z - last < 1e-8)
            continue;
        last = z;
        const Limits old = profileLimits(prof, z);
        const double bore = g.innerRadiusAt(z);
        const double below = topAfterCut(outline, z - kDelta, old.below, bore, solidAbove);
        const double above = topAfterCut(outline, z + kDelta, old.above, bore, solidAbove);
        moved = moved || below < old.below - 1e-9 || above < old.above - 1e-9;
        fresh.push_back({z, below});
        if (std::abs(above - below) > 1e-7)
            fresh.push_back({z, above});
    }
    if (!moved)
        return false;
    // Straight runs lose their inner points.
    std::size_t n = 0;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const bool hasBefore = n > 0 || b > 0;
        const bool hasAfter = i + 1 < fresh.size() || e < prof.size();
        if (hasBefore && hasAfter) {
            const ProfilePoint& before = n > 0 ? fresh[n - 1] : prof[b - 1];
            const ProfilePoint& after = i + 1 < fresh.size() ? fresh[i + 1] : prof[e];
            if (onChord(before, fresh[i], after))
                continue;
        }
        fresh[n++] = fresh[i];
    }
    fresh.resize(n);
    const std::size_t lo = b;
    const std::size_t hi = e;
    const auto first = prof.begin() + static_cast<std::ptrdiff_t>(lo);
    const auto end = prof.begin() + static_cast<std::ptrdiff_t>(hi);
    if (fresh.size() <= hi - lo) {
        std::copy(fresh.begin(), fresh.end(), first);
        prof.erase(first + static_cast<std::ptrdiff_t>(fresh.size()), end);
    } else {
        std::copy(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(hi - lo), first);
        prof.insert(end, fresh.begin() + static_cast<std::ptrdiff_t>(hi - lo), fresh.end());
    }
    return true;
}

}  // namespace

namespace {

// The bore at z once the outline's spans are taken from it: the bar stands
// below its insert, so nothing is left between the bore and a span, and a
// move cut in ticks opens what it opens cut at once.
double boreAfterCut(std::span<const SilPoint> placed, double z, double r)
{
    double radii[kMaxCrossings];
    const int n = silhouetteRadiiAt(placed, z, radii);
    double bore = r;
    for (int i = 0; i + 1 < n; i += 2)
        if (radii[i + 1] - radii[i] >= 0.02)
            bore = std::max(bore, radii[i + 1]);
    return bore;
}

// An insert that lies between two stations changes none, yet cuts: under
// the face the last station is the face's own, emptied by the facing, and
// a mouth chamfer cut there would stay where the station below left it.
// The profile's points under the insert rise to its outline, as does the
// tip's own z; true when the profile moved.
bool raiseInnerBetweenStations(WorkpieceGeometry& g, const Placed& pl, double zc, double rTip)
{
    auto& prof = g.innerProfile;
    const double zLo = std::clamp(pl.zMin, 0.0, g.length);
    const double zHi = std::clamp(pl.zMax, 0.0, g.length);
    bool moved = false;
    const auto [b, e] = pointRange(prof, zLo - 0.001, zHi + 0.001);
    for (std::size_t i = b; i < e; ++i) {
        if (!(prof[i].z > pl.zMin + 0.01 && prof[i].z < pl.zMax - 0.01))
            continue;
        const double R = boreAfterCut(pl.span(), prof[i].z, prof[i].r);
        if (R > prof[i].r + 0.005) {
            prof[i].r = R;
            moved = true;
        }
    }
    if (zc > pl.zMin + 0.01 && zc < pl.zMax - 0.01) {
        const double before = g.innerRadiusAt(zc);
        const double R = boreAfterCut(pl.span(), zc, before);
        const std::size_t count = prof.size();
        if (before > 0.0 && R > before + 0.005)
            addInnerProfilePointIfFree(g, zc, R, 0.12);
        moved = moved || prof.size() != count;
    }
    if (!moved)
        return false;
    g.boreRadiusMax = std::max(g.boreRadiusMax, rTip);
    finish(g);
    return true;
}

}  // namespace

int silhouetteRadiiAt(std::span<const SilPoint> placed, double z, double* radii)
{
    int n = 0;
    const std::size_t count = placed.size();
    for (std::size_t i = 0; i < count; ++i) {
        const SilPoint& p = placed[i];
        const SilPoint& q = placed[(i + 1) % count];
        if ((z >= p.dz) != (z >= q.dz) && n < kMaxCrossings)
            radii[n++] = p.dr + (z - p.dz) / (q.dz - p.dz) * (q.dr - p.dr);
    }
    std::sort(radii, radii + n);
    return n;
}

double innerReachAt(std::span<const SilPoint> placed, double z, double r)
{
    double radii[kMaxCrossings];
    const int n = silhouetteRadiiAt(placed, z, radii);
    double result = r;
    for (int i = 0; i + 1 < n; i += 2) {
        if (radii[i] <= r + 0.05)
            result = std::max(result, radii[i + 1]);
    }
    return result;
}

bool cutOuterSilhouette(WorkpieceGeometry& g, std::span<const SilPoint> silhouette, const Point3& tip,
                        bool allowPolygonFlag, bool solidAbove)
{
    if (silhouette.size() < 3)
        return false;
    const double rTip = std::max(tip.x, 0.1);
    const double zRaw = -tip.z;
    if (!(zRaw >= -1.0 && zRaw <= g.length + 1.0))
        return false;
    const double zc = std::clamp(zRaw, 0.0, g.length);
    std::erase_if(g.outerProfile, [](const ProfilePoint& p) { return !finitePoint(p); });
    ensureSectionCache(g);
    Placed pl;
    if (!place(silhouette, zc, rTip, pl))
        return false;
    const CutCore c = carve(g, pl, true, nullptr);
    // The profile follows the placed outline itself, not the stations: a
    // face, a shoulder or a chamfer's end keeps its corner wherever it falls
    // between two stations, and a cut that misses every station still cuts.
    const bool lowered = lowerOuterProfile(g, pl, solidAbove);
    if (!c.changed && !lowered)
        return false;
    retrimRange(g, c);
    g.hasUndercuts = anyUndercut(g);
    if (!g.hasUndercuts)
        g.useSectionOutline = false;
    else if (allowPolygonFlag)
        g.useSectionOutline = true;
    finish(g);
    return true;
}

bool cutInnerSilhouette(WorkpieceGeometry& g, std::span<const SilPoint> silhouette, const Point3& tip)
{
    if (silhouette.size() < 3 || g.innerProfile.empty())
        return false;
    const double rTip = std::abs(tip.x);
    if (rTip < 0.05)
        return false;
    const double zRaw = -tip.z;
    if (!(zRaw >= -1.0 && zRaw <= g.length + 1.0))
        return false;
    const double zc = std::clamp(zRaw, 0.0, g.length);
    std::erase_if(g.innerProfile, [](const ProfilePoint& p) { return !finitePoint(p); });
    ensureSectionCache(g);
    Placed pl;
    // Placed where the insert is: a bar in front of the face opens no mouth.
    if (!place(silhouette, zRaw, rTip, pl))
        return false;
    double boreBefore[kMaxStations];
    const CutCore c = carve(g, pl, false, boreBefore);
    if (!c.changed)
        return raiseInnerBetweenStations(g, pl, zc, rTip);

    const double zLo = std::clamp(pl.zMin, 0.0, g.length);
    const double zHi = std::clamp(pl.zMax, 0.0, g.length);
    const double rBelow = g.innerRadiusAt(std::clamp(zLo - 0.05, 0.0, g.length));
    const double rAbove = g.innerRadiusAt(std::clamp(zHi + 0.05, 0.0, g.length));
    const double rAtTip = g.innerRadiusAt(zc);

    auto& prof = g.innerProfile;
    const auto [b, e] = pointRange(prof, zLo - 0.001, zHi + 0.001);
    for (std::size_t i = b; i < e; ++i) {
        double R = materialBottomAt(g, prof[i].z);
        if (prof[i].z > pl.zMin + 0.01 && prof[i].z < pl.zMax - 0.01)
            R = std::max(R, innerReachAt(pl.span(), prof[i].z, prof[i].r));
        if (R > prof[i].r + 0.005)
            prof[i].r = R;
    }
    const double rTipNew = materialBottomAt(g, zc);
    if (rTipNew > rAtTip + 0.005)
        addInnerProfilePointIfFree(g, zc, rTipNew, 0.12);
    addInnerProfilePointIfFree(g, zLo - 0.02, rBelow, 0.01);
    addInnerProfilePointIfFree(g, zHi + 0.02, rAbove, 0.01);
    const double reachLo = innerReachAt(pl.span(), zLo + 0.02, rBelow);
    if (reachLo > rBelow + 0.005)
        raiseOrAddInnerPoint(g, zLo + 0.02, reachLo);
    const double reachHi = innerReachAt(pl.span(), zHi - 0.02, rAbove);
    if (reachHi > rAbove + 0.005)
        raiseOrAddInnerPoint(g, zHi - 0.02, reachHi);
    for (int k = c.kFirst; k <= c.kLast; ++k) {
        const SectionStation& st = g.sectionCache[static_cast<std::size_t>(k)];
        if (!st.empty() && st.front().lo > boreBefore[k - c.kFirst] + 0.005)
            addInnerProfilePointIfFree(g, stationZ(k), st.front().lo, 0.01);
    }
    retrimRange(g, c);
    g.hasUndercuts = anyUndercut(g);
    g.useSectionOutline = g.hasUndercuts;
    g.boreRadiusMax = std::max(g.boreRadiusMax, rTip);
    finish(g);
    return true;
}

Silhouette insertNoseSilhouette(double angle1, double angle2, double edgeLength, double noseRadius)
{
    const double R = std::clamp(noseRadius, 0.02, 5.0);
    const double a1 = std::clamp(angle1, -80.0, 89.5) * std::numbers::pi / 180.0;
    const double a2 = std::clamp(angle2, -80.0, 89.5) * std::numbers::pi / 180.0;
    const double L = std::clamp(edgeLength, 0.5, 100.0);
    Silhouette s;
    s.reserve(19);
    s.push_back({-(R + L) * std::sin(a2), R * (1.0 - std::cos(a2)) + L * std::cos(a2)});
    for (int i = 0; i <= 16; ++i) {
        const double t = -a2 + (a1 + a2) * i / 16.0;
        s.push_back({R * std::sin(t), R * (1.0 - std::cos(t))});
    }
    s.push_back({(R + L) * std::sin(a1), R * (1.0 - std::cos(a1)) + L * std::cos(a1)});
    std::size_t low = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i].dr < s[low].dr)
            low = i;
    const SilPoint o = s[low];
    if (std::abs(o.dz) > 1e-9 || std::abs(o.dr) > 1e-9)
        for (auto& p : s)
            p = {p.dz - o.dz, p.dr - o.dr};
    return s;
}

Silhouette mirrored(Silhouette s)
{
    for (auto& p : s)
        p.dr = -p.dr;
    return s;
}

}  // namespace dorvilex::lathe::stock

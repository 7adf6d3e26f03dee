/*
 * Turns the stock's profiles and station rings into point lists. Open profiles go through
 * ProfileSimplifier, which lowers small bumps, drops surplus points and squares off steep steps,
 * with less flattening inside thread ranges. Closed outlines come either straight from the
 * profiles or from the ring cache, where edges between neighbouring stations are chained into
 * loops and the largest is kept, so undercuts show. simplifyClosedContour thins a closed outline
 * by treating it as two open chains.
 */
#include "app/lathe/stock/SectionOutline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "app/cnc/contour/PlaneVector.h"
#include "app/cnc/geometry/Polyline.h"
#include "app/lathe/stock/SectionCache.h"

namespace dorvilex::lathe::stock {

namespace {

constexpr double kTolerance = 0.05;

cnc::PlanePoint zr(const ProfilePoint& p) { return {p.z, p.r}; }

double distanceToChord(const ProfilePoint& p, const ProfilePoint& a, const ProfilePoint& b)
{
    return cnc::distanceToChord(zr(p), zr(a), zr(b));
}

bool isProtected(const std::vector<ZRange>& ranges, double z)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [z](const ZRange& r) { return r.first <= z && z <= r.second; });
}

double signedArea(const Section& s) { return cnc::polygonSignedArea(s, zr); }

// Puts both coordinates on a 0.01 grid, z in the upper half and r in the lower, so ends that
// differ by rounding can share a key: z of 11.996 and 12.004 both become 1200.
std::int64_t keyOf(const ProfilePoint& p)
{
    const auto z = static_cast<std::int64_t>(std::llround(p.z * 100.0));
    const auto r = static_cast<std::int64_t>(std::llround(p.r * 100.0));
    return (z << 32) ^ (r & 0xffffffff);
}

struct Segment {
    ProfilePoint a;
    ProfilePoint b;
};

}  // namespace

Section simplifyPolyline(const Section& points) { return cnc::simplifyPolyline(points, kTolerance, zr); }

namespace {

void appendProtectedRanges(std::vector<ZRange>& out, const std::vector<StockThread>& threads)
{
    // A thread may run either way along Z; one from 30 to 10 protects 9.95 to 30.05.
    for (const StockThread& t : threads)
        out.push_back({std::min(t.zStart, t.zEnd) - 0.05, std::max(t.zStart, t.zEnd) + 0.05});
}

}  // namespace

std::vector<ZRange> protectedZRanges(const std::vector<StockThread>& threads)
{
    std::vector<ZRange> out;
    appendProtectedRanges(out, threads);
    return out;
}

std::vector<ProfileSample> simplifyProfile(const Section& points, const std::vector<ZRange>& protectedRanges)
{
    ProfileSimplifier simplifier;
    // Returned by value, so the points outlive the simplifier whose buffer they come from.
    return simplifier.simplify(points, protectedRanges);
}

namespace {

// Indices of a sliding window whose smallest radius is at the front: each
// index enters once at the back and leaves once at the front.
struct MinQueue {
    std::vector<std::size_t>& indices;
    const Section& pts;
    std::size_t head = 0;
    std::size_t tail = 0;

    void push(std::size_t i)
    {
        // An earlier point that is no lower than the new one cannot be the minimum again, as it
        // also leaves first. Radii 9, 7, 8 leave 7 and 8 queued, and 8 takes over when 7 drops
        // out.
        while (tail > head && pts[indices[tail - 1]].r >= pts[i].r)
            --tail;
        indices[tail++] = i;
    }
    void dropBefore(std::size_t first)
    {
        while (tail > head && indices[head] < first)
            ++head;
    }
    double min() const { return tail > head ? pts[indices[head]].r : INFINITY; }
};

// The smallest radius of pts[from, to) within [low, high).
double smallestInBand(const Section& pts, std::size_t from, std::size_t to, double low, double high)
{
    double best = INFINITY;
    for (std::size_t j = from; j < to; ++j) {
        const double v = pts[j].r;
        best = (v >= low && v < high && v < best) ? v : best;
    }
    return best;
}

}  // namespace

// A point rises to the lower of its two sides when, within 1.5 mm on each
// side, there is a radius at most `tol` below it: the smallest such radius of
// each side. The smallest radius of a side decides without a scan unless it
// lies more than `tol` below the point.
void ProfileSimplifier::flatten(const Section& points, const std::vector<ZRange>& protectedRanges)
{
    const std::size_t n = points.size();
    m_flat.assign(points.begin(), points.end());
    m_leftMin.resize(n);
    m_rightMin.resize(n);
    MinQueue left{m_leftMin, points};
    MinQueue right{m_rightMin, points};
    std::size_t lo = 0;  // first point of the left window
    std::size_t leftEnd = 0;  // points before this one have entered the left window
    std::size_t rightFrom = 0;  // first point after the run of equal z
    std::size_t rightEnd = 0;  // points before this one have entered the right window
    // The windows only move forward, which needs the points in rising z. Radii are read from
    // points and written to m_flat, so one lowered point does not affect its neighbours.
    for (std::size_t i = 0; i < n; ++i) {
        const ProfilePoint& p = points[i];
        // A ridge 0.2 above level surroundings is flattened on plain stock but stays within a
        // protected range.
        const double tol = isProtected(protectedRanges, p.z) ? 0.1 : 0.35;
        const double zLow = p.z - 1.5;
        const double zHigh = p.z + 1.5;
        // Points of the same z are on neither side.
        std::size_t eqFrom = i;
        while (eqFrom > 0 && points[eqFrom - 1].z == p.z)
            --eqFrom;
        rightFrom = std::max(rightFrom, i + 1);
        while (rightFrom < n && points[rightFrom].z == p.z)
            ++rightFrom;
        while (lo < n && points[lo].z < zLow)
            ++lo;
        while (leftEnd < eqFrom)
            left.push(leftEnd++);
        left.dropBefore(lo);
        rightEnd = std::max(rightEnd, rightFrom);
        while (rightEnd < n && points[rightEnd].z <= zHigh)
            right.push(rightEnd++);
        right.dropBefore(rightFrom);

        const double low = p.r - tol;
        const auto side = [&](const MinQueue& q, std::size_t from, std::size_t to) -> double {
            const double m = q.min();
            if (!(m < p.r))
                return INFINITY;
            if (m >= low)
                return m;
            // A deep neighbour must not hide a shallow one: for a point at 20 with 15 and 19.9 on
            // one side, 15 is below the limit of 19.65 and the scan finds 19.9.
            return smallestInBand(points, from, to, low, p.r);
        };
        const double l = side(left, lo, eqFrom);
        if (!std::isfinite(l))
            continue;
        const double r = side(right, rightFrom, rightEnd);
        // Both values are below the point, so it can only come down: 20.3 between 20.0 and 20.1
        // becomes 20.1.
        if (std::isfinite(r))
            m_flat[i].r = std::max(l, r);
    }
}

const std::vector<ProfileSample>& ProfileSimplifier::simplify(const Section& points,
                                                              const std::vector<StockThread>& threads)
{
    m_ranges.clear();
    appendProtectedRanges(m_ranges, threads);
    return simplify(points, m_ranges);
}

const std::vector<ProfileSample>& ProfileSimplifier::simplify(const Section& points,
                                                              const std::vector<ZRange>& protectedRanges)
{
    // The returned list is this member, which the next call overwrites.
    m_out.clear();
    if (points.empty())
        return m_out;
    flatten(points, protectedRanges);
    cnc::markDouglasPeucker(m_flat, kTolerance, zr, m_keep, m_stack);
    for (std::size_t i = 0; i < m_flat.size(); ++i) {
        if (!m_keep[i])
            continue;
        const ProfilePoint& p = m_flat[i];
        if (!m_out.empty()) {
            const ProfileSample& last = m_out.back();
            const double dr = p.r - last.r;
            const double dz = std::abs(p.z - last.z);
            // A nearly vertical step is squared off with a corner at the larger radius. From (10,
            // 20) to (10.2, 25) the slope is 25, so (10, 25) goes in between; falling from (10,
            // 25) to (10.2, 20), it is (10.2, 25).
            if (std::abs(dr) > 0.2 && dz > 0.1 && std::abs(dr) / dz > 8.0)
                m_out.push_back(dr >= 0.0 ? ProfileSample{last.z, p.r} : ProfileSample{p.z, last.r});
        }
        m_out.push_back({p.z, p.r});
    }
    return m_out;
}

// Runs up the face at z = 0, along the outer profile, down the face at the length, and back along
// the inner profile in reverse. Without an outer profile there is no polygon.
Section closedSectionPolygon(const WorkpieceGeometry& g)
{
    Section s;
    if (g.outerProfile.empty())
        return s;
    auto add = [&s](double z, double r) {
        r = std::max(r, 0.0);
        if (!s.empty() && std::abs(s.back().z - z) <= 1e-6 && std::abs(s.back().r - r) <= 1e-6)
            return;
        s.push_back({z, r});
    };
    const double L = g.length;
    add(0.0, g.innerRadiusAt(0.0));
    add(0.0, g.outerRadiusAt(0.0));
    for (const ProfilePoint& p : g.outerProfile)
        add(std::clamp(p.z, 0.0, L), p.r);
    add(L, g.outerRadiusAt(L));
    add(L, g.innerRadiusAt(L));
    // Inner points on the two faces are skipped, since the faces have already added the bore
    // radius there.
    for (auto it = g.innerProfile.rbegin(); it != g.innerProfile.rend(); ++it)
        if (it->z > 0.0 && it->z < L)
            add(it->z, it->r);
    const ProfilePoint& first = s.front();
    if (!(std::abs(first.z) <= 1e-6 && std::abs(first.r - g.innerRadiusAt(0.0)) <= 1e-6))
        add(0.0, g.innerRadiusAt(0.0));
    return s;
}

// Returns an empty section when fewer than three points remain. The workpiece is not const because
// its cache may be built or trimmed on the way.
Section buildSectionOutline(WorkpieceGeometry& g)
{
    ensureSectionCache(g);
    syncSectionCache(g);
    const auto& cache = g.sectionCache;
    std::vector<Segment> segs;
    if (cache.empty())
        return {};
    const std::size_t n = cache.size();
    for (const Interval& i : cache.front())
        segs.push_back({{0.0, i.lo}, {0.0, i.hi}});
    const double zLast = stationZ(static_cast<int>(n) - 1);
    for (const Interval& i : cache.back())
        segs.push_back({{zLast, i.lo}, {zLast, i.hi}});
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const double zA = stationZ(static_cast<int>(j));
        const double zB = zA + 0.5;
        const SectionStation& A = cache[j];
        const SectionStation& B = cache[j + 1];
        std::size_t ia = 0;
        std::size_t ib = 0;
        while (ia < A.size() || ib < B.size()) {
            // Both stations list rings by rising radius, so one pass pairs them. A ring that ends
            // before the other station's next ring starts has no partner and is closed by a wall
            // at its own station.
            if (ia < A.size() && (ib >= B.size() || A[ia].hi <= B[ib].lo + 1e-9)) {
                segs.push_back({{zA, A[ia].lo}, {zA, A[ia].hi}});
                ++ia;
                continue;
            }
            if (ib < B.size() && (ia >= A.size() || B[ib].hi <= A[ia].lo + 1e-9)) {
                segs.push_back({{zB, B[ib].lo}, {zB, B[ib].hi}});
                ++ib;
                continue;
            }
            // Overlapping rings: one body between the two stations.
            const std::size_t a0 = ia;
            const std::size_t b0 = ib;
            double top = A[ia].hi;
            ++ia;
            // A ring reaching into the group may raise its top and so draw in more from the other
            // station; the loop ends when neither side adds one.
            bool grew = true;
            while (grew) {
                grew = false;
                while (ib < B.size() && B[ib].lo < top - 1e-9) {
                    top = std::max(top, B[ib].hi);
                    ++ib;
                    grew = true;
                }
                while (ia < A.size() && A[ia].lo < top - 1e-9) {
                    top = std::max(top, A[ia].hi);
                    ++ia;
                    grew = true;
                }
            }
            segs.push_back({{zA, A[a0].lo}, {zB, ib > b0 ? B[b0].lo : A[a0].lo}});
            segs.push_back({{zA, A[ia - 1].hi}, {zB, ib > b0 ? B[ib - 1].hi : A[ia - 1].hi}});
            // Gaps inside the group end in a wall. [5, 20] facing [5, 10] and [12, 20] gives a
            // lower edge at 5, an upper edge at 20 and a wall from 10 to 12 at the second station.
            for (std::size_t k = a0; k + 1 < ia; ++k)
                segs.push_back({{zA, A[k].hi}, {zA, A[k + 1].lo}});
            for (std::size_t k = b0; k + 1 < ib; ++k)
                segs.push_back({{zB, B[k].hi}, {zB, B[k + 1].lo}});
        }
    }

    std::unordered_multimap<std::int64_t, std::size_t> index;
    for (std::size_t i = 0; i < segs.size(); ++i) {
        index.emplace(keyOf(segs[i].a), i);
        index.emplace(keyOf(segs[i].b), i);
    }
    std::vector<bool> taken(segs.size(), false);
    std::vector<Section> loops;
    for (std::size_t start = 0; start < segs.size(); ++start) {
        if (taken[start])
            continue;
        taken[start] = true;
        Section loop{segs[start].a, segs[start].b};
        const std::int64_t firstKey = keyOf(segs[start].a);
        double dz = segs[start].b.z - segs[start].a.z;
        double dr = segs[start].b.r - segs[start].a.r;
        while (true) {
            const ProfilePoint end = loop.back();
            const std::int64_t endKey = keyOf(end);
            auto [lo, hi] = index.equal_range(endKey);
            // Candidates in the order the segments were made.
            std::size_t best = segs.size();
            double bestCos = -INFINITY;
            std::vector<std::size_t> cands;
            for (auto it = lo; it != hi; ++it)
                if (!taken[it->second])
                    cands.push_back(it->second);
            // The hash map promises no order between segments, and one with both ends in a single
            // grid cell is listed twice. Sorting and removing repeats makes ties fall to the
            // lowest index.
            std::sort(cands.begin(), cands.end());
            cands.erase(std::unique(cands.begin(), cands.end()), cands.end());
            // The straightest way on: the largest cosine of the turn.
            const cnc::PlanePoint heading{dz, dr};
            const double l1 = cnc::length(heading);
            for (const std::size_t c : cands) {
                const ProfilePoint far = keyOf(segs[c].a) == endKey ? segs[c].b : segs[c].a;
                const cnc::PlanePoint way = zr(far) - zr(end);
                const double l2 = cnc::length(way);
                const double cosv = (l1 < 1e-12 || l2 < 1e-12) ? 1.0 : cnc::dot(heading, way) / (l1 * l2);
                if (cosv > bestCos) {
                    bestCos = cosv;
                    best = c;
                }
            }
            if (best == segs.size())
                break;
            taken[best] = true;
            const ProfilePoint far = keyOf(segs[best].a) == endKey ? segs[best].b : segs[best].a;
            dz = far.z - end.z;
            dr = far.r - end.r;
            // Back at the start: the first point is not repeated, and the closing edge is implied.
            if (keyOf(far) == firstKey)
                break;
            loop.push_back(far);
        }
        loops.push_back(std::move(loop));
    }
    const Section* chosen = nullptr;
    double area = -1.0;
    for (const Section& l : loops) {
        const double a = std::abs(signedArea(l));
        if (a > area) {
            area = a;
            chosen = &l;
        }
    }
    if (!chosen || chosen->size() < 3)
        return {};
    const Section& loop = *chosen;
    Section kept;
    // Points within 0.02 of the line between their neighbours go, so the stations along a straight
    // cylinder shrink to its corners. Where both neighbours coincide there is no line to measure
    // from, and the point stays.
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const ProfilePoint& p = loop[(i + loop.size() - 1) % loop.size()];
        const ProfilePoint& q = loop[(i + 1) % loop.size()];
        if (cnc::distance(zr(p), zr(q)) < 1e-9 || distanceToChord(loop[i], p, q) >= 0.02)
            kept.push_back(loop[i]);
    }
    if (kept.size() < 3)
        return {};
    if (signedArea(kept) > 0.0)
        std::reverse(kept.begin(), kept.end());
    // Together with the fixed winding, this makes the list start at a defined corner, wherever the
    // chain began. Z outweighs radius: (0, 30) scores 30 and beats (0.5, 5) with 505.
    std::size_t first = 0;
    for (std::size_t i = 1; i < kept.size(); ++i)
        if (kept[i].z * 1000.0 + kept[i].r < kept[first].z * 1000.0 + kept[first].r)
            first = i;
    std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(first), kept.end());
    return kept;
}

Section simplifyClosedContour(const Section& section)
{
    if (section.size() <= 7)
        return section;
    std::size_t iMin = 0;
    std::size_t iMax = 0;
    for (std::size_t i = 1; i < section.size(); ++i) {
        if (section[i].z < section[iMin].z)
            iMin = i;
        if (section[i].z > section[iMax].z)
            iMax = i;
    }
    if (iMin == iMax)
        return section;
    const std::size_t n = section.size();
    Section a;
    // Walks round the end of the list: with 10 points, lowest z at 8 and highest at 3, the first
    // chain is 8, 9, 0, 1, 2, 3 and the second 3 to 8.
    for (std::size_t i = iMin;; i = (i + 1) % n) {
        a.push_back(section[i]);
        if (i == iMax)
            break;
    }
    Section b;
    for (std::size_t i = iMax;; i = (i + 1) % n) {
        b.push_back(section[i]);
        if (i == iMin)
            break;
    }
    Section out = simplifyPolyline(a);
    const Section tb = simplifyPolyline(b);
    // The second chain starts and ends on points the first one already covers, so its two ends are
    // left out.
    for (std::size_t i = 1; i + 1 < tb.size(); ++i)
        out.push_back(tb[i]);
    return out;
}

}  // namespace dorvilex::lathe::stock

#include "app/lathe_cad/drawing/PostProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorvilex::lathe_cad {

namespace {

using cad::ContourSegment;
using cad::ContourSegmentType;

// Points the editor recomputes from the canvas differ by rounding only.
constexpr double kTol = 1e-4;

bool same(double a, double b) { return std::abs(a - b) < kTol; }
bool onAxis(double x) { return std::abs(x) < kTol; }

bool samePoint(double x0, double z0, double x1, double z1) { return same(x0, x1) && same(z0, z1); }

bool startsAt(const ContourSegment& s, double x, double z) { return samePoint(s.startX, s.startZ, x, z); }
bool endsAt(const ContourSegment& s, double x, double z) { return samePoint(s.endX, s.endZ, x, z); }

ContourSegment reversed(ContourSegment s)
{
    std::swap(s.startX, s.endX);
    std::swap(s.startZ, s.endZ);
    if (s.type == ContourSegmentType::arc)
        s.clockwise = !s.clockwise.value_or(true);
    return s;
}

bool sameSegment(const ContourSegment& a, const ContourSegment& b)
{
    if (a.type != b.type)
        return false;
    const bool forward = startsAt(b, a.startX, a.startZ) && endsAt(b, a.endX, a.endZ);
    const bool backward = startsAt(b, a.endX, a.endZ) && endsAt(b, a.startX, a.startZ);
    if (!forward && !backward)
        return false;
    if (a.type == ContourSegmentType::line)
        return true;
    // Two arcs between the same points are the same arc only about the same
    // centre and bulging the same way.
    if (!same(a.centerX.value_or(0.0), b.centerX.value_or(0.0))
        || !same(a.centerZ.value_or(0.0), b.centerZ.value_or(0.0)))
        return false;
    const bool cwA = a.clockwise.value_or(true);
    const bool cwB = b.clockwise.value_or(true);
    return forward ? cwA == cwB : cwA != cwB;
}

// Not part of the turned outline: the centre line, and a radial face that
// reaches the axis (the post faces the front itself; the back face is where
// the part is parted off).
bool closesToAxis(const ContourSegment& s)
{
    if (s.type != ContourSegmentType::line)
        return false;
    if (onAxis(s.startX) && onAxis(s.endX))
        return true;
    return same(s.startZ, s.endZ) && (onAxis(s.startX) || onAxis(s.endX));
}

int endsMeeting(const std::vector<ContourSegment>& all, double x, double z)
{
    int n = 0;
    for (const ContourSegment& s : all)
        n += (startsAt(s, x, z) ? 1 : 0) + (endsAt(s, x, z) ? 1 : 0);
    return n;
}

}  // namespace

ContourSegment shiftedZ(ContourSegment segment, double dz)
{
    segment.startZ += dz;
    segment.endZ += dz;
    if (segment.centerZ)
        *segment.centerZ += dz;
    return segment;
}

PostProfile postProfileFromContour(const std::vector<ContourSegment>& contour)
{
    std::vector<ContourSegment> kept;
    kept.reserve(contour.size());
    for (const ContourSegment& s : contour) {
        if (closesToAxis(s))
            continue;
        if (std::any_of(kept.begin(), kept.end(), [&](const ContourSegment& k) { return sameSegment(k, s); }))
            continue;
        kept.push_back(s);
    }

    PostProfile out;
    if (kept.empty())
        return out;
    double front = -std::numeric_limits<double>::infinity();
    for (const ContourSegment& s : kept)
        front = std::max({front, s.startZ, s.endZ});
    out.zShift = -front;

    std::vector<bool> used(kept.size(), false);
    out.segments.reserve(kept.size());
    // The next piece where the chain breaks (or at the start): the free end
    // nearest the front face, on the outside where two lie at the same Z.
    const auto pickStart = [&](double& x, double& z) {
        bool found = false;
        bool foundFree = false;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (used[i])
                continue;
            for (const bool atStart : {true, false}) {
                const double px = atStart ? kept[i].startX : kept[i].endX;
                const double pz = atStart ? kept[i].startZ : kept[i].endZ;
                const bool free = endsMeeting(kept, px, pz) == 1;
                const bool better = !found || (free && !foundFree)
                                    || (free == foundFree && (pz > z + kTol || (same(pz, z) && px > x)));
                if (better) {
                    x = px;
                    z = pz;
                    found = true;
                    foundFree = free;
                }
            }
        }
        return found;
    };

    double x = 0.0;
    double z = 0.0;
    while (pickStart(x, z)) {
        for (bool extended = true; extended;) {
            extended = false;
            for (std::size_t i = 0; i < kept.size() && !extended; ++i) {
                if (used[i])
                    continue;
                if (startsAt(kept[i], x, z) || endsAt(kept[i], x, z)) {
                    const ContourSegment s = startsAt(kept[i], x, z) ? kept[i] : reversed(kept[i]);
                    used[i] = true;
                    out.segments.push_back(shiftedZ(s, out.zShift));
                    x = s.endX;
                    z = s.endZ;
                    extended = true;
                }
            }
        }
    }
    return out;
}

}  // namespace dorvilex::lathe_cad

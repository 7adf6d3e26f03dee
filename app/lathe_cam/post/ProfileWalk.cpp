/*
 * Checks a lathe profile, turns it into points, finds where a given diameter meets it, cuts it to
 * a Z range and writes it as feed blocks. checkProfile has to pass first, because polyline and
 * appendProfileMoves read an arc's centre and direction without testing that they are set.
 * crossing, firstCrossing and clipZ then work on the points polyline returns. The functions share
 * no state. X is a diameter throughout, so it is halved wherever a true distance or angle is
 * needed.
 */
#include "app/lathe_cam/post/ProfileWalk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::lathe_cam::profile_walk {

namespace {

bool finite(const ContourSegment& s)
{
    return std::isfinite(s.startX) && std::isfinite(s.startZ) && std::isfinite(s.endX)
           && std::isfinite(s.endZ);
}

}  // namespace

std::optional<std::string> checkProfile(const std::vector<ContourSegment>& segments, const char* which)
{
    if (segments.size() > kMaxSegments)
        return std::string(which) + " profile: more than " + std::to_string(kMaxSegments) + " segments";
    for (const ContourSegment& s : segments) {
        // Comes before the range test, since comparisons with NaN are false and would let it
        // through.
        if (!finite(s))
            return std::string(which) + " profile: a coordinate is not a number";
        if (s.startX < 0 || s.endX < 0 || s.startX > kMaxSize || s.endX > kMaxSize
            || std::fabs(s.startZ) > kMaxSize || std::fabs(s.endZ) > kMaxSize)
            return std::string(which) + " profile: a point lies outside the machine's range";
        if (s.type == ContourSegmentType::arc) {
            if (!s.centerX || !s.centerZ || !s.clockwise || !std::isfinite(*s.centerX)
                || !std::isfinite(*s.centerZ))
                return std::string(which) + " profile: an arc without its centre or direction";
            // An arc from X38 Z-2 to X34 Z-4 about X34 Z-2 gives hypot(2, 0) and hypot(0, -2),
            // both 2, and passes.
            const double r1 = std::hypot((s.startX - *s.centerX) / 2, s.startZ - *s.centerZ);
            const double r2 = std::hypot((s.endX - *s.centerX) / 2, s.endZ - *s.centerZ);
            if (std::fabs(r1 - r2) > 0.01)
                return std::string(which) + " profile: an arc whose ends are not on one circle";
        }
    }
    return std::nullopt;
}

std::vector<Pt> polyline(const std::vector<ContourSegment>& segments)
{
    std::vector<Pt> out;
    for (const ContourSegment& s : segments) {
        if (out.empty())
            out.push_back({s.startX, s.startZ});
        if (s.type != ContourSegmentType::arc) {
            out.push_back({s.endX, s.endZ});
            continue;
        }
        const double cu = *s.centerZ, cv = *s.centerX / 2;
        // Angles run from +Z toward +X, so a positive sweep is counterclockwise. For X38 Z-2 to
        // X34 Z-4 about X34 Z-2 they are 90° and 180°: counterclockwise sweeps +90°, clockwise
        // -270°.
        const double a0 = std::atan2(s.startX / 2 - cv, s.startZ - cu);
        const double a1 = std::atan2(s.endX / 2 - cv, s.endZ - cu);
        const double r = std::hypot(s.startX / 2 - cv, s.startZ - cu);
        double sweep = a1 - a0;
        if (*s.clockwise) {
            while (sweep > 0)
                sweep -= 2 * std::numbers::pi;
        } else {
            while (sweep < 0)
                sweep += 2 * std::numbers::pi;
        }
        const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 90))));
        for (int k = 1; k <= n; ++k) {
            const double a = a0 + sweep * k / n;
            // Points use the start's radius, so the last one can miss the drawn end by the small
            // radius difference checkProfile tolerates.
            out.push_back({2 * (cv + r * std::sin(a)), cu + r * std::cos(a)});
        }
    }
    return out;
}

std::optional<double> crossing(const std::vector<Pt>& pts, double d, bool inner)
{
    const auto outside = [&](double x) { return inner ? x < d - 1e-9 : x > d + 1e-9; };
    if (pts.empty())
        return std::nullopt;
    if (outside(pts.front().x))
        return pts.front().z;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const Pt a = pts[i - 1], b = pts[i];
        if (!outside(b.x))
            continue;
        if (std::fabs(b.x - a.x) < 1e-12)
            return a.z;
        // The previous point is not past d, or the walk would have ended there. From X20 Z-10 to
        // X30 Z-20 with d 26, t is 0.6 and the result Z-16. The clamp holds t in range when that
        // point is past d by less than the tolerance.
        const double t = (d - a.x) / (b.x - a.x);
        return a.z + (b.z - a.z) * std::clamp(t, 0.0, 1.0);
    }
    return std::nullopt;
}

double firstCrossing(const std::vector<Pt>& pts, double d, bool inner)
{
    // The fallback is evaluated even when a crossing exists, so the empty test must guard back().
    return crossing(pts, d, inner).value_or(pts.empty() ? 0.0 : pts.back().z);
}

std::vector<Pt> clipZ(const std::vector<Pt>& pts, double zHigh, double zLow)
{
    std::vector<Pt> out;
    const auto at = [](Pt a, Pt b, double z) {
        const double t = std::fabs(b.z - a.z) < 1e-12 ? 0.0 : (z - a.z) / (b.z - a.z);
        return Pt{a.x + (b.x - a.x) * t, z};
    };
    for (std::size_t i = 1; i < pts.size(); ++i) {
        Pt a = pts[i - 1], b = pts[i];
        if (std::max(a.z, b.z) < zLow - 1e-9 || std::min(a.z, b.z) > zHigh - 1e-9)
            continue;  // outside, or a wall on the range's start (the part before it)
        // Both cuts interpolate on the same line, so the second may start from the moved point.
        // X20 Z0 to X30 Z-20, cut to Z-5 and Z-10, becomes X22.5 Z-5 to X25 Z-10.
        if (a.z > zHigh)
            a = at(a, b, zHigh);
        if (b.z < zLow)
            b = at(a, b, zLow);
        // Neighbouring spans share a point, which is added once; a span's start goes in only when
        // it differs from the last point.
        if (out.empty() || std::hypot(out.back().x - a.x, out.back().z - a.z) > 1e-9)
            out.push_back(a);
        out.push_back(b);
    }
    return out;
}

std::vector<ContourSegment> sortedByStartZ(std::vector<ContourSegment> segments)
{
    // Highest Z first. The sort is stable because a wall and the segment after it can start at the
    // same Z and must keep their drawn order.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const ContourSegment& a, const ContourSegment& b) { return a.startZ > b.startZ; });
    return segments;
}

void appendProfileMoves(std::string& out, const dialects::PostBlockWriter& writer,
                        const std::vector<ContourSegment>& profile, double feed)
{
    // Only end points become moves, so the tool must already stand on the first segment's start.
    for (const ContourSegment& s : profile) {
        const std::string block
            = s.type == ContourSegmentType::arc
                  ? writer.arc(*s.clockwise, s.startX, s.startZ, *s.centerX, *s.centerZ, s.endX, s.endZ, feed)
                  : writer.feedMove(s.endX, s.endZ, feed);
        if (!block.empty()) {
            out += block;
            out += '\n';
        }
    }
}

}  // namespace dorvilex::lathe_cam::profile_walk

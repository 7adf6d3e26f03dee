/*
 * Turns the drawn entities of a blank into radius samples and condenses them into an outer contour
 * and a bore contour. Both contours start from the same sample list and group it by rounded axial
 * position in a sorted map, so their points come out in ascending z. The functions share no state
 * and keep nothing between calls, so a changed drawing simply has to be passed in again.
 */
#include "app/lathe_cad/drawing/BlankProfiles.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace dorvilex::lathe_cad {

namespace {

constexpr double kBucket = 0.5;

// A missing or non-numeric key reads as 0 instead of throwing, so an incomplete point still yields
// a sample. The callers pass objects only.
double coordinate(const nlohmann::ordered_json& point, const char* key)
{
    const auto it = point.find(key);
    return it != point.end() && it->is_number() ? it->get<double>() : 0.0;
}

long long roundHalfAway(double v) { return static_cast<long long>(std::llround(v)); }

// Buckets are centred on multiples of 0.5: z = 0.7 gives 1.4, hence bucket 1, while z = 0.75 gives
// 1.5, hence bucket 2 at position 1.0. Non-finite values go to bucket 0 because llround has no
// defined result for them.
long long bucketOf(double z)
{
    if (!std::isfinite(z))
        return 0;
    return roundHalfAway(z / kBucket);
}

}  // namespace

std::vector<ProfileSample> blankProfileSamples(const nlohmann::ordered_json& entities)
{
    std::vector<ProfileSample> out;
    if (!entities.is_array())
        return out;
    for (const auto& entity : entities) {
        if (!entity.is_object())
            continue;
        const auto typeIt = entity.find("type");
        const std::string type
            = typeIt != entity.end() && typeIt->is_string() ? typeIt->get<std::string>() : "";
        if (type == "dim_linear" || type == "dim_diam")
            continue;
        const auto ptsIt = entity.find("pts");
        if (ptsIt == entity.end() || !ptsIt->is_array())
            continue;
        const auto& pts = *ptsIt;
        for (const auto& p : pts) {
            const double x = p.is_object() ? coordinate(p, "x") : 0.0;
            const double zr = p.is_object() ? coordinate(p, "z") : 0.0;
            // Negated so that a NaN radius is left out as well as a negative one.
            if (!(zr >= 0.0))
                continue;
            out.push_back({zr, x});
        }
        if (type == "line" && pts.size() >= 2 && pts[0].is_object() && pts[1].is_object()) {
            const double x0 = coordinate(pts[0], "x"), z0 = coordinate(pts[0], "z");
            const double x1 = coordinate(pts[1], "x"), z1 = coordinate(pts[1], "z");
            const double length = std::hypot(x1 - x0, z1 - z0);
            // Both ends are already in the list, so only inner points follow. A length of 2 gives
            // n = 4 and samples at a quarter, half and three quarters; a very short line still
            // gets its midpoint through the minimum of 2.
            long long n = std::isfinite(length) ? roundHalfAway(length / kBucket) : 2;
            n = std::max<long long>(n, 2);
            for (long long k = 1; k < n; ++k) {
                const double t = static_cast<double>(k) / static_cast<double>(n);
                const double r = z0 + t * (z1 - z0);
                if (r >= 0.0)
                    out.push_back({r, x0 + t * (x1 - x0)});
            }
        }
    }
    return out;
}

std::vector<ProfilePoint> blankOuterProfile(const nlohmann::ordered_json& entities)
{
    std::map<long long, double> largest;
    for (const ProfileSample& s : blankProfileSamples(entities)) {
        auto [it, added] = largest.try_emplace(bucketOf(s.z), s.r);
        if (!added)
            it->second = std::max(it->second, s.r);
    }
    std::vector<ProfilePoint> out;
    out.reserve(largest.size());
    for (const auto& [bucket, r] : largest)
        out.push_back({static_cast<double>(bucket) * kBucket, r});
    return out;
}

std::vector<ProfilePoint> blankBoreProfile(const nlohmann::ordered_json& entities)
{
    struct Range {
        double smallest, largest;
    };
    std::map<long long, Range> ranges;
    for (const ProfileSample& s : blankProfileSamples(entities)) {
        // Samples on or near the axis, such as a centre line, would become the smallest radius of
        // their bucket and hide a real bore.
        if (!(s.r > 0.5))
            continue;
        auto [it, added] = ranges.try_emplace(bucketOf(s.z), Range{s.r, s.r});
        if (!added) {
            it->second.smallest = std::min(it->second.smallest, s.r);
            it->second.largest = std::max(it->second.largest, s.r);
        }
    }
    std::map<long long, double> qualifying;
    // With radii 10 and 20 in a bucket, 10 is below 14 and counts as the bore; with 15 and 20 it
    // does not. A bucket holding one radius never qualifies.
    for (const auto& [bucket, range] : ranges)
        if (range.smallest < 0.7 * range.largest && range.smallest > 1.0)
            qualifying[bucket] = range.smallest;
    std::vector<ProfilePoint> out;
    // Neighbours are looked up in the full qualifying set, so two adjacent buckets keep each
    // other.
    for (const auto& [bucket, r] : qualifying)
        if (qualifying.contains(bucket - 1) || qualifying.contains(bucket + 1))
            out.push_back({static_cast<double>(bucket) * kBucket, r});
    return out;
}

std::string blankThumbnailKey(const std::string& id, const nlohmann::ordered_json& entities)
{
    return id + '\n' + entities.dump();
}

}  // namespace dorvilex::lathe_cad

/*
 * Turns the drilled and milled features of a JSON record into straight wall segments, with u along
 * the axis and v across it. Each builder takes its feature object and the record's points, gives
 * up with an empty list when either is unusable, and then works from the first point as the place
 * where the feature enters the part. The two radial builders draw the same shape once for each
 * side that visibleSides reports. No state is kept between calls.
 */
#include "app/cad/dxf/DxfFeatures.h"

#include "app/cad/dxf/DxfFeatureKeys.h"
#include "app/cad/dxf/DxfWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dorvilex::cad {

namespace {

using Json = nlohmann::ordered_json;

// The length of a 118° drill point is this share of the hole's radius.
constexpr double kDrillPoint = 0.6009;

// Malformed entries are dropped rather than reported, so a later point moves up an index; the
// builders then take whatever comes first as pts[0].
std::vector<PlanePoint> recordPoints(const Json& record)
{
    std::vector<PlanePoint> pts;
    const auto it = record.find("pts");
    if (it == record.end() || !it->is_array())
        return pts;
    for (const Json& p : *it)
        if (p.is_object() && p.contains("x") && p.contains("z") && p["x"].is_number() && p["z"].is_number())
            pts.push_back({p["x"].get<double>(), p["z"].get<double>()});
    return pts;
}

// The angles of a radial feature that face the viewer, each as its side of
// the axis (+1 above, -1 below).
std::vector<double> visibleSides(const Json& feature)
{
    std::vector<double> sides;
    const auto it = feature.find("angles");
    if (it == feature.end() || it->is_null()) {
        // Without angles the feature is drawn once, above the axis. An empty list differs: it
        // gives no sides and so no segments.
        sides.push_back(1.0);
        return sides;
    }
    if (!it->is_array())
        throw DxfRecordError("\"angles\" is not a list");
    for (const Json& a : *it) {
        if (!a.is_number())
            continue;
        const double k = std::cos(a.get<double>() * 3.141592653589793 / 180.0);
        // The limit lets 45° through (cosine 0.707) but drops 46° (0.695). Two angles on the same
        // side, such as 0 and 30, give that side twice.
        if (std::abs(k) < 0.7)
            continue;
        sides.push_back(k > 0 ? 1.0 : -1.0);
    }
    return sides;
}

}  // namespace

std::string formatDxfNumberRounded(double value, int decimals)
{
    if (!std::isfinite(value))
        return formatDxfNumber(value);
    // The largest double has 309 digits before the point, so fixed notation needs a buffer this
    // long.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    double rounded = 0;
    std::from_chars(buf, res.ptr, rounded);
    return formatDxfNumber(rounded);
}

std::vector<DxfSegment2> axialHoleSegments(const Json& record)
{
    std::vector<DxfSegment2> out;
    const Json* hole = featureObject(record, "hole", true);
    const std::vector<PlanePoint> pts = recordPoints(record);
    if (hole == nullptr || pts.empty())
        return out;
    const double r = featureNumber(*hole, "d", 0.0) / 2;
    const double depth = featureNumber(*hole, "depth", 0.0);
    if (r <= 0 || depth <= 0)
        return out;
    const double x0 = pts[0].u;
    const auto dir = hole->find("dir");
    // Only exactly -1 drills towards smaller u; a missing or different `dir` drills towards larger
    // u.
    const double s = dir != hole->end() && dir->is_number() && dir->get<double>() == -1.0 ? -1.0 : 1.0;
    if (featureFlag(*hole, "through")) {
        out.push_back({{x0, r}, {x0 + s * depth, r}});
        return out;
    }
    // Here the depth includes the drill point: d 10 and depth 20 give a wall of 16.9955 and a cone
    // of 3.0045. With depth 2 the cone is cut to 2 and the wall left out.
    const double t = std::min(kDrillPoint * r, depth);
    if (depth > t)
        out.push_back({{x0, r}, {x0 + s * (depth - t), r}});
    out.push_back({{x0 + s * (depth - t), r}, {x0 + s * depth, 0.0}});
    return out;
}

std::vector<DxfSegment2> radialHoleSegments(const Json& record)
{
    std::vector<DxfSegment2> out;
    const Json* hole = featureObject(record, "rhole", false);
    const std::vector<PlanePoint> pts = recordPoints(record);
    if (hole == nullptr || pts.empty())
        return out;
    const double r = featureNumber(*hole, "d", 0.0) / 2;
    const double big = std::abs(pts[0].v);
    if (r <= 0 || big <= 0)
        return out;
    const bool through = featureFlag(*hole, "through");
    // The reach is capped at the full diameter, so a wall ends at the opposite surface at the
    // latest. For a radius of 20 and depth 5 the bottom lies at 15, for a through hole at -20.
    const double reach = through ? 2 * big : std::min(featureNumber(*hole, "depth", 0.0), 2 * big);
    const double xc = pts[0].u;
    for (const double s : visibleSides(*hole)) {
        const double bottom = s * (big - reach);
        out.push_back({{xc - r, s * big}, {xc - r, bottom}});
        out.push_back({{xc + r, s * big}, {xc + r, bottom}});
        if (!through) {
            // Unlike in the axial hole, the point lies beyond the given depth: with d 10 and a
            // bottom at 15 the tip is at 11.9955.
            const PlanePoint tip{xc, s * (big - reach - kDrillPoint * r)};
            out.push_back({{xc - r, bottom}, tip});
            out.push_back({{xc + r, bottom}, tip});
        }
    }
    return out;
}

std::vector<DxfSegment2> radialSlotSegments(const Json& record)
{
    std::vector<DxfSegment2> out;
    const Json* slot = featureObject(record, "rslot", false);
    const std::vector<PlanePoint> pts = recordPoints(record);
    if (slot == nullptr || pts.size() < 2)
        return out;
    // The two points may come in either order; equal u values leave no width and give nothing. The
    // surface radius is taken from the first point alone.
    const double x1 = std::min(pts[0].u, pts[1].u);
    const double x2 = std::max(pts[0].u, pts[1].u);
    const double big = std::abs(pts[0].v);
    if (!(x1 < x2) || big <= 0)
        return out;
    const bool through = featureFlag(*slot, "through");
    const double reach = through ? 2 * big : std::min(featureNumber(*slot, "depth", 0.0), 2 * big);
    for (const double s : visibleSides(*slot)) {
        const double bottom = s * (big - reach);
        out.push_back({{x1, s * big}, {x1, bottom}});
        out.push_back({{x2, s * big}, {x2, bottom}});
        if (!through)
            out.push_back({{x1, bottom}, {x2, bottom}});
    }
    return out;
}

}  // namespace dorvilex::cad

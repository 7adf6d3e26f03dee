/*
 * Tests a tool point against the slots and holes recorded on a workpiece, and turns those records
 * into JSON. Both cavity tests reduce a slot to a chain of segments: they find the nearest place
 * on each, then compare the distance with half the width and the level with the depth. The radial
 * test does this on the unrolled surface, with angles turned into arc lengths; the face test works
 * directly in x and y through pathHit. All the functions only read the geometry, so they need no
 * order of calls.
 */
#include "app/lathe/stock/StockFeatures.h"

#include <cmath>
#include <numbers>

namespace dorvilex::lathe::stock {

namespace {

// Widens a cavity at the sides and at the bottom alike: a slot 10 wide accepts points less than
// 5.3 from its centre line.
constexpr double kAllowance = 0.3;
constexpr double kDeg = std::numbers::pi / 180.0;

// std::clamp would hand a NaN straight back, so it is caught first and becomes 1, the far end of
// the segment.
double clampT(double t)
{
    if (std::isnan(t))
        return 1.0;
    return std::clamp(t, 0.0, 1.0);
}

// Points hold x, y and depth; below is the depth of the tested point under the face. An empty path
// never hits.
bool pathHit(const std::vector<std::array<double, 3>>& pts, double width, double x, double y, double below)
{
    for (std::size_t k = 0; k < pts.size(); ++k) {
        const auto& p = pts[k];
        double dist = 0.0;
        double bottom = p[2];
        // The last point has no segment after it and is tested as a disc, which also covers a path
        // of one point.
        if (k + 1 == pts.size()) {
            dist = std::hypot(x - p[0], y - p[1]);
        } else {
            const auto& q = pts[k + 1];
            const double dx = q[0] - p[0];
            const double dy = q[1] - p[1];
            const double len2 = dx * dx + dy * dy;
            // Two nearly coincident points would divide by almost zero; t = 0 measures from the
            // first one instead.
            const double t = clampT(len2 > 1e-9 ? ((x - p[0]) * dx + (y - p[1]) * dy) / len2 : 0.0);
            dist = std::hypot(x - (p[0] + dx * t), y - (p[1] + dy * t));
            // The deeper end counts for the whole segment, so a ramp from 2 to 5 is treated as 5
            // deep all along.
            bottom = std::max(p[2], q[2]);
        }
        if (dist < width / 2.0 + kAllowance && below <= bottom + kAllowance)
            return true;
    }
    return false;
}

}  // namespace

double wrappedAngleDifference(double a, double b)
{
    // fmod keeps the sign of its dividend, so negative results are lifted first. For 350 - 10, 340
    // becomes -20; for 10 - 350, -340 becomes 20.
    double d = std::fmod(a - b, 360.0);
    if (d < 0.0)
        d += 360.0;
    if (d > 180.0)
        d -= 360.0;
    return d;
}

bool isInRadialCavity(const WorkpieceGeometry& g, double angleDeg, double radius, double z)
{
    for (const RadialSlot& s : g.radialSlots) {
        const double sr = s.surfaceRadius;
        for (std::size_t k = 0; k < s.points.size(); ++k) {
            const auto& p = s.points[k];
            const double dz = z - p[0];
            // Slot points hold z, angle and depth. At surface radius 20, a difference of 10
            // degrees is an arc of about 3.49, comparable with dz.
            const double arc = wrappedAngleDifference(angleDeg, p[1]) * kDeg * sr;
            double dist = 0.0;
            double bottom = p[2];
            if (k + 1 == s.points.size()) {
                dist = std::hypot(dz, arc);
            } else {
                const auto& q = s.points[k + 1];
                const double sz = q[0] - p[0];
                // The wrapped difference takes the short way round, so a segment from 350 to 10
                // degrees spans 20 degrees, not 340.
                const double sarc = wrappedAngleDifference(q[1], p[1]) * kDeg * sr;
                const double D = sz * sz + sarc * sarc;
                const double t = clampT(D > 1e-9 ? (dz * sz + arc * sarc) / D : 0.0);
                dist = std::hypot(dz - sz * t, arc - sarc * t);
                bottom = std::max(p[2], q[2]);
            }
            // The radius has only a lower limit: with surface radius 20 and depth 5, everything
            // from 14.7 outwards passes.
            if (dist < s.width / 2.0 + kAllowance && radius >= sr - bottom - kAllowance)
                return true;
        }
    }
    for (const RadialHole& h : g.radialHoles) {
        const double arc = wrappedAngleDifference(angleDeg, h.angle) * kDeg * h.surfaceRadius;
        if (std::hypot(z - h.z, arc) < h.diameter / 2.0 + kAllowance
            && radius >= h.surfaceRadius - h.depth - kAllowance)
            return true;
    }
    return false;
}

bool isInFaceCavity(const WorkpieceGeometry& g, double x, double y, double z)
{
    const double below = g.faceZ - z;
    // Points on or in front of the face are never in a cavity; the negated test also turns away
    // NaN.
    if (!(below > 0.0))
        return false;
    for (const auto* list : {&g.faceSlots, &g.rimNotches})
        for (const FaceSlot& s : *list)
            if (pathHit(s.points, s.width, x, y, below))
                return true;
    for (const FaceHole& h : g.faceHoles) {
        // Face holes are stored in polar form, so the centre is converted to x and y before
        // measuring.
        const double cx = h.radius * std::cos(h.angle * kDeg);
        const double cy = h.radius * std::sin(h.angle * kDeg);
        if (std::hypot(x - cx, y - cy) < h.diameter / 2.0 + kAllowance && below <= h.depth + kAllowance)
            return true;
    }
    return false;
}

nlohmann::ordered_json toJson(const StockThread& t)
{
    // Each inner pair starts with a string, so the list becomes an object, and ordered_json keeps
    // the keys in the order written.
    return {{"z0", t.zStart},        {"z1", t.zEnd}, {"p", t.pitch},        {"rMaj", t.majorRadius},
            {"rMin", t.minorRadius}, {"d", t.depth}, {"ext", t.isExternal}, {"a", t.threadAngle}};
}

nlohmann::ordered_json toJson(const RadialHole& h)
{
    return {{"z", h.z},
            {"a", h.angle},
            {"d", h.diameter},
            {"depth", h.depth},
            {"sr", h.surfaceRadius},
            {"tip", h.tipAngle},
            {"tp", h.pitch},
            {"td", h.threadDepth},
            {"rd", h.retakeDiameter},
            {"rz", h.retakeDepth},
            {"cs", h.centreDiameter},
            {"csd", h.centreDepth},
            {"chd", h.chamferApexDepth},
            {"cht", h.chamferAngle},
            {"chm", h.chamferMouth},
            {"chs", h.chamferSectors},
            {"cho", h.chamferMaxOffset},
            {"chu", h.chamferMaxDepth},
            {"chw", h.chamferMaxToolDiameter}};
}

nlohmann::ordered_json toJson(const FaceHole& h)
{
    return {{"r", h.radius},       {"a", h.angle},        {"d", h.diameter},     {"depth", h.depth},
            {"tip", h.tipAngle},   {"tp", h.pitch},       {"td", h.threadDepth}, {"rd", h.retakeDiameter},
            {"rz", h.retakeDepth}, {"va", h.insertAngle}, {"vnr", h.noseRadius}, {"cs", h.centreDiameter},
            {"csd", h.centreDepth}};
}

nlohmann::ordered_json featuresJson(const WorkpieceGeometry& g)
{
    // An empty registry still yields an empty array, so every key is present in the result.
    auto list = [](const auto& records, auto convert) {
        auto a = nlohmann::ordered_json::array();
        for (const auto& r : records)
            a.push_back(convert(r));
        return a;
    };
    // Generic, because radial slots, face slots and rim notches all carry points and a width; each
    // caller then adds its own keys.
    auto path3 = [](const auto& s) {
        nlohmann::ordered_json j;
        j["points"] = s.points;
        j["w"] = s.width;
        return j;
    };
    nlohmann::ordered_json j;
    j["threads"] = list(g.threads, [](const StockThread& t) { return toJson(t); });
    j["radialHoles"] = list(g.radialHoles, [](const RadialHole& h) { return toJson(h); });
    j["faceHoles"] = list(g.faceHoles, [](const FaceHole& h) { return toJson(h); });
    j["radialSlots"] = list(g.radialSlots, [&](const RadialSlot& s) {
        auto o = path3(s);
        o["b"] = s.cornerRadius;
        o["sr"] = s.surfaceRadius;
        o["s"] = s.closed;
        return o;
    });
    j["faceSlots"] = list(g.faceSlots, [&](const FaceSlot& s) {
        auto o = path3(s);
        o["tip"] = s.tipAngle;
        o["s"] = s.closed;
        return o;
    });
    j["rimNotches"] = list(g.rimNotches, [&](const FaceSlot& s) {
        auto o = path3(s);
        o["s"] = s.closed;
        return o;
    });
    j["faceSweeps"] = list(g.faceSweeps, [&](const FaceSweep& s) {
        nlohmann::ordered_json o;
        o["points"] = s.points;
        o["w"] = s.width;
        o["s"] = s.closed;
        return o;
    });
    return j;
}

}  // namespace dorvilex::lathe::stock

/*
 * Turns a turning insert and its holder into cutting numbers and outlines: lead angle and hand,
 * edge length, and silhouettes held as points with dz sideways and dr upward from the nose. Values
 * that depend on the insert shape come from one table through insertShapeRow, and the polygon
 * corners from cornerAngles. declaredSilhouette works from two flank angles and an edge length,
 * fullInsertOutline from the real polygon, and toAxialSilhouette swaps the axes of an outline for
 * use along the axis. The functions keep no state between calls; the catalogue lookup only reads
 * its map.
 */
#include "app/lathe/stock/InsertGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "app/lathe/stock/ToolBehaviors.h"

namespace dorvilex::lathe::stock {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

char upperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Mirroring twice gives the first hand back, and a neutral "N" passes through unchanged, so
// holderDesignationGeometry can apply it once for each reason to mirror.
std::string mirroredHand(const std::string& hand)
{
    if (hand == "L")
        return "R";
    if (hand == "R")
        return "L";
    return hand;
}

// What the tools' geometry takes from an insert's shape letter: the included
// angle of its nose (degrees, 0 for a round insert), its cutting edge over
// the inscribed diameter, and the lead angle of a holder whose designation
// does not tell.
struct InsertShapeRow {
    InsertShape shape;
    double includedAngle;
    double edgeLengthFactor;
    double fallbackLeadAngle;
};

// Searched by shape, so the order of the rows is free. The edge factor multiplies the inscribed
// diameter: a T insert of 10 mm has an edge of 17.3 mm.
constexpr std::array<InsertShapeRow, 13> kInsertShapes{{
    {InsertShape::R, 0.0, 1.0, 90.0},
    {InsertShape::S, 90.0, 1.0, 90.0},
    {InsertShape::T, 60.0, 1.73, 90.0},
    {InsertShape::V, 35.0, 1.73, 105.0},
    {InsertShape::D, 55.0, 1.22, 95.0},
    {InsertShape::C, 80.0, 1.0, 95.0},
    {InsertShape::W, 80.0, 0.68, 95.0},
    {InsertShape::H, 120.0, 1.0, 90.0},
    {InsertShape::O, 135.0, 1.0, 90.0},
    {InsertShape::P, 108.0, 1.0, 90.0},
    {InsertShape::L, 90.0, 1.0, 90.0},
    {InsertShape::K, 55.0, 1.22, 90.0},
    {InsertShape::A, 85.0, 1.0, 90.0},
}};

// The row of `shape`; a value outside the enum (a corrupt record) reads as
// a round insert with a plain edge and holder.
InsertShapeRow insertShapeRow(InsertShape shape)
{
    for (const InsertShapeRow& row : kInsertShapes)
        if (row.shape == shape)
            return row;
    return {shape, 0.0, 1.0, 90.0};
}

// Corner angles in order round the insert, starting with the cutting nose, which fullInsertOutline
// takes from element 0. They must add up to (n - 2) * 180 for the polygon to close: W gives 3 * 80
// + 3 * 160 = 720 for six corners. An empty list means there is no polygon outline for the shape.
std::vector<double> cornerAngles(InsertShape shape)
{
    switch (shape) {
    case InsertShape::V:
        return {35, 145, 35, 145};
    case InsertShape::D:
        return {55, 125, 55, 125};
    case InsertShape::C:
        return {80, 100, 80, 100};
    case InsertShape::W:
        return {80, 160, 80, 160, 80, 160};
    case InsertShape::T:
        return {60, 60, 60};
    case InsertShape::S:
        return {90, 90, 90, 90};
    default:
        return {};
    }
}

}  // namespace

double holderStyleLeadAngle(char letter)
{
    switch (upperChar(letter)) {
    case 'A':
    case 'F':
    case 'G':
        return 90.0;
    case 'B':
    case 'K':
        return 75.0;
    case 'D':
    case 'S':
        return 45.0;
    case 'E':
    case 'T':
    case 'W':
        return 60.0;
    case 'J':
    case 'U':
        return 93.0;
    case 'L':
        return 95.0;
    case 'N':
        return 63.0;
    case 'V':
        return 72.5;
    case 'Y':
        return 85.0;
    default:
        return 0.0;
    }
}

HolderGeometry holderDesignationGeometry(const LatheTool& tool, int channel)
{
    std::string id = tool.glbToolId;
    for (char& c : id)
        c = upperChar(c);
    std::string_view v = id;
    if (v.starts_with("TCP_"))
        v.remove_prefix(4);
    HolderGeometry out;
    // The pattern is four letters and then a hand letter; the third letter gives the lead angle.
    // "PCLNR" reads as style L, 95 degrees, hand R. The size test comes first because v[4] is
    // read.
    if (v.size() >= 5 && isLetter(v[0]) && isLetter(v[1]) && isLetter(v[2]) && isLetter(v[3])
        && (v[4] == 'R' || v[4] == 'L' || v[4] == 'N')) {
        out.leadAngle = holderStyleLeadAngle(v[2]);
        out.hand = std::string(1, v[4]);
    }
    // A lead angle of 0 means no designation or an unknown style letter. Both values are then
    // replaced, so a hand read beside an unknown style is dropped too.
    if (!(out.leadAngle > 0.0)) {
        out.leadAngle = insertShapeRow(tool.insertShape).fallbackLeadAngle;
        out.hand = tool.tip == TipDirection::tip4 ? "L" : "R";
    }
    // This mirroring and the one for channel 2 are independent: a radial holder on channel 2 is
    // mirrored twice and keeps its hand.
    if (tool.holderType == HolderType::esternoRadiale)
        out.hand = mirroredHand(out.hand);
    if (channel == 2)
        out.hand = mirroredHand(out.hand);
    return out;
}

double edgeLengthFactor(InsertShape shape) { return insertShapeRow(shape).edgeLengthFactor; }

double insertIncludedAngle(InsertShape shape) { return insertShapeRow(shape).includedAngle; }

// A declared cutting length wins; otherwise a D insert of 12.7 mm gives 12.7 * 1.22 = 15.49 mm.
double cuttingEdgeLength(const LatheTool& tool)
{
    return tool.cuttingLength > 0.0 ? tool.cuttingLength
                                    : tool.inscribedDiameter * edgeLengthFactor(tool.insertShape);
}

// Heights are measured from the lowest point of the nose arc, whose centre lies at (0, rho). Each
// sample keeps the lowest of the arc and the two flanks at that dz.
Silhouette declaredSilhouette(double angle1, double angle2, double edgeLength, double noseRadius)
{
    const double rho = std::clamp(noseRadius, 0.02, 5.0);
    const double t1 = std::clamp(angle1, -80.0, 89.5) * kDeg;
    const double t2 = std::clamp(angle2, -80.0, 89.5) * kDeg;
    const double E = edgeLength;
    // Angles are taken from the dr direction, so the second is negated to lean to the other side
    // of the nose.
    const std::array<double, 2> flanks{t1, -t2};
    double lo = -rho;
    double hi = rho;
    for (const double phi : flanks) {
        // A flank this close to upright has almost no width along dz and would divide by nearly 0
        // below, so both loops leave it out.
        if (std::abs(std::sin(phi)) >= 1e-4) {
            const double s = (rho + E) * std::sin(phi);
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
    }
    Silhouette out;
    for (int i = 0;; ++i) {
        // Computed from the index instead of added up, so rounding does not build up; the 1e-9
        // lets a sample landing on hi through.
        const double dz = lo + 0.15 * i;
        if (!(dz <= hi + 1e-9))
            break;
        double h = std::numeric_limits<double>::infinity();
        bool any = false;
        if (std::abs(dz) < rho) {
            h = rho - std::sqrt(std::max(rho * rho - dz * dz, 0.0));
            any = true;
        }
        for (const double phi : flanks) {
            const double s = std::sin(phi);
            if (std::abs(s) < 1e-4)
                continue;
            // t is the distance along the flank from its start on the arc. With rho 0.4 and phi 30
            // degrees the flank starts at dz 0.2, height 0.054; t outside 0 to E is off the edge.
            const double t = (dz - rho * s) / s;
            if (t >= 0.0 && t <= E) {
                h = std::min(h, rho * (1.0 - std::cos(phi)) + t * std::cos(phi));
                any = true;
            }
        }
        if (any)
            out.push_back({dz, h});
    }
    return out;
}

double normalizeInPlace(double& x, double& y)
{
    const double len = std::hypot(x, y);
    if (len > 0.0) {
        x /= len;
        y /= len;
    }
    return len;
}

// Builds the polygon round its inscribed circle, replaces the nose corner by an arc, adds the
// other corners, tilts the result and moves its lowest point to the origin.
std::optional<Silhouette> fullInsertOutline(InsertShape shape, double a1, double a2, double inscribedDiameter,
                                            double noseRadius)
{
    const std::vector<double> alpha = cornerAngles(shape);
    if (alpha.empty() || !(inscribedDiameter > 0.0))
        return std::nullopt;
    const std::size_t n = alpha.size();
    const double ric = inscribedDiameter / 2.0;
    // Distance from the insert's centre to its nose corner; adding it to dr puts that corner at
    // the origin before the nose is rounded.
    const double lift = ric / std::sin(alpha[0] / 2.0 * kDeg);
    std::vector<SilPoint> corners;
    double o = -90.0;
    for (std::size_t k = 0; k < n; ++k) {
        const double d = ric / std::sin(alpha[k] / 2.0 * kDeg);
        corners.push_back({std::cos(o * kDeg) * d, std::sin(o * kDeg) * d + lift});
        // Neighbouring corners of a polygon round a circle are 180 degrees less half the sum of
        // their angles apart, seen from the centre: 80 and 100 give 90, 80 and 160 give 60.
        o += 180.0 - (alpha[k] + alpha[(k + 1) % n]) / 2.0;
    }
    // At the upper limit the arc is the inscribed circle itself, so the tangent points do not pass
    // the points where that circle touches the edges.
    const double r = std::clamp(noseRadius, 0.02, ric);
    const SilPoint c0 = corners[0];
    double u1x = corners[1].dz - c0.dz;
    double u1y = corners[1].dr - c0.dr;
    double u2x = corners[n - 1].dz - c0.dz;
    double u2y = corners[n - 1].dr - c0.dr;
    normalizeInPlace(u1x, u1y);
    normalizeInPlace(u2x, u2y);
    const double half = alpha[0] / 2.0 * kDeg;
    const double tangent = r / std::tan(half);
    const SilPoint t1{c0.dz + u1x * tangent, c0.dr + u1y * tangent};
    const SilPoint t2{c0.dz + u2x * tangent, c0.dr + u2y * tangent};
    double bx = u1x + u2x;
    double by = u1y + u2y;
    normalizeInPlace(bx, by);
    const SilPoint centre{c0.dz + bx * r / std::sin(half), c0.dr + by * r / std::sin(half)};
    const double start = std::atan2(t1.dr - centre.dr, t1.dz - centre.dz);
    double end = std::atan2(t2.dr - centre.dr, t2.dz - centre.dz);
    // Brings the sweep within half a turn so the arc takes the short way round the nose. An 80
    // degree nose sweeps 100 degrees, in 12 steps.
    while (end - start > std::numbers::pi)
        end -= 2.0 * std::numbers::pi;
    while (end - start < -std::numbers::pi)
        end += 2.0 * std::numbers::pi;
    Silhouette out;
    for (int l = 0; l <= 12; ++l) {
        const double a = start + l * (end - start) / 12.0;
        out.push_back({centre.dz + r * std::cos(a), centre.dr + r * std::sin(a)});
    }
    // The arc ended on the edge towards the last corner, so the corners follow backwards; going
    // forwards would make the outline cross itself.
    for (std::size_t k = n - 1; k >= 1; --k)
        out.push_back(corners[k]);
    // Equal angles leave the insert upright. With a1 30 and a2 10 it turns by 10 degrees, its
    // upper side towards positive dz.
    const double beta = (a1 - a2) / 2.0 * kDeg;
    const double cb = std::cos(beta);
    const double sb = std::sin(beta);
    for (SilPoint& p : out)
        p = {p.dz * cb + p.dr * sb, -p.dz * sb + p.dr * cb};
    std::size_t low = 0;
    for (std::size_t i = 1; i < out.size(); ++i)
        if (out[i].dr < out[low].dr)
            low = i;
    // A copy, because the loop rewrites out[low] as well and later points would otherwise be
    // shifted by 0.
    const SilPoint base = out[low];
    for (SilPoint& p : out)
        p = {p.dz - base.dz, p.dr - base.dr};
    return out;
}

// Points keep their order, so the result need not rise in dz. A negative sense mirrors the outline
// along the axis.
Silhouette toAxialSilhouette(const Silhouette& s, double sense)
{
    Silhouette out;
    out.reserve(s.size());
    for (const SilPoint& p : s)
        out.push_back({p.dr, p.dz * sense});
    return out;
}

// The map's transparent comparison finds the view without building a string. The pointer refers
// into the map and lasts while that entry stays in it; null means no entry.
const HolderCatalogEntry* ToolModels::holderCatalogLookup(std::string_view glbToolId) const
{
    const auto it = holderCatalog.find(glbToolId);
    return it == holderCatalog.end() ? nullptr : &it->second;
}

// A channel of 0 or less shares the key of channel 1. Entries must be stored under this exact form
// to be found again.
std::string channelHolderKey(const LatheTool& tool, int channel)
{
    return tool.glbToolId + "@" + std::string(valueName(tool.holderType)) + "@ch"
           + std::to_string(channel > 0 ? channel : 1);
}

}  // namespace dorvilex::lathe::stock

/*
 * Turns part geometry into the JSON text that the view sync passes to the 3D page. Every function
 * appends to the caller's string without clearing it, so the caller prepares the buffer and sends
 * it afterwards. A profile is written either as one section polygon or as sampled contour points,
 * depending on undercuts and the bore, while each feature list becomes an array of objects with
 * short keys. Those keys, the order of the numbers inside a point and the decimals are what the
 * receiving side has to agree with.
 */
#include "app/lathe/view_sync/ProfilePayloads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/cnc/view_sync/ScriptText.h"
#include "app/lathe/stock/SectionOutline.h"

namespace dorvilex::lathe {
namespace {

using cnc::script::appendBool;
using cnc::script::appendFixed;
using cnc::script::appendInt;
using cnc::script::appendPlain;

// Writes "[" item "," item … "]".
template <typename List, typename Item>
void appendList(std::string& out, const List& list, Item item)
{
    // The comma goes before each entry except the first, so an empty list gives a valid "[]" and
    // no trailing comma can appear.
    out.push_back('[');
    bool first = true;
    for (const auto& entry : list) {
        if (!first)
            out.push_back(',');
        first = false;
        item(entry);
    }
    out.push_back(']');
}

// One key with a fixed(n) number: ,"key":value (no comma for the first).
void key(std::string& out, std::string_view name, bool first = false)
{
    if (!first)
        out.push_back(',');
    // Names are written without escaping, so they must not contain quotes or backslashes.
    out.push_back('"');
    out += name;
    out += "\":";
}
void keyFixed(std::string& out, std::string_view name, double value, int decimals, bool first = false)
{
    key(out, name, first);
    appendFixed(out, value, decimals);
}

// Keeps polygon text short: 12.34567 becomes 12.346.
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// Writes its key without a leading comma or braces, so it has to be the first entry of an object
// the caller has opened. Points are bare pairs, z before r.
void appendPoly(std::string& out, const std::vector<ProfilePoint>& section)
{
    out += "\"poly\":";
    appendList(out, section, [&](const ProfilePoint& p) {
        out.push_back('[');
        appendPlain(out, round3(p.z));
        out.push_back(',');
        appendPlain(out, round3(p.r));
        out.push_back(']');
    });
}

void appendSamples(std::string& out, const std::vector<stock::ProfileSample>& samples)
{
    appendList(out, samples, [&](const stock::ProfileSample& p) {
        out += "{\"z\":";
        appendPlain(out, p.z);
        out += ",\"r\":";
        appendPlain(out, p.r);
        out.push_back('}');
    });
}

void appendSimplifiedOuter(std::string& out, const WorkpieceGeometry& part,
                           stock::ProfileSimplifier* simplifier)
{
    // Used only when the caller passes no simplifier, and gone after this call, so nothing it may
    // hold carries over to the next payload.
    stock::ProfileSimplifier once;
    appendSamples(out, (simplifier ? *simplifier : once).simplify(part.outerProfile, part.threads));
}

// The bore along the part: a point where the radius changes by more than
// 0.05 mm (drawn as a step: the old radius, then the new one at the same z),
// and the two ends.
std::vector<stock::ProfileSample> sampledInner(const WorkpieceGeometry& part)
{
    std::vector<double> zs;
    // A negative length is raised to 0 before the cast, since converting it to an unsigned size
    // would ask for an enormous reserve.
    zs.reserve(part.outerProfile.size() + static_cast<std::size_t>(std::max(0.0, part.length)) + 2);
    for (const auto& p : part.outerProfile)
        zs.push_back(p.z);
    // Adds a station per millimetre so that bore changes between outer profile points are noticed
    // too. A length of 2.5 gives 0, 1, 2 and then 2.5 from the line after the loop.
    for (double z = 0.0; z <= part.length + 1e-6; z += 1.0)
        zs.push_back(z);
    zs.push_back(part.length);
    // unique removes only neighbouring equal values, so the sort must come first. With length 3
    // the loop and the explicit end both add 3.0, and one of them is dropped here.
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end()), zs.end());

    std::vector<stock::ProfileSample> inner;
    std::optional<double> previous;
    for (std::size_t i = 0; i < zs.size(); ++i) {
        const double z = zs[i];
        // Profile points may lie outside the part; the bore is then read at the nearer end. The
        // inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
        const double r = part.innerRadiusAt(std::clamp(z, 0.0, std::max(0.0, part.length)));
        const bool end = i == 0 || i + 1 == zs.size();
        // The comparison is with the last kept radius, not the last station, so a slow taper adds
        // up: at 0.02 mm per station the first two are skipped and the third, at 0.06, is kept.
        if (previous && std::fabs(r - *previous) <= 0.05 && !end)
            continue;
        // If the radius was 10 and is 12 at z 21, this adds (21, 10) and the next push adds (21,
        // 12), giving a square step instead of a slope from the previous point.
        if (previous && std::fabs(r - *previous) > 0.05 && !inner.empty())
            inner.push_back({z, *previous});
        inner.push_back({z, r});
        previous = r;
    }
    return inner;
}

// Begins with a comma, so at least one key must already be in the object. The three decimals apply
// by position: with 2, 3, 2 the point (1.234, 90.1234, 3) is written as [1.23,90.123,3.00].
void appendPath3(std::string& out, const std::vector<std::array<double, 3>>& points, int d0, int d1, int d2)
{
    out += ",\"pts\":";
    appendList(out, points, [&](const std::array<double, 3>& p) {
        out.push_back('[');
        appendFixed(out, p[0], d0);
        out.push_back(',');
        appendFixed(out, p[1], d1);
        out.push_back(',');
        appendFixed(out, p[2], d2);
        out.push_back(']');
    });
}

// Always puts a comma in front, so it cannot write the first key of an object.
void keyBool(std::string& out, std::string_view name, bool value)
{
    key(out, name);
    appendBool(out, value);
}

}  // namespace

// Rotates the contour to start at its lowest z, keeping every point and the cyclic order. With
// eight points and the lowest at index 3, the result runs 3 to 7 and then 0 to 2. If several share
// the lowest z, the first one is taken. Contours of seven points or fewer come back unchanged.
std::vector<ProfilePoint> openContourBetweenExtremes(const std::vector<ProfilePoint>& contour)
{
    if (contour.size() <= 7)
        return contour;
    const auto lowest
        = std::min_element(contour.begin(), contour.end(),
                           [](const ProfilePoint& a, const ProfilePoint& b) { return a.z < b.z; });
    std::vector<ProfilePoint> out;
    out.reserve(contour.size());
    out.insert(out.end(), lowest, contour.end());
    out.insert(out.end(), contour.begin(), lowest);
    return out;
}

// Writes one of three shapes: a polygon for parts with undercuts or an inner profile, "[]" for a
// part with no outer profile, and otherwise the simplified outer points. The two object forms
// carry facedR; the empty array does not.
void appendProfileJson(std::string& out, WorkpieceGeometry& part, double facedRadius,
                       stock::ProfileSimplifier* simplifier)
{
    if (part.hasUndercuts || !part.innerProfile.empty()) {
        const auto section
            = part.hasUndercuts ? stock::buildSectionOutline(part) : stock::closedSectionPolygon(part);
        // Fewer than three points enclose no area, so the code falls through to the outer profile
        // form.
        if (section.size() >= 3) {
            out.push_back('{');
            appendPoly(out, openContourBetweenExtremes(section));
            out += ",\"facedR\":";
            appendPlain(out, facedRadius);
            out.push_back('}');
            return;
        }
    }
    if (part.outerProfile.empty()) {
        out += "[]";
        return;
    }
    out += "{\"pts\":";
    appendSimplifiedOuter(out, part, simplifier);
    out += ",\"facedR\":";
    appendPlain(out, facedRadius);
    out.push_back('}');
}

// Unlike appendProfileJson it accepts a null part, checks the outer profile before anything else
// and writes no facedR. Only undercuts lead to a polygon here; a bore without undercuts travels as
// a separate "inner" list beside "outer".
void appendProfileJson2(std::string& out, WorkpieceGeometry* part, stock::ProfileSimplifier* simplifier)
{
    if (!part || part->outerProfile.empty()) {
        out += "[]";
        return;
    }
    if (part->hasUndercuts) {
        const auto section = openContourBetweenExtremes(stock::buildSectionOutline(*part));
        // The rotation keeps the number of points, so this test is the same whether made before or
        // after it.
        if (section.size() >= 3) {
            out.push_back('{');
            appendPoly(out, section);
            out.push_back('}');
            return;
        }
    }
    out += "{\"outer\":";
    appendSimplifiedOuter(out, *part, simplifier);
    out += ",\"inner\":";
    appendSamples(out, sampledInner(*part));
    out.push_back('}');
}

// The rounding here also decides when syncThreads sees a change, because it compares this text.
// Fewer decimals would hide small edits, more would cause extra sends.
void appendThreadsJson(std::string& out, const std::vector<StockThread>& threads)
{
    appendList(out, threads, [&](const StockThread& t) {
        out.push_back('{');
        keyFixed(out, "z0", t.zStart, 3, true);
        keyFixed(out, "z1", t.zEnd, 3);
        keyFixed(out, "p", t.pitch, 3);
        keyFixed(out, "rMaj", t.majorRadius, 3);
        keyFixed(out, "rMin", t.minorRadius, 3);
        keyFixed(out, "d", t.depth, 3);
        keyBool(out, "ext", t.isExternal);
        keyFixed(out, "a", t.threadAngle, 1);
        out.push_back('}');
    });
}

// Key letters are local to each list: "d" is a depth for threads but a diameter for holes, and "s"
// is the closed flag of slots, notches and sweeps.
void appendRadialSlotsJson(std::string& out, const std::vector<RadialSlot>& radialSlots)
{
    appendList(out, radialSlots, [&](const RadialSlot& s) {
        out.push_back('{');
        keyFixed(out, "w", s.width, 2, true);
        keyFixed(out, "b", s.cornerRadius, 2);
        keyFixed(out, "sr", s.surfaceRadius, 2);
        keyBool(out, "s", s.closed);
        appendPath3(out, s.points, 2, 3, 2);
        out.push_back('}');
    });
}

void appendFaceSweepsJson(std::string& out, const std::vector<FaceSweep>& sweeps)
{
    appendList(out, sweeps, [&](const FaceSweep& s) {
        out.push_back('{');
        keyFixed(out, "w", s.width, 2, true);
        keyBool(out, "s", s.closed);
        out += ",\"pts\":";
        // Sweep points have four numbers with their own decimals, so they are written here instead
        // of through appendPath3.
        appendList(out, s.points, [&](const std::array<double, 4>& p) {
            out.push_back('[');
            appendFixed(out, p[0], 3);
            out.push_back(',');
            appendFixed(out, p[1], 1);
            out.push_back(',');
            appendFixed(out, p[2], 1);
            out.push_back(',');
            appendFixed(out, p[3], 2);
            out.push_back(']');
        });
        out.push_back('}');
    });
}

void appendRimNotchesJson(std::string& out, const std::vector<FaceSlot>& notches, double rimRadius)
{
    appendList(out, notches, [&](const FaceSlot& s) {
        out.push_back('{');
        keyFixed(out, "w", s.width, 2, true);
        keyBool(out, "s", s.closed);
        // One radius applies to the whole list but is repeated in each notch, so every object can
        // be read without its neighbours.
        keyFixed(out, "ro", rimRadius, 2);
        appendPath3(out, s.points, 1, 1, 2);
        out.push_back('}');
    });
}

void appendFaceSlotsJson(std::string& out, const std::vector<FaceSlot>& faceSlots)
{
    appendList(out, faceSlots, [&](const FaceSlot& s) {
        out.push_back('{');
        keyFixed(out, "w", s.width, 2, true);
        keyBool(out, "s", s.closed);
        keyFixed(out, "t", s.tipAngle, 1);
        // Fixed text, the same for every slot and not taken from FaceSlot. It starts with a comma
        // and ends without one, because appendPath3 adds its own.
        out += ",\"st\":0,\"a0\":0.00,\"a1\":0.00";
        appendPath3(out, s.points, 1, 1, 2);
        out.push_back('}');
    });
}

void appendRadialHolesJson(std::string& out, const std::vector<RadialHole>& holes)
{
    appendList(out, holes, [&](const RadialHole& h) {
        out.push_back('{');
        keyFixed(out, "z", h.z, 2, true);
        keyFixed(out, "a", h.angle, 1);
        keyFixed(out, "d", h.diameter, 2);
        keyFixed(out, "depth", h.depth, 2);
        keyFixed(out, "tip", h.tipAngle, 1);
        keyFixed(out, "sr", h.surfaceRadius, 2);
        keyFixed(out, "tp", h.pitch, 2);
        keyFixed(out, "td", h.threadDepth, 2);
        keyFixed(out, "rd", h.retakeDiameter, 2);
        keyFixed(out, "rz", h.retakeDepth, 2);
        keyFixed(out, "cs", h.centreDiameter, 2);
        keyFixed(out, "csd", h.centreDepth, 2);
        keyFixed(out, "chd", h.chamferApexDepth, 2);
        keyFixed(out, "cht", h.chamferAngle, 1);
        keyFixed(out, "chm", h.chamferMouth, 2);
        // The sector value is an integer, so the key and number are written separately instead of
        // through keyFixed, which would add decimals.
        key(out, "chs");
        appendInt(out, h.chamferSectors);
        keyFixed(out, "cho", h.chamferMaxOffset, 2);
        keyFixed(out, "chu", h.chamferMaxDepth, 2);
        keyFixed(out, "chw", h.chamferMaxToolDiameter, 2);
        out.push_back('}');
    });
}

// Shares most keys with the radial holes but places a hole by radius and angle instead of z and
// angle. It also carries the insert angle and nose radius, and has no chamfer or surface radius
// keys.
void appendFaceHolesJson(std::string& out, const std::vector<FaceHole>& holes)
{
    appendList(out, holes, [&](const FaceHole& h) {
        out.push_back('{');
        keyFixed(out, "r", h.radius, 2, true);
        keyFixed(out, "a", h.angle, 1);
        keyFixed(out, "d", h.diameter, 2);
        keyFixed(out, "depth", h.depth, 2);
        keyFixed(out, "tip", h.tipAngle, 1);
        keyFixed(out, "tp", h.pitch, 2);
        keyFixed(out, "td", h.threadDepth, 2);
        keyFixed(out, "rd", h.retakeDiameter, 2);
        keyFixed(out, "rz", h.retakeDepth, 2);
        keyFixed(out, "va", h.insertAngle, 1);
        keyFixed(out, "vnr", h.noseRadius, 2);
        keyFixed(out, "cs", h.centreDiameter, 2);
        keyFixed(out, "csd", h.centreDepth, 2);
        out.push_back('}');
    });
}

}  // namespace dorvilex::lathe

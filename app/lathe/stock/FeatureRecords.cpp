/*
 * Keeps the records of holes, chamfers, slots, notches, sweeps and internal threads cut into a
 * workpiece, merging each new tool position into what is already there. Holes are found again by
 * position and grow in place, while slots, notches and sweeps are paths of points that grow until
 * flushFeatureVersions closes them. The extend functions set featuresPending, which that flush
 * reads and clears, so a cut made after it starts a new record. Each list has its own version
 * counter beside g.version, raised when a record in it changes. Threads differ: they rewrite
 * innerProfile as well as their list.
 */
#include "app/lathe/stock/FeatureRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/stock/StockFeatures.h"
#include "app/lathe/stock/StockLogText.h"

namespace dorvilex::lathe::stock {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kInf = std::numeric_limits<double>::infinity();

void raiseRadialHoles(WorkpieceGeometry& g)
{
    ++g.radialHolesVersion;
    ++g.version;
}

void raiseFaceHoles(WorkpieceGeometry& g)
{
    ++g.faceHolesVersion;
    ++g.version;
}

// A point of a path continues its record: appended when it moved at least
// 0.4 mm, else it only deepens the last point. False when nothing changed.
template <typename Point>
bool continuePath(std::vector<Point>& points, const Point& p, bool moved, std::size_t depthIndex)
{
    if (moved) {
        points.push_back(p);
        return true;
    }
    // The list must not be empty; callers skip records without points. The last point keeps its
    // position, so short moves add up: at 0.15 mm per call the third is 0.45 mm away and is
    // appended. A shallower depth at the same spot is ignored.
    Point& last = points.back();
    if (p[depthIndex] > last[depthIndex] + 0.001) {
        last[depthIndex] = p[depthIndex];
        return true;
    }
    return false;
}

// Serves face slots and rim notches alike: the first open record with a matching tool and a last
// point within reach takes the cut, otherwise a new record starts.
void extendFaceRecord(std::vector<FaceSlot>& list, int& listVersion, WorkpieceGeometry& g, double depth,
                      double tipAngle, double width, double x, double y, bool notch)
{
    for (FaceSlot& s : list) {
        if (s.closed || s.points.empty())
            continue;
        if (notch) {
            // A notch is matched by width alone. A slot needs the very same tip angle, and the
            // width counts only for a flat tool, so a pointed tool's path goes on when its width
            // varies.
            if (std::abs(s.width - width) > 0.2)
                continue;
        } else if (s.tipAngle != tipAngle || (tipAngle <= 0.0 && std::abs(s.width - width) > 0.2)) {
            continue;
        }
        const auto& last = s.points.back();
        const double step = std::hypot(x - last[0], y - last[1]);
        // The longest step still taken as one continuous cut. A 10 mm tool may move 15 mm; a
        // pointed one 1 mm wide gets 3 mm instead of 1.5. A longer jump starts a new record rather
        // than a slot across uncut material.
        const double longest
            = notch ? 1.5 * s.width : (tipAngle > 0.0 ? std::max(1.5 * s.width, 3.0) : 1.5 * s.width);
        if (step > longest)
            continue;
        if (continuePath(s.points, {x, y, depth}, step >= 0.4, 2)) {
            ++listVersion;
            ++g.version;
        }
        // Leaves even when nothing changed, or a tool standing still would add a second record at
        // the same place.
        return;
    }
    list.push_back({.points = {{x, y, depth}}, .width = width, .tipAngle = notch ? 0.0 : tipAngle});
    ++listVersion;
    ++g.version;
}

// A radial or face hole where there was none: what its first cut leaves,
// added to its list.
template <class Hole>
void addFirstCut(std::vector<Hole>& list, Hole h, double diameter, double depth, double tipAngle,
                 double pitch, bool centreDrill)
{
    // The caller has filled in the position; the cut's own values go in here. A tap threads as
    // deep as it goes, and for a centre drill the hole and its cone start out the same size.
    h.diameter = diameter;
    h.depth = depth;
    h.tipAngle = tipAngle;
    h.pitch = pitch;
    h.threadDepth = pitch > 0.0 ? depth : 0.0;
    if (centreDrill) {
        h.centreDiameter = diameter;
        h.centreDepth = depth;
    }
    list.push_back(h);
}

// A reamer or boring bar over a smaller hole: its pass grows until it is as
// deep as the hole, which then takes its diameter and tip and loses any
// thread. True when it did; `changed` is set on any change.
template <class Hole>
bool retake(Hole& r, double diameter, double depth, double tipAngle, bool& changed)
{
    // The pass in progress is kept apart from the hole's own size. In a hole of diameter 10 and
    // depth 20, a 10.2 reamer at depth 12 leaves the diameter at 10; once the pass reaches the
    // bottom, within 0.01, the hole becomes 10.2 and the pass is reset.
    r.retakeDiameter = std::max(r.retakeDiameter, diameter);
    if (depth > r.retakeDepth + 0.005) {
        r.retakeDepth = depth;
        changed = true;
    }
    if (!(r.retakeDepth >= r.depth - 0.01))
        return false;
    r.diameter = r.retakeDiameter;
    r.tipAngle = tipAngle;
    r.pitch = 0.0;
    r.retakeDiameter = 0.0;
    r.retakeDepth = 0.0;
    changed = true;
    return true;
}

// Only a centre drill deepens the centre cone (any other tool on the hole
// would draw a phantom one); a hole grown to two and a half times the
// cone's width and as deep swallows it. True when it changed.
template <class Hole>
bool recordCentreCone(Hole& r, double diameter, double depth, bool centreDrill)
{
    // Call this after the hole's diameter and depth are updated, since the swallowing test below
    // reads them.
    bool changed = false;
    if (centreDrill) {
        r.centreDiameter = std::max(r.centreDiameter, diameter);
        if (depth > r.centreDepth + 0.01) {
            r.centreDepth = depth;
            changed = true;
        }
    }
    // A cone 4 mm wide and 5 mm deep goes once the hole is 10 mm wide and at least 5 mm deep.
    if (r.centreDiameter > 0.0 && r.diameter >= 2.5 * r.centreDiameter - 0.01
        && r.depth >= r.centreDepth - 0.01) {
        r.centreDiameter = 0.0;
        r.centreDepth = 0.0;
        changed = true;
    }
    return changed;
}

}  // namespace

// The inner fmod keeps the sign of a, so 360 is added and the result wrapped again: -30 gives 330
// and 750 gives 30.
double normalisedAngle(double a) { return std::fmod(std::fmod(a, 360.0) + 360.0, 360.0); }

double angleDistance(double a, double b)
{
    // Goes the short way round: 350 and 10 differ by 340, which becomes 20.
    const double d = std::abs(normalisedAngle(a) - normalisedAngle(b));
    return d > 180.0 ? 360.0 - d : d;
}

void clearChamferIfBored(RadialHole& h, double newDiameter)
{
    if (!(h.chamferApexDepth > 0.0))
        return;
    // The chamfer's width at the surface is the smaller of the recorded mouth and the cone's own
    // width there. An apex 3 mm deep at 90 degrees is 6 mm wide, so boring to 6 clears it; a
    // recorded mouth of 5 lets 5 do so. Without a recorded mouth, infinity leaves the cone to
    // decide.
    const double mouth = std::min(h.chamferMouth > 0.0 ? h.chamferMouth : kInf,
                                  2.0 * h.chamferApexDepth * std::tan(h.chamferAngle / 2.0 * kDeg));
    if (newDiameter >= mouth - 0.01) {
        h.chamferApexDepth = 0.0;
        h.chamferAngle = 0.0;
        h.chamferMouth = 0.0;
        // The progress of an unfinished ring goes too, so a later chamfer starts from nothing.
        h.chamferSectors = 0;
        h.chamferMaxOffset = 0.0;
        h.chamferMaxDepth = 0.0;
        h.chamferMaxToolDiameter = 0.0;
    }
}

// Adds a hole or grows the one already at this place. A cut can widen, deepen, thread or re-bore
// it in one call, and the versions go up at most once, at the end.
void addRadialHole(WorkpieceGeometry& g, double angle, double depth, double diameter, double surfaceRadius,
                   double tipAngle, double z, double pitch, bool centreDrill, bool needsPilot)
{
    // Written as negations so that NaN is refused too.
    if (!(depth > 0.01) || !(diameter > 0.0))
        return;
    const double a = normalisedAngle(angle);
    RadialHole* match = nullptr;
    for (RadialHole& r : g.radialHoles) {
        // The z tolerance is a quarter of the larger diameter but at least 0.5 mm: 2 mm for
        // diameter 8, 0.5 for diameter 1. The first hole that fits is taken, not the nearest.
        if (std::abs(r.z - z) <= std::max(std::max(diameter, r.diameter) / 4.0, 0.5)
            && angleDistance(r.angle, a) <= 2.0) {
            match = &r;
            break;
        }
    }
    if (!match) {
        if (needsPilot) {
            core::debugLog("[RadialHole] alesatore Ø" + plain(diameter) + " nel PIENO a z=" + fixed(z, 1)
                           + "/θ=" + fixed(a, 1) + ": nessun preforo, nessuna mutazione");
            return;
        }
        addFirstCut(g.radialHoles, RadialHole{.z = z, .angle = a, .surfaceRadius = surfaceRadius}, diameter,
                    depth, tipAngle, pitch, centreDrill);
        raiseRadialHoles(g);
        return;
    }
    RadialHole& r = *match;
    // Taken before any change, so the tests below compare the tool with the hole as it was.
    const double d0 = r.diameter;
    const double dist = angleDistance(r.angle, a);
    // A tap at least 0.5 mm narrower than the hole touches nothing: tap 8 in a hole of 8.5 is
    // ignored, in 8.4 it cuts. Leaving here also keeps it from deepening the hole.
    if (pitch > 0.0 && diameter <= d0 - 0.5) {
        core::debugLog("[RadialHole] maschio Ø" + plain(diameter) + " su foro Ø" + fixed(d0, 1)
                       + ": gira a VUOTO, nessun filetto (preforo troppo grande)");
        return;
    }
    bool changed = false;
    // A tap, or a tool without a tip angle, leaves the recorded tip shape as it is.
    const bool takesTip = !(pitch > 0.0) && tipAngle > 0.0;
    if (needsPilot && !(pitch > 0.0) && diameter > d0 + 0.01) {
        if (r.retakeDiameter <= 0.0)
            core::debugLog("[RadialHole] RIPRESA alesatore Ø" + plain(diameter) + " su foro Ø" + fixed(d0, 1)
                           + " z=" + fixed(r.z, 1) + "/θ=" + fixed(r.angle, 1) + ": Δz=" + fixed(z - r.z, 2)
                           + "mm Δθ=" + fixed(dist, 2) + "°");
        // retake drops the pitch but not the thread depth, so that is cleared here. The chamfer is
        // checked only once the hole really has its new diameter.
        if (retake(r, diameter, depth, tipAngle, changed)) {
            r.threadDepth = 0.0;
            clearChamferIfBored(r, r.diameter);
        }
    } else if (diameter > d0 + 0.01) {
        // Tools that need no pilot widen the record over its full depth at once.
        r.diameter = diameter;
        if (takesTip)
            r.tipAngle = tipAngle;
        clearChamferIfBored(r, diameter);
        changed = true;
    }
    if (depth > r.depth + 0.01) {
        r.depth = depth;
        if (takesTip)
            r.tipAngle = tipAngle;
        changed = true;
    }
    if (pitch > 0.0) {
        // The first pitch stays; a later tap with another pitch can only deepen the thread.
        if (r.pitch <= 0.0) {
            r.pitch = pitch;
            core::debugLog("[RadialHole] RIPRESA maschio su foro z=" + fixed(r.z, 1) + "/θ="
                           + fixed(r.angle, 1) + ": Δz=" + fixed(z - r.z, 2) + "mm Δθ=" + fixed(dist, 2)
                           + "° (utensile z=" + fixed(z, 1) + ", passo " + plain(pitch) + ")");
            changed = true;
        }
        if (depth > r.threadDepth + 0.01) {
            r.threadDepth = depth;
            changed = true;
        }
    }
    if (recordCentreCone(r, diameter, depth, centreDrill))
        changed = true;
    if (changed)
        raiseRadialHoles(g);
}

// The counterpart of addRadialHole for the end face, where a hole is placed by its distance from
// the axis and its angle. A radius of zero or less is refused, so a hole on the axis is not
// recorded here.
void addFaceHole(WorkpieceGeometry& g, double angle, double depth, double diameter, double radius,
                 double pitch, double tipAngle, double insertAngle, bool centreDrill, double noseRadius,
                 bool needsPilot)
{
    if (!(depth > 0.01) || !(diameter > 0.0) || !(radius > 0.0))
        return;
    const double a = normalisedAngle(angle);
    const bool bored = insertAngle > 0.0;
    FaceHole* match = nullptr;
    for (FaceHole& r : g.faceHoles) {
        // Holes with and without an insert angle are kept apart, even at the same place. Otherwise
        // the match works by radius and angle as for radial holes, but with limits that are
        // themselves excluded.
        if ((r.insertAngle > 0.0) == bored
            && std::abs(r.radius - radius) < std::max(0.25 * std::max(diameter, r.diameter), 0.5)
            && angleDistance(r.angle, a) < 2.0) {
            match = &r;
            break;
        }
    }
    if (!match) {
        addFirstCut(
            g.faceHoles,
            FaceHole{.radius = radius, .angle = a, .insertAngle = insertAngle, .noseRadius = noseRadius},
            diameter, depth, tipAngle, pitch, centreDrill);
        raiseFaceHoles(g);
        return;
    }
    FaceHole& r = *match;
    const double d0 = r.diameter;
    bool changed = false;
    if (needsPilot && !(pitch > 0.0) && diameter > d0 + 0.01) {
        retake(r, diameter, depth, tipAngle, changed);
    } else if (diameter > d0 + 0.01) {
        r.diameter = diameter;
        r.tipAngle = tipAngle;
        // A wider tool that is not a tap removes the thread, so the pitch goes with it.
        if (!(pitch > 0.0))
            r.pitch = 0.0;
        changed = true;
    }
    if (depth > r.depth + 0.01) {
        r.depth = depth;
        changed = true;
    }
    if (recordCentreCone(r, diameter, depth, centreDrill))
        changed = true;
    if (pitch > 0.0) {
        // Unlike on a radial hole, a different pitch replaces the stored one.
        if (std::abs(r.pitch - pitch) > 0.001) {
            r.pitch = pitch;
            core::debugLog("[FaceHole] RIPRESA maschio su foro r=" + fixed(r.radius, 1)
                           + "/θ=" + fixed(r.angle, 1) + ": Δr=" + fixed(radius - r.radius, 2)
                           + "mm Δθ=" + fixed(angleDistance(r.angle, a), 2)
                           + "° (utensile r=" + fixed(radius, 1) + ", passo " + plain(pitch) + ")");
            changed = true;
        }
        if (depth > r.threadDepth + 0.01) {
            r.threadDepth = depth;
            changed = true;
        }
    }
    if (changed)
        raiseFaceHoles(g);
}

// Widens a hole's mouth with a conical tool. A tool near the hole's axis leaves its cone at once;
// one circling off the axis counts only after it has been all the way round.
void chamferRadialHole(WorkpieceGeometry& g, double angle, double toolDiameter, double surfaceRadius,
                       double tipAngle, double depth, double z)
{
    if (!(depth > 0.01) || !(tipAngle > 0.0))
        return;
    const double a = normalisedAngle(angle);
    const double k = std::tan(tipAngle / 2.0 * kDeg);
    RadialHole* match = nullptr;
    double o = 0.0;
    for (RadialHole& r : g.radialHoles) {
        // The angle is turned into an arc on the surface so that both parts of the distance are in
        // mm.
        const double off = std::hypot(r.z - z, angleDistance(r.angle, a) * kDeg * surfaceRadius);
        // Reach is both radii plus 2 mm: a 12 mm tool on a hole of 10 still matches 13 mm away.
        if (off <= r.diameter / 2.0 + toolDiameter / 2.0 + 2.0) {
            match = &r;
            o = off;
            break;
        }
    }
    if (!match) {
        // With no hole in reach the tool makes its own, as wide as its cone at the surface: 90
        // degrees and 2 mm deep give 4 mm, capped by the tool's diameter if that is known.
        const double d = toolDiameter > 0.01 ? std::min(toolDiameter, 2.0 * depth * k) : 2.0 * depth * k;
        addRadialHole(g, a, depth, d, surfaceRadius, tipAngle, z);
        return;
    }
    RadialHole& r = *match;
    const double c = std::min(depth * k, toolDiameter > 0.01 ? toolDiameter / 2.0 : kInf);
    // The cone's far edge stays at least 0.2 mm inside the hole's wall and cuts nothing.
    if (o + c <= r.diameter / 2.0 - 0.2)
        return;
    // Depth of the cone on the hole's axis that has the same outer flank. At 90 degrees, an offset
    // of 3 and a depth of 2 give an apex 5 mm deep.
    const double apex = o / k + depth;
    if (o > 0.3) {
        if (apex <= r.chamferApexDepth + 0.01)
            return;
        r.chamferMaxOffset = std::max(r.chamferMaxOffset, o);
        r.chamferMaxDepth = std::max(r.chamferMaxDepth, depth);
        r.chamferMaxToolDiameter = std::max(r.chamferMaxToolDiameter, toolDiameter);
        if (r.chamferAngle <= 0.0)
            r.chamferAngle = tipAngle;
        // Signed difference from -180 up to 180, so the direction is right across zero: tool at
        // 350 and hole at 10 give -20.
        const double s = std::fmod(std::fmod(a - r.angle, 360.0) + 540.0, 360.0) - 180.0;
        const double t = std::atan2(s * kDeg * surfaceRadius, z - r.z);
        // Sixteen sectors of 22.5 degrees around the hole. A direction of exactly pi would give
        // 16, hence the clamp.
        const int index = std::clamp(
            static_cast<int>(std::floor((t + std::numbers::pi) / (2.0 * std::numbers::pi) * 16.0)), 0, 15);
        const int bit = 1 << index;
        const bool wasSet = (r.chamferSectors & bit) != 0;
        r.chamferSectors |= bit;
        // The ring is closed. The cone and mouth come from the largest offset, depth and tool seen
        // on the way, and the sectors are emptied for another, deeper round.
        if (r.chamferSectors == 0xFFFF) {
            const double R = r.chamferMaxToolDiameter > 0.01 ? r.chamferMaxToolDiameter / 2.0 : kInf;
            if (r.chamferMaxOffset / k + r.chamferMaxDepth > r.chamferApexDepth + 0.01) {
                r.chamferApexDepth = r.chamferMaxOffset / k + r.chamferMaxDepth;
                r.chamferAngle = tipAngle;
            }
            const double mouth = 2.0 * (r.chamferMaxOffset + std::min(r.chamferMaxDepth * k, R));
            if (mouth > r.chamferMouth + 0.01)
                r.chamferMouth = mouth;
            r.chamferSectors = 0;
        } else if (wasSet) {
            return;
        }
    } else {
        bool any = false;
        if (apex > r.chamferApexDepth + 0.01) {
            r.chamferApexDepth = apex;
            r.chamferAngle = tipAngle;
            // A deeper centred cone replaces the ring in progress.
            r.chamferSectors = 0;
            any = true;
        }
        if (2.0 * (o + c) > r.chamferMouth + 0.01) {
            r.chamferMouth = 2.0 * (o + c);
            any = true;
        }
        if (!any)
            return;
    }
    raiseRadialHoles(g);
}

void extendRadialSlot(WorkpieceGeometry& g, double angle, double cornerRadius, double depth,
                      double surfaceRadius, double width, double z)
{
    if (!(width > 0.0) || !(depth > 0.01))
        return;
    // Set even if this call changes nothing, because flushFeatureVersions closes records only when
    // it is set.
    g.featuresPending = true;
    for (RadialSlot& s : g.radialSlots) {
        if (s.closed || s.points.empty() || std::abs(s.cornerRadius - cornerRadius) > 0.01
            || std::abs(s.width - width) > 0.2)
            continue;
        const auto& last = s.points.back();
        const double dAngle = wrappedAngleDifference(angle, last[1]);
        const double step = std::hypot(z - last[0], dAngle * kDeg * s.surfaceRadius);
        if (step > std::max(1.5 * s.width, 3.0))
            continue;
        // The difference is added to the last angle instead of storing the new one, so a path's
        // angles can run on past 360 without a jump back to 0.
        if (continuePath(s.points, {z, last[1] + dAngle, depth}, step >= 0.4, 2)) {
            ++g.radialSlotsVersion;
            ++g.version;
        }
        return;
    }
    g.radialSlots.push_back({.points = {{z, normalisedAngle(angle), depth}},
                             .width = width,
                             .cornerRadius = cornerRadius,
                             .surfaceRadius = surfaceRadius});
    ++g.radialSlotsVersion;
    ++g.version;
}

void extendFaceSlot(WorkpieceGeometry& g, double depth, double tipAngle, double width, double x, double y)
{
    if (!(width > 0.0) || !(depth > 0.01))
        return;
    g.featuresPending = true;
    extendFaceRecord(g.faceSlots, g.faceSlotsVersion, g, depth, tipAngle, width, x, y, false);
}

void extendRimNotch(WorkpieceGeometry& g, double depth, double rimRadius, double width, double x, double y)
{
    if (!(width > 0.0) || !(depth > 0.01))
        return;
    g.featuresPending = true;
    // One value for the whole workpiece; the latest notch cut sets it.
    g.rimOuterRadius = rimRadius;
    extendFaceRecord(g.rimNotches, g.rimNotchesVersion, g, depth, 0.0, width, x, y, true);
}

void extendFaceSweep(WorkpieceGeometry& g, double angle, double depth, double r0, double r1, double width)
{
    // Also refuses a sweep whose outer radius is not at least 0.1 mm beyond the inner one.
    if (!(width > 0.0) || !(depth > 0.01) || !(r1 - r0 >= 0.1))
        return;
    g.featuresPending = true;
    for (FaceSweep& s : g.faceSweeps) {
        if (s.closed || s.points.empty() || std::abs(s.width - width) > 0.2)
            continue;
        const auto& last = s.points.back();
        const double dAngle = wrappedAngleDifference(angle, last[0]);
        // Arc length at the middle radius: 10 degrees between radii 20 and 40 is 5.2 mm.
        const double step = std::abs(dAngle) * kDeg * (last[1] + last[2]) / 2.0;
        if (step > std::max(1.5 * s.width, 3.0))
            continue;
        // A shift of either edge counts as movement too, so a sweep that widens without turning
        // still gets a new point. Depth is the fourth value of these points, hence index 3.
        const bool moved = step >= 0.4 || std::abs(r0 - last[1]) >= 0.4 || std::abs(r1 - last[2]) >= 0.4;
        if (continuePath(s.points, {last[0] + dAngle, r0, r1, depth}, moved, 3)) {
            ++g.faceSweepsVersion;
            ++g.version;
        }
        return;
    }
    g.faceSweeps.push_back({.points = {{normalisedAngle(angle), r0, r1, depth}}, .width = width});
    ++g.faceSweepsVersion;
    ++g.version;
}

void flushFeatureVersions(WorkpieceGeometry& g)
{
    if (!g.featuresPending)
        return;
    // Closing raises the counter of a list that had open records, but not g.version, as no shape
    // changes.
    auto closeAll = [](auto& list, int& listVersion) {
        bool any = false;
        for (auto& r : list) {
            if (!r.closed) {
                r.closed = true;
                any = true;
            }
        }
        if (any)
            ++listVersion;
    };
    closeAll(g.faceSlots, g.faceSlotsVersion);
    closeAll(g.rimNotches, g.rimNotchesVersion);
    closeAll(g.radialSlots, g.radialSlotsVersion);
    closeAll(g.faceSweeps, g.faceSweepsVersion);
    g.featuresPending = false;
}

void cutInternalThread(WorkpieceGeometry& g, double threadDepth, double zA, double diameter, double pitch,
                       double zB)
{
    const double lo = std::min(zA, zB);
    const double hi = std::max(zA, zB);
    if (!(hi - lo > 0.0) || !(pitch > 0.0))
        return;
    const double q = std::floor((hi - lo) / pitch);
    // Whole turns that fit: 20 mm at pitch 1.5 gives 13. The limit bounds the point count, and the
    // finite check avoids converting infinity to int.
    const int k = std::isfinite(q) ? static_cast<int>(std::min(q, 100000.0)) : 0;
    if (k <= 0)
        return;
    const double r = diameter / 2.0;
    std::vector<ProfilePoint> next;
    next.reserve(g.innerProfile.size() + 2 * static_cast<std::size_t>(k) + 2);
    // Old bore points from one pitch before the thread up to its end are dropped, or they would
    // mix with the new flanks.
    for (const ProfilePoint& p : g.innerProfile)
        if (p.z < lo - pitch)
            next.push_back(p);
    // A zigzag between the minor radius and, half a pitch on, the major one. From z = 10 with
    // pitch 2, radius 5 and depth 1 it runs 5 at 10, 6 at 11, 5 at 12.
    for (int i = 0; i <= k; ++i) {
        next.push_back({lo + i * pitch, r});
        if (i < k)
            next.push_back({lo + i * pitch + pitch / 2.0, r + threadDepth});
    }
    // Covers the rest of the length that is shorter than a full turn.
    next.push_back({hi, r});
    for (const ProfilePoint& p : g.innerProfile)
        if (p.z > hi)
            next.push_back(p);
    std::stable_sort(next.begin(), next.end(),
                     [](const ProfilePoint& a, const ProfilePoint& b) { return a.z < b.z; });
    g.innerProfile = std::move(next);
    const StockThread t{.zStart = lo,
                        .zEnd = hi,
                        .pitch = pitch,
                        .majorRadius = r + threadDepth,
                        .minorRadius = r,
                        .depth = threadDepth,
                        .isExternal = false,
                        .threadAngle = 60.0};
    // An internal thread ending within 0.1 mm of this one is taken as the same, so repeated passes
    // update its entry instead of piling up new ones.
    auto it = std::find_if(g.threads.begin(), g.threads.end(), [hi](const StockThread& s) {
        return !s.isExternal && std::abs(s.zEnd - hi) < 0.1;
    });
    if (it != g.threads.end())
        *it = t;
    else
        g.threads.push_back(t);
    // In the work frame the screen and the outline follow the version: a
    // thread that left it alone would never be drawn.
    if (g.workZeroFrame)
        ++g.version;
}

}  // namespace dorvilex::lathe::stock

/*
 * Picks the cross-section a turning insert cuts with and removes that shape from the stock, tip by
 * tip. The choice is made from the tool, the channel and the optional models, and its result
 * carries the road that later decides how the shape is stamped. Stamping alters the workpiece
 * first and then checks the shank, because those checks depend on whether material went. Between
 * two stamps, the sweep fills the band the outline passed over. Tips carry the machine's z, so
 * profile z is the negated tip z throughout.
 */
#include "app/lathe/stock/TurningCut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/stock/SilhouetteStamps.h"
#include "app/lathe/stock/StockLogText.h"

namespace dorvilex::lathe::stock {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Tools of other types fall back to the point cut, whatever insert shape they declare.
bool isTurningType(ToolType t)
{
    return t == ToolType::turning || t == ToolType::profiling || t == ToolType::neutral;
}

}  // namespace

// The silhouettes are copied into the result, so a kept outline does not follow later changes to
// the tool or the models and has to be chosen again.
TurningOutline chooseTurningOutline(const LatheTool& tool, int channel, const ToolModels* models)
{
    TurningOutline o;
    const double eps = insertIncludedAngle(tool.insertShape);
    const double rho = tool.noseRadius;
    o.noseRadius = rho;
    // The negated comparison also sends a NaN angle to the point cut. A round insert lands here
    // too, as its included angle is 0.
    if (!isTurningType(tool.type) || !(eps > 0.0)) {
        o.road = TurningRoad::pointCut;
        return o;
    }
    const std::string key = channelHolderKey(tool, channel);
    const HolderCatalogEntry* entry = models ? models->holderCatalogLookup(tool.glbToolId) : nullptr;
    const bool declared = entry && entry->declared();
    const double E = cuttingEdgeLength(tool);
    // Gives a pointer into the map, or null when the holder key has no entry, so one test covers
    // both "no models" and "not measured".
    auto find = [&key](const auto& map) -> const typename std::decay_t<decltype(map)>::mapped_type* {
        const auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    };
    // A front-facing holder returns from inside this block in every case, so the roads below apply
    // to the other holders only.
    if (tool.holderType == HolderType::frontaleEsterno) {
        const Silhouette* negative = models ? find(models->negativeSilhouettes) : nullptr;
        // Fewer than three points enclose no area; such a measurement is passed over and the
        // catalogue or the flanks decide.
        if (negative && negative->size() >= 3) {
            o.road = TurningRoad::axialNegative;
            o.silhouette = *negative;
            o.kindText = " STAMPO-ASSIALE sagoma=NEGATIVO-MESH n=" + std::to_string(negative->size());
            o.fromModels = true;
            return o;
        }
        std::optional<Silhouette> outline;
        std::string shapeWord = "FIANCHI";
        if (declared) {
            outline = fullInsertOutline(tool.insertShape, entry->angleA1, entry->angleA2,
                                        tool.inscribedDiameter, rho);
            if (outline)
                shapeWord = "INSERTO-PIENO";
        }
        // Reached without a catalogue entry, or when the full insert gives no outline. The
        // undeclared case splits the included angle evenly: 80 degrees become 40 on each side.
        if (!outline) {
            const double a = declared ? entry->angleA1 : eps / 2.0;
            const double b = declared ? entry->angleA2 : eps / 2.0;
            outline = insertNoseSilhouette(a, b, E, rho);
        }
        // A declared sense of 0 counts as unset and gives -1, the same as no declaration.
        const double sense = declared && entry->axialSense != 0 ? entry->axialSense : -1.0;
        o.road = TurningRoad::axialOutline;
        o.silhouette = toAxialSilhouette(*outline, sense);
        // Zero means no declared capacity; the axial shank check then takes the reach from the
        // silhouette itself.
        o.axialCapacity = declared && entry->axialCapacity > 0.0 ? entry->axialCapacity : 0.0;
        o.fromModels = declared;
        o.kindText = " STAMPO-ASSIALE sagoma=" + shapeWord + " verso=" + (sense > 0 ? "+1" : "-1")
                     + " r=" + plain(rho) + " "
                     + (declared ? "A1=" + plain(entry->angleA1) + " A2=" + plain(entry->angleA2)
                                 : "±" + fixed(eps / 2.0, 1) + "°");
        return o;
    }
    if (declared) {
        double a1 = entry->angleA1;
        double a2 = entry->angleA2;
        // The second channel sees the insert from the other side, so the two flank angles trade
        // places. The diagnostic text keeps the catalogue order.
        if (channel == 2)
            std::swap(a1, a2);
        const std::string angles = " r=" + plain(rho) + " A1=" + plain(entry->angleA1)
                                   + " A2=" + plain(entry->angleA2) + " A3=" + plain(entry->angleA3);
        o.fromModels = true;
        // The test uses the catalogue angles, but swapping them would not change its outcome,
        // since both must be non-negative.
        if (entry->angleA1 >= 0.0 && entry->angleA2 >= 0.0) {
            o.road = TurningRoad::declaredPolygon;
            o.silhouette = declaredSilhouette(a1, a2, E, rho);
            o.kindText = " STAMPO-DICHIARATO" + angles;
        } else {
            o.road = TurningRoad::declaredNose;
            o.silhouette = insertNoseSilhouette(a1, a2, E, rho);
            o.kindText = " STAMPO-POLIGONO" + angles;
        }
        return o;
    }
    if (const Silhouette* measured = models ? find(models->measuredSilhouettes) : nullptr) {
        o.road = TurningRoad::measured;
        o.silhouette = *measured;
        o.kindText = " STAMPO n=" + std::to_string(measured->size());
        o.fromModels = true;
        return o;
    }
    o.road = TurningRoad::flanks;
    std::string mode;
    if (const auto* flanks = models ? find(models->measuredFlankAngles) : nullptr) {
        o.flankL = flanks->first;
        o.flankR = flanks->second;
        mode = "MISURATO";
        o.fromModels = true;
    } else if (tool.type == ToolType::neutral) {
        o.flankL = o.flankR = eps / 2.0;
        mode = "neutro-simmetrico";
    } else {
        const HolderGeometry hg = holderDesignationGeometry(tool, channel);
        // Flank angles are measured from the normal to the spindle axis. A lead angle of 93 with a
        // 55 degree insert gives a lead flank of 3 and a trail flank of 93 + 55 - 90 = 58. The
        // clamp stops short of 90, where the cosine in the capacity would vanish.
        const double lead = std::clamp(hg.leadAngle - 90.0, 0.0, 89.0);
        const double trail = std::clamp(hg.leadAngle + eps - 90.0, 0.0, 89.0);
        if (hg.hand == "L") {
            o.flankL = trail;
            o.flankR = lead;
        } else {
            o.flankL = lead;
            o.flankR = trail;
        }
        mode = "κ=" + plain(hg.leadAngle) + " mano=" + hg.hand;
    }
    o.defaultEdge = tool.cuttingLength > 0.0 ? tool.cuttingLength
                                             : tool.inscribedDiameter * edgeLengthFactor(tool.insertShape);
    o.edgeL = o.edgeR = o.defaultEdge;
    // Each side is replaced on its own: a measured length of 0 or less keeps the default edge for
    // that side.
    if (const auto* edges = models ? find(models->measuredEdgeLengths) : nullptr) {
        if (edges->first > 0.0)
            o.edgeL = edges->first;
        if (edges->second > 0.0)
            o.edgeR = edges->second;
        o.fromModels = true;
    }
    o.kindText = " shape=" + std::string(valueName(tool.insertShape)) + " " + mode + " fianchi=L"
                 + fixed(o.flankL, 1) + "°/R" + fixed(o.flankR, 1) + "° edge=L" + fixed(o.edgeL, 1) + "/R"
                 + fixed(o.edgeR, 1);
    return o;
}

void checkTrappedBladeForPolygon(const WorkpieceGeometry& g, const Point3& tip, std::span<const SilPoint> s,
                                 bool cut, const StockHooks& hooks)
{
    if (s.empty())
        return;
    // The extents start at 0, so the tip itself always lies within the span. With the tip at
    // profile z 50 and offsets from -4 to 1, the walls are sought at 46 and 51.
    double h = 0.0;
    double dzMin = 0.0;
    double dzMax = 0.0;
    for (const SilPoint& p : s) {
        h = std::max(h, p.dr);
        dzMin = std::min(dzMin, p.dz);
        dzMax = std::max(dzMax, p.dz);
    }
    const double zT = -tip.z;
    checkGrooveShankTrap(cut, g, tip, h, zT + dzMin, zT + dzMax, hooks);
}

void checkAxialShankCollision(const WorkpieceGeometry& g, const Point3& tip, std::span<const SilPoint> s,
                              bool cut, double capacity, const StockHooks& hooks)
{
    if (!cut || s.empty())
        return;
    double reach = 0.0;
    double halfWidth = 0.0;
    for (const SilPoint& p : s) {
        reach = std::max(reach, p.dz);
        halfWidth = std::max(halfWidth, std::abs(p.dr));
    }
    // A declared capacity takes precedence over the reach of the silhouette, even when it is the
    // smaller of the two.
    if (capacity > 0.0)
        reach = capacity;
    if (!(reach > 0.0))
        return;
    const double zT = -tip.z;
    const double plunge = g.faceZ - zT;
    // The plunge is measured from the free face. With a reach of 15, a plunge of 14.8 ends here
    // and one of 14.95 goes on to the material test.
    if (plunge <= reach - 0.1)
        return;
    // A collision also needs stock standing more than 3 mm outside the tip radius. The clamp keeps
    // the query on the bar when the tip is beyond either end.
    if (!(g.outerRadiusAt(std::clamp(zT, 0.0, g.length)) > tip.x + 3.0))
        return;
    core::debugLog("[CUT-K] ⚠ COLLISIONE GAMBO (assiale): affondo " + fixed(plunge, 2) + "mm > capacità "
                   + fixed(reach, 2) + "mm (silhouette ±" + fixed(halfWidth, 1) + "mm)");
    if (hooks.onShankCollision)
        hooks.onShankCollision(plunge, reach);
}

bool sweepTurningOutline(const TurningOutline& o, const Point3& previous, const Point3& tip,
                         const CutContext& ctx)
{
    if (o.road != TurningRoad::declaredPolygon && o.road != TurningRoad::measured)
        return false;
    const std::span<const SilPoint> s = o.silhouette;
    // Offsets of the previous tip: z runs opposite to profile z.
    const double dz = -(previous.z - tip.z);
    // Example: from machine z -100 to -99.5 the profile z goes from 100 to 99.5, so the previous
    // tip lies at dz = +0.5 from the present one.
    const double dr = previous.x - tip.x;
    // A move without z travel has no slope to divide by and is left to the stamps alone. The
    // negated test rejects NaN as well.
    if (s.size() < 3 || !(std::abs(dz) > 1e-9) || !std::isfinite(dz) || !std::isfinite(dr))
        return false;
    // The stamps at both tips leave the outline's lowest points (across the
    // move) behind them: their traces from the previous tip to this one
    // close the band. Every trace lies inside the band, so none cuts more.
    const double slope = dr / dz;
    // Shears the outline along the move: points on a line parallel to the travel get equal values,
    // so a smaller value means deeper across the move.
    const auto across = [&](const SilPoint& p) { return p.dr - slope * p.dz; };
    bool cut = false;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        const double here = across(s[i]);
        // Only local minima leave a trace. Ties pass, so both ends of an edge parallel to the move
        // are traced; the outline's first and last points serve as neighbours only.
        if (here > across(s[i - 1]) || here > across(s[i + 1]))
            continue;
        const SilPoint from = s[i];
        const SilPoint to{s[i].dz + dz, s[i].dr + dr};
        // The trace is handed over with dz ascending, whichever way the tool travels.
        const std::array<SilPoint, 2> trace = dz > 0.0 ? std::array{from, to} : std::array{to, from};
        // The stamp stands before the "or" so that it runs for every trace, even after an earlier
        // one has removed material.
        cut = stampPolygonSilhouette(ctx.stock, trace, tip) || cut;
    }
    return cut;
}

bool stampTurningOutline(const TurningOutline& o, const Point3& tip, const CutContext& ctx, bool log)
{
    WorkpieceGeometry& g = ctx.stock;
    if (o.road == TurningRoad::pointCut) {
        // The point cut's effect is read from the geometry's version, which has to rise whenever
        // material is removed.
        const int before = g.version;
        applyToolCut(g, tip, ctx.tool.noseRadius);
        return g.version != before;
    }
    const double zT = -tip.z;
    bool cut = false;
    bool undercuts = false;
    switch (o.road) {
    case TurningRoad::axialNegative:
    case TurningRoad::axialOutline:
        cut = cutOuterSilhouette(g, o.silhouette, tip, false);
        checkAxialShankCollision(g, tip, o.silhouette, cut, o.axialCapacity, ctx.hooks);
        undercuts = true;
        break;
    case TurningRoad::declaredPolygon:
    case TurningRoad::measured:
        cut = stampPolygonSilhouette(g, o.silhouette, tip);
        checkTrappedBladeForPolygon(g, tip, o.silhouette, cut, ctx.hooks);
        break;
    case TurningRoad::declaredNose:
        cut = cutOuterSilhouette(g, o.silhouette, tip, false);
        checkTrappedBladeForPolygon(g, tip, o.silhouette, cut, ctx.hooks);
        undercuts = true;
        break;
    case TurningRoad::flanks: {
        const double rho = o.noseRadius;
        cut = stampFlankSilhouette(g, o.flankL, o.flankR, tip, o.defaultEdge, o.edgeL, o.edgeR, rho);
        // The flank with the smaller angle sets the capacity, together with its own edge. With
        // flanks of 60 and 70 degrees, a nose radius of 0.4 and a left edge of 10, it is 0.4 * 0.5
        // + 10 * 0.5 = 5.2.
        const double theta = std::min(o.flankL, o.flankR) * kDeg;
        const double edge = o.flankL <= o.flankR ? o.edgeL : o.edgeR;
        const double capacity = rho * (1.0 - std::cos(theta)) + edge * std::cos(theta);
        // The walls are sought a full edge length plus the nose radius to each side, not at the
        // flanks' projected width.
        checkGrooveShankTrap(cut, g, tip, capacity, zT - o.edgeL - rho, zT + rho + o.edgeR, ctx.hooks);
        break;
    }
    // Already handled before the switch; the case keeps the list of roads complete.
    case TurningRoad::pointCut:
        break;
    }
    if (cut && log)
        core::debugLog(
            "[CUT-K] z=" + fixed(zT, 1) + " r=" + fixed(tip.x, 2) + o.kindText + " tagliato=true"
            + (undercuts ? std::string(" sottosquadri=") + (g.hasUndercuts ? "true" : "false") : ""));
    return cut;
}

}  // namespace dorvilex::lathe::stock

#include "app/lathe/stock/ToolBehaviors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/stock/DrillCuts.h"
#include "app/lathe/stock/LiveToolCuts.h"
#include "app/lathe/stock/SectionCache.h"
#include "app/lathe/stock/SilhouetteCut.h"
#include "app/lathe/stock/StockLogText.h"
#include "app/lathe/stock/TurningCut.h"

namespace dorvilex::lathe::stock {

namespace {

constexpr std::size_t kMaxTurningOutline = 19;

Point3 tipOf(const Point3& p, const LatheTool& t)
{
    return {p.x + t.baseGeometryX + t.offsetX, p.y + t.offsetY, p.z + t.baseGeometryZ + t.offsetZ};
}

// A tool on a radial live holder with its tip at radius tipRadius, profile
// z zT: the radial hole it bores below the surface, none at or past the face.
// `hole` brings the tool's diameter and kind; the tip gives the rest.
void reportRadialHole(const WorkpieceGeometry& g, double tipRadius, double zT, HoleCut hole,
                      const StockHooks& hooks)
{
    const double rs = g.outerRadiusAt(std::clamp(zT, 0.0, g.length));
    if (!(rs - tipRadius > 0.01 && zT > -0.01) || zT >= g.faceZ + 0.01 || !hooks.onRadialHole)
        return;
    hole.z = zT;
    hole.depth = rs - tipRadius;
    hole.surfaceRadius = rs;
    hooks.onRadialHole(hole);
}

// A tool off the axis on the face: the face hole it bores while the whole
// tool stands within the part.
void reportFaceHole(const WorkpieceGeometry& g, double tipRadius, double zT, HoleCut hole,
                    const StockHooks& hooks)
{
    const double depth = g.faceZ - zT;
    if (depth > 0.01
        && tipRadius + hole.diameter / 2.0 < g.outerRadiusAt(std::clamp(zT + 0.5, 0.0, g.length)) + 0.01
        && hooks.onFaceHole) {
        hole.radius = tipRadius;
        hole.depth = depth;
        hooks.onFaceHole(hole);
    }
}

// A groove blade buried deeper than its capacity on both sides is trapped:
// the shank collision is logged after `what` and reported.
void reportTrappedBlade(double left, double right, double capacity, const char* what, const StockHooks& hooks)
{
    if (!(left > capacity + 0.5 && right > capacity + 0.5))
        return;
    const double depth = std::min(left, right);
    core::debugLog(what + fixed(depth, 1) + "mm > capacità " + fixed(capacity, 1) + "mm su entrambi i lati");
    if (hooks.onShankCollision)
        hooks.onShankCollision(depth, capacity);
}

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool isCentreDrill(const LatheTool& t) { return upper(t.glbToolId).find("CENTRINO") != std::string::npos; }

// Edge length of an insert: the given cutting length, else from the
// inscribed circle, else that of a 12.7 mm insert.
double insertEdge(const LatheTool& t)
{
    if (t.cuttingLength > 0.0)
        return t.cuttingLength;
    return (t.inscribedDiameter > 0.0 ? t.inscribedDiameter : 12.7) * 1.22;
}

// The outline of a turning insert as it sits in its holder, until the
// holder catalogue and the measured models give a better one: the leading
// flank stands 3 degrees back from square (a 93 degree approach), so
// shoulders and faces are not undercut; a neutral tip splits the angle.
Silhouette turningSilhouette(const LatheTool& t)
{
    double eps = insertIncludedAngle(t.insertShape);
    if (t.type == ToolType::threadingExternal)
        eps = t.threadAngle > 0.0 ? t.threadAngle : 60.0;
    if (eps <= 0.0)
        eps = 55.0;
    const double E = insertEdge(t);
    switch (t.tip) {
    case TipDirection::tip3:
        return insertNoseSilhouette(eps + 3.0, -3.0, E, t.noseRadius);
    case TipDirection::tip4:
        return insertNoseSilhouette(-3.0, eps + 3.0, E, t.noseRadius);
    default:
        return insertNoseSilhouette(eps / 2.0, eps / 2.0, E, t.noseRadius);
    }
}

// Convex hull of the outline at two neighbouring samples (Andrew's chain),
// so a move removes the whole band the insert sweeps between them, not
// only the outline where it was sampled. Writes at most 2n points.
int sweptHull(std::span<const SilPoint> s, double dz, double dr, SilPoint* out)
{
    std::array<SilPoint, 2 * kMaxTurningOutline> pts;
    std::size_t n = 0;
    for (const SilPoint& p : s) {
        pts[n++] = p;
        pts[n++] = {p.dz + dz, p.dr + dr};
    }
    std::sort(
        pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(n),
        [](const SilPoint& a, const SilPoint& b) { return a.dz < b.dz || (a.dz == b.dz && a.dr < b.dr); });
    auto cross = [](const SilPoint& o, const SilPoint& a, const SilPoint& b) {
        return (a.dz - o.dz) * (b.dr - o.dr) - (a.dr - o.dr) * (b.dz - o.dz);
    };
    int k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && cross(out[k - 2], out[k - 1], pts[i]) <= 0)
            --k;
        out[k++] = pts[i];
    }
    const int lower = k + 1;
    for (std::size_t i = n - 1; i-- > 0;) {
        while (k >= lower && cross(out[k - 2], out[k - 1], pts[i]) <= 0)
            --k;
        out[k++] = pts[i];
    }
    return k - 1;
}

// The insert's outline from the holder catalogue or the measured tool
// models when they know the tool, stamped at every sample of the move.
// Without either, the nose outline is swept along the move on the section
// cache: the designation's flanks lean the leading edge forward and the
// front holder would turn the insert axially, which undercut shoulders and
// faces of the tool records in use.
class TurningBehavior final : public ToolBehavior {
public:
    std::string_view name() const override { return "turning"; }
    bool canCut(bool cutMode, bool, bool rotating) const override { return cutMode || rotating; }

    void cut(const Point3& to, const Point3& from, const CutContext& ctx) const override
    {
        if (modelOutlineFor(ctx).fromModels) {
            cutWithModelOutline(to, from, ctx);
            return;
        }
        const Silhouette& s = outlineFor(ctx.tool);
        std::array<SilPoint, 2 * kMaxTurningOutline + 1> hull;
        Point3 previous;
        forEachSample(to, from, [&](const Point3& p, int j) {
            const Point3 tip = tipOf(p, ctx.tool);
            // The holder stands over the insert: nothing is left above the
            // band it sweeps, so a move cut in ticks leaves what it leaves
            // cut at once.
            if (j == 0) {
                cutOuterSilhouette(ctx.stock, s, tip, true, true);
            } else {
                // Offsets of the previous tip: z runs opposite to profile z.
                const int m = sweptHull(s, -(previous.z - tip.z), previous.x - tip.x, hull.data());
                cutOuterSilhouette(ctx.stock,
                                   std::span<const SilPoint>(hull.data(), static_cast<std::size_t>(m)), tip,
                                   true, true);
            }
            previous = tip;
        });
    }

    void cutAt(const Point3& tip, const CutContext& ctx) const override
    {
        // The road is reported at its first cut, not at every sample: a line
        // per step would cost a string each and bury the console.
        const TurningOutline& o = modelOutlineFor(ctx);
        if (stampTurningOutline(o, tip, ctx, !m_modelLogged))
            m_modelLogged = true;
    }

private:
    // The catalogue's or the measured outline, stamped every 0.5 mm; where
    // its road allows, each sample after the first also removes the band
    // swept since the one before, so no cusps stand between the samples.
    void cutWithModelOutline(const Point3& to, const Point3& from, const CutContext& ctx) const
    {
        Point3 previous;
        forEachSample(to, from, [&](const Point3& p, int j) {
            const Point3 tip = tipOf(p, ctx.tool);
            cutAt(tip, ctx);
            if (j > 0)
                sweepTurningOutline(modelOutlineFor(ctx), previous, tip, ctx);
            previous = tip;
        });
    }

    // Chosen once per tool, channel and model revision, so the per-sample
    // cut allocates nothing.
    const TurningOutline& modelOutlineFor(const CutContext& ctx) const
    {
        const LatheTool& t = ctx.tool;
        const int revision = ctx.models ? ctx.models->revision : -1;
        if (!m_modelValid || m_model.toolNumber != t.toolNumber || m_model.shape != t.insertShape
            || m_model.tip != t.tip || m_model.nose != t.noseRadius || m_model.type != t.type
            || m_model.holder != t.holderType || m_model.inscribed != t.inscribedDiameter
            || m_model.cuttingLength != t.cuttingLength || m_model.channel != ctx.stock.channel
            || m_model.models != ctx.models || m_model.revision != revision || m_model.id != t.glbToolId) {
            m_modelOutline = chooseTurningOutline(t, ctx.stock.channel, ctx.models);
            m_model = {t.toolNumber, t.insertShape,       t.tip,           t.noseRadius,      t.type,
                       t.holderType, t.inscribedDiameter, t.cuttingLength, ctx.stock.channel, ctx.models,
                       revision,     t.glbToolId};
            m_modelValid = true;
            m_modelLogged = false;
        }
        return m_modelOutline;
    }

    struct ModelKey {
        int toolNumber = -1;
        InsertShape shape = InsertShape::C;
        TipDirection tip = TipDirection::tip3;
        double nose = -1.0;
        ToolType type = ToolType::turning;
        HolderType holder = HolderType::frontaleEsterno;
        double inscribed = -1.0;
        double cuttingLength = -1.0;
        int channel = 0;
        const ToolModels* models = nullptr;
        int revision = -1;
        std::string id;
    };
    mutable TurningOutline m_modelOutline;
    mutable ModelKey m_model;
    mutable bool m_modelValid = false;
    mutable bool m_modelLogged = false;

    // One outline per tool, kept, so the per-sample cut allocates nothing.
    const Silhouette& outlineFor(const LatheTool& t) const
    {
        if (m_toolNumber != t.toolNumber || m_shape != t.insertShape || m_tip != t.tip
            || m_nose != t.noseRadius || m_type != t.type || m_edge != insertEdge(t)) {
            m_silhouette = turningSilhouette(t);
            m_toolNumber = t.toolNumber;
            m_shape = t.insertShape;
            m_tip = t.tip;
            m_nose = t.noseRadius;
            m_type = t.type;
            m_edge = insertEdge(t);
        }
        return m_silhouette;
    }

    mutable Silhouette m_silhouette;
    mutable int m_toolNumber = -1;
    mutable InsertShape m_shape = InsertShape::C;
    mutable TipDirection m_tip = TipDirection::tip3;
    mutable double m_nose = -1.0;
    mutable ToolType m_type = ToolType::turning;
    mutable double m_edge = -1.0;
};

class BoringBehavior final : public ToolBehavior {
public:
    std::string_view name() const override { return "boring"; }
    bool canCut(bool cutMode, bool live, bool rotating) const override { return cutMode || live || rotating; }

    // Sampled every 0.5 mm like every behaviour, but each sample after the
    // first removes the band the insert swept since the one before: a pass
    // whose length is no multiple of the step leaves no scallops between
    // the samples.
    void cut(const Point3& to, const Point3& from, const CutContext& ctx) const override
    {
        Point3 previous;
        forEachSample(to, from, [&](const Point3& p, int j) {
            const Point3 tip = tipOf(p, ctx.tool);
            cutSample(tip, j == 0 ? nullptr : &previous, ctx);
            previous = tip;
        });
    }

    void cutAt(const Point3& tip, const CutContext& ctx) const override { cutSample(tip, nullptr, ctx); }

private:
    void cutSample(const Point3& tip, const Point3* previous, const CutContext& ctx) const
    {
        WorkpieceGeometry& g = ctx.stock;
        const LatheTool& tool = ctx.tool;
        const double tipRadius = std::abs(tip.x);
        const double zT = -tip.z;
        const double L = g.length;
        if (!g.workZeroFrame) {
            const double a = std::abs(tip.z - ctx.workOffset.offset.z);
            if (a > 0.1 && tipRadius > 0.0)
                boreLegacy(g, tipRadius, tool.noseRadius, L - a);
            return;
        }
        const double rh = tool.drillDiameter / 2.0;
        if (tool.holderType == HolderType::mandrinetto) {
            if (rh <= 0.0)
                return;
            reportRadialHole(g, tipRadius, zT, {.diameter = 2.0 * rh, .tipAngle = 145.0, .needsPilot = true},
                             ctx.hooks);
            return;
        }
        if (rh > 0.0 && tipRadius > 1.0 + rh) {
            reportFaceHole(g, tipRadius, zT,
                           {.diameter = 2.0 * rh,
                            .tipAngle = tool.type == ToolType::internalBoring ? 180.0 : 145.0,
                            .needsPilot = true},
                           ctx.hooks);
            return;
        }
        if (zT >= 0.0 && zT <= L && tipRadius < g.outerRadiusAt(zT) - 0.01 && g.innerRadiusAt(zT) <= 0.01) {
            if (ctx.hooks.onBoringIntoSolid)
                ctx.hooks.onBoringIntoSolid(zT, tipRadius);
            return;
        }
        if (rh > 0.0) {
            drillPoint(g, rh, 130.0, zT, true);
            return;
        }
        if (g.driven && zT >= 0.0 && zT <= L && tipRadius < g.outerRadiusAt(zT) - 0.01
            && tipRadius > g.innerRadiusAt(zT) + 5.0) {
            if (ctx.hooks.onBoringIntoSolid)
                ctx.hooks.onBoringIntoSolid(zT, tipRadius);
            return;
        }
        const Silhouette s = boringSilhouette(tool);
        bool cut = false;
        if (previous && s.size() <= kMaxTurningOutline) {
            std::array<SilPoint, 2 * kMaxTurningOutline + 1> hull;
            // Offsets of the previous tip: z runs opposite to profile z.
            const int m
                = sweptHull(s, -(previous->z - tip.z), std::abs(previous->x) - std::abs(tip.x), hull.data());
            cut = cutInnerSilhouette(g, std::span<const SilPoint>(hull.data(), static_cast<std::size_t>(m)),
                                     tip);
        } else {
            cut = cutInnerSilhouette(g, s, tip);
        }
        if (cut)
            core::debugLog("[CUT-K] z=" + fixed(zT, 1) + " r=" + fixed(tip.x, 2)
                           + " STAMPO-INTERNO sagoma=ISO-SPECCHIATO n=" + std::to_string(s.size())
                           + " tagliato=true sottosquadri=" + (g.hasUndercuts ? "true" : "false"));
    }

    static double insertEdgeForBoring(const LatheTool& t)
    {
        return t.cuttingLength > 0.0 ? t.cuttingLength : t.inscribedDiameter * 1.22;
    }

    // The insert as the bar holds it, mirrored into the bore: a bar with
    // tip 2 bores towards the chuck with its leading flank 3 degrees back
    // from square and the trailing one clear of the wall behind it (tip 1
    // the other way round), so neither cuts where the insert is not; any
    // other tip keeps the symmetric wedge.
    static Silhouette boringSilhouette(const LatheTool& t)
    {
        const double eps = insertIncludedAngle(t.insertShape);
        const double E = insertEdgeForBoring(t);
        if (eps > 0.0 && t.tip == TipDirection::tip2)
            return mirrored(insertNoseSilhouette(eps + 3.0, -3.0, E, t.noseRadius));
        if (eps > 0.0 && t.tip == TipDirection::tip1)
            return mirrored(insertNoseSilhouette(-3.0, eps + 3.0, E, t.noseRadius));
        const double half = eps > 0.0 ? eps / 2.0 : 27.5;
        return mirrored(insertNoseSilhouette(half, half, E, t.noseRadius));
    }
};

class GroovingBehavior final : public ToolBehavior {
public:
    std::string_view name() const override { return "grooving"; }
    bool canCut(bool cutMode, bool, bool rotating) const override { return cutMode || rotating; }
    void cutAt(const Point3& tip, const CutContext& ctx) const override
    {
        WorkpieceGeometry& g = ctx.stock;
        const LatheTool& tool = ctx.tool;
        if (tool.holderType == HolderType::frontaleInterno) {
            if (g.workZeroFrame)
                cutInternalGroove(g, tool, tip, ctx.hooks);
            return;
        }
        const double w = tool.inscribedDiameter > 0.0 ? tool.inscribedDiameter : 3.0;
        const double h = std::max(w / 2.0, 0.5);
        const double cap = tool.cuttingLength > 0.0 ? tool.cuttingLength : std::max(2.0 * w, 25.0);
        const auto [z0, z1] = bladeSpan(tool.tip, h);
        const std::array<SilPoint, 4> s{{{z0, 0.0}, {z1, 0.0}, {z1, cap}, {z0, cap}}};
        const bool cut = cutOuterSilhouette(g, s, tip);
        const double zT = -tip.z;
        checkGrooveShankTrap(cut, g, tip, cap, zT + z0, zT + z1, ctx.hooks);
    }

    static std::pair<double, double> bladeSpan(TipDirection tip, double h)
    {
        if (tip == TipDirection::tip3)
            return {0.0, 2.0 * h};
        if (tip == TipDirection::tip4)
            return {-2.0 * h, 0.0};
        return {-h, h};
    }

    static void cutInternalGroove(WorkpieceGeometry& g, const LatheTool& tool, const Point3& tip,
                                  const StockHooks& hooks)
    {
        const double r = std::abs(tip.x);
        const double zT = -tip.z;
        const double L = g.length;
        if (zT >= 0.0 && zT <= L && r < g.outerRadiusAt(zT) - 0.01 && g.innerRadiusAt(zT) <= 0.01) {
            if (hooks.onBoringIntoSolid)
                hooks.onBoringIntoSolid(zT, r);
            return;
        }
        const double w = tool.inscribedDiameter > 0.0 ? tool.inscribedDiameter : 3.0;
        const double bladeDepth = tool.cuttingLength > 0.0 ? tool.cuttingLength : std::max(2.0 * w, 25.0);
        const double h = std::max(w / 2.0, 0.5);
        int hand = 0;  // +1 right, -1 left
        if (tool.tip == TipDirection::tip3) {
            hand = 1;
        } else if (tool.tip == TipDirection::tip4) {
            hand = -1;
        } else {
            const std::string id = upper(tool.glbToolId);
            if (id.find("_DX") != std::string::npos || id.find("MGEHR") != std::string::npos)
                hand = 1;
            else if (id.find("_SX") != std::string::npos || id.find("MGEHL") != std::string::npos)
                hand = -1;
        }
        // No measured outlines here: an undetermined hand cuts centred.
        const double z0 = hand > 0 ? -2.0 * h : hand < 0 ? 0.0 : -h;
        const double z1 = hand > 0 ? 0.0 : hand < 0 ? 2.0 * h : h;
        const std::array<SilPoint, 4> s{{{z0, 0.0}, {z1, 0.0}, {z1, -bladeDepth}, {z0, -bladeDepth}}};
        if (!cutInnerSilhouette(g, s, tip))
            return;
        const double capacity = tool.cuttingLength > 0.0 ? tool.cuttingLength : 10.0;
        const double rL = g.innerRadiusAt(std::clamp(zT + z0 - 0.1, 0.0, L));
        const double rR = g.innerRadiusAt(std::clamp(zT + z1 + 0.1, 0.0, L));
        reportTrappedBlade(r - rL, r - rR, capacity, "[CUT-G] ⚠ COLLISIONE GAMBO gola interna: affondo ",
                           hooks);
    }
};

class DrillingBehavior final : public ToolBehavior {
public:
    std::string_view name() const override { return "drilling"; }
    bool canCut(bool cutMode, bool live, bool rotating) const override { return cutMode || live || rotating; }
    void cutAt(const Point3& tip, const CutContext& ctx) const override
    {
        WorkpieceGeometry& g = ctx.stock;
        const LatheTool& tool = ctx.tool;
        const double D = tool.drillDiameter;
        const double rh = D / 2.0;
        if (rh <= 0.0)
            return;
        const double tipRadius = std::abs(tip.x);
        const double zT = -tip.z;
        if (!g.workZeroFrame) {
            if (tipRadius < 1.0 + rh)
                drillLegacy(g, rh, tool.tipAngle, tip.z - ctx.workOffset.offset.z);
            return;
        }
        const double angle = tool.tipAngle > 0.0 ? tool.tipAngle : 118.0;
        const bool centre = isCentreDrill(tool);
        if (tool.holderType == HolderType::mandrinetto) {
            reportRadialHole(g, tipRadius, zT, {.diameter = D, .tipAngle = angle, .centreDrill = centre},
                             ctx.hooks);
            return;
        }
        const double reach = centre ? 2.5 * rh + 1.0 : rh + 1.0;
        if (tipRadius >= reach) {
            reportFaceHole(g, tipRadius, zT, {.diameter = D, .tipAngle = angle, .centreDrill = centre},
                           ctx.hooks);
            return;
        }
        if (!centre) {
            drillPoint(g, rh, tool.tipAngle, zT);
            return;
        }
        const std::array<DrillPoint, 4> profile{
            {{0.0, 0.0}, {0.3 * D, rh}, {1.4 * D, rh}, {2.699 * D, 1.25 * D}}};
        applyDrillProfile(g, profile, zT);
    }
};

}  // namespace

int sampleSteps(const Point3& d)
{
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    double steps = std::ceil(len / 0.5);
    if (!std::isfinite(steps))
        steps = 1.0;
    return static_cast<int>(std::clamp(steps, 1.0, 200.0));
}

void ToolBehavior::cut(const Point3& to, const Point3& from, const CutContext& ctx) const
{
    forEachSample(to, from, [&](const Point3& p, int) { cutAt(tipOf(p, ctx.tool), ctx); });
}

void checkGrooveShankTrap(bool cut, const WorkpieceGeometry& g, const Point3& tip, double capacity,
                          double leftWallZ, double rightWallZ, const StockHooks& hooks)
{
    if (!cut || !(capacity > 0.0))
        return;
    // The highest profile point in each window, found by bisection on z.
    auto highest = [&g](double lo, double hi) {
        const auto& p = g.outerProfile;
        auto it = std::lower_bound(p.begin(), p.end(), lo,
                                   [](const ProfilePoint& a, double v) { return a.z < v; });
        double h = 0.0;
        for (; it != p.end() && it->z <= hi; ++it)
            h = std::max(h, it->r);
        return h;
    };
    double hL = highest(leftWallZ - 1.0, leftWallZ + 0.3);
    double hR = highest(rightWallZ - 0.3, rightWallZ + 1.0);
    hL -= tip.x;
    hR -= tip.x;
    reportTrappedBlade(hL, hR, capacity, "[CUT-K] ⚠ COLLISIONE GAMBO: lama intrappolata — profondità ",
                       hooks);
}

ToolBehaviorSet::ToolBehaviorSet()
    : m_behaviors{std::make_unique<BoringBehavior>(),
                  std::make_unique<DrillingBehavior>(),
                  std::make_unique<GroovingBehavior>(),
                  makeMillingBehavior(),
                  makeTappingBehavior(),
                  std::make_unique<TurningBehavior>()}
{
}

ToolBehaviorSet::~ToolBehaviorSet() = default;

const ToolBehavior* ToolBehaviorSet::byName(std::string_view name) const
{
    for (const auto& b : m_behaviors)
        if (b->name() == name)
            return b.get();
    return nullptr;
}

}  // namespace dorvilex::lathe::stock

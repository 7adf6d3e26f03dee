#include "app/dialects/iso/WordValue.h"
#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/cycles/CycleSupport.h"
#include "app/lathe/interpreter/cycles/ProfileExtraction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

double sign(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

// The largest X of the geometry, sampled like minX; the stock boundary
// of an internal cycle is measured against it.
double geometryMaxX(const ProfileGeometry& g)
{
    double best = 0.0;
    for (const auto& s : g.segments) {
        best = std::max({best, s.xStart, s.xEnd});
        if (!s.arc)
            continue;
        const double lo = std::min(s.zStart, s.zEnd);
        const double span = std::max(s.zStart, s.zEnd) - lo;
        const int n = std::clamp(static_cast<int>(std::ceil(span / 0.5)), 5, 50);
        for (int k = 0; k <= n; ++k) {
            const double x = s.xAtZ(lo + span * k / n);
            if (!std::isnan(x))
                best = std::max(best, x);
        }
    }
    return best;
}

void endCycle(CycleOps& ops, bool allPasses)
{
    auto& g = ops.cycles().g71;
    const std::optional<int> q = g.q;
    const int n = static_cast<int>(g.passes.size());
    g.reset();
    ops.state.resetArc();
    if (q)
        ops.state.skipAfterLabel = *q;
    EngineLog log(ops.log);
    if (allPasses)
        log << "✅ G71: Tutte le " << n << " passate completate → skip a dopo N";
    else
        log << "✅ G71: Ciclo completato → skip a dopo N";
    if (q)
        log << *q;
    else
        log << "null";
}

EnginePoint machinePoint(CycleOps& ops, double programZ, double xRadius)
{
    const EnginePoint offset = ops.workOffset();
    return {xRadius + offset.x, ops.machine.carrierPosition().y,
            offset.z + programZ * ops.configZSign() + ops.slide()};
}

// The control roughs only a profile that moves away from the start in Z
// the whole way, and, when its first block sets X alone (type I), in X
// too: outward on a shaft, inward in a bore. A type II profile (Z in its
// first block) may dip in X. An arc counts with its whole sweep, not only
// its end. Answers the first block that breaks the rule, or null.
const GCodeCommand* firstNonMonotonicBlock(const std::vector<GCodeCommand>& blocks, bool internal,
                                           const ProfileArcFrame& frame)
{
    constexpr double eps = 1e-6;
    if (blocks.empty())
        return nullptr;
    const bool typeOne = !blocks.front().z.has_value();
    // Without Z in the first block the profile starts at the cycle's own Z,
    // in front of it: its first Z is no turn back.
    return firstProfileBlockWhere(
        blocks, blocks.front().x.value_or(0.0),
        blocks.front().z.value_or(std::numeric_limits<double>::infinity()),
        [&](const GCodeCommand& b, int motion, double x0, double z0, double x1, double z1) {
            if (z1 > z0 + eps || (typeOne && (internal ? x1 > x0 + eps : x1 < x0 - eps)))
                return true;
            if ((motion != 2 && motion != 3) || !std::isfinite(z0))
                return false;
            const ArcBulge bulge = profileArcBulge(b, motion == 2, x0, z0, x1, z1, frame);
            return bulge.z || (typeOne && bulge.x);
        });
}

void planRoughingPasses(CycleOps& ops)
{
    auto& g = ops.cycles().g71;
    g.passes.clear();
    g.running = true;
    if (g.profileBlocks.empty()) {
        EngineLog(ops.log) << "⚠️ G71: Nessun profilo estratto, impossibile calcolare passate";
        return;
    }
    const bool inward = g.allowanceX.value_or(0.0) < 0.0;
    if (const GCodeCommand* bad = firstNonMonotonicBlock(g.profileBlocks, inward, profileArcFrame(ops))) {
        // Roughing it would leave the stock uncut while the run reports done.
        ops.raiseCycleError("G71", "profilo non monotono al blocco \"" + bad->raw + "\"");
        return;
    }
    if (!g.hasGeometry || g.geometry.segments.empty()) {
        EngineLog(ops.log) << "⚠️ G71: ProfileGeometry non disponibile";
        return;
    }
    if (!g.geometry.invalidArc.empty()) {
        ops.machine.addAlarm(EngineAlarm{AlarmCode::arcError,
                                         EngineAlarmSeverity::error,
                                         "lathe.al_arc",
                                         {{"code", g.geometry.invalidArc}},
                                         ops.line()});
        return;
    }
    const EnginePoint tip = ops.tip();
    const bool internal = g.allowanceX.value_or(0.0) < 0.0;
    const double stockR = ops.machine.workpieceRadius();
    const double minX = g.geometry.minX();
    // Inside a bore the stock boundary is where the tool starts, and the
    // passes open it out toward the profile's largest radius.
    const double boreR = tip.x - ops.workOffset().x;
    const double total = internal ? geometryMaxX(g.geometry) - boreR : std::abs(stockR - minX);
    if (!(total > 0.0)) {
        (EngineLog(ops.log) << "⚠️ G71: Profondità totale <= 0 (").real(total)
            << "mm), nessuna passata necessaria";
        return;
    }
    const double depth = *g.depth;
    const long long n = ceilStepCount(total, depth);
    if (n > kMaxCycleSteps) {
        ops.raiseCycleError("G71", "troppe passate (" + std::to_string(n) + ")");
        return;
    }
    g.passes.reserve(static_cast<std::size_t>(n));
    for (long long k = 0; k < n; ++k)
        g.passes.push_back(std::min(static_cast<double>(k + 1) * depth, total));
    g.passIndex = 0;
    g.step = 0;
    g.startX = tip.x;
    g.startZ = g.safeZ = tip.z;
    g.internal = internal;
    (EngineLog(ops.log) << "🔧 G71: ") << static_cast<int>(n) << " passate calcolate";
    {
        EngineLog log(ops.log);
        log << "  X profilo: min=";
        log.fixed(2.0 * minX, 1) << "Ø max=";
        log.fixed(2.0 * stockR, 1) << "Ø (da ProfileGeometry.minX)";
    }
    (EngineLog(ops.log) << "  Profondità totale: ").fixed(total, 3) << "mm (raggio)";
    (EngineLog(ops.log) << "  Profondità per passata: ").fixed(depth, 3) << "mm";
    (EngineLog(ops.log) << "  Sovrametallo: ").fixed(g.allowanceX.value_or(0.0), 3) << "mm";
    EngineLog(ops.log) << "  Tipo: " << (internal ? "Interna" : "Esterna");
    {
        EngineLog log(ops.log);
        log << "  Start pos: X=";
        log.fixed(g.startX, 3) << " Z=";
        log.fixed(g.startZ, 3) << " (TIP)";
    }
}

// The pass radius: the stock radius less the depth outside, the start
// radius plus the depth inside a bore.
double passLevel(CycleOps& ops, double depth)
{
    const auto& g = ops.cycles().g71;
    if (g.internal)
        return g.startX - ops.workOffset().x + depth;
    return ops.machine.workpieceRadius() - depth;
}

void buildKeyPoints(CycleOps& ops, double level, int pass)
{
    auto& g = ops.cycles().g71;
    const auto [minZ, maxZ] = g.geometry.zRange();
    (void)maxZ;
    const double w = g.allowanceZ.value_or(0.0);
    const double zEnd = minZ + w;
    const double zStart = w;
    g.keyPoints.clear();
    g.keyPoints.push_back(machinePoint(ops, zStart, level));
    {
        EngineLog log(ops.log);
        log << "🔵 G71 Pass " << pass << ": FASE A → feed a X=";
        log.fixed(2.0 * level, 2) << "Ø Z=";
        log.fixed(zStart, 2) << " (allowanceZ=";
        log.fixed(w, 2) << ")";
    }
    const double lo = zEnd - 0.001;
    const double hi = zStart + 0.011;
    const double clipTop = zStart + 0.01;
    int profile = 0;
    int straight = 0;
    const auto clamp = [&](double x) {
        if (std::isnan(x)) {
            ++straight;
            return level;
        }
        const double c = g.internal ? std::min(x, level) : std::max(x, level);
        ++(c == x ? profile : straight);
        return c;
    };
    const std::size_t first = g.keyPoints.size();
    const auto add = [&](double z, double x) {
        const EnginePoint p = machinePoint(ops, z, x);
        if (g.keyPoints.size() > first) {
            const EnginePoint& last = g.keyPoints.back();
            if (std::hypot(p.x - last.x, p.y - last.y, p.z - last.z) < 0.05)
                return;
        }
        g.keyPoints.push_back(p);
    };
    for (const auto& s : g.geometry.segments) {
        const double l = std::min(s.zStart, s.zEnd);
        const double n = std::max(s.zStart, s.zEnd);
        if (!(n >= lo && l <= hi))
            continue;
        const double l2 = std::max(l, zEnd);
        const double n2 = std::min(n, clipTop);
        if (s.arc) {
            if (!(s.radius > 0.001))
                continue;
            const bool startNearTop = std::abs(s.zStart - n2) <= std::abs(s.zEnd - n2);
            const double xN = startNearTop ? s.xStart : s.xEnd;
            const bool startNearBottom = std::abs(s.zStart - l2) <= std::abs(s.zEnd - l2);
            const double xL = startNearBottom ? s.xStart : s.xEnd;
            const double a0 = std::atan2(n2 - s.centreZ, xN - s.centreX);
            const double a1 = std::atan2(l2 - s.centreZ, xL - s.centreX);
            double sweep = a1 - a0;
            while (sweep > std::numbers::pi)
                sweep -= 2.0 * std::numbers::pi;
            while (sweep < -std::numbers::pi)
                sweep += 2.0 * std::numbers::pi;
            const double degrees = std::abs(sweep) * 180.0 / std::numbers::pi;
            const int m = std::isfinite(degrees)
                              ? std::clamp(static_cast<int>(std::ceil(degrees / 11.25)), 2, 32)
                              : 2;
            for (int k = 1; k <= m; ++k) {
                const double angle = a0 + sweep * k / m;
                const double z = s.centreZ + s.radius * std::sin(angle);
                const double x = s.centreX + s.radius * std::cos(angle);
                if (!std::isnan(z) && !std::isnan(x) && z >= lo && z <= hi)
                    add(z, clamp(x));
            }
        } else if (std::abs(s.zStart - s.zEnd) >= 1e-6) {
            add(n2, clamp(s.xAtZ(n2)));
            add(l2, clamp(s.xAtZ(l2)));
        } else {
            add(n2, clamp(s.xStart));
            add(l2, clamp(s.xEnd));
        }
    }
    add(zEnd, clamp(g.geometry.xAtZ(zEnd).value_or(std::nan(""))));
    g.hasKeyPoints = true;
    g.keyPointIndex = 0;
    EngineLog(ops.log) << "🔵 G71 Pass " << pass << ": FASE B → " << static_cast<int>(g.keyPoints.size()) - 1
                       << " keypoints (" << profile << " profilo + " << straight << " dritti)";
}

}  // namespace

ProfileGeometry buildProfileGeometry(const std::vector<GCodeCommand>& blocks, double allowanceX,
                                     bool internal, std::string& text)
{
    // Inside a bore the allowance is already signed (U < 0 makes the rough
    // bore smaller), so the external rule serves both.
    (void)internal;
    ProfileGeometry geometry;
    const double a = 2.0 * allowanceX;
    {
        EngineLog log(text);
        log << "🔍 G71: Costruzione geometria profilo da " << static_cast<int>(blocks.size()) << " comandi...";
    }
    {
        EngineLog log(text);
        log << "   Allowance: ";
        log.fixed(allowanceX, 2) << "mm raggio (";
        log.fixed(a, 2) << "mm diametro), tipo: ESTERNA";
    }
    double x0 = 0.0;
    double z0 = 0.0;
    int motion = 1;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        const GCodeCommand& block = blocks[index];
        const int i = static_cast<int>(index);
        const double x1 = block.x.value_or(x0);
        const double z1 = block.z.value_or(z0);
        // The motion code is modal, also in a block that lands where the
        // profile already is: `N10 G0 X16` then `G1 Z0` leaves G1 in force
        // for the lines after it, as on the control.
        for (int g = 0; g <= 3; ++g)
            if (block.hasG(g)) {
                motion = g;
                break;
            }
        if (x1 == x0 && z1 == z0)
            continue;
        const char* code = motion == 2 ? "02" : "03";
        const auto line = [&](double xa, double za) {
            geometry.segments.push_back({za, z1, (xa + a) / 2.0, (x1 + a) / 2.0});
        };
        const auto skipped = [&](const char* name) {
            EngineLog log(text);
            log << "  [" << i << "] " << name << " SKIP (fuori pezzo, Z=[";
            log.fixed(z0, 2) << "→";
            log.fixed(z1, 2) << "] > 0)";
        };
        const auto logLine = [&](double xa, double za) {
            EngineLog log(text);
            log << "  [" << i << "] G1: X ";
            log.fixed(xa, 2) << "Ø→";
            log.fixed(x1, 2) << "Ø (con allowance: ";
            log.fixed(xa + a, 2) << "Ø→";
            log.fixed(x1 + a, 2) << "Ø), Z ";
            log.fixed(za, 2) << "→";
            log.fixed(z1, 2);
        };
        if (motion == 0) {
            EngineLog log(text);
            log << "  [" << i << "] G0: Posizionamento a X=";
            log.real(x1) << "Ø Z=";
            log.real(z1) << "mm (skipped from profile)";
        } else if (motion == 1) {
            if (std::min(z0, z1) >= 0.0) {
                skipped("G1");
            } else {
                if (z0 > 0.0) {
                    x0 = x0 + (0.0 - z0) / (z1 - z0) * (x1 - x0);
                    z0 = 0.0;
                    EngineLog log(text);
                    log << "  [" << i << "] G1 TRONCA a Z=0: X interpolata=";
                    log.fixed(x0, 4) << "Ø";
                }
                line(x0, z0);
                logLine(x0, z0);
            }
        } else if (std::min(z0, z1) >= 0.0) {
            skipped(motion == 2 ? "G02" : "G03");
        } else {
            {
                EngineLog log(text);
                log << "🔍 G" << code << " parsing:\n  cmd.x=";
                log.real(block.x) << " cmd.z=";
                log.real(block.z) << " cmd.r=";
                log.real(block.r) << "\n  currentXDia=";
                log.fixed(x0, 2) << "Ø currentZ=";
                log.fixed(z0, 2) << "\n  newXDia=";
                log.fixed(x1, 2) << "Ø newZ=";
                log.fixed(z1, 2) << "\n  rawLine=" << block.raw;
            }
            std::optional<double> r = block.r;
            if (!r && (block.i || block.k)) {
                const double length = std::hypot(block.i.value_or(0.0), block.k.value_or(0.0));
                if (length > 1e-9)
                    r = length;
            }
            const double xs = x0 / 2.0;
            const double xe = x1 / 2.0;
            const double c = std::hypot(xe - xs, z1 - z0);
            if (!r) {
                EngineLog(text) << "  ⚠️ [" << i << "] Arc G" << code
                                << " senza R né I/K, converto a lineare";
                line(x0, z0);
            } else if (c < 0.001) {
                (EngineLog(text) << "  ⚠️ [" << i << "] Arc troppo piccolo (chord=").fixed(c, 6)
                    << "mm), ignoro";
                continue;  // the current point stays
            } else if (std::abs(*r) < c / 2.0 - 0.01) {
                // The same bound as the engine's own arcs: the cycle refuses
                // the profile rather than rough a line the program never drew.
                (EngineLog(text) << "  ⚠️ [" << i << "] Arc invalido: R=").fixed(*r, 6) << "mm < chord/2";
                if (geometry.invalidArc.empty())
                    geometry.invalidArc = motion == 2 ? "G02" : "G03";
                line(x0, z0);
            } else {
                const double h = std::sqrt(std::max(0.0, *r * *r - (c / 2.0) * (c / 2.0)));
                const double mx = (xs + xe) / 2.0;
                const double mz = (z0 + z1) / 2.0;
                const double ax = mx - (z1 - z0) / c * h;
                const double az = mz + (xe - xs) / c * h;
                const double bx = mx + (z1 - z0) / c * h;
                const double bz = mz - (xe - xs) / c * h;
                const double crossA = (xs - ax) * (z1 - az) - (z0 - az) * (xe - ax);
                const bool wantCcw = motion == 3;
                const bool useA = *r > 0.0 ? wantCcw != (crossA > 0.0) : wantCcw == (crossA > 0.0);
                {
                    EngineLog log(text);
                    log << "  🔄 Arc selection: crossA=";
                    log.fixed(crossA, 2) << ", wantCCW=" << (wantCcw ? "true" : "false")
                                         << ", useCenterA=" << (useA ? "true" : "false");
                }
                const double cx = useA ? ax : bx;
                ProfileGeometrySegment seg{z0, z1, (x0 + a) / 2.0, (x1 + a) / 2.0};
                seg.arc = true;
                seg.centreX = cx + allowanceX;
                seg.centreZ = useA ? az : bz;
                seg.radius = std::abs(*r);
                seg.clockwise = motion == 2;
                geometry.segments.push_back(seg);
                {
                    EngineLog log(text);
                    log << "  [" << i << "] G" << code << ": Centro=(";
                    log.fixed(cx, 4) << "→";
                    log.fixed(seg.centreX, 4) << ", ";
                    log.fixed(seg.centreZ, 4) << "), R=";
                    log.fixed(*r, 2) << "mm, X ";
                    log.fixed(x0, 2) << "Ø→";
                    log.fixed(x1, 2) << "Ø (con allowance: ";
                    log.fixed(x0 + a, 2) << "Ø→";
                    log.fixed(x1 + a, 2) << "Ø)";
                }
                if (motion == 3) {
                    EngineLog log(text);
                    log << "  🔍 G03 debug:\n     start=(";
                    log.fixed(seg.xStart, 4) << ", ";
                    log.fixed(z0, 4) << ")\n     end=(";
                    log.fixed(seg.xEnd, 4) << ", ";
                    log.fixed(z1, 4) << ")\n     center=(";
                    log.fixed(seg.centreX, 4) << ", ";
                    log.fixed(seg.centreZ, 4) << ")\n     radius=";
                    log.fixed(seg.radius, 4) << "\n     xAtZ(";
                    log.fixed((z0 + z1) / 2.0, 2) << ")=";
                    log.fixed(seg.xAtZ((z0 + z1) / 2.0), 4);
                }
            }
        }
        x0 = x1;
        z0 = z1;
    }
    const auto [lo, hi] = geometry.zRange();
    (EngineLog(text) << "✅ G71: Geometria profilo costruita con ")
        << static_cast<int>(geometry.segments.size()) << " segmenti";
    {
        EngineLog log(text);
        log << "  Range Z: ";
        log.fixed(lo, 2) << " → ";
        log.fixed(hi, 2) << "mm";
    }
    return geometry;
}

bool startRoughingCycleG71(const GCodeCommand& block, CycleOps& ops, ProfileBlockSource* source)
{
    auto& g = ops.cycles().g71;
    if (!block.p && !block.q && block.u) {
        readRoughingDepthBlock("🔧 G71 Block1: U", *block.u, block, g, ops, "mm raggio/passata ritiro=");
        return false;
    }
    if (!readStockRemovalBlock("G71", block, g, ops))
        return false;
    extractProfile({"G71", g.p, g.q, true,
                    "⚠️ G71: Impossibile estrarre profilo (executor null o P/Q mancanti)", "da profilo "},
                   ops, source, g.profileBlocks);
    g.hasGeometry = !g.profileBlocks.empty();
    if (g.hasGeometry)
        g.geometry = buildProfileGeometry(g.profileBlocks, *g.allowanceX, g.internal, ops.log);
    planRoughingPasses(ops);
    return true;
}

bool continueRoughingCycleG71(CycleOps& ops)
{
    auto& g = ops.cycles().g71;
    if (!g.running || g.passIndex >= static_cast<int>(g.passes.size())) {
        endCycle(ops, false);
        return false;
    }
    if (g.profileBlocks.empty()) {
        EngineLog(ops.log) << "⚠️ G71: Nessun profilo disponibile, ciclo terminato";
        endCycle(ops, false);
        return false;
    }
    const double d = g.passes[static_cast<std::size_t>(g.passIndex)];
    const int pass = g.passIndex + 1;
    const int n = static_cast<int>(g.passes.size());
    const EnginePoint offset = ops.workOffset();
    const double y = ops.machine.carrierPosition().y;
    switch (g.step) {
    case 0: {
        const bool hasX = std::any_of(g.profileBlocks.begin(), g.profileBlocks.end(),
                                      [](const GCodeCommand& b) { return b.x.has_value(); });
        const bool hasZ = std::any_of(g.profileBlocks.begin(), g.profileBlocks.end(),
                                      [](const GCodeCommand& b) { return b.z.has_value(); });
        if (hasX && hasZ) {
            // Outside the stock for an external pass; at the opened radius inside a bore.
            const double e = passLevel(ops, d);
            {
                EngineLog log(ops.log);
                log << "   → CALC Step 0: grezzo=";
                log.fixed(2.0 * ops.machine.workpieceRadius(), 2) << "Ø, depth=";
                log.fixed(d, 3) << "mm, targetX=";
                log.fixed(2.0 * e, 2) << "Ø (";
                log.fixed(e, 3) << "mm raggio)";
            }
            ops.moveTo({e + offset.x, y, g.safeZ}, ToolPathType::rapid);
            EngineLog log(ops.log);
            log << "  → Rapido a X=";
            log.fixed(2.0 * e, 2) << "Ø Z=safe (tip ";
            log.fixed(g.safeZ, 2) << ")";
        }
        g.step = 1;
        return true;
    }
    case 1: {
        if (!g.hasGeometry || g.geometry.segments.empty()) {
            EngineLog(ops.log) << "⚠️ G71: Geometria profilo non disponibile, salto passata";
            g.step = 2;
            return true;
        }
        if (!g.hasKeyPoints)
            buildKeyPoints(ops, passLevel(ops, d), pass);
        if (g.keyPointIndex < static_cast<int>(g.keyPoints.size())) {
            if (g.keyPointIndex == 0) {
                EngineLog log(ops.log);
                log << "🔧 G71 Pass " << pass << ": Feed lineare a Z=";
                log.fixed((g.keyPoints.front().z - offset.z) * ops.configZSign(), 1);
            }
            ops.moveTo(g.keyPoints[static_cast<std::size_t>(g.keyPointIndex)], ToolPathType::feed);
            ++g.keyPointIndex;
            if (g.keyPointIndex < static_cast<int>(g.keyPoints.size()))
                return true;
        }
        g.keyPoints.clear();
        g.hasKeyPoints = false;
        g.keyPointIndex = 0;
        g.step = 2;
        return true;
    }
    case 2: {
        const double r = g.retract.value_or(0.5);
        {
            EngineLog log(ops.log);
            log << "🔧 G71 Pass " << pass << "/" << n << ": Step 2 - Ritiro truciolo R=";
            log.fixed(r, 3) << "mm";
        }
        const EnginePoint tip = ops.tip();
        const double rx = g.internal ? tip.x - r : tip.x + r;
        ops.moveTo({rx, y, tip.z + sign(g.safeZ - tip.z) * r}, ToolPathType::rapid);
        g.step = 3;
        return true;
    }
    case 3:
        EngineLog(ops.log) << "🔧 G71 Pass " << pass << "/" << n << ": Step 3 - Rapido a Z sicuro";
        ops.moveTo({g.startX, y, g.safeZ}, ToolPathType::rapid);
        g.step = 4;
        return true;
    default:
        EngineLog(ops.log) << "🔧 G71 Pass " << pass << "/" << n << ": Step 4 - Prossima passata";
        ++g.passIndex;
        g.step = 0;
        if (g.passIndex >= n) {
            endCycle(ops, true);
            return false;
        }
        return true;
    }
}

}  // namespace dorvilex::lathe

#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/cycles/CycleSupport.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

void buildFacePeckPoints(CycleOps& ops)
{
    auto& g = ops.cycles().g74;
    g.points.clear();
    g.index = 0;
    const EnginePoint tip = ops.tip();
    const double z0 = tip.z;
    const double bottom = ops.machineZ(*g.zTarget, ops.axisSign('Z'));
    const double peck = g.q.value_or(5.0);
    const double retract = g.retract.value_or(1.0);
    const double depth = std::abs(bottom - z0);
    // A face already at the bottom still makes its one peck.
    const long long n = peck > 0.001 ? std::max<long long>(1, ceilStepCount(depth, peck)) : 1;
    {
        EngineLog log(ops.log);
        log << "🔧 G74: " << static_cast<int>(std::min<long long>(n, 2147483647)) << " peck, peckZ=";
        log.real(peck) << "mm, retract=";
        log.real(retract) << "mm, totalDepth=";
        log.fixed(depth, 2) << "mm";
    }
    if (n * 2 > kMaxCycleSteps) {
        ops.raiseCycleError("G74", "troppe beccate (" + std::to_string(n) + ")");
        return;
    }
    const double d = z0 < bottom ? 1.0 : -1.0;
    const double y = ops.machine.carrierPosition().y;
    for (long long j = 0; j < n; ++j) {
        const double c = std::min(static_cast<double>(j + 1) * peck, depth);
        g.points.push_back({tip.x, y, z0 + c * d});
        g.points.push_back({tip.x, y, j + 1 < n ? z0 + (c - retract) * d : z0});
    }
    g.active = true;
    ops.state.cycleChannel = ops.channel();
    EngineLog(ops.log) << "🔧 G74: " << static_cast<int>(g.points.size()) << " punti generati";
}

void buildGroovePoints(CycleOps& ops)
{
    auto& g = ops.cycles().g75;
    g.points.clear();
    g.index = 0;
    const EnginePoint tip = ops.tip();
    const EnginePoint offset = ops.workOffset();
    const double s = tip.x;
    const double z0 = tip.z;
    const double bottom = offset.x + *g.xTarget / 2.0;
    const double z1 = g.zTarget ? ops.machineZ(*g.zTarget, ops.configZSign()) : z0;
    const double p = g.p.value_or(2.0);
    const double retract = g.retract.value_or(0.3);
    const double q = g.q.value_or(0.0);
    const double d = z0 <= z1 ? 1.0 : -1.0;
    int n = 1;
    if (q > 0.001) {
        const double grooves = std::ceil(std::abs(z0 - z1) / q) + 1.0;
        n = grooves < 50.0 ? std::max(1, static_cast<int>(grooves)) : 50;
    }
    {
        EngineLog log(ops.log);
        log << "🔧 G75: " << n << " gole, peck=";
        log.real(p) << "mm, retract=";
        log.real(retract) << "mm";
    }
    // A peck of 0 never reaches the bottom: refuse it rather than loop.
    if (!(p > 0.0)) {
        ops.raiseCycleError("G75", "profondità di beccata non positiva (P)");
        return;
    }
    const double pecksPerGroove = s > bottom + 0.001 ? std::ceil((s - bottom) / p) : 0.0;
    if (!(pecksPerGroove * 2.0 * n + 2.0 * n <= kMaxCycleSteps)) {
        ops.raiseCycleError("G75", "troppe beccate (" + core::formatDouble(pecksPerGroove * n) + ")");
        return;
    }
    const double y = ops.machine.carrierPosition().y;
    // The last groove lands on the programmed end, also when the pitch does
    // not divide the span: Z-30 with Q4 from Z-20 ends at -30, not -32.
    const double span = std::abs(z1 - z0);
    const auto grooveZ = [&](int j) { return z0 + std::min(j * q, span) * d; };
    for (int j = 0; j < n; ++j) {
        const double e = grooveZ(j);
        double x = s;
        while (x > bottom + 0.001) {
            x = std::max(x - p, bottom);
            g.points.push_back({x, y, e});
            if (x > bottom + 0.001)
                g.points.push_back({x + retract, y, e});
        }
        g.points.push_back({s, y, e});
        if (j + 1 < n)
            g.points.push_back({s, y, grooveZ(j + 1)});
    }
    g.active = true;
    EngineLog(ops.log) << "🔧 G75: " << static_cast<int>(g.points.size()) << " punti sequenza generati";
}

// Block 1 (R alone): the retract every peck withdraws by.
void readPeckRetract(std::string_view cycle, const GCodeCommand& block, PeckGroup& g, CycleOps& ops)
{
    g.retract = std::abs(*block.r);
    EngineLog log(ops.log);
    log << "🔧 " << cycle << " Block1: R";
    log.real(*block.r) << " (ritiro=";
    log.real(*g.retract) << "mm)";
}

// Block 2: target, peck P and Q (implicit decimals), feed.
void readPeckTarget(std::string_view cycle, const GCodeCommand& block, PeckGroup& g, CycleOps& ops,
                    const std::pair<std::optional<double>, std::optional<double>>& target, double p, double q,
                    std::string_view zLabel)
{
    g.xTarget = target.first;
    g.zTarget = target.second;
    g.p = block.p ? readImplicitDecimal('P', block.raw, *block.p) : p;
    g.q = block.q ? readImplicitDecimal('Q', block.raw, *block.q) : q;
    // The channel's own feed: the sub-spindle's on channel 2.
    g.feed = block.f ? *block.f : ops.feedRate();
    EngineLog log(ops.log);
    log << "🔧 " << cycle << ": X";
    log.real(g.xTarget) << zLabel;
    log.real(g.zTarget) << " P";
    log.real(*g.p) << "mm Q";
    log.real(*g.q) << "mm F";
    log.real(*g.feed);
}

// The walk's next point, at the cycle's feed going in and rapid otherwise;
// false, with `done` logged, after the last.
bool movePeck(PeckGroup& g, CycleOps& ops, bool infeed, const char* done)
{
    if (infeed)
        ops.setCycleFeed(g.feed ? *g.feed : ops.feedRate());
    ops.moveTo(g.points[static_cast<std::size_t>(g.index)],
               infeed ? ToolPathType::feed : ToolPathType::rapid);
    ++g.index;
    if (g.index < static_cast<int>(g.points.size()))
        return true;
    g.active = false;
    EngineLog(ops.log) << done;
    return false;
}

}  // namespace

bool startFacePeckG74(const GCodeCommand& block, CycleOps& ops)
{
    auto& g = ops.cycles().g74;
    if (block.r && !block.z && !block.w && !block.p && !block.q) {
        readPeckRetract("G74", block, g, ops);
        return false;
    }
    const auto target = resolveCycleTarget(block, ops);
    if (!target.second)
        return false;
    readPeckTarget("G74", block, g, ops, target, 0.0, 5.0, " Z");
    if (!(*g.q > 0.0)) {
        ops.raiseCycleError("G74", "profondità di beccata non positiva (Q)");
        return true;
    }
    buildFacePeckPoints(ops);
    return true;
}

bool continueFacePeck(CycleOps& ops)
{
    auto& g = ops.cycles().g74;
    if (!g.walking())
        return false;
    const auto i = static_cast<std::size_t>(g.index);
    bool infeed = i == 0;
    if (!infeed) {
        const double dz = g.points[i].z - g.points[i - 1].z;
        infeed = std::abs(dz) > 0.001 && (dz > 0.0) == (g.zTarget.value_or(0.0) > 0.0);
    }
    return movePeck(g, ops, infeed, "✅ G74: Ciclo peck completato");
}

bool startGroovingG75(const GCodeCommand& block, CycleOps& ops)
{
    auto& g = ops.cycles().g75;
    if (block.r && !block.x && !block.u && !block.z && !block.w && !block.p) {
        readPeckRetract("G75", block, g, ops);
        return false;
    }
    const auto target = resolveCycleTarget(block, ops);
    if (!target.first)
        return false;
    readPeckTarget("G75", block, g, ops, target, 2.0, 0.0, "Ø Z");
    buildGroovePoints(ops);
    return true;
}

bool continueGrooving(CycleOps& ops)
{
    auto& g = ops.cycles().g75;
    if (!g.walking())
        return false;
    const auto i = static_cast<std::size_t>(g.index);
    const bool infeed = i == 0 || g.points[i].x < g.points[i - 1].x - 0.001;
    return movePeck(g, ops, infeed, "✅ G75: Ciclo gole completato");
}

}  // namespace dorvilex::lathe

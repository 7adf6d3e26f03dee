#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/cycles/CycleSupport.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

void startLiveTool(CycleOps& ops, bool clockwise, double speed)
{
    const bool second = ops.channel() == 2;
    const MachineAction action
        = second ? (clockwise ? MachineAction::liveTool2StartCw : MachineAction::liveTool2StartCcw)
                 : (clockwise ? MachineAction::liveToolStartCw : MachineAction::liveToolStartCcw);
    ops.machine.perform(action, std::clamp(speed, 0.0, 12000.0));
}

void stopLiveTool(CycleOps& ops)
{
    ops.machine.perform(ops.channel() == 2 ? MachineAction::liveTool2Stop : MachineAction::mainLiveToolOff);
}

// R level and bottom of an axial cycle along Z.
double axialLevel(const CycleOps& ops, double programZ) { return ops.machineZ(programZ, ops.axisSign('Z')); }

// A radial level along X from a programmed diameter.
double radialLevel(const CycleOps& ops, double diameter)
{
    return ops.workOffset().x + diameter * ops.axisSign('X') / 2.0;
}

// In from the R level (where the tool stands without one) to the bottom and
// back out, along Z, or along X from diameters for the radial cycles; no
// approach move when the tool already stands at the R level.
struct InAndOut {
    double level;
    int wayOut;  // the index of the first point out
};

InAndOut walkInAndOut(std::vector<EnginePoint>& points, CycleOps& ops, const std::optional<double>& rPlane,
                      double bottom, bool radial)
{
    const EnginePoint tip = ops.tip();
    const double y = ops.machine.carrierPosition().y;
    const double from = radial ? tip.x : tip.z;
    const auto levelOf = [&](double v) { return radial ? radialLevel(ops, v) : axialLevel(ops, v); };
    const auto at = [&](double v) { return radial ? EnginePoint{v, y, tip.z} : EnginePoint{tip.x, y, v}; };
    const double level = rPlane ? levelOf(*rPlane) : from;
    points.clear();
    if (std::abs(level - from) > 0.001)
        points.push_back(at(level));
    points.push_back(at(levelOf(bottom)));
    const int wayOut = static_cast<int>(points.size());
    points.push_back(at(level));
    return {level, wayOut};
}

// Block 1 of a hole cycle, its R plane alone: kept for block 2. The
// radial cycles add a `note` that their plane is an X diameter.
void keepPlane(std::optional<double>& plane, const GCodeCommand& block, CycleOps& ops, const char* cycle,
               const char* note = "")
{
    plane = block.r;
    (EngineLog(ops.log) << "🔧 " << cycle << " Block1: R").real(*block.r) << note;
}

// The bottom of a hole: the X target of a radial cycle, the Z one of an
// axial cycle; none when the block has none.
std::optional<double> cycleTarget(const GCodeCommand& block, const CycleOps& ops, bool radial)
{
    const auto [x, z] = resolveCycleTarget(block, ops);
    return radial ? x : z;
}

// Block 2 of G85 or G89: its R plane and feed, then the walk to `bottom`.
void armBore(const GCodeCommand& block, CycleOps& ops, double bottom, bool radial)
{
    auto& g = ops.cycles().bore;
    if (block.r)
        g.rPlane = block.r;
    if (block.f)
        ops.setCycleFeed(*block.f);
    walkInAndOut(g.points, ops, g.rPlane, bottom, radial);
    g.index = 0;
    g.active = true;
    ops.state.cycleChannel = ops.channel();
}

}  // namespace

bool runDrillG81(const GCodeCommand& block, CycleOps& ops)
{
    if (!block.z)
        return false;
    const int sZ = ops.configZSign();
    const EnginePoint tip = ops.tip();
    const double rLevel = block.r ? ops.machineZ(*block.r, sZ) : tip.z;
    const double bottom = ops.machineZ(*block.z, sZ);
    if (block.f)
        ops.setCycleFeed(*block.f);
    const double y = ops.machine.carrierPosition().y;
    auto& s = ops.state;
    s.singlePassMoves.assign({{tip.x, y, rLevel}, {tip.x, y, bottom}, {tip.x, y, rLevel}});
    s.singlePassMotions.assign({ToolPathType::rapid, ToolPathType::feed, ToolPathType::rapid});
    s.hasSinglePassMoves = true;
    s.singlePassIndex = 0;
    s.cycleChannel = s.channel;
    (EngineLog(ops.log) << "✅ G81: Foratura semplice Z=").real(*block.z) << " completata";
    return true;
}

bool startPeckDrillG83(const GCodeCommand& block, CycleOps& ops)
{
    auto& g = ops.cycles().g83;
    if (block.r && !block.z && !block.w) {
        keepPlane(g.rPlane, block, ops, "G83");
        return false;
    }
    const auto z = cycleTarget(block, ops, false);
    if (!z)
        return false;
    g.zTarget = z;
    g.peck = block.q ? readImplicitDecimal('Q', block.raw, *block.q) : 5.0;
    if (block.r)
        g.rPlane = block.r;
    const EnginePoint tip = ops.tip();
    const double u = g.rPlane ? axialLevel(ops, *g.rPlane) : tip.z;
    const double v = axialLevel(ops, *z);
    const double depth = std::abs(v - u);
    if (depth < 0.001) {
        EngineLog(ops.log) << "⚠️ G83: profondita nulla, skip";
        return false;
    }
    const double peck = *g.peck;
    if (!(peck > 0.0)) {
        ops.raiseCycleError("G83", "profondità di beccata non positiva (Q)");
        return true;
    }
    const long long n = peck > 0.001 ? ceilStepCount(depth, peck) : 1;
    if (n * 3 > kMaxCycleSteps) {
        ops.raiseCycleError("G83", "troppe beccate (" + std::to_string(n) + ")");
        return true;
    }
    const double d = u < v ? 1.0 : -1.0;
    const double y = ops.machine.carrierPosition().y;
    g.points.clear();
    g.rapid.clear();
    const auto add = [&](double at, bool rapid) {
        g.points.push_back({tip.x, y, at});
        g.rapid.push_back(rapid);
    };
    for (long long j = 0; j < n; ++j) {
        const double e = std::min(static_cast<double>(j + 1) * peck, depth);
        if (j > 0) {
            const double reached = std::min(static_cast<double>(j) * peck, depth);
            if (reached - 0.5 > 0.001)
                add(u + (reached - 0.5) * d, true);
        }
        add(u + e * d, false);
        add(u, false);
    }
    g.index = 0;
    g.active = true;
    ops.state.cycleChannel = ops.channel();
    EngineLog log(ops.log);
    log << "🔧 G83: " << static_cast<int>(n) << " peck, peckZ=";
    log.real(peck) << "mm, ritiro completo a Z=";
    log.real(g.rPlane);
    return true;
}

bool continuePeckDrill(CycleOps& ops)
{
    auto& g = ops.cycles().g83;
    if (!g.walking()) {
        g.rapid.clear();
        return false;
    }
    const auto i = static_cast<std::size_t>(g.index);
    ToolPathType kind = ToolPathType::rapid;
    if (i == 0) {
        kind = g.rapid[0] ? ToolPathType::rapid : ToolPathType::feed;
    } else {
        const double dz = g.points[i].z - g.points[i - 1].z;
        if (std::abs(dz) > 0.001 && g.zTarget) {
            const bool infeed = *g.zTarget < 0.0 ? dz < 0.0 : dz > 0.0;
            if (infeed)
                kind = g.rapid[i] ? ToolPathType::rapid : ToolPathType::feed;
        }
    }
    ops.moveTo(g.points[i], kind);
    ++g.index;
    if (g.index < static_cast<int>(g.points.size()))
        return true;
    g.active = false;
    EngineLog(ops.log) << "✅ G83: Foratura profonda completata";
    return false;
}

namespace {

void armTap(CycleOps& ops, const std::optional<double>& f)
{
    auto& g = ops.cycles().tap;
    g.index = 0;
    g.active = true;
    g.goingIn = false;
    ops.state.cycleChannel = ops.channel();
    if (f)
        ops.setCycleFeed(*f);
}

}  // namespace

bool startTapG84(const GCodeCommand& block, CycleOps& ops)
{
    auto& g = ops.cycles().tap;
    if (block.r && !block.z && !block.w && !block.x && !block.u) {
        keepPlane(g.rPlane, block, ops, "G84");
        return false;
    }
    if (block.x && !block.z) {
        EngineLog(ops.log) << "⚠️ G84 X senza Z: per la maschiatura radiale usare G88";
        return true;
    }
    const auto z = cycleTarget(block, ops, false);
    if (!z)
        return false;
    g.target = z;
    g.pitch = block.f;
    if (block.r)
        g.rPlane = block.r;
    const InAndOut walk = walkInAndOut(g.points, ops, g.rPlane, *z, false);
    g.startZ = walk.level;
    g.reversalIndex = walk.wayOut;
    g.radial = false;
    armTap(ops, block.f);
    EngineLog log(ops.log);
    log << "🔧 G84: Maschiatura Z=";
    log.real(*z) << " F=";
    log.real(block.f);
    return true;
}

bool startRadialTapG88(const GCodeCommand& block, CycleOps& ops)
{
    auto& g = ops.cycles().tap;
    if (block.r && !block.x && !block.u) {
        keepPlane(g.rPlane, block, ops, "G88", " (piano ritiro X diametrale)");
        return false;
    }
    const auto x = cycleTarget(block, ops, true);
    if (!x)
        return false;
    g.target = x;
    g.pitch = block.f;
    if (block.r)
        g.rPlane = block.r;
    g.reversalIndex = walkInAndOut(g.points, ops, g.rPlane, *x, true).wayOut;
    g.radial = true;
    armTap(ops, block.f);
    EngineLog log(ops.log);
    log << "🔧 G88 RADIALE: X=";
    log.real(block.x);
    log << " R=";
    log.real(g.rPlane);
    log << " F=";
    log.real(block.f);
    return true;
}

namespace {

void cutTappedThread(CycleOps& ops, const EnginePoint& tip)
{
    const auto& g = ops.cycles().tap;
    if (g.radial)
        return;
    const EngineTool tool = ops.machine.currentTool();
    const double pitch = g.pitch.value_or(tool.threadPitch);
    const double diameter = tool.drillDiameter > 0.0 ? tool.drillDiameter : 8.0;
    const double reached = std::abs(tip.z - g.startZ.value_or(0.0));
    if (std::abs(tip.x) <= 20.0 && pitch > 0.0 && reached > 0.5 * pitch)
        ops.machine.cutTappedThread({0.541 * pitch, reached, diameter, pitch, 0.0});
}

}  // namespace

bool continueTap(CycleOps& ops)
{
    auto& g = ops.cycles().tap;
    if (!g.walking()) {
        g.goingIn = false;
        return false;
    }
    const int count = static_cast<int>(g.points.size());
    const int reversal = g.reversalIndex.value_or(count);
    const EnginePoint tip = ops.tip();
    while (true) {
        const int i = g.index;
        if (i == 0)
            g.goingIn = true;
        // At the bottom, once: the tapped thread reaches its full depth, then
        // the driven tool turns back for the way out (a second visit of the
        // point only finds it reached).
        if (i == reversal && g.goingIn) {
            g.goingIn = false;
            cutTappedThread(ops, tip);
            const double speed = ops.machine.liveToolSpeed(ops.channel());
            startLiveTool(ops, !ops.machine.liveToolClockwise(ops.channel()), speed > 0.0 ? speed : 1000.0);
        }
        const EnginePoint& point = g.points[static_cast<std::size_t>(i)];
        ops.moveTo(point, ToolPathType::feed);
        if (std::hypot(tip.x - point.x, tip.z - point.z) <= 0.05) {
            ++g.index;
            if (g.index < count)
                continue;
        }
        break;
    }
    if (g.index < count)
        return true;
    stopLiveTool(ops);
    g.active = false;
    EngineLog(ops.log) << "✅ G84: Maschiatura completata";
    return false;
}

bool startBoreG85(const GCodeCommand& block, CycleOps& ops)
{
    auto& g = ops.cycles().bore;
    if (block.x && !block.z) {
        EngineLog(ops.log) << "⚠️ G85 X senza Z: per l'alesatura radiale usare G89";
        return true;
    }
    if (block.r && !block.z && !block.w) {
        keepPlane(g.rPlane, block, ops, "G85");
        return false;
    }
    const auto z = cycleTarget(block, ops, false);
    if (!z)
        return false;
    armBore(block, ops, *z, false);
    (EngineLog(ops.log) << "🔧 G85: alesatura Z=").real(*z) << " (feed in entrata e in uscita)";
    return true;
}

bool startRadialBoreG89(const GCodeCommand& block, CycleOps& ops)
{
    auto& g = ops.cycles().bore;
    if (block.z && !block.x) {
        EngineLog(ops.log) << "⚠️ G89 Z senza X: per l'alesatura assiale usare G85";
        return true;
    }
    if (block.r && !block.x && !block.u) {
        keepPlane(g.rPlane, block, ops, "G89", " (piano ritiro X diametrale)");
        return false;
    }
    const auto x = cycleTarget(block, ops, true);
    if (!x)
        return false;
    armBore(block, ops, *x, true);
    EngineLog log(ops.log);
    log << "🔧 G89 RADIALE: X=";
    log.real(block.x);
    log << " R=";
    log.real(g.rPlane);
    log << " (feed in entrata e in uscita)";
    return true;
}

bool continueBore(CycleOps& ops)
{
    auto& g = ops.cycles().bore;
    if (!g.walking())
        return false;
    if (g.index < static_cast<int>(g.points.size())) {
        const bool approach = g.points.size() == 3 && g.index == 0;
        ops.moveTo(g.points[static_cast<std::size_t>(g.index++)],
                   approach ? ToolPathType::rapid : ToolPathType::feed);
        return true;
    }
    g.active = false;
    EngineLog(ops.log) << "✅ G85: Alesatura completata";
    return false;
}

}  // namespace dorvilex::lathe

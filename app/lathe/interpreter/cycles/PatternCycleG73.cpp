#include "app/dialects/iso/WordValue.h"
#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/LatheInterpreter.h"
#include "app/lathe/interpreter/cycles/CycleSupport.h"
#include "app/lathe/interpreter/cycles/ProfileExtraction.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

void storeReliefs(const GCodeCommand& block, G73Group& g)
{
    g.allowanceX = block.u ? *block.u / 2.0 : 0.0;
    g.allowanceZ = block.w ? *block.w : 0.0;
}

EnginePoint machinePoint(CycleOps& ops, double xDiameter, double z)
{
    const EnginePoint offset = ops.workOffset();
    return {xDiameter / 2.0 + offset.x, ops.machine.carrierPosition().y,
            offset.z + z * ops.configZSign() + ops.slide()};
}

void endCycle(CycleOps& ops, const char* text)
{
    auto& g = ops.cycles().g73;
    const std::optional<int> q = g.q;
    g.reset();
    if (q)
        ops.state.skipAfterLabel = *q;
    EngineLog(ops.log) << text;
}

}  // namespace

bool startPatternCycleG73(const GCodeCommand& block, CycleOps& ops, ProfileBlockSource* source)
{
    auto& g = ops.cycles().g73;
    if (block.r && !block.p && !block.q) {
        storeReliefs(block, g);
        g.repetitions = std::clamp(dialects::wordAsInt(*block.r), 1, 50);
        EngineLog log(ops.log);
        log << "🔧 G73 Block1: U";
        log.real(block.u) << " W";
        log.real(block.w) << " R";
        log.real(*block.r);
        return false;
    }
    if (!block.p || !block.q)
        return false;
    // After a block 1 the U and W of block 2 are the finishing allowance, as
    // for G71: the last repetition stops there and leaves it for G70.
    // Without one they are the reliefs.
    double finishX = 0.0;
    double finishZ = 0.0;
    if (!g.repetitions) {
        g.repetitions = 3;
        storeReliefs(block, g);
    } else {
        finishX = block.u ? readImplicitDecimal('U', block.raw, *block.u) : 0.0;
        finishZ = block.w ? readImplicitDecimal('W', block.raw, *block.w) : 0.0;
    }
    g.p = dialects::wordAsInt(*block.p);
    g.q = dialects::wordAsInt(*block.q);
    g.feed = block.f ? *block.f : ops.feedRate();
    g.profileBlocks.clear();
    if (source) {
        reportMissingProfileLabel("G73", *g.p, *g.q, *source, ops);
        try {
            g.profileBlocks = source->profileBlocks(*g.p, *g.q, ops.channel());
        } catch (const std::exception&) {
            g.profileBlocks.clear();
        }
        resolveProfileCorners(g.profileBlocks, ops);
    }
    if (g.profileBlocks.empty()) {
        EngineLog(ops.log) << "⚠️ G73: Profilo vuoto";
        return false;
    }
    // The tool's position in program terms (X a diameter), the inverse of
    // machinePoint: the readout's own frame differs from the work frame.
    const EnginePoint tip = ops.tip();
    const EnginePoint offset = ops.workOffset();
    const EnginePoint start{(tip.x - offset.x) * 2.0, 0.0,
                            (tip.z - offset.z - ops.slide()) * ops.configZSign()};
    g.profile = profilePointsFromBlocks(g.profileBlocks, start.x, start.z);
    if (finishX != 0.0 || finishZ != 0.0) {
        for (CycleProfilePoint& point : g.profile) {
            point.x += finishX;
            point.z += finishZ;
        }
        EngineLog log(ops.log);
        log << "🔧 G73 Block2: sovrametallo di finitura U";
        log.real(finishX) << " W";
        log.real(finishZ);
    }
    const double du = std::abs(g.allowanceX.value_or(0.0));
    const double dw = std::abs(g.allowanceZ.value_or(0.0));
    g.offsets = patternPassOffsets(*g.repetitions, du, dw);
    g.entryDiameter = patternEntryDiameter(g.profile, 2.0 * ops.machine.workpieceRadius(), du);
    g.running = true;
    g.repetitionIndex = 0;
    g.step = 0;
    g.returnX = start.x;
    g.returnZ = start.z;
    EngineLog log(ops.log);
    log << "🔧 G73: " << *g.repetitions << " ripetizioni, scostamenti [";
    for (std::size_t i = 0; i < g.offsets.size(); ++i) {
        log << (i ? ", (" : "(");
        log.real(g.offsets[i].dX) << ", ";
        log.real(g.offsets[i].dZ) << ")";
    }
    log << "], si entra da Ø";
    log.fixed(g.entryDiameter, 2) << ", ritorno a Ø";
    log.fixed(start.x, 2) << " Z";
    log.fixed(start.z, 2);
    return true;
}

bool continuePatternCycleG73(CycleOps& ops)
{
    auto& g = ops.cycles().g73;
    const int n = static_cast<int>(g.offsets.size());
    if (g.profile.empty() || n == 0 || !(g.repetitionIndex < n || g.step == 4)) {
        endCycle(ops, "✅ G73: Ciclo a ricalco completato");
        return false;
    }
    const PatternPassOffset& offset = g.offsets[static_cast<std::size_t>(std::min(g.repetitionIndex, n - 1))];
    // The repetition's points, shifted by its relief (X doubled: a diameter).
    const auto shifted = [&](std::size_t i) {
        const CycleProfilePoint& p = g.profile[i];
        return CycleProfilePoint{p.x + 2.0 * offset.dX, p.z + offset.dZ, p.motion};
    };
    const CycleProfilePoint first = shifted(0);
    const CycleProfilePoint last = shifted(g.profile.size() - 1);
    const double e = g.entryDiameter;
    switch (g.step) {
    case 0: {
        ops.moveTo(machinePoint(ops, e, first.z), ToolPathType::rapid);
        EngineLog log(ops.log);
        log << "🔧 G73 ripetizione " << g.repetitionIndex + 1 << "/" << n << ": fuori a Ø";
        log.fixed(e, 2) << ", Z";
        log.fixed(first.z, 2);
        g.step = 1;
        return true;
    }
    case 1:
        ops.moveTo(machinePoint(ops, first.x, first.z),
                   first.motion == 0 ? ToolPathType::rapid : ToolPathType::feed);
        g.step = 2;
        return true;
    case 2:
        if (!g.hasMachinePoints) {
            ops.setCycleFeed(g.feed ? *g.feed : ops.feedRate());
            g.machinePoints.clear();
            for (std::size_t i = 1; i < g.profile.size(); ++i) {
                const CycleProfilePoint p = shifted(i);
                g.machinePoints.push_back(machinePoint(ops, p.x, p.z));
            }
            g.hasMachinePoints = true;
            g.pointIndex = 0;
        }
        if (g.pointIndex < static_cast<int>(g.machinePoints.size())) {
            // Arcs run as chords, rapids as feeds: the copy is cut.
            ops.moveTo(g.machinePoints[static_cast<std::size_t>(g.pointIndex++)], ToolPathType::feed);
            if (g.pointIndex < static_cast<int>(g.machinePoints.size()))
                return true;
        }
        g.machinePoints.clear();
        g.hasMachinePoints = false;
        g.pointIndex = 0;
        g.step = 3;
        return true;
    case 3:
        ops.moveTo(machinePoint(ops, e, last.z), ToolPathType::rapid);
        ++g.repetitionIndex;
        g.step = g.repetitionIndex < n ? 0 : 4;
        return true;
    case 4:
        ops.moveTo(machinePoint(ops, g.returnX, g.returnZ), ToolPathType::rapid);
        endCycle(ops, "✅ G73: Ciclo a ricalco completato, utensile al punto di partenza");
        return false;
    default:
        g.step = 0;
        return true;
    }
}

}  // namespace dorvilex::lathe

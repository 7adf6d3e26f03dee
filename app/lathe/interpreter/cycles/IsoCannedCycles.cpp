#include "app/lathe/interpreter/cycles/IsoCannedCycles.h"

#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/cycles/CycleSupport.h"

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

InterpreterResult resultOf(bool more)
{
    return more ? InterpreterResult::waiting : InterpreterResult::continue_;
}

}  // namespace

IsoCannedCycles::IsoCannedCycles(IsoLatheInterpreter* engine) : m_engine(engine) { m_log.reserve(256); }

std::optional<InterpreterResult> IsoCannedCycles::continueRunning(const GCodeCommand&, LatheMachine& machine,
                                                                  LatheChannelState& state, int channel,
                                                                  ProfileBlockSource*)
{
    CycleOps ops{machine, state, m_engine, m_log};
    CannedCycleState& c = state.cycles;
    const bool own = state.cycleChannel == channel;
    if (state.threadPassDepths)
        return resultOf(continueThreadPasses(ops));
    if (c.g71.running)
        return resultOf(continueRoughingCycleG71(ops));
    if (c.g72.running)
        return resultOf(continueFacingCycleG72(ops));
    if (c.g75.active)
        return resultOf(continueGrooving(ops));
    if (c.g74.active && own)
        return resultOf(continueFacePeck(ops));
    if (c.g83.active && own)
        return resultOf(continuePeckDrill(ops));
    if (c.bore.active && own)
        return resultOf(continueBore(ops));
    if (c.tap.active && own)
        return resultOf(continueTap(ops));
    if (c.g73.running)
        return resultOf(continuePatternCycleG73(ops));
    if (c.g70.running)
        return resultOf(continueFinishingCycleG70(ops));
    return std::nullopt;
}

bool IsoCannedCycles::start(int gCode, const GCodeCommand& block, LatheMachine& machine,
                            LatheChannelState& state, int, ProfileBlockSource* profiles)
{
    CycleOps ops{machine, state, m_engine, m_log};
    const int line = ops.line();
    // The U and W of G70-G73 are depths, allowances and reliefs, never a
    // move: a parameter block or a refused one must leave the tool in place.
    switch (gCode) {
    case 70:
        ops.raise(checkG70Block(block, line, machine));
        startFinishingCycleG70(block, ops, profiles);
        return true;
    case 71:
        ops.raise(checkG71Block(block, state, line, machine));
        startRoughingCycleG71(block, ops, profiles);
        return true;
    case 72:
        ops.raise(checkG72Block(block, state, line, machine));
        startFacingCycleG72(block, ops, profiles);
        return true;
    case 73:
        ops.raise(checkG73Block(block, line, machine));
        startPatternCycleG73(block, ops, profiles);
        return true;
    case 74:
        ops.raise(checkG74Block(block, line, machine));
        return startFacePeckG74(block, ops);
    case 75:
        ops.raise(checkG75Block(block, line, machine));
        return startGroovingG75(block, ops);
    case 76:
        ops.raise(checkG76Block(block, line, machine));
        return startThreadCycleG76(block, ops);
    case 81:
        return runDrillG81(block, ops);
    case 83:
        ops.raise(checkG83Block(block, line, machine));
        return startPeckDrillG83(block, ops);
    case 84:
        ops.raise(checkG84Block(block, line, machine));
        return startTapG84(block, ops);
    case 85:
        ops.raise(checkG85Block(block, line, machine));
        return startBoreG85(block, ops);
    case 88:
        ops.raise(checkG88Block(block, line, machine));
        return startRadialTapG88(block, ops);
    case 89:
        ops.raise(checkG89Block(block, line, machine));
        return startRadialBoreG89(block, ops);
    default:
        return false;
    }
}

bool IsoCannedCycles::isWaiting(const LatheChannelState& state, int channel) const
{
    // Every cycle keeps its own line on both channels: one that handed its
    // steps to the next line would swallow that line's block. G73 alone
    // runs during the profile lines that its end skips.
    const CannedCycleState& c = state.cycles;
    const bool own = state.cycleChannel == channel;
    return c.g71.running || c.g72.running || c.g75.active || c.g70.running
           || (own && (c.g74.active || c.g83.active || c.bore.active || c.tap.active));
}

void IsoCannedCycles::cancel(LatheChannelState& state)
{
    CannedCycleState& c = state.cycles;
    const auto cancelled
        = [this](const char* cycle) { EngineLog(m_log) << "🔄 G80: Ciclo " << cycle << " annullato"; };
    if (c.g74.active) {
        c.g74.reset();
        cancelled("G74");
    }
    if (c.g75.active) {
        c.g75.reset();
        cancelled("G75");
    }
    if (c.g83.active) {
        c.g83.reset();
        cancelled("G83");
    }
    if (c.tap.active) {
        c.tap.reset();
        cancelled("G84");
    }
    if (c.g71.running) {
        c.g71.reset();
        state.resetArc();
        cancelled("G71");
    }
    if (c.g72.running) {
        c.g72.reset();
        cancelled("G72");
    }
    if (c.g73.running) {
        c.g73.reset();
        cancelled("G73");
    }
    if (c.g70.running) {
        c.g70.reset();
        cancelled("G70");
    }
}

}  // namespace dorvilex::lathe

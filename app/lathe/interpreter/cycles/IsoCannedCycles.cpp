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

// The cycles that check their block, then start from the block alone.
struct PointCycle {
    int gCode;
    std::vector<EngineAlarm> (*check)(const GCodeCommand& block, int line, const LatheMachine& machine);
    bool (*start)(const GCodeCommand& block, CycleOps& ops);
};

constexpr PointCycle kPointCycles[] = {
    {74, checkG74Block, startFacePeckG74},    {75, checkG75Block, startGroovingG75},
    {76, checkG76Block, startThreadCycleG76}, {83, checkG83Block, startPeckDrillG83},
    {84, checkG84Block, startTapG84},         {85, checkG85Block, startBoreG85},
    {88, checkG88Block, startRadialTapG88},   {89, checkG89Block, startRadialBoreG89},
};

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
    case 81:
        return runDrillG81(block, ops);
    default:
        for (const PointCycle& cycle : kPointCycles) {
            if (cycle.gCode == gCode) {
                ops.raise(cycle.check(block, line, machine));
                return cycle.start(block, ops);
            }
        }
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
    // Resets a live cycle's group and says so; true when it was live.
    const auto cancelled = [this](bool live, auto& group, const char* cycle) {
        if (!live)
            return false;
        group.reset();
        EngineLog(m_log) << "🔄 G80: Ciclo " << cycle << " annullato";
        return true;
    };
    cancelled(c.g74.active, c.g74, "G74");
    cancelled(c.g75.active, c.g75, "G75");
    cancelled(c.g83.active, c.g83, "G83");
    cancelled(c.tap.active, c.tap, "G84");
    if (cancelled(c.g71.running, c.g71, "G71"))
        state.resetArc();
    cancelled(c.g72.running, c.g72, "G72");
    cancelled(c.g73.running, c.g73, "G73");
    cancelled(c.g70.running, c.g70, "G70");
}

}  // namespace dorvilex::lathe

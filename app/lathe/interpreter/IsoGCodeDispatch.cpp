#include "app/lathe/interpreter/IsoLatheInterpreter.h"

#include "app/dialects/iso/WordValue.h"
#include "app/lathe/interpreter/EngineLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

// Whole G numbers below 128 as the two words of GCodeSet's bits.
struct GCodeMask {
    std::uint64_t bits[2] = {0, 0};
};
template <std::size_t N>
constexpr GCodeMask gCodeMask(const int (&codes)[N])
{
    GCodeMask mask;
    for (const int g : codes)
        mask.bits[static_cast<std::size_t>(g >> 6)] |= std::uint64_t{1} << (g & 63);
    return mask;
}

// G codes that end a modal single-pass cycle.
constexpr int kSinglePassCancelCodes[] = {0, 1, 2, 3, 32, 33, 70, 71, 72, 73, 74, 75, 76, 80};
constexpr GCodeMask kSinglePassCancel = gCodeMask(kSinglePassCancelCodes);
// The motion codes nearly every block of a program holds alone.
constexpr int kMotionCodeList[] = {0, 1, 2, 3};
constexpr GCodeMask kMotionCodes = gCodeMask(kMotionCodeList);

// The block's whole G numbers below 128 as bits, so that the dispatch's
// fifty-odd questions do not each scan the list; others ask the block.
class GCodeSet {
public:
    explicit GCodeSet(const GCodeCommand& block) : m_block(block)
    {
        for (double g : block.gCodes) {
            if (const int i = index(g); i >= 0)
                m_bits[static_cast<std::size_t>(i >> 6)] |= std::uint64_t{1} << (i & 63);
            else
                m_unindexed = true;
        }
    }
    bool has(double g) const
    {
        const int i = index(g);
        if (i < 0)
            return m_unindexed && m_block.hasG(g);
        return (m_bits[static_cast<std::size_t>(i >> 6)] >> (i & 63)) & 1u;
    }
    // A whole number asked as one (the cycle tables, G54 … G59): no rounding test.
    bool has(int g) const
    {
        if (g < 0 || g >= 128)
            return m_unindexed && m_block.hasG(g);
        return (m_bits[static_cast<std::size_t>(g >> 6)] >> (g & 63)) & 1u;
    }
    // A code outside `mask`.
    bool hasOtherThan(const GCodeMask& mask) const
    {
        return m_unindexed || (m_bits[0] & ~mask.bits[0]) != 0 || (m_bits[1] & ~mask.bits[1]) != 0;
    }
    // Any of the codes of `mask`: one test, not a question each.
    bool hasAny(const GCodeMask& mask) const
    {
        return ((m_bits[0] & mask.bits[0]) | (m_bits[1] & mask.bits[1])) != 0;
    }

private:
    static int index(double g)
    {
        return g >= 0.0 && g < 128.0 && g == std::floor(g) ? static_cast<int>(g) : -1;
    }

    const GCodeCommand& m_block;
    std::uint64_t m_bits[2] = {0, 0};
    // A code that is no whole number below 128 (G68.1, G900): only then is the block asked.
    bool m_unindexed = false;
};

}  // namespace

int IsoLatheInterpreter::selectSinglePassCycle(const GCodeCommand& block, LatheMachine& machine,
                                               LatheChannelState& state)
{
    const GCodeSet codes(block);
    const bool axisWord = block.x || block.u || block.z || block.w;
    std::optional<int> named;
    if (axisWord) {
        if (codes.has(92))
            named = 92;
        else if (codes.has(90))
            named = 90;
        else if (codes.has(94))
            named = 94;
    }
    const bool cancels = codes.hasAny(kSinglePassCancel);
    if (state.singlePassCycle && cancels && !named)
        state.resetSinglePass();
    std::optional<int> cycle = named;
    if (!cycle && axisWord && !cancels && state.singlePassCycle)
        cycle = static_cast<int>(*state.singlePassCycle);
    if (!cycle)
        return 0;
    startSinglePassCycle(block, machine, state, *cycle);
    return *cycle;
}

void IsoLatheInterpreter::startSinglePassCycle(const GCodeCommand& block, LatheMachine& machine,
                                               LatheChannelState& state, int gNumber)
{
    const int channel = state.channel;
    const int line = state.programLine();
    const EnginePoint tip = machine.toolTip();
    const EnginePoint offset = machine.activeWorkOffset();
    const double sX = machine.axisSign(channel, 'X');
    const double sZ = machine.axisSign(channel, 'Z');
    const double slide = machine.slide();

    std::optional<double> x = block.x;
    if (!x && block.u)
        x = *block.u + (tip.x - offset.x) * 2.0 * sX;
    std::optional<double> z = block.z;
    if (!z && block.w)
        z = *block.w + (tip.z - offset.z - slide) * sZ;
    std::optional<double> f = block.f;
    std::optional<double> r = block.r;
    const bool sameCycle = state.singlePassCycle && static_cast<int>(*state.singlePassCycle) == gNumber;
    if (sameCycle) {
        if (!x)
            x = state.singlePassX;
        if (!z)
            z = state.singlePassZ;
        if (!f)
            f = state.singlePassF;
        if (!r)
            r = state.singlePassR;
    }
    const double taper = r.value_or(0.0);

    std::vector<EngineAlarm> alarms;
    std::string cycleName = "G";
    EngineLog::appendInt(cycleName, gNumber);
    if (!x)
        alarms.push_back(missingParameterAlarm(machine.translate("lathe.gv_xTarget"), cycleName, line));
    if (!z)
        alarms.push_back(missingParameterAlarm(machine.translate("lathe.gv_zTarget"), cycleName, line));
    if (gNumber == 92 && !f)
        alarms.push_back(missingParameterAlarm(machine.translate("lathe.gv_fPitch"), "G92", line));
    if (!alarms.empty()) {
        reportAlarms(machine, alarms);
        return;
    }

    if (!sameCycle)
        state.threadCrestCache.reset();
    state.singlePassCycle = static_cast<SinglePassCycle>(gNumber);
    state.singlePassX = x;
    state.singlePassZ = z;
    state.singlePassR = taper;
    state.singlePassF = f;
    state.cycleChannel = channel;

    if (gNumber == 92) {
        startThreadCycleG92(machine, state, *x, *z, taper, *f);
        return;
    }
    if (f)
        setCycleFeed(machine, channel, *f);
    const double y = machine.carrierPosition().y;
    const EnginePoint end{offset.x + *x * sX / 2.0, y, offset.z + *z * sZ + slide};
    EnginePoint first;
    EnginePoint third;
    if (gNumber == 90) {
        first = {offset.x + (*x + 2.0 * taper) * sX / 2.0, y, tip.z};
        third = {tip.x, y, end.z};
    } else {
        first = {tip.x, y, offset.z + (*z + taper) * sZ + slide};
        third = {end.x, y, tip.z};
    }
    state.singlePassMoves.assign({first, end, third, {tip.x, y, tip.z}});
    state.singlePassMotions.assign(
        {ToolPathType::rapid, ToolPathType::feed, ToolPathType::feed, ToolPathType::rapid});
    state.hasSinglePassMoves = true;
    state.singlePassIndex = 0;

    EngineLog log(m_log);
    log << "🔧 G" << gNumber << " (sistema A): X";
    log.real(*x) << " Z";
    log.real(*z) << " R";
    log.real(taper) << " F";
    if (f)
        log.real(*f);
    else
        log << "null";
}

void IsoLatheInterpreter::startThreadCycleG92(LatheMachine& machine, LatheChannelState& state, double x,
                                              double z, double r, double f)
{
    const EnginePoint tip = machine.toolTip();
    const EnginePoint offset = machine.activeWorkOffset();
    const bool internal = machine.currentTool().threadingInternal;
    const double endZ = offset.z + z * machine.axisSign(state.channel, 'Z') + machine.slide();

    // R: the pass's radius at its start less the one at its end, so the
    // crests and roots follow the cone; measured crests are those at the end.
    const double taper = std::isfinite(r) ? r : 0.0;
    double crest = 0.0;
    if (state.threadCrestCache) {
        crest = *state.threadCrestCache;
    } else {
        // The diameter turned for the thread, read along it from its start:
        // at its end a relief groove may lie, and the last half millimetre
        // may reach a shoulder's face.
        const double from = machine.stockZ(tip.z);
        const double end = machine.stockZ(endZ);
        double to = end;
        if (std::abs(to - from) > 1.0)
            to += to < from ? 0.5 : -0.5;
        const double slope = taper != 0.0 && std::abs(end - from) > 1e-9 ? -taper / (end - from) : 0.0;
        crest = machine.stockCrestRadius(from, to, internal, slope) - (slope != 0.0 ? taper : 0.0);
        // All passes of one modal G92 are measured from the first crest.
        state.threadCrestCache = crest;
    }
    const double fullDepth = 0.6134 * f;
    const double passDepth
        = std::clamp(internal ? x / 2.0 - crest : crest - x / 2.0, 0.001, std::max(fullDepth, 0.001));

    state.threadPassDepths = std::vector<double>{passDepth};
    state.threadPassIndex = 0;
    state.threadPhase = 1;
    if (!state.threadFinishingPasses)
        state.threadFinishingPasses = 1;
    if (!state.threadAngle)
        state.threadAngle = 60;
    state.threadStartZ = tip.z;
    state.threadEndZ = endZ;
    state.threadRetractX = tip.x;
    state.threadWorkOffsetX = offset.x;
    state.threadCrestRadius = internal ? crest + fullDepth : crest;
    state.threadCycleHeight = fullDepth;
    state.threadCycleLead = f;
    state.threadMajorDiameter = 2.0 * state.threadCrestRadius;
    state.threadTaper = taper;
    state.threadInternal = internal;

    EngineLog log(m_log);
    log << "🔩 G92 (sistema A): X";
    log.real(x) << " Z";
    log.real(z) << " F";
    log.real(f) << " → passata a ";
    log.fixed(passDepth, 3) << " mm dalla cresta r=";
    log.fixed(crest, 3);
}

bool IsoLatheInterpreter::setWorkOffsetG10(const GCodeCommand& block, LatheMachine& machine, int channel)
{
    if (block.l != 2 || !block.p || *block.p < 1.0 || *block.p >= 7.0)
        return false;
    const int number = dialects::wordAsInt(*block.p);
    // Each channel keeps its own work offsets.
    const EnginePoint current = machine.workOffset(channel, number);
    const EnginePoint updated{block.x ? *block.x / 2.0 : current.x, 0.0, block.z ? *block.z : current.z};
    machine.setWorkOffset(channel, number, updated);
    EngineLog log(m_log);
    log << "✅ G10 L2 P" << number << ": G" << 53 + number << " aggiornato X=";
    if (block.x)
        log.real(*block.x);
    else
        log << "—";
    log << "Ø Z=";
    log.real(updated.z);
    return true;
}

bool IsoLatheInterpreter::dispatchGCodes(const GCodeCommand& block, LatheMachine& machine,
                                         LatheChannelState& state, int channel, ProfileBlockSource* profiles)
{
    using A = MachineAction;
    const GCodeSet codes(block);
    // A block of G00 … G03 alone asks none of the other questions.
    const bool others = codes.hasOtherThan(kMotionCodes);
    const auto has = [&codes, others](auto g) { return others && codes.has(g); };
    const int line = state.programLine();
    bool consumed = false;

    if (has(68.1)) {
        EngineLog log(m_log);
        log << "📐 Piano inclinato ON - I:";
        log.real(block.i.value_or(0.0)) << " J:";
        log.real(block.j.value_or(0.0)) << " K:";
        log.real(block.k.value_or(0.0)) << " (G68.1)";
    }
    if (has(68.1))
        machine.perform(A::notifyOrDefer);
    if (has(69.1)) {
        EngineLog(m_log) << "📐 Piano inclinato OFF (G69.1)";
        machine.perform(A::notifyOrDefer);
    }
    if (has(900)) {
        barFeed(block, machine);
        consumed = true;
    }
    if (has(80))
        cancelCycles(state);
    if (has(53) && moveInMachineCoordinates(block, machine, state))
        consumed = true;
    if (has(31)) {
        probe(block, machine, state);
        consumed = true;
    }
    const int singlePass = selectSinglePassCycle(block, machine, state);
    if (singlePass != 0)
        consumed = true;
    const bool g90Cycle = singlePass == 90;
    if (codes.has(0)) {
        state.motionMode = ToolPathType::rapid;
        state.lastFeedKind.reset();
        state.lastFeedEndX.reset();
    }
    if (codes.has(1)) {
        state.motionMode = ToolPathType::feed;
        reportAlarms(machine, checkG1Feed(block, line, machine.feedRate(channel), machine));
        const EnginePoint tip = machine.toolTip();
        const bool turns = state.lastFeedKind == FeedKind::arc
                           || (state.lastFeedKind == FeedKind::linear && state.lastFeedEndX
                               && std::abs(std::abs(tip.x) - *state.lastFeedEndX) > 0.3);
        if (tip.x > 1.0 && turns)
            machine.registerGroove(-tip.z, std::abs(tip.x));
    }
    if (codes.has(2) || codes.has(3)) {
        state.motionMode = ToolPathType::feed;
        const EnginePoint start = machine.toolTip();
        const EnginePoint offset = machine.activeWorkOffset();
        // Each channel in its own axis signs; the sliding headstock carries
        // only channel 1's bar.
        const double sX = machine.axisSign(channel, 'X');
        const double sZ = machine.axisSign(channel, 'Z');
        const double slide = channel == 2 ? 0.0 : machine.slide();
        // End points as a linear move reads them: U and W, and X and Z
        // under G91, are increments from the start.
        std::optional<double> endX;
        std::optional<double> endZ;
        if (block.u)
            endX = start.x + *block.u * sX / 2.0;
        else if (block.x)
            endX = state.absoluteMode ? *block.x * sX / 2.0 + offset.x : start.x + *block.x * sX / 2.0;
        if (block.w)
            endZ = start.z + *block.w * sZ;
        else if (block.z)
            endZ = state.absoluteMode ? offset.z + *block.z * sZ + slide : start.z + *block.z * sZ;
        const bool clockwise = codes.has(2) != (sZ < 0.0);
        if (arcPoints(block, start, endX, endZ, machine, clockwise, state.pendingArcPoints, channel)) {
            if (start.x > 1.0 && channel != 2)
                machine.registerGroove(-start.z, std::abs(start.x));
            state.hasPendingArc = true;
            state.pendingArcIndex = 0;
        } else {
            // No straight move in its place: a cut the program did not ask for.
            const char* code = codes.has(2) ? "G02" : "G03";
            EngineLog(m_log) << "⚠️ " << code << ": arco non calcolabile (riga " << line << ")";
            machine.addAlarm(EngineAlarm{
                AlarmCode::arcError, EngineAlarmSeverity::error, "lathe.al_arc", {{"code", code}}, line});
        }
        consumed = true;
    }
    if (has(40)) {
        state.noseCompensation = NoseCompensation::off;
        EngineLog(m_log) << "🔧 G40: Compensazione raggio CANCELLATA";
    }
    if (has(41)) {
        state.noseCompensation = NoseCompensation::left;
        EngineLog(m_log) << "🔧 G41: Compensazione raggio SINISTRA";
    }
    if (has(42)) {
        state.noseCompensation = NoseCompensation::right;
        EngineLog(m_log) << "🔧 G42: Compensazione raggio DESTRA";
    }
    if (has(43))
        EngineLog(m_log) << "🔧 G43: Compensazione lunghezza utensile (ignorata su tornio)";
    if (has(49))
        EngineLog(m_log) << "🔧 G49: Annulla comp. lunghezza utensile (ignorata su tornio)";
    if (has(17))
        EngineLog(m_log) << "🔧 G17: Piano XY selezionato";
    if (has(18))
        EngineLog(m_log) << "🔧 G18: Piano ZX selezionato";
    if (has(19))
        EngineLog(m_log) << "🔧 G19: Piano YZ selezionato";
    if (has(20)) {
        machine.perform(A::setInch);
        EngineLog(m_log) << "📏 G20: Sistema pollici attivato";
    }
    if (has(21)) {
        machine.perform(A::setMetric);
        EngineLog(m_log) << "📏 G21: Sistema millimetri attivato";
    }
    if ((has(50) || has(92)) && block.s) {
        state.maxSpindleSpeed = *block.s;
        (EngineLog(m_log) << "🔧 " << (has(50) ? "G50" : "G92") << " S").real(*block.s)
            << ": Limite velocita mandrino impostato";
    }
    for (int n = 54; n <= 59; ++n) {
        if (!has(n))
            continue;
        // Each channel selects among its own work offsets.
        machine.selectWorkOffsetNumber(channel, n - 53);
        EngineLog(m_log) << "📍 G" << n << ": Origine pezzo G" << n << " attivata";
        break;
    }
    if (has(96)) {
        state.constantSurfaceSpeed = true;
        if (block.p)
            (EngineLog(m_log) << "🔧 G96: Velocita di taglio costante, Mandrino P").truncated(*block.p);
        else
            EngineLog(m_log) << "🔧 G96: Velocita di taglio costante attivata";
    }
    if (has(97)) {
        state.constantSurfaceSpeed = false;
        machine.perform(channel == 2 ? A::clearSubSpindleEffectiveRpm : A::clearEffectiveRpm);
        EngineLog(m_log) << "🔧 G97: RPM costante attivata";
    }
    if (has(99)) {
        state.feedPerRevolution = true;
        EngineLog(m_log) << "🔧 G99: Avanzamento al giro";
    }
    if (has(98)) {
        state.feedPerRevolution = false;
        EngineLog(m_log) << "🔧 G98: Avanzamento al minuto";
    }
    if (has(90) && !g90Cycle) {
        state.absoluteMode = true;
        EngineLog(m_log) << "📐 G90: Coordinate ASSOLUTE attivate";
    }
    if (has(91)) {
        state.absoluteMode = false;
        EngineLog(m_log) << "📐 G91: Coordinate INCREMENTALI attivate";
    }
    if (has(4)) {
        const double seconds = block.p ? *block.p / 1000.0 : block.x.value_or(0.0);
        if (seconds > 0.0)
            (EngineLog(m_log) << "⏱️ G04: Dwell ").real(seconds) << "s";
        // The X of a dwell block is the time, not a target: G04 X2 must not
        // rapid the tool to diameter 2.
        consumed = true;
    }
    // Likewise the X and Z of G10 are offset values, not a move.
    if (has(10) && setWorkOffsetG10(block, machine, channel))
        consumed = true;
    if (has(28)) {
        referenceReturn(block, machine, state, channel);
        consumed = true;
    }
    if (has(30)) {
        const double p = block.p.value_or(2.0);
        machine.moveActiveTool(machine.toolChangePosition(), ToolPathType::rapid);
        EngineLog log(m_log);
        log << "🏠 G30 P";
        log.truncated(p) << ": Ritorno ";
        log.truncated(p) << "a posizione di riferimento";
        consumed = true;
    }
    if (has(32)) {
        threadG32(block, machine, state);
        consumed = true;
    }
    // The canned cycles, in the fixed order; each reports its block check.
    static constexpr int kCycles[] = {76, 71, 72, 75, 74, 83, 84, 88, 85, 89, 73, 81, 70};
    for (int g : kCycles) {
        if (!has(g))
            continue;
        const bool started = m_cycles && m_cycles->start(g, block, machine, state, channel, profiles);
        if (started || g == 76)
            consumed = true;
    }
    if (block.cornerChamfer) {
        state.pendingChamfer = *block.cornerChamfer;
        (EngineLog(m_log) << "🔧 Smusso automatico: C").real(*block.cornerChamfer);
    } else {
        state.pendingChamfer.reset();
    }
    if (block.cornerRadius) {
        state.pendingRounding = *block.cornerRadius;
        (EngineLog(m_log) << "🔧 Raccordo automatico: R").real(*block.cornerRadius);
    } else {
        state.pendingRounding.reset();
    }
    return consumed;
}

}  // namespace dorvilex::lathe

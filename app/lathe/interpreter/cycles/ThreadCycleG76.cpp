/*
 * Runs the two-block G76 threading cycle. A P block without an axis word only stores settings in
 * the interpreter state. The block with the end point turns them into a list of pass depths plus
 * fixed geometry in that same state. The line is then stepped again and again, each step making
 * one tool move, until the list is used up and the tool is back at its start. The stored depth
 * list marks a cycle in progress, so it is set last and cleared at the end.
 */
#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/cycles/CycleSupport.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

// Settings from the P block; the defaults are also the fallbacks for digit pairs that do not
// parse.
struct G76Block1 {
    int finishingPasses = 1;
    int angle = 60;
    // Empty when the block has no usable Q; the planner then takes 0.3 of the first cut.
    std::optional<double> minimumCut;
};

struct G76Block2 {
    double height = 0.0;
    double firstCut = 0.0;
    double lead = 0.0;
    double taper = 0.0;
    std::optional<int> angle;
};

// The whole view must be a number: an empty view or trailing characters give the fallback, not a
// partial value.
int digitsValue(std::string_view digits, int fallback)
{
    int value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && ptr == digits.data() + digits.size() ? value : fallback;
}

std::optional<G76Block1> parseG76Block1(const GCodeCommand& block)
{
    // The digits come from the raw text because a number would drop the leading zero: P010060
    // gives "01" finishing passes and angle "60". The middle pair is not read.
    const auto digits = findG76PWord(block.raw);
    if (!digits || digits->size() != 6)
        return std::nullopt;
    G76Block1 b;
    b.finishingPasses = digitsValue(digits->substr(0, 2), 1);
    b.angle = digitsValue(digits->substr(4, 2), 60);
    b.minimumCut = readOptionalImplicitDecimal('Q', block.raw, block.q);
    return b;
}

// Needs an end point in both axes, a lead, a height and a first cut; without one of them there is
// no plan. Height may come as P or K and first cut as Q or D, with P and Q winning.
std::optional<G76Block2> parseG76Block2(const GCodeCommand& block)
{
    if ((!block.x && !block.u) || (!block.z && !block.w))
        return std::nullopt;
    const auto lead = threadLead(block);
    std::optional<double> height = block.p ? readOptionalImplicitDecimal('P', block.raw, block.p)
                                           : readOptionalImplicitDecimal('K', block.raw, block.k);
    std::optional<double> first = block.q ? readOptionalImplicitDecimal('Q', block.raw, block.q)
                                          : readOptionalImplicitDecimal('D', block.raw, block.d);
    if (!lead || !height || !first)
        return std::nullopt;
    G76Block2 b;
    b.lead = *lead;
    // Depths are magnitudes here; the side to cut on comes from the tool, not from a sign.
    b.height = std::abs(*height);
    b.firstCut = std::abs(*first);
    b.taper = block.r ? *block.r : block.i.value_or(0.0);
    // The clamp keeps the rounded value inside int, since converting a larger one would be
    // undefined.
    if (block.a)
        b.angle = static_cast<int>(std::lround(std::clamp(*block.a, -1e6, 1e6)));
    return b;
}

// Drops the plan so that the next G76 line is read afresh. Finishing passes, angle and minimum cut
// stay, so a later end-point block can reuse them.
void endThread(CycleOps& ops)
{
    auto& s = ops.state;
    s.threadPassDepths.reset();
    s.threadPassIndex = 0;
    s.threadPhase = 0;
    s.threadAppliedTurns = 0;
}

}  // namespace

// True means the line still has work and must be stepped again; false means the program may go on.
bool startThreadCycleG76(const GCodeCommand& block, CycleOps& ops)
{
    auto& s = ops.state;
    // Must come before any parsing: the tool has moved since planning, so reading U or W again
    // would give a different end point.
    if (s.threadPassDepths)
        return continueThreadPasses(ops);
    const bool axis = block.x || block.u || block.z || block.w;
    if (block.p && !axis) {
        const auto first = parseG76Block1(block);
        if (!first)
            return false;
        s.threadFinishingPasses = first->finishingPasses;
        s.threadAngle = first->angle;
        s.threadMinimumCut = first->minimumCut;
        EngineLog log(ops.log);
        log << "🔩 G76 Block1: Passate=" << first->finishingPasses << ", Angolo=" << first->angle
            << "°, MinDepth=";
        if (first->minimumCut)
            log.real(*first->minimumCut);
        else
            log << "null";
        log << " mm";
        return false;
    }
    if (!axis)
        return false;
    const auto second = parseG76Block2(block);
    if (!second)
        return false;
    const EnginePoint tip = ops.tip();
    const EnginePoint offset = ops.workOffset();
    // X words are diameters and the tip is a radius, hence the doubling before U is added.
    double d = block.x ? *block.x : (tip.x - offset.x) * 2.0 + block.u.value_or(0.0);
    const double endZ = block.z ? *block.z : (tip.z - offset.z) + block.w.value_or(0.0);
    // An angle already held in the state wins over the A word.
    if (second->angle && !s.threadAngle)
        s.threadAngle = second->angle;
    const bool internal = ops.machine.currentTool().threadingInternal;
    const double k = second->height;
    // An outside thread is programmed by its root, so twice the height leads to the major
    // diameter: X17.6 with height 1.2 gives 20. For an inside thread X is already the major
    // diameter.
    if (!internal)
        d += 2.0 * k;
    {
        EngineLog log(ops.log);
        log << "🔩 G76 Block2: DiamMaggiore=";
        log.real(d) << ", Z=";
        log.real(endZ) << ", H=";
        log.real(k) << " mm, Passo=";
        log.real(second->lead) << " mm";
    }
    const double minimumCut = s.threadMinimumCut ? *s.threadMinimumCut : 0.3 * second->firstCut;
    std::vector<double> depths;
    int j = 0;
    double depth = 0.0;
    // Depth grows with the square root of the pass number, so later passes take thinner cuts. With
    // first cut 0.4, minimum 0.1 and height 1.2 the list is 0.4, 0.5657, 0.6928, 0.8, then 0.9
    // because 0.8944 would add less than 0.1, and so on to 1.2. The pass limit ends the loop even
    // when the first cut is 0.
    while (depth < k - 0.001) {
        ++j;
        const double previous = depth;
        depth = std::min(std::sqrt(static_cast<double>(j)) * second->firstCut, k);
        if (!depths.empty() && depth < k && depth - previous < minimumCut)
            depth = previous + minimumCut;
        depth = std::min(depth, k);
        depths.push_back(depth);
        if (depth >= k - 0.001 || j > 50)
            break;
    }
    // Counted before the finishing passes join the list, for the log.
    const int roughing = static_cast<int>(depths.size());
    // The last roughing pass counts as the first finishing pass, so a setting of 1 adds nothing
    // and 3 adds two more at full height.
    const int finishing = std::max(1, s.threadFinishingPasses.value_or(1));
    for (int f = 1; f < finishing; ++f)
        depths.push_back(k);
    if (depths.empty()) {
        // Height 0 with one finishing pass: nothing to cut, and a cycle
        // "running" without a pass would have no move to make.
        ops.raiseCycleError("G76", "altezza filetto 0: nessuna passata");
        return true;
    }
    (EngineLog(ops.log) << "🔩 G76: ") << static_cast<int>(depths.size()) << " passate (" << roughing
                                      << " sgrossatura + " << finishing - 1 << " finitura)";
    const double crest = d / 2.0;
    // R: the thread's radius at the cycle's start less the one at its end;
    // the retract clears the larger (a bore's smaller) end.
    const double taper = std::isfinite(second->taper) ? second->taper : 0.0;
    // The crest radius belongs to the end of the thread, and crest plus taper to its start. With
    // crest 10 and taper -1 the start is 9, so an outside tool retracts to 11.
    const double outer = std::max(crest, crest + taper);
    const double inner = std::min(crest, crest + taper);
    s.threadPassDepths = std::move(depths);
    s.threadPassIndex = 0;
    s.threadPhase = 0;
    s.cycleChannel = s.channel;
    s.threadStartZ = tip.z;
    // An absolute end moves with channel 1's bar, as every other Z does.
    s.threadEndZ = offset.z + endZ + (block.z && ops.channel() == 1 ? ops.slide() : 0.0);
    s.threadRetractX = internal ? offset.x + inner - k - 1.0 : offset.x + outer + 1.0;
    // Kept with the plan so that every pass uses the same offset and geometry.
    s.threadWorkOffsetX = offset.x;
    s.threadCrestRadius = crest;
    s.threadCycleHeight = k;
    s.threadCycleLead = second->lead;
    s.threadMajorDiameter = d;
    s.threadTaper = taper;
    s.threadInternal = internal;
    return true;
}

// Each pass takes four calls: rapid to the retract radius, rapid to depth, threading move,
// retract. Phase 4 is one extra call that returns to the start, so eight passes take 33 calls
// after the planning one.
bool continueThreadPasses(CycleOps& ops)
{
    auto& s = ops.state;
    const int n = s.threadPassDepths ? static_cast<int>(s.threadPassDepths->size()) : 0;
    const int i = s.threadPassIndex;
    // Phase 4 is exempt because the index then equals the number of passes.
    if (s.threadPhase != 4 && (i < 0 || i >= n)) {
        endThread(ops);
        ops.raiseCycleError("G76", "nessuna passata da eseguire");
        return false;
    }
    // The index is held to the last entry for that closing phase.
    const double depth = n > 0 ? (*s.threadPassDepths)[static_cast<std::size_t>(std::min(i, n - 1))] : 0.0;
    const double k = s.threadCycleHeight;
    // Outside, the radius shrinks from the crest: 10 less 0.4 is 9.6. Inside, it grows from the
    // bore wall and reaches the crest at full height.
    const double r = s.threadInternal ? s.threadCrestRadius - k + depth : s.threadCrestRadius - depth;
    const double passX = s.threadWorkOffsetX + r;
    switch (s.threadPhase) {
    case 0:
        ops.moveTo({s.threadRetractX, 0.0, s.threadStartZ}, ToolPathType::rapid);
        s.threadPhase = 1;
        return true;
    case 1:
        // The taper is added only at the start Z; the threading move then runs to the plain pass
        // radius, which makes the cone.
        ops.moveTo({passX + s.threadTaper, 0.0, s.threadStartZ}, ToolPathType::rapid);
        s.threadPhase = 2;
        return true;
    case 2: {
        {
            EngineLog log(ops.log);
            log << "🔍 G76 Sub-step 2 (taglio): da Z=";
            log.fixed(s.threadStartZ, 3) << " a Z=";
            log.fixed(s.threadEndZ, 3);
        }
        ops.moveTo({passX, 0.0, s.threadEndZ}, ToolPathType::threading);
        s.threadAppliedTurns = 0;
        s.threadPhase = 3;
        return true;
    }
    case 3: {
        ops.moveTo({s.threadRetractX, 0.0, s.threadEndZ}, ToolPathType::rapid);
        const bool last = i + 1 == n;
        ThreadPassRequest pass;
        pass.lastPass = last;
        pass.angle = s.threadAngle ? *s.threadAngle : 60.0;
        pass.depth = depth;
        // Where the program put it: the stock under the tip's Z, whatever
        // facing allowance lies between the work offset and the bar's end.
        pass.endZ = ops.machine.stockZ(s.threadEndZ);
        // Diameter at the start of the thread: the bore before cutting for an inside thread, the
        // major diameter for an outside one, both shifted by the taper.
        pass.diameter = (s.threadInternal ? s.threadMajorDiameter - 2.0 * k : s.threadMajorDiameter)
                        + 2.0 * s.threadTaper;
        pass.lead = s.threadCycleLead;
        pass.startZ = ops.machine.stockZ(s.threadStartZ);
        pass.height = k;
        pass.taper = s.threadTaper;
        // The stock is cut once per pass, here, and not during the threading move.
        ops.machine.cutThreadPass(pass, s.threadInternal);
        {
            EngineLog log(ops.log);
            log << "🔩 G76 Passata " << i + 1 << "/" << n << ": raggio=";
            log.fixed(r, 3) << " (prof. ";
            log.fixed(depth, 3) << " mm)";
            if (last)
                log << " [FINALE]";
        }
        // Advance first, then choose: another pass begins at phase 0, and after the last one the
        // tool goes home.
        ++s.threadPassIndex;
        s.threadPhase = s.threadPassIndex < n ? 0 : 4;
        return true;
    }
    case 4:
        ops.moveTo({s.threadRetractX, 0.0, s.threadStartZ}, ToolPathType::rapid);
        EngineLog(ops.log) << "🔩 G76: Filettatura completata in " << n << " passate";
        // Only after the final move, which still reads the stored retract radius and start Z.
        endThread(ops);
        return false;
    default:
        endThread(ops);
        return false;
    }
}

}  // namespace dorvilex::lathe

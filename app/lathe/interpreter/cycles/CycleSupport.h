#pragma once

#include "app/cnc/types/StepCount.h"
#include "app/dialects/iso/GCodeCommand.h"
#include "app/dialects/iso/WordValue.h"
#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/LatheChannelState.h"
#include "app/lathe/interpreter/LatheMachine.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvilex::lathe {

class IsoLatheInterpreter;
class ProfileBlockSource;

// Most passes, points or pecks one cycle may plan. Counts come from program
// words (a depth of 0.00001, a zero peck): past the bound the cycle raises
// its alarm instead of filling memory or running for hours.
inline constexpr int kMaxCycleSteps = 100000;

// What one call of a cycle works with: the machine port, the channel's
// state, the engine (for its arc points) and the reused log buffer.
struct CycleOps {
    LatheMachine& machine;
    LatheChannelState& state;
    IsoLatheInterpreter* engine;
    std::string& log;

    int channel() const { return state.channel; }
    int line() const { return state.programLine(); }
    CannedCycleState& cycles() { return state.cycles; }
    EnginePoint tip() const { return machine.toolTip(); }
    EnginePoint workOffset() const { return machine.activeWorkOffset(); }
    // Sign of an axis as the channel's programs see it ('X' radial, 'Z' longitudinal).
    int axisSign(char axis) const { return machine.axisSign(state.channel, axis); }
    // Sign of the axis configured as "Z", whichever channel runs.
    int configZSign() const { return machine.axisSign(1, 'Z'); }
    // The sliding headstock's A term added to absolute Z.
    double slide() const { return machine.slide(); }
    double feedRate() const { return machine.feedRate(state.channel); }
    // The channel's own feed: the sub-spindle's on channel 2.
    void setCycleFeed(double feed);
    // Marks the point on the channel-1 rig, then moves the tool tip there.
    void moveTo(const EnginePoint& tip, ToolPathType kind);
    // Program Z of a machine point: offset Z + Z * sign + A term.
    double machineZ(double programZ, int sign) const { return workOffset().z + programZ * sign + slide(); }
    void raise(const std::vector<EngineAlarm>& alarms);
    // An error alarm of the cycle, with the program line; ends a cycle
    // whose program values cannot be planned.
    void raiseCycleError(std::string_view cycle, std::string detail);
};

// --- words -------------------------------------------------------------

// The word as written when the block text holds it with a decimal point
// ("Q2.5", "Q.5", "Q-3."), else the value in thousandths (Q2500 is 2.5).
double readImplicitDecimal(char letter, std::string_view raw, double value);
std::optional<double> readOptionalImplicitDecimal(char letter, std::string_view raw,
                                                  const std::optional<double>& value);
// The digits of a P word written without a decimal point ("P010060"); a
// P written with a point is no such word.
std::optional<std::string_view> findG76PWord(std::string_view raw);
// The lead: F, else the number after E.
std::optional<double> threadLead(const dialects::GCodeCommand& block);
// The kernel's step counts (ceil(total / step), 1 when either is not
// finite or step <= 0) are the cycles' own.
using cnc::ceilStepCount;

// X target (diameter) and Z target of a cycle block, absolute words first,
// else the incremental words added to the current tip.
std::pair<std::optional<double>, std::optional<double>>
resolveCycleTarget(const dialects::GCodeCommand& block, const CycleOps& ops);

// --- block checks --------------------------------------------------------

std::vector<EngineAlarm> checkG70Block(const dialects::GCodeCommand& block, int line, const LatheMachine& m);
std::vector<EngineAlarm> checkG71Block(const dialects::GCodeCommand& block, const LatheChannelState& state,
                                       int line, const LatheMachine& m);
std::vector<EngineAlarm> checkG72Block(const dialects::GCodeCommand& block, const LatheChannelState& state,
                                       int line, const LatheMachine& m);
std::vector<EngineAlarm> checkG73Block(const dialects::GCodeCommand& block, int line, const LatheMachine& m);
std::vector<EngineAlarm> checkG74Block(const dialects::GCodeCommand& block, int line, const LatheMachine& m);
std::vector<EngineAlarm> checkG75Block(const dialects::GCodeCommand& block, int line, const LatheMachine& m);
std::vector<EngineAlarm> checkG76Block(const dialects::GCodeCommand& block, int line, const LatheMachine& m);
std::vector<EngineAlarm> checkG83Block(const dialects::GCodeCommand& block, int line, const LatheMachine& m);
std::vector<EngineAlarm> checkG84Block(const dialects::GCodeCommand& block, int line, const LatheMachine& m);
std::vector<EngineAlarm> checkG85Block(const dialects::GCodeCommand& block, int line, const LatheMachine& m);
std::vector<EngineAlarm> checkG88Block(const dialects::GCodeCommand& block, int line, const LatheMachine& m);
std::vector<EngineAlarm> checkG89Block(const dialects::GCodeCommand& block, int line, const LatheMachine& m);

// --- profile ------------------------------------------------------------

// Tests both labels, raising the missing-label alarm for each absent one.
void reportMissingProfileLabel(std::string_view cycle, int p, int q, const ProfileBlockSource& source,
                               CycleOps& ops);
// The motion code (0 to 3) a block sets, none when it sets none.
std::optional<int> motionCodeOf(const dialects::GCodeCommand& block);

// The axis signs the channel's arcs are solved with, as the engine's own.
struct ProfileArcFrame {
    int xSign = 1;
    int zSign = 1;
    int arcZSign = 1;
};
ProfileArcFrame profileArcFrame(const CycleOps& ops);

// Whether a profile arc from (x0, z0) to (x1, z1) (X as a diameter) goes
// past its end points in X or in Z on its way, solved as the engine solves
// it. An arc the engine cannot solve goes past nothing: its own alarm
// names it.
struct ArcBulge {
    bool x = false;
    bool z = false;
};
ArcBulge profileArcBulge(const dialects::GCodeCommand& block, bool clockwise, double x0, double z0, double x1,
                         double z1, const ProfileArcFrame& frame);

// Walks a profile's moves from (x0, z0), the first block's point, with the
// modal motion code: visit(block, motion, x0, z0, x1, z1) for each block
// after the first. Answers the first block whose visit answers true, or null.
template <class Visit>
const dialects::GCodeCommand* firstProfileBlockWhere(const std::vector<dialects::GCodeCommand>& blocks,
                                                     double x0, double z0, Visit&& visit)
{
    if (blocks.empty())
        return nullptr;
    int motion = motionCodeOf(blocks.front()).value_or(1);
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        const dialects::GCodeCommand& b = blocks[i];
        motion = motionCodeOf(b).value_or(motion);
        const double x1 = b.x.value_or(x0);
        const double z1 = b.z.value_or(z0);
        if (visit(b, motion, x0, z0, x1, z1))
            return &b;
        x0 = x1;
        z0 = z1;
    }
    return nullptr;
}

// One point per block with X or Z, the modal motion code starting at G01.
LatheCycleProfile profilePointsFromBlocks(const std::vector<dialects::GCodeCommand>& blocks, double startX,
                                          double startZ);

// --- G73 helpers ------------------------------------------------------------

struct G73ProfileBlockRecord {
    std::optional<int> motion;
    std::optional<double> x;
    std::optional<double> z;
};
LatheCycleProfile profileMovesFromBlocks(const std::vector<G73ProfileBlockRecord>& records, double startX,
                                         double startZ);
std::vector<PatternPassOffset> patternPassOffsets(int n, double i, double k);
double patternEntryDiameter(const LatheCycleProfile& moves, double start, double i);

// --- the cycles: start (true when the block is taken) and continuation
// (true while the cycle needs further calls) ----------------------------------

ProfileGeometry buildProfileGeometry(const std::vector<dialects::GCodeCommand>& blocks, double allowanceX,
                                     bool internal, std::string& log);
bool startRoughingCycleG71(const dialects::GCodeCommand& block, CycleOps& ops, ProfileBlockSource* source);
bool continueRoughingCycleG71(CycleOps& ops);
bool startFinishingCycleG70(const dialects::GCodeCommand& block, CycleOps& ops, ProfileBlockSource* source);
bool continueFinishingCycleG70(CycleOps& ops);

FacingPlan buildFacingPlan(const LatheCycleProfile& points, double u, double w, double depth,
                           double stockDiameter);
std::optional<double> facingProfileDiameterAt(const LatheCycleProfile& points, double z);
bool startFacingCycleG72(const dialects::GCodeCommand& block, CycleOps& ops, ProfileBlockSource* source);
bool continueFacingCycleG72(CycleOps& ops);
bool startPatternCycleG73(const dialects::GCodeCommand& block, CycleOps& ops, ProfileBlockSource* source);
bool continuePatternCycleG73(CycleOps& ops);

bool runDrillG81(const dialects::GCodeCommand& block, CycleOps& ops);
bool startPeckDrillG83(const dialects::GCodeCommand& block, CycleOps& ops);
bool continuePeckDrill(CycleOps& ops);
bool startTapG84(const dialects::GCodeCommand& block, CycleOps& ops);
bool startRadialTapG88(const dialects::GCodeCommand& block, CycleOps& ops);
bool continueTap(CycleOps& ops);
bool startBoreG85(const dialects::GCodeCommand& block, CycleOps& ops);
bool startRadialBoreG89(const dialects::GCodeCommand& block, CycleOps& ops);
bool continueBore(CycleOps& ops);

bool startFacePeckG74(const dialects::GCodeCommand& block, CycleOps& ops);
bool continueFacePeck(CycleOps& ops);
bool startGroovingG75(const dialects::GCodeCommand& block, CycleOps& ops);
bool continueGrooving(CycleOps& ops);

// The first block of G71 (U) and G72 (W): the cut depth the word gives and
// the retract R (0.5 without). `head` opens the log line up to the word's
// letter; `depthText` follows the depth in it.
void readRoughingDepthBlock(const char* head, double depthWord, const dialects::GCodeCommand& block,
                            RoughingCycle& g, CycleOps& ops, const char* depthText);

// The second block of G71 and G72 (P, Q, U, W, F, or the one-line D form):
// the words both stock-removal cycles read alike into their group. False
// when the block does not start the cycle.
template <class Group>
bool readStockRemovalBlock(std::string_view name, const dialects::GCodeCommand& block, Group& g,
                           CycleOps& ops)
{
    if (!block.p || !block.q)
        return false;
    if (block.d) {
        g.depth = std::abs(readImplicitDecimal('D', block.raw, *block.d));
        if (!g.retract)
            g.retract = 0.5;
        EngineLog log(ops.log);
        log << "🔧 " << name << " riga unica: D";
        log.real(*block.d) << " → profondità=";
        log.real(*g.depth) << "mm ritiro=";
        log.real(*g.retract) << "mm";
    }
    if (!g.depth) {
        EngineLog(ops.log) << "⚠️ " << name << " Block2 senza Block1 precedente!";
        return false;
    }
    g.p = dialects::wordAsInt(*block.p);
    g.q = dialects::wordAsInt(*block.q);
    g.allowanceX = block.u ? readImplicitDecimal('U', block.raw, *block.u) / 2.0 : 0.0;
    g.allowanceZ = block.w ? readImplicitDecimal('W', block.raw, *block.w) : 0.0;
    g.feed = block.f ? *block.f : ops.feedRate();
    EngineLog log(ops.log);
    log << "🔧 " << name << " Block2: P" << *g.p << " Q" << *g.q << " U";
    log.real(block.u) << " W";
    log.real(block.w) << " F";
    log.real(*g.feed);
    return true;
}

bool startThreadCycleG76(const dialects::GCodeCommand& block, CycleOps& ops);
bool continueThreadPasses(CycleOps& ops);

}  // namespace dorvilex::lathe

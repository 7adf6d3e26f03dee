/*
 * Turns linear, arc and G32 blocks into tool movements and spindle commands on a LatheMachine.
 * Programmed words become tip positions in the machine frame, with X and U halved from diameter to
 * radius and then signed and offset. A plain line is driven at once. A line with a chamfer or
 * rounding leaves a move list in the channel state, which runSingleCycleMoves plays one move per
 * call. Arcs are first solved into points by arcPoints, then drained two per call by
 * driveArcPoints. Both drivers return true to be called again for the same line, so their indices
 * in the state must survive between calls.
 */
#include "app/lathe/interpreter/IsoLatheInterpreter.h"

#include "app/cnc/geometry/ArcPoints.h"
#include "app/lathe/interpreter/EngineLog.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

constexpr double kPi = std::numbers::pi;

// x mod 360 in [0, 360).
double wrap360(double value)
{
    // fmod keeps the sign of its first argument: -90 stays -90 here and is lifted to 270 on the
    // next line.
    const double r = std::fmod(value, 360.0);
    return r < 0.0 ? r + 360.0 : r;
}

}  // namespace

// Turns the surface speed into rpm for the diameter at the end of the move. At 200 m/min and a
// target radius of 20 the diameter is 40, which gives 200000 / (pi * 40), about 1592 rpm, before
// the cap. Nothing is sent when constant surface speed is off or the speed word is zero or
// negative, so the spindle keeps its last setting.
void IsoLatheInterpreter::applyConstantSurfaceSpeed(LatheMachine& machine, const LatheChannelState& state,
                                                    int channel, double targetX)
{
    if (!state.constantSurfaceSpeed)
        return;
    const double cuttingSpeed = machine.spindleSpeedWord(channel);
    if (cuttingSpeed <= 0.0)
        return;
    // The diameter is bounded so that the axis (D = 0) does not ask for infinite rpm.
    const double diameter = std::clamp(2.0 * std::abs(targetX), 1.0, 500.0);
    // A negative G50 limit would invert the clamp's range; no speed is below 0.
    const double limit = std::max(0.0, state.maxSpindleSpeed);
    const double rpm = std::clamp(cuttingSpeed * 1000.0 / (kPi * diameter), 0.0, limit);
    // Channel 2 returns here so that the main spindle's speed is left alone.
    if (channel == 2) {
        machine.perform(MachineAction::setSubSpindleEffectiveRpm, rpm);
        return;
    }
    // The factor 6 turns rev/min into degrees per second (360 / 60). This rotation speed stops
    // growing at 120, reached at 20 rpm, while the effective rpm that follows carries the full
    // figure.
    machine.perform(MachineAction::setSpindleRotationSpeed, std::clamp(6.0 * rpm, 0.0, 120.0));
    machine.perform(MachineAction::setEffectiveRpm, rpm);
}

// Works out X and Z of the end point; Y stays that of the base. U and W win over X and Z in the
// same block and are incremental even in absolute mode. With a positive sign and a zero offset,
// absolute X40 gives x = 20, while U-2 from base x = 20 gives 19. The slide enters absolute Z
// alone, since an increment starts from a base that is already a real position.
EnginePoint IsoLatheInterpreter::linearTarget(const GCodeCommand& block, const EnginePoint& base,
                                              const EnginePoint& offset, double sX, double sZ, double slide,
                                              bool absolute)
{
    EnginePoint target = base;
    if (block.u)
        target.x = *block.u * sX / 2.0 + base.x;
    else if (block.x)
        target.x = absolute ? *block.x * sX / 2.0 + offset.x : *block.x * sX / 2.0 + base.x;
    if (block.w)
        target.z = *block.w * sZ + base.z;
    else if (block.z)
        target.z = absolute ? offset.z + *block.z * sZ + slide : *block.z * sZ + base.z;
    return target;
}

// Builds the target first, then sends A, B and C, shifts the target for the nose radius, sets the
// spindle speed and finally moves. The order matters: speed, corner planning, the rapid warning
// and the move itself all use the shifted target. The call ends either in one direct move or in a
// move list left for runSingleCycleMoves.
void IsoLatheInterpreter::moveLinear(const GCodeCommand& block, LatheMachine& machine,
                                     LatheChannelState& state, ProfileBlockSource* profiles,
                                     const std::optional<EnginePoint>& corner)
{
    const EnginePoint tip = machine.toolTip();
    const EnginePoint offset = machine.activeWorkOffset();
    const double sX = machine.axisSign(1, 'X');
    const double sZ = machine.axisSign(1, 'Z');
    const bool absolute = state.absoluteMode;

    // After a corner the program stands on the sharp corner, the tool on the
    // line beyond it: increments and absent words count from the corner.
    const EnginePoint base = corner ? EnginePoint{corner->x, tip.y, corner->z} : tip;
    EnginePoint target = linearTarget(block, base, offset, sX, sZ, machine.slide(), absolute);
    if (block.v)
        target.y = machine.carrierPosition().y + *block.v;
    else if (block.y)
        target.y = absolute ? *block.y + offset.y : *block.y + machine.carrierPosition().y;

    if (block.a) {
        machine.perform(MachineAction::setAAxisPosition, *block.a);
        (EngineLog(m_log) << "🔧 Canale 1: A (fantina) = ").real(*block.a);
    }
    if (block.b)
        machine.perform(MachineAction::setBAxisAngle, *block.b);
    if (block.c) {
        // The present angle is read before the command changes it, because it is the base of an
        // increment and the start of the animated turn.
        const double c0 = machine.mainSpindleCAngle();
        double c = absolute ? *block.c : c0 + *block.c;
        state.pendingCAxisFrom = c0;
        // Takes the short way round, with a turn from -180 up to but not including 180. From 350
        // to a programmed 10 the difference wraps to 20, so c becomes 370 and the spindle turns 20
        // forward instead of 340 back. An exact half turn goes negative. Threading and increments
        // keep the full angle, as they may need whole turns.
        if (absolute && state.motionMode != ToolPathType::threading)
            c = wrap360(wrap360(c - c0) + 540.0) - 180.0 + c0;
        state.pendingCAxisTo = c;
        machine.perform(MachineAction::setMainSpindleCAngle, c);
    }

    // Shifts the end point sideways by the nose radius, at right angles to the line from the real
    // tip, which may differ from the base after a corner. With right compensation, radius 0.4, tip
    // number 3 and a move of dz = -10, x grows by 0.4 and z is unchanged. Rapids and threading are
    // left as programmed.
    if (state.noseCompensation != NoseCompensation::off && state.motionMode == ToolPathType::feed) {
        const EngineTool tool = machine.currentTool();
        const double dx = target.x - tip.x;
        const double dz = target.z - tip.z;
        const double length = std::hypot(dx, dz);
        const double r = tool.noseRadius;
        // The length test keeps the division below away from zero when the tool is already at its
        // target.
        if (length > 0.001 && r > 0.0) {
            double side = state.noseCompensation == NoseCompensation::left ? -1.0 : 1.0;
            // Tip numbers 1 and 2 take the shift on the opposite side.
            if (tool.tipNumber == 1 || tool.tipNumber == 2)
                side = -side;
            target.x += (-dz / length) * r * side;
            target.z += (dx / length) * r * side;
        }
    }

    applyConstantSurfaceSpeed(machine, state, 1, target.x);

    // Zero or negative corner words count as absent. planCorner is called just when a word is
    // present, and when it declines, the block falls back to the plain move.
    const bool cornerWord = (state.pendingChamfer && *state.pendingChamfer > 0.0)
                            || (state.pendingRounding && *state.pendingRounding > 0.0);
    const bool cornerCut = cornerWord && planCorner(machine, state, profiles, tip, target);
    // The words belong to this block alone, so they are dropped whether or not a corner was
    // planned; otherwise the next line would be cut with them.
    state.pendingChamfer.reset();
    state.pendingRounding.reset();

    // The limit is a radius of 1.0, which the alarm reports as a diameter below 2. It is a
    // warning: the move below still runs. A block that reaches the axis through U does not trigger
    // it.
    if (state.motionMode == ToolPathType::rapid && block.x && machine.mainSpindleRotating()
        && !machine.currentTool().mayRapidNearAxis && std::abs(target.x) < 1.0) {
        machine.addAlarm(EngineAlarm{AlarmCode::dangerousRapid,
                                     EngineAlarmSeverity::warning,
                                     "lathe.al_dangerousRapid",
                                     {{"x", core::formatFixed(2.0 * std::abs(target.x), 2)}},
                                     state.programLine()});
    }

    if (!cornerCut) {
        machine.markMoveTarget(target);
        machine.moveToolTip(target, state.motionMode);
        return;
    }
    // The moves run one per step, each a move of its own for the runner.
    state.hasSinglePassMoves = true;
    // No tool movement happens in this call; the list starts from its first entry on a later step.
    // The channel is recorded because hasPendingWork resumes the list just for the channel that
    // started it.
    state.singlePassIndex = 0;
    state.cycleChannel = state.channel;
    // Keeps the sharp corner, since the tool will stop elsewhere and the next line's words count
    // from here.
    state.cornerPoint = target;
}

// On channel 2, W moves the sub-spindle and not the tool, so it takes no part in the target. A
// block with just W or C therefore leaves the tool where it is. C is passed on as programmed,
// without the short-way choice made in moveLinear.
void IsoLatheInterpreter::moveLinearOnSubSpindle(const GCodeCommand& block, LatheMachine& machine,
                                                 LatheChannelState& state)
{
    const EnginePoint tip = machine.toolTip();
    const EnginePoint offset = machine.activeWorkOffset();
    const double sX = machine.axisSign(2, 'X');
    const double sZ = machine.axisSign(2, 'Z');
    const bool absolute = state.absoluteMode;

    EnginePoint target = tip;
    if (block.u)
        target.x = tip.x + *block.u * sX / 2.0;
    else if (block.x)
        target.x = absolute ? *block.x * sX / 2.0 + offset.x : *block.x * sX / 2.0 + tip.x;
    if (block.v)
        target.y = tip.y + *block.v;
    else if (block.y)
        target.y = absolute ? *block.y + offset.y : *block.y + tip.y;
    if (block.z)
        target.z = absolute ? offset.z + *block.z * sZ : tip.z + *block.z * sZ;

    if (block.w)
        machine.perform(MachineAction::setSubSpindleZForW, *block.w);
    if (block.c)
        machine.perform(MachineAction::setSubSpindleCAngle,
                        absolute ? *block.c : machine.subSpindleCAngle() + *block.c);

    // A motion mode other than feed, threading included, is driven as a rapid here.
    if (block.x || block.u || block.y || block.v || block.z) {
        applyConstantSurfaceSpeed(machine, state, 2, target.x);
        machine.moveToolTip(target, state.motionMode == ToolPathType::feed ? ToolPathType::feed
                                                                           : ToolPathType::rapid);
    }
}

// Fills out with the points of an arc, the start point excluded. The end coordinates come in the
// machine frame with X as a radius, and an empty one means that axis ends where it started. On a
// fault it returns false and leaves out empty, because the points are sized after the fault check.
bool IsoLatheInterpreter::arcPoints(const GCodeCommand& block, const EnginePoint& start,
                                    std::optional<double> endX, std::optional<double> endZ,
                                    const LatheMachine& machine, bool clockwise,
                                    std::vector<EnginePoint>& out, int channel)
{
    out.clear();
    const EnginePoint offset = machine.activeWorkOffset();
    // Channel 2's arcs are solved in the machine's own Z: its direction
    // already carries the sign of its Z axis.
    const double g = channel == 2 ? 1.0 : machine.arcZSign();
    // In the work frame, X as a radius and Z turned by the arc sign.
    const cnc::PlanePoint from{start.x - offset.x, (start.z - offset.z) * g};
    const cnc::PlanePoint to{endX ? *endX - offset.x : from.u, endZ ? (*endZ - offset.z) * g : from.v};
    const bool positive = cnc::sweepsPositive(cnc::ArcPlane::zx, clockwise);

    cnc::ArcSolution solved;
    // R wins when a block carries both R and I/K.
    if (block.r) {
        solved = cnc::solveArcByRadius(from, to, *block.r, positive);
    } else if (block.i || block.k) {
        // I and K place the centre relative to the start (I in radius).
        const double centreX = start.x + block.i.value_or(0.0) * machine.axisSign(channel, 'X');
        const double centreZ = start.z + block.k.value_or(0.0) * machine.axisSign(channel, 'Z');
        solved = cnc::solveArcByCentre(from, to, {centreX - offset.x, (centreZ - offset.z) * g}, positive);
    } else {
        solved.fault = cnc::ArcFault::noCentre;
    }

    switch (solved.fault) {
    case cnc::ArcFault::none:
        break;
    case cnc::ArcFault::chordTooShort:
        (EngineLog(m_log) << "⚠️ Arc troppo piccolo (chord=").fixed(solved.chord, 3) << "mm), ignoro";
        return false;
    case cnc::ArcFault::radiusTooShort: {
        EngineLog log(m_log);
        log << "⚠️ Arc invalido: R=";
        log.fixed(*block.r, 3) << "mm < chord/2=";
        log.fixed(solved.chord / 2.0, 3) << "mm";
        return false;
    }
    case cnc::ArcFault::centreOnStart:
        EngineLog(m_log) << "⚠️ Arc invalido: centro I/K sul punto di partenza";
        return false;
    case cnc::ArcFault::radiusMismatch: {
        EngineLog log(m_log);
        log << "⚠️ Arc invalido: raggio iniziale ";
        log.fixed(solved.startRadius, 3) << "mm, finale ";
        log.fixed(solved.endRadius, 3) << "mm";
        return false;
    }
    case cnc::ArcFault::noCentre:
        EngineLog(m_log) << "⚠️ Arc invalido: né R né I/K";
        return false;
    case cnc::ArcFault::notFinite:
        return false;
    }

    const cnc::PlaneArc& arc = solved.arc;
    const int count = arc.segments;
    // Reserving the largest arc at once lets a reused vector take later arcs without growing
    // again.
    out.reserve(cnc::kArcMaxSegments);
    out.resize(static_cast<std::size_t>(count));
    // Back to the machine frame, summed in this order so that the points stay
    // the ones this engine has always made, to the last bit. The last point
    // is the programmed end where both words give it: no trigonometry for it.
    const int computed = endX && endZ ? count - 1 : count;
    // Point k is stored at k - 1. With 8 segments and both end words, this loop makes points 1 to
    // 7 and the eighth is filled in below.
    for (int k = 1; k <= computed; ++k) {
        const double angle = cnc::arcAngleAt(arc, k);
        out[static_cast<std::size_t>(k - 1)]
            = {offset.x + arc.centre.u + arc.radius * std::cos(angle), start.y,
               offset.z + (arc.centre.v + arc.radius * std::sin(angle)) * g};
    }
    // Taking the last element needs a solved arc of at least one segment. A given end word
    // replaces the computed coordinate, so rounding cannot move the programmed end; an axis
    // without a word keeps the computed one.
    EnginePoint& last = out.back();
    last.y = start.y;
    if (endX)
        last.x = *endX;
    if (endZ)
        last.z = *endZ;

    EngineLog log(m_log);
    log << "🔵 Arc G" << (block.hasG(2) ? "02" : "03") << ": " << count << " punti (R=";
    log.fixed(block.r ? *block.r : arc.radius, 2) << "mm, sweep=";
    log.fixed(arc.sweep * 180.0 / kPi, 1) << "°, center=(";
    log.fixed(arc.centre.u, 2) << ",";
    log.fixed(arc.centre.v, 2) << "))";
    return true;
}

// Drives up to two points and returns true while some are left. Five points take three calls of
// two, two and one, and the third returns false after closing the arc.
bool IsoLatheInterpreter::driveArcPoints(LatheMachine& machine, LatheChannelState& state)
{
    const int size = static_cast<int>(state.pendingArcPoints.size());
    for (int n = 0; n < 2 && state.pendingArcIndex < size; ++n) {
        const EnginePoint point = state.pendingArcPoints[static_cast<std::size_t>(state.pendingArcIndex++)];
        machine.markMoveTarget(point);
        machine.moveToolTip(point, ToolPathType::feed);
    }
    if (state.pendingArcIndex < size)
        return true;
    // The arc's end, not the tip: while the runner captures, the tip has not
    // reached the last points yet.
    const EnginePoint end = size > 0 ? state.pendingArcPoints.back() : machine.toolTip();
    if (end.x > 1.0 && state.channel != 2)
        machine.registerGroove(-end.z, std::abs(end.x));
    state.resetArc();
    state.lastFeedKind = FeedKind::arc;
    state.lastFeedEndX = std::abs(end.x);
    return false;
}

std::vector<EngineAlarm> IsoLatheInterpreter::checkG1Feed(const GCodeCommand& block, int line,
                                                          double feedRate, const LatheMachine& machine)
{
    std::vector<EngineAlarm> alarms;
    if (block.f && *block.f <= 0.0) {
        alarms.push_back(invalidParameterAlarm(
            "F", machine.translate("lathe.gv_g1Feed", {{"f", core::formatDouble(*block.f)}}), line));
    } else if (!block.f && feedRate <= 0.0) {
        alarms.push_back(missingParameterAlarm(machine.translate("lathe.gv_fFeed"), "G1", line));
    }
    return alarms;
}

// Makes one straight threading move and, if a threading tool is active and the channel's spindle
// turns, cuts the thread along it. Without F or a usable end in Z the block does nothing at all.
// The tip is saved before the move because cutG32Pass needs the start of the pass after the tool
// has left it.
void IsoLatheInterpreter::threadG32(const GCodeCommand& block, LatheMachine& machine,
                                    const LatheChannelState& state)
{
    // On channel 2 W drives the sub-spindle: the thread's end is its Z.
    const int channel = state.channel == 2 ? 2 : 1;
    const bool incrementalZ = block.w && channel == 1;
    if (!(block.z || incrementalZ) || !block.f)
        return;
    const EnginePoint carrier = machine.carrierPosition();
    const EnginePoint tip = machine.toolTip();
    const EngineTool tool = machine.currentTool();
    const EnginePoint offset = machine.activeWorkOffset();
    const double sX = machine.axisSign(channel, 'X');
    const double sZ = channel == 2 ? machine.axisSign(2, 'Z') : 1.0;
    // W is incremental, as on every other move.
    const double endTipZ
        = incrementalZ ? tip.z + *block.w : offset.z + *block.z * sZ + (channel == 1 ? machine.slide() : 0.0);
    // An X (or U) in the block makes the pass a taper.
    double endTipX = tip.x;
    if (block.u)
        endTipX = tip.x + *block.u * sX / 2.0;
    else if (block.x)
        endTipX = state.absoluteMode ? offset.x + *block.x * sX / 2.0 : tip.x + *block.x * sX / 2.0;
    // The machine is given a carrier position, so the tip's end is converted: X by the distance
    // travelled, Z by taking off the tool's length. With an end of -30, a base geometry of 50 and
    // an offset of 0.2, the carrier goes to -80.2.
    machine.moveActiveTool(
        {carrier.x + (endTipX - tip.x), carrier.y, endTipZ - (tool.baseGeometryZ + tool.offsetZ)},
        ToolPathType::threading);
    EngineLog log(m_log);
    log << "🔩 G32: Filettatura Z=";
    log.real(incrementalZ ? endTipZ - offset.z : *block.z) << " passo=";
    log.real(*block.f) << " mm";
    // The thread turns with the spindle of its own channel.
    if (tool.threading && machine.spindleRotating(channel))
        cutG32Pass(machine, tool, tip, {endTipX, tip.y, endTipZ}, *block.f);
}

// A synchronised pass of a threading tool cuts the thread form as a G92 or
// G76 pass does, from the crest found along it down to where the tip runs;
// a taper pass on the cone its tip runs along.
void IsoLatheInterpreter::cutG32Pass(LatheMachine& machine, const EngineTool& tool, const EnginePoint& tip,
                                     const EnginePoint& endTip, double lead)
{
    const bool internal = tool.threadingInternal;
    const double from = machine.stockZ(tip.z);
    const double end = machine.stockZ(endTip.z);
    // The crest search stops 0.5 short of the end, on the side of the start: 0 to -20 is searched
    // to -19.5. Passes of 1 mm or less are searched whole, and the cut itself still runs to the
    // full end.
    double to = end;
    // Its end may reach a shoulder's face or a relief groove.
    if (std::abs(to - from) > 1.0)
        to += to < from ? 0.5 : -0.5;
    const double centre = machine.activeWorkOffset().x;
    const double radius = std::abs(tip.x - centre);
    const double endRadius = std::abs(endTip.x - centre);
    // Radius gained per mm of Z. Going from radius 10 at Z 0 to 11 at Z -20 gives -0.05. A pass
    // with no length in Z counts as straight, which avoids a division by zero.
    const double slope = std::abs(end - from) > 1e-9 ? (endRadius - radius) / (end - from) : 0.0;
    const double crest = machine.stockCrestRadius(from, to, internal, slope);
    // External threads lie below the crest and internal ones beyond it. A crest of 15 with the tip
    // at 14.2 gives a depth of 0.8.
    const double depth = internal ? radius - crest : crest - radius;
    // Written as negated comparisons so that a NaN also ends the pass, as does a tip that does not
    // reach into the stock.
    if (!(crest > 0.0) || !(depth > 0.0))
        return;
    ThreadPassRequest pass;
    pass.angle = 60.0;
    pass.depth = depth;
    pass.startZ = from;
    pass.endZ = end;
    pass.diameter = 2.0 * crest;
    pass.lead = lead;
    pass.height = 0.6134 * lead;
    // Start radius less end radius, the same sense as threadTaper in the channel state.
    pass.taper = slope != 0.0 ? radius - endRadius : 0.0;
    machine.cutThreadPass(pass, internal);
}

// Plays one move per call and returns true. The call after the last move makes none, clears the
// list and returns false, so three moves take four calls. The points and motions are read with one
// index and must have the same length.
bool IsoLatheInterpreter::runSingleCycleMoves(LatheMachine& machine, LatheChannelState& state)
{
    if (state.singlePassIndex < static_cast<int>(state.singlePassMoves.size())) {
        const auto index = static_cast<std::size_t>(state.singlePassIndex++);
        const EnginePoint point = state.singlePassMoves[index];
        machine.markMoveTarget(point);
        machine.moveToolTip(point, state.singlePassMotions[index]);
        return true;
    }
    state.singlePassMoves.clear();
    state.singlePassMotions.clear();
    state.hasSinglePassMoves = false;
    state.singlePassIndex = 0;
    return false;
}

}  // namespace dorvilex::lathe

// The runner's move animation: each captured move replayed in 20 ms ticks
// through the guarded move of the machine model. Per tick nothing allocates.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/MoveTiming.h"
#include "app/lathe/runner/ProgramRunner.h"

namespace dorvilex::lathe {

namespace {

Point3 lerp(const Point3& a, const Point3& b, double t) { return a + (b - a) * t; }

// The G50 limit as the program wrote it may be negative; a limit below
// standstill would give a negative speed (and an empty clamp range).
double speedLimit(const LatheChannelState& cs) { return std::max(cs.maxSpindleSpeed, 0.0); }

// The spindle speed that keeps the cutting speed (m/min) at the tip's
// radius; the diameter is held to 1..500 mm so the axis asks for no
// infinite speed.
double surfaceSpeedRpm(double cuttingSpeed, double tipX, const LatheChannelState& cs)
{
    const double d = std::clamp(2.0 * std::abs(tipX), 1.0, 500.0);
    return std::clamp(cuttingSpeed * 1000.0 / (std::numbers::pi * d), 0.0, speedLimit(cs));
}

}  // namespace

bool ProgramRunner::cycleWorkInProgress(const LatheChannelState& cs) const
{
    // G73 and the drilling and boring cycles are not part of this test.
    return cs.threadPassDepths.has_value() || cs.hasPendingArc || cs.cycles.inProgress();
}

double ProgramRunner::speedFor(int channel, ToolPathType kind) const
{
    if (!m_lathe) {
        if (kind == ToolPathType::rapid)
            return rapidSpeedPerTick(100.0);
        return kind == ToolPathType::feed ? 0.25 : 0.15;
    }
    const LatheState& s = *m_lathe;
    if (kind == ToolPathType::rapid)
        return rapidSpeedPerTick(s.spindle.rapidOverride);
    const bool ch2 = channel == 2;
    const LatheChannelState& cs = run(channel).state;
    const bool rotating = ch2 ? s.subSpindle.isRotating : s.spindle.isRotating;
    const double programmed = ch2 ? s.subSpindle.speed : s.spindle.spindleSpeed;
    const auto& effective = ch2 ? s.subSpindle.effectiveRpm : s.spindle.effectiveRpm;
    const double spindleRpm = effective ? *effective : programmed;
    const double feed = ch2 ? s.subSpindle.feedRate : s.spindle.feedRate;
    if (kind == ToolPathType::feed && cs.cycles.tap.active) {
        // A tap advances one pitch per turn of the driven tool.
        const double liveRpm = s.liveTool.turret(channel).speed;
        const double pitch = cs.cycles.tap.pitch.value_or(s.rig(channel).currentTool().threadPitch);
        if (liveRpm > 0.0 && pitch > 0.0)
            return liveRpm / 60.0 * pitch * 0.02;
    }
    if (kind == ToolPathType::feed) {
        // A stopped driven tool keeps its last speed; it drives no feed.
        const DrivenTool& live = s.liveTool.turret(channel);
        const double liveRpm = live.isActive ? live.speed : 0.0;
        return feedSpeedPerTick(feed, cs.feedPerRevolution, rotating ? spindleRpm : liveRpm,
                                s.spindle.feedOverride);
    }
    const double lead = (cs.threadPassDepths && cs.threadCycleLead > 0.0) ? cs.threadCycleLead : feed;
    return threadSpeedPerTick(lead, cs.feedPerRevolution, rotating ? spindleRpm : 0.0);
}

void ProgramRunner::startMove(ChannelRun& r, const Point3& from, const Capture& target)
{
    r.move.from = from;
    r.move.to = target->first;
    r.move.kind = target->second;
    r.move.active = true;
    cancelStepTimer();
    const int channel = r.number;
    r.move.timer = m_scheduler.repeating(core::Milliseconds(kAnimationTickMs),
                                         [this, channel] { animateTick(channel); });
}

void ProgramRunner::handOver(const Capture& c1, const std::optional<double>& w, const Capture& c2)
{
    if (!m_lathe) {
        notifyListeners();
        return;
    }
    LatheState& s = *m_lathe;
    if (w) {
        const double distance = std::abs(*w - s.subSpindle.subSpindlePosition);
        if (distance > 0.001) {
            m_w = SubSpindleMove{0,
                                 s.subSpindle.subSpindlePosition,
                                 *w,
                                 0,
                                 ticksFor(distance, rapidSpeedPerTick(s.spindle.rapidOverride)),
                                 true};
            moveAtOnce(run(1), c1);
            moveAtOnce(run(2), c2);
            cancelStepTimer();
            m_w.timer = m_scheduler.repeating(core::Milliseconds(kAnimationTickMs),
                                              [this] { animateSubSpindleTick(); });
            notifyListeners();
            return;
        }
        s.setSubSpindleZ(*w);
    }
    if (c2) {
        ChannelRun& r = run(2);
        const Point3 from = s.toolPosition(2);
        const double distance = from.distanceTo(c2->first);
        if (distance > 0.001) {
            r.move = ChannelMove{};
            r.move.ticks = ticksFor(distance, speedFor(2, c2->second));
            startMove(r, from, c2);
        } else {
            moveAtOnce(r, c2);
        }
    }
    if (c1) {
        ChannelRun& r = run(1);
        const Point3 from = s.activeToolPosition();
        const std::optional<double> cStart = r.state.pendingCAxisFrom;
        const std::optional<double> cEnd = r.state.pendingCAxisTo;
        r.state.pendingCAxisFrom.reset();
        r.state.pendingCAxisTo.reset();
        const double turn = (cStart && cEnd) ? std::abs(*cEnd - *cStart) : 0.0;
        const double distance
            = from.distanceTo(c1->first) + turn * std::numbers::pi / 180.0 * std::max(std::abs(from.x), 10.0);
        if (distance > 0.001) {
            r.move = ChannelMove{};
            if (turn > 1e-6) {
                r.move.cFrom = cStart;
                r.move.cTo = cEnd;
                s.spindle.setCAxisAngle(*cStart);
            }
            r.move.ticks = ticksFor(distance, speedFor(1, c1->second));
            startMove(r, from, c1);
        } else {
            moveAtOnce(r, c1);
        }
    }
    notifyListeners();
}

// --- ticks -----------------------------------------------------------------

void ProgramRunner::animateTick(int channel)
{
    ChannelRun& r = run(channel);
    ChannelMove& m = r.move;
    if (!m_lathe || !m.active) {
        cancelMove(r, MoveEnd::inPlace);
        return;
    }
    if (m_lathe->status.hasErrorAlarm()) {
        stopOnAlarm();
        return;
    }
    m.tick += 1;
    if (m.tick < m.ticks) {
        double t = static_cast<double>(m.tick) / m.ticks;
        // A channel-1 tap starts and stops gently; channel 2 moves linearly.
        if (channel == 1 && r.state.cycles.tap.active)
            t = t < 0.5 ? 2.0 * t * t : 1.0 - (2.0 - 2.0 * t) * (2.0 - 2.0 * t) / 2.0;
        if (m.cFrom && m.cTo)
            m_lathe->spindle.setCAxisAngle(*m.cFrom + (*m.cTo - *m.cFrom) * t);
        const Point3 p = lerp(m.from, m.to, t);
        moveChannel(r, p);
        applyConstantSurfaceSpeed(r, p);
        // Channel 1's changes notify through the machine model; channel 2's
        // are deferred there, so its ticks notify here.
        if (channel == 2)
            notifyListeners();
        return;
    }
    if (m.cTo)
        m_lathe->spindle.setCAxisAngle(*m.cTo);
    moveChannel(r, m.to);
    const ToolPathType kind = m.kind;
    cancelMove(r, MoveEnd::inPlace);
    if (channel == 1) {
        if (m_state != ExecutionState::running)
            return;
        if (!cycleWorkInProgress(r.state) && kind != ToolPathType::feed) {
            if (!animating(2))
                scheduleStep();
            return;
        }
        if (!animating(2))
            runStep();
        continueAfterMove();
        return;
    }
    if (m_state == ExecutionState::running && !animating(1) && !m_w.active) {
        if (cycleWorkInProgress(r.state) || kind == ToolPathType::feed)
            runStep();
        continueAfterMove();
    }
    notifyListeners();
}

void ProgramRunner::animateSubSpindleTick()
{
    if (!m_lathe || !m_w.active) {
        cancelSubSpindleMove(MoveEnd::inPlace);
        return;
    }
    if (m_lathe->status.hasErrorAlarm()) {
        stopOnAlarm();
        return;
    }
    m_w.tick += 1;
    if (m_w.tick < m_w.ticks) {
        const double s = subSpindleEase(static_cast<double>(m_w.tick) / m_w.ticks);
        m_lathe->setSubSpindleZ(m_w.from + (m_w.to - m_w.from) * s);
        notifyListeners();
        return;
    }
    m_lathe->setSubSpindleZ(m_w.to);
    cancelSubSpindleMove(MoveEnd::inPlace);
    if (m_state == ExecutionState::running && !animating(2))
        scheduleStep();
    notifyListeners();
}

// Every unit stops where it is, not only the one whose tick saw the alarm:
// the pause would otherwise carry the others on to their targets.
void ProgramRunner::stopOnAlarm()
{
    finishMoves(MoveEnd::inPlace);
    pause();
}

void ProgramRunner::continueAfterMove()
{
    if (!isAnimating() && m_state == ExecutionState::running && !m_stepTimer)
        scheduleStep();
}

// --- ending moves ----------------------------------------------------------

void ProgramRunner::finishMoves(MoveEnd end)
{
    cancelMove(run(1), end);
    cancelSubSpindleMove(end);
    cancelMove(run(2), end);
}

void ProgramRunner::cancelMove(ChannelRun& r, MoveEnd end)
{
    if (r.move.active && end == MoveEnd::atTarget && m_lathe)
        moveChannel(r, r.move.to);
    if (r.move.timer)
        m_scheduler.cancel(r.move.timer);
    r.move = ChannelMove{};
    // The retract made, the tool change is done.
    if (m_lathe)
        m_lathe->rig(r.number).releaseOutgoingTool();
}

void ProgramRunner::cancelSubSpindleMove(MoveEnd end)
{
    if (m_w.active && end == MoveEnd::atTarget && m_lathe)
        m_lathe->setSubSpindleZ(m_w.to);
    if (m_w.timer)
        m_scheduler.cancel(m_w.timer);
    m_w = SubSpindleMove{};
}

// --- moves with thread progress --------------------------------------------

void ProgramRunner::guardedMove(ChannelRun& r, const Point3& p, ToolPathType kind, bool cutThreadSoFar)
{
    const auto move = [&] {
        if (r.number == 2)
            m_lathe->moveChannelTool(2, p, kind);
        else
            m_lathe->moveActiveTool(p, kind);
    };
    if (!r.state.threadPassDepths) {
        move();
        return;
    }
    // The thread passes alone shape the stock while the cycle runs: the
    // cutting checks would turn the tool's path into a plain turning pass,
    // or take the tool inside a crest the pass has yet to clear for a dead
    // contact.
    m_lathe->setThreadPassApplying(true);
    if (cutThreadSoFar) {
        const int previous = m_lathe->activeChannel();
        m_lathe->setActiveChannel(r.number);
        applyThreadProgress(p, r.state);
        m_lathe->setActiveChannel(previous);
    }
    move();
    m_lathe->setThreadPassApplying(false);
}

// Moves applied at once cut no thread as they go: the cycle cuts each pass
// whole when its cutting move is over, as it does after an animated one.
void ProgramRunner::moveAtOnce(ChannelRun& r, const Capture& c)
{
    if (c)
        guardedMove(r, c->first, c->second, false);
    m_lathe->rig(r.number).releaseOutgoingTool();
}

void ProgramRunner::applyThreadProgress(const Point3& p, LatheChannelState& cs)
{
    if (!m_lathe || cs.threadPhase != 3 || !cs.threadPassDepths)
        return;
    LatheState& s = *m_lathe;
    const LatheTool& tool = s.activeRig().currentTool();
    const double z = p.z + tool.tipDz();
    const double lead = cs.threadCycleLead;
    if (!(lead > 0.0))
        return;
    const double turns = std::floor(std::abs(z - cs.threadStartZ) / lead);
    const int n = std::isfinite(turns) ? static_cast<int>(std::min(turns, 1e9)) : 0;
    if (n <= cs.threadAppliedTurns)
        return;
    cs.threadAppliedTurns = n;
    const double span = cs.threadEndZ - cs.threadStartZ;
    const double direction = span > 0.0 ? 1.0 : (span < 0.0 ? -1.0 : 0.0);
    const auto& depths = *cs.threadPassDepths;
    if (cs.threadPassIndex < 0 || cs.threadPassIndex >= static_cast<int>(depths.size()))
        return;
    WorkpieceGeometry& stock = s.activeWorkpiece();
    const ChannelRig& rig = s.activeRig();
    auto toStock = [&rig](double machineZ) { return rig.stockZ(machineZ); };
    ThreadPassRequest pass;
    pass.lastPass = false;
    pass.angle = cs.threadAngle ? *cs.threadAngle : 60.0;
    pass.depth = depths[static_cast<std::size_t>(cs.threadPassIndex)];
    pass.endZ = toStock(direction * n * lead + cs.threadStartZ);
    pass.lead = lead;
    pass.startZ = toStock(cs.threadStartZ);
    pass.height = cs.threadCycleHeight;
    if (!cs.threadInternal) {
        pass.diameter = cs.threadMajorDiameter;
        s.materialRemoval().applyThreadPass(stock, pass);
    } else {
        pass.diameter = cs.threadMajorDiameter - 2.0 * cs.threadCycleHeight;
        s.materialRemoval().applyInternalThreadPass(stock, pass);
    }
    s.notifyProfileMutated();
}

// --- constant surface speed ------------------------------------------------

void ProgramRunner::applyConstantSurfaceSpeed(const ChannelRun& r, const Point3& p)
{
    if (!m_lathe || !r.state.constantSurfaceSpeed)
        return;
    LatheState& s = *m_lathe;
    if (r.number == 2) {
        if (!(s.subSpindle.speed > 0.0) || !s.subSpindle.isRotating)
            return;
        s.subSpindle.setEffectiveRpm(surfaceSpeedRpm(
            s.subSpindle.speed, p.x + s.toolTable.turret(2).currentToolRef().tipDx(), r.state));
        return;
    }
    if (!(s.spindle.spindleSpeed > 0.0) || !s.spindle.isRotating)
        return;
    const double rpm
        = surfaceSpeedRpm(s.spindle.spindleSpeed, p.x + s.activeRig().currentTool().tipDx(), r.state);
    s.spindle.setEffectiveRpm(rpm);
    s.spindle.setRotationSpeed(std::clamp(rpm * 6.0, 0.0, 120.0));
}

}  // namespace dorvilex::lathe

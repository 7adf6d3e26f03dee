// The guarded tool move of LatheState: travel limits, collisions, cut
// tracking and the hand-over to the stock model. Runs on every animation
// tick of every channel, so the steady path builds no strings and allocates
// nothing; debug lines are written only on the rare events they report.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {

namespace {

// Slack for the "not deeper than before" tests. A retreat along one axis leaves the other
// coordinate equal only up to rounding, and a strict comparison would then refuse it.
constexpr double kEps = 0.000001;

bool isSlidingHeadstock(MachineType t)
{
    return t == MachineType::fantinaMobile || t == MachineType::fantinaMobileSemplice;
}

std::string num(double v) { return core::formatDouble(v); }
std::string boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

// C is the carriage position that gets stored, T the tool tip that the zone checks use. The path
// kind and m_cuttingRig are set before any check, so they change even when the move is then
// refused.
void LatheState::moveTool(ChannelRig& rig, const Point3& C, const Point3& T, ToolPathType kind)
{
    rig.motionMode = kind;
    m_cuttingRig = &rig;

    // Channel 1 checks against the machine's own limits: no geometry is
    // built, nor a spare one zeroed, per move.
    if (rig.channel() == 2) {
        const MachineGeometry channel2Geometry = rig.machineGeometry();
        moveToolWithin(rig, channel2Geometry, C, T, kind);
    } else {
        moveToolWithin(rig, machineGeometry(), C, T, kind);
    }
}

// Checks run in the order travel, bushing, jaws, sub-spindle, tailstock. The first that fails
// raises its alarm and returns before rig.toolPosition is written, so a refused move leaves the
// position as it was. Cut tracking and the new position come only after all of them have passed.
void LatheState::moveToolWithin(ChannelRig& rig, const MachineGeometry& geo, const Point3& C, const Point3& T,
                                ToolPathType kind)
{
    WorkpieceGeometry& stock = rig.workpiece();
    const double r = stock.firstOuterRadius(25.0);

    // X and Y are tested at the carriage but Z at the tip, so a longer tool reaches the Z limit at
    // a different carriage position.
    if (!geo.containsTravel({C.x, C.y, T.z})) {
        // The tool stays where it is and the run stops on the alarm: a move
        // silently dropped would let the program go on as if it had happened.
        core::debugLog("🔚 FINE CORSA: carrello=" + pointText(C) + " tip=" + pointText(T));
        char axis = 'Z';
        // Z is only the default answer: when several axes are out at once the alarm names X first,
        // then Y, then Z.
        double limit = T.z < geo.zMinTravel ? geo.zMinTravel : geo.zMaxTravel;
        if (C.x < geo.xMinTravel || C.x > geo.xMaxTravel) {
            axis = 'X';
            limit = C.x < geo.xMinTravel ? geo.xMinTravel : geo.xMaxTravel;
        } else if (C.y < geo.yMinTravel || C.y > geo.yMaxTravel) {
            axis = 'Y';
            limit = C.y < geo.yMinTravel ? geo.yMinTravel : geo.yMaxTravel;
        }
        raiseAlarm(LatheAlarm::overtravel(text(), axis, limit, rig.programLine));
        return;
    }

    // Previous tip, rebuilt from the stored carriage position and the offset of the current move.
    // With the old carriage at Z 10, C.z 8 and T.z 5 the offset is -3, so O.z is 7.
    const Point3 O = rig.toolPosition + (T - C);
    const bool sliding = isSlidingHeadstock(m_machineType);
    const bool oldInZone = (sliding && geo.isInBushingZone(O, r)) || geo.isInJawZone(O, r, 100.0);
    // A tool that already stands in a zone may leave it as long as Z does not grow and the tip
    // does not come nearer the axis. From X 30 Z 5, a move to X 35 Z 5 passes, while X 35 Z 6 is
    // checked like any other. Without this exemption each retreat that still ends inside the zone
    // would raise the alarm again.
    const bool escapes = oldInZone && T.z <= O.z + kEps && std::abs(T.x) >= std::abs(O.x) - kEps;

    if (sliding && !escapes && geo.isInBushingZone(T, r)) {
        core::debugLog("⚠️ COLLISIONE BUSSOLA: tipZ=" + num(T.z) + ", tipX=" + num(T.x)
                       + ", radius=" + num(r));
        raiseAlarm(LatheAlarm::collisionBushing(text(), T.z, geo.safetyMarginZ).atLine(rig.programLine));
        return;
    }
    if (!escapes && geo.isInJawZone(T, r, 100.0)) {
        core::debugLog("⚠️ COLLISIONE GANASCE: tipZ=" + num(T.z) + ", tipX=" + num(T.x)
                       + ", workR=" + num(r));
        raiseAlarm(LatheAlarm::collisionChuck(text(), std::abs(T.x)).atLine(rig.programLine));
        return;
    }
    const TailstockType tailstock = m_workholding.tailstockType();
    if (rig.channel() == 1
        && (tailstock == TailstockType::subSpindle || tailstock == TailstockType::tailstock)) {
        const double L = stock.length;
        // Z of the sub-spindle face, to compare with the tip in the check frame. A mandrinoTornio
        // with a sub-spindle takes it from the chuck gap less the W travel and the part offset.
        // The other cases use the travel limit: with zLimit 100, L 300 and position 138, g is
        // -(100 + 300 - 138) = -262.
        const double g
            = (tailstock == TailstockType::subSpindle && m_machineType == MachineType::mandrinoTornio)
                  ? -(m_subSide.chuckFaceGap() - m_subSide.wPosition() - rig.workpieceZOffset)
                  : -(subSpindle.zLimit + L - subSpindle.subSpindlePosition);
        const Point3 P = rig.toCheckFrame(T);
        if (geo.isInSubSpindleZone(P, g, r)) {
            core::debugLog("⚠️ COLLISIONE CONTROMANDRINO: tipZ=" + num(P.z) + ", subZ=" + num(g));
            raiseAlarm(LatheAlarm::collisionSubSpindle(text(), P.z, g).atLine(rig.programLine));
            return;
        }
        if (tailstock == TailstockType::tailstock && m_workholding.tailstockAdvanced()) {
            const Point3 Q = rig.toCheckFrame(O);
            // Away from the tailstock means growing Z here, the reverse of the jaw test above.
            // From Q at X 10 Z -5, going to Z -4 is leaving and passes; going to Z -6 inside the
            // cone raises the alarm, as does entering the cone from outside.
            const bool leaves = std::abs(P.x) >= std::abs(Q.x) - kEps && P.z >= Q.z - kEps;
            if (isInTailstockCone(P, L) && (!isInTailstockCone(Q, L) || !leaves)) {
                core::debugLog("⚠️ COLLISIONE CONTROPUNTA: tipZ=" + num(P.z) + ", tipX=" + num(P.x));
                raiseAlarm(LatheAlarm::collisionTailstock(text(), L, std::abs(P.x)).atLine(rig.programLine));
                return;
            }
        }
    }

    // Must run before rig.toolPosition is overwritten: trackCut takes the old position as the
    // start of the cut and C as its end. The other way round the distance would be zero and the
    // move would cut nothing.
    trackCut(rig, C, T, kind);

    const LatheTool& tool = rig.currentTool();
    // Follows trackCut on purpose, since that clears cuttingNow for a pass it does not count as a
    // cut; this call sets it again while the tip is on the thread.
    if (kind == ToolPathType::threading && rig.spindleRotating())
        trackThreadPass(rig, C, tool);

    rig.toolPosition = C;
    if (rig.channel() == 2)
        writeBackSlide(rig);
    // Arrival is judged within 0.001, because an animated position need not hit the target
    // exactly.
    if (rig.moveTarget && rig.moveTarget->distanceTo(rig.toolPosition) < 0.001)
        rig.moveTarget.reset();
    if (rig.capture.toolOnArrival && rig.capture.arrival.distanceTo(C) < 0.001)
        selectWaitingTool(rig.channel());
    notifyOrDefer();
}

// Records the path and decides whether this move cuts, then either cuts the stock, closes the cut
// that has just ended, or looks for contact with a tool that cannot cut. rig.toolPosition still
// holds the start of the move.
void LatheState::trackCut(ChannelRig& rig, const Point3& C, const Point3& T, ToolPathType kind)
{
    const bool moves = rig.toolPosition.distanceTo(C) > 0.001;
    const double cAngle = rig.spindleCAngle();
    // A tool standing still can cut too when the part turns under it in C, but only in feed.
    const bool turns = kind == ToolPathType::feed && std::abs(cAngle - rig.lastCAngle) > 0.05;
    if (!moves && !turns)
        return;

    // Stored only once a step has passed the test above, so small turns add up: from 10.00 a step
    // to 10.04 is ignored, and the next one to 10.08 counts as 0.08.
    rig.lastCAngle = cAngle;
    status.accumulateWorkingTime();
    const LatheTool& tool = rig.currentTool();
    if (moves) {
        const Point3 from{rig.toolPosition.x + tool.tipDx(), rig.toolPosition.y + tool.offsetY,
                          rig.toolPosition.z + tool.tipDz()};
        // Appended ahead of the cutting tests, so the trace also holds rapids and moves through
        // air.
        rig.toolPathTrace.append({from, T, kind});
    }

    const std::string_view behavior = m_toolBehaviors.behaviorFor(tool.type);
    if (!rig.turretHasTools() || m_threadPassApplying || rig.workpieceRemoved || behavior.empty())
        return;

    const bool rotating = rig.spindleRotating();
    const bool live = rig.liveToolActive() && rig.liveToolSpeed() > 0.0;
    // live looks only at the driven tool, whereas motorized also needs the main spindle stopped
    // and in C-axis mode.
    const bool motorized = !rotating && rig.spindleCAxisMode() && rig.liveToolSpeed() > 0.0;
    bool cuts = false;
    // The cases settled here ignore the path kind. A drill counts as cutting on each tracked move,
    // a mill in cut mode or when driven with the spindle stopped, a boring tool only in the latter
    // case. The remaining tools, and those refused here, get a second chance below, in feed only.
    switch (tool.type) {
    case ToolType::drilling:
        cuts = true;
        break;
    case ToolType::milling:
    case ToolType::torusMilling:
        cuts = m_cutMode || (!rotating && live);
        break;
    case ToolType::boring:
    case ToolType::internalBoring:
        cuts = !rotating && live;
        break;
    default:
        break;
    }
    if (!cuts && kind == ToolPathType::feed) {
        cuts = m_removal->canCut(behavior, m_cutMode, motorized, rotating);
        // The three conditions packed into one number, so the log line appears once per
        // combination and not on each tick: rotating in cut mode gives 4 + 1 = 5. The -1 stored
        // after a cut matches no combination and so allows the line again.
        const int flags = (rotating ? 4 : 0) | (motorized ? 2 : 0) | (m_cutMode ? 1 : 0);
        if (!cuts && flags != rig.lastNoCutFlags) {
            rig.lastNoCutFlags = flags;
            core::debugLog("⚠️ NO CUT: rig.spindle.isRotating=" + boolText(rotating)
                           + ", motorized=" + boolText(motorized) + ", cutMode=" + boolText(m_cutMode));
        }
    }

    WorkpieceGeometry& stock = rig.workpiece();
    if (cuts) {
        // Set before cutStock, which hands this same stock object to the removal model.
        stock.workZeroFrame = rig.workZeroFrame;
        stock.channel = rig.channel();
        stock.driven = !rotating && live;
        const int before = stock.version;
        cutStock(rig, rig.toolPosition, C);
        // An unchanged stock version means the move removed nothing. The first three such moves in
        // a row still show as cutting, which bridges short gaps; the fourth switches it off. The
        // cap stops the counter from growing without end.
        rig.idleMoves = stock.version == before ? std::min(rig.idleMoves + 1, 1000) : 0;
        rig.cuttingNow = rig.idleMoves < 4;
        if (rig.cuttingNow)
            rig.lastCutTimeMs = m_scheduler->monotonicMs();
        // Position and radius are kept for registerGroove, which runs only when the cut has ended.
        // A drill of diameter 12 leaves radius 6 wherever its tip is, while a turning tool leaves
        // the tip's distance from the axis.
        rig.cutZ = rig.stockZ(T.z);
        if (tool.type == ToolType::drilling
            || ((tool.type == ToolType::boring || tool.type == ToolType::internalBoring)
                && tool.drillDiameter > 0.0)) {
            rig.cutRadius = tool.drillDiameter / 2.0;
            rig.cutIsTurning = false;
        } else {
            rig.cutRadius = std::abs(T.x);
            rig.cutIsTurning = true;
        }
        rig.cutInProgress = true;
        rig.lastNoCutFlags = -1;
        if (tool.holderType != HolderType::mandrinetto) {
            ++rig.profileVersion;
            // Asked before the text is put together, so a tick that would not be logged builds no
            // string.
            if (profileTraceDue())
                traceProfileVersion("moveTool/taglio ch" + std::to_string(rig.channel())
                                    + " path=" + std::string(valueName(kind)));
        }
        // Cutting ends a dead contact, so a later one raises its alarm again.
        rig.deadContactLatched = false;
        return;
    }
    // First move without a cut after a cutting one: the groove is registered once, from the last
    // stored Z and radius.
    if (rig.cutInProgress) {
        stock.registerGroove(rig.cutIsTurning, rig.cutZ, rig.cutRadius);
        rig.cutInProgress = false;
        rig.cuttingNow = false;
        // Well above the limit of 4, so a new cut shows as cutting only once it has really changed
        // the stock.
        rig.idleMoves = 99;
        ++rig.profileVersion;
        if (profileTraceDue())
            traceProfileVersion("moveTool/transizione ch" + std::to_string(rig.channel()));
    } else {
        rig.cuttingNow = false;
        rig.idleMoves = 99;
    }
    // A synchronised pass of a threading tool (G32) runs in the groove its
    // thread form cuts: the profile keeps the crests beside the tip.
    const bool threadPass
        = kind == ToolPathType::threading && rotating
          && (tool.type == ToolType::threadingExternal || tool.type == ToolType::threadingInternal);
    if (rig.workZeroFrame && m_removal->removesMaterial() && !threadPass)
        checkDeadContact(rig, C, tool);
    else
        rig.deadContactLatched = false;
}

// Raises the alarm when the tip lies inside solid material during a move that does not cut. The
// margins towards the faces, the bore and the outer surface let a tool rest on or slide along a
// surface it has just made.
void LatheState::checkDeadContact(ChannelRig& rig, const Point3& C, const LatheTool& tool)
{
    const WorkpieceGeometry& stock = rig.workpiece();
    const double signedX = C.x + tool.tipDx();
    const double x = std::abs(signedX);
    const double y = C.y + tool.offsetY;
    const double z = rig.stockZ(C.z + tool.tipDz());
    bool inMaterial = false;
    if (z > 0.3 && z < stock.faceZ - 0.5) {
        // Looks half a unit to either side and keeps the tighter radii, so a shoulder beside the
        // tip is not taken for contact. With 25 on one side and 20 on the other, the tip must be
        // below 19.5 to count as inside.
        const double zl = std::clamp(z - 0.5, 0.0, stock.length);
        const double zh = std::clamp(z + 0.5, 0.0, stock.length);
        const double outerMin = std::min(stock.outerRadiusAt(zl), stock.outerRadiusAt(zh));
        const double innerMax = std::max(stock.innerRadiusAt(zl), stock.innerRadiusAt(zh));
        // True distance from the axis, Y included: x 3 and y 4 give 5.
        const double rho = std::sqrt(x * x + y * y);
        inMaterial = rho > innerMax + 0.3 && rho < outerMin - 0.5;
        if (inMaterial) {
            const double px = signedX < 0.0 ? -x : x;
            // Pockets and cross holes turn with the part, so the tip is rotated by the C angle
            // before they are looked up. At C 90 a tip at px 10, y 0 becomes X 0, Y 10. A tip
            // inside such a cavity touches nothing.
            const double c = rig.spindleCAngle() * std::numbers::pi / 180.0;
            const double X = px * std::cos(c) - y * std::sin(c);
            const double Y = px * std::sin(c) + y * std::cos(c);
            if (m_removal->isInFaceCavity(stock, X, Y, z)
                || m_removal->isInRadialCavity(stock, std::atan2(Y, X) * 180.0 / std::numbers::pi, rho, z))
                inMaterial = false;
        }
    }
    if (!inMaterial) {
        rig.deadContactLatched = false;
        return;
    }
    // The latch gives one alarm per contact instead of one per tick; it opens again once the tip
    // is out of the material.
    if (!rig.deadContactLatched) {
        rig.deadContactLatched = true;
        raiseAlarm(LatheAlarm::deadToolContact(text(), tool.toolNumber).atLine(rig.programLine));
    }
}

// Only marks the pass as cutting and stores where; the stock is not changed here. The tip counts
// as cutting up to 0.1 outside the surface, so 20.05 on a radius of 20 does. The Z range is tested
// first, so outerRadiusAt is asked only within the part.
void LatheState::trackThreadPass(ChannelRig& rig, const Point3& C, const LatheTool& tool)
{
    const WorkpieceGeometry& stock = rig.workpiece();
    const double x = std::abs(C.x + tool.tipDx());
    const double z = rig.stockZ(C.z + tool.tipDz());
    rig.cuttingNow = z >= 0.0 && z <= stock.length && x <= stock.outerRadiusAt(z) + 0.1;
    if (rig.cuttingNow) {
        rig.lastCutTimeMs = m_scheduler->monotonicMs();
        rig.cutZ = z;
        rig.cutRadius = x;
        rig.cutIsTurning = true;
    }
}

void LatheState::writeBackSlide(const ChannelRig& rig)
{
    // Z and Y first: the X setter notifies, and its listeners must see the
    // whole new position.
    m_subSide.setSlideToolZ(rig.toolPosition.z);
    // The slide gets Y limited to 150 either way, while rig.toolPosition keeps the full value.
    m_subSide.setSlideY(std::clamp(rig.toolPosition.y, -150.0, 150.0));
    // The sub-spindle X has its zero 150 away from the tool position: tool X 230 is written as
    // 380.
    subSpindle.setX(rig.toolPosition.x + 150.0);
}

// Takes carriage positions, not tips. The caller judges success by the stock version, so an early
// return here counts as a move that removed nothing.
void LatheState::cutStock(ChannelRig& rig, const Point3& before, const Point3& after)
{
    if (!rig.turretHasTools())
        return;
    const LatheTool& tool = rig.currentTool();
    const std::string_view behavior = m_toolBehaviors.behaviorFor(tool.type);
    if (behavior.empty())
        return;
    WorkpieceGeometry& stock = rig.workpiece();
    // Drills and mills want M03, every other tool M04.
    const int wanted = tool.isRotating() ? 1 : -1;
    if (rig.spindleRotating() && rig.spindleDirection() != wanted) {
        const Point3 tip{after.x + tool.tipDx(), after.y + tool.offsetY, after.z + tool.tipDz()};
        const double z = rig.stockZ(tip.z);
        // A wrong direction matters only at the part: the alarm needs the tip within 0.5 of the
        // length range and less than 0.3 outside the surface. Farther off, the request goes on to
        // the removal model.
        if (z > -0.5 && z < stock.length + 0.5 && std::abs(tip.x) < stock.outerRadiusAt(z) + 0.3) {
            raiseAlarm(LatheAlarm::wrongSpindleDirection(text(), "T" + std::to_string(tool.toolNumber),
                                                         tool.isRotating())
                           .atLine(rig.programLine));
            return;
        }
    }
    const int before0 = stock.version;
    CutRequest req;
    req.behavior = behavior;
    req.from = rig.toCutFrame(before);
    req.to = rig.toCutFrame(after);
    req.workpiece = &stock;
    req.tool = &tool;
    req.workOffset = &rig.activeWorkOffset();
    req.bAngle = bAxis.bAxisAngle;
    req.cAngle = rig.spindleCAngle();
    req.spindleDirection = rig.spindleDirection();
    m_removal->cut(req);
    if (stock.version != before0) {
        const double tipX = std::abs(after.x + tool.tipDx());
        const double z = rig.stockZ(after.z + tool.tipDz());
        // facedR is negative until the face has been cut, then holds the smallest radius reached
        // within 0.5 of it. After cuts at 25 and 12 it is 12, and a later one at 18 leaves it
        // there.
        if (std::abs(z - stock.faceZ) <= 0.5 && (rig.facedR < 0.0 || tipX < rig.facedR))
            rig.facedR = tipX;
        if (z >= 0.0 && z <= stock.length)
            rig.deepestCutZ = std::max(rig.deepestCutZ, z);
    }
}

// Derives the tip for moveTool: the carriage point itself for drills and mills, the carriage plus
// the tool offsets for the others.
void LatheState::moveChannelTool(int channel, const Point3& C, ToolPathType kind)
{
    ChannelRig& r = rig(channel);
    if (channel == 2) {
        // With no part in the sub-spindle, the flag makes trackCut stop before any cutting.
        if (!m_subSide.part())
            r.workpieceRemoved = true;
        syncSlideToolPosition();
    }
    const LatheTool& tool = r.currentTool();
    const Point3 T
        = tool.isRotating() ? C : Point3{C.x + tool.tipDx(), C.y + tool.offsetY, C.z + tool.tipDz()};
    moveTool(r, C, T, kind);
    // Needed for refused moves as well, since moveTool writes the slide only after an accepted
    // one.
    if (channel == 2)
        writeBackSlide(r);
}

void LatheState::setSubSpindleZ(double z)
{
    // During a capture the value goes to the capture logic alone, and the ordinary travel below is
    // skipped.
    if (m_subSide.capturing()) {
        m_subSide.capture(z);
        return;
    }
    z = std::max(z, m_subSide.minimumW());
    z = limitSubSpindleAdvance(z);
    subSpindle.setZ(z);
    // Read back from the sub-spindle after setZ rather than taken from z, so W follows the
    // position actually held there.
    m_subSide.setWPosition(std::clamp(subSpindle.subSpindlePosition, 0.0, 3200.0));
    notifyOrDefer();
}

void LatheState::notifyProfileMutated()
{
    // Only channel 1 is traced, as the log line prints the version of rig 1.
    if (m_activeChannel == 2) {
        ++rig(2).profileVersion;
    } else {
        ++rig(1).profileVersion;
        traceProfileVersion("notifyProfileMutated");
    }
    notifyOrDefer();
}

bool LatheState::profileTraceDue() const { return m_scheduler->monotonicMs() - m_lastProfileTraceMs >= 1000; }

void LatheState::traceProfileVersion(const std::string& reason)
{
    const std::int64_t now = m_scheduler->monotonicMs();
    // Tested here too, because notifyProfileMutated calls without asking profileTraceDue first.
    // After a line at 5000 ms, a call at 5999 is dropped and one at 6000 is written.
    if (now - m_lastProfileTraceMs < 1000)
        return;
    m_lastProfileTraceMs = now;
    // The caller frames are not available portably; the line names none.
    core::debugLog("[profV+] " + reason + " v=" + std::to_string(rig(1).profileVersion) + " da: ");
}

}  // namespace dorvilex::lathe

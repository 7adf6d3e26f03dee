/*
 * Carries out the engine's requests on the application's LatheState and answers its questions from
 * the same state. Actions enter through perform, which picks one branch and leaves the work to the
 * spindle, transfer, coolant or other part concerned; queries convert the state's points and tools
 * to the engine's own types. Nothing is cached here, so a query sees the effect of the actions
 * before it. Where a method tests the channel, 2 means the sub spindle or rig 2, and any other
 * number falls to channel 1. Cutting methods change the active workpiece in place and then
 * announce the changed profile.
 */
#include "app/lathe/runner/LatheStateMachine.h"

#include "app/core/base/NumberText.h"
#include "app/dialects/iso/WordValue.h"
#include "app/lathe/machine/LatheState.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe {

namespace {

Point3 toPoint(const EnginePoint& p) { return {p.x, p.y, p.z}; }
EnginePoint toEngine(const Point3& p) { return {p.x, p.y, p.z}; }

// Arguments are gathered by name, so a repeated name keeps its last value. They serve only the
// translated form of the message.
LatheAlarm toLatheAlarm(const LatheText& text, const EngineAlarm& alarm)
{
    TextArgs args;
    for (const auto& [name, value] : alarm.arguments)
        args[name] = value;
    // An alarm with its own plain text is passed on with that text; the message key and the
    // arguments count only when this pointer is null. The inner name hides the translator, which
    // is needed again after the if.
    if (const std::string* text = plainAlarmText(alarm))
        return LatheAlarm{alarm.code, *text, alarm.severity, alarm.programLine};
    return LatheAlarm::make(text, alarm.code, alarm.severity, alarm.messageKey, args, alarm.programLine);
}

}  // namespace

// The value is the one number an action may need; branches that need none ignore it. There is no
// default branch, so an action without a case would do nothing, and a compiler can warn when the
// enum gains a member that is not handled here.
void LatheStateMachine::perform(MachineAction action, double value)
{
    LatheState& s = m_state;
    using A = MachineAction;
    switch (action) {
    case A::stopMainSpindle:
        // A spindle already at rest is not stopped again, which spares the call and whatever it
        // sets off.
        if (s.spindle.isRotating)
            s.spindle.stop();
        break;
    case A::mainLiveToolOff:
        s.liveTool.stop(1);
        break;
    case A::clampChuck1:
        s.transfer.clampChuck1();
        break;
    case A::unclampChuck1:
        s.transfer.unclampChuck1();
        break;
    case A::mainSpindleEnterOrientation:
        // Orientation excludes rotation, so both flags are set before the single changed call.
        // These are plain fields: without that call nobody would hear of the new mode.
        s.spindle.cAxisMode = true;
        s.spindle.isRotating = false;
        s.spindle.changed();
        break;
    case A::mainSpindleReleaseOrientation:
        // Leaving C-axis mode does not start the spindle again; isRotating stays false until
        // another action sets it turning.
        s.spindle.cAxisMode = false;
        s.spindle.changed();
        break;
    case A::setMainSpindleCAngle:
        s.spindle.setCAxisAngle(value);
        break;
    case A::setSpindleDirection:
        s.spindle.setDirection(dialects::wordAsInt(value));
        break;
    case A::setSpindleRotationSpeed:
        s.spindle.setRotationSpeed(value);
        break;
    case A::checkSpindleStart:
        s.drives.checkSpindleStart();
        break;
    case A::setSpindleSpeed:
        s.spindle.setSpindleSpeed(value);
        break;
    case A::setSpindleFeedRate:
        s.spindle.setFeedRate(value);
        break;
    case A::setEffectiveRpm:
        s.spindle.setEffectiveRpm(value);
        break;
    case A::clearEffectiveRpm:
        // Effective speed is optional. Clearing happens only when one is set, so repeated clears
        // cost nothing.
        if (s.spindle.effectiveRpm)
            s.spindle.clearEffectiveRpm();
        break;
    case A::subSpindleOrient:
        s.subSpindle.isRotating = false;
        s.subSpindle.cAxisMode = true;
        s.subSpindle.changed();
        break;
    case A::subSpindleReleaseOrientation:
        s.subSpindle.cAxisMode = false;
        s.subSpindle.changed();
        break;
    case A::setSubSpindleCAngle:
        s.subSpindle.setCAxisAngle(value);
        break;
    case A::setSubSpindleSpeed:
        s.subSpindle.setSpeed(value);
        break;
    case A::setSubSpindleFeedRate:
        // Zero and negative feeds are dropped and the sub spindle keeps its previous feed. The
        // main spindle's feed is handed on without such a test.
        if (value > 0.0)
            s.subSpindle.setFeedRate(value);
        break;
    case A::setSubSpindleEffectiveRpm:
        s.subSpindle.setEffectiveRpm(value);
        break;
    case A::clearSubSpindleEffectiveRpm:
        if (s.subSpindle.effectiveRpm)
            s.subSpindle.clearEffectiveRpm();
        break;
    case A::subSpindleCw:
        s.drives.subSpindleCw();
        break;
    case A::subSpindleCcw:
        s.drives.subSpindleCcw();
        break;
    case A::subSpindleStop:
        s.subSpindle.stop();
        break;
    case A::unclampSubSpindle:
        s.transfer.unclampSubSpindle();
        break;
    case A::m68Transfer:
        s.transfer.m68Transfer();
        break;
    case A::liveToolStartCw:
        s.liveTool.start(1, true, value);
        break;
    case A::liveToolStartCcw:
        s.liveTool.start(1, false, value);
        break;
    case A::liveToolRunCw:
    case A::liveToolRunCcw:
        // Both directions share this call, and the action itself supplies the clockwise flag.
        // Unlike the start actions, running passes no speed.
        s.liveTool.run(1, action == A::liveToolRunCw);
        break;
    case A::liveTool2StartCw:
        s.liveTool.start(2, true, value);
        break;
    case A::liveTool2StartCcw:
        s.liveTool.start(2, false, value);
        break;
    case A::liveTool2RunCw:
    case A::liveTool2RunCcw:
        s.liveTool.run(2, action == A::liveTool2RunCw);
        break;
    case A::liveTool2Stop:
        s.liveTool.stop(2);
        break;
    case A::advanceTailstock:
    case A::retractTailstock:
        s.mounting.setTailstockAdvanced(action == A::advanceTailstock);
        break;
    case A::notifyBAxis:
        s.bAxis.changed();
        break;
    case A::setBAxisAngle:
        s.bAxis.setAngle(value);
        break;
    case A::setAAxisPosition:
        s.subSlide.setAAxisPosition(value);
        break;
    case A::mistOn:
    case A::mistOff:
        s.coolant.isMistOn = action == A::mistOn;
        s.coolant.changed();
        break;
    case A::externalCoolantOn:
    case A::externalCoolantOff:
        // The engine writes the M8/M9 lines itself.
        s.coolant.isExternalOn = action == A::externalCoolantOn;
        s.coolant.changed();
        break;
    case A::channel2CoolantOn:
    case A::channel2CoolantOff:
        s.coolant.isSecondTurretOn = action == A::channel2CoolantOn;
        s.coolant.changed();
        break;
    case A::notifyCoolant:
        s.coolant.changed();
        break;
    case A::openDoors:
    case A::closeDoors:
        s.guarding.setDoorsOpen(action == A::openDoors);
        break;
    case A::mainCAxisOn:
        // Takes effect only on a standing spindle that is not yet in C-axis mode. A turning
        // spindle is left alone, unlike mainSpindleEnterOrientation, which clears the rotation
        // flag itself.
        if (!s.spindle.isRotating && !s.spindle.cAxisMode) {
            s.spindle.cAxisMode = true;
            s.spindle.changed();
        }
        break;
    case A::countPiece:
        // Exactly 2.0 counts for 2; every other value, the default 0.0 included, counts for 1.
        s.status.countPiece(value == 2.0 ? 2 : 1);
        break;
    case A::setInch:
        s.config.setInch();
        break;
    case A::setMetric:
        s.config.setMetric();
        break;
    case A::selectTool:
        s.tooling.selectTool(dialects::wordAsInt(value));
        break;
    case A::setSubSpindleZForW:
        // W is measured back from the chuck face gap and held to 0..3000 first. With a gap of 800,
        // W 100 gives Z 700, and W -5 is taken as 0 and gives 800.
        s.subSlide.setSubSpindleZ(s.subSpindleSide().chuckFaceGap() - std::clamp(value, 0.0, 3000.0));
        break;
    case A::notifyOrDefer:
        s.notifyOrDefer();
        break;
    }
}

bool LatheStateMachine::mainSpindleRotating() const { return m_state.spindle.isRotating; }

bool LatheStateMachine::spindleRotating(int channel) const
{
    return m_state.rig(channel == 2 ? 2 : 1).spindleRotating();
}
double LatheStateMachine::mainSpindleCAngle() const { return m_state.spindle.cAxisAngle; }
double LatheStateMachine::subSpindleCAngle() const { return m_state.subSpindle.c2AxisAngle; }
double LatheStateMachine::subSpindleSpeed() const { return m_state.subSpindle.speed; }

// This is the programmed speed, not the effective one that constant surface speed may set beside
// it.
double LatheStateMachine::spindleSpeedWord(int channel) const
{
    return channel == 2 ? m_state.subSpindle.speed : m_state.spindle.spindleSpeed;
}

double LatheStateMachine::feedRate(int channel) const
{
    return channel == 2 ? m_state.subSpindle.feedRate : m_state.spindle.feedRate;
}

// Tip and carrier are different points: the tip includes the tool's geometry, the carrier is the
// position the rig itself stores. Callers must pair each with the matching move, moveToolTip or
// moveActiveTool.
EnginePoint LatheStateMachine::toolTip() const { return toEngine(m_state.toolTipPosition()); }
EnginePoint LatheStateMachine::carrierPosition() const { return toEngine(m_state.activeToolPosition()); }

// The engine gets a snapshot, so it must ask again after a tool change or an offset edit.
EngineTool LatheStateMachine::currentTool() const
{
    const LatheTool& tool = m_state.activeRig().currentTool();
    EngineTool result;
    result.baseGeometryX = tool.baseGeometryX;
    result.baseGeometryZ = tool.baseGeometryZ;
    result.offsetX = tool.offsetX;
    result.offsetY = tool.offsetY;
    result.offsetZ = tool.offsetZ;
    result.noseRadius = tool.noseRadius;
    result.tipNumber = static_cast<int>(tool.tip);
    // Only tools that work inside the part, from drills to internal threading tools, carry this
    // permission.
    result.mayRapidNearAxis = tool.type == ToolType::drilling || tool.type == ToolType::boring
                              || tool.type == ToolType::internalBoring
                              || tool.type == ToolType::threadingInternal;
    // Set before the next line, which reads it: an internal threading tool reports both flags, an
    // external one only threading.
    result.threadingInternal = tool.type == ToolType::threadingInternal;
    result.threading = tool.type == ToolType::threadingExternal || result.threadingInternal;
    result.drillDiameter = tool.drillDiameter;
    result.threadPitch = tool.threadPitch;
    result.inscribedDiameter = tool.inscribedDiameter;
    return result;
}

EnginePoint LatheStateMachine::activeWorkOffset() const
{
    return toEngine(m_state.activeWorkOffset().offset);
}

int LatheStateMachine::axisSign(int channel, char axis) const
{
    // Channel 2 knows two axes by their long names. X maps to the radial one and any other letter
    // to the longitudinal one.
    if (channel == 2)
        return m_state.axisSign(2, axis == 'X' ? "radiale" : "longitudinale");
    // Asked for every arc: the one-letter name compared in place.
    for (const auto& config : m_state.axisConfigs())
        if (config.name.size() == 1 && config.name[0] == axis)
            return config.isPositive ? 1 : -1;
    // An axis missing from the configuration counts as positive, so callers can multiply by the
    // result without a test for zero.
    return 1;
}

// Looks for Z first, then falls back to the first configured axis, then to 1. With a single entry
// named X that is not positive, the result is -1.
int LatheStateMachine::arcZSign() const
{
    const auto& configs = m_state.axisConfigs();
    for (const auto& config : configs)
        if (config.name == "Z")
            return config.isPositive ? 1 : -1;
    if (!configs.empty())
        return configs.front().isPositive ? 1 : -1;
    return 1;
}

// Only a sliding headstock machine has a slide to report; on the others 0.0 leaves sums unchanged.
double LatheStateMachine::slide() const
{
    return m_state.machineType() == MachineType::fantinaMobile ? m_state.slidingHeadstock.aAxisPosition : 0.0;
}

EnginePoint LatheStateMachine::toolChangePosition() const
{
    return toEngine(m_state.activeRig().machineGeometry().toolChangePosition);
}

EnginePoint LatheStateMachine::homePosition(int channel) const
{
    // Channel 2 returns to its own home, not to channel 1's.
    return toEngine(m_state.rig(channel).machineGeometry().homePosition);
}

bool LatheStateMachine::turretHoldsTool(int number) const
{
    return m_state.toolTable.turret(m_state.activeChannel()).holds(number);
}

bool LatheStateMachine::isToolOverPart() const
{
    // Called for its side effect alone, and it has to come before the rig's toolPosition is read,
    // or channel 2 would be judged by an older position.
    m_state.activeToolPosition();  // brings channel 2's rig up to date
    const ChannelRig& rig = m_state.activeRig();
    const LatheTool& tool = rig.currentTool();
    const double tipZ = rig.toolPosition.z + tool.baseGeometryZ + tool.offsetZ;
    const double depth = rig.stockZ(tipZ);
    // Stock Z grows towards the free face, so the tool is over the part up to 0.5 beyond it. For a
    // length of 50, a tip at 50.4 counts and one at 50.6 does not. The tip's radius plays no part.
    return depth <= rig.workpiece().length + 0.5;
}

void LatheStateMachine::registerGroove(double stockZ, double radius)
{
    m_state.activeWorkpiece().registerGroove(true, stockZ, radius);
}

double LatheStateMachine::stockRadiusAt(double stockZ, bool inner) const
{
    const WorkpieceGeometry& stock = m_state.activeWorkpiece();
    return inner ? stock.innerRadiusAt(stockZ) : stock.outerRadiusAt(stockZ);
}

double LatheStateMachine::stockZ(double tipZ) const { return m_state.activeRig().stockZ(tipZ); }

// Finds the radius that stands furthest in the tool's way between two stock positions, given in
// either order: the largest outside, the smallest inside. With a slope, each radius is first
// carried to stockZa, so a taper compares like with like.
double LatheStateMachine::stockCrestRadius(double stockZa, double stockZb, bool inner, double slope) const
{
    const WorkpieceGeometry& stock = m_state.activeWorkpiece();
    // Both ends are held to the stock. The inner max keeps the upper bound from falling below 0,
    // since std::clamp needs ordered bounds.
    const double lo = std::clamp(std::min(stockZa, stockZb), 0.0, std::max(stock.length, 0.0));
    const double hi = std::clamp(std::max(stockZa, stockZb), 0.0, std::max(stock.length, 0.0));
    // A slope from a division by zero would spoil every comparison, so it is treated as a straight
    // cylinder.
    if (!std::isfinite(slope))
        slope = 0.0;
    // A radius at z carried along the cone to stockZa.
    const auto atA = [&](double z, double r) { return r - slope * (z - stockZa); };
    if (!inner) {
        // The range ends are sampled as well as the profile's points, because the range may begin
        // or end between two points. With slope 0.5 and stockZa 10, a radius of 15 at Z 20 counts
        // as 15 - 0.5 * 10 = 10.
        double crest = std::max(atA(lo, stock.outerRadiusAt(lo)), atA(hi, stock.outerRadiusAt(hi)));
        for (const ProfilePoint& p : stock.outerProfile)
            if (p.z >= lo && p.z <= hi)
                crest = std::max(crest, atA(p.z, p.r));
        return crest;
    }
    // Zero means no bore found yet. Radii of 0 are skipped as solid material, so a part without a
    // bore in this range returns 0.
    double crest = 0.0;
    const auto take = [&](double z, double r) {
        if (r > 0.0 && (crest == 0.0 || atA(z, r) < crest))
            crest = atA(z, r);
    };
    take(lo, stock.innerRadiusAt(lo));
    take(hi, stock.innerRadiusAt(hi));
    for (const ProfilePoint& p : stock.innerProfile)
        if (p.z >= lo && p.z <= hi)
            take(p.z, p.r);
    return crest;
}

double LatheStateMachine::workpieceLength() const { return m_state.activeWorkpiece().length; }

// The radius entered for the stock wins over the profile, so turning the part down does not change
// this answer.
double LatheStateMachine::workpieceRadius() const
{
    const double radius = m_state.activeRig().stock.radius;
    // A lathe never set up holds only its default stock cylinder.
    return radius > 0.0 ? radius : m_state.activeWorkpiece().firstOuterRadius(0.0);
}

double LatheStateMachine::liveToolSpeed(int channel) const { return m_state.liveTool.turret(channel).speed; }

bool LatheStateMachine::liveToolClockwise(int channel) const
{
    return m_state.liveTool.turret(channel).isClockwise;
}

// The pass edits the workpiece directly, so the notification must follow it for listeners to see
// the finished profile.
void LatheStateMachine::cutThreadPass(const ThreadPassRequest& pass, bool internal)
{
    WorkpieceGeometry& stock = m_state.activeWorkpiece();
    if (internal)
        m_state.materialRemoval().applyInternalThreadPass(stock, pass);
    else
        m_state.materialRemoval().applyThreadPass(stock, pass);
    m_state.motion.notifyProfileMutated();
}

// The thread runs from the free face in to where the tap stands: the cycle
// measures its length from the retract plane, above the face.
void LatheStateMachine::cutTappedThread(const TappedThreadCut& cut)
{
    ChannelRig& rig = m_state.activeRig();
    WorkpieceGeometry& stock = rig.workpiece();
    if (rig.workZeroFrame) {
        // In this frame the thread ends where the tip really stands, and cut.length is not used.
        // Max keeps the end from running past the back of the stock.
        const double bottom = rig.stockZ(rig.toolPosition.z + rig.currentTool().tipDz());
        m_state.materialRemoval().cutInternalThread(stock, cut.depth, stock.faceZ - cut.start, cut.diameter,
                                                    cut.pitch, std::max(0.0, bottom));
    } else {
        // Here the end is computed from the length. A stock of 60 with start 0 and length 20 is
        // threaded from 60 to 40; a length of 80 would end at -20 and is held to 0.
        const double face = stock.length - cut.start;
        m_state.materialRemoval().cutInternalThread(stock, cut.depth, face, cut.diameter, cut.pitch,
                                                    std::max(0.0, face - cut.length));
    }
    m_state.motion.notifyProfileMutated();
}

// Records a target on channel 1's rig without moving anything.
void LatheStateMachine::markMoveTarget(const EnginePoint& tip)
{
    m_state.rig(1).moveTarget = toPoint(tip);
    m_state.notifyOrDefer();
}

void LatheStateMachine::moveToolTip(const EnginePoint& tip, ToolPathType kind)
{
    m_state.motion.moveToolTip(toPoint(tip), kind);
}

void LatheStateMachine::moveActiveTool(const EnginePoint& carrier, ToolPathType kind)
{
    m_state.motion.moveActiveTool(toPoint(carrier), kind);
}

void LatheStateMachine::moveActiveToolRapid(const EnginePoint& carrier)
{
    const int channel = m_state.activeChannel() == 2 ? 2 : 1;
    MoveCapture& capture = m_state.rig(channel).capture;
    // While capturing, the move is only recorded, for the runner to replay in ticks. The capture
    // has room for one target, so a second rapid before the replay replaces the first.
    if (capture.capturing) {
        m_state.tooling.selectWaitingTool(channel);
        capture.target = toPoint(carrier);
        capture.kind = ToolPathType::rapid;
        capture.hasKind = true;
        return;
    }
    m_state.motion.moveActiveTool(toPoint(carrier), ToolPathType::rapid);
}

// Retracts in Z first and crosses afterwards, so the tool does not cut diagonally past the part.
// From X20 Z5 to X100 Z200 it goes to X20 Z200, then to X100 Z200.
void LatheStateMachine::retractFullyToToolChange(const EnginePoint& toolChange)
{
    const Point3 current = m_state.activeToolPosition();
    m_state.motion.moveActiveTool({current.x, current.y, toolChange.z}, ToolPathType::rapid);
    m_state.motion.moveActiveTool(toPoint(toolChange), ToolPathType::rapid);
}

// Numbers count from 1. Channel 2 takes them as a table index, so 1 becomes 0, and notifies here;
// channel 1's tooling expects numbers from 54, so 1 becomes 54 and 3 becomes 56.
void LatheStateMachine::selectWorkOffsetNumber(int channel, int number)
{
    if (channel == 2) {
        m_state.rig(2).workOffsets.setActiveIndex(number - 1);
        m_state.notifyOrDefer();
    } else {
        m_state.tooling.selectWorkOffsetNumber(53 + number);
    }
}

EnginePoint LatheStateMachine::workOffset(int channel, int number) const
{
    // A number outside the table reads the nearest entry: 0 gives the first, a number too large
    // the last.
    const WorkOffsetTable& table = channel == 2 ? m_state.rig(2).workOffsets : m_state.rig(1).workOffsets;
    return toEngine(
        table.offsets()[static_cast<std::size_t>(std::clamp(number - 1, 0, WorkOffsetTable::kCount - 1))]
            .offset);
}

// Number 1 writes index 0 on both channels. Channel 2 writes the table directly and so has to
// notify itself.
void LatheStateMachine::setWorkOffset(int channel, int number, const EnginePoint& offset)
{
    if (channel == 2) {
        m_state.rig(2).workOffsets.setOffsetAt(number - 1, toPoint(offset));
        m_state.notifyOrDefer();
    } else {
        m_state.tooling.setWorkOffset(number - 1, toPoint(offset));
    }
}

// Hands the alarm to the status, whereas raiseAlarm goes through the alarms part; both build it
// the same way.
void LatheStateMachine::addAlarm(const EngineAlarm& alarm)
{
    m_state.status.addAlarm(toLatheAlarm(m_state.text(), alarm));
}
void LatheStateMachine::raiseAlarm(const EngineAlarm& alarm)
{
    m_state.alarms.raiseAlarm(toLatheAlarm(m_state.text(), alarm));
}

std::string
LatheStateMachine::translate(std::string_view key,
                             const std::vector<std::pair<std::string, std::string>>& arguments) const
{
    TextArgs args;
    for (const auto& [name, value] : arguments)
        args[name] = value;
    return m_state.text()(key, args);
}

// Feeds the bar for the next part and replaces channel 1's workpiece. The length check comes
// first, so a refused reload leaves chuck, bar and stock untouched.
BarReloadResult LatheStateMachine::reloadBar(double barDiameter, double partLength)
{
    LatheState& s = m_state;
    SlidingHeadstockState& bar = s.slidingHeadstock;
    // The bar must hold 5.0 more than the part, though only the part's length is used up. For a
    // part of 60, a remaining 64 raises the alarm with 64.0 and 65.0, while 65 is enough.
    if (bar.barRemaining < 5.0 + partLength) {
        s.alarms.raiseAlarm(LatheAlarm::make(s.text(), AlarmCode::barInsufficient, AlarmSeverity::error,
                                             "lathe.al_barInsufficient",
                                             {{"remaining", core::formatFixed(bar.barRemaining, 1)},
                                              {"required", core::formatFixed(5.0 + partLength, 1)}}));
        return {};
    }
    // The chuck has to be open while the bar position changes, and it closes again before the new
    // stock is put in.
    perform(MachineAction::unclampChuck1);
    // The bushing's share is taken off the feed. A part of 60 with sporgenzaBussola 20 gives 40, a
    // part of 10 gives 0, and workingDistance caps the result.
    bar.aAxisPosition = std::clamp(partLength - bar.sporgenzaBussola, 0.0, bar.workingDistance);
    bar.barRemaining -= partLength;
    bar.changed();
    perform(MachineAction::clampChuck1);
    // A tube keeps its bore from one part to the next; solid bar gets 0.
    const double innerDiameter = s.rig(1).stock.tubular ? s.rig(1).stock.innerDiameter : 0.0;
    s.rig(1).setWorkpiece(std::make_shared<WorkpieceGeometry>(
        WorkpieceGeometry::cylinder(barDiameter / 2.0, innerDiameter, partLength)));
    // Kept in step with the new workpiece, because workpieceRadius reads this field before it
    // looks at the profile.
    s.rig(1).stock.radius = barDiameter / 2.0;
    s.rig(1).stock.length = partLength;
    perform(MachineAction::countPiece, 1.0);
    return {true, bar.barRemaining, bar.aAxisPosition};
}

}  // namespace dorvilex::lathe

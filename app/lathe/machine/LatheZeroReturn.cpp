// The zero return of the operator panel and the two machine resets of its
// RESET key.
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {
namespace {

constexpr double kStep = 6.4;  // mm a tick: 320 mm/s at 20 ms
constexpr int kTickMs = 20;
// Serves two tests: whether an axis has arrived, and whether something else moved it between two
// ticks.
constexpr double kTolerance = 0.001;
constexpr double kSubSpindleXRest = 380.0;
constexpr double kChannel2ZRest = 138.0;
// A home Z that would carry the turret past the chuck side of the bed stops short.
constexpr double kChannel1ZLimit = 800.0;
// Together with the long offset of 1591 this lands exactly on the 800 limit.
constexpr double kChannel1ZFallback = -791.0;
constexpr double kFaceMargin = 0.5;
constexpr double kRadiusMargin = 0.3;

bool near(double a, double b) { return std::abs(a - b) <= kTolerance; }

// The five axis values a return remembers between its ticks: a change it did
// not make means another motion took over.
struct ReturnAxes {
    double x1 = 0.0;
    double z1 = 0.0;
    double w = 0.0;
    double subX = 0.0;
    double z2 = 0.0;
};

// Z 138, X 380, angle 0, every flag off; the caller notifies.
void restSubSpindle(SubSpindleState& sub)
{
    sub.subSpindlePosition = 138.0;
    sub.subSpindleXPosition = 380.0;
    sub.c2AxisAngle = 0.0;
    sub.isClamped = false;
    sub.isRotating = false;
    sub.speed = 0.0;
    sub.cAxisMode = false;
}

}  // namespace

// The last step returns the target itself, not a sum close to it, so the exact != tests in the
// tick come to an end. A way of 100 mm takes 15 full steps to 96 and a 16th that lands on 100.
double LatheState::stepToward(double value, double target)
{
    const double d = target - value;
    if (std::abs(d) > kStep)
        return value + (d > 0 ? kStep : -kStep);
    return target;
}

// Works out the tip from turret position, tool geometry and offsets, then compares it with the
// part in the part's own Z. The margins widen the part: with length 100 and radius 25, a tip at Z
// 100.4 and radius 25.2 still counts as inside. Only the outer radius is compared, so a tip in a
// bore counts too. A turret without tools never does.
bool LatheState::isToolInStock(const ChannelRig& r) const
{
    if (!r.turretHasTools())
        return false;
    const LatheTool& tool = r.currentTool();
    double x = r.toolPosition.x + tool.baseGeometryX + tool.offsetX;
    if (r.workZeroFrame)
        x += r.frameOffsetX;
    const double radius = std::abs(x);
    const double zt = r.toolPosition.z + tool.baseGeometryZ + tool.offsetZ;
    // Past either end there is no profile to ask, so the Z is clamped to the part before the
    // radius lookup.
    const double p = r.stockZ(zt);
    const WorkpieceGeometry& part = r.workpiece();
    const double length = part.length;
    if (p < -kFaceMargin || p > length + kFaceMargin)
        return false;
    return radius <= part.outerRadiusAt(std::clamp(p, 0.0, length)) + kRadiusMargin;
}

bool LatheState::requestZeroReturn()
{
    // Holds the number of the blocking channel, 0 for none. Channel 2 is looked at only if the
    // sub-spindle has a part, and its tool position is synced first so the test does not use an
    // old one.
    int refused = 0;
    if (isToolInStock(rig(1))) {
        refused = 1;
    } else if (m_subSide.part()) {
        syncSlideToolPosition();
        if (isToolInStock(rig(2)))
            refused = 2;
    }
    if (refused == 0) {
        startZeroReturn();
        notifyOrDefer();
        return true;
    }
    std::string tool = "T" + std::to_string(rig(refused).currentTool().toolNumber);
    if (refused == 2)
        tool += " " + text()("lathe.mc_chAbbr") + "2";
    status.addAlarm(LatheAlarm::make(text(), AlarmCode::deadToolContact, AlarmSeverity::error,
                                     "lathe.al_zeroReturnBlocked", {{"tool", tool}}));
    notifyOrDefer();
    return false;
}

bool LatheState::zeroReturnRunning() const
{
    return m_homingTimer != 0 && m_scheduler->isActive(m_homingTimer);
}

void LatheState::startZeroReturn()
{
    // A return already under way is replaced, so two timers never drive the axes together.
    if (m_homingTimer) {
        m_scheduler->cancel(m_homingTimer);
        m_homingTimer = 0;
    }
    const double homeZ = m_machineGeometry.homePosition.z;
    // With the default home, -891 + 1591 = 700 stays within the limit and is used. The
    // mandrinoTornio home of -300 gives 1291, so the target becomes the fallback.
    const double zTarget
        = homeZ + ChannelConfig::forChannel(1).zLongOffset > kChannel1ZLimit ? kChannel1ZFallback : homeZ;
    // Shared by both lambdas and kept alive by them after this function has returned.
    auto last = std::make_shared<ReturnAxes>();
    auto remember = [this, last] {
        last->x1 = rig(1).toolPosition.x;
        last->z1 = rig(1).toolPosition.z;
        last->w = m_subSide.wPosition();
        last->subX = subSpindle.subSpindleXPosition;
        last->z2 = m_subSide.slideToolZ();
    };
    remember();
    m_homingTimer = m_scheduler->repeating(core::Milliseconds(kTickMs), [this, last, remember, zTarget] {
        ChannelRig& r1 = rig(1);
        // If an axis is not where the last tick left it, another motion owns it now: the return
        // gives up without moving anything.
        if (!near(last->x1, r1.toolPosition.x) || !near(last->z1, r1.toolPosition.z)
            || !near(last->w, m_subSide.wPosition()) || !near(last->subX, subSpindle.subSpindleXPosition)
            || !near(last->z2, m_subSide.slideToolZ())) {
            m_scheduler->cancel(m_homingTimer);
            m_homingTimer = 0;
            return;
        }
        const Point3& home = m_machineGeometry.homePosition;
        // X goes home first and Z waits for a later tick, so the tool moves away from the part
        // before it travels along it. Y has no steps and jumps home at once.
        if (r1.toolPosition.x != home.x)
            r1.toolPosition.x = stepToward(r1.toolPosition.x, home.x);
        else if (r1.toolPosition.z != zTarget)
            r1.toolPosition.z = stepToward(r1.toolPosition.z, zTarget);
        r1.toolPosition.y = home.y;

        // Channel 2 follows the same order, X before Z, at the same time as channel 1.
        if (subSpindle.subSpindleXPosition != kSubSpindleXRest)
            subSpindle.setX(stepToward(subSpindle.subSpindleXPosition, kSubSpindleXRest));
        else if (m_subSide.slideToolZ() != kChannel2ZRest)
            m_subSide.setSlideToolZ(stepToward(m_subSide.slideToolZ(), kChannel2ZRest));
        // W runs alongside the others; the sub-spindle Z is set from it so the two stay equal.
        const double wTarget = m_subSide.minimumW();
        if (m_subSide.wPosition() != wTarget) {
            m_subSide.setWPosition(stepToward(m_subSide.wPosition(), wTarget));
            subSpindle.setZ(m_subSide.wPosition());
        }
        syncSlideToolPosition();
        // Must follow the last axis change of the tick, or the next tick would take these steps
        // for a foreign motion and stop.
        remember();
        if (near(r1.toolPosition.x, home.x) && near(r1.toolPosition.z, zTarget)
            && near(m_subSide.slideToolZ(), kChannel2ZRest) && near(m_subSide.wPosition(), wTarget)
            && near(subSpindle.subSpindleXPosition, kSubSpindleXRest)) {
            m_scheduler->cancel(m_homingTimer);
            m_homingTimer = 0;
        }
        notifyOrDefer();
    });
}

void LatheState::resetMachineAndStock()
{
    spindle.stop();
    bAxis.setAngle(90.0);
    rig(1).toolPathTrace.clear();
    status.clearAlarms();
    coolant.isMistOn = false;
    coolant.isExternalOn = false;
    coolant.isSecondTurretOn = false;
    coolant.changed();

    // Decides what the reset restores: the handed-over part on the sub-spindle, or raw stock in
    // chuck 1.
    const bool partOnSubSpindle = m_subSide.partTransferred() && m_subSide.part();
    // restSubSpindle overwrites both positions, so they are saved and put back; the zero return
    // then travels from where the axes really stand.
    const double keptW = m_subSide.wPosition();
    const double keptX = subSpindle.subSpindleXPosition;
    restSubSpindle(subSpindle);
    subSpindle.setZ(keptW);
    subSpindle.setX(keptX);

    if (partOnSubSpindle) {
        m_workholding.setChuckClamped(false);
        if (const auto& snapshot = m_subSide.transferredPartSnapshot()) {
            // A fresh copy, so later cuts leave the snapshot intact for the next reset. Without a
            // snapshot the part stays as machined.
            m_subSide.setPart(std::make_shared<WorkpieceGeometry>(*snapshot));
            mountSubSpindlePart();
        }
        subSpindleGripDiameter();
        // restSubSpindle has just opened the jaws, but the part is still in them.
        subSpindle.isClamped = true;
        subSpindle.changed();
    } else {
        ChannelRig& r1 = rig(1);
        r1.mountRawStock();
        r1.facedR = -1.0;
        r1.deepestCutZ = 0.0;
        ++r1.profileVersion;
    }
    // Comes after the axis values are restored, because it records them as the starting point for
    // its first tick.
    startZeroReturn();
    notifyOrDefer();
}

void LatheState::rebuildSubSpindlePart()
{
    // Written as a negation so that NaN is refused as well as zero, the radius left behind by a
    // removed part.
    const StockSetup& s = rig(2).stock;
    if (!(s.radius > 0.0))
        return;
    m_subSide.setPart(std::make_shared<WorkpieceGeometry>(
        WorkpieceGeometry::cylinder(s.radius, s.tubular ? s.innerDiameter : 0.0, s.length)));
    mountSubSpindlePart();
    notifyOrDefer();
}

}  // namespace dorvilex::lathe

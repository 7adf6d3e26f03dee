// Set-up operations, axis signs and readouts of LatheState.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {

// --- axes and readouts -----------------------------------------------------

int LatheState::axisSignFromConfig(const std::string& function) const
{
    for (const auto& a : m_axisConfigs) {
        // The first entry with a matching function wins. A function that is not in the list counts
        // as positive, the same default isAxisPositive uses.
        if (a.function == function)
            return a.isPositive ? 1 : -1;
    }
    return 1;
}

bool LatheState::isAxisPositive(int channel, const std::string& function) const
{
    // Channel 2's own sign comes first. A function missing from its map falls through to the
    // configured axes, so a partial map overrides only the signs it names.
    if (channel == 2) {
        if (auto it = m_subAxisSigns.find(function); it != m_subAxisSigns.end())
            return it->second;
    }
    for (const auto& a : m_axisConfigs) {
        if (a.function == function)
            return a.isPositive;
    }
    return true;
}

// Builds the readout from the carriage position: tool-tip offsets are added in the work-zero
// frame, then the active work offset is subtracted unless machine coordinates are shown. Only X is
// doubled for diametral display: carriage X 20 with a tip offset of 5 and a positive sign reads
// 50.
DisplayPosition LatheState::displayPosition(int channel)
{
    const double dm = m_xIsDiametral ? 2.0 : 1.0;
    const bool ch2 = channel == 2;
    ChannelRig& r = ch2 ? rig(2) : rig(1);
    // Channel 1 reads the active channel's turret, as the readout always has.
    const LatheTool& tool
        = ch2 ? toolTable.turret(2).currentToolRef() : toolTable.activeTurret().currentToolRef();
    const WorkOffsetTable& table = r.workOffsets;
    const int sx = ch2 ? axisSign(2, "radiale") : axisSignFromConfig("radiale");
    const int sy = ch2 ? axisSign(2, "verticale") : axisSignFromConfig("verticale");
    Point3 c;
    double zl = 1591.0;
    if (ch2) {
        // The call recomputes channel 2's position from the sub-spindle and its slide. Reading
        // r.toolPosition directly could give a stale value.
        c = toolPosition(2);
        zl = 562.0;
    } else {
        c = r.toolPosition;
    }
    double gx = 0.0, gy = 0.0, gz = 0.0;
    // Outside the work-zero frame the readout follows the carriage, so the tool offsets stay zero.
    if (r.workZeroFrame) {
        gx = tool.tipDx();
        gy = tool.offsetY;
        gz = tool.tipDz();
    }
    // Tool offsets depend on the frame alone, while the work offset also needs machine display to
    // be off. Switching to machine coordinates therefore drops the offset but still shows the tip.
    const bool w = r.workZeroFrame && !m_mcsDisplay;
    const Point3& o = table.active().offset;
    DisplayPosition d;
    d.x = (c.x + gx) * sx * dm;
    d.y = (c.y + gy - (w ? o.y : 0.0)) * sy;
    // The fixed length zl is added only when no work offset applies, so the two Z readings are
    // never mixed.
    d.z = w ? c.z + gz - o.z : c.z + gz + zl;
    return d;
}

// --- work-zero frame -------------------------------------------------------

double LatheState::partZToWorkOffsetZ(const ChannelRig& r, double partZ) const
{
    // In the work-zero frame a part Z is shifted by where the workpiece sits and by the long
    // offset: with 10, part Z 80 and long offset 30 the result is 60. Outside the frame it is just
    // the negated part Z, here -80.
    return r.workZeroFrame ? r.workpieceZOffset + partZ - r.zLongOffset : -partZ;
}

void LatheState::setActiveWorkOffsetZ(WorkOffsetTable& table, double z)
{
    // Working on a copy of the whole point keeps the X and Y of the active offset as they are.
    Point3 o = table.active().offset;
    o.z = z;
    table.setOffsetAt(table.activeIndex(), o);
}

void LatheState::enableWorkZeroFrame(int channel, double zLongOffset)
{
    ChannelRig& r = rig(channel);
    // The frame flag and long offset must be stored before anchoring: the anchor does nothing
    // without the flag, and its conversion reads the long offset.
    r.workZeroFrame = true;
    r.zLongOffset = zLongOffset;
    r.frameOffsetX = 0.0;
    r.frameOffsetY = 0.0;
    // A Z of exactly zero is taken as not yet set. Any other value stays as it was.
    if (channel == 2 && r.workOffsets.active().offset.z == 0.0)
        anchorSubWorkOffsetToFace();
}

void LatheState::anchorSubWorkOffsetToFace()
{
    if (!m_subSide.part() || !rig(2).workZeroFrame)
        return;
    setActiveWorkOffsetZ(rig(2).workOffsets, partZToWorkOffsetZ(rig(2), m_subSide.part()->length));
}

void LatheState::seatWorkOffsetOnFace()
{
    if (!rig(1).workZeroFrame)
        return;
    const double z = rig(1).workOffsets.active().offset.z;
    const double length = rig(1).workpiece().length;
    // Only an untouched offset is moved: zero, or the negated length that partZToWorkOffsetZ gives
    // outside the work-zero frame. For a part 80 long, Z -80 is reseated, while a Z of -75 is kept
    // as entered.
    if (z == 0.0 || std::abs(z + length) < 1e-6) {
        const double seated = partZToWorkOffsetZ(rig(1), length);
        // An offset already in place causes neither a save nor a notification, so repeated calls
        // are harmless to listeners.
        if (seated != z) {
            setActiveWorkOffsetZ(rig(1).workOffsets, seated);
            scheduleSave();
            notifyOrDefer();
        }
    }
}

// Moves the offset along with the face when the part changes, but only if it stood on the old
// face. The caller must compute oldFaceOffsetZ before replacing the workpiece. With both frame
// offsets at zero and a part going from 80 to 100, Z 80 becomes 100 and Z 50 stays.
void LatheState::anchorWorkOffsetToFace(double oldFaceOffsetZ)
{
    if (!rig(1).workZeroFrame)
        return;
    if (std::abs(rig(1).workOffsets.active().offset.z - oldFaceOffsetZ) < 1e-6)
        setActiveWorkOffsetZ(rig(1).workOffsets, partZToWorkOffsetZ(rig(1), rig(1).workpiece().length));
}

void LatheState::setWorkOffsetZToFace(int channel)
{
    m_mcsDisplay = false;
    if (channel == 2) {
        if (!m_subSide.part())
            return;
        // This uses the part's faceZ, whereas the anchor functions use its length. The two agree
        // on a blank from applyBlankProfile, which sets both to the same value.
        setActiveWorkOffsetZ(rig(2).workOffsets, partZToWorkOffsetZ(rig(2), m_subSide.part()->faceZ));
    } else {
        setActiveWorkOffsetZ(rig(1).workOffsets, partZToWorkOffsetZ(rig(1), rig(1).workpiece().faceZ));
    }
    scheduleSave();
    notifyOrDefer();
}

void LatheState::setWorkpieceZOffset(int channel, double value)
{
    // The new value has to be stored first, because partZToWorkOffsetZ reads it. With length 80
    // and long offset 0, going from 0 to 12 moves the work offset from 80 to 92. Whatever Z the
    // active offset held is overwritten.
    rig(channel).workpieceZOffset = value;
    if (channel == 2) {
        // Channel 2's offset is part of the sub-spindle's set-up, saved with it.
        anchorSubWorkOffsetToFace();
    } else {
        if (rig(1).workZeroFrame)
            setActiveWorkOffsetZ(rig(1).workOffsets, partZToWorkOffsetZ(rig(1), rig(1).workpiece().length));
        scheduleSave();
    }
    notifyOrDefer();
}

// --- axis list, channel 2, display options ---------------------------------

void LatheState::setAxisConfigs(std::vector<AxisConfig> list)
{
    m_axisConfigs = std::move(list);
    const bool vertical = std::any_of(m_axisConfigs.begin(), m_axisConfigs.end(),
                                      [](const AxisConfig& a) { return a.function == "verticale"; });
    // Default Y travel is given only when both limits are zero. Limits that came with the machine
    // geometry are left alone.
    if (vertical && m_machineGeometry.yMaxTravel == 0.0 && m_machineGeometry.yMinTravel == 0.0) {
        m_machineGeometry.yMaxTravel = 150.0;
        m_machineGeometry.yMinTravel = -150.0;
        core::debugLog("✅ setAxisConfigs: Limiti Y abilitati (±150mm) per asse verticale");
    }
    notifyOrDefer();
}

void LatheState::setSubSlidePosition(double x, double z, double y)
{
    // The point is built as x, y, z although the parameters arrive as x, z, y. std::clamp needs
    // its lower bound not above its upper one, so xMin must not exceed xMax and zLimit must not be
    // negative.
    m_subSide.setSlidePosition({std::clamp(x, subSpindle.xMin, subSpindle.xMax), std::clamp(y, -150.0, 150.0),
                                std::clamp(z, 0.0, subSpindle.zLimit)});
    notifyOrDefer();
}

void LatheState::setChuckFaceGap(double gap)
{
    SubSpindleSide& side = m_subSide;
    // Beyond 3000 + 3200 the lowest W would lie past the end of W's travel.
    constexpr double kLongestGap = 6200.0;
    // Rejects NaN, infinities, non-positive or overlong gaps, and changes smaller than 0.01, all
    // without a notification.
    if (!std::isfinite(gap) || gap <= 0.0 || gap > kLongestGap || std::abs(gap - side.chuckFaceGap()) < 0.01)
        return;
    // Must be read before the gap changes, since the lower bound is asked for again afterwards. A
    // W resting on the old bound is carried to the new one; a W elsewhere keeps its value.
    const bool atLowerBound = std::abs(side.wPosition() - side.minimumW()) < 0.01;
    side.setChuckFaceGap(gap);
    if (atLowerBound)
        side.setWPosition(side.minimumW());
    notifyOrDefer();
}

void LatheState::moveSubSpindleW(double delta)
{
    const TailstockType tailstock = m_workholding.tailstockType();
    core::debugLog("[W] moveSubSpindleW delta:" + core::formatDouble(delta) + " | type:TailstockType."
                   + std::string(valueName(tailstock))
                   + " | pos:" + core::formatDouble(m_subSide.wPosition()));
    if (tailstock != TailstockType::subSpindle)
        return;
    // With both chucks closed on a part not yet transferred, a negative move would pull against
    // the main chuck, so it is refused with an alarm. The check is skipped while a saved state is
    // being restored.
    if (delta < 0.0 && subSpindle.isClamped && m_workholding.chuckClamped() && !m_subSide.partTransferred()
        && !m_restoring) {
        raiseAlarm(LatheAlarm::chuckConflict(text()));
        return;
    }
    // The target is held within W's travel first and against a collision second. The second step
    // may shorten it further, so the sub-spindle's Z is copied from the stored W and not from the
    // target.
    const double target = std::clamp(m_subSide.wPosition() + delta, m_subSide.minimumW(), 3200.0);
    m_subSide.setWPosition(limitSubSpindleAdvance(target));
    subSpindle.setZ(m_subSide.wPosition());
    core::debugLog("[W] nuova pos: " + core::formatDouble(m_subSide.wPosition()));
    notifyOrDefer();
}

// Returns how far W may go before the sub-spindle meets a part. With a gap of 1000, a Z offset of
// 10 and a length of 200 the limit is 790. From W 780, a request for 790.5 stops at 790 quietly,
// and one for 795 also stops there but raises the crash alarm.
double LatheState::limitSubSpindleAdvance(double requested)
{
    if (m_workholding.tailstockType() != TailstockType::subSpindle
        || m_machineType == MachineType::fantinaMobile || m_machineType == MachineType::fantinaMobileSemplice
        || m_restoring)
        return requested;
    SubSpindleSide& side = m_subSide;
    const double w = side.wPosition();
    // A move back or no move cannot run into anything. It also releases the latch, so the next
    // crash raises its alarm again.
    if (requested <= w + 1e-9) {
        side.setCrashLatched(false);
        return requested;
    }
    const double gap = side.chuckFaceGap();
    std::optional<double> limit;
    // Decides which part is in the way. If the sub-spindle holds nothing, it is the main spindle's
    // part, unless that was removed, was transferred or is at most 0.02 long; then no limit is
    // set. Otherwise the length of the part held by the sub-spindle counts.
    if (!side.part() || !subSpindleHoldsPart()) {
        const bool free
            = rig(1).workpieceRemoved || side.partTransferred() || rig(1).workpiece().length <= 0.02;
        if (!free)
            limit = gap - (rig(1).workpieceZOffset + rig(1).workpiece().length);
    } else {
        limit = gap - (rig(2).workpieceZOffset + side.part()->length);
    }
    if (!limit || requested <= *limit + 1e-6) {
        side.setCrashLatched(false);
        return requested;
    }
    // Overshooting by up to 1.0 is treated as contact and merely stops the axis. Beyond that it is
    // a crash.
    if (requested > *limit + 1.0) {
        // The latch keeps one long push from raising the same alarm at each step. Once no error
        // alarm stands, it is released, so pushing on raises the alarm anew.
        if (!status.hasErrorAlarm())
            side.setCrashLatched(false);
        if (!side.crashLatched()) {
            side.setCrashLatched(true);
            raiseAlarm(LatheAlarm::subSpindleCrash(text(), *limit));
        }
        // Taking the larger value means a W already past the limit, for example after the part
        // grew longer, stays where it is and is not thrown back.
        return std::max(*limit, w);
    }
    side.setCrashLatched(false);
    return std::max(*limit, w);
}

bool LatheState::subSpindleHoldsPart() const
{
    // A clamped chuck alone is not enough, as it may have closed on nothing.
    return subSpindle.isClamped && (m_subSide.gripping() || m_subSide.partTransferred());
}

void LatheState::setTailstockType(TailstockType type)
{
    setAndNotify(m_workholding, &Workholding::setTailstockType, type);
}

void LatheState::setTailstockPosition(double position)
{
    setAndNotify(m_workholding, &Workholding::setTailstockPosition, position);
}

void LatheState::setTailstockAdvanced(bool advanced)
{
    if (m_workholding.tailstockType() != TailstockType::tailstock)
        return;
    m_workholding.setTailstockAdvanced(advanced);
    notifyOrDefer();
}

void LatheState::setAxisSigns(int channel, const std::map<std::string, bool>& signs)
{
    // Channel 1 follows the configured axes; only channel 2 keeps its own.
    if (channel != 2)
        return;
    // The whole map is replaced. Functions absent from the new one go back to the sign of the
    // configured axes.
    m_subAxisSigns = signs;
    scheduleSave();
    notifyOrDefer();
}

void LatheState::setMcsDisplay(bool on)
{
    if (m_mcsDisplay == on)
        return;
    m_mcsDisplay = on;
    scheduleSave();
    notifyOrDefer();
}

void LatheState::setTurretSizes(int size1, int size2)
{
    // The first turret has a size of at least 1, while the second may be 0.
    rig(1).turretSize = std::clamp(size1, 1, 99);
    rig(2).turretSize = std::clamp(size2, 0, 99);
    notifyOrDefer();
}

// --- jaws and grips --------------------------------------------------------

void LatheState::clampChuck(bool clamped)
{
    setAndNotify(m_workholding, &Workholding::setChuckClamped, clamped);
}

void LatheState::setJawConfiguration(const JawConfiguration& configuration)
{
    m_workholding.setJawConfiguration(configuration);
    scheduleSave();
    notifyOrDefer();
}

void LatheState::setChuckOpennessPercent(double percent)
{
    m_workholding.setChuckOpennessPercent(percent);
    scheduleSave();
    notifyOrDefer();
}

void LatheState::setChuckGripDiameter(Spindle spindle, double diameter)
{
    m_workholding.setGripDiameter(spindle, diameter);
    // The grip is measured again only while the sub-spindle is really closed on a part that has
    // not been transferred. At other times the new diameter just waits in the workholding.
    if (spindle == Spindle::sub && subSpindle.isClamped && m_subSide.gripping() && m_subSide.part()
        && !m_subSide.partTransferred())
        subSpindleGripDiameter();
    notifyOrDefer();
}

void LatheState::setSubJawKitIndex(int index)
{
    setAndNotify(m_workholding, &Workholding::setSubJawKitIndex, index);
}

void LatheState::setLastSubSpindleMount(double diameter, double length)
{
    m_subSide.setLastMount(diameter, length);
}

void LatheState::setStockGrip(int channel, bool internalGrip, double gripLength)
{
    ChannelRig& r = rig(channel);
    r.stock.internalGrip = internalGrip;
    r.stock.gripLength = gripLength;
    notifyOrDefer();
}

void LatheState::setMaterialType(int channel, WorkpieceMaterialType material)
{
    rig(channel).stock.material = material;
    notifyOrDefer();
}

void LatheState::setAAxisPosition(double a)
{
    if (m_machineType == MachineType::fantinaMobile || m_machineType == MachineType::fantinaMobileSemplice)
        slidingHeadstock.moveA(m_workholding.chuckClamped(), a);
    else
        // No headstock to move: said where the operator looks, not passed over.
        core::debugLog("⚠️ Asse A" + core::formatDouble(a)
                       + " ignorato: questo tornio non ha la fantina mobile");
    // Called on both paths, so the stock's bar travel is brought up to date even when the A move
    // itself was ignored.
    followBar();
}

void LatheState::followBar()
{
    // Channel 1's targets move with the A axis on this machine (the slide
    // term), so the stock must go with the bar the headstock carries: the
    // program's Z stays on the part wherever the bar stands.
    rig(1).barTravel = m_machineType == MachineType::fantinaMobile ? slidingHeadstock.barPosition : 0.0;
}

// Finds the diameter a chuck would close on between two Z values given in either order. The zone
// is cut to the part and shortened by 1 at each end: 0 to 30 on a part 100 long is measured from 1
// to 29.
double LatheState::profileDiameterInZone(const WorkpieceGeometry& g, bool internalGrip, double zA,
                                         double zB) const
{
    const double lo = std::max(std::min(zA, zB), 0.0) + 1.0;
    const double hi = std::min(g.length, std::max(zA, zB)) - 1.0;
    // A zone no more than 2 long has nothing left after the trimming and yields 0, as does one
    // lying off the part.
    if (hi <= lo)
        return 0.0;
    // Samples both ends and the outer profile points strictly between them, so a collar in the
    // middle of the zone is not missed.
    auto visit = [&](auto&& f) {
        f(lo);
        f(hi);
        for (const auto& p : g.outerProfile) {
            if (p.z > lo && p.z < hi)
                f(p.z);
        }
    };
    // Inside jaws meet the narrowest bore first, so the minimum counts; outside jaws meet the
    // largest diameter. No bore gives 0.
    if (internalGrip) {
        double m = std::numeric_limits<double>::infinity();
        visit([&](double z) { m = std::min(m, g.innerRadiusAt(z)); });
        return std::isfinite(m) && m > 0.0 ? 2.0 * m : 0.0;
    }
    double m = 0.0;
    visit([&](double z) { m = std::max(m, g.outerRadiusAt(z)); });
    return 2.0 * m;
}

void LatheState::subSpindleGripDiameter()
{
    if (!m_subSide.part())
        return;
    m_subSide.setGripping(true);
    double d
        = profileDiameterInZone(*m_subSide.part(), rig(2).stock.internalGrip, 0.0, rig(2).stock.gripLength);
    const double chuck = m_workholding.gripDiameter(Spindle::sub);
    // The chuck's own setting bounds the measured value, and a setting of 0 means no bound.
    // Outside, a part of 50 with the chuck at 48 gives 48; inside, a bore of 30 with the chuck at
    // 32 gives 32.
    if (chuck > 0.0)
        d = rig(2).stock.internalGrip ? std::max(d, chuck) : std::min(d, chuck);
    GripZone grip = m_subSide.grip();
    grip.diameter = d;
    m_subSide.setGrip(grip);
}

// --- workpieces ------------------------------------------------------------

void LatheState::setWorkpiece(double diameter, double length, const WorkpieceOptions& o)
{
    rig(1).workpieceRemoved = false;
    rig(1).stock.radius = diameter / 2.0;
    rig(1).stock.length = length;
    // Only the type is stored here. The geometry preset and tool position are left alone, unlike
    // in setMachineType.
    if (o.machineType)
        m_machineType = *o.machineType;
    slidingHeadstock.setWorkingDistance(o.workingDistance);
    slidingHeadstock.setGripLength(o.gripLength);
    slidingHeadstock.setBushing(o.lunghezzaBussola, o.margineBussola, o.sporgenzaBussola);
    rig(1).stock.tubular = o.isTubolare;
    rig(1).stock.innerDiameter = o.innerDiameter;
    rig(1).stock.internalGrip = o.isInternalGrip;
    // Has to be taken from the outgoing workpiece: after the replacement below, its length is gone
    // and anchorWorkOffsetToFace could not tell whether the offset stood on the old face.
    const double oldFace = partZToWorkOffsetZ(rig(1), rig(1).workpiece().length);
    // The cylinder takes an outer radius but an inner diameter, so only the first is halved. A
    // solid bar passes 0.
    rig(1).setWorkpiece(std::make_shared<WorkpieceGeometry>(WorkpieceGeometry::cylinder(
        diameter / 2.0, rig(1).stock.tubular ? rig(1).stock.innerDiameter : 0.0, length)));
    anchorWorkOffsetToFace(oldFace);
    spindle.stop();
    rig(1).facedR = -1.0;
    scheduleSave();
    rig(1).toolPathTrace.clear();
    notifyOrDefer();
}

void LatheState::removeWorkpiece()
{
    // The geometry stays in the rig; only the flag changes, and limitSubSpindleAdvance then treats
    // the way as free.
    rig(1).workpieceRemoved = true;
    notifyOrDefer();
}

void LatheState::applyBlankProfile(const std::vector<ProfilePoint>& outline,
                                   const std::vector<ProfilePoint>& bore)
{
    // Without an outline there is no radius or length to derive, so the present workpiece is kept.
    if (outline.empty())
        return;
    double radius = 0.0;
    double length = 0.0;
    for (const ProfilePoint& p : outline) {
        radius = std::max(radius, p.r);
        length = std::max(length, p.z);
    }
    StockSetup& s = rig(1).stock;
    s.radius = radius;
    s.length = length;
    if (!bore.empty()) {
        // The stock has room for a single bore diameter, so it gets twice the mean radius of the
        // bore points: radii 10, 12 and 14 give 24. The exact bore goes into the geometry below.
        double sum = 0.0;
        for (const ProfilePoint& p : bore)
            sum += p.r;
        s.tubular = true;
        s.innerDiameter = 2.0 * sum / static_cast<double>(bore.size());
    }
    const double oldFace = partZToWorkOffsetZ(rig(1), rig(1).workpiece().length);
    auto part = std::make_shared<WorkpieceGeometry>();
    part->outerProfile = outline;
    // The geometry reads its profiles in increasing Z.
    auto byZ = [](const ProfilePoint& a, const ProfilePoint& b) { return a.z < b.z; };
    // The sort is stable, so two points at the same Z, which form a shoulder, keep the order they
    // were given in.
    std::stable_sort(part->outerProfile.begin(), part->outerProfile.end(), byZ);
    part->innerProfile = bore;
    std::stable_sort(part->innerProfile.begin(), part->innerProfile.end(), byZ);
    part->length = length;
    part->faceZ = length;
    rig(1).setWorkpiece(std::move(part));
    rig(1).workpieceRemoved = false;
    anchorWorkOffsetToFace(oldFace);
    notifyOrDefer();
}

void LatheState::setInnerDiameter(double diameter)
{
    rig(1).stock.tubular = diameter > 0.0;
    rig(1).stock.innerDiameter = diameter;
    if (rig(1).stock.tubular) {
        const double r = rig(1).workpiece().firstOuterRadius(rig(1).stock.radius);
        // The part is rebuilt as a plain cylinder of its first outer radius and current length, so
        // a turned outline does not survive a change of bore.
        rig(1).setWorkpiece(std::make_shared<WorkpieceGeometry>(
            WorkpieceGeometry::cylinder(r, diameter, rig(1).workpiece().length)));
    }
    notifyOrDefer();
}

void LatheState::setSubSpindlePart(const StockSetup& stock)
{
    StockSetup& s2 = rig(2).stock;
    // The stock record is overwritten as a whole, so channel 2's material is put aside and
    // restored; the material in the argument is ignored.
    const WorkpieceMaterialType material = s2.material;
    s2 = stock;
    s2.material = material;
    m_subSide.setLastMount(2.0 * stock.radius, stock.length);
    m_subSide.setPart(std::make_shared<WorkpieceGeometry>(
        WorkpieceGeometry::cylinder(stock.radius, stock.tubular ? stock.innerDiameter : 0.0, stock.length)));
    mountSubSpindlePart();
    notifyOrDefer();
}

void LatheState::mountSubSpindlePart()
{
    if (!m_subSide.part()) {
        rig(2).workpieceRemoved = true;
    } else {
        // One object: what channel 2 cuts is what the sub-spindle holds.
        rig(2).setWorkpiece(m_subSide.part());
        rig(2).workpieceRemoved = false;
        rig(2).facedR = -1.0;
        rig(2).deepestCutZ = 0.0;
        anchorSubWorkOffsetToFace();
    }
    // Counted up in both cases, so a removed part also shows as a changed profile.
    ++rig(2).profileVersion;
}

void LatheState::setMachineType(MachineType type)
{
    m_machineType = type;
    // The preset must be loaded first: both the tool position and the sub-spindle's X limits are
    // read from it.
    m_machineGeometry = MachineGeometry::preset(type);
    rig(1).toolPosition = m_machineGeometry.toolReferencePosition;
    applySubSpindleXLimits();
    notifyOrDefer();
}

void LatheState::applySubSpindleXLimits()
{
    // The shift of 150 is the one syncSlideToolPosition subtracts to get back to tool X. The two
    // must change together.
    subSpindle.setXLimits(m_machineGeometry.xMaxTravel + 150.0, m_machineGeometry.xMinTravel + 150.0);
}

void LatheState::setToolPosition(const Point3& position)
{
    rig(1).toolPosition = position;
    notifyOrDefer();
}

}  // namespace dorvilex::lathe

// Part transfer between chuck 1 and the sub-spindle, and the spindle start
// interlock. A transfer that cannot happen raises no alarm: it leaves its
// reason in the debug log and the model unchanged but for the chuck flag.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {

namespace {

// Jaws are 50 mm deep: a part end must reach into them.
constexpr double kJawDepth = 50.0;
// Just under the jaw depth, so a part end that barely touches the jaw tips counts as out of reach.
// The test is gap < kReach for a grip; 49.99 itself is already a miss.
constexpr double kReach = 49.99;

std::string mm1(double v) { return core::formatFixed(v, 1); }

// Gives a radius, not a diameter. An empty profile yields the fallback, which also keeps front()
// off an empty vector.
double outerMax(const WorkpieceGeometry& w, double fallback)
{
    if (w.outerProfile.empty())
        return fallback;
    double r = w.outerProfile.front().r;
    for (const auto& p : w.outerProfile)
        r = std::max(r, p.r);
    return r;
}

}  // namespace

// --- interlocks ------------------------------------------------------------

bool LatheState::checkSpindleStart()
{
    // The checks run in a fixed order and stop at the first failure, so one refused start raises
    // one alarm: power before guard, guard before chuck.
    if (!m_guards.mainPower()) {
        raiseAlarm(LatheAlarm::mainPowerOff(text()));
        return false;
    }
    if (m_guards.spindleGuardOpen()) {
        raiseAlarm(LatheAlarm::spindleGuardOpen(text()));
        return false;
    }
    if (!m_workholding.chuckClamped()) {
        raiseAlarm(LatheAlarm::chuckNotClamped(text()));
        return false;
    }
    // The call is a toggle, so it is made only while the spindle stands still; a repeated start
    // leaves a turning spindle alone.
    if (!spindle.isRotating)
        spindle.toggleRotation();
    return true;
}

void LatheState::runSubSpindle(bool forward)
{
    if (!requireMainPower() || m_workholding.tailstockType() != TailstockType::subSpindle)
        return;
    subSpindle.isRotating = true;
    subSpindle.isForward = forward;
    subSpindle.changed();
}

// --- gaps and grips --------------------------------------------------------

std::optional<double> LatheState::gapToSubSpindleFace() const
{
    // Distance from the free end of the channel 1 part to the sub-spindle chuck face. With a face
    // gap of 500, W at 380, a Z offset of 10 and a length of 100 it is 500 - 380 - 110 = 10. It
    // goes negative once the end is past the face. An empty result means there is no part to
    // measure, which callers treat differently from a part too far away.
    const ChannelRig& r1 = rig(1);
    const double length = r1.workpiece().length;
    if (r1.workpieceRemoved || m_subSide.partTransferred() || length <= 0.02)
        return std::nullopt;
    return m_subSide.chuckFaceGap() - m_subSide.wPosition() - (r1.workpieceZOffset + length);
}

std::optional<double> LatheState::gapToChuck1Face() const
{
    // The same sum seen from the other side: the offset is that of rig 2 and the length that of
    // the part the sub-spindle holds.
    const auto& part = m_subSide.part();
    if (!part || !subSpindleHoldsPart())
        return std::nullopt;
    return m_subSide.chuckFaceGap() - m_subSide.wPosition() - (rig(2).workpieceZOffset + part->length);
}

GripZone LatheState::gripFromGap(const WorkpieceGeometry& part, bool internalGrip, double gap) const
{
    // Turns a gap into the stretch of part inside the jaws, measured back from the part end. A gap
    // of 12 on an 80 mm part gives a length of 38 and a zone from 42 to 80; on a 20 mm part the
    // length stops at 20. A negative gap counts as 0, a full 50 mm grip. The inner max keeps the
    // upper bound of the clamp from dropping below its lower one.
    GripZone g;
    g.gap = std::clamp(gap, 0.0, kJawDepth);
    g.length = std::clamp(kJawDepth - g.gap, 0.0, std::max(part.length, 0.0));
    g.diameter = profileDiameterInZone(part, internalGrip, part.length - g.length, part.length);
    return g;
}

void LatheState::resetTransferState(bool keepReturnGripDiameter)
{
    SubSpindleSide& s = m_subSide;
    s.setPartTransferred(false);
    s.setHandOverDone(false);
    s.setGripping(false);
    s.setGrip({});
    s.setMainChuckGripsReturningPart(false);
    // Of the old return grip only the diameter can survive; gap and length fall back to their
    // defaults. It has to be read before setReturnGrip overwrites it.
    GripZone back;
    if (keepReturnGripDiameter)
        back.diameter = s.returnGrip().diameter;
    s.setReturnGrip(back);
    s.setCrashLatched(false);
}

// --- M10 / M11 -------------------------------------------------------------

void LatheState::clampChuck1()
{
    // The previous return grip is dropped before anything is measured, so a clamp that misses the
    // part leaves no stale grip for M69 to act on.
    m_workholding.setChuckClamped(true);
    m_subSide.setMainChuckGripsReturningPart(false);
    m_subSide.setReturnGrip({});
    // The return leg: chuck 1 is empty and closes on the part the sub-spindle still holds. Nothing
    // moves between the rigs yet; the flag set here lets unclampSubSpindle hand the part back.
    const auto& part = m_subSide.part();
    if (m_workholding.tailstockType() == TailstockType::subSpindle && part && subSpindleHoldsPart()
        && rig(1).workpieceRemoved && m_machineType == MachineType::mandrinoTornio) {
        const double g = gapToChuck1Face().value_or(std::numeric_limits<double>::infinity());
        if (g >= kReach) {
            core::debugLog("🔒 M10: pezzo 2 fuori dalle griffe 1 (luce " + mm1(g) + "mm)");
        } else {
            const GripZone grip = gripFromGap(*part, rig(1).stock.internalGrip, g);
            m_subSide.setReturnGrip(grip);
            m_subSide.setMainChuckGripsReturningPart(true);
            core::debugLog("🔒 M10 ritorno: presa " + mm1(grip.length) + "mm, luce " + mm1(grip.gap) + "mm, Ø"
                           + mm1(grip.diameter));
        }
    }
    notifyOrDefer();
}

void LatheState::unclampChuck1()
{
    m_workholding.setChuckClamped(false);
    m_subSide.setMainChuckGripsReturningPart(false);
    // Only the diameter is cleared; gap and length of the return grip stay as they were.
    GripZone back = m_subSide.returnGrip();
    back.diameter = 0.0;
    m_subSide.setReturnGrip(back);
    // Opening chuck 1 passes the part on only if an earlier M68 really gripped it (gripping), the
    // jaws are still closed and the sub-spindle has no part of its own. In other cases the chuck
    // just opens and the part stays with channel 1.
    if (m_workholding.tailstockType() == TailstockType::subSpindle && subSpindle.isClamped
        && m_subSide.gripping() && !m_subSide.part() && !rig(1).workpieceRemoved
        && !m_subSide.partTransferred()) {
        m_subSide.setPartTransferred(true);
        m_subSide.setHandOverDone(true);
        handPartToSubSpindle();
        rig(1).workpieceRemoved = true;
    }
    notifyOrDefer();
}

void LatheState::handPartToSubSpindle()
{
    // Builds the channel 2 stock record and part from the channel 1 workpiece, so it relies on the
    // grip that m68Transfer stored.
    const WorkpieceGeometry& stock1 = rig(1).workpiece();
    StockSetup& s2 = rig(2).stock;
    s2.radius = outerMax(stock1, rig(1).stock.radius);
    s2.length = stock1.length;
    s2.tubular = false;
    s2.innerDiameter = 0.0;
    // A grip without length falls back to 50 mm.
    s2.gripLength = m_subSide.grip().length > 0.0 ? m_subSide.grip().length : 50.0;
    s2.internalGrip = false;
    // The gap left in the sub-spindle jaws becomes the Z offset of the part there. In the example
    // of a 10 mm gap, gapToChuck1Face then gives 500 - 380 - (10 + 100) = 10, the offset the part
    // had in chuck 1, provided mirroring keeps its length.
    rig(2).workpieceZOffset = m_subSide.grip().gap;
    auto part = std::make_shared<WorkpieceGeometry>(stock1.mirroredForTransfer(-1.0));
    // Taken again from the mirrored part, so that record and part agree.
    s2.length = part->length;
    // A separate object, which resetMachineAndStock uses to restore the part as it was handed
    // over. It must be made before the move below empties the pointer.
    m_subSide.setTransferredPartSnapshot(std::make_shared<WorkpieceGeometry>(part->copy()));
    m_subSide.setPart(std::move(part));
    mountSubSpindlePart();
    notifyOrDefer();
}

// --- M68 / M69 -------------------------------------------------------------

void LatheState::m68Transfer()
{
    if (m_workholding.tailstockType() != TailstockType::subSpindle)
        return;
    SubSpindleSide& side = m_subSide;
    side.setGripping(false);
    side.setGrip({});
    const bool sliding
        = m_machineType == MachineType::fantinaMobile || m_machineType == MachineType::fantinaMobileSemplice;
    // Empty means channel 1 has nothing to grip; infinity would mean a part that cannot be
    // reached. On the sliding-headstock types the gap is not measured but taken as 0, so a part
    // there is always in reach.
    const auto partOneInReach = [&]() -> std::optional<double> {
        if (rig(1).workpieceRemoved || side.partTransferred() || rig(1).workpiece().length <= 0.02)
            return std::nullopt;
        return sliding ? 0.0 : gapToSubSpindleFace().value_or(std::numeric_limits<double>::infinity());
    };

    bool gripOwnPart = false;
    if (side.part()) {
        // A part already on the sub-spindle gives way to a channel 1 part within reach, unless it
        // came from a handover: then it is the one gripped.
        const std::optional<double> g = side.handOverDone() ? std::nullopt : partOneInReach();
        if (g && *g < kReach) {
            core::debugLog("M68: campione CAN2 via, presa sul pezzo CH1 a portata (luce " + mm1(*g) + "mm)");
            removeSubSpindlePart();
        } else {
            gripOwnPart = true;
        }
    }
    if (gripOwnPart) {
        subSpindleGripDiameter();
        core::debugLog("🔒 M68: pezzo 2 in presa Ø" + mm1(side.grip().diameter));
    } else if (const std::optional<double> g = partOneInReach()) {
        // Measured afresh, since the sub-spindle part may just have been removed.
        if (*g >= kReach) {
            core::debugLog("🔒 M68 a vuoto: luce " + mm1(*g) + "mm > griffe " + core::formatFixed(kJawDepth, 0)
                           + "mm");
        } else {
            const GripZone grip = gripFromGap(rig(1).workpiece(), rig(2).stock.internalGrip, *g);
            side.setGrip(grip);
            side.setGripping(true);
            core::debugLog("🔒 M68: presa " + mm1(grip.length) + "mm sul pezzo CH1, luce " + mm1(grip.gap)
                           + "mm, Ø" + mm1(grip.diameter));
        }
    } else {
        core::debugLog("🔒 M68 a vuoto: nessun pezzo davanti al contromandrino");
    }
    // The jaws close in every case, even on nothing. isClamped alone therefore does not prove a
    // grip on the channel 1 part; gripping does.
    subSpindle.isClamped = true;
    subSpindle.changed();
    notifyOrDefer();
}

void LatheState::unclampSubSpindle()
{
    if (m_workholding.tailstockType() != TailstockType::subSpindle)
        return;
    subSpindle.isClamped = false;
    subSpindle.changed();
    // A return needs chuck 1 still closed on the part, as recorded by clampChuck1. Otherwise only
    // partTransferred is dropped: handOverDone stays set, so the next M68 takes the sub-spindle's
    // own part again.
    const bool returning = m_subSide.mainChuckGripsReturningPart() && m_workholding.chuckClamped()
                           && m_subSide.part() != nullptr;
    m_subSide.setGripping(false);
    m_subSide.setGrip({});
    if (returning)
        returnPartToChuck1();
    else if (m_subSide.partTransferred())
        m_subSide.setPartTransferred(false);
    notifyOrDefer();
}

void LatheState::returnPartToChuck1()
{
    const auto part = m_subSide.part();
    if (!part)
        return;
    ChannelRig& r1 = rig(1);
    r1.setWorkpiece(std::make_shared<WorkpieceGeometry>(part->mirroredForTransfer(-1.0)));
    r1.workpieceRemoved = false;
    // Length and gap of the return grip move into the headstock and the rig here, before
    // resetTransferState wipes them.
    slidingHeadstock.setGripLength(m_subSide.returnGrip().length);
    r1.workpieceZOffset = m_subSide.returnGrip().gap;
    // Puts the active Z work offset at the far end of the returned part. It needs the new
    // workpiece and Z offset already in place.
    if (r1.workZeroFrame)
        setActiveWorkOffsetZ(r1.workOffsets, partZToWorkOffsetZ(r1, r1.workpiece().length));
    r1.facedR = -1.0;
    r1.deepestCutZ = 0.0;
    ++r1.profileVersion;
    m_subSide.setPart(nullptr);
    m_subSide.setTransferredPartSnapshot(nullptr);
    // A zero radius marks the sub-spindle as empty: rebuildSubSpindlePart then does nothing.
    rig(2).stock.radius = 0.0;
    rig(2).stock.length = 0.0;
    mountSubSpindlePart();
    core::debugLog("🔓 M69 ritorno: pezzo al mandrino 1, presa " + mm1(slidingHeadstock.gripLength)
                   + "mm, Posiz.Z " + mm1(r1.workpieceZOffset));
    resetTransferState(true);
    notifyOrDefer();
}

void LatheState::removeSubSpindlePart()
{
    // Clears the part, its snapshot and the stock size, but not the transfer flags or the grip;
    // those are left to the caller.
    m_subSide.setPart(nullptr);
    m_subSide.setTransferredPartSnapshot(nullptr);
    rig(2).stock.radius = 0.0;
    rig(2).stock.length = 0.0;
    mountSubSpindlePart();
    notifyOrDefer();
}

}  // namespace dorvilex::lathe

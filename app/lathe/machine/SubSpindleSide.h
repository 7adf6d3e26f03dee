#pragma once

#include <algorithm>
#include <memory>
#include <optional>

#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe {

// Where a chuck holds a part: the diameter gripped, the grip length and the
// gap between the chuck face and the part.
struct GripZone {
    double diameter = 0.0;
    double length = 0.0;
    double gap = 0.0;
};

// The sub-spindle side of the machine: the part it holds, its W position
// against chuck 1, its grip, the state of a part transfer, and the set-up
// position of the channel-2 slide that carries turret 2. A plain record:
// LatheState owns it, changes it through its operations and notifies;
// readers get it const.
class SubSpindleSide {
public:
    // The part the sub-spindle holds; none until one is mounted.
    const std::shared_ptr<WorkpieceGeometry>& part() const { return m_part; }
    // Diameter and length of the last part mounted.
    double lastMountDiameter() const { return m_lastMountDiameter; }
    double lastMountLength() const { return m_lastMountLength; }

    // Distance between the faces of chuck 1 and the sub-spindle chuck at W = 0.
    double chuckFaceGap() const { return m_chuckFaceGap; }
    double wPosition() const { return m_wPosition; }
    // The nearest W the sub-spindle may take to chuck 1.
    double minimumW() const { return std::max(m_chuckFaceGap - 3000.0, 0.0); }
    // The crash alarm of an advance was raised and not yet cleared.
    bool crashLatched() const { return m_crashLatched; }

    bool gripping() const { return m_gripping; }
    const GripZone& grip() const { return m_grip; }

    bool partTransferred() const { return m_partTransferred; }
    bool handOverDone() const { return m_handOverDone; }
    bool mainChuckGripsReturningPart() const { return m_mainGripsReturningPart; }
    const GripZone& returnGrip() const { return m_returnGrip; }
    // Copy of the part as it was handed over.
    const std::shared_ptr<WorkpieceGeometry>& transferredPartSnapshot() const { return m_snapshot; }

    // Z of the turret-2 carriage.
    double slideToolZ() const { return m_slideToolZ; }
    // The channel-2 position of the set-up (x, z); its y is also the Y of turret 2.
    const Point3& slidePosition() const { return m_slidePosition; }

    void setPart(std::shared_ptr<WorkpieceGeometry> part) { m_part = std::move(part); }
    void setLastMount(double diameter, double length)
    {
        m_lastMountDiameter = diameter;
        m_lastMountLength = length;
    }
    void setChuckFaceGap(double gap) { m_chuckFaceGap = gap; }
    void setWPosition(double w) { m_wPosition = w; }
    void setCrashLatched(bool on) { m_crashLatched = on; }
    void setGripping(bool on) { m_gripping = on; }
    void setGrip(const GripZone& grip) { m_grip = grip; }
    void setPartTransferred(bool on) { m_partTransferred = on; }
    void setHandOverDone(bool on) { m_handOverDone = on; }
    void setMainChuckGripsReturningPart(bool on) { m_mainGripsReturningPart = on; }
    void setReturnGrip(const GripZone& grip) { m_returnGrip = grip; }
    void setTransferredPartSnapshot(std::shared_ptr<WorkpieceGeometry> part) { m_snapshot = std::move(part); }
    void setSlideToolZ(double z) { m_slideToolZ = z; }
    void setSlidePosition(const Point3& p) { m_slidePosition = p; }
    void setSlideY(double y) { m_slidePosition.y = y; }

    // The runner's capture slot for W moves: while capturing, a W target is
    // stored here instead of moving the sub-spindle.
    void beginCapture()
    {
        m_capturing = true;
        m_capturedZ.reset();
    }
    bool capturing() const { return m_capturing; }
    void capture(double z) { m_capturedZ = z; }
    std::optional<double> takeCapture()
    {
        m_capturing = false;
        auto z = m_capturedZ;
        m_capturedZ.reset();
        return z;
    }

private:
    std::shared_ptr<WorkpieceGeometry> m_part;
    double m_lastMountDiameter = 0.0;
    double m_lastMountLength = 0.0;
    double m_chuckFaceGap = 3081.0;
    double m_wPosition = 81.0;
    bool m_crashLatched = false;
    bool m_gripping = false;
    GripZone m_grip;
    bool m_partTransferred = false;
    bool m_handOverDone = false;
    bool m_mainGripsReturningPart = false;
    GripZone m_returnGrip;
    std::shared_ptr<WorkpieceGeometry> m_snapshot;
    double m_slideToolZ = 138.0;
    Point3 m_slidePosition;
    bool m_capturing = false;
    std::optional<double> m_capturedZ;
};

}  // namespace dorvilex::lathe

// The reset to raw stock of LatheState: what loading a project and the
// second RESET press leave on the machine.
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {

// Milder than reset(): programs, the selected tool and the overrides are not touched here, and the
// axes go back through startZeroReturn() instead of being placed at home.
void LatheState::resetToRawStock()
{
    ChannelRig& r1 = rig(1);
    r1.mountRawStock();
    ++r1.profileVersion;

    spindle.stop();
    bAxis.setAngleWrapped(90.0);
    r1.toolPathTrace.clear();
    r1.deepestCutZ = 0.0;
    r1.facedR = -1.0;
    status.clearAlarms();
    m_errorAlarmSeen = false;

    // Read before resetTransferState(), so the decision rests on the state found on entry.
    const bool handedOver = m_subSide.partTransferred() || m_subSide.handOverDone();
    resetTransferState();
    if (handedOver && m_subSide.part()) {
        m_subSide.setPart(nullptr);
        m_subSide.setTransferredPartSnapshot(nullptr);
        rig(2).stock.radius = 0.0;
        rig(2).stock.length = 0.0;
        mountSubSpindlePart();
    }

    // Kept because the field is overwritten with 380 just below; setX then receives the X from
    // before the reset.
    const double subX = subSpindle.subSpindleXPosition;
    subSpindle.subSpindlePosition = 138.0;
    subSpindle.subSpindleXPosition = 380.0;
    subSpindle.c2AxisAngle = 0.0;
    subSpindle.isClamped = false;
    subSpindle.isRotating = false;
    subSpindle.cAxisMode = false;
    subSpindle.setZ(m_subSide.wPosition());
    subSpindle.setX(subX);

    m_workholding.setChuckClamped(true);
    r1.workpieceRemoved = false;

    coolant.isMistOn = false;
    coolant.isExternalOn = false;
    coolant.isSecondTurretOn = false;
    coolant.changed();
    startZeroReturn();
    notifyOrDefer();
}

}  // namespace dorvilex::lathe

/*
 * Turns operator actions into calls on the parts of LatheState: spindle, part transfer, guarding,
 * coolant, driven tool and tooling. The handlers keep no machine state of their own, only a
 * reference to the LatheState, which must therefore outlive this object. Data flows one way, into
 * the machine, except for the script sent back when a spindle start is refused and the result of a
 * tool change.
 */
#include "app/lathe/machine/LatheOperatorHooks.h"

#include <algorithm>
#include <cstdlib>

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {

namespace {
const char* boolText(bool b) { return b ? "true" : "false"; }
}  // namespace

LatheOperatorHooks::LatheOperatorHooks(LatheState& state, PageScript pageScript)
    : m_state(state), m_pageScript(std::move(pageScript))
{
}

void LatheOperatorHooks::onManualSpindle(int rpm)
{
    core::debugLog("[ManualSpindle] rpm=" + std::to_string(rpm));
    if (rpm < 1) {
        // toggleRotation would start a spindle at rest, so a stop request is passed on only while
        // it turns.
        if (m_state.spindle.isRotating)
            m_state.spindle.toggleRotation();
        return;
    }
    if (m_state.drives.checkSpindleStart()) {
        m_state.spindle.setSpindleSpeed(rpm);
        core::debugLog(std::string("[ManualSpindle] isRotating=") + boolText(m_state.spindle.isRotating));
    } else if (m_pageScript) {
        // The script tests for the function first, so a page that does not define it raises no
        // error.
        m_pageScript("window.forceSpindleStopUI && window.forceSpindleStopUI()");
    }
}

void LatheOperatorHooks::onSpindleDirection(int direction) { m_state.spindle.setDirection(direction); }

void LatheOperatorHooks::onChuck(int channel, bool close)
{
    if (channel == 2) {
        if (close)
            m_state.transfer.m68Transfer();
        else
            m_state.transfer.unclampSubSpindle();
        core::debugLog(std::string("[ChuckHUD] griffe CH2 ") + (close ? "SERRATE" : "APERTE")
                       + " (da HUD 3D)");
        return;
    }
    if (close)
        m_state.transfer.clampChuck1();
    else
        m_state.transfer.unclampChuck1();
    core::debugLog(std::string("[ChuckHUD] griffe CH1 ") + (close ? "SERRATE" : "APERTE") + " (da HUD 3D)");
}

void LatheOperatorHooks::onDoors(bool open) { m_state.guarding.setDoorsOpen(open); }

void LatheOperatorHooks::onChuckGap(double mm)
{
    m_state.subSlide.setChuckFaceGap(mm);
    core::debugLog("[ChuckGap] facce mandrino1↔2 a W=0: " + core::formatFixed(mm, 1) + " mm");
}

void LatheOperatorHooks::onCoolant(bool on)
{
    if (on)
        m_state.coolant.externalOn();
    else
        m_state.coolant.allOff();
}

void LatheOperatorHooks::onLiveToolRpm(int rpm)
{
    DrivenTool& tool = m_state.liveTool.turret(1);
    if (rpm != 0) {
        // The speed loses its sign and is capped: -15000 becomes 12000, turning counter-clockwise.
        // On 0 the last speed and direction stay stored and only the active flag drops.
        tool.speed = std::clamp(static_cast<double>(std::abs(rpm)), 0.0, 12000.0);
        tool.isActive = true;
        tool.isClockwise = rpm > 0;
    } else {
        tool.isActive = false;
    }
    m_state.liveTool.changed();
    core::debugLog("[LiveToolHUD] rpm=" + std::to_string(rpm) + " attivo=" + boolText(tool.isActive)
                   + " dir=" + boolText(tool.isClockwise));
}

void LatheOperatorHooks::onLiveToolDirection(int direction)
{
    DrivenTool& tool = m_state.liveTool.turret(1);
    tool.isClockwise = direction > 0;
    m_state.liveTool.changed();
    core::debugLog(std::string("[LiveToolHUD] dir=") + (tool.isClockwise ? "CW" : "CCW"));
}

bool LatheOperatorHooks::onTool(int channel, int number)
{
    if (channel == 2)
        return m_state.tooling.selectTool(2, number);
    // The tool change for turret 1 runs with channel 1 active; the operator's channel is put back
    // afterwards, whether or not the change succeeded.
    const int active = m_state.activeChannel();
    m_state.setActiveChannel(1);
    const bool ok = m_state.tooling.selectTool(1, number);
    m_state.setActiveChannel(active);
    return ok;
}

}  // namespace dorvilex::lathe

#pragma once

namespace dorvilex::lathe {

// The doors, the main switch, the spindle cover with its interlock selector
// and the emergency stop. A plain record: LatheState owns it, changes it
// through its operations and notifies; readers get it const.
class Guards {
public:
    bool doorsOpen() const { return m_doorsOpen; }
    bool mainPower() const { return m_mainPower; }
    bool spindleCoverOpen() const { return m_spindleCoverOpen; }
    // The interlock selector: on, an open spindle cover stops the spindle start.
    bool guardSelector() const { return m_guardSelector; }
    bool emergencyStop() const { return m_emergencyStop; }
    // The spindle may not start: the cover is open and the interlock is on.
    bool spindleGuardOpen() const { return m_spindleCoverOpen && m_guardSelector; }

    void setDoorsOpen(bool on) { m_doorsOpen = on; }
    void setMainPower(bool on) { m_mainPower = on; }
    void setSpindleCoverOpen(bool on) { m_spindleCoverOpen = on; }
    void setGuardSelector(bool on) { m_guardSelector = on; }
    void setEmergencyStop(bool on) { m_emergencyStop = on; }

private:
    bool m_doorsOpen = true;
    bool m_mainPower = true;
    bool m_spindleCoverOpen = false;
    bool m_guardSelector = true;
    bool m_emergencyStop = false;
};

}  // namespace dorvilex::lathe

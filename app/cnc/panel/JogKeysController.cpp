#include "app/cnc/panel/JogKeysController.h"

#include "app/cnc/panel/MachinePanelPort.h"

namespace dorvilex::cnc {

double jogKeyDistance(int direction, double increment)
{
    return (direction < 0 ? -1.0 : 1.0) * increment * 10.0;
}

JogKeysController::JogKeysController(MachinePanelPort& machine, core::Scheduler& clock, Panel panel)
    : m_machine(machine), m_clock(clock), m_panel(std::move(panel))
{
}

JogKeysController::~JogKeysController()
{
    m_clock.cancel(m_repeat);
    m_clock.cancel(m_release);
}

bool JogKeysController::ready() const { return m_machine.machineReady(); }

void JogKeysController::flash(int direction)
{
    (direction < 0 ? m_minus : m_plus) = true;
    changed();
    m_clock.cancel(m_release);
    m_release = m_clock.singleShot(core::Milliseconds(m_panel.flashMs), [this] {
        m_release = 0;
        if (!shown())
            return;
        m_plus = m_minus = false;
        changed();
    });
}

void JogKeysController::step(int direction)
{
    if (!shown())
        return;
    flash(direction);
    if (m_panel.jogMode && m_panel.jogMode()) {
        const double d = jogKeyDistance(direction, m_panel.increment ? m_panel.increment() : 0.001);
        m_machine.jog(m_panel.activeChannel ? m_panel.activeChannel() : 1,
                      m_panel.selectedAxis ? m_panel.selectedAxis() : 'Z', d);
    }
}

void JogKeysController::startJog(int direction, bool immediate)
{
    if (m_panel.pressGate ? !m_panel.pressGate() : !ready())
        return;
    if (immediate) {
        step(direction);
        return;
    }
    // One repeat at most: a new long press replaces the old one.
    m_clock.cancel(m_repeat);
    m_repeat = m_clock.repeating(core::Milliseconds(kRepeatMs), [this, direction] { step(direction); });
}

void JogKeysController::cancelRepeat()
{
    m_clock.cancel(m_repeat);
    m_repeat = 0;
}

void JogKeysController::stopJog()
{
    const bool had = m_repeat != 0 || m_plus || m_minus;
    m_clock.cancel(m_repeat);
    m_repeat = 0;
    if (shown() && had) {
        m_plus = m_minus = false;
        changed();
    }
}

}  // namespace dorvilex::cnc

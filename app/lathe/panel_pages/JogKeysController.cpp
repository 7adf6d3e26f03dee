/*
 * Drives the plus and minus jog keys: startJog either steps once or starts a repeating timer, and
 * each step flashes the key and, in JOG mode, hands a distance to jogStep. A second timer ends the
 * flash.
 */
#include "app/lathe/panel_pages/JogKeysController.h"

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel_pages/Jog.h"

namespace dorvilex::lathe::pages {

JogKeysController::JogKeysController(LatheState& state, core::Scheduler& clock, Panel panel)
    : m_state(state), m_clock(clock), m_panel(std::move(panel))
{
}

JogKeysController::~JogKeysController()
{
    // Both timer callbacks capture this, so neither may fire after destruction.
    m_clock.cancel(m_repeat);
    m_clock.cancel(m_release);
}

bool JogKeysController::ready() const
{
    return !m_state.guards().emergencyStop() && m_state.guards().mainPower();
}

void JogKeysController::flash(int direction)
{
    (direction < 0 ? m_minus : m_plus) = true;
    changed();
    // Otherwise the timer of an earlier press would cut this flash short.
    m_clock.cancel(m_release);
    m_release = m_clock.singleShot(core::Milliseconds(kFlashMs), [this] {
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
    // The panel is asked again on each step, so a new increment or axis takes effect during a long
    // press.
    if (m_panel.jogMode && m_panel.jogMode()) {
        const double d = jogKeyDistance(direction, m_panel.increment ? m_panel.increment() : 0.001);
        jogStep(m_state, m_panel.activeChannel ? m_panel.activeChannel() : 1,
                m_panel.selectedAxis ? m_panel.selectedAxis() : 'Z', d);
    }
}

void JogKeysController::startJog(int direction, bool immediate)
{
    if (!ready())
        return;
    if (immediate) {
        step(direction);
        return;
    }
    // One repeat at most: a new long press replaces the old one.
    m_clock.cancel(m_repeat);
    m_repeat = m_clock.repeating(core::Milliseconds(kRepeatMs), [this, direction] { step(direction); });
}

void JogKeysController::stopJog()
{
    // Taken before m_repeat is cleared, so a release with nothing active causes no redraw.
    const bool had = m_repeat != 0 || m_plus || m_minus;
    m_clock.cancel(m_repeat);
    m_repeat = 0;
    if (shown() && had) {
        m_plus = m_minus = false;
        changed();
    }
}

}  // namespace dorvilex::lathe::pages

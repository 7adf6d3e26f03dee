#include "app/lathe/panel/keyboard_screens/LatheJogHandwheel.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe::keyboard_screens {

LatheJogHandwheel::LatheJogHandwheel(LatheState& state, core::Scheduler& clock, QWidget* parent)
    : cnc::JogHandwheel(clock, parent), m_state(state)
{
    setObjectName(QStringLiteral("latheJogHandwheel"));
    m_sub = core::Subscription(m_state, [this] { update(); });
}

void LatheJogHandwheel::started()
{
    if (axis() == "C" && m_state.spindle.isRotating && onWarning)
        onWarning(core::tr(QStringLiteral("lathe.jog_cAxisWarning")));
}

void LatheJogHandwheel::moved(double d)
{
    keyboard::applyWheelAction(
        m_state, keyboard::wheelDispatch(keyboard::WheelMachine::of(m_state), axis(), m_channel2, d, step()));
}

}  // namespace dorvilex::lathe::keyboard_screens

#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel_screens/JogHandwheel.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/panel/keyboard/Handwheel.h"

#include <functional>
#include <string>

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::keyboard_screens {

// The lathe panel's manual pulse generator: a drag moves the selected axis
// by the drag distance times the step, on channel 1 or on the sub-spindle side.
class LatheJogHandwheel : public cnc::JogHandwheel {
    Q_OBJECT
public:
    LatheJogHandwheel(LatheState& state, core::Scheduler& clock, QWidget* parent = nullptr);

    void setChannel2Active(bool on) { m_channel2 = on; }
    // Shows the C-axis warning; the host puts it in a toast.
    std::function<void(const QString&)> onWarning;

protected:
    void started() override;
    void moved(double d) override;

private:
    LatheState& m_state;
    bool m_channel2 = false;
    core::Subscription m_sub;
};

}  // namespace dorvilex::lathe::keyboard_screens

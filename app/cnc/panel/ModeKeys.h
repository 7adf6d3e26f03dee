#pragma once

#include "app/cnc/panel/MachinePanelPort.h"

namespace dorvilex::cnc {

// The port's modeKey of a panel controller whose mode keys are its own
// memKey(), mdiKey() and jogKey(): the key of `mode`.
template <typename Controller>
void pressModeKey(Controller& controller, PanelMode mode)
{
    switch (mode) {
    case PanelMode::memory:
        controller.memKey();
        return;
    case PanelMode::mdi:
        controller.mdiKey();
        return;
    case PanelMode::jog:
        controller.jogKey();
        return;
    }
}

}  // namespace dorvilex::cnc

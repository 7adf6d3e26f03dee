#pragma once

#include "app/lathe/panel/controller/PanelTypes.h"

namespace dorvilex::core {
class AudioService;
}

namespace dorvilex::lathe::panel {

class LatheControlPanelController;

// The panel's sounds played by the application's audio service, which must
// outlive the panel: keys without a lamp click, keys with one toggle.
PanelSounds panelSoundsOf(core::AudioService& audio);

// Gives the panel its sounds and starts preparing them without waiting:
// until they are ready the keys are silent.
void connectPanelAudio(LatheControlPanelController& panel, core::AudioService& audio);

}  // namespace dorvilex::lathe::panel

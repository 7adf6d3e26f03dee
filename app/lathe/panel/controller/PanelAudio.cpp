/*
 * Wires each of the panel's sound slots to a call on the audio service, then initialises that
 * service.
 */
#include "app/lathe/panel/controller/PanelAudio.h"

#include "app/core/audio/AudioService.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"

namespace dorvilex::lathe::panel {

PanelSounds panelSoundsOf(core::AudioService& audio)
{
    core::AudioService* a = &audio;
    // Filled by position: the order must follow PanelSounds' fields, and swapped entries would
    // still compile.
    return {[a] { a->playButtonClick(); }, [a] { a->playButtonToggle(); }, [a] { a->playAlarm(); },
            [a] { a->playEmergencyStop(); }, [a] { a->stopSpindleSound(); }};
}

void connectPanelAudio(LatheControlPanelController& panel, core::AudioService& audio)
{
    panel.setSounds(panelSoundsOf(audio));
    audio.init();
}

}  // namespace dorvilex::lathe::panel

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/lathe/machine/LatheTool.h"

namespace dorvilex::lathe {

class LatheState;

// The tag the page reads a holder's kind from ("F", "RAD", "Frontale",
// "FrontaleMotor", "Live").
std::string_view holderTag(HolderType type);

// The key of a tool's measured shapes: model id, "@", holder name, "@ch" and
// the channel ("PUNTA_D10_N@frontaleInterno@ch1").
std::string channelHolderKey(const LatheTool& tool, int channel);

// Automatic tool geometry was switched off: every tool of both turrets that
// took its base geometry from a measurement gets it back at 0 and loses its
// nominal key. Each turret that changed has its library written and the tool
// table notified; the state is saved and notified when anything changed.
// Answers the number of tools changed.
int clearToolNominals(LatheState& state, const std::function<void(int turret)>& saveLibrary);

}  // namespace dorvilex::lathe

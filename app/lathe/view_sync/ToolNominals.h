#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lathe/machine/LatheTool.h"

namespace dorvilex::lathe {

class LatheState;

// The tag the page reads a holder's kind from ("F", "RAD", "Frontale",
// "FrontaleMotor", "Live").
std::string_view holderTag(HolderType type);

// The key of a tool's measured shapes: model id, "@", holder name, "@ch" and
// the channel ("PUNTA_D10_N@frontaleInterno@ch1").
std::string channelHolderKey(const LatheTool& tool, int channel);

// How a tool sits in the turret, as the page's nominal request names it:
// "radial" (mandrinetto), "axial" (driven front holder, or a drill or mill),
// "int" (boring and internal threading), else "ext".
std::string_view mountFamilyTag(const LatheTool& tool);

// One nose position the page measured on a tool's 3D model.
struct ToolNose {
    double rMM = 0.0;
    int slot = 0;
    double zMM = 0.0;
};

// The page's nose positions become the base geometry of the channel's tools,
// only while that rig's work-zero frame is on: X = rMM - carX, Z = zMM -
// (rig Z offset + carZ). Tools without a model id, non-finite values, |X|
// above 2000, |Z| above 3000 and unchanged values are skipped. When anything
// changed the turret's library is written, the tool table notified and the
// state saved. Answers the number of tools changed.
int applyToolNominals(LatheState& state, int channel, const std::vector<ToolNose>& noses, double carX,
                      double carZ, const std::function<void(int turret)>& saveLibrary);

// Automatic tool geometry was switched off: every tool of both turrets that
// took its base geometry from a measurement gets it back at 0 and loses its
// nominal key. Each turret that changed has its library written and the tool
// table notified; the state is saved and notified when anything changed.
// Answers the number of tools changed.
int clearToolNominals(LatheState& state, const std::function<void(int turret)>& saveLibrary);

}  // namespace dorvilex::lathe

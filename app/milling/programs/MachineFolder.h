#pragma once

#include <string>

namespace dorvilex::milling {

class MillingState;

// The saved programs' folder key of the machine a workspace simulates: the
// maker's five-axis folder without a machine; else from the brand, the
// control and whether a rotary axis (A or B) is fitted, so a four-axis
// machine of the maker files under "VEXMOR/KWM 5AX".
std::string millingMachineFolder(const MillingState* state);

}  // namespace dorvilex::milling

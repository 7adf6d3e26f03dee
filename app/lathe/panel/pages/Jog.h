#pragma once

#include <optional>

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::pages {

// The jog wheel's side in the jog area: 140 px, at most the known height
// less the 42 px of the key row (never below 0), at most the known width.
double jogWheelSize(std::optional<double> width, std::optional<double> height);

// One step d of the selected axis of the panel's active channel, as the jog
// keys make it: mm for X, Y, Z, W and A, d x 100 degrees for C and B.
void jogStep(LatheState& state, int activeChannel, char axis, double d);

// The main spindle's C axis turned by `degrees` unless the spindle rotates;
// then a milling live tool in use cuts at its place in the turned stock.
void jogMainSpindleC(LatheState& state, double degrees);

}  // namespace dorvilex::lathe::pages

#pragma once

#include <functional>
#include <string>

#include "app/lathe/machine/LatheTypes.h"

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::keyboard {

// What one drag step of the lathe handwheel does to the machine.
enum class WheelOp { none, moveToolRel, moveToolRel2, jogAAxis, jogCAxis, rotateB, rotateC2, moveW };
struct WheelAction {
    WheelOp op = WheelOp::none;
    Point3 delta;  // the relative tool moves
    double amount = 0.0;  // the other operations: degrees or millimetres

    bool operator==(const WheelAction&) const = default;
};

// What the dispatch reads of the machine.
struct WheelMachine {
    MachineType machineType = MachineType::mandrinoTornio;
    TailstockType tailstock = TailstockType::none;
    bool mainSpindleRotating = false;
    bool subSpindleRotating = false;
    // +1 or -1 for an axis function ("radiale", "verticale", "longitudinale").
    std::function<int(const std::string&)> mainSign = [](const std::string&) { return 1; };
    std::function<int(const std::string&)> subSign = [](const std::string&) { return 1; };

    static WheelMachine of(const LatheState& state);
};

// The action of a movement `d` (pixels, up positive) on `axis` with `step`
// millimetres a pixel: the main side, or the sub-spindle side while channel
// 2 is active on a machine with a sub-spindle.
WheelAction wheelDispatch(const WheelMachine& machine, const std::string& axis, bool channel2Active, double d,
                          double step);
// Carries an action out on the machine (a refused move is the move's affair).
void applyWheelAction(LatheState& state, const WheelAction& action);

// The main spindle's C by delta degrees, wrapped to 0..360; nothing while it turns.
void jogCAxis(LatheState& state, double delta);
// The B axis of turret 1 by delta degrees.
void rotateBAxisBy(LatheState& state, double delta);
// The sub-spindle's C2 by delta degrees, never negative.
void rotateC2By(LatheState& state, double delta);

}  // namespace dorvilex::lathe::keyboard

#pragma once

#include "app/cnc/types/PartOf.h"

#include <optional>
#include <string>

namespace dorvilex::milling::panel {

class MillingPanelController;

enum class MillingJogKey { minus = -1, plus = 1 };

// The groups of the mill panel's keys, each a member of the controller it
// works for (panel.axisKeys().selectAxis('X')), so a change still ends in
// the controller's one notification.

// The axis and step keys, jog, the handwheel, G28 and touch-off.
class MillingAxisKeys : public cnc::PartOf<MillingPanelController> {
public:
    using PartOf::PartOf;

    void selectAxis(char axis);
    void stepKey(double step);
    bool stepLit(double step) const;
    // Finger down on a jog key (immediate) or the start of a long press.
    void pressJog(MillingJogKey key, bool immediate);
    void stopJog();
    void jogOnce(MillingJogKey key);
    bool plusHeld() const;
    bool minusHeld() const;
    bool jogRepeating() const;
    bool handwheelEnabled() const;
    void onHandwheel(const std::string& axis, double delta);
    void g28();
    void touchOff(char axis);
};

// The emergency stop's mushroom: held, let go off the key, tapped.
class MillingEmergencyStop : public cnc::PartOf<MillingPanelController> {
public:
    using PartOf::PartOf;

    void down();
    void cancel();
    void tap();
};

// Row 6: save, export and the keys that open the keyboard and the views.
class MillingProgramKeys : public cnc::PartOf<MillingPanelController> {
public:
    using PartOf::PartOf;

    // The default name of the save dialog (made unique by the inputs), or
    // none (the refusal was toasted).
    std::optional<std::string> beginSave();
    // The dialog closed: saved when accepted and the panel is still shown.
    void finishSave(bool accepted, const std::string& fieldText);
    void exportProgram();
    void keyboardKey();
    void view3dKey();
    void viewProgramKey();
};

}  // namespace dorvilex::milling::panel

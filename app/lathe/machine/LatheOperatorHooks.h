#pragma once

#include <functional>
#include <string>

namespace dorvilex::lathe {

class LatheState;

// What the operator's clicks in the lathe 3D page do to the machine. The
// workspace parses each page action and hands its value here (only while it
// is on screen); the page functions a handler needs called back go to the
// page-script sink the workspace gives, already as script text.
class LatheOperatorHooks {
public:
    using PageScript = std::function<void(const std::string& script)>;

    explicit LatheOperatorHooks(LatheState& state, PageScript pageScript = {});

    // "spindle/<rpm>": below 1 stops the spindle without any interlock;
    // otherwise the start interlock decides, and a refusal resets the page's
    // spindle control.
    void onManualSpindle(int rpm);
    // "spindledir/<n>", n already -1 or +1.
    void onSpindleDirection(int direction);
    // "chuck/…", "chuck2/…": close or open the jaws of chuck 1 or of the
    // sub-spindle (the part transfer decides what they take).
    void onChuck(int channel, bool close);
    void onDoors(bool open);
    // "chuck-gap/<mm>": the distance of the chuck faces at W = 0 measured
    // on the page's model.
    void onChuckGap(double mm);
    void onCoolant(bool on);
    // "livetool/<rpm>", signed: the sign gives the direction, 0 stops.
    void onLiveToolRpm(int rpm);
    void onLiveToolDirection(int direction);
    // "tool/<n>", "turret2/<n>": a tool change on turret 1 or turret 2.
    bool onTool(int channel, int number);

private:
    LatheState& m_state;
    PageScript m_pageScript;
};

}  // namespace dorvilex::lathe

#pragma once

#include "app/core/base/ChangeNotifier.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::milling {

class MillingState;

// The measuring tool of a 3D page as the screens keep it.
class MeasureToolState : public core::ChangeNotifier {
public:
    const std::optional<std::string>& mode() const { return m_mode; }
    int count() const { return m_count; }
    const std::vector<nlohmann::ordered_json>& measurements() const { return m_measurements; }

    // {"type": "mode", "mode": …} sets the mode; a numeric "count" the count.
    void applyEvent(const nlohmann::ordered_json& event);
    void setMeasurements(std::vector<nlohmann::ordered_json> list);

private:
    std::optional<std::string> m_mode;
    int m_count = 0;
    std::vector<nlohmann::ordered_json> m_measurements;
};

// A measure event of the page: a map goes to the state; for a "measure" event
// `readMeasurements` is asked to fetch the page's list (then setMeasurements).
// An unreadable text is logged and ignored.
void parseMillingMeasureEvent(const std::string& text, MeasureToolState& state,
                              const std::function<void()>& readMeasurements);

// What the machine events reach beyond the model: the panel's guard and keys,
// the program runner, and the page's own switches. The screen fills them in;
// tests record them.
struct MillingEventPorts {
    // Refuses (and tells the user why) with main power off or the emergency stop pressed.
    std::function<bool(const std::string& word)> guardMachineReady;
    std::function<void(double rpm)> setPageSpindleSpeed;
    std::function<void(bool on)> setPageCoolant;
    std::function<void(bool pressed)> onEmergencyStop;
    std::function<void()> cycleStart;
    std::function<void()> reset;
    std::function<void()> redraw;
    // The runner.
    std::function<bool()> runnerRunning;
    std::function<bool()> awaitingToolChange;
    std::function<void()> onToolChangeDone;
    std::function<void(int pocket)> requestPocketFromPage;
    std::function<void(int tool)> requestToolFromPage;
    std::function<void()> stopRunner;
    std::function<void()> pauseRunner;
    // The word the guard names a tool change with, in the user's language.
    std::string toolChangeWord;
};

// The 3D page's machine actions ("spindle", "tool", "coolant", "rotary-center",
// "bench-center", "panel-key", …) applied to the milling machine.
class MillingMachineEvents {
public:
    using Params = std::map<std::string, std::string>;

    MillingMachineEvents(MillingState* state, MillingEventPorts ports)
        : m_state(state), m_ports(std::move(ports))
    {
    }
    void setState(MillingState* state) { m_state = state; }

    void onMachineEvent(const std::string& name, const Params& params);

private:
    void spindle(const Params& p);
    void coolant(const Params& p);
    void tool(const Params& p);
    void panelKey(const Params& p);
    bool ready(const std::string& word) const;

    MillingState* m_state;
    MillingEventPorts m_ports;
};

}  // namespace dorvilex::milling

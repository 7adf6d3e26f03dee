/*
 * Applies what the user does in the 3D page to the milling model. Measure events arrive as JSON
 * text and update a MeasureToolState, while machine events arrive as a name with text parameters
 * and are sent to one handler by that name. Handlers change the model directly or go through the
 * ports, whose functions may be left empty and are tested before each call. Starting the spindle
 * or coolant and asking for a tool first pass the guard; switching off does not.
 */
#include "app/milling/machine/MillingMachineEvents.h"

#include "app/cnc/store/JsonRead.h"
#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/milling/machine/MillingState.h"

#include <climits>

namespace dorvilex::milling {

using Json = nlohmann::ordered_json;

// --- measuring tool -------------------------------------------------------------------

void MeasureToolState::applyEvent(const Json& event)
{
    if (!event.is_object())
        return;
    std::string type;
    cnc::json::read(event, "type", type);
    if (type == "mode") {
        // A mode event whose mode is absent or not a string, such as null, clears the mode.
        auto mode = event.find("mode");
        m_mode = mode != event.end() && mode->is_string()
                     ? std::optional<std::string>(mode->get<std::string>())
                     : std::nullopt;
    }
    // The count is read whatever the event's type, and listeners are told after each event that is
    // an object.
    cnc::json::read(event, "count", m_count);
    notifyListeners();
}

void MeasureToolState::setMeasurements(std::vector<Json> list)
{
    m_measurements = std::move(list);
    // The count is taken from the list, replacing one an earlier event reported.
    m_count = static_cast<int>(m_measurements.size());
    notifyListeners();
}

void parseMillingMeasureEvent(const std::string& text, MeasureToolState& state,
                              const std::function<void()>& readMeasurements)
{
    Json event;
    try {
        event = Json::parse(text);
    } catch (const std::exception& e) {
        core::debugLog(std::string("[Measure] evento non leggibile: ") + e.what());
        return;
    }
    if (!event.is_object())
        return;
    // The state takes the event first, so a list fetched by readMeasurements has the last word on
    // the count.
    state.applyEvent(event);
    auto type = event.find("type");
    // The string check must come before get, which throws on another JSON type.
    if (type != event.end() && type->is_string() && type->get<std::string>() == "measure" && readMeasurements)
        readMeasurements();
}

// --- machine events ---------------------------------------------------------------------

namespace {

// A missing key and an unreadable number both give none, so callers handle them alike.
std::optional<double> decimal(const MillingMachineEvents::Params& p, const char* key)
{
    auto it = p.find(key);
    if (it == p.end())
        return std::nullopt;
    return core::parseDouble(it->second);
}

std::optional<int> integer(const MillingMachineEvents::Params& p, const char* key)
{
    auto it = p.find(key);
    if (it == p.end())
        return std::nullopt;
    const auto v = core::parseInt(it->second);
    // The range is checked before narrowing, so "3000000000" gives none instead of a wrapped
    // number.
    if (!v || *v < INT_MIN || *v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*v);
}

bool on(const MillingMachineEvents::Params& p)
{
    // Only the exact text "1" means on; a missing key counts as off.
    auto it = p.find("on");
    return it != p.end() && it->second == "1";
}

template <typename F>
void call(const F& f)
{
    // Calling an empty std::function throws, hence the test.
    if (f)
        f();
}

}  // namespace

bool MillingMachineEvents::ready(const std::string& word) const
{
    // Without a guard every action is allowed.
    return !m_ports.guardMachineReady || m_ports.guardMachineReady(word);
}

void MillingMachineEvents::onMachineEvent(const std::string& name, const Params& params)
{
    if (!m_state)
        return;
    if (name == "spindle") {
        spindle(params);
    } else if (name == "tool") {
        tool(params);
    } else if (name == "tool-change-done") {
        call(m_ports.onToolChangeDone);
    } else if (name == "coolant") {
        coolant(params);
    } else if (name == "rotary-center") {
        const auto x = decimal(params, "x"), y = decimal(params, "y"), z = decimal(params, "z");
        // All three coordinates are required, while ay and az may be absent and are passed on as
        // none. A centre that has not changed is not set again.
        if (!x || !y || !z)
            return;
        const auto ay = decimal(params, "ay"), az = decimal(params, "az");
        if (m_state->placement().rotaryCenterChanged(ay, az, *x, *y, *z))
            m_state->placement().setRotaryCenter(ay, az, *x, *y, *z);
    } else if (name == "bench-center") {
        const auto x = decimal(params, "x"), y = decimal(params, "y");
        if (x && y)
            m_state->placement().setBenchCenter(*x, *y);
    } else if (name == "panel-key") {
        panelKey(params);
    }
}

void MillingMachineEvents::spindle(const Params& p)
{
    MillingSpindleState& spindle = m_state->spindle();
    // Stopping comes before the guard, so it works with the power off or the emergency stop
    // pressed.
    if (!on(p)) {
        spindle.stop();
        return;
    }
    if (!ready("mandrino")) {
        // On a refused start the page is told speed 0, to bring it back in line with a model that
        // was left unchanged.
        if (m_ports.setPageSpindleSpeed)
            m_ports.setPageSpindleSpeed(0.0);
        return;
    }
    // The speed is set before the start, with 500 when none is given. Only a negative direction
    // turns counterclockwise; 0 or a missing one turns clockwise.
    spindle.setSpeed(decimal(p, "rpm").value_or(500.0));
    if (integer(p, "dir").value_or(1) < 0)
        spindle.startCCW();
    else
        spindle.startCW();
}

void MillingMachineEvents::coolant(const Params& p)
{
    // Only switching on asks the guard; a refusal turns the page's own coolant off again.
    if (on(p) && !ready("refrigerante")) {
        if (m_ports.setPageCoolant)
            m_ports.setPageCoolant(false);
        return;
    }
    if (on(p))
        m_state->coolant().externalOn();
    else
        m_state->coolant().externalOff();
}

void MillingMachineEvents::tool(const Params& p)
{
    const auto pocket = integer(p, "pocket");
    const auto n = integer(p, "n");
    auto text = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string("null"); };
    auto flag = [](const std::function<bool()>& f) { return f && f() ? "true" : "false"; };
    // Logged before the guard is asked, so refused requests leave a trace too.
    core::debugLog("[HUD] tool: tazza=" + text(pocket) + " n=" + text(n) + " inCorso="
                   + flag(m_ports.awaitingToolChange) + " running=" + flag(m_ports.runnerRunning));
    if (!ready(m_ports.toolChangeWord))
        return;
    // A pocket takes precedence when both numbers are present; with neither, nothing is requested.
    if (pocket) {
        if (m_ports.requestPocketFromPage)
            m_ports.requestPocketFromPage(*pocket);
    } else if (n) {
        if (m_ports.requestToolFromPage)
            m_ports.requestToolFromPage(*n);
    }
}

void MillingMachineEvents::panelKey(const Params& p)
{
    auto it = p.find("name");
    const std::string key = it == p.end() ? std::string("?") : it->second;
    core::debugLog("[Pannello 3D] tasto " + key);
    const MillingMachineStatus& status = m_state->machineStatus();
    if (key == "ESTOP") {
        // The key toggles: the port receives the opposite of the present state, and the status is
        // not changed here.
        if (m_ports.onEmergencyStop)
            m_ports.onEmergencyStop(!status.emergencyStop());
    } else if (key == "MAIN_SWITCH") {
        const bool next = !m_state->mainPowerOn();
        // A running program is stopped while the power is still on, and only then does the model
        // lose power.
        if (!next && m_ports.runnerRunning && m_ports.runnerRunning())
            call(m_ports.stopRunner);
        m_state->setMainPower(next);
        call(m_ports.redraw);
    } else if (key == "CYCLE_START") {
        // Unlike the guarded actions, a refused cycle start is ignored without asking the guard.
        if (!status.emergencyStop() && m_state->mainPowerOn())
            call(m_ports.cycleStart);
    } else if (key == "CYCLE_STOP") {
        call(m_ports.pauseRunner);
        call(m_ports.redraw);
    } else if (key == "RESET") {
        call(m_ports.reset);
    }
}

}  // namespace dorvilex::milling

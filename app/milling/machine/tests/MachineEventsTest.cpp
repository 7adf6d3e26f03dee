/*
 * Sends named page events with text parameters to MillingMachineEvents and checks two results: the
 * milling state, and the calls that leave through its ports. The fixture's lambdas append to one
 * shared list, so a single comparison proves both which ports ran and in what order. The guard and
 * emergency stop ports also read or write the same state as the handler, so a test brings about a
 * refusal by changing that state. The last three tests need no fixture and cover measure events in
 * JSON, the axis set-up watch and the stripping of brand prefixes.
 */
#include "app/milling/machine/MillingMachineEvents.h"
#include "app/milling/machine/tests/MillingFixture.h"

namespace dorvilex::milling {
namespace {

using Json = nlohmann::ordered_json;

// The page's events with the panel, the runner and the page recorded.
class MachineEvents : public testing::MillingFixture {
protected:
    MachineEvents()
    {
        MillingEventPorts p;
        // The word is recorded before the answer is worked out, so a refused request leaves its
        // guard entry too.
        p.guardMachineReady = [this](const std::string& word) {
            calls.push_back("guard " + word);
            return state.mainPowerOn() && !state.machineStatus().emergencyStop();
        };
        p.setPageSpindleSpeed
            = [this](double rpm) { calls.push_back("page rpm " + std::to_string(int(rpm))); };
        p.setPageCoolant = [this](bool on) { calls.push_back(on ? "page coolant on" : "page coolant off"); };
        // Besides recording the call, this stores the new stop in the state, so the guard above
        // refuses from then on until it is released.
        p.onEmergencyStop = [this](bool pressed) {
            calls.push_back(pressed ? "estop pressed" : "estop released");
            state.machineStatus().setEmergencyStop(pressed);
        };
        p.cycleStart = [this] { calls.push_back("cycle start"); };
        p.reset = [this] { calls.push_back("reset"); };
        p.redraw = [this] { calls.push_back("redraw"); };
        // Reads the member at each call, so a test can set running after the events object is
        // built.
        p.runnerRunning = [this] { return running; };
        p.awaitingToolChange = [] { return false; };
        p.onToolChangeDone = [this] { calls.push_back("tool change done"); };
        p.requestPocketFromPage = [this](int pocket) { calls.push_back("pocket " + std::to_string(pocket)); };
        p.requestToolFromPage = [this](int n) { calls.push_back("tool " + std::to_string(n)); };
        p.stopRunner = [this] { calls.push_back("stop"); };
        p.pauseRunner = [this] { calls.push_back("pause"); };
        // This text comes back as the guard's word for tool requests, as in "guard cambio
        // utensile".
        p.toolChangeWord = "cambio utensile";
        events = std::make_unique<MillingMachineEvents>(&state, std::move(p));
    }

    void send(const std::string& name, MillingMachineEvents::Params params = {})
    {
        events->onMachineEvent(name, params);
    }

    std::vector<std::string> calls;
    bool running = false;
    // Declared last, so it is destroyed first, while the list and the flag its lambdas use still
    // exist.
    std::unique_ptr<MillingMachineEvents> events;
};

TEST_F(MachineEvents, SpindleSwitchStartsWithFallbacksAndStopsRegardless)
{
    // "fast" is not a number, so the speed falls back to 500, and the missing direction falls back
    // to clockwise.
    send("spindle", {{"on", "1"}, {"rpm", "fast"}});
    EXPECT_TRUE(state.spindle().running());
    EXPECT_EQ(state.spindle().direction(), SpindleDirection::cw);
    EXPECT_EQ(state.spindle().speed(), 500);
    send("spindle", {{"on", "1"}, {"rpm", "2400"}, {"dir", "-1"}});
    EXPECT_EQ(state.spindle().direction(), SpindleDirection::ccw);
    EXPECT_EQ(state.spindle().speed(), 2400);

    state.machineStatus().setEmergencyStop(true);
    send("spindle", {{"on", "0"}});
    EXPECT_FALSE(state.spindle().running()) << "stopping needs no ready machine";
    // Drops the entries of the earlier starts, so the comparison below sees the refused start
    // alone.
    calls.clear();
    send("spindle", {{"on", "1"}, {"rpm", "900"}});
    EXPECT_FALSE(state.spindle().running());
    // After the refusal the page is sent speed 0, or it would go on showing the 900 it asked for.
    EXPECT_EQ(calls, (std::vector<std::string>{"guard mandrino", "page rpm 0"}));
}

TEST_F(MachineEvents, CoolantRefusedPutsThePageSwitchBack)
{
    send("coolant", {{"on", "1"}});
    EXPECT_TRUE(state.coolant().external());
    send("coolant", {{"on", "0"}});
    EXPECT_FALSE(state.coolant().external());
    // Main power is the other condition of the guard; the spindle test covers the emergency stop.
    state.setMainPower(false);
    calls.clear();
    send("coolant", {{"on", "1"}});
    EXPECT_FALSE(state.coolant().external());
    EXPECT_EQ(calls, (std::vector<std::string>{"guard refrigerante", "page coolant off"}));
}

TEST_F(MachineEvents, ToolRequestsGoToTheRunnerAfterTheGuard)
{
    running = true;
    send("tool", {{"pocket", "3"}});
    EXPECT_EQ(lines.back(), "[HUD] tool: tazza=3 n=null inCorso=false running=true");
    send("tool", {{"n", "7"}});
    // A pocket that is not a number still passes the guard but reaches neither request port, which
    // is why the third guard entry has no request after it.
    send("tool", {{"pocket", "x"}});
    send("tool-change-done");
    // The finished tool change is reported without asking the guard first.
    EXPECT_EQ(calls, (std::vector<std::string>{"guard cambio utensile", "pocket 3", "guard cambio utensile",
                                               "tool 7", "guard cambio utensile", "tool change done"}));
}

TEST_F(MachineEvents, PageReportsTheRotaryAndBenchCentresOnce)
{
    MillingMachineConfig c = state.machineConfig();
    c.hasAAxis = true;
    state.placement().applyMachineConfig(c);
    send("rotary-center", {{"x", "250"}, {"y", "200"}});
    EXPECT_FALSE(state.rotaryCenter()) << "without z the event is ignored";
    send("rotary-center", {{"x", "250"}, {"y", "200"}, {"z", "110"}});
    ASSERT_TRUE(state.rotaryCenter());
    notifications = 0;
    // A shift of 0.004 is too small to count as a new centre, so listeners are not notified.
    send("rotary-center", {{"x", "250.004"}, {"y", "200"}, {"z", "110"}});
    EXPECT_EQ(notifications, 0);
    // The centre is the same as before, yet the event must still be read for ay and az, which set
    // the tilt pivot.
    send("rotary-center", {{"x", "250"}, {"y", "200"}, {"z", "110"}, {"ay", "3"}, {"az", "4"}});
    ASSERT_TRUE(state.tiltPivot());
    EXPECT_EQ(state.tiltPivot()->y, 3);

    send("bench-center", {{"x", "1"}});
    EXPECT_FALSE(state.benchCenter());
    send("bench-center", {{"x", "1"}, {"y", "2"}});
    ASSERT_TRUE(state.benchCenter());
    notifications = 0;
    // The bench centre has a tolerance too: 1 against 1.005 counts as unchanged.
    send("bench-center", {{"x", "1.005"}, {"y", "2"}});
    EXPECT_EQ(notifications, 0);
}

TEST_F(MachineEvents, PanelKeysOfThePage)
{
    struct Case {
        const char* key;
        std::vector<std::string> calls;
    };
    send("panel-key", {{"name", "CYCLE_START"}});
    send("panel-key", {{"name", "ESTOP"}});
    send("panel-key", {{"name", "CYCLE_START"}});  // refused: emergency stop
    // The key toggles: pressed the first time, released the second, which needs the state stored
    // by the port.
    send("panel-key", {{"name", "ESTOP"}});
    send("panel-key", {{"name", "CYCLE_STOP"}});
    send("panel-key", {{"name", "RESET"}});
    running = true;
    send("panel-key", {{"name", "MAIN_SWITCH"}});
    EXPECT_FALSE(state.mainPowerOn());
    send("panel-key", {{"name", "CYCLE_START"}});  // refused: main power off
    // Switches the power back on after the first press turned it off.
    send("panel-key", {{"name", "MAIN_SWITCH"}});
    send("panel-key", {{"name", "DOOR"}});
    send("panel-key");
    EXPECT_TRUE(state.mainPowerOn());
    // The refused starts leave no trace here, not even a guard entry, so "cycle start" appears
    // once for three presses.
    EXPECT_EQ(calls, (std::vector<std::string>{"cycle start", "estop pressed", "estop released", "pause",
                                               "redraw", "reset", "stop", "redraw", "redraw"}));
    // Every press is logged, including the two refused starts and the event without a name, which
    // is logged as "?".
    EXPECT_EQ(countLines("[Pannello 3D] tasto "), 11);
    EXPECT_EQ(lines.back(), "[Pannello 3D] tasto ?");
}

TEST_F(MachineEvents, NothingHappensWithoutAMachine)
{
    events->setState(nullptr);
    // With no state both events must end before any port is called, the guard included.
    send("panel-key", {{"name", "RESET"}});
    send("spindle", {{"on", "1"}});
    EXPECT_TRUE(calls.empty());
}

TEST(MeasureTool, EventsSetModeCountAndTheList)
{
    core::ScopedLogSink sink([](std::string_view) {});
    MeasureToolState m;
    int reads = 0;
    // A mode event changes the tool but does not run the callback; only the "measure" event
    // further down does.
    parseMillingMeasureEvent(R"({"type": "mode", "mode": "distance", "count": 2})", m, [&] { ++reads; });
    EXPECT_EQ(m.mode(), "distance");
    EXPECT_EQ(m.count(), 2);
    // Wrong types are treated differently: a mode that is not text clears the mode, while a count
    // that is not a number leaves the old 2.
    parseMillingMeasureEvent(R"({"type": "mode", "mode": 5, "count": "x"})", m, [&] { ++reads; });
    EXPECT_FALSE(m.mode());
    EXPECT_EQ(m.count(), 2);
    parseMillingMeasureEvent(R"({"type": "measure"})", m, [&] { ++reads; });
    EXPECT_EQ(reads, 1);
    // The count follows the length of the list, so it goes from 2 to 3.
    m.setMeasurements({Json{{"d", 1.5}}, Json{{"d", 2.5}}, Json{{"d", 3}}});
    EXPECT_EQ(m.count(), 3);
    // Malformed text must neither throw nor run the callback.
    parseMillingMeasureEvent("{not json", m, [&] { ++reads; });
    EXPECT_EQ(reads, 1);
}

TEST(AxisConfigWatch, OnlyTheAxisSetUpCounts)
{
    AxisConfigWatch watch;
    MillingMachineConfig c;
    // The first call has nothing to compare with and reports a change; it also stores the
    // configuration, so the same one then reports none.
    EXPECT_TRUE(watch.changed(c));
    EXPECT_FALSE(watch.changed(c));
    // The machine's name is not part of the axis set-up, unlike the axis letter and the table
    // diameter below.
    c.machineName = "Altra";
    EXPECT_FALSE(watch.changed(c));
    c.axis4Letter = "B";
    EXPECT_TRUE(watch.changed(c));
    c.rotaryTableDiameter = 300;
    EXPECT_TRUE(watch.changed(c));
}

TEST(ControlName, BrandPrefixIsStripped)
{
    // The prefix matches whatever its case, and the separator after it goes as well, here " - "
    // and below two underscores.
    EXPECT_EQ(stripNamePrefix("Fanuc", "FANUC - 0i-MF"), "0i-MF");
    // A blank prefix returns the name untouched, outer spaces included, whereas a prefix that does
    // not match still trims them.
    EXPECT_EQ(stripNamePrefix("  ", " Haas NGC "), " Haas NGC ");
    EXPECT_EQ(stripNamePrefix("Haas", " NGC "), "NGC");
    EXPECT_EQ(stripNamePrefix("Siemens", "Siemens__828D"), "828D");
}

}  // namespace
}  // namespace dorvilex::milling

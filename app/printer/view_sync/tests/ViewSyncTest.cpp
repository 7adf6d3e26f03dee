#include "app/printer/view_sync/PrinterViewSync.h"

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/runner/PrinterProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace dorvilex::printer {
namespace {

using cnc::testing::RecordingViewer;

// Every script with the clock's time when it was queued.
struct TimedViewer final : cnc::ViewerPort {
    explicit TimedViewer(core::Scheduler& c) : clock(c) {}
    core::Scheduler& clock;
    bool exists = true;
    std::vector<std::pair<std::int64_t, std::string>> scripts;

    bool available() const override { return exists; }
    bool hasController() const override { return true; }
    bool pageReady() const override { return true; }
    void runJs(std::string_view script) override { scripts.emplace_back(clock.monotonicMs(), script); }
    void setSelectedTool(int) override {}
    void setCoolantShown(bool) override {}
    void setLiveToolShown(int) override {}

    std::vector<std::pair<std::int64_t, std::string>> callsOf(std::string_view function) const
    {
        std::vector<std::pair<std::int64_t, std::string>> out;
        for (const auto& s : scripts)
            if (RecordingViewer::functionOf(s.second) == function)
                out.push_back(s);
        return out;
    }
    std::vector<std::string> functions() const
    {
        std::vector<std::string> out;
        for (const auto& s : scripts)
            out.push_back(RecordingViewer::functionOf(s.second));
        return out;
    }
};

struct Rig {
    core::ManualScheduler clock;
    PrinterMachine machine{clock};
    PrinterProgram program{clock};
    TimedViewer viewer{clock};
    PrinterViewSync sync{program, viewer, clock};

    Rig() { sync.bindMachine(machine); }
    void ms(int n) { clock.advance(core::Milliseconds(n)); }
};

TEST(PrinterViewSync, FirstSyncSendsTheTwelveItems)
{
    Rig r;
    r.sync.sync();
    std::vector<std::string> texts;
    for (const auto& s : r.viewer.scripts)
        texts.push_back(s.second);
    const std::vector<std::string> expected = {
        "window.setAxisPosition && window.setAxisPosition(0.000, 0.000, 0.000)",
        "window.setActiveTool && window.setActiveTool(0)",
        "window.setDoors && window.setDoors(false)",
        "window.setDryboxDoors && window.setDryboxDoors(false, false)",
        "window.setRearPanel && window.setRearPanel(false)",
        "window.setPower && window.setPower(true)",
        "window.setEstop && window.setEstop(false)",
        "window.setLight && window.setLight(false)",
        "window.setLampStack && window.setLampStack(false, true, false)",
        R"(window.setHmiScreen && window.setHmiScreen({"x":0.0,"y":0.0,"z":0.0,"e":0.0,"t0":22,"t0t":0,)"
        R"("t1":22,"t1t":0,"bed":22,"bedt":0,"tool":0,"fan":0,"line":0,"total":0,"status":"NOT HOMED",)"
        R"("parts":0,"cycleSec":0,"totalSec":0,"msg":""}))",
        "window.setFans && window.setFans(0, false)",
        "window.setSpool && window.setSpool(0, 0.0)",
    };
    EXPECT_EQ(texts, expected);

    // Nothing changed: nothing more, whatever the time.
    r.ms(1000);
    r.sync.sync();
    EXPECT_EQ(r.viewer.scripts.size(), expected.size());
}

TEST(PrinterViewSync, BindingTheSameMachineAgainDoesNothing)
{
    Rig r;
    EXPECT_FALSE(r.sync.bindMachine(r.machine));
    PrinterMachine other(r.clock);
    EXPECT_TRUE(r.sync.bindMachine(other));
    r.sync.sync();
    r.viewer.scripts.clear();
    // The first machine is no longer followed.
    r.machine.setDoorOpen(true);
    EXPECT_TRUE(r.viewer.scripts.empty());
    other.setDoorOpen(true);
    EXPECT_EQ(r.viewer.functions(), std::vector<std::string>{"setDoors"});
    // Back to the rig's machine before the other one goes.
    EXPECT_TRUE(r.sync.bindMachine(r.machine));
}

TEST(PrinterViewSync, AHeatingMachineSendsOnlyTheHmiAtMostEvery200Ms)
{
    Rig r;
    r.sync.sync();
    r.ms(300);
    r.viewer.scripts.clear();
    r.machine.setNozzleTarget(0, 200);
    r.ms(2000);
    const auto hmi = r.viewer.callsOf("setHmiScreen");
    ASSERT_GE(hmi.size(), 5u);
    EXPECT_EQ(hmi.size(), r.viewer.scripts.size());
    for (std::size_t i = 1; i < hmi.size(); ++i)
        EXPECT_GE(hmi[i].first - hmi[i - 1].first, 200) << i;
    // The last state arrives: 2 s at 4 °C/s from 22 °C.
    EXPECT_NE(hmi.back().second.find(R"("t0":30,"t0t":200)"), std::string::npos) << hmi.back().second;
}

TEST(PrinterViewSync, PowerOffSendsPowerLampFansAndOffScreen)
{
    Rig r;
    r.machine.setLightOn(true);  // the first sync
    r.ms(300);
    r.viewer.scripts.clear();
    r.machine.setPowerOn(false);
    ASSERT_EQ(r.viewer.functions(),
              (std::vector<std::string>{"setPower", "setLight", "setLampStack", "setHmiScreen", "setFans"}));
    EXPECT_EQ(r.viewer.scripts[0].second, "window.setPower && window.setPower(false)");
    EXPECT_EQ(r.viewer.scripts[2].second, "window.setLampStack && window.setLampStack(false, false, false)");
    EXPECT_NE(r.viewer.scripts[3].second.find(R"("status":"OFF")"), std::string::npos);
    EXPECT_EQ(r.viewer.scripts[4].second, "window.setFans && window.setFans(0, false)");
}

TEST(PrinterViewSync, PositionThrottleTable)
{
    // Changes at these times; sends expected at these times with these X.
    Rig r;
    r.sync.sync();
    r.ms(100);
    r.viewer.scripts.clear();
    const std::pair<int, double> changes[] = {{0, 1}, {10, 2}, {20, 3}, {40, 4}, {100, 5}};
    int at = 0;
    for (const auto& [t, x] : changes) {
        r.ms(t - at);
        at = t;
        r.machine.setPosition(x, 0, 0);
    }
    r.ms(200);
    std::vector<std::pair<std::int64_t, std::string>> expected = {
        {100, "window.setAxisPosition && window.setAxisPosition(1.000, 0.000, 0.000)"},
        {133, "window.setAxisPosition && window.setAxisPosition(3.000, 0.000, 0.000)"},
        {166, "window.setAxisPosition && window.setAxisPosition(4.000, 0.000, 0.000)"},
        {200, "window.setAxisPosition && window.setAxisPosition(5.000, 0.000, 0.000)"},
    };
    EXPECT_EQ(r.viewer.callsOf("setAxisPosition"), expected);
}

TEST(PrinterViewSync, HmiThrottleTableAlwaysEndsOnTheLastState)
{
    Rig r;
    r.sync.sync();  // t 0: sent, the interval runs to 200
    const std::pair<int, const char*> changes[] = {{50, "a"}, {150, "b"}, {250, "c"}, {500, "d"}};
    int at = 0;
    for (const auto& [t, msg] : changes) {
        r.ms(t - at);
        at = t;
        r.machine.setLcdMessage(msg);
    }
    r.ms(1000);
    const auto hmi = r.viewer.callsOf("setHmiScreen");
    const std::vector<std::pair<std::int64_t, std::string>> expected
        = {{0, ""}, {200, "b"}, {400, "c"}, {600, "d"}};
    ASSERT_EQ(hmi.size(), expected.size());
    for (std::size_t i = 0; i < hmi.size(); ++i) {
        EXPECT_EQ(hmi[i].first, expected[i].first) << i;
        EXPECT_NE(hmi[i].second.find("\"msg\":\"" + expected[i].second + "\""), std::string::npos)
            << hmi[i].second;
    }
}

// Parses "window.addExtrusions && window.addExtrusions([[..9..],...])".
std::vector<std::vector<double>> segmentsOf(const std::string& script)
{
    std::vector<std::vector<double>> out;
    std::size_t i = script.find("([") + 2;
    while (i < script.size() && script[i] == '[') {
        ++i;
        std::vector<double> seg;
        while (script[i] != ']') {
            char* end = nullptr;
            seg.push_back(std::strtod(script.c_str() + i, &end));
            i = static_cast<std::size_t>(end - script.c_str());
            if (script[i] == ',')
                ++i;
        }
        out.push_back(seg);
        i += 1;
        if (script[i] == ',')
            ++i;
    }
    return out;
}

TEST(PrinterViewSync, ALongExtrudingMoveSendsPositionsWithTheirSegments)
{
    Rig r;
    r.program.load("G1 X100 E10 F600\n");
    r.sync.sync();
    r.ms(300);
    r.viewer.scripts.clear();
    ASSERT_TRUE(r.program.cycleStart());
    r.ms(1000);

    const auto fns = r.viewer.functions();
    std::vector<std::string> motion;
    for (const auto& f : fns)
        if (f == "setAxisPosition" || f == "addExtrusions" || f == "clearExtrusions")
            motion.push_back(f);
    // A new run clears the drawing with the first position update.
    ASSERT_GE(motion.size(), 4u);
    EXPECT_EQ(motion[0], "setAxisPosition");
    EXPECT_EQ(motion[1], "clearExtrusions");
    EXPECT_EQ(std::count(motion.begin(), motion.end(), "clearExtrusions"), 1);
    // Every position update is followed by its batch.
    for (std::size_t i = 0; i + 1 < motion.size(); ++i) {
        if (motion[i] == "setAxisPosition") {
            EXPECT_NE(motion[i + 1], "setAxisPosition") << i;
        }
    }

    const auto positions = r.viewer.callsOf("setAxisPosition");
    for (std::size_t i = 1; i < positions.size(); ++i)
        EXPECT_GE(positions[i].first - positions[i - 1].first, 33) << i;
    // At 10 mm/s, 1 s: about 30 updates (one per 33 ms, ticks of 20 ms give 40 ms gaps).
    EXPECT_GE(positions.size(), 20u);
    EXPECT_LE(positions.size(), 31u);

    // The batches chain from the start to the last position sent, 1.1 wide, 0.3 high, tool 0.
    double x = 0;
    for (const auto& [t, script] : r.viewer.callsOf("addExtrusions")) {
        for (const auto& s : segmentsOf(script)) {
            ASSERT_EQ(s.size(), 9u);
            EXPECT_DOUBLE_EQ(s[0], x);
            EXPECT_GT(s[3], s[0]);
            EXPECT_EQ(s[6], 0.0);
            EXPECT_EQ(s[7], 1.1);
            EXPECT_EQ(s[8], 0.3);
            x = s[3];
        }
    }
    const std::string last = positions.back().second;
    EXPECT_NEAR(std::strtod(last.c_str() + last.find("n(") + 2, nullptr), x, 5e-4);
    EXPECT_NEAR(x, 10.0, 0.5);
}

TEST(PrinterViewSync, SegmentsWaitForTheNextPositionChange)
{
    Rig r;
    r.sync.sync();
    r.ms(100);
    r.viewer.scripts.clear();
    r.program.pendingSegments().push_back({0, 0, 0.3, 5, 0, 0.3, 1, 1.1, 0.3});
    r.sync.sync();
    EXPECT_TRUE(r.viewer.scripts.empty());
    EXPECT_EQ(r.program.pendingSegments().size(), 1u);
    r.machine.setPosition(5, 0, 0.3);
    ASSERT_EQ(r.viewer.functions(), (std::vector<std::string>{"setAxisPosition", "addExtrusions"}));
    EXPECT_EQ(r.viewer.scripts[1].second,
              "window.addExtrusions && window.addExtrusions([[0.0,0.0,0.3,5.0,0.0,0.3,1.0,1.1,0.3]])");
    EXPECT_TRUE(r.program.pendingSegments().empty());
}

TEST(PrinterViewSync, ChangesWhileTheViewerIsAbsentWaitForAResync)
{
    Rig r;
    r.viewer.exists = false;
    r.program.pendingSegments().push_back({0, 0, 0, 1, 0, 0, 0, 1.1, 0.3});
    r.sync.sync();
    r.machine.setDoorOpen(true);
    r.ms(500);
    EXPECT_TRUE(r.viewer.scripts.empty());
    // Not taken without a viewer.
    EXPECT_EQ(r.program.pendingSegments().size(), 1u);

    r.viewer.exists = true;
    r.sync.sync();
    EXPECT_TRUE(r.viewer.scripts.empty());

    r.sync.resync();
    EXPECT_EQ(r.viewer.functions(),
              (std::vector<std::string>{"setAxisPosition", "addExtrusions", "setActiveTool", "setDoors",
                                        "setDryboxDoors", "setRearPanel", "setPower", "setEstop", "setLight",
                                        "setLampStack", "setFans", "setSpool"}));
    EXPECT_EQ(r.viewer.callsOf("setDoors").front().second, "window.setDoors && window.setDoors(true)");
    // The HMI screen's interval was still running: it follows at its end.
    r.ms(200);
    EXPECT_EQ(r.viewer.callsOf("setHmiScreen").size(), 1u);
}

TEST(PrinterViewSync, ItemsAreDeduplicatedByTheirKeys)
{
    Rig r;
    r.sync.sync();
    r.ms(300);
    r.viewer.scripts.clear();
    // 50.2 % and 49.8 % both show as 50: the fan key does not change.
    r.machine.setFanPercent(50.2);
    r.machine.setFanPercent(49.8);
    // 0.04 mm of filament does not change the spool's 1-decimal key.
    r.machine.setExtruder(0.04, 0.04);
    r.machine.setDryboxOpen(1, true);
    r.machine.setRearPanelOpen(true);
    r.machine.selectTool(1);
    const auto fns = r.viewer.functions();
    EXPECT_EQ(std::count(fns.begin(), fns.end(), "setFans"), 1);
    EXPECT_EQ(r.viewer.callsOf("setFans").front().second, "window.setFans && window.setFans(50, false)");
    EXPECT_EQ(r.viewer.callsOf("setDryboxDoors").front().second,
              "window.setDryboxDoors && window.setDryboxDoors(false, true)");
    EXPECT_EQ(r.viewer.callsOf("setRearPanel").front().second,
              "window.setRearPanel && window.setRearPanel(true)");
    EXPECT_EQ(r.viewer.callsOf("setActiveTool").front().second,
              "window.setActiveTool && window.setActiveTool(1)");
    EXPECT_EQ(r.viewer.callsOf("setSpool").front().second, "window.setSpool && window.setSpool(1, 0.0)");
}

TEST(PrinterViewSync, UnbindStopsTimersAndListening)
{
    Rig r;
    r.sync.sync();
    r.machine.setPosition(3, 0, 0);
    r.machine.setLcdMessage("x");
    const std::size_t before = r.viewer.scripts.size();
    r.sync.unbind();
    r.ms(500);
    r.machine.setDoorOpen(true);
    EXPECT_EQ(r.viewer.scripts.size(), before);
}

}  // namespace
}  // namespace dorvilex::printer

#pragma once

#include "app/core/base/Scheduler.h"
#include "app/milling/machine/testsupport/TestCutters.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvilex::milling::testing {

// A mill on a manual clock with a D10 end mill (T1) and a D6 drill (T2) in
// the table; G54 sits on the stock's top centre (machine 250, 200, 90).
class RunnerFixture : public ::testing::Test {
protected:
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingProgramRunner runner{clock};
    std::vector<std::string> alarms;
    std::vector<std::string> logLines;

    RunnerFixture()
    {
        state.toolManager().upsertTool(testCutter(1, MillingToolType::endMill, 10));
        MillingTool drill = testCutter(2, MillingToolType::drillBit, 6);
        drill.length = 90;
        drill.fluteLength = 40;
        drill.tipAngle = 118;
        state.toolManager().upsertTool(drill);
        runner.attach(state);
        runner.onAlarm = [this](const MillingAlarm& a, std::optional<int>) { alarms.push_back(a.code); };
        runner.log = [this](std::string_view line) { logLines.emplace_back(line); };
    }

    void loadAndStart(const std::string& text)
    {
        ASSERT_TRUE(runner.load(text));
        runner.start();
    }

    // Ticks until the run leaves the running state (or the tick budget ends).
    int runToRest(int maxTicks = 200000)
    {
        int ticks = 0;
        while (runner.state() == cnc::ExecutionState::running && ticks < maxTicks) {
            clock.advance(core::Milliseconds(MillingProgramRunner::kTickMs));
            ++ticks;
        }
        return ticks;
    }

    Point3 work() const
    {
        const Point3 o = state.workOffsets().active().vector;
        const ToolPose& p = state.toolPosition();
        return {p.x - o.x, p.y - o.y, p.z - o.z};
    }
};

}  // namespace dorvilex::milling::testing

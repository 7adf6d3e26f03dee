// The demo program run through the real synchronisation on a recording
// viewer: every script it produces calls a function of the milling page's
// interface table in the form the table gives, and the throttles hold over
// the whole run.

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "app/milling/view_sync/MillingViewSync.h"
#include "app/milling/view_sync/testsupport/SourcePageTable.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace dorvilex;
using namespace dorvilex::milling;
using namespace dorvilex::milling::testing;

namespace {

struct DemoRun {
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingProgramRunner runner{clock};
    cnc::testing::RecordingViewer viewer;
    MillingViewSync sync{state, &runner, viewer, clock};
    std::int64_t ms = 0;

    explicit DemoRun(const std::string& program)
    {
        state.placement().resetSetup(program);
        runner.attach(state);
        sync.bind();
        sync.onPageReady();
        EXPECT_TRUE(runner.load(program));
        runner.start();
        for (int t = 0;
             t < 200000 && runner.programEnds() == 0 && runner.state() != cnc::ExecutionState::paused; ++t) {
            // Only this tick's scripts are looked at: scanning the whole
            // record on every tick grew with the run.
            const std::size_t before = viewer.scripts.size();
            clock.advance(core::Milliseconds(16));
            ms += 16;
            bool changeStarted = false;
            for (std::size_t i = before; i < viewer.scripts.size(); ++i)
                changeStarted
                    = changeStarted
                      || cnc::testing::RecordingViewer::functionOf(viewer.scripts[i]) == "startToolChange";
            // The page plays the change for a while, then reports it.
            if (changeStarted) {
                clock.advance(core::Milliseconds(2800));
                ms += 2800;
                runner.onToolChangeDone();
            }
        }
        clock.advance(core::Milliseconds(500));
    }
};

}  // namespace

TEST(DemoRunThroughTheSync, TheDemoRunsToItsEndAndEveryScriptIsARowOfTheTableInItsForm)
{
    ASSERT_GT(sourcePageTable().functions.size(), 40u);
    DemoRun run(readWhole(dorvilex::testing::sourceRoot().toStdString()
                          + "/assets/gcode_examples/demo_fresa_5assi_o1015.nc"));
    ASSERT_EQ(run.runner.programEnds(), 1);
    EXPECT_TRUE(run.state.machineStatus().alarms().empty());
    EXPECT_GT(run.state.workpiece().heightMap().removedVolume(), 1000.0);
    std::map<std::string, int> used;
    for (const std::string& s : run.viewer.scripts) {
        const PageRow* row = rowOf(sourcePageTable(), s);
        ASSERT_NE(row, nullptr) << s.substr(0, 200);
        EXPECT_TRUE(sourcePageTable().onPage(*row, "work")) << row->name;
        ++used[row->name];
    }
    // The run reached the moving parts of the page.
    for (const char* f : {"setAxisPosition", "addToolTrace", "setHeightMap", "startToolChange",
                          "setMillingTool", "setCarouselTools", "selectTool", "setMillingChips",
                          "setCuttingSound", "setCoolant", "setSpindleSpeed", "setMonitor"})
        EXPECT_GT(used[f], 0) << f;
    // One call at most per interval, plus the first of each burst.
    const auto perInterval = [&](int interval) { return static_cast<int>(run.ms / interval) + 40; };
    EXPECT_LE(used["setAxisPosition"], perInterval(MillingViewSync::kAxisIntervalMs));
    EXPECT_LE(used["setHeightMap"], perInterval(MillingViewSync::kHeightMapIntervalMs));
    EXPECT_LE(used["setMonitor"], perInterval(MillingViewSync::kMonitorIntervalMs));
}

TEST(DemoRunThroughTheSync, EveryPageCallOfTheSyncIsInTheTable)
{
    // The names the synchronisation writes into its scripts.
    const std::string source = readWhole(dorvilex::testing::sourceRoot().toStdString()
                                         + "/app/milling/view_sync/MillingViewSync.cpp")
                               + readWhole(dorvilex::testing::sourceRoot().toStdString()
                                           + "/app/milling/view_sync/MillingMeasureTool.cpp")
                               + readWhole(dorvilex::testing::sourceRoot().toStdString()
                                           + "/app/milling/view_sync/MillingPageSession.cpp");
    std::set<std::string> names;
    for (std::size_t at = source.find("Form::"); at != std::string::npos;
         at = source.find("Form::", at + 1)) {
        const auto q = source.find('"', at);
        names.insert(source.substr(q + 1, source.find('"', q + 1) - q - 1));
    }
    for (std::size_t at = source.find("window."); at != std::string::npos;
         at = source.find("window.", at + 1)) {
        std::size_t e = at + 7;
        while (e < source.size() && (std::isalnum(static_cast<unsigned char>(source[e])) || source[e] == '_'))
            ++e;
        names.insert(source.substr(at + 7, e - at - 7));
    }
    names.erase("MillingMeasureTool");
    std::set<std::string> rows;
    for (const PageRow& r : sourcePageTable().functions)
        rows.insert(r.name);
    for (const std::string& n : names)
        EXPECT_TRUE(rows.count(n)) << n;
    EXPECT_GE(names.size(), 29u);
}

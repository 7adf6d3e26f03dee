// The two-channel demo run through the real synchronisation: every script it
// produces calls a function of the lathe page's interface table in the form
// the table gives it, and the throttles hold over a whole run.

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "app/lathe/view_sync/HolderCatalog.h"
#include "app/lathe/view_sync/LatheViewSync.h"
#include "tests/support/SourcePaths.h"

#include <nlohmann/json.hpp>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

// Function name -> the forms its rows allow.
std::map<std::string, std::set<std::string>> pageFunctions()
{
    QFile file(dorvilex::testing::sourceRoot() + "/docs/LATHE_PAGE_INTERFACE.md");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::map<std::string, std::set<std::string>> rows;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const std::string line = raw.toStdString();
        if (line.rfind("| `", 0) != 0)
            continue;
        const auto nameEnd = line.find('`', 3);
        const auto formStart = line.find("| ", nameEnd) + 2;
        const auto formEnd = line.find(" |", formStart);
        rows[line.substr(3, nameEnd - 3)].insert(line.substr(formStart, formEnd - formStart));
    }
    return rows;
}

// The payload of a guarded call: "if(window.F) window.F(PAYLOAD)".
nlohmann::json payloadOf(const std::string& script, const std::string& f)
{
    const std::string head = "if(window." + f + ") window." + f + "(";
    EXPECT_EQ(script.rfind(head, 0), 0u) << script.substr(0, 120);
    return nlohmann::json::parse(script.substr(head.size(), script.size() - head.size() - 1));
}

std::string formOf(const std::string& script, const std::string& f)
{
    if (script.rfind("if(window." + f + ") window." + f + "(", 0) == 0)
        return "guarded";
    if (script.rfind("window." + f + " && window." + f + "(", 0) == 0)
        return "short-circuit";
    if (script.rfind("window." + f + "(", 0) == 0)
        return "bare";
    return "?";
}

// The two-channel demo machine (or the two-axis one) with its page
// synchronised and its programs loaded, ready to run on the manual clock.
struct DemoThroughSync {
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    LatheState lathe{clock};
    cnc::testing::RecordingViewer viewer;
    std::unique_ptr<LatheViewSync> sync;
    ProgramRunner runner{clock};

    explicit DemoThroughSync(bool fiveAxes = true)
    {
        stock::installStockModel(lathe);
        loadDemo(lathe, fiveAxes, false);
        sync = std::make_unique<LatheViewSync>(lathe, viewer, clock, [](std::string_view) {});
        sync->bind();
        sync->onPageLoaded();
        sync->onGlbReady();
    }
    // Starts the programs and runs at most `maxTicks` ticks of 20 ms; the ticks run.
    int run(int maxTicks)
    {
        runner.attach(lathe);
        runner.load(lathe.programText(1), lathe.programText(2));
        runner.start();
        int ticks = 0;
        for (; ticks < maxTicks && runner.state() == ExecutionState::running; ++ticks)
            clock.advance(core::Milliseconds(20));
        return ticks;
    }
};

}  // namespace

TEST(DemoRunThroughTheSync, EveryScriptCallsAPageFunctionInItsFormAndTheThrottlesHold)
{
    const auto table = pageFunctions();
    ASSERT_GT(table.size(), 100u);

    DemoThroughSync demo;
    demo.sync->setToolTraceVisible(true, true);
    const int ticks = demo.run(10'000);
    ASSERT_GT(ticks, 1000);
    const LatheState& lathe = demo.lathe;
    const cnc::testing::RecordingViewer& viewer = demo.viewer;

    std::map<std::string, int> counts;
    for (const std::string& s : viewer.scripts) {
        const std::string f = cnc::testing::RecordingViewer::functionOf(s);
        ++counts[f];
        const auto row = table.find(f);
        ASSERT_NE(row, table.end()) << "not a page function: " << s.substr(0, 120);
        EXPECT_TRUE(row->second.count(formOf(s, f))) << s.substr(0, 120);
        ASSERT_TRUE(s.back() == ')' || s.back() == ';') << s.substr(0, 120);
    }
    // The machine moved, cut and was traced on the page.
    EXPECT_GT(counts["setAxisPosition"], 500);
    EXPECT_GT(counts["addToolTrace"], 10);
    EXPECT_GT(counts["setWorkpieceProfile"], 5);
    EXPECT_GT(counts["setDroAbsolute"], 500);
    // At most one profile per 80 ms of the run, besides the re-sends' own.
    EXPECT_LE(counts["setWorkpieceProfile"], ticks * 20 / 80 + 5);
    std::size_t traced = 0;
    for (const std::string& s : viewer.callsOf("addToolTrace"))
        traced += static_cast<std::size_t>(std::count(s.begin(), s.end(), ']') - 1);
    EXPECT_EQ(traced, lathe.rig(1).toolPathTrace.recordedCount() + lathe.rig(2).toolPathTrace.recordedCount())
        << "each segment once (the rig keeps fewer than were drawn only past its ring)";
}

// The page draws a station only for a tool whose model the catalogue knows:
// every tool of the demo machines is drawn, the insert seen where it cuts.
TEST(DemoRunThroughTheSync, EveryDemoToolHasItsModelOnThePage)
{
    const LatheText text;
    std::vector<std::vector<LatheTool>> sets{demoToolsTwoChannel(1, text), demoToolsTwoChannel(2, text),
                                             demoToolsTwoAxis(text)};
    for (const char* example : {"filettatura_m8.nc", "maschiatura_g84.nc"})
        sets.push_back(exampleSetup(example, text)->tools);
    for (const auto& set : sets)
        for (const LatheTool& tool : set)
            EXPECT_TRUE(holderCatalogLookup(builtInHolderCatalog(), tool.glbToolId))
                << "T" << tool.toolNumber << " '" << tool.glbToolId << "'";
}

// The three radial holes drilled on the main spindle (Z-65 from the free face
// of the 300 mm bar, faced by 1 mm) leave with the part: chuck 1 is sent empty
// after its last lists, and the sub-spindle's part carries the holes measured
// from its own jaws, 299 - 235 mm.
TEST(DemoRunThroughTheSync, TheTransferredPartTakesItsHolesAndChuckOneIsSentEmpty)
{
    DemoThroughSync demo;
    demo.run(100'000);
    const ProgramRunner& runner = demo.runner;
    const cnc::testing::RecordingViewer& viewer = demo.viewer;
    ASSERT_NE(runner.state(), ExecutionState::running);

    const auto& scripts = viewer.scripts;
    const auto last = [&](const std::string& f, std::size_t before) {
        for (std::size_t i = before; i-- > 0;)
            if (cnc::testing::RecordingViewer::functionOf(scripts[i]) == f)
                return i;
        return scripts.size();
    };
    const std::size_t emptied = last("setWorkpiece", scripts.size());
    ASSERT_LT(emptied, scripts.size());
    EXPECT_EQ(scripts[emptied], "window.setWorkpiece(0.0, 0.0, 0.0)");
    const std::size_t holes1 = last("setRadialHoles", emptied);
    ASSERT_LT(holes1, emptied);
    const nlohmann::json main = payloadOf(scripts[holes1], "setRadialHoles");
    ASSERT_EQ(main.size(), 3u) << "the marks chuck 1 showed before the transfer";

    const std::size_t holes2 = last("setRadialHoles2", scripts.size());
    ASSERT_LT(holes2, scripts.size());
    ASSERT_GT(holes2, holes1);
    std::multiset<double> angles;
    for (const auto& h : payloadOf(scripts[holes2], "setRadialHoles2")) {
        EXPECT_DOUBLE_EQ(h.at("z").get<double>(), 64.0);
        EXPECT_DOUBLE_EQ(h.at("depth").get<double>(), 8.0);
        angles.insert(h.at("a").get<double>());
    }
    EXPECT_EQ(angles, (std::multiset<double>{0.0, 120.0, 240.0}));
    const std::size_t part2 = last("setWorkpiece2", scripts.size());
    ASSERT_LT(part2, scripts.size());
    EXPECT_NE(scripts[part2].find("setWorkpiece2(50.0, 299.0, 50.0)"), std::string::npos) << scripts[part2];
}

// Both demos run animated to their end: each tool change retracts with the
// tool that was over the part before the turret indexes (the two-axis demo's
// drill sits on the centre line, far from where the turning tools' tips are).
TEST(DemoRunThroughTheSync, BothDemosRunToTheirEndWithoutAlarm)
{
    for (const bool fiveAxes : {true, false}) {
        SCOPED_TRACE(fiveAxes ? "two-channel" : "two-axis");
        DemoThroughSync demo(fiveAxes);
        demo.run(200'000);
        EXPECT_EQ(demo.runner.state(), ExecutionState::completed);
        for (const LatheAlarm& alarm : demo.lathe.status.alarms())
            ADD_FAILURE() << alarm.toDisplayString();
    }
}

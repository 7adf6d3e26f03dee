// MillingViewSync against a recording viewer on the manual clock: what each
// notification sends, the throttles, the trace chunks, the height-map
// windows, the re-sends after a page load and the timers' lifetime.

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/tests/TestEndMills.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "app/milling/view_sync/MillingViewSync.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

using namespace dorvilex;
using namespace dorvilex::milling;
using cnc::testing::RecordingViewer;
using Json = nlohmann::ordered_json;

namespace {

// One machine state, one program runner and the sync under test share a manual clock, so time
// passes only when a test advances it. The sync is declared last and therefore goes first, while
// the state, runner and viewer it was given still exist.
class ViewSyncFixture : public ::testing::Test {
protected:
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingProgramRunner runner{clock};
    RecordingViewer viewer;
    MillingPanelPage page = MillingPanelPage::graphic;
    std::vector<std::string> logLines;
    std::unique_ptr<MillingViewSync> sync;

    ViewSyncFixture()
    {
        // Two tools are put in store before the sync listens: tool 1, ten millimetres, and tool 2,
        // a copy with another type and a diameter of 6 that keeps the description. Tool 1 goes
        // into the spindle, and the tool-change tests count on that.
        MillingTool mill = milling::testing::tenMillimetreEndMill();
        mill.description = "Fresa D10";
        state.toolManager().upsertTool(mill);
        MillingTool ball = mill;
        ball.number = 2;
        ball.type = MillingToolType::ballEndMill;
        ball.diameter = 6;
        state.toolManager().upsertTool(ball);
        state.toolManager().restoreActive(1);
        runner.attach(state);
        MillingViewSyncHooks hooks;
        hooks.panelPage = [this] { return page; };
        // The prefix shows that a text went through the translation and which key was asked for.
        hooks.translate = [](std::string_view key) { return "T:" + std::string(key); };
        hooks.loadSound = [] { return std::optional<std::pair<bool, double>>({true, 0.7}); };
        sync = std::make_unique<MillingViewSync>(state, &runner, viewer, clock, hooks,
                                                 [this](std::string_view l) { logLines.emplace_back(l); });
        // Binding comes after the set-up so that the tools put in above are not notified to the
        // sync.
        sync->bind();
    }

    // The page was loaded: everything goes, then the record starts over.
    void loadPage()
    {
        sync->onPageReady();
        // The wait lets throttled sends of the load go out; without it they could appear in the
        // record of the test that follows.
        clock.advance(core::Milliseconds(200));
        viewer.take();
    }

    std::vector<std::string> calls() const { return viewer.functions(); }

    // The JSON of a call's one JSON string-literal argument starting at `open`.
    static Json literalArgument(const std::string& script, const std::string& open)
    {
        const auto at = script.find(open);
        EXPECT_NE(at, std::string::npos) << script;
        // The slice starts at the quote that ends `open` and stops before the last bracket: for
        // f("a") with open f(" it takes positions 2 to 4, the a with its quotes. The result is
        // still a JSON string, which the callers parse a second time.
        const auto end = script.rfind(')');
        return Json::parse(script.substr(at + open.size() - 1, end - (at + open.size() - 1)));
    }
};

TEST_F(ViewSyncFixture, APageLoadSendsEveryPartInStepOrderAndAQuietNotificationSendsNothing)
{
    sync->onPageReady();
    const auto f = calls();
    const std::vector<std::string> expected{
        "updateAxisConfig", "setRotaryTableDiameter", "setSpindleAudioEnabled",
        "clearToolTrace",   "setToolTraceVisible",    "setMachineFrame",
        "updateAxisConfig", "setRotaryTableDiameter", "setToolCount",
        "setVise",          "setWorkpieceMaterial",   "setWorkpiece",
        "setToolGeometry",  "setMillingTool",         "setCarouselTools",
        "setAxisPosition",  "setSpindleSpeed",        "setMonitor",
        "setHeightMap",     "setLateralCuts",         "setEstop",
        "setPower",         "setRotaryAxes",          "setCoolant",
        "setHudCompact"};
    // The axis list and the table diameter come twice, first in the opening block and again after
    // the machine frame, which makes 25 calls.
    EXPECT_EQ(f, expected);
    EXPECT_EQ(viewer.scripts[1], "window.setRotaryTableDiameter && setRotaryTableDiameter(430.0)");
    EXPECT_EQ(viewer.scripts[2],
              "window.setSpindleAudioEnabled && window.setSpindleAudioEnabled(true, 0.70)");
    EXPECT_EQ(
        viewer.callsOf("setMachineFrame")[0],
        "window.setMachineFrame && window.setMachineFrame('frontLeft', 500.0, 400.0, 300.0, true, true, "
        "true, 3, true, true)");
    EXPECT_EQ(viewer.callsOf("setToolGeometry")[0],
              "window.setToolGeometry && window.setToolGeometry(10.00, 75.00)");
    const std::string heightMap = viewer.callsOf("setHeightMap")[0];
    EXPECT_NE(heightMap.find("\"full\":true"), std::string::npos);
    viewer.take();
    clock.advance(core::Milliseconds(500));
    state.toolManager().changed();
    clock.advance(core::Milliseconds(500));
    // The notification brought no new value, so nothing may have gone. The front() in the message
    // is evaluated only when the check fails, hence only on a filled list.
    EXPECT_TRUE(viewer.scripts.empty()) << viewer.scripts.front();
}

TEST_F(ViewSyncFixture, TwoMovesTenMillisecondsApartGiveOneCallNowAndOneWithTheLaterPositionAtTheInterval)
{
    loadPage();
    clock.advance(core::Milliseconds(100));
    state.setToolPosition(10, 20, 30);
    EXPECT_EQ(viewer.callsOf("setAxisPosition"),
              std::vector<std::string>{"window.setAxisPosition(10.000, 20.000, 30.000)"});
    clock.advance(core::Milliseconds(10));
    state.setToolPosition(11, 20, 30);
    EXPECT_EQ(viewer.callsOf("setAxisPosition").size(), 1u);
    // 10 + 22 = 32 ms after the first call the later position still waits; the next millisecond
    // makes 33 and sends it.
    clock.advance(core::Milliseconds(22));
    EXPECT_EQ(viewer.callsOf("setAxisPosition").size(), 1u);
    clock.advance(core::Milliseconds(1));
    ASSERT_EQ(viewer.callsOf("setAxisPosition").size(), 2u);
    EXPECT_EQ(viewer.callsOf("setAxisPosition")[1], "window.setAxisPosition(11.000, 20.000, 30.000)");
    // A rapid move sounds, and the sound stops with the first feed move after it.
    state.setLastMoveRapid(true);
    // Forty milliseconds are more than the interval, so each of these moves is sent when it is
    // made.
    clock.advance(core::Milliseconds(40));
    state.setToolPosition(12, 20, 30);
    state.setLastMoveRapid(false);
    clock.advance(core::Milliseconds(40));
    state.setToolPosition(13, 20, 30);
    EXPECT_EQ(viewer.callsOf("setRapidSound"),
              (std::vector<std::string>{"window.setRapidSound && window.setRapidSound(true)",
                                        "window.setRapidSound && window.setRapidSound(false)"}));
}

TEST_F(ViewSyncFixture, ClearedCutsClearThePageTraceBeforeNewSegmentsWhichGoInChunksOf1500)
{
    loadPage();
    for (int k = 0; k < 10; ++k)
        state.addToolTrace({{0, 0, 0}, {double(k), 0, 0}, k % 2 == 0});
    viewer.take();
    state.clearCuts();
    // The runner appends without a sync in between while it flushes.
    sync->unbind();
    // 3200 pieces make calls of 1500, 1500 and 200. Only the first has its last value true, which
    // shows as 0 in the script, while false shows as 1.
    for (int k = 0; k < 3200; ++k)
        state.addToolTrace({{1.5, 2, 3}, {4, 5, 6.25}, k == 0});
    sync->bind();
    sync->syncToolTrace();
    const auto f = calls();
    const auto clear = std::find(f.begin(), f.end(), "clearToolTrace");
    ASSERT_NE(clear, f.end());
    // A clear sent after the first chunk would wipe pieces just drawn, so its order counts, not
    // only its presence.
    EXPECT_LT(clear, std::find(f.begin(), f.end(), "addToolTrace"));
    EXPECT_EQ(std::count(f.begin(), f.end(), "clearToolTrace"), 1);
    const auto traces = viewer.callsOf("addToolTrace");
    ASSERT_EQ(traces.size(), 3u);
    // Each piece closes one bracket and the outer list one more: two pieces give three brackets,
    // minus one.
    auto segments = [](const std::string& s) { return std::count(s.begin(), s.end(), ']') - 1; };
    EXPECT_EQ(segments(traces[0]), 1500);
    EXPECT_EQ(segments(traces[1]), 1500);
    EXPECT_EQ(segments(traces[2]), 200);
    EXPECT_EQ(
        traces[0].rfind("window.addToolTrace && window.addToolTrace([[1.5000,2.0000,3.0000,4.0000,5.0000,"
                        "6.2500,0],[1.5000,",
                        0),
        0u);
}

// A long run at once keeps only the newest pieces: the page gets those, the
// newest last, and a later piece once.
TEST_F(ViewSyncFixture, PiecesThatLeftTheTraceRingBeforeASyncAreNotSent)
{
    loadPage();
    viewer.take();
    sync->unbind();
    // The trace keeps 100,000 pieces, so the first 2,000 of these are gone and the oldest one sent
    // ends at X 2000. 66 full calls carry 99,000 and the 67th the last 1,000.
    for (int k = 0; k < 102000; ++k)
        state.addToolTrace({{0, 0, 0}, {double(k), 0, 0}, false});
    sync->bind();
    sync->syncToolTrace();
    auto traces = viewer.callsOf("addToolTrace");
    ASSERT_EQ(traces.size(), 67u) << "100,000 pieces in calls of 1,500";
    EXPECT_NE(traces.front().find("[[0.0000,0.0000,0.0000,2000.0000,0.0000,0.0000,1],"), std::string::npos);
    EXPECT_NE(traces.back().find(",[0.0000,0.0000,0.0000,101999.0000,0.0000,0.0000,1]]"), std::string::npos);
    viewer.take();
    // What was sent before must not come again: this one piece makes one call that holds it alone.
    state.addToolTrace({{0, 0, 0}, {1, 2, 3}, true});
    sync->syncToolTrace();
    traces = viewer.callsOf("addToolTrace");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("([[0.0000,0.0000,0.0000,1.0000,2.0000,3.0000,0]])"), std::string::npos);
}

TEST_F(ViewSyncFixture, ANewStockSizeSendsTheClampingAndTheWholeHeightMapAtItsNextPush)
{
    loadPage();
    state.stock().setWorkpieceSize(120, 90, 40);
    clock.advance(core::Milliseconds(100));
    const auto f = calls();
    auto at = [&](const char* name) { return std::find(f.begin(), f.end(), name) - f.begin(); };
    EXPECT_LT(at("setVise"), at("setWorkpieceMaterial"));
    EXPECT_LT(at("setWorkpieceMaterial"), at("setWorkpiece"));
    ASSERT_FALSE(viewer.callsOf("setHeightMap").empty());
    const std::string hm = viewer.callsOf("setHeightMap").back();
    EXPECT_NE(hm.find("\"full\":true"), std::string::npos);
    EXPECT_NE(hm.find("\"w\":120.0"), std::string::npos);
}

TEST_F(ViewSyncFixture, ThreeAndFiveAxisMachinesGetTheirAxisCountListAndControlName)
{
    loadPage();
    sync->onPageReady();
    // The argument is a JSON text inside a string literal: the first parse undoes the literal, the
    // second gives the list.
    Json list = literalArgument(viewer.callsOf("updateAxisConfig")[0], "updateAxisConfig(\"");
    EXPECT_EQ(Json::parse(list.get<std::string>()).size(), 3u);
    EXPECT_EQ(sync->monitorStatus()["ctrl"], "KWM 3AX");

    MillingMachineConfig c = state.machineConfig();
    c.hasAAxis = true;
    c.hasBAxis = true;
    c.controlName.clear();
    viewer.take();
    state.placement().applyMachineConfig(c);
    EXPECT_NE(viewer.callsOf("setMachineFrame").at(0).find(", 5, true, true)"), std::string::npos);
    const Json five = Json::parse(
        literalArgument(viewer.callsOf("updateAxisConfig").at(0), "updateAxisConfig(\"").get<std::string>());
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[3], (Json{{"fn", "4"}, {"name", "C"}, {"isPositive", true}}));
    EXPECT_EQ(five[4]["fn"], "5");
    EXPECT_EQ(sync->monitorStatus()["ctrl"], "KWM 5AX");
    EXPECT_EQ(sync->monitorStatus()["axes"], (Json{"X", "Y", "Z", "C", "A"}));

    // A restore migrates a bare "KWM" to "KWM 3AX": the monitor names the live
    // count once, whatever count the stored name carries.
    for (const char* name : {"KWM 3AX", "KWM 5AX"}) {
        c.controlName = name;
        state.placement().applyMachineConfig(c);
        EXPECT_EQ(sync->monitorStatus()["ctrl"], "KWM 5AX") << name;
    }
    c.controlName = "Haas VF2";
    state.placement().applyMachineConfig(c);
    EXPECT_EQ(sync->monitorStatus()["ctrl"], "Haas VF2 5AX");
}

TEST_F(ViewSyncFixture, TheAxisSetUpGoesAgainOnlyWhenItsTextChangesAndLettersCannotCloseTheCall)
{
    loadPage();
    MillingMachineConfig c = state.machineConfig();
    // The machine's name is not part of the axis text, so this configuration change alone sends no
    // list.
    c.machineName = "Another name";
    state.placement().applyMachineConfig(c);
    clock.advance(core::Milliseconds(200));
    EXPECT_TRUE(viewer.callsOf("updateAxisConfig").empty());

    // Holds the quotes and the closing tag that could end the string or the script element early.
    c.axisXLetter = "X'</script>\"";
    state.placement().applyMachineConfig(c);
    // Once from the frame step, once from the axis listener.
    const auto sent = viewer.callsOf("updateAxisConfig");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].rfind("window.updateAxisConfig(\"", 0), 0u);
    // The tag must not stand in the script as it is, yet the decoded letter below is unchanged: it
    // is escaped, not removed.
    EXPECT_EQ(sent[0].find("</script>"), std::string::npos);
    const Json list = Json::parse(literalArgument(sent[0], "updateAxisConfig(\"").get<std::string>());
    EXPECT_EQ(list[0]["name"], "X'</script>\"");
}

TEST_F(ViewSyncFixture, TheMonitorFollowsTheRunnerAndThePanelPage)
{
    loadPage();
    // monitorStatus is asked directly, so no time has to pass. Before a program is loaded no line
    // is lit, which shows as -1.
    Json m = sync->monitorStatus();
    EXPECT_EQ(m["mode"], "EDIT");
    EXPECT_EQ(m["cur"], -1);
    EXPECT_EQ(m["from"], 0);
    EXPECT_EQ(m["toolName"], "Fresa D10");
    EXPECT_EQ(m["toolDia"], 10.0);
    EXPECT_EQ(m["offsets"].size(), 6u);
    page = MillingPanelPage::mdi;
    EXPECT_EQ(sync->monitorStatus()["mode"], "MDI");
    page = MillingPanelPage::graphic;

    std::string program = "O1234 (PROVA)\n";
    for (int k = 1; k < 40; ++k)
        program += "G90\n";
    struct Row {
        int cursor;
        int from;
    };
    for (const Row r : {Row{30, 25}, Row{2, 0}}) {
        SCOPED_TRACE(r.cursor);
        runner.stop();
        ASSERT_TRUE(runner.load(program));
        runner.setDryRun(true);
        runner.start();
        // At most 200 steps of 16 ms, 3.2 s, so a runner that stands still fails the check below
        // instead of looping for ever.
        for (int t = 0; t < 200 && runner.cursor() < r.cursor; ++t)
            clock.advance(core::Milliseconds(16));
        runner.pause();
        ASSERT_EQ(runner.cursor(), r.cursor);
        m = sync->monitorStatus();
        // The panel page is still the one that gave EDIT above; the held run takes precedence over
        // it.
        EXPECT_EQ(m["mode"], "FEED HOLD");
        EXPECT_EQ(m["prog"], "O1234");
        EXPECT_EQ(m["cur"], r.cursor);
        EXPECT_EQ(m["from"], r.from);
        EXPECT_EQ(m["lines"].size(), 15u);
        EXPECT_EQ(m["lines"][0], r.from == 0 ? "O1234 (PROVA)" : "G90");
        EXPECT_EQ(m["msg"], "T:fresa.vb_dryRun");
    }

    // Held halfway along a rapid, the monitor lights that rapid, not the line read after it.
    runner.stop();
    runner.setDryRun(false);
    ASSERT_TRUE(runner.load("G90 G0 X0 Y0 Z50\nG0 X200\nM30\n"));
    runner.start();
    for (int t = 0; t < 2000 && !(runner.cursor() == 2 && runner.pendingSegmentCount() > 0); ++t)
        clock.advance(core::Milliseconds(16));
    clock.advance(core::Milliseconds(16));
    runner.pause();
    // If the extra step had finished the rapid, the check after it would prove nothing.
    ASSERT_GT(runner.pendingSegmentCount(), 0u);
    EXPECT_EQ(sync->monitorStatus()["cur"], 1);
}

TEST_F(ViewSyncFixture, TheMonitorSaysWhenTheEditorHoldsAnotherProgramThanTheMemory)
{
    loadPage();
    state.setProgramCode("G90 G0 X1\nM30\n");
    EXPECT_EQ(sync->monitorStatus()["msg"], "") << "nothing in memory yet";
    ASSERT_TRUE(runner.load(state.programCode()));
    EXPECT_EQ(sync->monitorStatus()["msg"], "");
    // One digit differs from the program in memory, and that is enough for the message; loading
    // the new text ends it.
    state.setProgramCode("G90 G0 X2\nM30\n");
    EXPECT_EQ(sync->monitorStatus()["msg"], "T:fresa.mm_programEdited");
    ASSERT_TRUE(runner.load(state.programCode()));
    EXPECT_EQ(sync->monitorStatus()["msg"], "");
}

TEST_F(ViewSyncFixture, AReloadedPageGetsEveryValueAgainIncludingMainPower)
{
    loadPage();
    // Nothing changed since the first load, so these calls go only if the sync forgets what it has
    // sent: the new page starts with none of it.
    sync->onPageReady();
    for (const char* f : {"setPower", "setEstop", "setCoolant", "setWorkpiece", "setMillingTool",
                          "setHeightMap", "setAxisPosition", "setMonitor"})
        EXPECT_EQ(viewer.callsOf(f).size(), 1u) << f;
}

TEST_F(ViewSyncFixture, ACutOfTheRunnerArrivesAsWindowsThatRebuildTheModelsGrid)
{
    loadPage();
    // The page's copy of the grid, filled from every window it is sent.
    const HeightMap& model = state.workpiece().heightMap();
    // Every cell starts at -1 and has to be overwritten by the windows sent later. This local
    // hides the fixture's member of the same name.
    std::vector<float> page(model.heights().size(), -1.0f);
    auto apply = [&] {
        for (const std::string& s : viewer.callsOf("setHeightMap")) {
            // The first opening brace to the first closing one is enough because the header is a
            // flat object and base64 has no braces.
            const auto open = s.find('{');
            const auto close = s.find('}');
            const Json h = Json::parse(s.substr(open, close - open + 1));
            // Single quotes, or a JSON string when the text holds "+" or "/".
            const auto q = s.find_first_of("'\"", close + 1);
            const std::string b64 = s.substr(q + 1, s.rfind(s[q]) - q - 1);
            const QByteArray raw = QByteArray::fromBase64(QByteArray::fromStdString(b64));
            const int i0 = h["i0"], i1 = h["i1"], j0 = h["j0"], j1 = h["j1"], nx = h["nx"];
            // The bounds are inclusive and a height takes four bytes: i 2 to 4 and j 1 to 2 give 3
            // * 2 * 4 = 24. A failed ASSERT leaves only this lambda, not the test.
            ASSERT_EQ(raw.size(), (i1 - i0 + 1) * (j1 - j0 + 1) * 4);
            const char* p = raw.constData();
            // i runs fastest and nx is the width of the whole grid, not of the window: with nx 10,
            // the cell i 3, j 2 lands at 23.
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i, p += 4)
                    std::memcpy(&page[static_cast<std::size_t>(i + nx * j)], p, 4);
        }
        viewer.take();
    };
    sync->resyncViewer();
    apply();
    ASSERT_TRUE(runner.load(
        "G90 G54\nS3000 M3\nG0 X-20 Y-10 Z5\nG1 Z-3 F3000\nG1 X20\nG1 Y10\nG1 X-20\nG0 Z5\nM30\n"));
    runner.start();
    int windows = 0, chipsOn = 0;
    for (int t = 0; t < 3000 && runner.state() == cnc::ExecutionState::running; ++t) {
        clock.advance(core::Milliseconds(16));
        // Counted before apply, which empties the record.
        windows += static_cast<int>(viewer.callsOf("setHeightMap").size());
        chipsOn += static_cast<int>(viewer.callsOf("setMillingChips").size());
        apply();
    }
    // M30 rewinds the program.
    ASSERT_EQ(runner.programEnds(), 1);
    // Leaves time for the last throttled window to go and for the chips to switch off.
    clock.advance(core::Milliseconds(300));
    apply();
    EXPECT_GT(windows, 2);
    EXPECT_GE(chipsOn, 1);
    EXPECT_FALSE(sync->chipsOn());
    EXPECT_LT(model.removedVolume(), 1e9);
    EXPECT_GT(model.removedVolume(), 100.0);
    // Exact equality holds because the bytes of the floats are copied without going through
    // decimal text.
    EXPECT_EQ(page, model.heights());
}

TEST_F(ViewSyncFixture, AToolChangeIsPlayedByThePageOrCompletedAtOnceWithoutOne)
{
    loadPage();
    ASSERT_TRUE(runner.load("T2 M6\nM30\n"));
    runner.start();
    for (int t = 0; t < 200 && viewer.callsOf("startToolChange").empty(); ++t)
        clock.advance(core::Milliseconds(16));
    ASSERT_EQ(viewer.callsOf("startToolChange").size(), 1u);
    // The program's M6: the page says the tool is changing, it invites no pick.
    EXPECT_TRUE(viewer.callsOf("startToolChange")[0].ends_with(", true)"))
        << viewer.callsOf("startToolChange")[0];
    runner.onToolChangeDone();
    clock.advance(core::Milliseconds(100));
    EXPECT_EQ(state.toolManager().activeToolNumber(), 2);
    // The change ended: the spindle tool and the carousel go again.
    EXPECT_FALSE(viewer.callsOf("setMillingTool").empty());

    // A pick on the page outside a run is the page's own change.
    runner.stop();
    runner.requestToolFromPage(1);
    for (int t = 0; t < 400 && viewer.callsOf("startToolChange").size() < 2; ++t)
        clock.advance(core::Milliseconds(16));
    ASSERT_EQ(viewer.callsOf("startToolChange").size(), 2u);
    EXPECT_TRUE(viewer.callsOf("startToolChange")[1].ends_with(", false)"))
        << viewer.callsOf("startToolChange")[1];
    runner.onToolChangeDone();
    EXPECT_EQ(state.toolManager().activeToolNumber(), 1);

    viewer.exists = false;
    runner.stop();
    ASSERT_TRUE(runner.load("T1 M6\nM30\n"));
    runner.start();
    // 400 steps are 6.4 s, less than the runner's 8 s fallback, so a run that waited for it would
    // not be finished here.
    for (int t = 0; t < 400 && runner.state() == cnc::ExecutionState::running; ++t)
        clock.advance(core::Milliseconds(16));
    EXPECT_EQ(runner.programEnds(), 1);
    EXPECT_EQ(state.toolManager().activeToolNumber(), 1);
    // The runner's 8 s fallback found nothing more to do.
    clock.advance(core::Milliseconds(9000));
    EXPECT_EQ(state.toolManager().activeToolNumber(), 1);
}

// An MDI block's M6 is the machine's own change as a program's is; only a
// pick on the page is the operator's, whatever came before it.
TEST_F(ViewSyncFixture, AnMdiToolChangeIsTheMachinesOwnAndInvitesNoPick)
{
    loadPage();
    struct Case {
        const char* what;
        int tool;  // 0: a page pick of tool 1
        const char* ending;
    };
    // The cases share one fixture and lean on their order: the spindle goes from tool 1 to 2, back
    // to 1 and to 2 again, so each is a real change.
    const Case cases[] = {
        {"MDI T2 M6", 2, ", true)"},
        {"page pick", 0, ", false)"},
        {"MDI T2 M6 after a pick", 2, ", true)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes out the calls of the case before, so the single one expected below belongs to this
        // case.
        viewer.take();
        if (c.tool > 0)
            runner.runMdi("T" + std::to_string(c.tool) + " M6");
        else
            runner.requestToolFromPage(1);
        for (int t = 0; t < 400 && viewer.callsOf("startToolChange").empty(); ++t)
            clock.advance(core::Milliseconds(16));
        ASSERT_EQ(viewer.callsOf("startToolChange").size(), 1u);
        EXPECT_TRUE(viewer.callsOf("startToolChange")[0].ends_with(c.ending))
            << viewer.callsOf("startToolChange")[0];
        runner.onToolChangeDone();
        clock.advance(core::Milliseconds(100));
        EXPECT_EQ(state.toolManager().activeToolNumber(), c.tool > 0 ? c.tool : 1);
        EXPECT_FALSE(runner.awaitingToolChange());
    }
}

TEST_F(ViewSyncFixture, NoTimerOutlivesTheSync)
{
    loadPage();
    state.setToolPosition(1, 2, 3);
    clock.advance(core::Milliseconds(5));
    // Comes five milliseconds after a move that was sent, so it is still waiting for the interval
    // when the sync is destroyed.
    state.setToolPosition(2, 2, 3);
    sync->pulseCuttingEffects();
    sync->resyncViewer();
    sync.reset();
    // The count is taken once the sync is gone; a timer left behind would have twenty seconds to
    // fire and raise it.
    const std::size_t before = viewer.count;
    clock.advance(core::Milliseconds(20000));
    EXPECT_EQ(viewer.count, before);
}

TEST_F(ViewSyncFixture, WithoutAViewerNothingIsSentAndTheValuesGoOnceItIsBack)
{
    viewer.exists = false;
    sync->pushFullState();
    state.setToolPosition(5, 5, 5);
    EXPECT_EQ(viewer.count, 0u);
    viewer.exists = true;
    // The notification carries no change, yet the values go: nothing was marked as sent while the
    // viewer was missing.
    state.toolManager().changed();
    EXPECT_EQ(viewer.callsOf("setAxisPosition"),
              std::vector<std::string>{"window.setAxisPosition(5.000, 5.000, 5.000)"});
    EXPECT_EQ(viewer.callsOf("setPower").size(), 1u);
}

}  // namespace

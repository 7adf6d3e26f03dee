// The lathe page kept in step with the machine: the scripts a recording
// viewer receives for each re-send, change, throttle and page action.

#include "app/lathe/view_sync/LatheViewSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/view_sync/ProfilePayloads.h"
#include "app/lathe/view_sync/ToolNominals.h"
#include "tests/support/TempPreferences.h"

#include <nlohmann/json.hpp>

using namespace dorvilex;
using namespace dorvilex::lathe;
using dorvilex::cnc::testing::RecordingViewer;

namespace {

using Strings = std::vector<std::string>;

// The parentheses select the constructor taking a count and a value; braces could be read as a
// list of elements.
Strings repeat(const std::string& s, int n) { return Strings(static_cast<std::size_t>(n), s); }
Strings operator+(Strings a, const Strings& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sets only what the turret tests need. The 32.0 comes back as the first number of
// assignToolToSlot: the grooving tool sends 32.0, 30.0, where 30.0 is from the catalogue.
LatheTool tool(int number, ToolType type, std::string glbId, HolderType holder = HolderType::frontaleEsterno)
{
    LatheTool t;
    t.toolNumber = number;
    t.type = type;
    t.glbToolId = std::move(glbId);
    t.holderType = holder;
    t.sporgenza = 32.0;
    return t;
}

// Joins a real lathe state to the sync object, with a viewer that records scripts and a clock
// moved by hand. The usual pattern is to set up the lathe, call one of the make methods, discard
// the first scripts, change something and compare what was recorded. Work that was put off or
// throttled appears only after the clock is run.
class ViewSyncTest : public ::testing::Test {
protected:
    ViewSyncTest()
    {
        // Each entry pairs a tool id with the node name sent to the page and two sizes. These
        // sizes fill in for a tool that has none of its own, as the drill and centre drill tests
        // show.
        catalog = {{"SDJCR2525M11_DX", "TCP_SDJCR2525M11_DX", 32.0, 11.0},
                   {"SDJCL2525M11_SX", "TCP_SDJCL2525M11_SX", 32.0, 11.0},
                   {"GROOVE3_N", "TCP_GROOVE3_N", 30.0, 3.0},
                   {"PUNTA_D10_N", "TCP_PUNTA_D10_N", 40.0, 10.0},
                   {"CENTRINO_D6_N", "TCP_CENTRINO_D6_N", 40.0, 6.0},
                   {"FRESAPARAB_D8_N", "TCP_FRESAPARAB_D8_N", 40.0, 8.0}};
        lathe.mounting.setWorkpiece(100.0, 200.0);
    }

    // Pass false to arrange the viewer before binding, since binding sends scripts at once when a
    // viewer exists.
    void make(bool bind = true)
    {
        LatheViewSyncHooks hooks;
        // The sync object gets a pointer to the fixture's catalogue, so the catalogue has to live
        // as long as it does.
        hooks.holderCatalog = &catalog;
        hooks.forgetSilhouette = [this](const std::string& key) { forgotten.push_back(key); };
        hooks.measureToolNominals = [this] { ++nominalRuns; };
        hooks.saveToolLibrary = [this](int turret) { saved.push_back(turret); };
        hooks.measureToolEnvelope = [this](int channel) { envelopes.push_back(channel); };
        // Reads the flag at the time of the call, so a test can start or end a program after the
        // sync object is built.
        hooks.programActive = [this] { return programRunning; };
        sync = std::make_unique<LatheViewSync>(
            lathe, viewer, clock, [this](std::string_view line) { log.emplace_back(line); }, hooks,
            &settings);
        if (bind)
            sync->bind();
    }
    // Bound, page loaded and the model built, with nothing recorded yet.
    // One station per turret, the first sends delivered and taken.
    void makeSettledWithOneToolEach()
    {
        // The size has to be set before binding, so that the re-sends carry a single tool call for
        // each turret. This helper only binds; the test then raises the page or model event
        // itself.
        lathe.tooling.setTurretSizes(1, 1);
        make();
        // Lets the delayed and throttled work of binding finish, so that it cannot mix with the
        // scripts under test.
        clock.advance(core::Milliseconds(200));
        viewer.take();
    }
    // Raises the page event before the model event and runs the clock around them. The final take
    // empties the record, so a test sees only what it caused. The 100 ms also outlast the 80 ms
    // profile throttle, which leaves the next profile free to go at once.
    void makeReady()
    {
        make();
        clock.advance(core::Milliseconds(100));
        sync->onPageLoaded();
        sync->onGlbReady();
        clock.advance(core::Milliseconds(100));
        viewer.take();
    }
    // Announces fields that a test wrote directly, such as those of a channel rig. Setters like
    // setSpindleSpeed lead to a send without it.
    void notify() { lathe.notifyOrDefer(); }
    Strings functions() { return viewer.functions(); }

    core::ScopedLogSink quiet{[](std::string_view) {}};
    // Time stands still unless a test moves it, which lets limits be checked to the millisecond.
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    lathe::ViewSettings settings{prefs.store()};
    LatheState lathe{clock};
    RecordingViewer viewer;
    HolderCatalog catalog;
    Strings forgotten;
    Strings log;
    std::vector<int> saved;
    std::vector<int> envelopes;
    int nominalRuns = 0;
    bool programRunning = false;
    // Declared last so that it is destroyed first, while the lathe, viewer, clock and settings it
    // was given still exist.
    std::unique_ptr<LatheViewSync> sync;
};

// --- the full re-sends -------------------------------------------------------

TEST_F(ViewSyncTest, BindingWithAWebViewSendsTheSceneInOrder)
{
    // Two stations on each turret give the two repeated tool calls of the expected list.
    lathe.tooling.setTurretSizes(2, 2);
    make();
    // Runs what is already due without moving time, so nothing here depends on a throttle or poll
    // running out.
    clock.runDue();
    const Strings expected
        = Strings{"setTailstockMode",      "setCan2Visible",  "resetViewer",        "setToolTraceVisible",
                  "setSpindleDir",         "setSpindleSpeed", "setMachineControls", "setXDiametral",
                  "setWorkpieceProfile",   "setThreads",      "updateAxisConfig",   "updateAxisConfig2",
                  "setTurningChipsActive", "setDroAbsolute",  "setAxisPosition",    "clearToolTrace",
                  "clearToolTrace"}
          + repeat("assignToolToSlot", 2) + repeat("assignToolToSlot2", 2)
          + Strings{"setJawKit", "setCAxisAngle"};
    EXPECT_EQ(functions(), expected);
    // The indexes follow the list above: 15 is the first of the two trace clears and 17 the first
    // tool slot, sent as empty because no tool is installed.
    const Strings& s = viewer.scripts;
    EXPECT_EQ(s[0], "window.setTailstockMode('none')");
    EXPECT_EQ(s[2], "if(window.resetViewer) window.resetViewer()");
    EXPECT_EQ(s[3], "window.setToolTraceVisible && window.setToolTraceVisible(false, false)");
    EXPECT_EQ(s[6], "window.setMachineControls && window.setMachineControls(true,false,true)");
    EXPECT_EQ(s[9], "if(window.setThreads) window.setThreads([])");
    EXPECT_EQ(s[15], "window.clearToolTrace && window.clearToolTrace(1)");
    EXPECT_EQ(s[17], "if(window.assignToolToSlot) window.assignToolToSlot(1, '', 'Vuoto');");
    EXPECT_EQ(s.back(), "if(window.setCAxisAngle) window.setCAxisAngle(0.000)");
    // The rapid sound is not switched on by a position the re-send forgot.
    EXPECT_TRUE(viewer.callsOf("setRapidSound").empty());
}

TEST_F(ViewSyncTest, PageLoadedResendForgetsThePartAndTheTrace)
{
    makeSettledWithOneToolEach();
    sync->onPageLoaded();
    clock.runDue();
    // The part's outline, features and material are sent here, but setWorkpiece is not among the
    // calls; the model event brings it.
    const Strings expected{
        "updateAxisConfig",     "setTailstockMode", "setCan2Visible",        "setSpindleSpeed",
        "setMachineControls",   "setXDiametral",    "setWorkpieceProfile",   "setFaceSlots",
        "setRimNotches",        "setRadialSlots",   "setTurningChipsActive", "setDroAbsolute",
        "setAxisPosition",      "setFaceHoles",     "setRadialHoles",        "assignToolToSlot",
        "setWorkpieceMaterial", "setJawKit",        "setToolTraceVisible",   "clearToolTrace",
        "clearToolTrace",       "setCAxisAngle"};
    EXPECT_EQ(functions(), expected);
    EXPECT_EQ(viewer.callsOf("setWorkpieceMaterial").front(),
              "if(window.setWorkpieceMaterial) window.setWorkpieceMaterial('steel')");
    // The second channel's axes follow their next change, not the page load.
    EXPECT_TRUE(viewer.callsOf("updateAxisConfig2").empty());
}

TEST_F(ViewSyncTest, ModelLoadedResendSendsThePartAndItsChucks)
{
    makeSettledWithOneToolEach();
    // No clock run follows, so this whole re-send has to happen inside the call. Both arguments
    // reappear in the setSpindleAudioEnabled script.
    sync->onGlbReady(true, 0.7);
    // The second chuck's diameter appears twice on purpose, once with the part and once with the
    // chucks, and the trace is cleared once for each channel.
    const Strings expected{"setHudScale", "setHudCompact", "setWorkpieceZOffset2", "setJawKit", "setJawKit2",
                           "assignToolToSlot", "assignToolToSlot2",
                           // syncPiece3D
                           "setWorkpiece", "setBoreDiameter", "setChuckExpansion", "setWorkpieceProfile",
                           "setChuck2WorkpieceDiameter", "setGripDiameter", "setWorkpieceZOffset",
                           // the chucks
                           "autoChuck", "setChuck2WorkpieceDiameter", "unclampChuck", "setWorkpieceMaterial",
                           "setSpindleAudioEnabled", "clearToolTrace", "clearToolTrace"};
    EXPECT_EQ(functions(), expected);
    EXPECT_EQ(viewer.callsOf("setWorkpiece").front(), "window.setWorkpiece(100.0, 200.0, 50.0)");
    EXPECT_EQ(viewer.callsOf("setSpindleAudioEnabled").front(),
              "window.setSpindleAudioEnabled && window.setSpindleAudioEnabled(true, 0.70)");
    EXPECT_NE(std::find(log.begin(), log.end(), "[onGlbReady] sync piece diam=100.0 len=200.0"), log.end());
}

// The kit index counts from 0 and the page from 1, so index 0 has to go out as kit 1 and must not
// be taken for "no kit".
TEST_F(ViewSyncTest, TheFirstJawKitReachesEveryResend)
{
    // Changes one field of a copy and sets the whole back, which leaves the rest of the jaw
    // configuration as it was.
    JawConfiguration jaws = lathe.workholding().jawConfiguration();
    jaws.jawKitIndex = 0;
    lathe.mounting.setJawConfiguration(jaws);
    lathe.mounting.setSubJawKitIndex(0);
    lathe.tooling.setTurretSizes(1, 1);
    make();
    clock.runDue();
    const std::string kit1 = "if(window.setJawKit) window.setJawKit(1)";
    // Stops the test here if nothing was sent, because back() on an empty list is undefined.
    ASSERT_FALSE(viewer.callsOf("setJawKit").empty()) << "web view created";
    EXPECT_EQ(viewer.callsOf("setJawKit").back(), kit1);
    // The plus sign turns each lambda into a plain function pointer, giving both the one type that
    // the braced list needs.
    for (const auto& resend :
         {+[](LatheViewSync& s) { s.onPageLoaded(); }, +[](LatheViewSync& s) { s.onGlbReady(false, 0.5); }}) {
        // Emptied before each re-send, so the count of one belongs to that re-send alone.
        viewer.take();
        resend(*sync);
        clock.runDue();
        ASSERT_EQ(viewer.callsOf("setJawKit").size(), 1u);
        EXPECT_EQ(viewer.callsOf("setJawKit").front(), kit1);
    }
    // Holds the scripts of the last loop pass, the model event; the page event does not send the
    // second chuck's kit.
    EXPECT_EQ(viewer.callsOf("setJawKit2").back(), "if(window.setJawKit2) window.setJawKit2(1)");
}

TEST_F(ViewSyncTest, SetupRevisionWithoutViewerIsSentWhenTheViewerComesBack)
{
    makeReady();
    // With no viewer the set-up change cannot be delivered and has to stay pending.
    viewer.exists = false;
    lathe.config.markSetupChanged();
    EXPECT_TRUE(viewer.scripts.empty());
    viewer.exists = true;
    // Nothing new has changed by now, so the scripts that follow come from the set-up change kept
    // from before.
    notify();
    const Strings f = functions();
    ASSERT_GE(f.size(), 3u);
    const auto at = std::find(f.begin(), f.end(), "setJawKit");
    ASSERT_NE(at, f.end());
    // The set-up re-send also sends a jaw kit index of 0 (kit 1).
    lathe.mounting.setSubJawKitIndex(0);
    lathe.config.markSetupChanged();
    EXPECT_FALSE(viewer.callsOf("setJawKit2").empty());
    EXPECT_EQ(viewer.callsOf("setJawKit2").back(), "if(window.setJawKit2) window.setJawKit2(1)");
    // The set-up re-send covers the second chuck's clamping as well as its kit.
    EXPECT_FALSE(viewer.callsOf("unclampChuck2").empty());
}

// --- tool trace --------------------------------------------------------------

TEST_F(ViewSyncTest, TraceGoesInBatchesAndStartsAgainAfterAClear)
{
    makeReady();
    // A reference to the live trace, so later appends and the clear are seen by the sync object
    // without another hand-over.
    ToolPathTrace& trace = lathe.rig(1).toolPathTrace;
    // The loop stops early at the trace's capacity, so the sizes expected below need a capacity of
    // at least 3200.
    for (int i = 0; i < 3200 && trace.size() < ToolPathTrace::kCapacity; ++i)
        trace.append({{10, 0, 12.5}, {11, 0, 12.5}, ToolPathType::feed});
    sync->syncToolTrace();
    auto batches = viewer.callsOf("addToolTrace");
    ASSERT_EQ(batches.size(), 3u);
    // Each segment closes one bracket and the outer list one more: two segments give three
    // brackets, and 3 - 1 = 2.
    const auto segments = [](const std::string& s) { return std::count(s.begin(), s.end(), ']') - 1; };
    EXPECT_EQ(segments(batches[0]), 1500);
    EXPECT_EQ(segments(batches[1]), 1500);
    // 3200 segments leave 200 after two full batches of 1500.
    EXPECT_EQ(segments(batches[2]), 200);
    // Frame off: Z is the negated machine Z; a feed move is true.
    const std::string head
        = "window.addToolTrace && window.addToolTrace(1, [[-12.5000,10.0000,-12.5000,11.0000,true],";
    // Each segment is written as start Z, start X, end Z, end X and the cutting flag, so a start
    // of X 10, Z 12.5 gives -12.5000, 10.0000. Only the beginning is compared because the rest of
    // the batch repeats it.
    EXPECT_EQ(batches[2].substr(0, head.size()), head);
    viewer.take();
    sync->syncToolTrace();
    EXPECT_TRUE(viewer.scripts.empty()) << "only new segments";

    // The trace is cleared and refilled before the next sync, which finds one segment where 3200
    // were sent. The page has to clear first, or the old path would stay under the new one.
    trace.clear();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Unknown start coordinates must come out as NaN, which JavaScript reads as a number value.
    // The end Z of -1 is negated to 1, and the rapid move carries false.
    trace.append({{nan, 0, nan}, {5, 0, -1}, ToolPathType::rapid});
    sync->syncToolTrace();
    ASSERT_EQ(functions(), (Strings{"clearToolTrace", "addToolTrace"}));
    EXPECT_EQ(viewer.scripts[1],
              "window.addToolTrace && window.addToolTrace(1, [[NaN,NaN,1.0000,5.0000,false]])");
}

TEST_F(ViewSyncTest, WorkZeroFrameShiftsTheTraceIntoThePart)
{
    makeReady();
    ChannelRig& rig = lathe.rig(1);
    // In this frame Z is shifted rather than negated: -1391 + 1591 - 1 = 199, and the end at -1392
    // gives 198. X stays 20, and a threading move counts as cutting.
    rig.workZeroFrame = true;
    rig.zLongOffset = 1591.0;
    rig.workpieceZOffset = 1.0;
    rig.toolPathTrace.append({{20, 0, -1391}, {20, 0, -1392}, ToolPathType::threading});
    sync->syncToolTrace();
    EXPECT_EQ(viewer.callsOf("addToolTrace").back(),
              "window.addToolTrace && window.addToolTrace(1, [[199.0000,20.0000,198.0000,20.0000,true]])");
}

TEST_F(ViewSyncTest, ReloadedPageGetsTheTraceAlreadyDrawn)
{
    // Fault mended: the trace recorded before a reload was never sent again.
    makeReady();
    for (int i = 0; i < 10; ++i)
        lathe.rig(1).toolPathTrace.append({{10.0 + i, 0, 0}, {11.0 + i, 0, 0}, ToolPathType::feed});
    notify();
    ASSERT_EQ(viewer.callsOf("addToolTrace").size(), 1u);
    viewer.take();
    // The viewer still exists but its page cannot take scripts; the notification in this state
    // must not upset the later re-send.
    viewer.ready = false;  // the page reloads
    notify();
    viewer.ready = true;
    sync->onPageLoaded();
    const auto batches = viewer.callsOf("addToolTrace");
    // All ten segments come again although they had been sent before, because the new page has
    // drawn none of them.
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(std::count(batches[0].begin(), batches[0].end(), ']') - 1, 10);
    const Strings f = functions();
    // The clear has to come before the segments, or it would wipe the path just drawn.
    EXPECT_LT(std::find(f.begin(), f.end(), "clearToolTrace"), std::find(f.begin(), f.end(), "addToolTrace"));
    EXPECT_FALSE(viewer.callsOf("setToolTraceVisible").empty());
}

TEST_F(ViewSyncTest, TraceBeforeThePageLoadedMakesNoScript)
{
    makeReady();
    viewer.ready = false;
    lathe.rig(1).toolPathTrace.append({{10, 0, 0}, {11, 0, 0}, ToolPathType::feed});
    sync->syncToolTrace();
    // The choice is remembered although no script can go out; the re-send below delivers it.
    sync->setToolTraceVisible(true, false);
    EXPECT_TRUE(viewer.scripts.empty());
    viewer.ready = true;
    // Being ready again is not enough to bring the segment back, since the sent count already
    // includes it.
    sync->syncToolTrace();
    EXPECT_TRUE(viewer.callsOf("addToolTrace").empty()) << "counted as sent until a re-send";
    // This re-send starts the count again, so both the visibility and the missed segment reach the
    // page.
    sync->onWebViewCreated();
    EXPECT_EQ(viewer.callsOf("setToolTraceVisible").back(),
              "window.setToolTraceVisible && window.setToolTraceVisible(true, false)");
    EXPECT_EQ(viewer.callsOf("addToolTrace").size(), 1u);
}

// --- machine and channel state ------------------------------------------------

TEST_F(ViewSyncTest, SpindleStopIsSentOnceAndLiveToolSpeedIsSigned)
{
    makeReady();
    // Written without a notification; the setter on the next line announces both values, so one
    // script carries the speed.
    lathe.spindle.isRotating = true;
    lathe.spindle.setSpindleSpeed(1200);
    EXPECT_EQ(viewer.callsOf("setSpindleSpeed"), (Strings{"window.setSpindleSpeed(1200)"}));
    // The readouts show the speed the page shows, not the visual turning rate.
    EXPECT_EQ(sync->spindleSpeedShown(), std::optional<double>(1200.0));
    // The effective speed takes precedence over the programmed 1200 once it is set.
    lathe.spindle.setEffectiveRpm(1500.0);
    EXPECT_EQ(sync->spindleSpeedShown(), std::optional<double>(1500.0));
    viewer.take();
    lathe.spindle.isRotating = false;
    lathe.spindle.changed();
    // The second report finds the stop already sent and must add no script.
    lathe.spindle.changed();
    EXPECT_EQ(viewer.callsOf("setSpindleSpeed"), (Strings{"window.setSpindleSpeed(0)"}));
    EXPECT_EQ(sync->spindleSpeedShown(), std::optional<double>(0.0));
    // The false argument selects the direction sent with a minus sign, so 800 goes out as -800.
    lathe.liveTool.start(1, false, 800);
    EXPECT_EQ(viewer.callsOf("setLiveToolSpeed"),
              (Strings{"window.setLiveToolSpeed && window.setLiveToolSpeed(-800)"}));
    EXPECT_EQ(viewer.liveToolShown, -800);
}

// The page's readout: a value dropped while there is no web view comes at
// the next notification, and a reloaded page gets it again unasked.
TEST_F(ViewSyncTest, TheReadoutReachesEveryPage)
{
    makeReady();
    viewer.exists = false;
    lathe.motion.setToolPosition(Point3{120.0, 0.0, -600.0});
    EXPECT_TRUE(viewer.callsOf("setDroAbsolute").empty());
    viewer.exists = true;
    // A spindle change has nothing to do with position; it only starts a run that notices the
    // readout still waiting.
    lathe.spindle.changed();
    ASSERT_EQ(viewer.callsOf("setDroAbsolute").size(), 1u);
    const std::string sent = viewer.callsOf("setDroAbsolute").front();
    viewer.take();
    lathe.spindle.changed();
    EXPECT_TRUE(viewer.callsOf("setDroAbsolute").empty()) << "unchanged: not sent again";
    sync->onPageLoaded();
    // The same text is sent although the value has not changed, since a reloaded page has lost it.
    EXPECT_EQ(viewer.callsOf("setDroAbsolute"), (Strings{sent}));
}

TEST_F(ViewSyncTest, CuttingSoundCarriesTheFeedPerMinuteAndStopsOnce)
{
    makeReady();
    struct Case {
        double feed;
        const char* text;
    };
    // A feed of 0.2 is taken per revolution and multiplied by the speed: 0.2 x 1000 = 200. A feed
    // of 250 is taken as already per minute and passed unchanged.
    for (const Case c : {Case{0.2, "200"}, Case{250.0, "250"}}) {
        viewer.take();
        lathe.spindle.spindleSpeed = 1000;
        lathe.spindle.feedRate = c.feed;
        lathe.spindle.isRotating = true;
        ChannelRig& rig = lathe.rig(1);
        rig.cuttingNow = true;
        // The time of the last cut is what runs out; cuttingNow is never reset here, yet the sound
        // stops after the 500 ms below.
        rig.lastCutTimeMs = clock.monotonicMs();
        sync->syncChannel1Machine();
        EXPECT_EQ(viewer.callsOf("setCuttingSound").back(),
                  std::string("window.setCuttingSound && window.setCuttingSound(true, ") + c.text + ", 1)");
        clock.advance(core::Milliseconds(500));
        viewer.take();
        sync->syncChannel1Machine();
        // The second run must stay silent, which keeps the count of stop messages at one.
        sync->syncChannel1Machine();
        EXPECT_EQ(viewer.callsOf("setCuttingSound").size(), 1u);
        EXPECT_NE(viewer.callsOf("setCuttingSound")[0].find("(false, "), std::string::npos);
    }
}

TEST_F(ViewSyncTest, WithoutSubSpindleChannelTwoIsZeroAndSilent)
{
    makeReady();
    lathe.rig(1).toolPosition = {40, 0, -100};
    notify();
    const Strings dro = viewer.callsOf("setDroAbsolute");
    ASSERT_FALSE(dro.empty());
    // The last three readout values are the second channel's, held at zero even though the first
    // channel has moved.
    EXPECT_NE(dro.back().find(", 0.000, 0.000, 0.000)"), std::string::npos) << dro.back();
    viewer.take();
    sync->syncChannel2Machine();
    // An angle set for a spindle that is not fitted must not produce a script.
    lathe.subSpindle.c2AxisAngle = 45;
    sync->syncCAxes();
    EXPECT_TRUE(viewer.scripts.empty());
}

TEST_F(ViewSyncTest, SubSpindleTurretFollowsOnEveryRun)
{
    // The type is chosen before binding, so the re-sends already treat the second channel as
    // present.
    lathe.mounting.setTailstockType(TailstockType::subSpindle);
    makeReady();
    lathe.subSpindle.subSpindleXPosition = 380;
    sync->syncChannel2Machine();
    // A machine position of 380 is the page's zero for this axis.
    EXPECT_EQ(viewer.callsOf("setTurret2X").back(), "if(window.setTurret2X) window.setTurret2X(0.0)");
    viewer.take();
    sync->syncChannel2Machine();
    // Nothing has moved since the previous run, yet these four calls go out again; they are not
    // compared with the last values sent.
    EXPECT_EQ(functions(), (Strings{"setTurningChipsActive2", "setTurret2Z", "setTurret2X", "setTurret2Y"}));
}

TEST_F(ViewSyncTest, AxisConfigurationNeedsAPageAxisAndNamesTravelAsJson)
{
    makeReady();
    // Neither of these axes is one the page shows, so the whole update is held back.
    lathe.config.setAxisConfigs({AxisConfig{"A", "orizzontale", true}, AxisConfig{"B", "rotativo", true}});
    EXPECT_TRUE(viewer.callsOf("updateAxisConfig").empty());
    // Fault mended: a quote in an axis name closed the quoted argument.
    lathe.config.setAxisConfigs({AxisConfig{"X'); alert(1); ('", "radiale", false}});
    const Strings calls = viewer.callsOf("updateAxisConfig");
    ASSERT_EQ(calls.size(), 1u);
    const std::string& s = calls[0];
    const std::string prefix = "window.updateAxisConfig(";
    ASSERT_EQ(s.substr(0, prefix.size()), prefix);
    // Cuts off the call's opening and its closing bracket, leaving only the quoted argument.
    const std::string literal = s.substr(prefix.size(), s.size() - prefix.size() - 1);
    EXPECT_EQ(literal.find('\''), std::string::npos);
    // Parsed twice because the argument is a string that itself contains JSON. The ordered type
    // keeps the keys in the order sent, which the text comparison needs.
    const auto axes = nlohmann::ordered_json::parse(nlohmann::json::parse(literal).get<std::string>());
    EXPECT_EQ(axes.dump(), R"([{"function":"radiale","name":"X'); alert(1); ('","isPositive":false}])");
}

TEST_F(ViewSyncTest, CAxisChangesInOneEventGiveOneComparison)
{
    makeReady();
    // Three reports before the scheduler runs have to merge into one deferred send, which reads
    // the angle at that time and so carries only 30.
    for (double a : {10.0, 20.0, 30.0}) {
        lathe.spindle.cAxisAngle = a;
        lathe.spindle.changed();
    }
    EXPECT_TRUE(viewer.callsOf("setCAxisAngle").empty());
    clock.runDue();
    EXPECT_EQ(viewer.callsOf("setCAxisAngle"),
              (Strings{"if(window.setCAxisAngle) window.setCAxisAngle(30.000)"}));
}

// --- turrets and tools ----------------------------------------------------------

TEST_F(ViewSyncTest, TurretSlotsInOrderWithEmptyAndHiddenTools)
{
    makeReady();
    // Stations 1, 3 and 5 get a known holder; 14 lies beyond the turret and must not appear at
    // all.
    for (int n : {1, 3, 5, 14})
        lathe.toolTable.turret(1).installTool(n, tool(n, ToolType::turning, "SDJCR2525M11_DX"));
    lathe.toolTable.turret(1).installTool(7, tool(7, ToolType::turning, "NOT_IN_CATALOG"));
    viewer.take();
    sync->syncTurret(1);
    const Strings calls = viewer.callsOf("assignToolToSlot");
    // Twelve stations less the one whose holder is not in the catalogue make 11 calls. Of these,
    // three carry tools and eight are empty.
    ASSERT_EQ(calls.size(), 11u) << "slot 7 left out, tool 14 beyond the turret";
    int empty = 0;
    for (const auto& c : calls)
        empty += c.find("'Vuoto'") != std::string::npos;
    EXPECT_EQ(empty, 8);
    EXPECT_EQ(
        calls[0],
        "if(window.assignToolToSlot) window.assignToolToSlot(1, 'TCP_SDJCR2525M11_DX', 'F', 32.0, 32.0);");
    EXPECT_EQ(calls[1], "if(window.assignToolToSlot) window.assignToolToSlot(2, '', 'Vuoto');");
    EXPECT_EQ(calls[2].substr(0, 57), "if(window.assignToolToSlot) window.assignToolToSlot(3, 'T");
}

TEST_F(ViewSyncTest, GroovingWidthAndTheSecondChannelsMirroredHolders)
{
    lathe.tooling.setTurretSizes(3, 3);
    makeReady();
    LatheTool groove = tool(1, ToolType::grooving, "GROOVE3_N");
    // A width above zero is added as the last argument, 3.0; with 0.0 the argument is left out, as
    // the second slot shows.
    groove.inscribedDiameter = 3.0;
    lathe.toolTable.turret(1).installTool(1, groove);
    groove.inscribedDiameter = 0.0;
    lathe.toolTable.turret(1).installTool(2, groove);
    viewer.take();
    sync->syncTurret(1);
    const Strings c1 = viewer.callsOf("assignToolToSlot");
    EXPECT_EQ(
        c1[0],
        "if(window.assignToolToSlot) window.assignToolToSlot(1, 'TCP_GROOVE3_N', 'F', 32.0, 30.0, 3.0);");
    EXPECT_EQ(c1[1],
              "if(window.assignToolToSlot) window.assignToolToSlot(2, 'TCP_GROOVE3_N', 'F', 32.0, 30.0);");
    // Both slots use the same holder on the same channel, so its cached silhouette is dropped once
    // under one key.
    EXPECT_EQ(forgotten, (Strings{"GROOVE3_N@frontaleEsterno@ch1"}));

    // On the second channel a right-hand holder is shown by the left-hand model and the reverse,
    // each with the _CH2 ending. The neutral drill below keeps its name and gains only the ending.
    lathe.toolTable.turret(2).installTool(1, tool(1, ToolType::turning, "SDJCR2525M11_DX"));
    lathe.toolTable.turret(2).installTool(2, tool(2, ToolType::turning, "SDJCL2525M11_SX"));
    lathe.toolTable.turret(2).installTool(
        3, tool(3, ToolType::drilling, "PUNTA_D10_N", HolderType::frontaleInterno));
    viewer.take();
    sync->syncTurret(2);
    const Strings c2 = viewer.callsOf("assignToolToSlot2");
    ASSERT_EQ(c2.size(), 3u);
    EXPECT_NE(c2[0].find("(1, 'TCP_SDJCL2525M11_SX_CH2', 'F'"), std::string::npos) << c2[0];
    EXPECT_NE(c2[1].find("(2, 'TCP_SDJCR2525M11_DX_CH2', 'F'"), std::string::npos) << c2[1];
    EXPECT_NE(c2[2].find("(3, 'TCP_PUNTA_D10_N_CH2', 'Frontale'"), std::string::npos) << c2[2];
    // The tool has no sizes set by this test, so the diameter 10.0 and length 40.0 come from its
    // catalogue entry.
    EXPECT_EQ(viewer.callsOf("setDrillGeometry2"),
              (Strings{"if(window.setDrillGeometry2) window.setDrillGeometry2(3, 10.0, 40.0, 118.0);"}));
}

TEST_F(ViewSyncTest, GeometryCallsByToolKind)
{
    lathe.tooling.setTurretSizes(3, 1);
    makeReady();
    // Three tools cover the sources of a size: the centre drill takes 6.0 from the catalogue, the
    // parabolic cutter mixes the catalogue's 8.0 with its own values, and the drill's own 8.5 and
    // 60 win over the catalogue's 10 and 40.
    LatheTool centre = tool(1, ToolType::drilling, "CENTRINO_D6_N");
    LatheTool parabolic = tool(2, ToolType::milling, "FRESAPARAB_D8_N");
    parabolic.cuttingLength = 20;
    parabolic.noseRadius = 0.5;
    parabolic.segmentRadius = 12;
    LatheTool drill = tool(3, ToolType::drilling, "PUNTA_D10_N");
    drill.drillDiameter = 8.5;
    drill.cuttingLength = 60;
    for (const auto& t : {centre, parabolic, drill})
        lathe.toolTable.turret(1).installTool(t.toolNumber, t);
    viewer.take();
    sync->syncTurret(1);
    EXPECT_EQ(viewer.callsOf("setCentrinoGeometry"),
              (Strings{"if(window.setCentrinoGeometry) window.setCentrinoGeometry(1, 6.0);"}));
    EXPECT_EQ(
        viewer.callsOf("setParabolicGeometry"),
        (Strings{
            "if(window.setParabolicGeometry) window.setParabolicGeometry(2, 8.0, 20.0, 0.5, 12.0, 4);"}));
    // The parabolic call replaces the plain mill call; sending both would describe slot 2 twice.
    EXPECT_TRUE(viewer.callsOf("setMillGeometry").empty());
    EXPECT_EQ(viewer.callsOf("setDrillGeometry"),
              (Strings{"if(window.setDrillGeometry) window.setDrillGeometry(3, 8.5, 60.0, 118.0);"}));
}

TEST_F(ViewSyncTest, SwitchingAutomaticToolGeometryOffClearsMeasuredTools)
{
    makeReady();
    LatheTool measured = tool(1, ToolType::turning, "SDJCR2525M11_DX");
    // A filled key marks geometry as measured. Switching the setting off clears the tools with a
    // key and leaves the others alone.
    measured.nominalKey = "SDJCR2525M11_DX@frontaleEsterno";
    measured.baseGeometryX = 45;
    lathe.toolTable.turret(1).installTool(1, measured);
    lathe.toolTable.turret(2).installTool(1, measured);
    lathe.toolTable.turret(2).installTool(2, tool(2, ToolType::turning, "SDJCR2525M11_DX"));
    settings.autoToolGeometry = false;
    // Writing the setting does nothing by itself; the sync object reacts to this call.
    settings.notifyListeners();
    // Each turret is saved once, and only after a change to one of its tools.
    EXPECT_EQ(saved, (std::vector<int>{1, 2}));
    EXPECT_TRUE(lathe.toolTable.turret(1).tools()[0].nominalKey.empty());
    EXPECT_EQ(lathe.toolTable.turret(1).tools()[0].baseGeometryX, 0.0);
    EXPECT_EQ(lathe.toolTable.turret(2).tools()[0].baseGeometryZ, 0.0);
    EXPECT_EQ(lathe.toolTable.turret(2).tools()[1].baseGeometryX, 45.0)
        << "a tool never measured keeps its geometry";
    // Switched on again: the nominal geometry is measured at once.
    nominalRuns = 0;
    settings.autoToolGeometry = true;
    settings.notifyListeners();
    clock.runDue();
    EXPECT_EQ(nominalRuns, 1);
    // The measuring hook here only counts its calls, so no tool has a key again and a second
    // clearing finds nothing to do.
    EXPECT_EQ(clearToolNominals(lathe, {}), 0);
}

TEST_F(ViewSyncTest, ToolSelectionGoesOutAfterTheModelAndRestartsTheDebounce)
{
    // Both tools are in the turret before the page event, so the later pick of 2 is a change
    // between installed tools.
    lathe.toolTable.turret(1).installTool(1, tool(1, ToolType::turning, ""));
    lathe.toolTable.turret(1).installTool(2, tool(2, ToolType::turning, ""));
    makeReady();
    // Getting ready may already have started measurements, which must not be counted.
    nominalRuns = 0;
    sync->onPageTool(1, 2);
    EXPECT_EQ(viewer.callsOf("selectTool"), (Strings{"window.selectTool(2)"}));
    EXPECT_EQ(viewer.selectedTool, 2);
    // The wait is 400 ms from the pick: at 399 nothing has run, and one more millisecond starts
    // it.
    clock.advance(core::Milliseconds(399));
    EXPECT_EQ(nominalRuns, 0);
    clock.advance(core::Milliseconds(1));
    EXPECT_EQ(nominalRuns, 1);
    sync->onPageTool(1, 0);
    // Numbers outside the allowed range are ignored, so tool 2 stays active after both 0 and 1000.
    sync->onPageTool(1, 1000);
    EXPECT_EQ(lathe.toolTable.activeToolNumber(), 2);
}

TEST_F(ViewSyncTest, ChannelTwoToolAnimatesOnlyAfterTheFirstAndIsMeasured)
{
    lathe.mounting.setTailstockType(TailstockType::subSpindle);
    for (int n : {1, 2})
        lathe.toolTable.turret(2).installTool(n, tool(n, ToolType::turning, ""));
    make();
    // The first tool shown carries false, so the turret does not turn as the page starts; a later
    // change carries true.
    EXPECT_EQ(viewer.callsOf("setActiveTool2"),
              (Strings{"if(window.setActiveTool2) window.setActiveTool2(1, false)"}));
    viewer.take();
    envelopes.clear();
    sync->onPageTool(2, 2);
    EXPECT_EQ(viewer.callsOf("setActiveTool2"),
              (Strings{"if(window.setActiveTool2) window.setActiveTool2(2, true)"}));
    EXPECT_EQ(envelopes, (std::vector<int>{2, 2})) << "the new tool on the page, then the pick itself";
}

// --- workpiece and workholding -----------------------------------------------

TEST_F(ViewSyncTest, AnUnchangedPartIsSentOnceAndNotANumberAlways)
{
    makeReady();
    lathe.mounting.setWorkpiece(60, 150);
    notify();
    EXPECT_EQ(viewer.callsOf("setWorkpiece"), (Strings{"window.setWorkpiece(60.0, 150.0, 50.0)"}));
    // NaN never equals itself, so a comparison with the last sent value reports a change each time
    // and both notifications send the part.
    lathe.rig(1).stock.radius = std::numeric_limits<double>::quiet_NaN();
    viewer.take();
    notify();
    notify();
    EXPECT_EQ(viewer.callsOf("setWorkpiece").size(), 2u);
    EXPECT_EQ(viewer.callsOf("setWorkpiece")[0], "window.setWorkpiece(NaN, 150.0, 50.0)");
}

TEST_F(ViewSyncTest, SoftJawBoringOrderAndASecondRun)
{
    makeReady();
    // The third step from the part's size to its profile has to follow the boring mode, so the
    // calls are checked as one unbroken run rather than one by one.
    lathe.jawBoring.startJawBoring(JawBoreMode::external, 40, 30, 120, 0);
    const Strings f = functions();
    const Strings order{"clearJawBore",    "setJawBoringMode",  "setWorkpiece",
                        "setBoreDiameter", "setChuckExpansion", "setWorkpieceProfile"};
    // Finds the six calls next to each other in this order; other scripts may come before or after
    // them.
    auto at = std::search(f.begin(), f.end(), order.begin(), order.end());
    ASSERT_NE(at, f.end()) << ::testing::PrintToString(f);
    const auto rest = std::find(at, f.end(), "setChuck2WorkpieceDiameter");
    ASSERT_NE(rest, f.end());
    EXPECT_EQ(*(rest + 1), "setChuckDiameterBoring");
    EXPECT_EQ(viewer.callsOf("setChuckDiameterBoring"),
              (Strings{"if(window.setChuckDiameterBoring) window.setChuckDiameterBoring(250.0)"}));
    // These calls place a normally gripped part and must stay out while the jaws are being bored.
    for (const char* none : {"setGripDiameter", "setChuckOpenness", "setWorkpieceZOffset"})
        EXPECT_TRUE(viewer.callsOf(none).empty()) << none;
    EXPECT_EQ(viewer.callsOf("setJawBoringMode"),
              (Strings{"if(window.setJawBoringMode) window.setJawBoringMode(true)"}));
}

TEST_F(ViewSyncTest, RemovedPartIsSentEmptyOnceAndWholeWhenBack)
{
    makeReady();
    lathe.rig(1).workpieceRemoved = true;
    notify();
    // The second notification finds the empty part already sent and adds nothing.
    notify();
    EXPECT_EQ(viewer.callsOf("setWorkpiece"), (Strings{"window.setWorkpiece(0.0, 0.0, 0.0)"}));
    viewer.take();
    lathe.rig(1).workpieceRemoved = false;
    notify();
    // The size returns without being set again, because removal hides the part and does not change
    // its measurements.
    EXPECT_EQ(viewer.callsOf("setWorkpiece"), (Strings{"window.setWorkpiece(100.0, 200.0, 50.0)"}));
}

TEST_F(ViewSyncTest, TailstockModeAndEngagement)
{
    makeReady();
    lathe.mounting.setTailstockType(TailstockType::tailstock);
    EXPECT_EQ(viewer.callsOf("setTailstockMode"), (Strings{"window.setTailstockMode('tailstock')"}));
    // The second chuck belongs to a sub-spindle, so choosing a plain tailstock hides it.
    EXPECT_EQ(viewer.callsOf("setCan2Visible"),
              (Strings{"if(window.setCan2Visible) window.setCan2Visible(false)"}));
    lathe.mounting.setTailstockAdvanced(true);
    EXPECT_EQ(viewer.callsOf("engageTailstock"), (Strings{"window.engageTailstock(50.00, 14.00)"}));
    // Retracting needs no position; only engaging tells the page where to go.
    lathe.mounting.setTailstockAdvanced(false);
    EXPECT_EQ(viewer.callsOf("retractTailstock"), (Strings{"window.retractTailstock()"}));
}

// --- profile and features -----------------------------------------------------

TEST_F(ViewSyncTest, ProfileIsSentAtMostEvery80MsFromTheLaterState)
{
    makeReady();
    lathe.rig(1).profileVersion += 1;
    notify();
    // Sent at once, because more than 80 ms have passed since the last profile; this send starts
    // the next interval.
    ASSERT_EQ(viewer.callsOf("setWorkpieceProfile").size(), 1u);
    viewer.take();
    clock.advance(core::Milliseconds(20));
    lathe.rig(1).profileVersion += 1;
    notify();
    clock.advance(core::Milliseconds(30));
    lathe.rig(1).profileVersion += 1;
    lathe.rig(1).workpiece().outerProfile = {{0, 20}, {100, 20}};
    notify();
    EXPECT_TRUE(viewer.callsOf("setWorkpieceProfile").empty());
    // 20 + 30 + 29 = 79 ms after the send, so the profile is still held; the next millisecond
    // completes the 80.
    clock.advance(core::Milliseconds(29));
    EXPECT_TRUE(viewer.callsOf("setWorkpieceProfile").empty());
    clock.advance(core::Milliseconds(1));
    // Two changes give one script, built from the part as it is at sending time, so it holds the
    // outline set last.
    EXPECT_EQ(
        viewer.callsOf("setWorkpieceProfile"),
        (Strings{
            R"(if(window.setWorkpieceProfile) window.setWorkpieceProfile({"pts":[{"z":0.0,"r":20.0},{"z":100.0,"r":20.0}],"facedR":-1.0}))"}));
}

TEST_F(ViewSyncTest, ThrottledFeatureListsWaitAndOpenOnesArePolled)
{
    makeReady();
    WorkpieceGeometry& g = lathe.rig(1).workpiece();
    FaceSlot slot;
    slot.width = 4;
    slot.tipAngle = 3;
    slot.points = {{5, 0, 2}, {15, 0, 2}};
    g.faceSlots = {slot};
    // The counter is what tells the sync object about a new list; editing the list alone would go
    // unnoticed until the poll.
    ++g.faceSlotsVersion;
    notify();
    EXPECT_EQ(
        viewer.callsOf("setFaceSlots"),
        (Strings{
            R"(if(window.setFaceSlots) window.setFaceSlots([{"w":4.00,"s":false,"t":3.0,"st":0,"a0":0.00,"a1":0.00,"pts":[[5.0,0.0,2.00],[15.0,0.0,2.00]]}]))"}));
    viewer.take();
    ++g.faceSlotsVersion;
    ++g.rimNotchesVersion;
    clock.advance(core::Milliseconds(10));
    notify();
    EXPECT_TRUE(viewer.callsOf("setFaceSlots").empty()) << "held back inside 65 ms";
    EXPECT_EQ(viewer.callsOf("setRimNotches").size(), 1u) << "rim notches are not throttled";
    clock.advance(core::Milliseconds(60));
    // 10 + 60 = 70 ms have passed since the send, so the change held back earlier goes out with
    // this notification.
    notify();
    EXPECT_EQ(viewer.callsOf("setFaceSlots").size(), 1u);
    // Still open: the 500 ms poll sends it again without a counter change.
    viewer.take();
    clock.advance(core::Milliseconds(500));
    // Slots are sent again without a new counter value while one is open, so growth that is not
    // counted still reaches the page.
    EXPECT_EQ(viewer.callsOf("setFaceSlots").size(), 1u);
}

TEST(ProfilePayloads, MainAndSubSpindleForms)
{
    // The functions append to this text, so it has to be cleared between the cases.
    std::string out;
    WorkpieceGeometry empty;
    empty.outerProfile.clear();
    appendProfileJson(out, empty, -1.0);
    EXPECT_EQ(out, "[]");

    // A part with a bore is sent as a closed outline under "poly" instead of the list of outer
    // points, with the faced radius passed through.
    WorkpieceGeometry bored = WorkpieceGeometry::cylinder(30, 20, 100);
    out.clear();
    appendProfileJson(out, bored, 12.5);
    EXPECT_EQ(out.substr(0, 9), "{\"poly\":[");
    EXPECT_NE(out.find("],\"facedR\":12.5}"), std::string::npos);

    WorkpieceGeometry part;
    part.length = 30;
    part.outerProfile = {{0, 25}, {30, 25}};
    // The bore starts at 12, so the inner line is completed with radius 0 from 0 to 12 and a step
    // up to 10; without these points the solid end would be missing.
    part.innerProfile = {{12, 10}, {30, 10}};
    out.clear();
    appendProfileJson2(out, &part);
    EXPECT_EQ(
        out,
        R"({"outer":[{"z":0.0,"r":25.0},{"z":30.0,"r":25.0}],"inner":[{"z":0.0,"r":0.0},{"z":12.0,"r":0.0},{"z":12.0,"r":10.0},{"z":30.0,"r":10.0}]})");

    // A bore that begins at 0 needs no such points and is sent as it stands.
    part.innerProfile = {{0, 5}, {30, 5}};
    out.clear();
    appendProfileJson2(out, &part);
    EXPECT_NE(out.find(R"("inner":[{"z":0.0,"r":5.0},{"z":30.0,"r":5.0}]})"), std::string::npos) << out;
    out.clear();
    // A missing part is allowed and gives an empty list.
    appendProfileJson2(out, nullptr);
    EXPECT_EQ(out, "[]");
}

// --- page actions ----------------------------------------------------------------

TEST_F(ViewSyncTest, DoorsOpenedOnThePageAreNotSentBack)
{
    lathe.mounting.setTailstockType(TailstockType::subSpindle);
    makeReady();
    // The page has already moved its doors, so the machine takes the new state and no script goes
    // back.
    sync->onPageDoors(false);
    EXPECT_FALSE(lathe.guards().doorsOpen());
    EXPECT_TRUE(viewer.callsOf("closeDoors").empty());
    // The same change made on the machine side does have to reach the page.
    lathe.guarding.setDoorsOpen(true);
    EXPECT_EQ(viewer.callsOf("openDoors").size(), 1u);
}

TEST_F(ViewSyncTest, PageReportsOutsideTheirRangeAreRefused)
{
    makeReady();
    const double before = lathe.subSpindleSide().chuckFaceGap();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and both infinities are listed apart from finite values because a simple upper or lower
    // limit can let NaN through. Zero is refused for a gap but accepted for the height further
    // down.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 0.0, -5.0, 1e300, 10000.5})
        EXPECT_FALSE(sync->onPageChuckGap(bad)) << bad;
    // A refused report must leave the stored gap exactly as it was.
    EXPECT_EQ(lathe.subSpindleSide().chuckFaceGap(), before);
    EXPECT_TRUE(sync->onPageChuckGap(3050.0));
    EXPECT_EQ(lathe.subSpindleSide().chuckFaceGap(), 3050.0);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -1.0, 4000.5, 1e300})
        EXPECT_FALSE(LatheViewSync::acceptHudHeight(bad)) << bad;
    EXPECT_EQ(LatheViewSync::acceptHudHeight(64.0), 64.0);
    EXPECT_EQ(LatheViewSync::acceptHudHeight(0.0), 0.0);
}

TEST_F(ViewSyncTest, NothingIsSentWithoutViewerOrAfterUnbind)
{
    // Binding is put off so that the viewer can be taken away first.
    make(false);
    viewer.exists = false;
    sync->bind();
    lathe.spindle.isRotating = true;
    lathe.spindle.setSpindleSpeed(900);
    clock.advance(core::Milliseconds(1000));
    EXPECT_TRUE(viewer.scripts.empty());
    // The change made without a viewer is not sent by the next run, only by a re-send.
    viewer.exists = true;
    // The speed counts as handled although it was lost, so an ordinary run sees no difference.
    sync->syncChannel1Machine();
    EXPECT_TRUE(viewer.callsOf("setSpindleSpeed").empty());
    sync->onPageLoaded();
    EXPECT_EQ(viewer.callsOf("setSpindleSpeed"), (Strings{"window.setSpindleSpeed(900)"}));
    // After this, a change on the lathe, a direct call and the passing of time must all stay
    // without effect on the viewer.
    sync->unbind();
    viewer.take();
    lathe.mounting.setWorkpiece(50, 100);
    sync->syncTurret(1);
    clock.advance(core::Milliseconds(1000));
    EXPECT_TRUE(viewer.scripts.empty());
}

}  // namespace

// A page that loads while the program's tool change waits for the retract's
// end is shown the tool on the turret now; the change still comes at the end
// of the move, with the tool the program called.
TEST_F(ViewSyncTest, APageLoadShowsTheMachinesToolAndLeavesAWaitingToolChange)
{
    lathe.toolTable.turret(1).installTool(1, tool(1, ToolType::turning, ""));
    lathe.toolTable.turret(1).installTool(2, tool(2, ToolType::turning, ""));
    lathe.tooling.selectTool(1, 1);
    make();
    // While a capture is open, choosing a tool only stores it in toolOnArrival; the turret keeps
    // its current tool.
    lathe.captures.beginCapture(1);
    lathe.rig(1).capture.target = Point3{200.0, 0.0, 100.0};
    lathe.tooling.selectTool(1, 2);
    ASSERT_EQ(lathe.rig(1).capture.toolOnArrival, 2);
    viewer.take();
    sync->onPageLoaded();
    // The page is told about tool 1, the one on the turret, and not the stored tool 2.
    EXPECT_EQ(viewer.callsOf("selectTool"), (Strings{"window.selectTool(1)"}));
    EXPECT_EQ(viewer.selectedTool, 1);
    EXPECT_EQ(lathe.rig(1).capture.toolOnArrival, 2) << "the program's change still waits";
    EXPECT_EQ(lathe.toolTable.turret(1).currentToolNumber(), 1);
    // Stands for the end of the retract here: it applies the stored tool, which shows that the
    // page load did not lose it.
    lathe.tooling.selectWaitingTool(1);
    EXPECT_EQ(lathe.toolTable.turret(1).currentToolNumber(), 2);
}

// The page reports its model's gap between the chucks once the model is
// built: a program running then keeps channel 2's frame until it ends.
TEST_F(ViewSyncTest, AChuckGapReportedDuringAProgramIsTakenAtItsEnd)
{
    make();
    const double before = lathe.subSpindleSide().chuckFaceGap();
    // If the gap were already 1300, the later checks could not tell a held value from an applied
    // one.
    ASSERT_NE(before, 1300.0);
    programRunning = true;
    // True means the report was accepted, although it is only held while the program runs.
    EXPECT_TRUE(sync->onPageChuckGap(1300.0));
    // A refused value must not replace the 1300 being held.
    EXPECT_FALSE(sync->onPageChuckGap(-5.0));
    // The flag still says a program is running, so this call must neither apply nor drop the held
    // gap.
    sync->onProgramEnded();
    EXPECT_EQ(lathe.subSpindleSide().chuckFaceGap(), before) << "still running";
    programRunning = false;
    sync->onProgramEnded();
    EXPECT_EQ(lathe.subSpindleSide().chuckFaceGap(), 1300.0);
    // With no program running the gap is applied at once, and the next end of program must not
    // bring 1300 back.
    sync->onPageChuckGap(3050.0);
    sync->onProgramEnded();
    EXPECT_EQ(lathe.subSpindleSide().chuckFaceGap(), 3050.0) << "nothing held any more";
}

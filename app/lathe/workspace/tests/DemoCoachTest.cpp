// The guided demo on a manual clock: loading it saves it as a project, the
// two hints come at their times, a coached run ends with the tracker's last
// step and the notifications prompt, and a plain project load is shown and
// saved without hints.

#include "app/lathe/workspace/DemoCoach.h"
#include "app/cnc/panel/DemoOffer.h"
#include "app/cnc/panel/DemoRunTracker.h"
#include "app/core/base/Log.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "tests/support/TempPreferences.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::workspace;
using namespace dorvilex::cnc;

namespace {

struct DemoCoachTest : ::testing::Test {
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    LatheState state{clock};
    ProgramRunner runner{clock};
    cnc::DemoRunTracker tracker{"lathe", prefs.store(), clock};
    std::vector<std::string> toasts;
    std::vector<std::string> scripts;
    std::vector<std::string> savedProjects;
    int shown = 0, saves = 0, overviews = 0, prompts = 0;
    bool open = true;
    std::unique_ptr<DemoCoach> coach;
    core::Subscription onState, onRunner;

    void SetUp() override
    {
        runner.attach(state);
        DemoCoach::Hooks h;
        h.isOpen = [this] { return open; };
        h.showStatePrograms = [this] { ++shown; };
        h.saveState = [this] { ++saves; };
        h.toast = [this](const std::string& m, core::Milliseconds d) {
            toasts.push_back(m + "/" + std::to_string(d.count()));
        };
        h.showOverview = [this] { ++overviews; };
        h.pageScript = [this](const std::string& s) { scripts.push_back(s); };
        h.offerNotifications = [this] { ++prompts; };
        h.saveFullProject = [this](const std::string& description, LatheState&, const std::string& name) {
            savedProjects.push_back(name + "|" + description);
            return true;
        };
        h.demoDescription = [](bool five) { return std::string(five ? "five" : "two"); };
        h.translate = [](const std::string& key) { return key == "ui.demo_nameLathe" ? "Demo tornio" : key; };
        coach = std::make_unique<DemoCoach>(state, runner, tracker, clock, h);
        onState = core::Subscription(state, [this] { coach->onLatheStateChanged(); });
        onRunner = core::Subscription(runner, [this] { coach->onRunnerChanged(); });
        state.guarding.setMainPower(true);
    }
    // MEM as the workspace does it: the editors into the runner, then the coach.
    void mem()
    {
        runner.load(state.programText(1), state.programText(2));
        coach->onMemChosen();
    }
    void cycleStart()
    {
        coach->onCycleStart();
        runner.start();
    }
    void runToTheEnd()
    {
        for (int i = 0; i < 200'000 && runner.state() == ExecutionState::running; ++i)
            clock.advance(core::Milliseconds(20));
    }
};

TEST_F(DemoCoachTest, ACoachedDemoRunGoesFromLoadToTheNotificationsPrompt)
{
    cnc::DemoResumeMarker::save(prefs.store(), "lathe", cnc::DemoStep::memoria, clock.now());
    coach->loadDemo();
    EXPECT_EQ(savedProjects, (std::vector<std::string>{"Demo KWL 2AX|two"}));
    EXPECT_EQ(coach->stage(), DemoCoachStage::mem);
    EXPECT_EQ(coach->demoLoads(), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(overviews, 1);
    EXPECT_EQ(saves, 0) << "a demo load is not saved as the workspace state";
    EXPECT_EQ(scripts, (std::vector<std::string>{"window.setCameraFrame && window.setCameraFrame('both')"}));
    EXPECT_EQ(tracker.step(), cnc::DemoStep::caricata);
    EXPECT_EQ(toasts, (std::vector<std::string>{"ui.demo_loaded/3000"}));

    clock.advance(DemoCoach::kMemHintDelay - core::Milliseconds(1));
    EXPECT_EQ(toasts.size(), 1u);
    clock.advance(core::Milliseconds(1));
    EXPECT_EQ(toasts.back(), "ui.demo_hintMem/4000");

    // A short program in place of the demo's, so that the run ends soon.
    state.setProgramText(1, "G0 X60 Z5\nG0 X70 Z10\nM30");
    mem();
    EXPECT_EQ(coach->stage(), DemoCoachStage::start);
    EXPECT_EQ(tracker.step(), cnc::DemoStep::memoria);
    clock.advance(DemoCoach::kStartHintDelay);
    EXPECT_EQ(toasts.back(), "ui.demo_hintStart/4000");

    cycleStart();
    EXPECT_EQ(coach->stage(), DemoCoachStage::none);
    EXPECT_TRUE(coach->runArmed());
    EXPECT_EQ(tracker.step(), cnc::DemoStep::avviata);
    runToTheEnd();
    for (const auto& a : state.status.alarms())
        ADD_FAILURE() << a.toDisplayString();
    ASSERT_EQ(runner.state(), ExecutionState::completed);
    EXPECT_FALSE(coach->runArmed());
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(tracker.step(), cnc::DemoStep::finita);
    EXPECT_FALSE(prefs.store().contains(QString::fromStdString(cnc::DemoResumeMarker::key("lathe"))));

    // A second run of the same programs is not coached.
    runner.load(state.programText(1), state.programText(2));
    runner.start();
    runToTheEnd();
    EXPECT_EQ(prompts, 1);
}

TEST_F(DemoCoachTest, MemWithinTheFirstHintsDelayKeepsThatHintBack)
{
    coach->loadDemo();
    clock.advance(core::Milliseconds(900));
    mem();
    clock.advance(DemoCoach::kMemHintDelay);
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "ui.demo_hintMem/4000"), 0);
    EXPECT_EQ(toasts.back(), "ui.demo_hintStart/4000");
    // Cycle start within the second delay keeps the second hint back too.
    coach->loadDemo();
    mem();
    clock.advance(core::Milliseconds(600));
    cycleStart();
    toasts.clear();
    clock.advance(DemoCoach::kStartHintDelay);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(DemoCoachTest, AProjectIsShownAndSavedWithoutHintsAndOnlyWhenTheRevisionRises)
{
    state.config.setSetupName(std::string("Albero O0042"));
    state.config.markSetupChanged();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(coach->stage(), DemoCoachStage::none);
    state.setProgramText(1, "G0 X1");  // a notification without a new set-up
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(saves, 1);

    // A project named like a demo is coached as one, the translated name too.
    for (const char* name : {"Demo SINUMERIK", "Demo tornio"}) {
        state.config.setSetupName(std::string(name));
        state.config.markSetupChanged();
        EXPECT_EQ(coach->stage(), DemoCoachStage::mem) << name;
        EXPECT_EQ(saves, 1) << name;
    }
    EXPECT_FALSE(isDemoProjectName("Demo", "Demo tornio"));
    EXPECT_FALSE(isDemoProjectName("", ""));
    EXPECT_TRUE(isDemoProjectName("Demo OKUMA OSP", ""));
    EXPECT_TRUE(isDemoProjectName("Demo HEIDENHAIN DIN PLUS", ""));
}

TEST_F(DemoCoachTest, ADemoLoadedWhileAProgramRunsResetsTheRunFirst)
{
    loadDemo(state, false, false);
    runner.load(state.programText(1), "");
    runner.start();
    clock.advance(core::Milliseconds(200));
    ASSERT_EQ(runner.state(), ExecutionState::running);
    coach->loadDemo();
    EXPECT_NE(runner.state(), ExecutionState::running);
    EXPECT_EQ(coach->stage(), DemoCoachStage::mem);

    // After closing nothing more is shown.
    coach->close();
    toasts.clear();
    clock.advance(DemoCoach::kMemHintDelay);
    EXPECT_TRUE(toasts.empty());
    state.config.markSetupChanged();
    EXPECT_EQ(coach->demoLoads(), 2);
}

TEST_F(DemoCoachTest, AFiveAxisMachineGetsTheFiveAxisDemoAndAFailedSaveKeepsIt)
{
    state.mounting.setTailstockType(TailstockType::subSpindle);
    onState.reset();
    onRunner.reset();
    coach = nullptr;
    DemoCoach::Hooks h;
    h.saveFullProject = [this](const std::string&, LatheState&, const std::string& name) {
        savedProjects.push_back(name);
        return false;
    };
    DemoCoach failing(state, runner, tracker, clock, h);
    failing.loadDemo();
    EXPECT_EQ(savedProjects, (std::vector<std::string>{"Demo KWL 5AX"}));
    EXPECT_EQ(state.setupName(), std::optional<std::string>("Demo KWL 5AX"));
    EXPECT_FALSE(state.programText(2).empty());
}

TEST(DemoOffer, LaterThreeTimesNeverAndYesEndTheOffer)
{
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    core::PreferencesStore& store = prefs.store();
    EXPECT_EQ(demoOfferKey("lathe"), "demo_offer_lathe_v1");
    EXPECT_TRUE(canOfferDemo(store, "lathe"));
    for (int i = 1; i <= 3; ++i) {
        recordDemoOfferAnswer(store, "lathe", cnc::DemoOfferAnswer::later);
        EXPECT_EQ(store.getString("demo_offer_lathe_v1"), QString::number(i));
        EXPECT_EQ(canOfferDemo(store, "lathe"), i < 3) << i << " later answers";
    }
    EXPECT_TRUE(canOfferDemo(store, "milling")) << "each machine has its own answers";
    // Stored texts as another version or a hand edit may leave them.
    const struct {
        const char* stored;
        bool offered;
    } rows[] = {{"", true},   {"  ", true},  {"2", true},      {"x", true},    {"-4", true},
                {"3", false}, {"12", false}, {"never", false}, {"done", false}};
    for (const auto& r : rows) {
        store.setString("demo_offer_lathe_v1", r.stored);
        EXPECT_EQ(canOfferDemo(store, "lathe"), r.offered) << '"' << r.stored << '"';
    }
    store.setString("demo_offer_lathe_v1", "x");
    recordDemoOfferAnswer(store, "lathe", cnc::DemoOfferAnswer::later);
    EXPECT_EQ(store.getString("demo_offer_lathe_v1"), "1") << "an unreadable count starts again";
    recordDemoOfferAnswer(store, "lathe", cnc::DemoOfferAnswer::yes);
    EXPECT_EQ(store.getString("demo_offer_lathe_v1"), "done");
    recordDemoOfferAnswer(store, "milling", cnc::DemoOfferAnswer::never);
    EXPECT_EQ(store.getString("demo_offer_milling_v1"), "never");
}

// The tracker's events as the analytics sink receives them.
struct DemoRunTrackerTest : ::testing::Test {
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    cnc::DemoRunTracker tracker{"lathe", prefs.store(), clock};
    std::vector<std::string> events;
    void SetUp() override
    {
        tracker.setOnEvent([this](const std::string& e, const nlohmann::ordered_json& extra) {
            events.push_back(extra.empty() ? e : e + " " + extra.dump());
        });
    }
    std::optional<QString> marker()
    {
        return prefs.store().getString(QString::fromStdString(cnc::DemoResumeMarker::key("lathe")));
    }
};

TEST_F(DemoRunTrackerTest, StepsGoForwardOnlyAndAFinishedRunLeavesNoMarker)
{
    tracker.quit(10, 20);
    EXPECT_TRUE(events.empty()) << "a demo never started sends no quit";
    EXPECT_FALSE(marker());
    cnc::DemoResumeMarker::save(prefs.store(), "lathe", cnc::DemoStep::memoria, clock.now());
    tracker.start();
    tracker.advance(cnc::DemoStep::avviata);
    tracker.advance(cnc::DemoStep::memoria);
    tracker.markRunning();
    clock.advance(core::Milliseconds(61'900));
    tracker.finish(120);
    tracker.quit(120, 120);
    EXPECT_EQ(events, (std::vector<std::string>{"started", "running",
                                                R"(completed {"seconds":61,"lines_total":120})"}));
    EXPECT_FALSE(marker()) << "the finished demo removes the older marker";
}

TEST_F(DemoRunTrackerTest, ADemoIsUnderWayFromItsStartUntilItFinishesIsLeftOrGoes)
{
    EXPECT_FALSE(cnc::DemoRunTracker::anyUnderWay());
    tracker.start();
    EXPECT_TRUE(cnc::DemoRunTracker::anyUnderWay());
    tracker.finish(12);
    EXPECT_FALSE(cnc::DemoRunTracker::anyUnderWay());
    tracker.start();
    tracker.quit(3, 12);
    EXPECT_FALSE(cnc::DemoRunTracker::anyUnderWay());
    {
        cnc::DemoRunTracker mill{"mill", prefs.store(), clock};
        tracker.start();
        mill.start();
        tracker.finish(12);
        EXPECT_TRUE(cnc::DemoRunTracker::anyUnderWay()) << "the mill's demo still runs";
    }
    EXPECT_FALSE(cnc::DemoRunTracker::anyUnderWay()) << "a screen that goes ends its demo";
}

TEST_F(DemoRunTrackerTest, QuittingAnUnfinishedRunKeepsTheStepReachedAndSendsItsShare)
{
    const struct {
        int done, total;
        int percent;
    } rows[]
        = {{30, 120, 25}, {1, 3, 33}, {2, 3, 67}, {200, 120, 100}, {0, 120, 0}, {-5, 120, 0}, {30, 0, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(demoPercent(r.done, r.total), r.percent) << r.done << "/" << r.total;

    tracker.start();
    tracker.advance(cnc::DemoStep::memoria);
    clock.advance(core::Milliseconds(12'500));
    tracker.quit(30, 120);
    EXPECT_EQ(events.back(),
              R"(quit {"step":"memory","seconds":12,"percent":25,"lines_done":30,"lines_total":120})");
    EXPECT_EQ(marker(), std::optional<QString>("memory|2026-01-01T12:00:12.500|0"));
    EXPECT_FALSE(tracker.step());
    events.clear();
    tracker.quit(30, 120);
    EXPECT_TRUE(events.empty()) << "one quit for one run";
}

TEST(DemoResumeMarkerTest, TextsAsStoredOrHandEdited)
{
    const struct {
        const char* text;
        std::optional<cnc::DemoStep> step;
        int count;
    } rows[] = {
        {"memory|2025-01-31T10:15:00.000|0", cnc::DemoStep::memoria, 0},
        {"running|2025-01-31T10:15:00|1", cnc::DemoStep::avviata, 1},
        {"started|2025-01-31T10:15:00.000", cnc::DemoStep::caricata, 0},
        {"completed|2025-01-31T10:15:00.000|x", cnc::DemoStep::finita, 0},
        {"memoria|2025-01-31T10:15:00.000|0", std::nullopt, 0},
        {"memory|yesterday|0", std::nullopt, 0},
        {"memory", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const auto& r : rows) {
        const auto m = cnc::DemoResumeMarker::parse(QString::fromLatin1(r.text));
        ASSERT_EQ(m.has_value(), r.step.has_value()) << r.text;
        if (!m)
            continue;
        EXPECT_EQ(m->step, *r.step) << r.text;
        EXPECT_EQ(m->resumeCount, r.count) << r.text;
        EXPECT_EQ(m->time, QDateTime(QDate(2025, 1, 31), QTime(10, 15))) << r.text;
    }
    const auto m = cnc::DemoResumeMarker::parse("running|2025-01-31T10:15:00.000|1");
    EXPECT_EQ(m->next().text(), "running|2025-01-31T10:15:00.000|2");
}

TEST(DemoResumeMarkerTest, AResumeIsDueForAFreshUnfinishedDemoOfferedLessThanTwice)
{
    core::ManualScheduler clock;  // 2026-01-01 12:00
    dorvilex::testing::TempPreferences prefs{clock};
    core::PreferencesStore& store = prefs.store();
    EXPECT_FALSE(demoResumeDue(store, "lathe", clock.now()));
    const struct {
        const char* stored;
        bool due;
    } rows[] = {
        {"memory|2026-01-01T11:00:00.000|0", true},
        {"started|2025-12-18T12:00:00.000|1", true},  // 14 days to the minute
        {"started|2025-12-18T11:59:00.000|0", false},  // older
        {"running|2026-02-01T12:00:00.000|0", true},  // ahead of the clock counts as fresh
        {"memory|2026-01-01T11:00:00.000|2", false},
        {"completed|2026-01-01T11:00:00.000|0", false},
        {"garbage", false},
    };
    for (const auto& r : rows) {
        store.setString("demo_ripresa_lathe_v1", r.stored);
        EXPECT_EQ(demoResumeDue(store, "lathe", clock.now()).has_value(), r.due) << r.stored;
        EXPECT_FALSE(demoResumeDue(store, "milling", clock.now())) << "each machine has its own marker";
    }
    // Two offers and no more.
    store.setString("demo_ripresa_lathe_v1", "memory|2026-01-01T11:00:00.000|0");
    for (int offer = 0; offer < 2; ++offer) {
        const auto due = demoResumeDue(store, "lathe", clock.now());
        ASSERT_TRUE(due) << offer;
        saveNextDemoResumeMarker(store, "lathe", *due);
    }
    EXPECT_EQ(store.getString("demo_ripresa_lathe_v1"), "memory|2026-01-01T11:00:00.000|2");
    EXPECT_FALSE(demoResumeDue(store, "lathe", clock.now()));
    clearDemoResumeMarker(store, "lathe");
    EXPECT_FALSE(store.contains("demo_ripresa_lathe_v1"));
}

TEST(DemoEvents, TheActionCarriesScreenMachineAndTheExtrasInOrder)
{
    std::vector<std::string> sent;
    const cnc::DemoEventSink sink = [&](const nlohmann::ordered_json& p) { sent.push_back(p.dump()); };
    trackDemoEvent(sink, "lathe", "resume_offered", {{"step", "memory"}});
    trackDemoEvent(sink, "milling", "offered");
    trackDemoEvent([](const nlohmann::ordered_json&) { throw std::runtime_error("offline"); }, "lathe",
                   "never");
    trackDemoEvent({}, "lathe", "later");
    EXPECT_EQ(sent,
              (std::vector<std::string>{
                  R"({"screen":"demo","action":"demo_resume_offered","machine":"lathe","step":"memory"})",
                  R"({"screen":"demo","action":"demo_offered","machine":"milling"})"}));
}

}  // namespace

// The milling guided demo: the offer and its answers, the resume of an
// unfinished run, the coach's hints, the run's analytics and the seeding of
// the demo programs into the program folders.

#include "app/core/base/Scheduler.h"
#include "app/milling/view_sync/MillingDemoFlow.h"
#include "tests/support/TempPreferences.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::milling;
using Json = nlohmann::ordered_json;

namespace {

// Runs the flow on a manual clock and temporary preferences, with hooks that count, record or
// return a prepared value. The flow is declared last and so destroyed first, while the members its
// hooks reach through this still exist.
struct DemoFixture : ::testing::Test {
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    std::vector<std::string> events;  // the analytics actions
    std::vector<std::string> toasts;
    std::optional<cnc::DemoOfferAnswer> answer;
    bool resumeAnswer = false;
    int offers = 0, resumes = 0, starts = 0, notifications = 0;
    bool shown = true;
    std::unique_ptr<MillingDemoFlow> flow;

    DemoFixture() { make(); }

    // A second call stands for reopening the screen: the flow is new, but preferences, clock and
    // recorded events carry over.
    void make()
    {
        MillingDemoFlow::Hooks hooks;
        hooks.isShown = [this] { return shown; };
        // Answers at once, inside the hook, so the flow has its result before showOffer returns.
        // An unset answer is passed on as an empty optional.
        hooks.showOffer = [this](auto done) {
            ++offers;
            done(answer);
        };
        hooks.showResume = [this](cnc::DemoStep, auto done) {
            ++resumes;
            done(resumeAnswer);
        };
        hooks.startDemo = [this] { ++starts; };
        hooks.toast = [this](const std::string& key, core::Milliseconds ms, core::MessageKind) {
            toasts.push_back(key + "/" + std::to_string(ms.count()));
        };
        hooks.offerNotifications = [this] { ++notifications; };
        flow = std::make_unique<MillingDemoFlow>(
            prefs.store(), clock,
            [this](const Json& p) {
                events.push_back(p["action"].get<std::string>());
                EXPECT_EQ(p["machine"], "milling");
                EXPECT_EQ(p["screen"], "demo");
            },
            hooks);
    }
    std::optional<QString> pref(const char* key) { return prefs.store().getString(QString::fromLatin1(key)); }
    void setMarker(const QString& text)
    {
        // The marker has three parts divided by bars: a state, an ISO time and the number of
        // resume offers made so far.
        prefs.store().setString(QStringLiteral("demo_ripresa_milling_v1"), text);
    }
    QString iso(int daysAgo) const { return clock.now().addDays(-daysAgo).toString(Qt::ISODateWithMs); }
};

TEST_F(DemoFixture, TheOfferComesAfter900MsAndLaterIsAcceptedThreeTimes)
{
    struct Row {
        const char* stored;
        cnc::DemoOfferAnswer answer;
        bool offered;
        const char* after;
    };
    // Each row leads from a stored value through one answer to the value kept afterwards. "2" with
    // later becomes "3", and at "3" the offer stops; an unreadable "x" still gets one. The "never"
    // row prepares a yes, so an unwanted offer would also show up as a start.
    for (const Row& r :
         {Row{"", cnc::DemoOfferAnswer::later, true, "1"}, Row{"2", cnc::DemoOfferAnswer::later, true, "3"},
          Row{"3", cnc::DemoOfferAnswer::later, false, "3"},
          Row{"1", cnc::DemoOfferAnswer::never, true, "never"},
          Row{"never", cnc::DemoOfferAnswer::yes, false, "never"},
          Row{"x", cnc::DemoOfferAnswer::yes, true, "done"}}) {
        SCOPED_TRACE(r.stored);
        prefs.store().setString(QStringLiteral("demo_offer_milling_v1"), QString::fromLatin1(r.stored));
        offers = starts = 0;
        events.clear();
        answer = r.answer;
        flow->scheduleOffer();
        // One millisecond short of the delay nothing may show, and the next one brings the offer,
        // which pins the 900 ms exactly.
        clock.advance(core::Milliseconds(899));
        EXPECT_EQ(offers, 0);
        clock.advance(core::Milliseconds(1));
        EXPECT_EQ(offers, r.offered ? 1 : 0);
        EXPECT_EQ(pref("demo_offer_milling_v1"), QString::fromLatin1(r.after));
        EXPECT_EQ(starts, r.answer == cnc::DemoOfferAnswer::yes && r.offered ? 1 : 0);
        if (r.offered) {
            EXPECT_EQ(events.at(0), "demo_offered");
        }
    }
}

TEST_F(DemoFixture, AnUnfinishedRunIsOfferedForTwoWeeksAndAtMostTwice)
{
    struct Row {
        QString marker;
        bool offered;
        const char* stored;  // the marker's count afterwards
    };
    // Only the second row qualifies: the first is 15 days old, the third has used both offers and
    // the fourth is completed. Offering raises the count from 1 to 2, and the other rows keep
    // theirs.
    const std::vector<Row> rows{{"memory|" + iso(15) + "|0", false, "|0"},
                                {"running|" + iso(0) + "|1", true, "|2"},
                                {"running|" + iso(0) + "|2", false, "|2"},
                                {"completed|" + iso(0) + "|0", false, "|0"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.marker.toStdString());
        setMarker(r.marker);
        resumes = starts = 0;
        resumeAnswer = true;
        // With no answer prepared, a normal offer shown in place of the resume cannot start the
        // demo, so starts counts resumes alone.
        answer.reset();
        flow->offer();
        EXPECT_EQ(resumes, r.offered ? 1 : 0);
        EXPECT_EQ(starts, r.offered ? 1 : 0);
        EXPECT_TRUE(pref("demo_ripresa_milling_v1")->endsWith(QString::fromLatin1(r.stored)));
    }
    // The events are not cleared between rows, so one of each means that a single row reported
    // them.
    EXPECT_EQ(std::count(events.begin(), events.end(), "demo_resume_offered"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "demo_resume_yes"), 1);
}

TEST_F(DemoFixture, TheCoachLeadsFromMemToCycleStartAndTheCompletedRunClearsTheMarker)
{
    flow->onDemoLoaded();
    EXPECT_EQ(flow->coach(), MillingDemoCoach::mem);
    EXPECT_EQ(toasts, std::vector<std::string>{"ui.demo_loaded/3000"});
    clock.advance(core::Milliseconds(1800));
    EXPECT_EQ(toasts.back(), "ui.demo_hintMem/4000");
    // onMemory(true) leaves the coach where it is; the call with false moves it on to the start
    // key.
    flow->onMemory(true);
    EXPECT_EQ(flow->coach(), MillingDemoCoach::mem);
    flow->onMemory(false);
    EXPECT_EQ(flow->coach(), MillingDemoCoach::start);
    clock.advance(core::Milliseconds(1200));
    EXPECT_EQ(toasts.back(), "ui.demo_hintStart/4000");
    flow->onCycleStart();
    EXPECT_EQ(flow->coach(), MillingDemoCoach::none);
    EXPECT_TRUE(flow->watchingCompletion());
    // Reports a count of program ends of 0 first, so that the later 1 is seen as an end within
    // this run.
    flow->onRunnerState(false, 0, 20);
    clock.advance(core::Milliseconds(5000));
    // M30 rewinds the runner: its count of program ends tells the run is over.
    flow->onRunnerState(false, 1, 20);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"demo_started", "demo_memory", "demo_running", "demo_completed"}));
    EXPECT_FALSE(pref("demo_ripresa_milling_v1").has_value());
    // A second completion is not reported.
    flow->onRunnerState(true, 1, 20);
    EXPECT_EQ(notifications, 1);
}

TEST_F(DemoFixture, ClosingMidRunLeavesTheMarkerAndNoHintOutlivesTheScreen)
{
    flow->onDemoLoaded();
    flow->onMemory(false);
    flow->close(5, 20);
    EXPECT_EQ(events.back(), "demo_quit");
    EXPECT_TRUE(pref("demo_ripresa_milling_v1")->startsWith(QStringLiteral("memory|")));
    // The offer is still pending when the flow is destroyed. The 10 seconds reach past its 900 ms
    // and both hint delays, so a timer that outlived the flow would show in toasts or offers.
    flow->scheduleOffer();
    flow.reset();
    clock.advance(core::Milliseconds(10000));
    EXPECT_EQ(toasts, std::vector<std::string>{"ui.demo_loaded/3000"});
    EXPECT_EQ(offers, 0);

    // A hint that was due when the screen went is not shown either.
    make();
    flow->onDemoLoaded();
    shown = false;
    clock.advance(core::Milliseconds(2000));
    // These are the loaded toasts of the two flows; a hint would be the third.
    EXPECT_EQ(toasts.size(), 2u);
}

struct SeedFixture : ::testing::Test {
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    std::vector<std::string> removed, saved;
    bool saveOk = true;
    MillingDemoStore store{
        [this](const std::string& tag, const std::string& folder) { removed.push_back(folder + ":" + tag); },
        [this](const std::string& name, const std::string& code, const std::string& folder, const Json& state,
               const std::string& description) {
            // Recorded before the result is returned, so a failed save appears here too. The code
            // is cut to five characters: "%O1015" gives "%O101".
            saved.push_back(folder + ":" + name + ":" + description + ":" + code.substr(0, 5) + ":"
                            + state.value("k", ""));
            return saveOk;
        },
        [](const std::string& asset, std::string& error) -> std::optional<std::string> {
            if (asset.find("pal") != std::string::npos) {
                error = "missing";
                return std::nullopt;
            }
            return "%O1015\nM30\n";
        },
        [](const std::string&) {
            return Json{{"k", "setup"}};
        },
        [](std::string_view key) {
            return key == "ui.demo_nameMill" ? std::string("Demo fresa") : std::string(key);
        }};
};

TEST_F(SeedFixture, EachControlGetsItsDialectsDemoOnceInItsOwnFolder)
{
    // The brand is trimmed and put in capitals, so the second call, with the plain spelling, finds
    // the same mark and saves nothing. Removal uses the tag without a version; the saved
    // description carries v2, matching the stored 2.
    EXPECT_TRUE(
        seedMillingDemoForControl(prefs.store(), store, " Fanuc ", "0i-MF", cnc::EngineDialect::fanuc));
    EXPECT_EQ(removed, std::vector<std::string>{"FANUC/0i-MF:Dorvilex demo O1015"});
    EXPECT_EQ(saved, std::vector<std::string>{"FANUC/0i-MF:Demo fresa:Dorvilex demo O1015 v2:%O101:setup"});
    EXPECT_EQ(prefs.store().getInt(QStringLiteral("demo_seed_milling_FANUC/0i-MF_O1015")), 2);
    EXPECT_FALSE(
        seedMillingDemoForControl(prefs.store(), store, "FANUC", "0i-MF", cnc::EngineDialect::fanuc));
    EXPECT_EQ(saved.size(), 1u);

    EXPECT_TRUE(
        seedMillingDemoForControl(prefs.store(), store, "Siemens", "840D sl", cnc::EngineDialect::siemens));
    EXPECT_EQ(saved.back().substr(0, 34), "SIEMENS/840D sl:Demo SINUMERIK:Dor");
    // The maker's own brand, a missing brand and a blank control get no demo; the count of 2 after
    // the loop proves that nothing was saved.
    for (const auto& [brand, control] :
         std::vector<std::pair<const char*, const char*>>{{"Vexmor", "KWM"}, {"", "0i"}, {"Haas", "  "}})
        EXPECT_FALSE(
            seedMillingDemoForControl(prefs.store(), store, brand, control, cnc::EngineDialect::fanuc));
    EXPECT_EQ(saved.size(), 2u);
}

TEST_F(SeedFixture, AFailedSaveOrAMissingAssetIsRetriedNextTime)
{
    saveOk = false;
    EXPECT_FALSE(seedMillingDemoForControl(prefs.store(), store, "Haas", "NGC", cnc::EngineDialect::fanuc));
    // No mark is stored after a failed save, which is what lets the last call of this test succeed
    // for the same pair.
    EXPECT_FALSE(prefs.store().getInt(QStringLiteral("demo_seed_milling_HAAS/NGC_O1015")).has_value());
    EXPECT_FALSE(seedMillingDemoForControl(prefs.store(), store, "Heller", "PAL", cnc::EngineDialect::pal));
    saveOk = true;
    EXPECT_TRUE(seedMillingDemoForControl(prefs.store(), store, "Haas", "NGC", cnc::EngineDialect::fanuc));
}

TEST(MillingStorageKey, BrandAndControlOrTheMakersFolder)
{
    // The slash and the star in the control become underscores. The maker's brand, or none, leads
    // to the maker's folder, where the last argument picks 3AX or 5AX; with no brand the given
    // control is dropped.
    EXPECT_EQ(millingStorageKey("fanuc", " 31i/B* ", false), "FANUC/31i_B_");
    EXPECT_EQ(millingStorageKey("VEXMOR", "KWM", false), "VEXMOR/KWM 3AX");
    EXPECT_EQ(millingStorageKey("", "0i", true), "VEXMOR/KWM 5AX");
    // Applied twice to show that a cleaned name passes through unchanged.
    EXPECT_EQ(sanitizeMillingFileName(sanitizeMillingFileName(" a<b>c:d ")), "a_b_c_d");
}

}  // namespace

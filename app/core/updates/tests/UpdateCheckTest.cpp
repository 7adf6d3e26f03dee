#include "app/core/updates/UpdateCheck.h"

#include "app/core/backend/BackendConfig.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/backend/tests/PointedStandIn.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/hardware/HardwareCheck.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex::core;
using dorvilex::testing::PointedStandIn;
using dorvilex::testing::waitUntil;
using dorvilex::tools::StandInReply;
using dorvilex::tools::StandInRequest;
using Json = nlohmann::ordered_json;

namespace {

constexpr char kPath[] = "/api/v1/app/check-update";
constexpr std::int64_t kMin = 60'000;

struct UpdateFixture : ::testing::Test {
    QTemporaryDir dir;
    ManualScheduler clock;
    PreferencesStore store{dir.filePath("prefs.json"), clock};
    PointedStandIn standIn;
    HttpClient http{clock};
    UpdateNotifier notifier;
    AppFeatures features{store};
    CrashReporting reporter{clock};
    std::vector<Json> reports;
    UpdateCheck check{http, clock, notifier, features, store, reporter};
    StandInReply reply = StandInReply::json(200, {{"update_available", false}});

    void SetUp() override
    {
        reporter.setContext({"26.11.4+105", "linux", "os"});
        reporter.setTransport([this](const Json& r, Milliseconds, auto done) {
            reports.push_back(r);
            done(std::nullopt);
        });
        ASSERT_TRUE(standIn.start());
        standIn.route("POST", kPath, [this](const StandInRequest&) { return reply; });
    }
    void run(bool force)
    {
        bool done = false;
        check.checkForUpdate(force, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
    std::size_t sent() const { return standIn.requestsTo(kPath).size(); }
};

}  // namespace

TEST_F(UpdateFixture, SixHourRuleAndForcedChecks)
{
    run(false);
    EXPECT_EQ(sent(), 1u);
    clock.advance(Milliseconds(1 * kMin));
    run(true);  // forced: goes out
    EXPECT_EQ(sent(), 2u);
    clock.advance(Milliseconds((6 * 60 - 1) * kMin));
    run(false);  // 5 h 59 min after the last one
    EXPECT_EQ(sent(), 2u);
    clock.advance(Milliseconds(1 * kMin));
    run(false);  // 6 h
    EXPECT_EQ(sent(), 3u);
}

TEST_F(UpdateFixture, AFailedCheckCountsForTheSixHours)
{
    reply.hold = true;  // no answer: the call times out
    bool done = false;
    check.checkForUpdate(false, [&] { done = true; });
    ASSERT_TRUE(standIn.waitForRequests(kPath, 1));
    clock.advance(UpdateCheck::kTimeout);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    reply.hold = false;
    clock.advance(Milliseconds(60 * kMin));
    run(false);
    EXPECT_EQ(sent(), 1u);
}

TEST_F(UpdateFixture, OneCheckAtATimeAndResumeChecksOnlyAfterTheFirst)
{
    check.onLifecycleChange(LifecycleState::resumed);  // no check has run yet
    EXPECT_EQ(http.pending(), 0);
    reply.hold = true;
    check.checkForUpdate(true);
    check.checkForUpdate(true);  // dropped, not queued
    ASSERT_TRUE(standIn.waitForRequests(kPath, 1));
    EXPECT_TRUE(check.isInFlight());
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(sent(), 1u);
}

TEST_F(UpdateFixture, AnAnswerWithAnUpdateIsPublished)
{
    store.setString("device_unique_id", "abc123");
    reply = StandInReply::json(200, {{"update_available", true},
                                     {"download_url", "https://example.com/dorvilex-setup.exe"},
                                     {"latest_version", "3.2.0"},
                                     {"latest_version_code", 45},
                                     {"features", {{"step_import", " TRUE "}}}});
    int notified = 0;
    Subscription sub(notifier, [&] { ++notified; });
    run(true);
    ASSERT_TRUE(notifier.value());
    EXPECT_EQ(updateVersionLabel(*notifier.value()), "v3.2.0.45");
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(features.stepImport());

    const StandInRequest r = standIn.requestsTo(kPath).front();
    const Json body = *r.json();
    EXPECT_EQ(body["device_id"], "abc123");
    EXPECT_EQ(body["platform"], "linux");
    EXPECT_EQ(body["version_name"], "26.11.4");
    EXPECT_EQ(body["version_code"], 105);
    EXPECT_EQ(r.header("accept"), "application/json");
    EXPECT_TRUE(r.header("authorization").isEmpty());  // nobody signed in

    // Update with an empty address, a 500 and a network failure.
    reply = StandInReply::json(200, {{"update_available", true}, {"download_url", ""}});
    run(true);
    EXPECT_FALSE(notifier.value());
    notifier.setValue(UpdateInfo{"3.2.0", std::nullopt, "https://example.com/x"});
    reply.hold = true;
    bool done = false;
    check.checkForUpdate(true, [&] { done = true; });
    ASSERT_TRUE(standIn.waitForRequests(kPath, 3));
    clock.advance(UpdateCheck::kTimeout);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(notifier.value()) << "an error keeps the previous result";
    reply.hold = false;
    reply = StandInReply::json(500, {{"update_available", true}, {"download_url", "https://x.example/y"}});
    run(true);
    EXPECT_FALSE(notifier.value());
}

TEST_F(UpdateFixture, APortalPageIsNoUpdateAndOneWarningToTheGivenReporter)
{
    notifier.setValue(UpdateInfo{"3.2.0", std::nullopt, "https://example.com/x"});
    reply = StandInReply{200, "text/html", "<html><body>Accedi alla rete</body></html>", {}, false, false};
    run(true);
    EXPECT_FALSE(notifier.value());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["level"], "warning");
    EXPECT_TRUE(
        QString::fromStdString(reports[0]["message"].get<std::string>()).startsWith("Risposta non JSON da "))
        << reports[0]["message"];
}

TEST_F(UpdateFixture, NoDeviceIdMemberWithoutAStoredId)
{
    run(true);
    const Json body = *standIn.requestsTo(kPath).front().json();
    EXPECT_FALSE(body.contains("device_id"));
    EXPECT_FALSE(body.contains("legacy_device_id"));
    EXPECT_EQ(body["app_version"], "26.11.4+105");
}

TEST(RemoteFeatures, ParsingRules)
{
    struct Case {
        const char* json;
        std::optional<int> maxMb;
        std::optional<bool> stepImport;
        std::optional<bool> supportVideo;
    };
    const Case cases[] = {
        {R"({"support_video_max_mb": "2000"})", 1000, {}, {}},
        {R"({"support_video_max_mb": 0})", 1, {}, {}},
        {R"({"support_video_max_mb": " 50 "})", 50, {}, {}},
        {R"({"support_video_max_mb": 12.6})", 13, {}, {}},
        {R"({"support_video_max_mb": "many", "step_import": "yes"})", {}, {}, {}},
        {R"({"step_import": "TRUE ", "support_video": 2})", {}, true, true},
        {R"({"step_import": "0", "support_video": false})", {}, false, false},
        {R"({"step_import": null, "support_video": [true]})", {}, {}, {}},
    };
    for (const Case& c : cases) {
        const RemoteFeatures f = RemoteFeatures::parse(Json::parse(c.json));
        EXPECT_EQ(f.supportVideoMaxMb, c.maxMb) << c.json;
        EXPECT_EQ(f.stepImport, c.stepImport) << c.json;
        EXPECT_EQ(f.supportVideo, c.supportVideo) << c.json;
    }
}

TEST(AppFeaturesTest, TheSameFeaturesTwiceNotifyAndWriteOnce)
{
    QTemporaryDir dir;
    PreferencesStore store(dir.filePath("p.json"), defaultScheduler());
    AppFeatures features(store);
    int notified = 0;
    Subscription sub(features, [&] { ++notified; });
    const Json f = {{"support_video", true}, {"support_video_max_mb", 250}};
    features.apply(f);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(store.getInt("features.support_video_max_mb"), 250);
    EXPECT_EQ(store.getBool("features.step_import"), false);
    store.remove("features.support_video");
    features.apply(f);
    features.apply(Json::array({1}));  // not an object
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(store.contains("features.support_video"));
    EXPECT_TRUE(features.supportVideo());
    EXPECT_EQ(features.supportVideoMaxMb(), 250);
}

TEST(UpdateLinks, OnlyHttpsAddressesAreOpened)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://dorvilex.example/download/setup.exe", true},
        {"http://dorvilex.example/setup.exe", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https:///no-host", false},
        {"ftp://example.com/x", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases)
        EXPECT_EQ(isSafeDownloadUrl(url), ok) << url;
    EXPECT_EQ(updateVersionLabel({"3.2.0", std::nullopt, "https://x"}), "v3.2.0");
}

TEST_F(UpdateFixture, TheRequestNamesTheMachineOfTheCheckItWasHanded)
{
    EXPECT_FALSE(check.requestBody().contains("hw"));
    HardwareCheck hardware(
        store, {[] { return std::optional<int>(8); }, [] { return std::optional<qint64>(16384); }});
    UpdateCheck named{http, clock, notifier, features, store, reporter, &hardware};
    // Not yet probed: nothing to name.
    EXPECT_FALSE(named.requestBody().contains("hw"));
    hardware.init();
    EXPECT_EQ(named.requestBody()["hw"], "ok · 8 core · 16 GB");
}

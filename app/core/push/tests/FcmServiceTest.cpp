#include "app/core/push/FcmService.h"

#include "app/core/backend/BackendConfig.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/backend/tests/PointedStandIn.h"
#include "app/core/base/Log.h"
#include "app/core/push/tests/FakePushService.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex::core;
using dorvilex::testing::FakePushService;
using dorvilex::testing::PointedStandIn;
using dorvilex::testing::waitUntil;
using dorvilex::tools::StandInReply;
using dorvilex::tools::StandInRequest;
using Json = nlohmann::ordered_json;

namespace {

constexpr char kRegister[] = "/api/v1/devices/register";

struct PushFixture : ::testing::Test {
    QTemporaryDir dir;
    ManualScheduler clock{QDateTime(QDate(2026, 5, 1), QTime(9, 0))};
    PreferencesStore store{dir.filePath("prefs.json"), clock};
    PointedStandIn standIn;
    HttpClient http{clock};
    FakePushService push;
    FcmService fcm{push, store, http};
    NotificationPrompter prompter{store, clock, fcm};
    int dialogs = 0;
    std::function<void(bool)> answer;
    std::vector<std::pair<std::optional<QString>, bool>> replies;
    std::vector<std::string> log;
    ScopedLogSink sink{[this](std::string_view l) { log.emplace_back(l); }};

    void SetUp() override
    {
        ASSERT_TRUE(standIn.start());
        prompter.setDialog([this](std::function<void(bool)> a) {
            ++dialogs;
            answer = std::move(a);
        });
        fcm.setTicketReplySink(
            [this](const std::optional<QString>& t, bool open) { replies.emplace_back(t, open); });
    }
    bool logged(const std::string& line) const
    {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    std::optional<bool> registerNow()
    {
        std::optional<bool> result;
        fcm.registerDevice([&](bool ok) { result = ok; });
        waitUntil([&] { return result.has_value(); });
        return result;
    }
    NotificationPromptState state() const { return NotificationPromptState::load(store); }
};

QDateTime daysAgo(const QDateTime& now, int days) { return now.addSecs(-static_cast<qint64>(days) * 86400); }

}  // namespace

TEST_F(PushFixture, PromptRules)
{
    const QDateTime now = clock.now();
    struct Case {
        qint64 simulators;
        bool granted;
        bool dialogShown;
        std::optional<int> postponedDaysAgo;
        bool should;
        bool canAsk;
    };
    const Case cases[] = {
        {1, false, false, {}, false, true},  // first simulator
        {2, false, false, {}, true, true},  {5, false, false, 29, false, false},
        {5, false, false, 30, true, true},  {5, true, false, {}, false, false},
        {5, false, true, {}, false, false},  // accepted, platform refused: never again
        {0, false, false, 31, false, true},
    };
    for (const Case& c : cases) {
        NotificationPromptState s;
        s.simulatorsOpened = c.simulators;
        s.permissionGranted = c.granted;
        s.systemDialogShown = c.dialogShown;
        if (c.postponedDaysAgo)
            s.postponedAt = daysAgo(now, *c.postponedDaysAgo);
        EXPECT_EQ(shouldAskNotifications(s, now), c.should)
            << c.simulators << " " << c.postponedDaysAgo.value_or(-1);
        EXPECT_EQ(s.canAsk(now), c.canAsk);
    }
    store.setString("notifiche_rinviato_il", "ieri sera");
    EXPECT_FALSE(state().postponedAt) << "an unreadable time counts as never postponed";
}

TEST_F(PushFixture, SecondSimulatorAsksSixSecondsLaterWhileStillOpen)
{
    recordSimulatorOpened(store);
    bool open = true;
    prompter.maybeAskNotifications([&] { return open; });
    clock.advance(Milliseconds(10'000));
    EXPECT_EQ(dialogs, 0);
    recordSimulatorOpened(store);
    EXPECT_EQ(store.getInt("notifiche_simulatori_aperti"), 2);
    prompter.maybeAskNotifications([&] { return open; });
    clock.advance(Milliseconds(5999));
    EXPECT_EQ(dialogs, 0);
    clock.advance(Milliseconds(1));
    EXPECT_EQ(dialogs, 1);
    answer(false);
    EXPECT_EQ(store.getString("notifiche_rinviato_il"), "2026-05-01T09:00:16.000");

    // Closed before the 6 s: no dialog.
    store.remove("notifiche_rinviato_il");
    prompter.maybeAskNotifications([&] { return open; });
    open = false;
    clock.advance(Milliseconds(6000));
    EXPECT_EQ(dialogs, 1);
}

TEST_F(PushFixture, TwoPromptPathsShowOneDialog)
{
    store.setInt("notifiche_simulatori_aperti", 3);
    prompter.maybeAskNotifications({});
    prompter.maybeOfferNotifications({});
    clock.advance(Milliseconds(2500));
    EXPECT_EQ(dialogs, 1);
    answer(true);
    clock.advance(Milliseconds(3500));  // the simulator path wakes: decided again, not asked
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(store.getBool("notifiche_dialogo_sistema_mostrato"), true);
    EXPECT_EQ(store.getBool("notifiche_permesso_concesso"), false);  // not initialised: no client
}

TEST_F(PushFixture, ADuePromptWaitsWhileTheHoldLastsAndThenAsksOnce)
{
    bool demoUnderWay = true;
    prompter.setHold([&] { return demoUnderWay; });
    store.setInt("notifiche_simulatori_aperti", 2);
    prompter.maybeAskNotifications({});
    clock.advance(Milliseconds(6000));
    EXPECT_EQ(dialogs, 0) << "the six seconds came during the demo";
    clock.advance(Milliseconds(60'000));
    EXPECT_EQ(dialogs, 0) << "still waiting, not dropped";
    demoUnderWay = false;
    prompter.maybeOfferNotifications({});  // the demo's own offer at its end
    clock.advance(Milliseconds(2500));
    EXPECT_EQ(dialogs, 1);
    answer(false);
    clock.advance(Milliseconds(60'000));
    EXPECT_EQ(dialogs, 1) << "the waiting prompt decides again on the stored answer";

    // Left before the end, the waiting prompt goes with its screen.
    store.remove("notifiche_rinviato_il");
    demoUnderWay = true;
    bool open = true;
    prompter.maybeAskNotifications([&] { return open; });
    clock.advance(Milliseconds(6000));
    open = false;
    demoUnderWay = false;
    clock.advance(Milliseconds(10'000));
    EXPECT_EQ(dialogs, 1);
}

TEST_F(PushFixture, AcceptingAsksThePlatformAndFetchesTheToken)
{
    ASSERT_TRUE(fcm.init());
    prompter.askNotificationPermission();
    ASSERT_EQ(dialogs, 1);
    answer(true);
    EXPECT_EQ(store.getBool("notifiche_dialogo_sistema_mostrato"), true);
    EXPECT_EQ(store.getBool("notifiche_permesso_concesso"), true);
    EXPECT_EQ(store.getString("fcm_token"), "tok-1");
    EXPECT_FALSE(state().canAsk(clock.now()));

    push.permission = PushPermission::denied;
    store.clear();
    prompter.askNotificationPermission();
    answer(true);
    EXPECT_EQ(store.getBool("notifiche_permesso_concesso"), false);
    EXPECT_FALSE(store.contains("fcm_token"));
}

TEST_F(PushFixture, RegistrationBodyAndItsStops)
{
    standIn.route("POST", kRegister, [](const StandInRequest&) { return StandInReply::json(201, {}); });
    ASSERT_TRUE(fcm.init());
    EXPECT_TRUE(logged("FCM Service initialized (permissions will be requested when needed)"));

    store.setString("device_unique_id", "ABCD.123456.789xyz");  // legacy form
    EXPECT_EQ(registerNow(), false);
    EXPECT_TRUE(logged("FCM: device id non ancora disponibile, registrazione rinviata"));

    store.setString("device_unique_id", "  5f1e9a  ");
    EXPECT_EQ(registerNow(), true);
    ASSERT_EQ(standIn.requestsTo(kRegister).size(), 1u);
    const Json body = *standIn.requestsTo(kRegister)[0].json();
    EXPECT_EQ(body, (Json{{"device_id", "5f1e9a"}, {"fcm_token", "tok-1"}, {"platform", "linux"}}));
    EXPECT_TRUE(logged("FCM token registered successfully"));

    standIn.route("POST", kRegister, [](const StandInRequest&) { return StandInReply::json(500, {}); });
    EXPECT_EQ(registerNow(), false);
    EXPECT_TRUE(logged("FCM token registration failed: 500"));
}

TEST_F(PushFixture, TheLinuxServiceHasNoTokenSoNothingIsRegistered)
{
    LinuxPushService desktop;
    FcmService service(desktop, store, http);
    ASSERT_TRUE(service.init());
    store.setString("device_unique_id", "5f1e9a");
    std::optional<bool> result;
    service.registerDevice([&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_TRUE(logged("FCM: Notification permissions not granted"));
    EXPECT_TRUE(logged("FCM: No token available"));
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(PushFixture, TicketRepliesReachTheStore)
{
    push.launchMessage
        = PushMessage{"m1", "Risposta", {{"action", "ticket_reply"}, {"ticket_number", "1234"}}};
    ASSERT_TRUE(fcm.init());
    push.handlers.foregroundMessage(
        PushMessage{"m2", "Nuova", {{"action", "ticket_reply"}, {"ticket_number", "77"}}});
    push.handlers.foregroundMessage(PushMessage{"m3", "Promo", {{"action", "promo"}}});
    push.handlers.openedApp(PushMessage{"m4", "Vuoto", {}});
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], (std::pair<std::optional<QString>, bool>{QString("1234"), true}));
    EXPECT_EQ(replies[1], (std::pair<std::optional<QString>, bool>{QString("77"), false}));
    EXPECT_TRUE(logged("FCM Foreground message: Promo"));
    EXPECT_TRUE(logged("FCM Message opened app: Vuoto"));
}

TEST_F(PushFixture, AFailedInitTriesAgainLater)
{
    push.failInitialise = true;
    EXPECT_FALSE(fcm.init());
    EXPECT_TRUE(logged("Error initializing FCM: no push platform"));
    push.failInitialise = false;
    EXPECT_TRUE(fcm.init());
}

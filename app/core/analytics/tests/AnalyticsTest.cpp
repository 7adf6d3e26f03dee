#include "app/core/analytics/tests/AnalyticsFixture.h"

#include <QRegularExpression>

using namespace dorvilex::testing;

namespace {

AnalyticsEvent eventAt(int minute, EventType type = EventType::action)
{
    AnalyticsEvent e;
    e.deviceId = "d";
    e.type = type;
    e.occurredAt = QDateTime(QDate(2026, 1, 1), QTime(9, minute), Qt::UTC);
    e.payload = {{"n", minute}};
    return e;
}

}  // namespace

TEST(AnalyticsEvent, JsonFormAndDecoding)
{
    AnalyticsEvent e;
    e.deviceId = "abc";
    e.type = EventType::sessionEnd;
    e.occurredAt = QDateTime(QDate(2026, 1, 1), QTime(12, 0, 5, 42), Qt::OffsetFromUTC, 3600);
    e.payload = {{"duration_seconds", 900}};
    EXPECT_EQ(e.toJson().dump(),
              R"({"device_id":"abc","event_type":"session_end",)"
              R"("occurred_at":"2026-01-01T11:00:05.042Z","payload":{"duration_seconds":900}})");
    auto back = AnalyticsEvent::fromText(e.toText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->occurredAt.toMSecsSinceEpoch(), e.occurredAt.toMSecsSinceEpoch());

    struct Case {
        const char* text;
        bool decodes;
    };
    const Case cases[] = {
        {R"({"device_id":"a","event_type":"heartbeat","occurred_at":"2026-01-01T00:00:00.000Z"})", true},
        {R"({"event_type":"action","occurred_at":"2026-01-01T00:00:00Z","payload":null})", true},
        {R"({"device_id":"a","event_type":"crash","occurred_at":"2026-01-01T00:00:00Z"})", false},
        {R"({"device_id":"a","event_type":"action","occurred_at":"2026-01-01T00:00:00Z","payload":[1]})",
         false},
        {R"({"device_id":"a","event_type":"action","occurred_at":"ieri"})", false},
        {"not json", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnalyticsEvent::fromText(c.text).has_value(), c.decodes) << c.text;
}

TEST(AnalyticsEvent, DeviceIdIsARandomVersion4Uuid)
{
    static const QRegularExpression form(
        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const QString a = generateUuidV4();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, generateUuidV4());
}

TEST(AnalyticsEvent, ModelTextRoundsTheGigabytes)
{
    EXPECT_EQ(deviceModelText(8, 8191), "8 core, 8 GB");
    EXPECT_EQ(deviceModelText(4, 1536), "4 core, 2 GB");  // 1.5 halves away from zero
    EXPECT_EQ(deviceModelText(2, 1535), "2 core, 1 GB");
}

TEST_F(AnalyticsFixture, QueueKeepsTheNewest200)
{
    AnalyticsEventQueue q(*store);
    for (int i = 0; i < 201; ++i)
        q.enqueue(eventAt(i % 60));
    EXPECT_EQ(q.size(), 200);
    const auto events = q.drainAll();
    ASSERT_EQ(events.size(), 200u);
    EXPECT_EQ(events.front().payload["n"], 1);  // the very first one went
    EXPECT_EQ(events.back().payload["n"], 200 % 60);
    EXPECT_FALSE(store->contains("analytics_event_queue"));
}

TEST_F(AnalyticsFixture, UndecodableEntriesAreDroppedFromTheQueue)
{
    store->setStringList("analytics_event_queue", {"garbage", eventAt(1).toText()});
    AnalyticsEventQueue q(*store);
    const auto batch = q.peekAll();
    ASSERT_EQ(batch.events.size(), 1u);
    EXPECT_EQ(queued(), QStringList{eventAt(1).toText()});
}

TEST_F(AnalyticsFixture, InstallEventOnceThenQueueFlushedOnce)
{
    auto a = make();
    a->track(EventType::action, {{"x", 1}});  // before the start: neither sent nor queued
    settle(*a);
    bool done = false;
    a->trackFirstInstall([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    settle(*a);
    auto events = received();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event_type"], "install");
    const Json& p = events[0]["payload"];
    EXPECT_EQ(p["platform"], "linux");
    EXPECT_EQ(p["model"], "8 core, 8 GB");
    EXPECT_EQ(p["app_version"], "26.11.4");
    EXPECT_EQ(p["build_number"], "105");
    EXPECT_EQ(p["channel"], "exe_sito");
    EXPECT_EQ(events[0]["device_id"], store->getString("analytics_device_id")->toStdString());
    EXPECT_EQ(events[0]["occurred_at"], "2026-03-01T10:00:00.000Z");
    EXPECT_TRUE(logged("[Analytics] Prima installazione tracciata"));
    EXPECT_FALSE(standIn.requestsTo(kPath)[0].headers.contains("authorization"));

    // Same process again, then a new process on the same preferences: no second install.
    a->trackFirstInstall();
    settle(*a);
    a.reset();
    store->flush();
    store = std::make_unique<PreferencesStore>(dir.filePath("prefs.json"), clock);
    ASSERT_TRUE(store->load());
    auto b = make();
    done = false;
    b->trackFirstInstall([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    settle(*b);
    EXPECT_EQ(received().size(), 1u);
}

TEST_F(AnalyticsFixture, FailedEventsWaitInTheQueueAcrossARestartAndGoOutOnce)
{
    store->setBool("analytics_first_install_done", true);
    status = 404;  // a server error queues like a network failure
    auto a = make();
    a->trackFirstInstall();
    settle(*a);
    a->track(EventType::action, {{"platform", "override"}});
    clock.advance(Milliseconds(60'000));
    a->track(EventType::screenView, {{"screen", "cnc.simulator"}});
    settle(*a);
    ASSERT_EQ(queued().size(), 2);
    EXPECT_TRUE(logged("[Analytics] Evento accodato offline: action"));
    EXPECT_TRUE(logged("[Analytics] Server error 404"));

    // The process ends; its preferences are on disk.
    a.reset();
    ASSERT_TRUE(store->flush());
    store = std::make_unique<PreferencesStore>(dir.filePath("prefs.json"), clock);
    ASSERT_TRUE(store->load());
    ASSERT_EQ(queued().size(), 2);

    // A failed flush loses nothing.
    auto b = make();
    b->trackFirstInstall();
    settle(*b);
    EXPECT_EQ(queued().size(), 2);
    EXPECT_TRUE(logged("[Analytics] Flush coda: 2 eventi"));

    status = 200;
    standIn.clearRequests();
    bool done = false;
    b->flushQueue([&] { done = true; });
    b->flushQueue();  // while the first is on its way: nothing sent twice
    ASSERT_TRUE(waitUntil([&] { return done; }));
    settle(*b);
    b->flushQueue();
    settle(*b);
    ASSERT_EQ(standIn.requestsTo(kPath).size(), 1u);
    auto events = received();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["payload"]["platform"], "override");  // given properties replace common ones
    EXPECT_EQ(events[0]["occurred_at"], "2026-03-01T10:00:00.000Z");  // the time of the first attempt
    EXPECT_EQ(events[1]["occurred_at"], "2026-03-01T10:01:00.000Z");
    EXPECT_EQ(events[1]["payload"]["platform"], "linux");
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_TRUE(logged("[Analytics] 2 eventi inviati ✓"));
}

TEST_F(AnalyticsFixture, EventsQueuedDuringAFlushStayAfterIt)
{
    store->setBool("analytics_first_install_done", true);
    store->setStringList("analytics_event_queue", {eventAt(1).toText(), eventAt(2).toText()});
    // The batch is held while a single event fails meanwhile.
    bool holdBatch = true;
    standIn.route("POST", kPath, [&](const StandInRequest& r) {
        StandInReply reply = StandInReply::json(r.json()->size() > 1 ? 200 : 503, Json::object());
        reply.hold = holdBatch && r.json()->size() > 1;
        return reply;
    });
    auto a = make();
    a->trackFirstInstall();
    ASSERT_TRUE(standIn.waitForRequests(kPath, 1));
    a->track(EventType::action, {{"n", 3}});
    ASSERT_TRUE(waitUntil([&] { return queued().size() == 3; }));
    a.reset();  // the held batch never answers: the process ended with it in flight
    EXPECT_EQ(queued().size(), 3);  // nothing lost

    holdBatch = false;
    auto b = make();
    bool done = false;
    b->trackFirstInstall([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(AnalyticsFixture, FeatureAndSimulatorActions)
{
    store->setBool("analytics_first_install_done", true);
    auto a = make();
    a->trackFirstInstall();
    settle(*a);
    a->trackFeatureOpened(CncFeature::calcoloTolleranzaGenerale);
    a->trackSimulatorOpened(std::nullopt, "31i-B", QString("fanuc"), "tornio", "code_reference");
    settle(*a);
    auto events = received();
    ASSERT_EQ(events.size(), 2u);
    std::sort(events.begin(), events.end(), [](const Json& x, const Json& y) {
        return x["payload"]["action"].get<std::string>() < y["payload"]["action"].get<std::string>();
    });
    EXPECT_EQ(events[0]["payload"]["feature"], "calcolo_tolleranza_generale");
    const Json& sim = events[1]["payload"];
    EXPECT_EQ(sim["action"], "simulator_opened");
    EXPECT_FALSE(sim.contains("brand"));
    EXPECT_EQ(sim["dialect"], "fanuc");
    EXPECT_EQ(sim["machine"], "tornio");
}

TEST_F(AnalyticsFixture, BeforeConsentNothingIsSentOrQueuedAndTheStartWaitsForIt)
{
    // An event waiting from an earlier run stays where it is until the user agrees.
    store->setStringList("analytics_event_queue", {eventAt(5).toText()});
    auto a = make();
    a->requireConsent();
    bool started = false;
    a->init([&] { started = true; });
    EXPECT_TRUE(started) << "the start-up does not wait for the user";
    a->track(EventType::screenView, {{"screen", "legal.disclaimer"}});
    a->trackFeatureOpened(CncFeature::simulatoreTornio);
    a->flushQueue();
    clock.advance(Milliseconds(30'000));
    settle(*a);
    EXPECT_TRUE(standIn.requestsTo(kPath).empty());
    EXPECT_EQ(queued(), QStringList{eventAt(5).toText()}) << "dropped, not queued";
    EXPECT_FALSE(store->contains("analytics_first_install_done"));

    // Consent given: the install event, the waiting queue and the session, in that order.
    a->grantConsent();
    ASSERT_TRUE(waitUntil([&] { return !standIn.requestsTo(kPath).empty() && http.pending() == 0; }));
    settle(*a);
    const auto events = received();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0]["event_type"], "install");
    EXPECT_EQ(events[1]["payload"], (Json{{"n", 5}}));
    for (const Json& e : events)
        EXPECT_NE(e["payload"].value("screen", ""), "legal.disclaimer") << e.dump();
    EXPECT_TRUE(queued().isEmpty());
}

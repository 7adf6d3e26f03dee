#include "runner/spacemouse/SpaceMouseBridge.h"
#include "runner/spacemouse/tests/FakeSpaceMouseDevice.h"

#include "app/core/base/Log.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::runner;
using core::channels::EncodableList;
using core::channels::EncodableValue;
using core::channels::MethodReply;
using std::chrono::milliseconds;

namespace {

using Sample = std::vector<std::int32_t>;

// The bridge on a fake driver and a manual clock, with the application's end
// of the channels recording every event.
struct Rig {
    fake::FakeDriver driver;
    fake::FakeSpaceMouseFactory factory{driver};
    core::ManualScheduler clock;
    core::channels::InProcessMessenger messenger;
    bool windowActive = true;
    std::unique_ptr<SpaceMouseBridge> bridge = std::make_unique<SpaceMouseBridge>(
        messenger.runnerEnd(), factory, clock, [this] { return windowActive; });
    core::channels::MethodChannel methods{messenger.appEnd(), kSpaceMouseMethodChannel};
    core::channels::MethodChannel streamCalls{messenger.appEnd(), kSpaceMouseEventChannel};
    std::vector<Sample> samples;
    std::vector<std::string> diags;
    std::vector<std::string> log;
    // Runs after each event is recorded, as the application's listener would.
    std::function<void()> afterEvent;
    core::ScopedLogSink logSink{[this](std::string_view line) { log.emplace_back(line); }};

    Rig()
    {
        messenger.appEnd().setMessageHandler(
            kSpaceMouseEventChannel,
            [this](const core::channels::ByteBuffer& message, core::channels::BinaryReply reply) {
                reply({});
                auto envelope = core::channels::StandardMethodCodec::decodeEnvelope(message);
                ASSERT_TRUE(envelope);
                const auto* list = envelope->value.getIf<EncodableList>();
                ASSERT_TRUE(list);
                if (list->size() == 2) {
                    ASSERT_EQ((*list)[0], EncodableValue("diag"));
                    diags.push_back(*(*list)[1].getIf<std::string>());
                    if (afterEvent)
                        afterEvent();
                    return;
                }
                ASSERT_EQ(list->size(), 7u);
                Sample s;
                for (const auto& v : *list) {
                    ASSERT_TRUE(v.is<std::int32_t>());
                    s.push_back(*v.getIf<std::int32_t>());
                }
                samples.push_back(s);
                if (afterEvent)
                    afterEvent();
            });
    }

    MethodReply invoke(core::channels::MethodChannel& channel, const std::string& method)
    {
        MethodReply got = MethodReply::error("no reply");
        channel.invokeMethod(method, {}, [&](const MethodReply& r) { got = r; });
        return got;
    }
    MethodReply listen() { return invoke(streamCalls, "listen"); }
    MethodReply cancel() { return invoke(streamCalls, "cancel"); }
};

}  // namespace

TEST(SpaceMouseSample, ScalesSwapsClampsAndRoundsTheDeviceVectors)
{
    struct Case {
        const char* name;
        Translation t;
        Rotation r;
        SampleAxes expected;
    };
    const std::vector<Case> cases = {
        {"push along X", {100, 0, 0, 100}, {}, {35, 0, 0, 0, 0, 0}},
        {"0.35 rounds to 0", {1, 0, 0, 1}, {}, {0, 0, 0, 0, 0, 0}},
        {"clamped high", {200000, 0, 0, 200000}, {}, {32767, 0, 0, 0, 0, 0}},
        {"clamped low", {-200000, 0, 0, 200000}, {}, {-32768, 0, 0, 0, 0, 0}},
        {"device Y goes to tz, Z to ty", {0, 20, -40, 44.7}, {}, {0, -14, 7, 0, 0, 0}},
        {"twist about the vertical axis", {}, {0, 1, 0, 100}, {0, 0, 0, 0, 0, 50}},
        {"tilt about X is negated", {}, {1, 0, 0, 100}, {0, 0, 0, -50, 0, 0}},
        {"roll about Z goes to ry, negated", {}, {0, 0, 1, 100}, {0, 0, 0, 0, -50, 0}},
        {"halves away from zero", {}, {1, 1, 0, 3}, {0, 0, 0, -2, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sampleAxes(c.t, c.r), c.expected);
    }
}

TEST(SpaceMouseSample, ClampsBeforeRounding)
{
    const std::vector<std::pair<double, std::int32_t>> cases
        = {{32767.4, 32767}, {32767.6, 32767}, {1e12, 32767}, {-32768.4, -32768}, {-32768.6, -32768},
           {2.5, 3},         {-2.5, -3},       {0.49, 0},     {-0.5, -1}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(clampAndRound(in), out) << in;
}

TEST(SpaceMouseBridge, IsAvailableOnlyCreatesTheDeviceAndAnswersABool)
{
    struct Case {
        const char* name;
        bool installed;
        bool createsNull;
        bool expected;
    };
    for (const Case c : {Case{"installed", true, false, true}, Case{"not installed", false, false, false},
                         Case{"null object", true, true, false}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.driver.installed = c.installed;
        rig.driver.createsNull = c.createsNull;
        const MethodReply reply = rig.invoke(rig.methods, "isAvailable");
        ASSERT_EQ(reply.kind, MethodReply::Kind::Success);
        EXPECT_EQ(reply.value, EncodableValue(c.expected));
        EXPECT_EQ(rig.driver.connects, 0);
        EXPECT_EQ(rig.driver.alive, 0);
        EXPECT_EQ(rig.clock.pendingCount(), 0u);
        EXPECT_FALSE(rig.bridge->timerActive());
        EXPECT_TRUE(rig.diags.empty());
    }
    Rig rig;
    EXPECT_EQ(rig.invoke(rig.methods, "connect").kind, MethodReply::Kind::NotImplemented);
}

TEST(SpaceMouseBridge, ListenConnectsReportsTheDeviceAndStreamsChangedSamples)
{
    Rig rig;
    rig.driver.type = 6;
    rig.driver.keys = 2;
    ASSERT_EQ(rig.listen().kind, MethodReply::Kind::Success);
    EXPECT_TRUE(rig.bridge->timerActive());
    EXPECT_EQ(rig.diags,
              (std::vector<std::string>{
                  "connesso type=6 isConnected=1 keys=2 adviseSensor=0x00000000 adviseKeyboard=0x00000000"}));

    rig.driver.move({100, 0, 0, 100});
    // The first event after listening also reports the raw values (tick 0).
    ASSERT_EQ(rig.diags.size(), 2u);
    EXPECT_EQ(rig.diags[1],
              "event active=1 T=(100.000 0.000 0.000) |T|=100.000 R=(0.000 0.000 0.000) ang=0.0000");
    EXPECT_EQ(rig.samples, (std::vector<Sample>{{35, 0, 0, 0, 0, 0, 0}}));

    // Held still: nothing more as long as the values stay. Past the first
    // tick, events no longer report the raw values.
    rig.clock.advance(milliseconds(20));
    rig.driver.move({100.5, 0, 0, 100.5});
    EXPECT_EQ(rig.samples.size(), 1u);

    rig.driver.move({100, 0, 0, 100}, {0, 1, 0, 100});
    EXPECT_EQ(rig.samples.back(), (Sample{35, 0, 0, 0, 0, 50, 0}));

    // The device's own zero event gives one zero sample, a second one nothing.
    rig.driver.move({});
    rig.driver.move({});
    EXPECT_EQ(rig.samples.size(), 3u);
    EXPECT_EQ(rig.samples.back(), (Sample{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rig.diags.size(), 2u);
}

TEST(SpaceMouseBridge, SendsOneZeroSampleAtTheFirstTickMoreThan100msAfterTheLastMotion)
{
    Rig rig;
    rig.listen();
    rig.driver.press(2);
    rig.clock.advance(milliseconds(5));
    rig.driver.move({100, 0, 0, 100});
    ASSERT_EQ(rig.samples.size(), 2u);

    // Ticks at 16 … 96 ms are at most 100 ms after the event at 5 ms.
    rig.clock.advance(milliseconds(96 - 5));
    EXPECT_EQ(rig.samples.size(), 2u);
    rig.clock.advance(milliseconds(15));
    EXPECT_EQ(rig.samples.size(), 2u);
    rig.clock.advance(milliseconds(1));  // the tick at 112 ms
    ASSERT_EQ(rig.samples.size(), 3u);
    EXPECT_EQ(rig.samples.back(), (Sample{0, 0, 0, 0, 0, 0, 2}));  // keys keep their value
    rig.clock.advance(milliseconds(1000));
    EXPECT_EQ(rig.samples.size(), 3u);

    // After the zero, the same push is a change again.
    rig.driver.move({100, 0, 0, 100});
    EXPECT_EQ(rig.samples.back(), (Sample{35, 0, 0, 0, 0, 0, 2}));
}

TEST(SpaceMouseBridge, KeysSetAndClearTheirBitWithZeroAxesAndIgnoreEverythingElse)
{
    Rig rig;
    rig.listen();
    rig.driver.move({100, 0, 0, 100});
    rig.samples.clear();

    rig.driver.press(1);
    EXPECT_EQ(rig.samples, (std::vector<Sample>{{0, 0, 0, 0, 0, 0, 1}}));
    rig.driver.press(1);  // no change, nothing sent
    rig.driver.key(kKeyDown, {{KeyArgument::Type::Int16, 32}});
    EXPECT_EQ(rig.samples.back(), (Sample{0, 0, 0, 0, 0, 0, std::int32_t(0x80000001u)}));
    const auto sent = rig.samples.size();

    rig.driver.press(33);
    rig.driver.press(0);
    rig.driver.press(-1);
    rig.driver.key(kKeyDown, {{KeyArgument::Type::Other, 3}});
    rig.driver.key(kKeyDown, {});
    rig.driver.key(3, {{KeyArgument::Type::Int32, 3}});
    EXPECT_EQ(rig.samples.size(), sent);

    rig.driver.release(32);
    rig.driver.release(1);
    EXPECT_EQ(rig.samples.back(), (Sample{0, 0, 0, 0, 0, 0, 0}));

    // A key sample does not touch the stored axes: the same push stays unchanged.
    const auto before = rig.samples.size();
    rig.driver.move({100, 0, 0, 100});
    EXPECT_EQ(rig.samples.size(), before);
}

TEST(SpaceMouseBridge, SendsADiagnosticEvery180TicksWhileAtRest)
{
    Rig rig;
    rig.windowActive = false;
    rig.listen();
    rig.driver.translation = {1.5, -2.25, 3, 4.0};
    rig.driver.rotation = {0, 1, 0, 0.12345};
    rig.diags.clear();
    // Timer calls with another id are not ticks.
    for (int i = 0; i < 200; ++i)
        rig.bridge->onTimer(SpaceMouseBridge::kTimerId + 1);
    rig.clock.advance(milliseconds(16 * 179));
    EXPECT_TRUE(rig.diags.empty());
    rig.clock.advance(milliseconds(16));
    EXPECT_EQ(rig.diags,
              (std::vector<std::string>{
                  "timer active=0 T=(1.500 -2.250 3.000) |T|=4.000 R=(0.000 1.000 0.000) ang=0.1235"}));
    EXPECT_TRUE(rig.samples.empty());  // a timer read never sends a sample
    rig.clock.advance(milliseconds(16 * 180));
    EXPECT_EQ(rig.diags.size(), 2u);
}

TEST(SpaceMouseBridge, ARawValueReportIsCutToItsBufferOf200Characters)
{
    Rig rig;
    rig.listen();
    // %.3f of 1e150 alone is 155 digits: the text would run far past 200.
    rig.driver.move({1e150, 1e150, 0, 0});
    ASSERT_EQ(rig.diags.size(), 2u);
    EXPECT_EQ(rig.diags[1].size(), 199u);
    EXPECT_EQ(rig.diags[1].rfind("event active=1 T=(9999", 0), 0u) << rig.diags[1];
    EXPECT_EQ(rig.samples, (std::vector<Sample>{{32767, 0, 32767, 0, 0, 0, 0}}));
}

TEST(SpaceMouseBridge, DiagnosticsUseTheCNumberFormatInAnyLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "it_IT.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    Rig rig;
    rig.listen();
    rig.driver.move({1.5, 0, 0, 1.5});
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_EQ(rig.diags.size(), 2u);
    EXPECT_EQ(rig.diags[1],
              "event active=1 T=(1.500 0.000 0.000) |T|=1.500 R=(0.000 0.000 0.000) ang=0.0000");
}

TEST(SpaceMouseBridge, AFailedConnectSendsOneDiagnosticDropsTheListenerAndReleasesEverything)
{
    struct Case {
        const char* name;
        bool installed;
        DeviceStatus connectStatus;
        bool sensor;
        bool keyboard;
        const char* diag;
    };
    const std::vector<Case> cases = {
        {"driver missing", false, kDeviceOk, true, true, "CoCreateInstance fallita hr=0x80040154"},
        {"connect refused", true, 0x8007001Fu, true, true, "Connect/Sensor/Keyboard falliti hr=0x8007001F"},
        {"no sensor", true, kDeviceOk, false, true, "Connect/Sensor/Keyboard falliti hr=0x00000000"},
        {"no keyboard", true, 0x00000001u, true, false, "Connect/Sensor/Keyboard falliti hr=0x00000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.driver.installed = c.installed;
        rig.driver.connectStatus = c.connectStatus;
        rig.driver.sensor = c.sensor;
        rig.driver.keyboard = c.keyboard;
        EXPECT_EQ(rig.listen().kind, MethodReply::Kind::Success);
        EXPECT_EQ(rig.diags, std::vector<std::string>{c.diag});
        EXPECT_EQ(rig.log, std::vector<std::string>{"SpaceMouse: TDxInput.Device assente, niente puck"});
        EXPECT_FALSE(rig.bridge->listening());
        EXPECT_FALSE(rig.bridge->timerActive());
        EXPECT_FALSE(rig.bridge->connected());
        EXPECT_EQ(rig.driver.alive, 0);
        EXPECT_EQ(rig.driver.disconnects, c.installed ? 1 : 0);
        EXPECT_EQ(rig.clock.pendingCount(), 0u);

        // A later listen starts again from the beginning.
        rig.driver.installed = true;
        rig.driver.connectStatus = kDeviceOk;
        rig.driver.sensor = rig.driver.keyboard = true;
        rig.listen();
        EXPECT_TRUE(rig.bridge->timerActive());
        rig.driver.move({100, 0, 0, 100});
        EXPECT_EQ(rig.samples, (std::vector<Sample>{{35, 0, 0, 0, 0, 0, 0}}));
    }
}

TEST(SpaceMouseBridge, AFailedAdviseShowsInTheDiagnosticButTheBridgeRuns)
{
    Rig rig;
    rig.driver.adviseSensorStatus = kDeviceFailed;
    rig.driver.type = -1;
    rig.driver.keys = 31;
    rig.listen();
    EXPECT_EQ(
        rig.diags,
        (std::vector<std::string>{
            "connesso type=-1 isConnected=1 keys=31 adviseSensor=0x80004005 adviseKeyboard=0x00000000"}));
    EXPECT_TRUE(rig.bridge->timerActive());
    rig.driver.press(3);
    EXPECT_EQ(rig.samples, (std::vector<Sample>{{0, 0, 0, 0, 0, 0, 4}}));
    rig.cancel();
    EXPECT_EQ(rig.driver.unadvisedSensor, 0);  // never advised, never unadvised
    EXPECT_EQ(rig.driver.unadvisedKeyboard, 1);
}

TEST(SpaceMouseBridge, TwoListensKeepOneConnectionAndOneTimerAndTheNewSink)
{
    Rig rig;
    rig.listen();
    rig.listen();
    EXPECT_EQ(rig.driver.created, 1);
    EXPECT_EQ(rig.driver.connects, 1);
    EXPECT_EQ(rig.clock.pendingCount(), 1u);
    rig.driver.move({100, 0, 0, 100});
    // One sink only: each event arrives once.
    EXPECT_EQ(rig.samples, (std::vector<Sample>{{35, 0, 0, 0, 0, 0, 0}}));
}

TEST(SpaceMouseBridge, CancelReturnsToIdleWithEveryValueCleared)
{
    Rig rig;
    rig.listen();
    rig.driver.press(1);
    rig.driver.move({100, 0, 0, 100});
    ASSERT_EQ(rig.cancel().kind, MethodReply::Kind::Success);
    EXPECT_FALSE(rig.bridge->timerActive());
    EXPECT_FALSE(rig.bridge->listening());
    EXPECT_EQ(rig.driver.alive, 0);
    EXPECT_EQ(rig.driver.unadvisedSensor, 1);
    EXPECT_EQ(rig.driver.unadvisedKeyboard, 1);
    EXPECT_EQ(rig.clock.pendingCount(), 0u);

    // A stray tick while idle sends nothing.
    rig.samples.clear();
    rig.clock.advance(milliseconds(500));
    rig.bridge->onTimer(SpaceMouseBridge::kTimerId);
    EXPECT_TRUE(rig.samples.empty());

    rig.listen();
    rig.driver.move({100, 0, 0, 100});
    EXPECT_EQ(rig.samples, (std::vector<Sample>{{35, 0, 0, 0, 0, 0, 0}}));  // axes and keys were cleared
}

TEST(SpaceMouseBridge, DestructionStopsTheTimerReleasesTheDeviceAndRemovesTheChannels)
{
    Rig rig;
    rig.listen();
    rig.bridge.reset();
    EXPECT_EQ(rig.clock.pendingCount(), 0u);
    EXPECT_EQ(rig.driver.alive, 0);
    EXPECT_EQ(rig.driver.disconnects, 1);
    EXPECT_FALSE(rig.driver.sensorCallback);
    EXPECT_EQ(rig.invoke(rig.methods, "isAvailable").kind, MethodReply::Kind::NotImplemented);
    EXPECT_EQ(rig.listen().kind, MethodReply::Kind::NotImplemented);
}

TEST(SpaceMouseBridge, AListenerMayCancelFromInsideAnyEvent)
{
    struct Case {
        const char* name;
        bool duringListen;  // the connect report is the event
        std::function<void(fake::FakeDriver&)> trigger;
    };
    const std::vector<Case> cases = {
        {"the connect report", true, [](fake::FakeDriver&) {}},
        {"a key sample", false, [](fake::FakeDriver& d) { d.press(1); }},
        {"a motion sample", false,
         [](fake::FakeDriver& d) {
             d.move({100, 0, 0, 100});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        bool armed = false;
        std::optional<MethodReply> cancelled;
        rig.afterEvent = [&] {
            if (!armed)
                return;
            armed = false;
            cancelled = rig.cancel();
        };
        armed = c.duringListen;
        rig.listen();
        if (!c.duringListen)
            armed = true;
        c.trigger(rig.driver);
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(cancelled->kind, MethodReply::Kind::Success);
        EXPECT_FALSE(rig.driver.destroyedWhileDelivering);
        EXPECT_FALSE(rig.bridge->listening());
        EXPECT_FALSE(rig.bridge->timerActive());
        EXPECT_FALSE(rig.bridge->connected());
        rig.clock.advance(milliseconds(0));
        EXPECT_EQ(rig.driver.alive, 0);
        EXPECT_EQ(rig.clock.pendingCount(), 0u);

        // The next listener gets a fresh connection and its events.
        rig.samples.clear();
        rig.listen();
        EXPECT_TRUE(rig.bridge->timerActive());
        rig.driver.move({200, 0, 0, 200});
        EXPECT_EQ(rig.samples, (std::vector<Sample>{{70, 0, 0, 0, 0, 0, 0}}));
    }
}

#include "app/core/spacemouse/SpaceMouse.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/channels/BinaryMessenger.h"
#include "app/core/channels/EventChannel.h"
#include "app/core/channels/MethodChannel.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace dorvilex;
using namespace dorvilex::core;
using core::channels::EncodableList;
using core::channels::EncodableValue;

namespace {

// The runner's end: answers isAvailable and keeps the event sink of the listener.
struct FakeRunner {
    core::channels::InProcessMessenger messenger;
    core::channels::MethodChannel method{messenger.runnerEnd(), "dorvilex/spacemouse"};
    core::channels::EventChannel events{messenger.runnerEnd(), "dorvilex/spacemouse/events"};
    std::unique_ptr<core::channels::EventSink> sink;
    int listens = 0, cancels = 0, asks = 0;
    bool available = true;

    FakeRunner()
    {
        method.setMethodCallHandler(
            [this](const core::channels::MethodCall&, std::unique_ptr<core::channels::MethodResult> r) {
                ++asks;
                r->success(available);
            });
        core::channels::StreamHandler h;
        h.onListen = [this](const EncodableValue&, std::unique_ptr<core::channels::EventSink> s)
            -> std::optional<core::channels::StreamError> {
            ++listens;
            sink = std::move(s);
            return std::nullopt;
        };
        h.onCancel = [this](const EncodableValue&) -> std::optional<core::channels::StreamError> {
            ++cancels;
            sink.reset();
            return std::nullopt;
        };
        events.setStreamHandler(std::move(h));
    }
    void motion(int tx, int ty, int tz, int rx, int ry, int rz, int buttons)
    {
        sink->success(EncodableList{EncodableValue(std::int32_t(tx)), EncodableValue(std::int32_t(ty)),
                                    EncodableValue(std::int32_t(tz)), EncodableValue(std::int32_t(rx)),
                                    EncodableValue(std::int32_t(ry)), EncodableValue(std::int32_t(rz)),
                                    EncodableValue(std::int32_t(buttons))});
    }
};

struct ControllerFixture : ::testing::Test {
    QTemporaryDir dir;
    ManualScheduler clock;
    PreferencesStore store{dir.filePath(QStringLiteral("p.json")), clock};
    SpaceMouseSettings settings{store};
    FakeRunner runner;
    SpaceMouseChannel channel{&runner.messenger.appEnd()};
    bool active = true;
    int resets = 0;
    std::vector<QString> scripts;
    std::vector<std::function<void()>> pending;
    SpaceMouseController controller{[this] { return active; },
                                    [this] { ++resets; },
                                    [this](const QString& s, std::function<void()> done) {
                                        scripts.push_back(s);
                                        pending.push_back(std::move(done));
                                    },
                                    channel,
                                    settings,
                                    clock};
    void answerAll()
    {
        auto p = std::move(pending);
        pending.clear();
        for (auto& d : p)
            d();
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.advance(Milliseconds(16));
            answerAll();
        }
    }
};

const QString kZeros
    = QStringLiteral("window.spaceMouse6dof && window.spaceMouse6dof(0.0000,0.0000,0.0000,0.0000,0.0000)");

}  // namespace

TEST(SpaceMouseShape, DeadZoneCurveAndClamp)
{
    struct Case {
        int raw;
        double shaped;
    } cases[] = {{0, 0}, {13, 0}, {-13, 0}, {14, 0}, {350, 1.0}, {-350, -1.0}, {518, 2.25}, {5000, 2.25}};
    for (const auto& c : cases)
        EXPECT_NEAR(SpaceMouseController::shapeAxis(c.raw), c.shaped, 1e-9) << c.raw;
}

TEST(SpaceMouseEvents, ParsingKeepsIntegersAndDropsDiagPairs)
{
    EXPECT_FALSE(parseSpaceMouseEvent(EncodableList{EncodableValue("diag"), EncodableValue("text")}));
    EXPECT_FALSE(parseSpaceMouseEvent(EncodableValue(std::int32_t(3))));
    const auto m = parseSpaceMouseEvent(
        EncodableList{EncodableValue(std::int32_t(5)), EncodableValue("x"), EncodableValue(1.5),
                      EncodableValue(std::int32_t(0)), EncodableValue(std::int32_t(0)),
                      EncodableValue(std::int32_t(0)), EncodableValue(std::int32_t(2))});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tx, 5);
    EXPECT_EQ(m->ty, 0);
    EXPECT_EQ(m->buttons, 2);
}

TEST_F(ControllerFixture, FullPanXIsWrittenWithFourDecimalsAndReleaseSendsOneZeroCall)
{
    controller.start();
    EXPECT_EQ(runner.listens, 1);
    runner.motion(350, 0, 0, 0, 0, 0, 0);
    ticks(1);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(
        scripts[0],
        QStringLiteral("window.spaceMouse6dof && window.spaceMouse6dof(2.4000,0.0000,0.0000,0.0000,0.0000)"));
    runner.motion(0, 0, 0, 0, 0, 0, 0);
    ticks(10);
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[1], kZeros);
    controller.stop();
    EXPECT_EQ(runner.cancels, 1);
}

TEST_F(ControllerFixture, SteadyMotionIsResentEveryHundredMillisecondsAndChangesAtOnce)
{
    controller.start();
    runner.motion(0, 0, 0, 0, 0, 350, 0);
    ticks(1);
    ticks(5);  // 80 ms: unchanged, held back
    EXPECT_EQ(scripts.size(), 1u);
    ticks(2);  // 112 ms
    EXPECT_EQ(scripts.size(), 2u);
    runner.motion(0, 0, 0, 0, 0, 500, 0);
    ticks(1);
    EXPECT_EQ(scripts.size(), 3u);
}

TEST_F(ControllerFixture, OneScriptInFlightAndInactiveViewsKeepTheLatestMotion)
{
    controller.start();
    active = false;
    runner.motion(350, 0, 0, 0, 0, 0, 0);
    clock.advance(Milliseconds(160));
    EXPECT_TRUE(scripts.empty());
    active = true;
    clock.advance(Milliseconds(16));
    EXPECT_EQ(scripts.size(), 1u);
    runner.motion(700, 0, 0, 0, 0, 0, 0);
    clock.advance(Milliseconds(160));  // first script still in flight
    EXPECT_EQ(scripts.size(), 1u);
    answerAll();
    clock.advance(Milliseconds(16));
    EXPECT_EQ(scripts.size(), 2u);
}

TEST_F(ControllerFixture, KeyOneResetsOncePerPressAndNotWhenDisabled)
{
    controller.start();
    runner.motion(0, 0, 0, 0, 0, 0, 1);
    runner.motion(0, 0, 0, 0, 0, 0, 1);
    runner.motion(0, 0, 0, 0, 0, 0, 0);
    runner.motion(0, 0, 0, 0, 0, 0, 2);
    EXPECT_EQ(resets, 1);
    settings.enabled = false;
    runner.motion(0, 0, 0, 0, 0, 0, 3);
    EXPECT_EQ(resets, 1);
    runner.motion(350, 0, 0, 0, 0, 0, 0);
    ticks(5);
    EXPECT_TRUE(scripts.empty());
}

TEST_F(ControllerFixture, SettingsLoadClampsAndSaveWritesAllSeven)
{
    store.setDouble(QStringLiteral("space_mouse_v1_sensitivity"), 9.0);
    store.setBool(QStringLiteral("space_mouse_v1_invertYaw"), true);
    settings.load();
    EXPECT_EQ(settings.sensitivity, 3.0);
    EXPECT_TRUE(settings.invertYaw);
    settings.sensitivity = 0.25;
    settings.save();
    EXPECT_EQ(store.getDouble(QStringLiteral("space_mouse_v1_sensitivity")), 0.25);
    EXPECT_EQ(store.getBool(QStringLiteral("space_mouse_v1_invertPitch")), false);
    EXPECT_EQ(store.getBool(QStringLiteral("space_mouse_v1_enabled")), true);
}

TEST(SpaceMouseChannel, AsksOnceAndSubscribesOnlyWhileListened)
{
    FakeRunner runner;
    SpaceMouseChannel channel(&runner.messenger.appEnd());
    auto a = channel.listen([](const SpaceMouseMotion&) {});
    auto b = channel.listen([](const SpaceMouseMotion&) {});
    EXPECT_EQ(runner.listens, 1);
    channel.unlisten(a);
    EXPECT_EQ(runner.cancels, 0);
    channel.unlisten(b);
    EXPECT_EQ(runner.cancels, 1);
    channel.listen([](const SpaceMouseMotion&) {});
    EXPECT_EQ(runner.asks, 1);
    EXPECT_EQ(runner.listens, 2);

    FakeRunner none;
    none.available = false;
    SpaceMouseChannel off(&none.messenger.appEnd());
    off.listen([](const SpaceMouseMotion&) {});
    EXPECT_EQ(none.listens, 0);
    SpaceMouseChannel noRunner(nullptr);
    bool answer = true;
    noRunner.isAvailable([&](bool v) { answer = v; });
    EXPECT_FALSE(answer);
}

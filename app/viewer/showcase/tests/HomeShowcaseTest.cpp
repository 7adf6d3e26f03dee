#include "app/viewer/showcase/HomeShowcase.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/channels/BinaryMessenger.h"
#include "app/core/channels/EventChannel.h"
#include "app/core/channels/MethodChannel.h"
#include "app/core/crash/ErrorHandlers.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/tests/LiveViewerContext.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace dorvilex;
using namespace dorvilex::viewer;
using core::channels::EncodableList;
using core::channels::EncodableValue;

namespace {

using dorvilex::testing::waitUntil;

// The runner's end of the SpaceMouse channels with a device that always answers.
struct FakeDevice {
    core::channels::InProcessMessenger messenger;
    core::channels::MethodChannel method{messenger.runnerEnd(), "dorvilex/spacemouse"};
    core::channels::EventChannel events{messenger.runnerEnd(), "dorvilex/spacemouse/events"};
    std::unique_ptr<core::channels::EventSink> sink;
    FakeDevice()
    {
        method.setMethodCallHandler(
            [](const core::channels::MethodCall&, std::unique_ptr<core::channels::MethodResult> r) {
                r->success(true);
            });
        core::channels::StreamHandler h;
        h.onListen = [this](const EncodableValue&, std::unique_ptr<core::channels::EventSink> s)
            -> std::optional<core::channels::StreamError> {
            sink = std::move(s);
            return std::nullopt;
        };
        h.onCancel = [this](const EncodableValue&) -> std::optional<core::channels::StreamError> {
            sink.reset();
            return std::nullopt;
        };
        events.setStreamHandler(std::move(h));
    }
    void push(int tx, int rz)
    {
        sink->success(EncodableList{EncodableValue(std::int32_t(tx)), EncodableValue(std::int32_t(0)),
                                    EncodableValue(std::int32_t(0)), EncodableValue(std::int32_t(0)),
                                    EncodableValue(std::int32_t(0)), EncodableValue(std::int32_t(rz)),
                                    EncodableValue(std::int32_t(0))});
    }
};

QString ask(ShowcaseViewerHandle& handle, const QString& script)
{
    std::optional<ScriptValue> answer;
    if (!handle.runScript)
        return {};
    handle.runScript(script, [&](ScriptValue a) { answer = a; });
    waitUntil([&] { return answer.has_value(); }, 10000);
    return answer && answer->has_value() ? (*answer)->toString() : QString();
}

}  // namespace

TEST(HomeShowcase, ThreeViewersRunTheSpaceMouseMovesTheCameraAndTheArrowsSlideTheMachines)
{
    FakeDevice device;
    viewer::testing::LiveViewerContext live(&device.messenger.appEnd());
    ViewerContext& context = live.context;
    std::optional<HomeMachineKind> started;
    HomeShowcase showcase(context, [&](HomeMachineKind k) { started = k; });
    showcase.resize(1000, 560);
    showcase.show();

    for (int i = 0; i < 3; ++i)
        ASSERT_NE(showcase.viewer(i), nullptr) << i;
    auto& carousel = showcase.carousel();
    ASSERT_TRUE(waitUntil([&] {
        return carousel.handle(0).runScript && carousel.handle(1).runScript && carousel.handle(2).runScript
               && showcase.viewer(0)->viewer().pageReady();
    }));
    EXPECT_TRUE(showcase.viewer(1)->viewer().paused());
    EXPECT_TRUE(showcase.viewer(1)->viewer().pageUrl()->endsWith(QStringLiteral("/?paused=1")));

    // The puck moves the camera of the machine on screen only.
    ASSERT_TRUE(waitUntil([&] { return device.sink != nullptr; }));
    device.push(350, 120);
    ASSERT_TRUE(waitUntil([&] {
        return ask(carousel.handle(0), QStringLiteral("JSON.stringify(window.__calls)"))
            .contains(QStringLiteral("[\"spaceMouse6dof\",[2.4,"));
    }));
    device.push(0, 0);
    EXPECT_FALSE(ask(carousel.handle(1), QStringLiteral("JSON.stringify(window.__calls)"))
                     .contains(QStringLiteral("spaceMouse6dof")));

    carousel.forward();
    ASSERT_TRUE(waitUntil([&] { return !carousel.sliding(); }, 5000));
    EXPECT_EQ(carousel.index(), 1);
    const QString milling = ask(carousel.handle(1), QStringLiteral("JSON.stringify(window.__calls)"));
    EXPECT_TRUE(milling.contains(QStringLiteral("[\"slideMachine\",[1.25,1.25,0]]")))
        << milling.toStdString();
    EXPECT_TRUE(milling.contains(QStringLiteral("[\"slideMachine\",[1.25,0,900]]")));
    EXPECT_TRUE(milling.contains(QStringLiteral("[\"setViewerPaused\",[false]]")));
    const QString lathe = ask(carousel.handle(0), QStringLiteral("JSON.stringify(window.__calls)"));
    EXPECT_TRUE(lathe.contains(QStringLiteral("[\"slideMachine\",[0,-1.25,720]]")));
    EXPECT_TRUE(lathe.contains(QStringLiteral("[\"setViewerPaused\",[true]]")));
    showcase.startShowcaseMachine();
    EXPECT_EQ(started, HomeMachineKind::milling);
}

// In a right-to-left language the first machine's dot sits by the back arrow,
// as the machines still slide in from the right.
TEST(HomeShowcase, TheDotsRunWithTheArrowsInRightToLeft)
{
    viewer::testing::LiveViewerContext live;
    QApplication::setLayoutDirection(Qt::RightToLeft);
    struct Restore {
        ~Restore() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    HomeShowcase showcase(live.context, [](HomeMachineKind) {});
    showcase.resize(1000, 560);
    showcase.show();
    QCoreApplication::processEvents();

    const auto x = [&](const char* name) {
        auto* w = showcase.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w ? w->mapTo(&showcase, w->rect().center()).x() : 0;
    };
    const int back = x("showcaseLeft");
    const int forward = x("showcaseRight");
    ASSERT_LT(back, forward);
    EXPECT_LT(x("showcaseDot0"), x("showcaseDot1"));
    EXPECT_LT(x("showcaseDot1"), x("showcaseDot2"));
}

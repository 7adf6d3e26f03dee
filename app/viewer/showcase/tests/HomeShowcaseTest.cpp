#include "app/viewer/showcase/HomeShowcase.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/channels/BinaryMessenger.h"
#include "app/core/channels/EventChannel.h"
#include "app/core/channels/MethodChannel.h"
#include "app/core/crash/ErrorHandlers.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/tests/LiveViewerContext.h"
#include "tests/support/LanguageSwitch.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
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

// A showcase on screen at 1000 × 560; the application's direction is put
// back to left to right once it is gone.
struct ShownShowcase {
    struct Restore {
        ~Restore() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    HomeShowcase showcase;

    explicit ShownShowcase(ViewerContext& context) : showcase(context, [](const MachineViewer&) {})
    {
        showcase.resize(1000, 560);
        showcase.show();
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST(HomeShowcase, ThreeViewersRunTheSpaceMouseMovesTheCameraAndTheArrowsSlideTheMachines)
{
    FakeDevice device;
    viewer::testing::LiveViewerContext live(&device.messenger.appEnd());
    ViewerContext& context = live.context;
    std::optional<QString> started;
    HomeShowcase showcase(context, [&](const MachineViewer& m) { started = m.headerEntry; });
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
    EXPECT_EQ(started, QStringLiteral("fresa"));
}

// A fourth machine registers with one call: the showcase lists its card after
// the others, shows its page and its start button opens its header entry.
TEST(HomeShowcase, AFourthRegisteredMachineGetsItsCardItsPageAndItsStart)
{
    MachineViewers machines;
    for (const MachineViewer& m : MachineViewers::instance().machines())
        ASSERT_TRUE(machines.add(m));
    MachineViewer drill;
    drill.id = QStringLiteral("drill");
    drill.headerEntry = QStringLiteral("trapano");
    drill.actionScheme = QStringLiteral("drill-action");
    // Any page of the tree serves; what matters is that it is the drill's.
    drill.showcase.pageAsset = QStringLiteral("assets/web/printer_viewer.html");
    drill.showcase.modelAsset = QStringLiteral("assets/models/stampantekwp_v004.glb");
    drill.showcaseKey = QStringLiteral("vetrina-drill");
    drill.card = [](const Translate&) {
        return ShowcaseCard{QStringLiteral("TRAPANO"),
                            QStringLiteral("sim"),
                            QStringLiteral("KWD-1"),
                            {{QStringLiteral("Corsa"), QStringLiteral("300 mm")}}};
    };
    ASSERT_TRUE(machines.add(drill));

    viewer::testing::LiveViewerContext live;
    std::optional<QString> started;
    HomeShowcase showcase(live.context, machines, [&](const MachineViewer& m) { started = m.headerEntry; });
    showcase.resize(1000, 560);
    showcase.show();
    ASSERT_EQ(showcase.entryCount(), 4);
    EXPECT_NE(showcase.findChild<QWidget*>(QStringLiteral("showcaseDot3")), nullptr);
    const auto titles
        = showcase.findChild<QWidget*>(QStringLiteral("showcaseTitle3"))->findChildren<QLabel*>();
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.first()->text(), QStringLiteral("TRAPANO"));
    ASSERT_NE(showcase.viewer(3), nullptr);
    EXPECT_EQ(showcase.viewer(3)->viewer().webViewKey(), QStringLiteral("vetrina-drill-0"));
    ASSERT_TRUE(waitUntil([&] { return showcase.viewer(3)->viewer().pageUrl().has_value(); }));

    auto& carousel = showcase.carousel();
    for (int i = 1; i <= 3; ++i) {
        carousel.forward();
        ASSERT_TRUE(waitUntil([&] { return !carousel.sliding() && carousel.index() == i; }, 5000)) << i;
    }
    EXPECT_FALSE(carousel.canGoForward());
    showcase.startShowcaseMachine();
    EXPECT_EQ(started, QStringLiteral("trapano"));
}

// The whole showcase follows the reading direction: read right to left, the
// back arrow stands at the right and points right, the forward arrow at the
// left, the first machine's dot at the right, the facts panel 20 px from the
// right edge with its labels at the right, its figures and codes as
// left-to-right runs, and the next machine's captions come in from the left.
TEST(HomeShowcase, TheWholeShowcaseFollowsTheReadingDirection)
{
    struct Case {
        Qt::LayoutDirection direction;
        bool backAtLeft;
        int forwardSlide;  // the sign of the slide the forward arrow starts
    };
    for (const Case c : {Case{Qt::LeftToRight, true, +1}, Case{Qt::RightToLeft, false, -1}}) {
        const bool rtl = c.direction == Qt::RightToLeft;
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        viewer::testing::LiveViewerContext live;
        QApplication::setLayoutDirection(c.direction);
        ShownShowcase shown(live.context);
        HomeShowcase& showcase = shown.showcase;

        const auto find = [&](const char* name) {
            auto* w = showcase.findChild<QWidget*>(QString::fromLatin1(name));
            EXPECT_NE(w, nullptr) << name;
            return w;
        };
        const auto x = [&](const char* name) {
            QWidget* w = find(name);
            return w ? w->mapTo(&showcase, w->rect().center()).x() : 0;
        };
        const int back = x("showcaseBack");
        const int forward = x("showcaseForward");
        EXPECT_EQ(back < forward, c.backAtLeft);
        // 40 px circles 12 px from the edges; a QRect's centre rounds down.
        EXPECT_EQ(std::min(back, forward), 12 + 19);
        EXPECT_EQ(std::max(back, forward), 1000 - 12 - 40 + 19);
        // The first machine's dot by the back arrow.
        EXPECT_EQ(x("showcaseDot0") < x("showcaseDot1"), c.backAtLeft);
        EXPECT_EQ(x("showcaseDot1") < x("showcaseDot2"), c.backAtLeft);

        QWidget* facts = find("showcaseFacts0");
        ASSERT_NE(facts, nullptr);
        const QRect panel(facts->mapTo(&showcase, QPoint(0, 0)), facts->size());
        EXPECT_EQ(panel.top(), 20);
        EXPECT_EQ(rtl ? 1000 - 1 - panel.right() : panel.left(), 20);
        QLabel* label = nullptr;
        QLabel* value = nullptr;
        for (QLabel* l : facts->findChildren<QLabel*>()) {
            if (l->text().contains(QStringLiteral("540 mm")))
                value = l;
            else if (l->text() == showcaseEntries()[0].facts[0].first)
                label = l;
        }
        ASSERT_NE(label, nullptr);
        ASSERT_NE(value, nullptr);
        // The label on the side the line starts at, the figure at the other end.
        EXPECT_EQ(label->geometry().center().x() > value->geometry().center().x(), rtl);
        EXPECT_EQ(value->text(), rtl ? QStringLiteral("\u2066540 mm\u2069") : QStringLiteral("540 mm"));

        // Forward: the mill's captions start outside on the side they come from.
        ASSERT_TRUE(showcase.carousel().canGoForward());
        QMetaObject::invokeMethod(find("showcaseForward"), "click");
        EXPECT_EQ(showcase.carousel().slideDirection(), c.forwardSlide);
        QWidget* incoming = find("showcaseFacts1");
        ASSERT_NE(incoming, nullptr);
        EXPECT_TRUE(rtl ? incoming->geometry().right() < 0 : incoming->geometry().left() > 1000)
            << incoming->geometry().x();
    }
}

// A switch of language on the running home reaches the showcase at once: its
// captions in the new language, and with Arabic the whole showcase mirrored
// (it kept the first language's words and its left-to-right arrows).
TEST(HomeShowcase, ASwitchOfLanguageRetranslatesAndMirrorsTheShowcaseAtOnce)
{
    dorvilex::testing::TempHome home;
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    l10n.load(QStringLiteral("it"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
    viewer::testing::LiveViewerContext live;
    ShownShowcase shown(live.context);
    HomeShowcase& showcase = shown.showcase;
    const auto title = [&] {
        auto* block = showcase.findChild<QWidget*>(QStringLiteral("showcaseTitle0"));
        auto* label = block ? block->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    };
    const auto x = [&](const char* name) {
        auto* w = showcase.findChild<QWidget*>(QString::fromLatin1(name));
        return w ? w->mapTo(&showcase, w->rect().center()).x() : -1;
    };
    EXPECT_EQ(title(), QStringLiteral("TORNIO CNC"));
    EXPECT_LT(x("showcaseBack"), x("showcaseForward"));

    ASSERT_TRUE(dorvilex::testing::switchLanguage(l10n, "ar"));
    QCoreApplication::processEvents();
    EXPECT_EQ(title(), QStringLiteral("\u0645\u062e\u0631\u0637\u0629 CNC"));
    EXPECT_GT(x("showcaseBack"), x("showcaseForward"));
    EXPECT_GT(x("showcaseDot0"), x("showcaseDot2"));
    QWidget* facts = showcase.findChild<QWidget*>(QStringLiteral("showcaseFacts0"));
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(1000 - 1 - facts->mapTo(&showcase, QPoint(facts->width() - 1, 0)).x(), 20);

    // And back: the showcase reads left to right again, in Italian.
    ASSERT_TRUE(dorvilex::testing::switchLanguage(l10n, "it"));
    QCoreApplication::processEvents();
    EXPECT_EQ(title(), QStringLiteral("TORNIO CNC"));
    EXPECT_LT(x("showcaseBack"), x("showcaseForward"));
}

#include "runner/window/MainWindow.h"

#include "app/core/channels/MethodChannel.h"
#include "runner/spacemouse/tests/FakeSpaceMouseDevice.h"

#include <QApplication>
#include <QPaintEvent>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::runner;
using core::channels::MethodReply;

namespace {

// What the test application saw, shared with its entry point (a plain function).
struct Probe {
    std::vector<std::string> arguments;
    std::string executableDir;
    bool paintedWhileHidden = false;
    bool shownBeforePaint = false;
    int paints = 0;
    MethodReply replyAtStart = MethodReply::error("none");
    MethodReply replyAtTeardown = MethodReply::error("none");
    core::channels::BinaryMessenger* messenger = nullptr;
};
Probe probe;

MethodReply askAvailable(core::channels::BinaryMessenger& end)
{
    MethodReply got = MethodReply::error("no reply");
    core::channels::MethodChannel(end, kSpaceMouseMethodChannel)
        .invokeMethod("isAvailable", {}, [&](const MethodReply& r) { got = r; });
    return got;
}

class RootView final : public QWidget {
public:
    ~RootView() override { probe.replyAtTeardown = askAvailable(*probe.messenger); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (probe.paints++ == 0) {
            QWidget* top = window();
            probe.paintedWhileHidden = top && !top->isVisible();
        }
    }
};

QWidget* testEntry(const core::channels::AppLaunch* launch)
{
    probe.arguments = launch->arguments;
    probe.executableDir = launch->executableDir;
    probe.messenger = launch->messenger;
    probe.replyAtStart = askAvailable(*launch->messenger);
    return new RootView;
}

QWidget* nullEntry(const core::channels::AppLaunch*) { return nullptr; }

struct WindowRig {
    fake::FakeDriver driver;
    fake::FakeSpaceMouseFactory devices{driver};
    core::ManualScheduler clock;
};

}  // namespace

TEST(MainWindow, OpensHiddenAtTheScaledGeometryAndShowsAfterTheFirstFrame)
{
    probe = {};
    WindowRig rig;
    MainWindow window({&testEntry, {"plain", "\xC3\xA0", ""}, "/opt/dorvilex"}, rig.clock, rig.devices);
    ASSERT_TRUE(window.open("DORVILEX", {10, 10}, {1280, 720}));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "DORVILEX");
    // The offscreen screen has 96 dpi and a pixel ratio of 1.
    EXPECT_EQ(window.size(), QSize(1280, 720));
    EXPECT_EQ(window.pos(), QPoint(10, 10));
    EXPECT_EQ(window.minimumSize(), QSize(900, 600));
    EXPECT_EQ(probe.arguments, (std::vector<std::string>{"plain", "\xC3\xA0", ""}));
    EXPECT_EQ(probe.executableDir, "/opt/dorvilex");
    // The bridge answers from the application's very start, without connecting.
    EXPECT_EQ(probe.replyAtStart.kind, MethodReply::Kind::Success);
    EXPECT_EQ(probe.replyAtStart.value, core::channels::EncodableValue(true));
    EXPECT_EQ(rig.driver.connects, 0);

    bool shown = false;
    QObject::connect(&window, &MainWindow::firstFrameShown, [&] { shown = true; });
    for (int i = 0; i < 20 && !shown; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(probe.paintedWhileHidden);
    EXPECT_EQ(window.windowState(), Qt::WindowNoState);
}

TEST(MainWindow, FailsWithoutARootViewOrEntryAndShowsNothing)
{
    for (auto entry : {&nullEntry, static_cast<core::channels::AppMainFunction>(nullptr)}) {
        WindowRig rig;
        MainWindow window({entry, {}, ""}, rig.clock, rig.devices);
        EXPECT_FALSE(window.open("DORVILEX", {10, 10}, {1280, 720}));
        EXPECT_FALSE(window.hasBridge());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(MainWindow, TearsDownTheBridgeBeforeTheRootView)
{
    probe = {};
    WindowRig rig;
    {
        MainWindow window({&testEntry, {}, ""}, rig.clock, rig.devices);
        ASSERT_TRUE(window.open("DORVILEX", {10, 10}, {1280, 720}));
    }
    // The root view, destroyed after the bridge, finds the channel gone.
    EXPECT_EQ(probe.replyAtTeardown.kind, MethodReply::Kind::NotImplemented);
}

TEST(MainWindow, AWindowItOwnsCountsAsActiveForTheSpaceMouseReport)
{
    probe = {};
    WindowRig rig;
    MainWindow window({&testEntry, {}, ""}, rig.clock, rig.devices);
    ASSERT_TRUE(window.open("DORVILEX", {10, 10}, {1280, 720}));
    window.show();
    QWidget owned(&window, Qt::Window);
    owned.show();
    owned.activateWindow();
    for (int i = 0; i < 20 && QApplication::activeWindow() != &owned; ++i)
        QCoreApplication::processEvents();
    if (QApplication::activeWindow() != &owned)
        GTEST_SKIP() << "the platform does not activate windows";

    std::vector<std::string> diags;
    auto& app = window.messenger().appEnd();
    app.setMessageHandler(
        kSpaceMouseEventChannel, [&](const core::channels::ByteBuffer& m, core::channels::BinaryReply reply) {
            reply({});
            const auto envelope = core::channels::StandardMethodCodec::decodeEnvelope(m);
            const auto* list = envelope ? envelope->value.getIf<core::channels::EncodableList>() : nullptr;
            if (list && list->size() == 2)
                diags.push_back(*(*list)[1].getIf<std::string>());
        });
    core::channels::MethodChannel(app, kSpaceMouseEventChannel).invokeMethod("listen");
    rig.driver.move({1, 0, 0, 1});
    ASSERT_EQ(diags.size(), 2u);
    EXPECT_EQ(diags[1].rfind("event active=1 ", 0), 0u) << diags[1];
}

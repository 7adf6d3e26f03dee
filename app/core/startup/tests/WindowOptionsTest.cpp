#include "app/core/startup/WindowOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace dorvilex::core;

namespace {
void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
}  // namespace

TEST(WindowOptions, AppliedWhenTheHostShowsTheRootViewThenMaximisedAfterTheFirstFrame)
{
    // The host's window, as the runner builds it: the root view goes into its layout.
    QWidget host;
    host.setWindowTitle("host");
    host.resize(640, 480);
    host.setWindowState(Qt::WindowFullScreen);
    auto* root = new QWidget;
    int inserted = 0;
    watchRootView(root, [&] { ++inserted; });
    (new QVBoxLayout(&host))->addWidget(root);
    EXPECT_EQ(inserted, 0);

    host.show();
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(host.windowTitle(), "DORVILEX");
    EXPECT_EQ(host.minimumSize(), QSize(800, 600));
    EXPECT_FALSE(host.isFullScreen());

    spin(200);
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(host.isMaximized());
    EXPECT_FALSE(host.isMinimized());

    // Restored from maximised, the minimum still holds.
    host.showNormal();
    host.resize(300, 200);
    EXPECT_GE(host.width(), 800);
    EXPECT_GE(host.height(), 600);

    host.hide();
    host.show();
    EXPECT_EQ(inserted, 1) << "only the first insertion starts the services";
}

TEST(WindowOptions, KeepsALargerMinimumOfTheHost)
{
    QWidget host;
    host.setMinimumSize(900, 500);
    applyWindowOptions(&host);
    EXPECT_EQ(host.minimumSize(), QSize(900, 600));
}

TEST(WindowOptions, FirstFrameActionsRestoreAMinimisedWindow)
{
    QWidget window;
    window.setWindowState(Qt::WindowMinimized);
    window.show();
    runFirstFrameActions(&window);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(window.isVisible());
}

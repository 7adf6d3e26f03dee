#include "app/viewer/lifecycle/ShowcaseViewer.h"
#include "app/viewer/lifecycle/tests/MachineProfiles.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"

using namespace dorvilex;
using namespace dorvilex::viewer;
using namespace dorvilex::viewer::testing;
using core::Milliseconds;

namespace {

struct ShowcaseFixture : ViewerFixture {
    ShowcaseViewerHandle handle;
    FakeController page;
    std::unique_ptr<ShowcaseViewer> viewer;

    ShowcaseViewer& make(bool paused, cnc::MachineKind m = cnc::MachineKind::lathe)
    {
        viewer
            = std::make_unique<ShowcaseViewer>(machineOf(m), context, handle, paused, ShowcaseViewerHost{});
        viewer->start();
        clock.runDue();
        return *viewer;
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:") + QString::number(*viewer->port()); }
};

}  // namespace

TEST_F(ShowcaseFixture, QueryCarriesPausedFirstThenLight)
{
    hardware = {true, {QStringLiteral("gpu")}, {}, {}, {}};
    auto& paused = make(true);
    EXPECT_EQ(*paused.pageUrl(), base() + QStringLiteral("/?paused=1&light=1"));
    hardware = {};
    auto& front = make(false, cnc::MachineKind::printer);
    EXPECT_EQ(*front.pageUrl(), base() + QStringLiteral("/"));
    EXPECT_EQ(front.webViewKey(), QStringLiteral("vetrina-printer-0"));
}

TEST_F(ShowcaseFixture, PauseReachesThePageOnlyOnceItHasLoaded)
{
    auto& v = make(true);
    v.onWebViewCreated(&page);
    v.setPaused(false);
    EXPECT_TRUE(page.scripts.isEmpty());
    v.onLoadFinished();
    v.onLoadProgress(100);
    EXPECT_EQ(page.scripts,
              QStringList{QStringLiteral("window.setViewerPaused && window.setViewerPaused(false)")});
    v.setPaused(true);
    v.setPaused(true);
    EXPECT_EQ(page.scripts.size(), 2);
    ASSERT_TRUE(handle.runScript);
    handle.run(QStringLiteral("window.slideMachine && window.slideMachine(0.000, -1.250, 720)"));
    EXPECT_EQ(page.scripts.last(),
              QStringLiteral("window.slideMachine && window.slideMachine(0.000, -1.250, 720)"));
}

TEST_F(ShowcaseFixture, CoverGoesAfterEightSecondsWithoutThePage)
{
    auto& v = make(false);
    clock.advance(Milliseconds(7999));
    EXPECT_FALSE(v.pageReady());
    clock.advance(Milliseconds(1));
    EXPECT_TRUE(v.pageReady());
}

TEST_F(ShowcaseFixture, TwoRecreationsThenTheDeadTextWithoutRetry)
{
    auto& v = make(false, cnc::MachineKind::mill);
    v.onWebViewCreated(&page);
    v.onLoadFinished();
    v.onRenderProcessGone(true);
    EXPECT_TRUE(v.recovery().retrying);
    clock.advance(Milliseconds(450));
    EXPECT_FALSE(v.recovery().retrying);
    v.onContentProcessTerminated();
    clock.advance(Milliseconds(1499));
    EXPECT_TRUE(v.recovery().retrying);
    clock.advance(Milliseconds(1));
    v.onContentProcessTerminated();
    EXPECT_EQ(v.deadMessage(), QStringLiteral("«ui.viewer3d_dead»"));
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_EQ(warnings[0],
              QStringLiteral("Vista 3D morta: vetrina fresa · linux · crash del renderer · morte 1 · "
                             "qualità auto · vista full"));
    EXPECT_FALSE(warnings[1].contains(QStringLiteral("viva da")));
}

TEST_F(ShowcaseFixture, DisposeDuringARetryLeavesNoTimerAndSilencesTheHandle)
{
    auto& v = make(false);
    v.onWebViewCreated(&page);
    v.onLoadFinished();
    v.onRenderProcessGone(false);
    v.dispose();
    EXPECT_EQ(clock.pendingCount(), 0u);
    EXPECT_FALSE(handle.runScript);
    handle.run(QStringLiteral("window.slideMachine && window.slideMachine(0.000, 0.000, 0)"));
    EXPECT_EQ(page.scripts.size(), 1);
}

TEST_F(ShowcaseFixture, OnlyItsOwnPageMayLoad)
{
    auto& v = make(false);
    EXPECT_TRUE(v.onNavigationRequest(base() + QStringLiteral("/?paused=1")));
    EXPECT_TRUE(v.onNavigationRequest(QStringLiteral("about:blank")));
    EXPECT_FALSE(v.onNavigationRequest(QStringLiteral("https://example.com/")));
    EXPECT_FALSE(
        v.onNavigationRequest(QStringLiteral("http://localhost:") + QString::number(*v.port()) + "/"));
}

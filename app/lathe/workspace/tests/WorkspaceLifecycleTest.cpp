// The workspace's life cycle on a manual clock: the 3D page paused while the
// window is hidden, the CAD-CAM view is shown or another work screen lies on
// top; the save when the application goes inactive or paused; the demo
// offer 900 ms after start-up, and nothing of it after closing.

#include "app/lathe/workspace/WorkspaceLifecycle.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/lathe/workspace/tests/LatheOnManualClock.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::workspace;
using viewer::AppLifecycleState;

namespace {

const QString kPaused = QStringLiteral("window.setViewerPaused && window.setViewerPaused(");

struct LifecycleFixture : test_support::LatheOnManualClock {
    LatheWorkspace ws{state, prefs.store(), clock};
    viewer::ViewerFocusStack stack;
    QStringList page;
    int saves = 0;
    int offers = 0;
    std::unique_ptr<WorkspaceLifecycle> life;

    void SetUp() override
    {
        ws.start();
        WorkspaceLifecycle::Hooks hooks;
        hooks.sendPage = [this](const QString& s) {
            ASSERT_TRUE(s.startsWith(kPaused));
            page << s.mid(kPaused.size());
        };
        hooks.saveState = [this] { ++saves; };
        hooks.offerDemo = [this] { ++offers; };
        life = std::make_unique<WorkspaceLifecycle>(ws, stack, clock, std::move(hooks));
        life->onCreate();
        clock.runDue();
        page.clear();
    }
};

TEST_F(LifecycleFixture, LosingFocusSavesAndHidingPausesThePageOnce)
{
    life->onAppLifecycle(AppLifecycleState::inactive);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(page.isEmpty());
    EXPECT_FALSE(life->appHidden());

    life->onAppLifecycle(AppLifecycleState::paused);
    life->onAppLifecycle(AppLifecycleState::hidden);
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(life->appHidden());
    EXPECT_EQ(page, QStringList{"true, true)"});

    life->onAppLifecycle(AppLifecycleState::resumed);
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(life->appHidden());
    EXPECT_EQ(page.last(), "false, false)");
}

TEST_F(LifecycleFixture, TheCadCamViewAndAScreenOnTopPauseTheLathePage)
{
    ws.setRightPanelCollapsed(true);  // other changes of the workspace leave the page alone
    EXPECT_TRUE(page.isEmpty());
    ws.setViewMode(ViewMode::cadcam);
    EXPECT_EQ(page, QStringList{"true, false)"});
    ws.setViewMode(ViewMode::lathe3d);
    EXPECT_EQ(page.last(), "false, false)");

    const int other = stack.push();
    clock.runDue();
    EXPECT_TRUE(life->viewerPaused());
    EXPECT_EQ(page.last(), "true, false)");
    // Covered and then hidden: still paused when the cover goes, until shown again.
    life->onAppLifecycle(AppLifecycleState::hidden);
    stack.remove(other);
    clock.runDue();
    EXPECT_EQ(page.last(), "true, true)");
    life->onAppLifecycle(AppLifecycleState::resumed);
    EXPECT_EQ(page.last(), "false, false)");
}

TEST_F(LifecycleFixture, TheDemoIsOffered900msAfterStartUp)
{
    life->afterStartUp();
    clock.advance(core::Milliseconds(899));
    EXPECT_EQ(offers, 0);
    clock.advance(core::Milliseconds(1));
    EXPECT_EQ(offers, 1);
    clock.advance(core::Milliseconds(5000));
    EXPECT_EQ(offers, 1);
}

TEST_F(LifecycleFixture, ClosingBeforeTheOfferOrTheNextEventLeavesNothingBehind)
{
    life->afterStartUp();
    clock.advance(core::Milliseconds(500));
    ASSERT_TRUE(life->viewerToken());
    life->teardown();
    EXPECT_FALSE(life->viewerToken());
    EXPECT_EQ(stack.size(), 0);
    clock.advance(core::Milliseconds(1000));
    life->onAppLifecycle(AppLifecycleState::paused);
    ws.setViewMode(ViewMode::cadcam);
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(page.isEmpty());
}

TEST_F(LifecycleFixture, AClosedWorkspaceIsNeitherOfferedTheDemoNorSaved)
{
    life->afterStartUp();
    ws.teardown();
    clock.advance(core::Milliseconds(1000));
    life->onAppLifecycle(AppLifecycleState::inactive);
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(saves, 0);
}

}  // namespace

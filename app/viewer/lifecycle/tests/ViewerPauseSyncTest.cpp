#include "app/viewer/lifecycle/ViewerPauseSync.h"
#include "app/viewer/lifecycle/tests/MachineProfiles.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace dorvilex;
using namespace dorvilex::viewer;
using dorvilex::viewer::testing::machineOf;

namespace {
const QString kLathe = QStringLiteral("window.setViewerPaused && window.setViewerPaused(");

// Viewers on one focus stack and a manual clock: `page` keeps the arguments
// of every pause call, `saves` counts the saves asked for.
struct PauseFixture {
    core::ManualScheduler clock;
    ViewerFocusStack stack;
    QStringList page;
    int saves = 0;
    ViewerPauseSync viewer(cnc::MachineKind kind)
    {
        return ViewerPauseSync(
            machineOf(kind), stack, clock, [this](const QString& s) { page << s.mid(kLathe.size()); },
            [this] { ++saves; });
    }
};
}  // namespace

TEST(ViewerPauseSync, AScreenOpenedOnTopPausesTheLatheUntilItCloses)
{
    core::ManualScheduler clock;
    ViewerFocusStack stack;
    QStringList lathePage, millingPage;
    ViewerPauseSync lathe(machineOf(cnc::MachineKind::lathe), stack, clock,
                          [&](const QString& s) { lathePage << s.mid(kLathe.size()); });
    ViewerPauseSync milling(machineOf(cnc::MachineKind::mill), stack, clock,
                            [&](const QString& s) { millingPage << s.mid(kLathe.size()); });
    lathe.open();
    clock.runDue();
    milling.open();
    clock.runDue();
    EXPECT_EQ(lathePage.last(), QStringLiteral("true, false)"));
    // The screen on top is not told by its own push; it runs.
    EXPECT_TRUE(millingPage.isEmpty());
    EXPECT_FALSE(milling.paused());
    milling.close();
    clock.runDue();
    EXPECT_EQ(lathePage.last(), QStringLiteral("false, false)"));
}

TEST(ViewerPauseSync, MinimisingPausesWithHiddenAndFocusLossOnlySaves)
{
    PauseFixture f;
    ViewerPauseSync lathe = f.viewer(cnc::MachineKind::lathe);
    lathe.open();
    f.clock.runDue();
    f.page.clear();
    lathe.onAppLifecycle(AppLifecycleState::inactive);
    EXPECT_TRUE(f.page.isEmpty());
    EXPECT_EQ(f.saves, 1);
    lathe.onAppLifecycle(AppLifecycleState::hidden);
    lathe.onAppLifecycle(AppLifecycleState::hidden);
    EXPECT_EQ(f.page, QStringList{QStringLiteral("true, true)")});
    lathe.onAppLifecycle(AppLifecycleState::resumed);
    EXPECT_EQ(f.page.last(), QStringLiteral("false, false)"));
    lathe.setShowing3d(false);
    EXPECT_EQ(f.page.last(), QStringLiteral("true, false)"));
}

TEST(ViewerPauseSync, PrinterSendsOnEveryLifecycleChangeAndNeverSaves)
{
    PauseFixture f;
    ViewerPauseSync printer = f.viewer(cnc::MachineKind::printer);
    printer.open();
    printer.onAppLifecycle(AppLifecycleState::inactive);
    printer.onAppLifecycle(AppLifecycleState::resumed);
    EXPECT_EQ(f.page, (QStringList{QStringLiteral("false)"), QStringLiteral("false)")}));
    EXPECT_EQ(f.saves, 0);
    ViewerPauseSync noToken(machineOf(cnc::MachineKind::mill), f.stack, f.clock, {});
    EXPECT_FALSE(noToken.paused());
}

#include "app/shell/root/HomePlaceholder.h"

#include "app/core/base/PreferencesStore.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::shell;

TEST(HomePlaceholder, TileIconStandsBesideItsLabelInEitherDirection)
{
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs(clock);
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    // The hooks are the process's: the test leaves them as it found them.
    struct RestoreHooks {
        ui::HeaderHooks saved = ui::headerHooks();
        ~RestoreHooks() { ui::headerHooks() = saved; }
    } restore;
    ui::headerHooks().addSimulator(
        {"tornio", "appheader.tornioAbl", "assets/icons/navbar/lathe.svg", {}, [](QWidget*) {}});
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        HomePlaceholder home(clock);
        home.setLayoutDirection(direction);
        home.resize(1280, 800);
        home.show();
        QCoreApplication::processEvents();
        auto* tile = home.findChild<QPushButton*>("homeTile_tornio");
        ASSERT_NE(tile, nullptr);
        auto* icon = tile->findChild<QLabel*>("homeTileIcon");
        auto* label = tile->findChild<QLabel*>("homeTileLabel");
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(label, nullptr);
        const QRect i = icon->geometry();
        const QRect l = label->geometry();
        // The icon leads the label on the reading side, 8 px apart, the pair centred on the tile.
        if (direction == Qt::LeftToRight)
            EXPECT_EQ(l.left() - i.right() - 1, 8);
        else
            EXPECT_EQ(i.left() - l.right() - 1, 8);
        const int pairCentre = (std::min(i.left(), l.left()) + std::max(i.right(), l.right())) / 2;
        EXPECT_NEAR(pairCentre, tile->rect().center().x(), 2);
    }
}

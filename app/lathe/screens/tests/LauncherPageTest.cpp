// The lathe page as every road into the lathe builds it: before the route
// around it provides the machine model.

#include "app/core/crash/CrashReporting.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/tests/LatheScreenFixture.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace dorvilex;

namespace {

struct LauncherPageFixture : viewer::testing::ScreenFixture {};

TEST_F(LauncherPageFixture, IsBuiltWithItsMenuBeforeItHasAMachineModel)
{
    lathe::screens::TornioLauncherPage page(services, context, std::nullopt);
    ASSERT_NE(page.screen(), nullptr);
    const auto menu = page.findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^menu_")));
    EXPECT_EQ(menu.size(), 9);
}

}  // namespace

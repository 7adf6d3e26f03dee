// The lathe drawing editor as a user reaches it: the lathe's page from its
// simulator route, then the CAD-CAM side of the view switch.

#include "app/core/crash/CrashReporting.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/lathe/screens/LatheWidgets.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dorvilex;

namespace {

struct LatheCadReachFixture : viewer::testing::ViewerFixture {
    dorvilex::testing::TempHome home;
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);
};

TEST_F(LatheCadReachFixture, TheViewSwitchOpensTheDrawingEditorAndItsBackReturns)
{
    lathe::screens::LatheSimulatorEnv env;
    env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
    env.codeList = [](std::function<lathe::screens::LatheCodeListInput()>) -> QWidget* {
        return new QLabel(QStringLiteral("codes"));
    };
    const std::unique_ptr<ui::SimulatorRoute> route = lathe::screens::installLatheSimulator(services, env);
    QWidget* page = route->createPage(std::nullopt);
    auto scope = std::unique_ptr<QWidget>(route->wrapInModelScope(page));
    auto* screen = qobject_cast<lathe::screens::TornioLauncherPage*>(page)->screen();
    screen->startUp(true);
    scope->resize(1280, 720);
    scope->show();
    QApplication::processEvents();

    auto* editor = dynamic_cast<lathe_cad::LatheCadEditor*>(
        screen->findChild<QWidget*>(QStringLiteral("LatheCadEditor")));
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->isVisible());
    auto* toggle = screen->findChild<lathe::screens::LatheViewToggle*>();
    ASSERT_TRUE(toggle);
    // The second half of the switch is the CAD-CAM view.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(toggle->width() * 3 / 4, toggle->height() / 2));
    clock.advance(std::chrono::milliseconds(100));
    QApplication::processEvents();
    ASSERT_TRUE(editor->isVisible());

    editor->runCommand(QStringLiteral("sample"));
    EXPECT_EQ(editor->drawing().elements.size(), 11u);
    EXPECT_GT(editor->drawing().view.scaleX, 1.0) << "the view was fitted to the canvas";

    // Back with changes asks; leaving without saving returns to the lathe.
    editor->requestExit();
    QApplication::processEvents();
    QDialog* ask = editor->findChild<QDialog*>(QStringLiteral("exitDialog"));
    ASSERT_TRUE(ask);
    ask->findChild<QPushButton*>(QStringLiteral("discard"))->click();
    clock.advance(std::chrono::milliseconds(100));
    QApplication::processEvents();
    EXPECT_FALSE(editor->isVisible());
}

}  // namespace

// The lathe's menu opens the CAD-CAM sketch over the workspace, in the
// lathe's half-profile mode with the lathe's tools, and back returns to it.

#include "app/cad/sketcher_view/CadCamSketchScreen.h"
#include "app/core/crash/CrashReporting.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dorvilex;

namespace {

struct LatheSketchReach : viewer::testing::ViewerFixture {
    dorvilex::testing::TempHome home;
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);
};

TEST_F(LatheSketchReach, TheMenusSketchEntryOpensTheSketchInTheLathesModeAndBackReturns)
{
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    lathe::screens::LatheSimulatorEnv env;
    env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
    const std::unique_ptr<ui::SimulatorRoute> route = lathe::screens::installLatheSimulator(services, env);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new ui::Navigator(QStringLiteral("test"), &window);
    layout->addWidget(nav);
    QWidget* page = route->createPage(std::nullopt);
    QWidget* machine = route->wrapInModelScope(page);
    nav->replace(machine);
    window.resize(1280, 760);
    window.show();
    qobject_cast<lathe::screens::TornioLauncherPage*>(page)->screen()->startUp(true);
    QTest::qWait(30);

    auto* entry = window.findChild<QPushButton*>(QStringLiteral("latheCadCamSketch"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), services.tr(QStringLiteral("lathe.cadt_sketchOpen")));
    entry->click();
    auto* sketch = qobject_cast<cad::CadCamSketchScreen*>(nav->topPage());
    ASSERT_NE(sketch, nullptr);
    cad::CadCamViewer* viewer = sketch->sketcher()->viewer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->pageLoaded(); }, 30000))
        << viewer->startError().value_or(QString()).toStdString();
    EXPECT_NE(sketch->findChild<QToolButton*>(QStringLiteral("cadTool_groove")), nullptr);
    EXPECT_EQ(sketch->findChild<QToolButton*>(QStringLiteral("cadTool_pocket")), nullptr) << "a milling tool";
    sketch->findChild<QToolButton*>(QStringLiteral("cadTool_line"))->click();
    std::optional<QString> answer;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            viewer->runJs(
                QStringLiteral("window.__sketchProbe.state().mode + ' ' + window.__sketchProbe.state().tool"
                               " + ' ' + window.__sketchProbe.state().sheet.w"),
                [&](viewer::ScriptValue v) { answer = v ? v->toString() : QString(); });
            QTest::qWait(50);
            return answer == QStringLiteral("lathe line 297");
        },
        10000))
        << answer.value_or(QStringLiteral("(none)")).toStdString();
    sketch->findChild<QPushButton*>(QStringLiteral("cadCamSketchBack"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return nav->topPage() == machine; }, 5000));
}

}  // namespace

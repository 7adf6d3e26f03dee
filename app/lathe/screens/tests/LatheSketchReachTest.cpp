// The lathe's menu opens the CAD-CAM sketch over the workspace, in the
// lathe's half-profile mode with the lathe's tools, and back returns to it.

#include "app/cad/sketcher_view/CadCamSketchScreen.h"
#include "app/core/base/Log.h"
#include "app/core/crash/CrashReporting.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"
#include "tools/lathe-run/LatheRun.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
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

TEST_F(LatheSketchReach, TheSketchsGenerateLoadsAProgramIntoChannelOneThatTheLatheRuns)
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
    auto* lathe = qobject_cast<lathe::screens::TornioLauncherPage*>(page)->screen();
    lathe->startUp(true);
    QTest::qWait(30);
    ASSERT_TRUE(lathe->latheState());
    lathe->latheState()->setProgramText(1, "O1 (OLD)");

    window.findChild<QPushButton*>(QStringLiteral("latheCadCamSketch"))->click();
    auto* sketch = qobject_cast<cad::CadCamSketchScreen*>(nav->topPage());
    ASSERT_NE(sketch, nullptr);
    cad::CadCamViewer* viewer = sketch->sketcher()->viewer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->pageLoaded(); }, 30000))
        << viewer->startError().value_or(QString()).toStdString();
    // A Ø30 × 40 shaft with a Ø20 × 10 step at its face, as the contour
    // segments a profile import gives the page (X as a diameter).
    const auto segment = [](double x0, double z0, double x1, double z1) {
        return nlohmann::ordered_json{
            {"type", 0}, {"startX", x0}, {"startZ", z0}, {"endX", x1}, {"endZ", z1}};
    };
    viewer->callPage("importProfile", nlohmann::ordered_json::array({nlohmann::ordered_json::array(
                                          {segment(0, 0, 20, 0), segment(20, 0, 20, 10),
                                           segment(20, 10, 30, 10), segment(30, 10, 30, 40)})}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sketch->sketcher()->report().entities.size() == 4; }, 10000));

    auto* generate = sketch->findChild<QPushButton*>(QStringLiteral("cadCamGenerate"));
    ASSERT_NE(generate, nullptr) << "the lathe's sketch offers its generate";
    EXPECT_EQ(generate->text(), services.tr(QStringLiteral("lathe.x_cadcam_actionGenerate")));
    generate->click();
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = window.findChild<QDialog*>(QStringLiteral("camPostDialog"));
            return dialog && dialog->isVisible();
        },
        10000));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("rawD"))->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("rawL"))->text(), QStringLiteral("40"));
    dialog->findChild<QPushButton*>(QStringLiteral("generate"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav->topPage() == machine; }, 5000)) << "back to the lathe";

    const std::string program = lathe->latheState()->programText(1);
    ASSERT_NE(program, "O1 (OLD)");
    EXPECT_NE(program.find("X20."), std::string::npos) << program;
    auto* editor1 = lathe->programEditor(1);
    ASSERT_TRUE(editor1);
    EXPECT_EQ(editor1->toPlainText().toStdString(), program) << "the editor shows what channel 1 holds";

    // The rough and finish tools the post dialog starts with: T1 and T2.
    std::string error;
    auto setup = lathe::latheRunSetupFromJson(nlohmann::ordered_json::parse(R"({
        "workFrame": true,
        "tools": [
          {"toolNumber": 1, "name": "ROUGH", "type": 0, "insertShape": "C", "tip": 3, "noseRadius": 0.05},
          {"toolNumber": 2, "name": "FINISH", "type": 1, "insertShape": "D", "tip": 3, "noseRadius": 0.05}]})"),
                                              error);
    ASSERT_TRUE(setup) << error;
    lathe::LatheRunOptions options;
    options.setup = *setup;
    options.setup.stockDiameter = 30;
    options.setup.stockLength = 40;
    options.channel1Text = program;
    options.dialect = lathe::EngineDialect::fanuc;
    options.maxSteps = 3'000'000;
    core::ScopedLogSink quiet([](std::string_view) {});
    const lathe::LatheRunReport report = lathe::runLatheProgram(options);
    EXPECT_EQ(report.status, "completed") << program;
    for (const auto& alarm : report.alarms)
        ADD_FAILURE() << alarm.code << " line " << alarm.line.value_or(0) << ": " << alarm.text;
}

}  // namespace

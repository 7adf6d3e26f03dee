// The wizard as a user runs it: from a lathe control's code screen through
// the eight steps with a profile from a DXF drawing, Finish, and the lathe
// opened with the answer the screen hands on, set up as chosen, running the
// generated program to the end and cutting the drawn profile.

#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/tests/Fixtures.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/Log.h"
#include "app/core/crash/CrashReporting.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/lathe/screens/tests/RoughAndFinishRun.h"
#include "app/lathe/wizard_screens/SetupWizardPage.h"
#include "app/lathe/wizard_screens/tests/WizardSteps.h"
#include "app/lathe/workspace/TornioLauncher.h"
#include "app/reference/screens/ControlCodesScreen.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"
#include "tools/lathe-run/LatheRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvilex;

namespace {

// A Ø50 × 100 bar turned to: face to Z0, a 2 mm chamfer to Ø30, Ø30 to Z-20,
// an R5 shoulder up to Ø40 at Z-25, Ø40 to Z-40, then up to the bar. Drawn
// in the DXF's own way: X along the axis, Y the radius.
const char* kShaftDxf = "0\nSECTION\n2\nENTITIES\n"
                        "0\nLINE\n8\nPROFILE\n10\n0\n20\n0\n11\n0\n21\n13\n"
                        "0\nLINE\n8\nPROFILE\n10\n0\n20\n13\n11\n-2\n21\n15\n"
                        "0\nLINE\n8\nPROFILE\n10\n-2\n20\n15\n11\n-20\n21\n15\n"
                        "0\nARC\n8\nPROFILE\n10\n-25\n20\n15\n40\n5\n50\n0\n51\n90\n"
                        "0\nLINE\n8\nPROFILE\n10\n-25\n20\n20\n11\n-40\n21\n20\n"
                        "0\nLINE\n8\nPROFILE\n10\n-40\n20\n20\n11\n-40\n21\n25\n"
                        "0\nENDSEC\n0\nEOF\n";

// The radius the drawing gives at program Z (the part lies toward -Z).
std::optional<double> drawnRadius(double z)
{
    if (z > 0.0 || z < -40.0)
        return std::nullopt;
    if (z >= -2.0)
        return 13.0 - z;
    if (z >= -20.0)
        return 15.0;
    if (z >= -25.0)
        return 15.0 + std::sqrt(std::max(0.0, 25.0 - (z + 25.0) * (z + 25.0)));
    return 20.0;
}

struct WizardEndToEnd : viewer::testing::ViewerFixture, lathe_wizard::test_support::WizardSteps {
    dorvilex::testing::TempHome home;
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);

    WizardEndToEnd() : WizardSteps(clock) {}
};

TEST_F(WizardEndToEnd, EightStepsWithADxfProfileOpenTheLatheThatCutsIt)
{
    const QString dxfPath = QDir(home.root()).filePath(QStringLiteral("shaft.DXF"));
    ASSERT_TRUE(dorvilex::testing::writeFileBytes(dxfPath, kShaftDxf));
    // The codes of a FANUC lathe control, as the reference opens them.
    codes::testing::TempDatabase t;
    codes::BrandSeeders::resetMitsubishiFlag();
    ASSERT_TRUE(codes::DefaultDataInitializer(*t.db).initializeDefaults().ok());
    ASSERT_TRUE(codes::BrandSeeders(*t.db).seedBrand("fanuc")->ok());
    auto provider = std::make_unique<controllers::CNCProviderV2>(*t.db);
    QElapsedTimer loading;
    loading.start();
    while ((!provider->initialized() || provider->loading()) && loading.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(provider->selectBrandByName("FANUC"));
    ASSERT_TRUE(provider->selectControlByName("FANUC Series 0i-F"));

    // The hooks as the application installs them: the wizard, and the
    // lathe's launch seen here.
    struct RestoreHooks {
        ui::HeaderHooks saved = ui::headerHooks();
        ~RestoreHooks() { ui::headerHooks() = saved; }
    } restore;
    std::vector<ui::HeaderHooks::ControlSimulator> launches;
    lathe_wizard::SetupWizardEnv env;
    env.pickDxf = [&](QWidget*, const QString&) { return std::optional<QString>(dxfPath); };
    ui::headerHooks().latheSetupWizard = [&](QWidget* view, const QString& control, const QString& brand,
                                             std::function<void(std::optional<QString>)> done) {
        lathe_wizard::openSetupWizard(view, services, control, brand, std::move(done), env);
    };
    ui::headerHooks().controlSimulator
        = [&](QWidget*, ui::HeaderHooks::ControlSimulator launch) { launches.push_back(std::move(launch)); };

    ui::Navigator nav(QStringLiteral("root"));
    new ui::RootOverlay(&nav, clock);
    nav.push(new QWidget, QStringLiteral("/home"));
    reference::screens::ControlCodesScreen::Params params;
    params.controlId = 901;
    params.controlName = "FANUC Series 0i-F";
    auto* codes = new reference::screens::ControlCodesScreen(*provider, store, params);
    nav.push(codes, QStringLiteral("/control-codes"));
    nav.resize(900, 1000);
    nav.show();
    pump();
    ASSERT_TRUE(codes->offersLatheWizard());
    codes->launchWizard();
    pump();
    auto* wizard = dynamic_cast<lathe_wizard::SetupWizardPage*>(
        nav.findChild<QWidget*>(QStringLiteral("setupWizard")));
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(wizard->isVisible());
    EXPECT_FALSE(find(wizard, "wizardBack"));

    // 1: a conventional lathe, three axes; 2: Z made negative and back.
    click(wizard, "machineTradizionale");
    click(wizard, "axisCount3");
    EXPECT_EQ(wizard->state().axisCount, 3);
    click(wizard, "wizardNext");
    auto* rowZ = find<QWidget>(wizard, "axisRow1");
    ASSERT_TRUE(rowZ);
    click(rowZ, "axisMinus");
    EXPECT_FALSE(wizard->state().axes[1].isPositive);
    rowZ = find<QWidget>(wizard, "axisRow1");
    click(rowZ, "axisPlus");
    click(wizard, "wizardNext");
    // 3: live tools; 4: a tailstock.
    click(wizard, "liveToolingYes");
    EXPECT_TRUE(find<QLabel>(wizard, "liveToolingInfo"));
    click(wizard, "wizardNext");
    click(wizard, "tailstockTailstock");
    click(wizard, "wizardNext");
    // 5: the bar as it is, Ø50 × 100.
    EXPECT_EQ(find(wizard, "diameterChip")->text(), QStringLiteral("50.0 mm  ✎"));
    click(wizard, "wizardNext");
    // 6: the profile from the DXF file.
    EXPECT_TRUE(find<QLabel>(wizard, "noProfileBanner"));
    click(wizard, "profileDxf");
    // Read off the UI thread: the clock polls the job.
    waitFor([&] { return !wizard->state().profileSegments.empty(); });
    ASSERT_EQ(wizard->state().profileSegments.size(), 6u);
    EXPECT_TRUE(find<QLabel>(wizard, "profileBanner"));
    EXPECT_EQ(find<QLabel>(wizard, "summary3")->text(), QStringLiteral("lathe.wizard_profileStatusDxf"));
    click(wizard, "wizardNext");
    // 7: the grip as it is; 8: roughing and finishing tools.
    EXPECT_EQ(find<QLabel>(wizard, "overhangTile")->text(), QStringLiteral("80 mm"));
    click(wizard, "wizardNext");
    EXPECT_EQ(wizard->state().currentStep, 7);
    for (const auto& [slot, type] : {std::pair{"slot1", 1}, std::pair{"slot2", 2}}) {
        auto* tile = find<QWidget>(wizard, slot);
        ASSERT_TRUE(tile);
        auto* combo = find<QComboBox>(tile, "slotType");
        ASSERT_TRUE(combo);
        combo->setCurrentIndex(type);
        emit combo->activated(type);
        pump();
    }
    EXPECT_EQ(find<QLabel>(wizard, "configuredTools")->text(),
              QStringLiteral("lathe.wizard_turretConfiguredTools"));
    EXPECT_EQ(wizard->state().configuredSlotCount(), 2);
    click(wizard, "wizardNext");  // Finish
    pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The code screen hands the answer to the lathe's launch.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].mode, QStringLiteral("wizard"));
    EXPECT_EQ(launches[0].simulator, QStringLiteral("tornio"));
    const std::vector<std::optional<QString>> answers = {launches[0].wizardConfig};
    ASSERT_FALSE(answers[0]->isEmpty());
    EXPECT_FALSE(
        dynamic_cast<lathe_wizard::SetupWizardPage*>(nav.findChild<QWidget*>(QStringLiteral("setupWizard"))));

    // The lathe opens with the answer, as the control's codes open it.
    const core::Result<lathe::workspace::LatheWizardConfig> config
        = lathe::workspace::wizardConfigFromText(answers[0]->toStdString());
    ASSERT_TRUE(config) << config.error();
    EXPECT_TRUE(config->hasLiveTooling);
    EXPECT_EQ(config->tailstockType, lathe::TailstockType::tailstock);
    ASSERT_FALSE(config->generatedGCode.empty());
    lathe::screens::LatheSimulatorEnv latheEnv;
    latheEnv.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
    latheEnv.codeList = [](std::function<lathe::screens::LatheCodeListInput()>) -> QWidget* {
        return new QLabel(QStringLiteral("codes"));
    };
    std::unique_ptr<ui::SimulatorRoute> route = lathe::screens::installLatheSimulator(services, latheEnv);
    QWidget* page = route->createPage(
        ui::SimulatorControl{launches[0].brandName, launches[0].controlName, *answers[0]});
    std::unique_ptr<QWidget> scope(route->wrapInModelScope(page));
    auto* screen = qobject_cast<lathe::screens::TornioLauncherPage*>(page)->screen();
    screen->startUp(true);
    scope->resize(1280, 720);
    scope->show();
    pump();
    lathe::LatheState* state = screen->latheState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->programText(1), config->generatedGCode);
    EXPECT_EQ(state->workholding().tailstockType(), lathe::TailstockType::tailstock);
    EXPECT_DOUBLE_EQ(state->rig(1).stock.radius, 25.0);
    EXPECT_DOUBLE_EQ(state->rig(1).stock.length, 100.0);

    // The program runs on the control's lathe to the end and leaves the drawn part.
    const lathe::LatheRunReport report
        = lathe::test_support::runWithRoughAndFinish(state->programText(1), 50.0, 100.0);
    int checked = 0;
    for (const lathe::LatheRunStockSample& s : report.stock.samples) {
        const std::optional<double> r = drawnRadius(s.z);
        if (!r || s.z > -0.25 || (s.z < -39.75 && s.z > -40.25))
            continue;
        EXPECT_NEAR(s.outer, *r, 0.05) << "Z" << s.z;
        ++checked;
    }
    EXPECT_GT(checked, 70);

    // And on the lathe the wizard opened, with the tools its turret got: the
    // cycle runs to its end and the bar takes the drawing's shape.
    // Power on and the jaws closed on the bar (the 3D view's chuck key), as
    // the operator does first.
    state->guarding.setMainPower(true);
    state->transfer.clampChuck1();
    screen->memLoad();
    screen->cycleStart();
    for (int i = 0; i < 300'000 && screen->runner()->state() != lathe::ExecutionState::completed; ++i)
        clock.advance(core::Milliseconds(20));
    ASSERT_EQ(screen->runner()->state(), lathe::ExecutionState::completed);
    // A warning does not stop the cycle; an error would.
    for (const lathe::LatheAlarm& alarm : state->status.alarms())
        if (alarm.isError())
            ADD_FAILURE() << alarm.toDisplayString();
    const auto& bar = state->rig(1).workpiece();
    int onTheLathe = 0;
    for (double z = -0.5; z >= -39.5; z -= 0.5) {
        EXPECT_NEAR(bar.outerRadiusAt(bar.length + z), *drawnRadius(z), 0.05) << "Z" << z;
        ++onTheLathe;
    }
    EXPECT_EQ(onTheLathe, 79);
}

TEST_F(WizardEndToEnd, LeavingByTheBackArrowAnswersNothing)
{
    ui::Navigator nav(QStringLiteral("root"));
    auto* codes = new QWidget;
    nav.push(codes, QStringLiteral("/control-codes"));
    nav.show();
    std::vector<std::optional<QString>> answers;
    lathe_wizard::openSetupWizard(
        codes, services, QStringLiteral("0i-TF"), QStringLiteral("FANUC"),
        [&](std::optional<QString> config) { answers.push_back(std::move(config)); });
    pump();
    auto* wizard = dynamic_cast<lathe_wizard::SetupWizardPage*>(
        nav.findChild<QWidget*>(QStringLiteral("setupWizard")));
    ASSERT_TRUE(wizard);
    click(wizard, "wizardNext");
    click(wizard, "wizardNext");
    click(wizard, "wizardLeave");
    pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
}

}  // namespace

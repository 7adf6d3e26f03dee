// The road from a control to a cut part, as pictures: the set-up wizard over
// the application's home with a profile from a DXF drawing, Finish, the lathe
// the launcher opens with that set-up and its program, and the cycle cutting.
// lathe_wizard_walkthrough <out-dir> <lang> <light|dark>
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/lathe/wizard_screens/SetupWizardPage.h"
#include "tools/shots/LatheAppRig.h"
#include "tools/shots/ShotTool.h"
#include "tools/shots/lathe/ShaftDrawing.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>

using namespace dorvilex;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    tools::ShotHome home(app.args, {.storeChoices = true});
    lathe::screens::LatheAppRig rig(home, core::defaultScheduler(), {1280, 800});
    shell::RootApp& root = rig.root();
    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("wizard_lathe_"));
    int step = 0;
    const auto shoot = [&](const char* name) {
        tools::settle();
        root.grab().save(prefix + QString::number(++step).rightJustified(2, '0') + "_" + name + ".png");
    };
    // The lathe's route as the application installs it: the configured
    // launch a control's codes make goes through it.
    // As in the application, it outlives the pages it built.
    static const std::unique_ptr<ui::SimulatorRoute> route
        = lathe::screens::installLatheSimulator(rig.services(), lathe::screens::LatheSimulatorEnv{});
    rig.launcher().addMachine(cnc::MachineKind::lathe, lathe::screens::latheSimulatorEntry(), route.get());
    shell::HomeScreen* homeScreen = rig.reachHome();
    if (!homeScreen)
        return 1;

    const QString dxf = tools::writeShaftDxf(home.folders().documents, true);
    lathe_wizard::SetupWizardEnv env;
    env.pickDxf = [dxf](QWidget*, const QString&) { return std::optional<QString>(dxf); };
    const QString brand = QStringLiteral("FANUC"), control = QStringLiteral("FANUC Series 0i-F");
    std::optional<QString> answer;
    bool answered = false;
    lathe_wizard::openSetupWizard(
        homeScreen, rig.services(), control, brand,
        [&](std::optional<QString> config) {
            answer = std::move(config);
            answered = true;
        },
        std::move(env));
    tools::settle(300);
    auto* wizard = root.findChild<lathe_wizard::SetupWizardPage*>(QStringLiteral("setupWizard"));
    if (!wizard)
        return 3;
    wizard->state().hasLiveTooling = true;
    wizard->state().tailstockType = lathe_wizard::WizardTailstock::tailstock;
    while (wizard->state().currentStep < 5)
        wizard->next();
    wizard->importDxfProfile();
    tools::waitFor([&] { return wizard->state().hasProfile(); }, 10000);
    shoot("wizard_profile");
    wizard->next();
    wizard->next();
    wizard->state().setSlotToolType(0, lathe_wizard::WizardToolType::turning);
    wizard->state().setSlotToolType(1, lathe_wizard::WizardToolType::profiling);
    wizard->refresh();
    shoot("wizard_turret");
    wizard->next();  // Finish
    tools::waitFor([&] { return answered; }, 5000);
    if (!answer)
        return 4;
    // As the control's codes hand the answer on.
    rig.launcher().launchConfigured(homeScreen, cnc::MachineKind::lathe, {brand, control, *answer},
                                    QStringLiteral("wizard"));
    lathe::screens::DesktopLatheScreen* screen = nullptr;
    tools::waitFor(
        [&] {
            screen = root.findChild<lathe::screens::DesktopLatheScreen*>();
            return screen && screen->started();
        },
        60000);
    if (!screen || !screen->started()) {
        qInfo("wizard walk: no lathe started (%s)", screen ? "its screen waits" : "no screen");
        shoot("no_lathe");
        return 5;
    }
    const bool ready = tools::waitFor([&] { return screen->viewer3d()->viewer().glbReady(); }, 60000);
    qInfo("wizard walk: 3D model ready %s", ready ? "yes" : "no");
    tools::settle(1500);
    for (const char* name : {"demoResumeDialog", "demoOfferDialog"})
        if (auto* d = screen->findChild<QDialog*>(QString::fromLatin1(name)))
            d->reject();
    tools::settle(300);
    shoot("lathe_opened");
    lathe::LatheState* state = screen->latheState();
    state->guarding.setMainPower(true);
    state->transfer.clampChuck1();
    screen->memLoad();
    screen->cycleStart();
    // In software rendering the machine moves at the pace it is drawn.
    tools::settle(50000);
    shoot("cutting");
    tools::settle(60000);
    shoot("cutting_later");
    qInfo("wizard walk: runner state %d, alarms %zu", static_cast<int>(screen->runner()->state()),
          state->status.alarms().size());
    for (const auto& a : state->status.alarms())
        qInfo("wizard walk: alarm %s", a.toDisplayString().c_str());
    return 0;
}

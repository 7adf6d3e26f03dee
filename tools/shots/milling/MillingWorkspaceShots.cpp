// The milling workspace as pictures, on the real 3D page: the screen as a
// new user meets it with the demo offer, the demo loaded, the part being cut,
// the finished part with the panel folded, and a pending setup page; with
// "programs", a control's saved programs instead: the panel's save dialog,
// the projects page and the question before a save replaces a program. A
// developer's tool. With "info", the machine information page from the menu bar;
// with "settings", the workspace with its top bar and operator panel, then the
// settings page from the menu bar.
// milling_workspace_shots <out-dir> <lang> <light|dark> [width height] [programs|info|settings]
#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/panel/screens/MillingControlPanel.h"
#include "app/milling/programs_screens/ProgramDialogs.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/milling/screens/MillingScreenSlots.h"
#include "app/milling/screens/MillingSetupPages.h"
#include "app/milling/session/MillingSession.h"
#include "app/milling_cam/screens/MillingMachineInfoPage.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/viewer/lifecycle/WorkViewer.h"
#include "app/viewer/web/ViewerViews.h"
#include "tools/shots/milling/MillingPageStage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QToolButton>

using namespace dorvilex;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    const bool programs = app.args.more.contains(QStringLiteral("programs"));
    const bool info = app.args.more.contains(QStringLiteral("info"));
    const bool settings = app.args.more.contains(QStringLiteral("settings"));
    const QSize size = app.args.more.size() >= 2 && app.args.more[0] != QLatin1String("programs")
                               && app.args.more[0] != QLatin1String("info")
                               && app.args.more[0] != QLatin1String("settings")
                           ? app.args.size({1280, 720})
                           : QSize(1280, 720);
    // The rig gives the real page's context; its own session stays unused.
    tools::MillingPageStage stage(app.args);
    tools::ShotWindow& window = stage.window();
    milling::MillingPageRig& rig = stage.rig();
    core::Services& services = stage.services();
    milling::registerMillingSetupPages();
    // As the application registers it.
    milling::registerMillingSetupPage("info", [](milling::MillingScreenContext& c) -> QWidget* {
        return new milling_cam::MillingMachineInfoPage(c.services, c.session.state());
    });
    std::optional<milling::MillingControlSelection> selection;
    if (programs)
        selection = milling::MillingControlSelection{"HEIDENHAIN", "HEIDENHAIN TNC 640"};
    auto* screen = new milling::DesktopMillingScreen(services, rig.context(), selection);
    ui::Navigator& nav = window.addNavigator(QStringLiteral("shots"), core::defaultScheduler());
    nav.replace(screen);
    window.widget().resize(size);
    window.widget().show();
    screen->startUp();
    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("milling_ws_"));
    const tools::Shooter picture(window.widget(), prefix, 600);
    auto shoot = [&](const char* name) {
        picture(name);
        qInfo("milling workspace shots: %s%s.png", qPrintable(prefix), name);
    };
    viewer::WorkViewer& v = screen->viewer3d()->viewer();
    tools::waitFor([&] { return v.glbReady() || tools::visibleButton("demoYes"); }, 60000);
    tools::waitFor([&] { return tools::visibleButton("demoYes") != nullptr; }, 5000);
    tools::settle(1500);
    if (info) {
        if (QAbstractButton* later = tools::visibleButton("demoLater"))
            later->click();
        if (QToolButton* entry = screen->menuButton(QStringLiteral("info")))
            entry->click();
        shoot("09_machine_info");
        delete screen;
        return 0;
    }
    if (settings) {
        if (QAbstractButton* later = tools::visibleButton("demoLater"))
            later->click();
        shoot("10_panel");
        if (QToolButton* entry = screen->menuButton(QStringLiteral("settings")))
            entry->click();
        shoot("11_settings");
        delete screen;
        return 0;
    }
    if (programs) {
        if (QAbstractButton* later = tools::visibleButton("demoLater"))
            later->click();
        milling::panel_screens::MillingControlPanel* panel = screen->controlPanel();
        auto saveAs = [&](const char* name, const char* shot) {
            panel->key(5, 0)->click();
            tools::settle(300);
            auto* dialog = qobject_cast<milling::SaveProgramDialog*>(nav.topPage());
            if (!dialog)
                return;
            dialog->nameField()->setText(QString::fromLatin1(name));
            if (shot)
                shoot(shot);
            dialog->confirm();
        };
        saveAs("FLANGIA 2", "06_save_dialog");
        screen->session()->workspace().onMenuEntry("projects");
        shoot("07_projects");
        saveAs("FLANGIA 2", nullptr);
        shoot("08_replace_question");
        delete screen;
        return 0;
    }
    shoot("01_offer");
    if (QAbstractButton* yes = tools::visibleButton("demoYes"))
        yes->click();
    shoot("02_demo_loaded");
    screen->memLoad();
    screen->cycleStart();
    milling::MillingSession& s = *screen->session();
    tools::waitFor([&] { return s.state().workpiece().heightMap().removedVolume() > 3000; }, 240000);
    shoot("03_cutting");
    s.workspace().setRightPanelCollapsed(true);
    tools::waitFor([&] { return s.runner().programEnds() > 0; }, 600000);
    tools::settle(1500);
    shoot("04_done_folded");
    s.workspace().onMenuEntry("tools");
    shoot("05_setup_pending");
    delete screen;
    return 0;
}

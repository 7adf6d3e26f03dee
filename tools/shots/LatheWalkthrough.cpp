// A new user's road into the lathe, as pictures: home → the lathe entry → the
// simulator with the machine in 3D; the demo loaded, CYCLE START, the tools
// moving and the readouts following.
// lathe_walkthrough <out-dir> <lang> <light|dark> [width height [measure]]
// With "measure" the walk stops after the simulator opened and shows the
// measuring tool: a distance and a diameter picked on the part. With "cad"
// it opens the drawing editor from the view switch and shows the sample
// shaft in it.
#include "app/codes/database/CodesDatabase.h"
#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheServices.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheRouteScope.h"
#include "app/lathe/screens/LatheWidgets.h"
#include "app/lathe/session/LatheMeasuring.h"
#include "app/lathe/tool_measure/LatheMeasureTool.h"
#include "app/lathe/tooling_screens/LatheToolEditor.h"
#include "app/lathe/tooling_screens/ToolTableScreen.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/launch/SimulatorLaunch.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/root/RootApp.h"
#include "app/shell/root/SplashScreen.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Platform.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/web/ViewerViews.h"
#include "tests/support/TestServices.h"
#include "tools/shots/LatheAppRig.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

using namespace dorvilex;

namespace {

using tools::settle;
using tools::waitFor;

using tools::StillWindow;

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    const QSize size = app.args.size({1280, 720});
    const int width = size.width();
    const int height = size.height();
    tools::ShotHome home(app.args, {.storeChoices = true});
    core::PreferencesStore& prefs = home.prefs();
    // "resume": a demo left at MEM a minute ago, to see the resume question and stop there.
    const bool resumeOnly = app.args.more.value(2) == QLatin1String("resume");
    if (resumeOnly)
        prefs.setString("demo_ripresa_lathe_v1",
                        QStringLiteral("memory|%1|0")
                            .arg(QDateTime::currentDateTime().addSecs(-60).toString(Qt::ISODateWithMs)));
    lathe::screens::LatheAppRig rig(home, core::defaultScheduler(), {width, height});
    shell::RootApp& root = rig.root();
    const QString prefix
        = app.args.prefix(QLatin1Char('_'), QStringLiteral("lathe_")) + QString::number(width) + "_";
    int step = 0;
    auto shoot = [&](const char* name) {
        settle();
        root.grab().save(prefix + QString::number(++step).rightJustified(2, '0') + "_" + name + ".png");
    };

    shell::HomeScreen* homeScreen = rig.reachHome();
    if (!homeScreen)
        return 1;
    shoot("home");
    lathe::screens::DesktopLatheScreen* screen = rig.openLathe(*homeScreen);
    if (!screen)
        return 3;
    const bool ready = waitFor([&] { return screen->viewer3d()->viewer().glbReady(); }, 60000);
    qInfo("lathe walk: 3D model ready %s", ready ? "yes" : "no");
    settle(1500);
    shoot("simulator");
    // A demo an earlier walk left unfinished is offered for resuming: refused here.
    if (auto* resume = screen->findChild<QDialog*>(QStringLiteral("demoResumeDialog"))) {
        qInfo("lathe walk: demo resume offered");
        resume->grab().save(prefix + QString::number(++step).rightJustified(2, '0') + "_demo_resume.png");
        if (auto* no = resume->findChild<QPushButton*>(QStringLiteral("demoResumeNo")))
            no->click();
        settle(300);
    }
    if (resumeOnly) {
        if (auto* offer = screen->findChild<QDialog*>(QStringLiteral("demoOfferDialog")))
            offer->grab().save(prefix + QString::number(++step).rightJustified(2, '0') + "_demo_offer.png");
        return 0;
    }
    // A first opening offers the guided demo: put off here, the walk loads the demo itself.
    if (auto* offer = screen->findChild<QDialog*>(QStringLiteral("demoOfferDialog"))) {
        qInfo("lathe walk: demo offered");
        offer->grab().save(prefix + QString::number(++step).rightJustified(2, '0') + "_demo_offer.png");
        if (auto* later = offer->findChild<QPushButton*>(QStringLiteral("demoLater")))
            later->click();
        settle(300);
    }
    if (app.args.more.value(2) == QLatin1String("cad")) {
        // A press on the switch's second half, CAD-CAM, as a user's.
        auto* toggle = screen->findChild<lathe::screens::LatheViewToggle*>();
        auto* editor = dynamic_cast<lathe_cad::LatheCadEditor*>(
            screen->findChild<QWidget*>(QStringLiteral("LatheCadEditor")));
        if (!toggle || !editor)
            return 4;
        const QPointF on(toggle->width() * 3 / 4.0, toggle->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, on, toggle->mapToGlobal(on), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(toggle, &press);
        settle(800);
        qInfo("lathe walk: drawing editor shown %s", editor->isVisible() ? "yes" : "no");
        shoot("cad_editor");
        editor->runCommand(QStringLiteral("sample"));
        settle(600);
        shoot("cad_sample");
        return 0;
    }
    if (app.args.more.value(2) == QLatin1String("measure")) {
        lathe::LatheMeasureTool& measure = screen->measuring()->measureTool();
        // The page's own test hook: a click on the part's surface at part Z.
        auto pick = [&](double z) {
            screen->viewer3d()->viewer().runJs(QStringLiteral("__pickPart(%1)").arg(z));
            settle(500);
        };
        screen->loadDemo();
        settle(1500);
        screen->viewer3d()->viewer().runJs(
            QStringLiteral("window.setCameraFrame && window.setCameraFrame('workpiece')"));
        settle(1500);
        measure.setMeasureMode("distance");
        settle(600);
        shoot("measure_mode");
        pick(10.0);
        pick(60.0);
        measure.setMeasureMode("diameter");
        settle(300);
        pick(35.0);
        measure.setMeasureMode("depth");
        settle(300);
        pick(20.0);
        settle(800);
        const auto& list = screen->measuring()->state().measurements();
        qInfo("lathe walk: %zu measurements, %d points", list.size(),
              screen->measuring()->state().pointCount());
        for (const auto& m : list)
            qInfo("lathe walk: measurement %s", lathe::measurementText(m).c_str());
        shoot("measure_list");
        return 0;
    }
    screen->loadDemo();
    settle(800);
    shoot("demo_loaded");
    screen->cycleStart();
    settle(8000);
    lathe::LatheState* state = screen->latheState();
    qInfo("lathe walk: runner state %d, tool at X%.3f Z%.3f, profile version %d, alarms %zu",
          static_cast<int>(screen->runner()->state()), state->toolPosition(1).x, state->toolPosition(1).z,
          state->profileVersion(), state->status.alarms().size());
    for (const auto& a : state->status.alarms())
        qInfo("lathe walk: alarm %s", a.toDisplayString().c_str());
    shoot("running");
    settle(12000);
    shoot("running_later");
    if (auto* tab = screen->findChild<QWidget*>(QStringLiteral("desktop_right_panel_tab"))) {
        (void)tab;
        screen->workspace()->setRightPanelCollapsed(true);
    }
    settle(600);
    shoot("panel_collapsed");
    screen->workspace()->onMenuTap("tools");
    settle(600);
    shoot("side_page");
    // Touching off T01 on the part in view: X on its diameter, then Z on its face.
    if (auto* table = screen->findChild<lathe::tooling_screens::ToolTableScreen*>()) {
        table->toggleTouchOff(1);
        shoot("touch_off");
        table->setTouchOffInput('X', QStringLiteral("40"));
        table->measureX();
        shoot("touch_off_x");
        if (table->dialog())
            table->dialog()->accept();
        table->setTouchOffInput('Z', QStringLiteral("0"));
        table->measureZ();
        shoot("touch_off_z");
        if (table->dialog())
            table->dialog()->accept();
        table->toggleTouchOff(1);
        table->editTool(1);
        shoot("tool_editor");
        if (table->editor())
            table->editor()->cancel();
    }
    screen->workspace()->onMenuTap("work_offset");
    settle(600);
    shoot("offsets_page");
    // The workholding page with the blank library, then the demo coach's first hint.
    screen->workspace()->onMenuTap("chucks");
    settle(600);
    shoot("chucks_page");
    // Each of the workholding page's tabs, in the real side column.
    for (QTabWidget* tabs : root.findChildren<QTabWidget*>(QStringLiteral("setupTabs"))) {
        if (!tabs->isVisible())
            continue;
        for (int i = 1; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            settle(500);
            shoot(qPrintable(QStringLiteral("chucks_tab%1").arg(i)));
        }
        tabs->setCurrentIndex(0);
    }
    screen->workspace()->onMenuTap("axes_config");
    settle(600);
    shoot("axes_page");
    screen->workspace()->onMenuTap("settings");
    settle(600);
    shoot("settings_page");
    settle(3000);
    shoot("settings_later");
    screen->workspace()->onMenuTap("axes_config");
    settle(1500);
    shoot("axes_again");
    screen->loadDemo();
    settle(2300);
    shoot("demo_hint_mem");
    screen->memLoad();
    settle(1600);
    shoot("demo_hint_start");
    return 0;
}

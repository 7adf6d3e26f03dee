// The operator panel as a new user meets it, as pictures: the lathe opened,
// an example program chosen, MEM, CYCLE START and the cut, FEED HOLD, single
// block, RESET and the emergency stop, jogging with the keys and the
// increments, a touch-off, the program saved and opened again. Each step is
// shot whole and as the panel alone.
// lathe_panel_walkthrough <out-dir> <lang> <light|dark> [width height]
#include "app/codes/database/CodesDatabase.h"
#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/core/webview/WebEngineSwitches.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheServices.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"
#include "app/lathe/panel/files_screens/ProgramDialogs.h"
#include "app/lathe/panel/files_screens/SaveDialogs.h"
#include "app/lathe/panel/files_screens/TouchDialogs.h"
#include "app/lathe/panel/keyboard_screens/LatheCncKeyboard.h"
#include "app/lathe/panel/keyboard_screens/LatheJogHandwheel.h"
#include "app/lathe/panel/pages_screens/JogArea.h"
#include "app/lathe/panel/pages_screens/ProgramMonitor.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheRouteScope.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/launch/SimulatorLaunch.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/root/RootApp.h"
#include "app/shell/root/SplashScreen.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Platform.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/schemes/ActionSchemes.h"
#include "app/viewer/web/ViewerViews.h"
#include "tests/support/TestServices.h"
#include "tools/shots/LatheAppRig.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace dorvilex;

using tools::settle;
using tools::waitFor;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    const QSize size = app.args.size({1280, 720});
    const int width = size.width();
    tools::ShotHome home(app.args, {.storeChoices = true});
    // The walk loads the demo itself: no offer over its pictures.
    home.prefs().setString("demo_offer_lathe_v1", "done");
    lathe::screens::LatheAppRig rig(home, core::defaultScheduler(), size);
    shell::RootApp& root = rig.root();
    const QString prefix
        = app.args.prefix(QLatin1Char('_'), QStringLiteral("panel_")) + QString::number(width) + "_";
    int step = 0;
    auto shoot = [&](const char* name) {
        settle();
        root.grab().save(prefix + QString::number(++step).rightJustified(2, '0') + "_" + name + ".png");
    };
    lathe::screens::DesktopLatheScreen* screen = nullptr;
    auto shootPanel = [&](const char* name) {
        shoot(name);
        if (screen && screen->controlPanel())
            screen->controlPanel()->grab().save(prefix + QString::number(step).rightJustified(2, '0') + "_"
                                                + name + "_panel.png");
    };

    shell::HomeScreen* homeScreen = rig.reachHome();
    if (!homeScreen)
        return 1;
    screen = rig.openLathe(*homeScreen);
    if (screen)
        waitFor([&] { return screen->controlPanel() != nullptr; });
    if (!screen)
        return 3;
    const bool ready = waitFor([&] { return screen->viewer3d()->viewer().glbReady(); }, 60000);
    qInfo("panel walk: 3D model ready %s", ready ? "yes" : "no");
    settle(1500);
    lathe::panel_screens::LatheControlPanel* panel = screen->controlPanel();
    using Panel = lathe::panel_screens::LatheControlPanel;
    auto press = [&](int row, int column) {
        cnc::PanelKey* key = panel->key(row, column);
        qInfo("panel walk: key %s enabled %s", qPrintable(key->shownLabel().replace('\n', ' ')),
              key->isEnabled() ? "yes" : "no");
        key->click();
        settle(300);
    };
    auto report = [&](const char* when) {
        const lathe::LatheState* s = screen->latheState();
        qInfo("panel walk: %s: runner %d, cursor %d, tool X%.3f Z%.3f, alarms %zu", when,
              static_cast<int>(screen->runner()->state()), screen->runner()->cursor(1).value_or(-1),
              s->rig(1).toolPosition.x, s->rig(1).toolPosition.z, s->status.alarms().size());
    };
    shootPanel("opened");
    // Choose an example program through the import menu.
    press(Panel::toolbarRow, 1);  // IMPRT
    shoot("import_menu");
    if (auto* menu = root.findChild<lathe::panel::ImportMenu*>())
        menu->tiles().at(2)->clicked();
    settle(400);
    shoot("examples");
    if (auto* examples = root.findChild<lathe::panel::ExampleProgramsDialog*>())
        examples->tiles().at(2)->clicked();  // outer roughing
    settle(800);
    shootPanel("example_loaded");
    // The part goes into the chuck, which closes (the chuck key of the 3D page).
    screen->latheState()->mounting.clampChuck(true);
    screen->latheState()->notifyOrDefer();
    press(Panel::modeRow, 6);  // MEM
    shootPanel("mem");
    press(Panel::cycleRow, 6);  // CYC START
    settle(20000);
    report("running");
    shootPanel("running");
    press(Panel::cycleRow, 5);  // CYC STOP
    report("feed hold");
    shootPanel("feed_hold");
    press(Panel::cycleRow, 4);  // SINGL BLK
    press(Panel::cycleRow, 6);  // CYC START: one block
    settle(4000);
    report("single block");
    shootPanel("single_block");
    press(Panel::touchRow, 6);  // RESET
    settle(1500);
    report("reset");
    shootPanel("reset");
    panel->emergencyStop()->onTap();
    settle(400);
    shootPanel("emergency_stop");
    panel->emergencyStop()->onTap();
    press(Panel::touchRow, 6);
    press(Panel::cycleRow, 4);  // single block off
    press(Panel::cycleRow, 6);  // the run again, from its first line
    settle(3000);
    report("restart");
    shootPanel("restart");
    press(Panel::touchRow, 6);  // RESET: paused, then the zero return
    settle(6000);

    // Jog: JOG, the X100 increment, axis X, then the "-" key twice and "+" once.
    press(Panel::modeRow, 5);  // JOG
    press(Panel::modeRow, 4);  // X100
    press(Panel::axisRow, 0);  // X
    auto* jog = root.findChild<lathe::pages::JogArea*>();
    auto tapJog = [&](int direction) {
        if (!jog)
            return;
        const QPointF at = jog->keyRect(direction).center();
        QMouseEvent down(QEvent::MouseButtonPress, at, jog->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(jog, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, jog->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(jog, &up);
        settle(300);
    };
    report("before jog");
    tapJog(-1);
    tapJog(-1);
    tapJog(+1);
    report("jogged");
    press(Panel::pageRow, 4);  // POSIT
    shootPanel("jog");
    // Still in JOG on X: X10 and the handwheel turned 40 pixels down, X moves back 0.4 mm.
    press(Panel::modeRow, 3);  // X10
    if (auto* wheel = panel->findChild<lathe::keyboard_screens::LatheJogHandwheel*>()) {
        report("before the handwheel");
        const QPointF c(wheel->width() / 2.0, wheel->height() / 2.0);
        wheel->dragStart(c);
        for (int i = 1; i <= 4; ++i) {
            settle(30);
            wheel->dragUpdate(c + QPointF(0, 10 * i));
        }
        wheel->dragEnd();
        report("after the handwheel");
    }
    shootPanel("handwheel");

    // The toolbar's keyboard key: the CNC keyboard over the keys types into the program.
    press(Panel::toolbarRow, 3);
    if (auto* keyboard = qobject_cast<lathe::keyboard_screens::LatheCncKeyboard*>(screen->keyboard())) {
        cnc::CncKeyboardModel& m = keyboard->model();
        auto type = [&](const char* label) {
            for (const auto& row : m.layout())
                for (const cnc::CncKeyDef& k : row)
                    if (k.label == QString::fromUtf8(label)) {
                        m.pressDown(k);
                        m.pressUp(k);
                    }
            settle(60);
        };
        for (const char* k : {"G", "0", "1", "SHIFT", "F", "X", "2", "0"})
            type(k);
        shootPanel("keyboard");
        type("EDT");
        for (const char* k : {"X", "2", "5"})
            type(k);
        shootPanel("keyboard_word_edit");
        type("ALTER");
        type("INSERT");
        qInfo("panel walk: first line now %s",
              qPrintable(screen->programEditor(1)->toPlainText().section(QLatin1Char('\n'), 0, 0)));
        screen->closeKeyboard();
        shootPanel("keyboard_closed");
    }

    // Touch off: Z0 on the part's face.
    press(Panel::touchRow, 3);  // Touch Z0
    shoot("touch_dialog");
    if (auto* touch = root.findChild<lathe::panel::TouchWorkZeroDialog*>()) {
        touch->field()->setText(QStringLiteral("0"));
        touch->apply();
    } else if (auto* touchX = root.findChild<lathe::panel::TouchXDialog*>()) {
        touchX->field()->setText(QStringLiteral("40"));
        touchX->apply();
    }
    settle(300);
    shootPanel("touched");
    press(Panel::modeRow, 5);  // JOG off

    // Save the program in the library and open it again from the saved programs.
    press(Panel::toolbarRow, 0);  // save
    shoot("save_menu");
    if (auto* menu = root.findChild<lathe::panel::SaveMenuDialog*>())
        menu->tiles().at(0)->clicked();
    settle(400);
    if (auto* save = root.findChild<lathe::panel::SaveProgramDialog*>()) {
        save->nameField()->setText(QStringLiteral("Albero prova"));
        shoot("save_dialog");
        save->confirm();
    }
    settle(600);
    shootPanel("saved");
    screen->programEditor(1)->setPlainText(QString());
    press(Panel::pageRow, 1);  // PROG
    press(Panel::pageRow, 1);  // PROG again: the saved programs
    settle(800);
    shootPanel("saved_programs");
    if (auto* monitor = root.findChild<lathe::pages::ProgramMonitor*>()) {
        QListWidget* list = monitor->savedList();
        for (int i = 0; list && i < list->count(); ++i)
            if (list->item(i)->text().contains(QStringLiteral("Albero prova"))) {
                emit list->itemClicked(list->item(i));
                break;
            }
    }
    settle(600);
    qInfo("panel walk: reopened %d lines", screen->programEditor(1)->blockCount());
    shootPanel("reopened");
    press(Panel::pageRow, 2);  // EDIT: the amber caret
    shootPanel("edit");
    // The guided demo: the key the coach asks for glows.
    screen->loadDemo();
    settle(1500);
    shootPanel("demo_coach");
    return 0;
}

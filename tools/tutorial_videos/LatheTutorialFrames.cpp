// The lathe tutorials' frames, taken from the running application: a fresh
// home, the lathe opened from it, then the road of one tutorial driven on the
// real screens, with a still per step and, while the machine cuts, a frame
// every interval so the video shows the cut as it happens.
//   tutorial_lathe_frames <out-dir> <lang> <light|dark> <width> <height> <first|alarm|cadcam>
// "first": an example program from the panel, MEM, CYCLE START and the cut.
// "alarm": a program with a rapid past the X travel, its alarm, RESET, the
// line corrected and the run again. "cadcam": the lathe's CAD/CAM view, the
// sample shaft in the drawing editor, Generate and its dialog, the program
// sheet, "load into the active program", then MEM, CYCLE START and the cut of
// that very program (the tool fails when the lathe holds anything else).
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"
#include "app/lathe/panel/files_screens/ProgramDialogs.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheWidgets.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/root/RootApp.h"
#include "app/viewer/web/ViewerViews.h"
#include "tools/shots/LatheAppRig.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace dorvilex;

using tools::settle;
using tools::waitFor;

int main(int argc, char** argv)
{
    tools::prepareWebViews();
    QApplication app(argc, argv);
    const auto args = tools::readShotArgs(argc, argv);
    if (!args)
        return 2;
    const QString road = args->more.value(2);
    if (road != QLatin1String("first") && road != QLatin1String("alarm") && road != QLatin1String("cadcam")) {
        qWarning("tutorial frames: the road is first, alarm or cadcam");
        return 2;
    }
    tools::ShotHome home(*args, {.storeChoices = true});
    // The road loads its own program: no guided demo offered over the frames.
    home.prefs().setString("demo_offer_lathe_v1", "done");
    lathe::screens::LatheAppRig rig(home, core::defaultScheduler(), args->size({1280, 720}));
    shell::RootApp& root = rig.root();
    const QString prefix = args->out + QLatin1Char('/') + road + QLatin1Char('_');
    int step = 0;
    auto shoot = [&](const char* name) {
        settle();
        root.grab().save(prefix + QString::number(++step).rightJustified(2, '0') + "_" + name + ".png");
    };
    // `count` frames of what the machine does, one every `everyMs`.
    auto clip = [&](const char* name, int count, int everyMs) {
        for (int i = 1; i <= count; ++i) {
            QElapsedTimer clock;
            clock.start();
            root.grab().save(prefix + name + "_" + QString::number(i).rightJustified(3, '0') + ".png");
            settle(std::max(50, everyMs - static_cast<int>(clock.elapsed())));
        }
    };

    shell::HomeScreen* homeScreen = rig.reachHome();
    if (!homeScreen)
        return 1;
    shoot("home");
    lathe::screens::DesktopLatheScreen* screen = rig.openLathe(*homeScreen);
    if (!screen || !waitFor([&] { return screen->controlPanel() != nullptr; }))
        return 3;
    const bool ready = waitFor([&] { return screen->viewer3d()->viewer().glbReady(); }, 60000);
    qInfo("tutorial frames: 3D model ready %s", ready ? "yes" : "no");
    settle(1500);
    shoot("lathe");
    lathe::panel_screens::LatheControlPanel* panel = screen->controlPanel();
    using Panel = lathe::panel_screens::LatheControlPanel;
    auto press = [&](int row, int column) {
        panel->key(row, column)->click();
        settle(300);
    };
    auto report = [&](const char* when) {
        const lathe::LatheState* s = screen->latheState();
        qInfo("tutorial frames: %s: runner %d, tool X%.3f Z%.3f, alarms %zu", when,
              static_cast<int>(screen->runner()->state()), s->rig(1).toolPosition.x, s->rig(1).toolPosition.z,
              s->status.alarms().size());
        for (const auto& a : s->status.alarms())
            qInfo("tutorial frames: alarm %s", a.toDisplayString().c_str());
    };
    auto clampChuck = [&] {
        screen->latheState()->mounting.clampChuck(true);
        screen->latheState()->notifyOrDefer();
        settle(600);
    };

    // The CAD/CAM road as a user takes it: the view switch's CAD/CAM side,
    // the sample shaft, Generate, the program sheet and its load button.
    auto shootDialog = [&](QDialog& dialog, const char* name) {
        settle();
        tools::withDialogOver(root, dialog)
            .save(prefix + QString::number(++step).rightJustified(2, '0') + "_" + name + ".png");
    };
    auto firstLines = [](const QString& text) { return text.section(QLatin1Char('\n'), 0, 5).toStdString(); };
    auto drawAndPost = [&]() -> bool {
        auto* toggle = screen->findChild<lathe::screens::LatheViewToggle*>();
        auto* editor = dynamic_cast<lathe_cad::LatheCadEditor*>(
            screen->findChild<QWidget*>(QStringLiteral("LatheCadEditor")));
        if (!toggle || !editor)
            return false;
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(toggle->width() * 3 / 4, toggle->height() / 2));
        settle(800);
        shoot("cad_editor");
        editor->runCommand(QStringLiteral("sample"));
        settle(800);
        shoot("cad_part");
        editor->runCommand(QStringLiteral("generate"));
        settle(600);
        auto* dialog = editor->findChild<QDialog*>(QStringLiteral("generateDialog"));
        auto* go = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("generate")) : nullptr;
        if (!go)
            return false;
        shootDialog(*dialog, "generate_dialog");
        go->click();
        settle(800);
        auto* sheet = editor->findChild<QDialog*>(QStringLiteral("programSheet"));
        auto* text = sheet ? sheet->findChild<QPlainTextEdit*>() : nullptr;
        if (!text)
            return false;
        const QString posted = text->toPlainText();
        qInfo("tutorial frames: the post wrote %lld lines:\n%s", static_cast<long long>(posted.count('\n')),
              firstLines(posted).c_str());
        shootDialog(*sheet, "program_sheet");
        const QString loadText = core::tr(QStringLiteral("lathe.cad_loadIntoActive"));
        for (QPushButton* b : sheet->findChildren<QPushButton*>())
            if (b->text() == loadText)
                b->click();
        settle(1500);
        const QString loaded = screen->programEditor(1)->toPlainText();
        qInfo("tutorial frames: channel 1 holds:\n%s", firstLines(loaded).c_str());
        if (loaded != posted || editor->isVisible()) {
            qWarning("tutorial frames: the lathe does not hold the posted program");
            return false;
        }
        qInfo("tutorial frames: channel 1 holds the posted program");
        shoot("program");
        return true;
    };

    // The example program, chosen as a user does: IMPRT, the examples, outer roughing.
    // It also mounts its tools in the turret, which a posted program calls.
    press(Panel::toolbarRow, 1);
    shoot("import_menu");
    if (auto* menu = root.findChild<lathe::panel::ImportMenu*>())
        menu->tiles().at(2)->clicked();
    settle(400);
    shoot("examples");
    if (auto* examples = root.findChild<lathe::panel::ExampleProgramsDialog*>())
        examples->tiles().at(2)->clicked();
    settle(800);
    shoot("example_loaded");
    if (road == QLatin1String("cadcam") && !drawAndPost())
        return 4;
    clampChuck();
    if (road == QLatin1String("alarm")) {
        // A rapid far past the X travel: the control stops on the line and says why.
        QPlainTextEdit* editor = screen->programEditor(1);
        const QString wrong = QStringLiteral("G00 X900.");
        editor->setPlainText(QStringLiteral("O0010 (SPALLAMENTO)\nG21 G40 G99\nT0101\nG97 S1200 M03\n"
                                            "G00 X30. Z2. M08\n%1\nG01 Z-20. F0.2\nG01 X30.\n"
                                            "G00 Z2.\nG00 X100. Z100. M09\nM05\nM30\n")
                                 .arg(wrong));
        settle(600);
        shoot("wrong_program");
        press(Panel::modeRow, 6);  // MEM
        press(Panel::cycleRow, 6);  // CYCLE START
        // The rapid from the home position takes a few seconds to reach the limit.
        waitFor([&] { return !screen->latheState()->status.alarms().empty(); }, 30000);
        settle(800);
        report("the wrong line");
        shoot("alarm");
        press(Panel::touchRow, 6);  // RESET
        settle(1500);
        report("reset");
        shoot("reset");
        // Out of MEM to correct the line; MEM again loads the corrected program.
        press(Panel::modeRow, 6);
        editor->setPlainText(editor->toPlainText().replace(wrong, QStringLiteral("G00 X20.")));
        settle(600);
        shoot("corrected");
    }
    press(Panel::modeRow, 6);  // MEM
    shoot("mem");
    press(Panel::cycleRow, 6);  // CYCLE START
    report("started");
    settle(800);
    // Closer on the part, where the chips fly.
    screen->viewer3d()->viewer().runJs(
        QStringLiteral("window.setCameraFrame && window.setCameraFrame('workpiece')"));
    clip("cut", road == QLatin1String("alarm") ? 14 : 36, road == QLatin1String("alarm") ? 1000 : 1500);
    report("cut");
    shoot("after_cut");
    return 0;
}

// The lathe tutorials' frames, taken from the running application: a fresh
// home, the lathe opened from it, then the road of one tutorial driven on the
// real screens, with a still per step and, while the machine cuts, a frame
// every interval so the video shows the cut as it happens.
//   tutorial_lathe_frames <out-dir> <lang> <light|dark> <width> <height> <first|alarm|cadcam>
// "first": an example program from the panel, MEM, CYCLE START and the cut.
// "alarm": a program with a rapid past the X travel, its alarm, RESET, the
// line corrected and the run again. "cadcam": the menu's CAD-CAM entry, a
// shaft's profile opened in the drawing page, its generate and the post's
// dialog, then MEM, CYCLE START and the cut of the program the post wrote
// (the tool fails when the lathe shows anything else).
#include "app/cad/sketcher_view/CadCamSketchScreen.h"
#include "app/cad/sketcher_view/CadCamSketcher.h"
#include "app/cad/sketcher_view/CadCamViewer.h"
#include "app/core/base/PreferencesStore.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"
#include "app/lathe/panel/files_screens/ProgramDialogs.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/root/RootApp.h"
#include "app/viewer/web/ViewerViews.h"
#include "tools/shots/LatheAppRig.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include <nlohmann/json.hpp>

using namespace dorvilex;

using tools::settle;
using tools::waitFor;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    const tools::ShotArgs& args = app.args;
    const QString road = args.more.value(2);
    if (road != QLatin1String("first") && road != QLatin1String("alarm") && road != QLatin1String("cadcam")) {
        qWarning("tutorial frames: the road is first, alarm or cadcam");
        return 2;
    }
    tools::ShotHome home(args, {.storeChoices = true});
    // The road loads its own program: no guided demo offered over the frames.
    home.prefs().setString("demo_offer_lathe_v1", "done");
    lathe::screens::LatheAppRig rig(home, core::defaultScheduler(), args.size({1280, 720}));
    shell::RootApp& root = rig.root();
    const QString prefix = args.out + QLatin1Char('/') + road + QLatin1Char('_');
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

    // The CAD/CAM road as a user takes it: the menu's CAD-CAM entry, a
    // shaft's profile opened in the drawing page, its generate, the post's
    // dialog, and the lathe again with what the post wrote in channel 1.
    auto shootDialog = [&](QDialog& dialog, const char* name) {
        settle();
        tools::withDialogOver(root, dialog)
            .save(prefix + QString::number(++step).rightJustified(2, '0') + "_" + name + ".png");
    };
    auto firstLines = [](const std::string& text) {
        return QString::fromStdString(text).section(QLatin1Char('\n'), 0, 7).toStdString();
    };
    auto drawAndPost = [&]() -> bool {
        auto* entry = screen->findChild<QPushButton*>(QStringLiteral("latheCadCamSketch"));
        if (!entry)
            return false;
        const std::string before = screen->latheState()->programText(1);
        entry->click();
        cad::CadCamSketchScreen* sketch = nullptr;
        if (!waitFor([&] { return (sketch = root.findChild<cad::CadCamSketchScreen*>()) != nullptr; }, 10000))
            return false;
        cad::CadCamViewer* viewer = sketch->sketcher()->viewer();
        if (!waitFor([&] { return viewer->pageLoaded(); }, 60000))
            return false;
        settle(1500);
        shoot("sketch");
        // A stepped shaft from Ø20 at the face to the Ø30 bar, as a profile
        // import hands it to the page (X a diameter, Z from the face).
        const auto segment = [](double x0, double z0, double x1, double z1) {
            return nlohmann::ordered_json{
                {"type", 0}, {"startX", x0}, {"startZ", z0}, {"endX", x1}, {"endZ", z1}};
        };
        viewer->callPage("importProfile",
                         nlohmann::ordered_json::array({nlohmann::ordered_json::array(
                             {segment(0, 0, 20, 0), segment(20, 0, 20, 10), segment(20, 10, 26, 10),
                              segment(26, 10, 26, 22), segment(26, 22, 30, 22), segment(30, 22, 30, 40)})}));
        if (!waitFor([&] { return sketch->sketcher()->report().entities.size() == 6; }, 10000))
            return false;
        settle(1500);
        shoot("profile");
        auto* generate = sketch->findChild<QPushButton*>(QStringLiteral("cadCamGenerate"));
        if (!generate)
            return false;
        generate->click();
        QDialog* dialog = nullptr;
        if (!waitFor(
                [&] {
                    dialog = root.window()->findChild<QDialog*>(QStringLiteral("camPostDialog"));
                    return dialog && dialog->isVisible();
                },
                10000))
            return false;
        settle(600);
        shootDialog(*dialog, "post_dialog");
        dialog->findChild<QPushButton*>(QStringLiteral("generate"))->click();
        // The sketch makes way for the lathe once the program is in.
        if (!waitFor([&] { return screen->isVisible(); }, 10000))
            return false;
        settle(1500);
        const std::string posted = screen->latheState()->programText(1);
        const std::string shown = screen->programEditor(1)->toPlainText().toStdString();
        qInfo("tutorial frames: the post wrote into channel 1:\n%s", firstLines(posted).c_str());
        // Kept beside the frames, to read back what the video cuts.
        QFile kept(prefix + "posted.nc");
        if (kept.open(QIODevice::WriteOnly))
            kept.write(QByteArray::fromStdString(posted));
        if (posted == before || shown != posted) {
            qWarning("tutorial frames: the lathe does not show the posted program");
            return false;
        }
        qInfo("tutorial frames: channel 1 shows the posted program");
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

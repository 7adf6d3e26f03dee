// The milling CAM screens as pictures, for a look by eye:
//   milling_cam_shots OUT LANG light|dark
// The drawing editor with its layer panel, the generation sheet, the
// program sheet, a refused value, the rename dialog and the machine
// information page.
#include "app/milling/machine/MillingState.h"
#include "app/milling_cad/screens/MillingCadScreen.h"
#include "app/milling_cam/screens/MillingCamScreens.h"
#include "app/milling_cam/screens/MillingLayerPanel.h"
#include "app/milling_cam/screens/MillingMachineInfoPage.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cstdio>

using namespace dorvilex;

namespace {

// A stand-in for the emitter: the pictures show the sheets, not a program.
core::Result<std::string> sampleProgram(const milling_cam::MillingCamProject& p,
                                        const milling_cam::MillingGcodeSettings& s)
{
    // Only the program number, the program name, the work offset and the tool name come from the
    // settings. Speed, feed and heights are fixed text, so other values entered on the sheet do
    // not show in the picture.
    std::string text = "%\n" + s.programNumber + " (" + s.programName + ")\nG90 G21 G17 G40 G80\n"
                       + s.workOffset + "\n" + s.toolName + " M06\nS3000 M03\nG00 Z10.000\n";
    // Nothing here reads isVisible, so a hidden layer that is passed in gets its block too: two
    // layers give two name lines, each with its own pair of moves.
    for (const auto& l : p.layers)
        text += "(" + l.name + ")\nG00 X0.000 Y0.000\nG01 Z-2.000 F150\n";
    return text + "G00 Z10.000\nM05\nM30\n%\n";
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    milling_cam::installMillingCamScreens(sampleProgram);
    tools::ShotStage stage(app.args, {1280, 800});
    tools::ShotHome& shotHome = stage.home();
    const core::Services& services = stage.services();
    core::Scheduler& clock = stage.clock();
    tools::ShotWindow& window = stage.window();
    // The pointer keeps ownership although the window's column holds the widget too. Being
    // declared after the stage, it is destroyed first, and a deleted widget takes itself out of
    // its parent, so it is not deleted twice.
    auto editor = std::make_unique<milling_cad::MillingCadScreen>(services, 120, 80, 12);
    window.column().addWidget(editor.get());
    window.widget().show();
    tools::settle(500);

    milling_cad::MillingCadEditor& ed = editor->editor();
    // Takes drawing coordinates and turns them into the screen position a click would have, so the
    // numbers below hold whatever the zoom.
    const auto tap = [&](double x, double y) { ed.toolTap(ed.worldToScreen({x, y})); };
    editor->runCommand(QStringLiteral("rectangle"));
    // The two taps lie 100 by 60 apart with their middle at 60,40, where the circle starts; its
    // second tap is 12 further along X.
    tap(10, 10);
    tap(110, 70);
    editor->runCommand(QStringLiteral("circle"));
    tap(60, 40);
    tap(72, 40);
    editor->runCommand(QStringLiteral("slot"));
    tap(35, 62);
    tap(85, 62);
    editor->runCommand(QStringLiteral("select"));
    ed.layersPanelOpen = true;
    // The layers are rebuilt once the three shapes are drawn, because the lines below pick them by
    // index.
    ed.rebuildCamLayers();
    editor->refresh();
    if (!ed.project.layers.empty()) {
        ed.project.layers[2].isVisible = false;
        ed.project.layers[2].isLocked = true;
        ed.selectLayer(ed.project.layers[1].id);
    }
    // The two flags are plain fields written straight into the project, so the screen is refreshed
    // again before the picture.
    editor->refresh();

    const QString tag = app.args.prefix(QLatin1Char('-'));
    tools::shoot(window.widget(), tag + "01-layer-panel.png");
    if (auto* panel = dynamic_cast<milling_cam::MillingLayerPanel*>(editor->layerPanel())) {
        panel->renameLayer(ed.project.layers[0].id);
        tools::settle(200);
        if (QDialog* rename = tools::visibleDialog("renameLayerDialog")) {
            tools::shoot(window.widget(), tag + "02-rename.png", rename);
            // Closed without accepting, so the later pictures keep the layer's name.
            rename->reject();
        }
    }
    editor->runCommand(QStringLiteral("generate"));
    tools::settle(300);
    if (QDialog* sheet = tools::visibleDialog("millingGenerateDialog")) {
        tools::shoot(window.widget(), tag + "03-generate.png", sheet, {.bottom = true});
        auto* diameter = sheet->findChild<QLineEdit*>(QStringLiteral("diameter"));
        // Zero is the value to be refused. The sheet has to stay open after it, since the same
        // field then takes 8 and the button is pressed again.
        diameter->setText(QStringLiteral("0"));
        sheet->findChild<QPushButton*>(QStringLiteral("generaButton"))->click();
        tools::shoot(window.widget(), tag + "04-refused.png", sheet, {.bottom = true});
        diameter->setText(QStringLiteral("8"));
        sheet->findChild<QPushButton*>(QStringLiteral("generaButton"))->click();
        tools::settle(300);
        if (QDialog* program = tools::visibleDialog("generatedGcodeSheet"))
            tools::shoot(window.widget(), tag + "05-program.png", program, {.bottom = true});
    }

    // A machine of its own, not tied to the editor above. The running spindle, the override and
    // the alarm give the information page something to show.
    milling::MillingState state(clock);
    state.spindle().setSpeed(8000);
    state.spindle().setSpindleOverride(50);
    state.spindle().startCW();
    state.machineStatus().raisePanelAlarm("EMERGENCY STOP");
    auto* info = new milling_cam::MillingMachineInfoPage(services, state);
    info->resize(420, 800);
    // The page has no parent to take a direction from, so a right-to-left language has to be
    // applied by hand.
    info->setLayoutDirection(shotHome.l10n().layoutDirection());
    info->show();
    tools::settle(300);
    info->grab().save(tag + "06-machine-info.png");
    // Deleted by hand because it has no parent, and here because it refers to the machine, which
    // goes when main returns.
    delete info;
    return 0;
}

// The mill tutorials' frames, taken from the running milling page through its
// real synchronisation: the mill at rest, then a pocket program loaded and
// cut, with a frame every interval so the video shows the tool at work.
//   tutorial_mill_frames <out-dir> <lang> <light|dark> [width height]
#include "tools/shots/milling/MillingPageStage.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace dorvilex;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    const tools::ShotArgs& args = app.args;
    const QSize size = args.size({1280, 720});
    tools::MillingPageStage stage(args);
    if (!stage.showPage(size))
        return 3;
    tools::ShotWindow& window = stage.window();
    milling::MillingPageRig& rig = stage.rig();
    milling::MillingPageSession& s = rig.session();
    milling::MillingState& state = s.state();
    const QString prefix = args.out + "/mill_";
    auto shoot = [&](const char* name) { stage.shoot(prefix + name + ".png"); };
    // A 50 × 30 pocket 5 deep: the outline, then a ring inside it.
    const std::string pocket
        = "O0042 (TASCA 50X30)\nG21 G90 G54\nT2 M6\nS6000 M3\nM8\nG0 Z50.\nG0 X-25. Y-15.\nG0 Z5.\n"
          "G1 Z-5. F600\nG1 X25.\nG1 Y15.\nG1 X-25.\nG1 Y-15.\nG1 X-19. Y-9.\nG1 X19.\nG1 Y9.\nG1 X-19.\n"
          "G1 Y-9.\nG0 Z20.\nM9\nM5\nM30\n";
    stage.atRest();
    shoot("01_rest");
    s.loadProgram(pocket);
    tools::settle(600);
    shoot("02_loaded");
    s.cycleStart();
    // Framed once the tool is in the stock: the head has come down by then
    // and the camera stays clear of it.
    stage.frameTheCut(100);
    for (int i = 1; i <= 40 && s.runner().programEnds() == 0; ++i) {
        QElapsedTimer lap;
        lap.start();
        rig.drawn(2);
        window.widget().grab().save(prefix + "cut_" + QString::number(i).rightJustified(3, '0') + ".png");
        tools::settle(std::max(50, 1000 - static_cast<int>(lap.elapsed())));
    }
    milling::waitUntil([&] { return s.runner().programEnds() > 0; }, 120000);
    qInfo("mill frames: removed %.0f mm3", state.workpiece().heightMap().removedVolume());
    shoot("03_done");
    return 0;
}

// The milling page as pictures, on the real page through the real
// synchronisation: the mill at rest, a pocket being cut with the tool in it,
// chips and the trace, the carousel changing a tool, a part turned on the
// fourth axis and the measuring tool on the cut stock. A developer's tool.
// milling_page_shots <out-dir> <lang> <light|dark> [width height]
#include "tools/shots/milling/MillingPageStage.h"

#include <QApplication>

using namespace dorvilex;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    const QSize size = app.args.size({1280, 720});
    tools::MillingPageStage stage(app.args);
    if (!stage.showPage(size))
        return 3;
    milling::MillingPageRig& rig = stage.rig();
    milling::MillingPageSession& s = rig.session();
    milling::MillingState& state = s.state();
    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("milling_"));
    auto shoot = [&](const char* name) {
        stage.shoot(prefix + name + ".png");
        qInfo("milling shots: %s%s.png", qPrintable(prefix), name);
    };
    const std::string pocket
        = "O0042\nG21 G90 G54\nT2 M6\nS6000 M3\nM8\nG0 Z50.\nG0 X-25. Y-15.\nG0 Z5.\nG1 Z-5. F600\nG1 "
          "X25.\nG1 Y15.\nG1 X-25.\n"
          "G1 Y-15.\nG1 X-19. Y-9.\nG1 X19.\nG1 Y9.\nG1 X-19.\nG1 Y-9.\nG0 Z20.\nM9\nM5\nM30\n";
    stage.atRest();
    shoot("01_rest");

    // The pocket, photographed while the tool is in it.
    s.loadProgram(pocket);
    s.cycleStart();
    stage.frameTheCut(2500);
    shoot("02_pocket_cutting");
    milling::waitUntil([&] { return s.runner().programEnds() > 0; }, 120000);

    // The carousel turning and the arm swapping a tool.
    rig.viewer().runJs(QStringLiteral("window.resetCamera()"));
    tools::settle(700);
    s.runner().runMdi("T3 M6");
    tools::settle(2300);
    shoot("03_tool_change");
    milling::waitUntil([&] { return !s.runner().awaitingToolChange(); }, 20000);

    // The measuring tool on the cut stock.
    s.measureTool().setMeasureMode("distance");
    tools::settle(400);
    rig.ask(QStringLiteral("window.__pickStock(-25, -15)"));
    rig.ask(QStringLiteral("window.__pickStock(25, 15)"));
    s.measureTool().setMeasureMode("depth");
    tools::settle(300);
    rig.ask(QStringLiteral("window.__pickStock(-45, 0)"));
    rig.ask(QStringLiteral("window.__pickStock(0, 0)"));
    rig.viewer().runJs(QStringLiteral("window.frameWorkpiece && window.frameWorkpiece(300)"));
    tools::settle(800);
    shoot("04_measure");
    s.measureTool().setMeasureMode(std::nullopt);

    // A four-axis machine with the part turned on its rotary table.
    milling::MillingMachineConfig c = state.machineConfig();
    c.hasAAxis = true;
    state.placement().applyMachineConfig(c);
    tools::settle(800);
    state.axes().jogA(35.0);
    state.setRotaryAngles(35.0, 0.0);
    rig.viewer().runJs(QStringLiteral("window.frameWorkpiece && window.frameWorkpiece(300)"));
    tools::settle(900);
    shoot("05_fourth_axis");
    c.hasBAxis = true;
    state.placement().applyMachineConfig(c);
    tools::settle(600);
    state.setRotaryAngles(35.0, -25.0);
    tools::settle(900);
    shoot("06_five_axis");
    return 0;
}

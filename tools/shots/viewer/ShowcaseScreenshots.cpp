// Renders the home showcase in a language, at rest on each machine and in the
// middle of a slide, for a visual check: showcase_screenshots <out> <lang>.
#include "app/core/services/Services.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/viewer/showcase/HomeShowcase.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>

using namespace dorvilex;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true, .words = 2});
    tools::ShotHome home(app.args, {.applyDirection = true});
    viewer::setViewerAssetRoots(tools::sourceAssets(), tools::threeRoot());

    const core::Services services = core::applicationServices();
    viewer::HomeShowcase showcase(viewer::applicationViewerContext(services),
                                  [](const viewer::MachineViewer&) {});
    showcase.resize(1200, 620);
    showcase.show();
    tools::settle(6000);
    const QString prefix = app.args.out + "/" + app.args.lang + "_";
    showcase.grab().save(prefix + "lathe.png");
    showcase.carousel().forward();
    tools::settle(400);
    showcase.grab().save(prefix + "slide.png");
    tools::settle(2500);
    showcase.grab().save(prefix + "milling.png");
    showcase.carousel().forward();
    tools::settle(3500);
    showcase.grab().save(prefix + "printer.png");
    return 0;
}

// Renders the home showcase in a language, at rest on each machine and in the
// middle of a slide, for a visual check: showcase_screenshots <out> <lang>.
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/services/Services.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/viewer/showcase/HomeShowcase.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace dorvilex;

namespace {
void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true, .words = 2});
    if (!app.args)
        return 2;
    const QString& out = app.args->out;
    const QString& lang = app.args->lang;
    tools::ShotHome home(*app.args);
    core::LocalizationProvider& l10n = home.l10n();
    QApplication::setLayoutDirection(l10n.layoutDirection());
    viewer::setViewerAssetRoots(tools::sourceAssets(), tools::threeRoot());

    const core::Services services = core::applicationServices();
    viewer::HomeShowcase showcase(viewer::applicationViewerContext(services),
                                  [](const viewer::MachineViewer&) {});
    showcase.resize(1200, 620);
    showcase.show();
    pause(6000);
    const QString prefix = out + "/" + lang + "_";
    showcase.grab().save(prefix + "lathe.png");
    showcase.carousel().forward();
    pause(400);
    showcase.grab().save(prefix + "slide.png");
    pause(2500);
    showcase.grab().save(prefix + "milling.png");
    showcase.carousel().forward();
    pause(3500);
    showcase.grab().save(prefix + "printer.png");
    return 0;
}

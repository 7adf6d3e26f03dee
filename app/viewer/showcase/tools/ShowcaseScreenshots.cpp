// Renders the home showcase in a language, at rest on each machine and in the
// middle of a slide, for a visual check: showcase_screenshots <out> <lang>.
#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/services/Services.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/core/webview/WebEngineSwitches.h"
#include "app/viewer/schemes/ActionSchemes.h"
#include "app/viewer/showcase/HomeShowcase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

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
    viewer::registerActionSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    core::applyWebEngineSwitches();
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString lang = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    QTemporaryDir home;
    core::ScopedFolders folders(core::Folders::under(home.path()));
    core::PreferencesStore prefs(core::preferencesFilePath(), core::defaultScheduler());
    core::ScopedPreferences scope(prefs);
    core::LocalizationProvider l10n(DORVILEX_SOURCE_ASSETS);
    l10n.waitUntilReady(10000);
    l10n.load(lang, false);
    l10n.waitUntilSettled(10000);
    QApplication::setLayoutDirection(l10n.layoutDirection());
    viewer::setViewerAssetRoots(DORVILEX_SOURCE_ASSETS, DORVILEX_THREE_ROOT);

    const core::Services services = core::applicationServices();
    viewer::HomeShowcase showcase(viewer::applicationViewerContext(services), [](viewer::HomeMachineKind) {});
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

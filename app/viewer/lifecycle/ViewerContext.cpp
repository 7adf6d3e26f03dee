#include "app/viewer/lifecycle/ViewerContext.h"

#include "app/core/crash/CrashReporting.h"
#include "app/core/crash/ErrorHandlers.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/services/Services.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/viewer/server/ViewerPageServer.h"

#include <QCoreApplication>

namespace dorvilex::viewer {

namespace {
std::pair<QString, QString>& rootsSlot()
{
    static std::pair<QString, QString> roots;
    return roots;
}
}  // namespace

void setViewerAssetRoots(const QString& assetRoot, const QString& threeRoot)
{
    rootsSlot() = {assetRoot, threeRoot};
}

ViewerContext& applicationViewerContext(const core::Services& services)
{
    static ViewerContext context = [&services] {
        core::CrashReporting& reporter = services.crashReporter;
        core::Scheduler& clock = services.scheduler;
        const QString data = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
        auto [assets, three] = rootsSlot();
        if (assets.isEmpty())
            assets = data + QStringLiteral("/assets");
        if (three.isEmpty())
            three = data + QStringLiteral("/three");
        setServerErrorReporter({[&reporter](const QString& m) { reporter.reportWarning(m); },
                                [&reporter](const QString& m, const QString& stack) {
                                    reporter.report(QStringLiteral("error"), m, stack);
                                }});
        return ViewerContext{
            clock,
            AssetBundle(assets, three),
            viewerSettings(services.preferences),
            core::webViewFailureCount(),
            [] { return core::webViewFailureCount().value(); },
            [&services](const QString& key) { return services.tr(key); },
            [&services](const QString& a) { services.breadcrumb(a); },
            [&reporter](const QString& m) { reporter.reportWarning(m); },
            [&reporter](const QString& gpu) { reporter.setGpu(gpu); },
            [&clock](const QString& base, std::function<void(bool)> done) {
                probeLoopbackServer(base, clock, std::move(done));
            },
            core::SpaceMouseChannel::instance(),
            core::SpaceMouseSettings::instance(),
            QString(),
        };
    }();
    return context;
}

}  // namespace dorvilex::viewer

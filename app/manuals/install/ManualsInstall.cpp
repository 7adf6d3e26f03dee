#include "app/manuals/install/ManualsInstall.h"

#include "app/account/session/AuthService.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/services/Services.h"
#include "app/core/startup/StartupServices.h"
#include "app/core/webview/WebViewEnvironmentService.h"
#include "app/manuals/examples/ExampleFiles.h"
#include "app/manuals/examples_screens/ExamplesGalleryDialog.h"
#include "app/manuals/gdt_screens/GdtScreens.h"
#include "app/manuals/manual_screens/ManualWidgets.h"
#include "app/manuals/manual_screens/UserManualScreen.h"
#include "app/manuals/panel_screens/PanelScreens.h"
#include "app/manuals/tutorials_screens/TutorialScreens.h"
#include "app/ui/framework/TopToast.h"
#include "app/viewer/lifecycle/ViewerContext.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <memory>

namespace dorvilex::manuals {

namespace {

struct Shared {
    explicit Shared(core::Services& s, core::HttpClient& http)
        : services(s),
          assets(viewer::applicationViewerContext(s).assets),
          client(http, s.crashReporter),
          tutorials{client, s.preferences, s.scheduler,
                    [](std::function<void(bool)> done) {
                        try {
                            account::AuthService::instance().hasAuthToken(std::move(done));
                        } catch (const std::logic_error&) {
                            done(false);
                        }
                    },
                    [](const QWidget* from, const QString& message) {
                        ui::showTopToast(from, message, kSheetColour, std::nullopt, core::Milliseconds(4000));
                    }}
    {
    }
    PanelScreenContext panel() const
    {
        return {assets, services.scheduler, services.preferences,
                core::WebViewEnvironmentService::disabled()};
    }
    core::Services& services;
    const viewer::AssetBundle& assets;
    TutorialsClient client;
    TutorialScreensContext tutorials;
};

}  // namespace

ManualPages installManuals(core::Services& services, core::HttpClient& http)
{
    static Shared shared(services, http);
    ManualPages pages;
    pages.userManual = [] { return new UserManualScreen; };
    pages.gdtReference = [] { return new GdtReferenceScreen; };
    pages.tutorials = [](const QString& category, const QString& titleKey) {
        if (auto* l10n = core::LocalizationProvider::instance())
            shared.client.setLanguage(l10n->locale().language);
        return new TutorialsScreen(shared.tutorials, {category, core::tr(titleKey)});
    };
    pages.operatorPanel = [](const QString& title) { return new OperatorPanelPage(shared.panel(), title); };
    pages.panelManual = [] { return new PanelManualViewer(shared.panel()); };
    pages.latheExampleParts = [](QWidget* over, std::function<void(const QString& path)> importStep) {
        QPointer<QWidget> view = over;
        openLatheExampleParts(over, shared.assets, importStep, [view](const QString& message) {
            if (view)
                ui::showTopToast(view, message, kSheetColour, std::nullopt, core::Milliseconds(9000));
        });
    };
    return pages;
}

void registerExampleSeeding(core::Services& services, core::StartupServices& startup)
{
    startup.setTask(
        core::StartupServices::Slot::exampleFiles, [&services](core::StartupServices::Completion done) {
            const viewer::AssetBundle assets = viewer::applicationViewerContext(services).assets;
            const std::optional<qint64> stored = services.preferences.getInt(kExampleSeedVersionKey);
            QPointer<QCoreApplication> app = QCoreApplication::instance();
            // The files are copied off the UI thread; the outcome and the preference are the UI thread's.
            QThreadPool::globalInstance()->start([assets, stored, app, &services, done] {
                const SeedOutcome outcome = seedExampleFiles(assets, stored);
                if (!app)
                    return;
                QMetaObject::invokeMethod(app, [outcome, &services, done] {
                    if (outcome.storeVersion)
                        services.preferences.setInt(kExampleSeedVersionKey, kExampleSeedVersion);
                    done(outcome.ok ? std::nullopt : std::optional<QString>(outcome.error));
                });
            });
        });
}

}  // namespace dorvilex::manuals

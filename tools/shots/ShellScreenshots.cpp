// Renders the splash, the two consent dialogs and the header in a language and
// theme to PNG files, for a look by eye: shell_screenshots <out-dir> <lang> <light|dark> [error]
// With "error" the database cannot be opened and the splash's error view is taken instead.
#include "app/codes/database/CodesDatabase.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/root/RootApp.h"
#include "app/shell/root/SplashScreen.h"
#include "app/ui/framework/Platform.h"
#include "tests/support/TestServices.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

using namespace dorvilex;

namespace {

using tools::waitFor;

// Lets animations (the dialogs' 200 ms fade) finish before a picture.
void settle(int ms = 350) { tools::settle(ms); }

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const bool errorView = app.args.more.value(0) == QLatin1String("error");
    tools::ShotHome home(app.args, {.storeChoices = true});
    core::PreferencesStore& prefs = home.prefs();
    core::LocalizationProvider& l10n = home.l10n();
    if (errorView)
        QDir().mkpath(home.databasePath());  // a folder: never opens
    codes::CodesDatabase db(home.databasePath());
    ui::setQuitHandler([] {});
    shell::RootAppOptions options;
    options.localization = &l10n;
    options.versionLabel = "V26.11.4.105";
    core::CrashReporting reporter(core::defaultScheduler());
    const core::Services services
        = dorvilex::testing::servicesOver(core::defaultScheduler(), prefs, reporter);
    shell::RootApp root(services, db, std::move(options));
    root.resize(1280, 800);
    root.show();
    const QString prefix = app.args.prefix();
    auto* splash = root.findChild<shell::SplashScreen*>("splashScreen");
    if (errorView) {
        waitFor([&] { return splash->hasError(); });
        root.grab().save(prefix + "error.png");
        return 0;
    }
    waitFor([&] { return splash->progress() > 0.3 || !splash->isLoading(); });
    root.grab().save(prefix + "splash.png");
    waitFor([&] { return root.findChild<shell::LegalPage*>() != nullptr || splash->hasError(); });
    settle();
    root.grab().save(prefix + "disclaimer.png");
    if (auto* page = root.findChild<shell::LegalPage*>()) {
        page->findChild<QPushButton*>("legalDecline")->click();
        QCoreApplication::processEvents();
        root.grab().save(prefix + "exit.png");
        root.findChild<QPushButton*>("exitCancel")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page->accept();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    waitFor(
        [&] {
            auto* p = root.findChild<shell::LegalPage*>();
            return p && p->kind() == shell::LegalPage::Kind::privacy;
        },
        5000);
    settle();
    root.grab().save(prefix + "privacy.png");
    if (auto* page = root.findChild<shell::LegalPage*>())
        page->accept();
    waitFor([&] { return splash->currentView() == shell::SplashScreen::View::home; }, 5000);
    QCoreApplication::processEvents();
    root.grab().save(prefix + "home.png");
    return 0;
}

// Renders the splash, the two consent dialogs and the header in a language and
// theme to PNG files, for a look by eye: shell_screenshots <out-dir> <lang> <light|dark> [error]
// With "error" the database cannot be opened and the splash's error view is taken instead.
#include "app/codes/database/CodesDatabase.h"
#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/root/RootApp.h"
#include "app/shell/root/SplashScreen.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Platform.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

using namespace dorvilex;

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // pages popped meanwhile
    }
    return true;
}

// Lets animations (the dialogs' 200 ms fade) finish before a picture.
void settle(int ms = 350)
{
    QElapsedTimer t;
    t.start();
    waitFor([&] { return t.elapsed() >= ms; }, ms + 100);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString lang = QString::fromLocal8Bit(argv[2]);
    const QString theme = QString::fromLocal8Bit(argv[3]);
    const bool errorView = argc > 4 && QString::fromLocal8Bit(argv[4]) == QLatin1String("error");
    QDir().mkpath(out);
    QTemporaryDir home;
    core::ScopedFolders folders(core::Folders::under(home.path()));
    if (errorView)
        QDir().mkpath(home.path() + "/Documents/dorvilex/dorvilex.db");  // a folder: never opens
    core::PreferencesStore prefs(core::preferencesFilePath(), core::defaultScheduler());
    core::ScopedPreferences scope(prefs);
    prefs.setString("selected_language", lang);
    prefs.setString("app_theme_mode", theme);
    ui::setAssetRoot(DORVILEX_SOURCE_ASSETS);
    core::LocalizationProvider l10n(DORVILEX_SOURCE_ASSETS);
    l10n.waitUntilReady(10000);
    l10n.load(lang, false);
    l10n.waitUntilSettled(10000);
    codes::CodesDatabase db(home.path() + "/Documents/dorvilex/dorvilex.db");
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
    const QString prefix = out + "/" + lang + "_" + theme + "_";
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

#include "app/shell/root/RootApp.h"

#include "app/codes/database/CodesDatabase.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/shell/providers/ConsentsProvider.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/root/SplashScreen.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Platform.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace dorvilex;
using namespace dorvilex::shell;

namespace {

// One application start on a home folder: its own preferences file, the real
// codes database under Documents, the translation service on the shipped files.
struct Start {
    core::PreferencesStore prefs;
    core::ScopedPreferences scope;
    core::ScopedPlatformLocales locales{{{"it", "IT"}}};
    std::unique_ptr<core::LocalizationProvider> l10n;
    codes::CodesDatabase db;
    core::CrashReporting reporter{core::defaultScheduler()};
    core::Services services = dorvilex::testing::servicesOver(core::defaultScheduler(), prefs, reporter);
    std::unique_ptr<RootApp> root;
    int quitRequests = 0;
    QStringList progressSeen;

    explicit Start(const dorvilex::testing::TempHome& home, QSize size = {1280, 800},
                   const std::function<void(core::PreferencesStore&)>& stored = {})
        : prefs(core::preferencesFilePath(), core::defaultScheduler()),
          scope(prefs),
          db(home.folders().documents + "/dorvilex/dorvilex.db")
    {
        prefs.load();
        if (stored)
            stored(prefs);
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        l10n = std::make_unique<core::LocalizationProvider>(dorvilex::testing::sourceAssets());
        l10n->waitUntilReady(10000);
        ui::setQuitHandler([this] { ++quitRequests; });
        RootAppOptions options;
        options.localization = l10n.get();
        options.versionLabel = "V26.11.4.105";
        root = std::make_unique<RootApp>(services, db, std::move(options));
        root->resize(size);
        root->show();
    }
    ~Start()
    {
        root.reset();
        ui::setQuitHandler({});
        prefs.flush();
    }
    SplashScreen* splash() const { return root->findChild<SplashScreen*>("splashScreen"); }
    LegalPage* legalPage() const { return root->findChild<LegalPage*>(); }
    // Runs until the splash shows home or a legal page (or gives up after 60 s).
    bool runUntil(const std::function<bool()>& done)
    {
        return QTest::qWaitFor(
            [&] {
                if (auto* s = splash(); s && s->isLoading()) {
                    const QString p = QString::number(qRound(s->progress() * 100));
                    if (progressSeen.isEmpty() || progressSeen.back() != p)
                        progressSeen << p;
                }
                return done();
            },
            60000);
    }
    bool homeShown() const { return splash() && splash()->currentView() == SplashScreen::View::home; }
};

}  // namespace

TEST(RootAppFlow, FreshHomeSeedsAsksBothConsentsAndReachesHomeThenSecondStartSkipsThem)
{
    dorvilex::testing::TempHome home;
    {
        Start first(home);
        ASSERT_NE(first.splash(), nullptr);
        EXPECT_EQ(first.splash()->currentView(), SplashScreen::View::loading);
        ASSERT_TRUE(
            first.runUntil([&] { return first.legalPage() != nullptr || first.splash()->hasError(); }));
        ASSERT_FALSE(first.splash()->hasError()) << first.splash()->errorMessage().value_or("").toStdString();
        // A fresh database needs every brand: a smart run, seen climbing on the bar.
        EXPECT_EQ(first.splash()->mode(), codes::InitializationMode::smart);
        EXPECT_GE(first.progressSeen.size(), 4) << first.progressSeen.join(",").toStdString();
        EXPECT_EQ(first.splash()->progress(), 1.0);
        EXPECT_TRUE(first.root->cnc().initialized());

        // Disclaimer first; a back request does nothing.
        EXPECT_EQ(first.legalPage()->kind(), LegalPage::Kind::disclaimer);
        EXPECT_EQ(first.splash()->currentView(), SplashScreen::View::legal);
        EXPECT_FALSE(first.root->navigator()->maybePop());
        first.legalPage()->findChild<QPushButton*>("legalAccept")->click();
        ASSERT_TRUE(first.runUntil([&] {
            auto* page = first.legalPage();
            return page && page->kind() == LegalPage::Kind::privacy;
        }));
        first.legalPage()->findChild<QPushButton*>("legalAccept")->click();
        ASSERT_TRUE(first.runUntil([&] { return first.homeShown(); }));
        EXPECT_EQ(first.quitRequests, 0);
        EXPECT_EQ(first.prefs.getInt("disclaimer_version"), 1);
        EXPECT_EQ(first.prefs.getBool("privacy_policy_accepted"), true);
        EXPECT_EQ(first.root->navigator()->depth(), 1) << "the home shows in the splash's own place";
    }
    {
        Start second(home);
        bool legalSeen = false;
        ASSERT_TRUE(second.runUntil([&] {
            legalSeen = legalSeen || second.legalPage() != nullptr;
            return second.homeShown() || second.splash()->hasError();
        }));
        EXPECT_TRUE(second.homeShown());
        EXPECT_FALSE(legalSeen);
        ASSERT_TRUE(second.splash()->initResult().has_value());
        EXPECT_TRUE(second.splash()->initResult()->success);
    }
}

TEST(RootAppFlow, OnlyTheMissingConsentIsAskedAndDecliningLeavesTheApplication)
{
    dorvilex::testing::TempHome home;
    {
        Start start(home, {499, 700}, [](core::PreferencesStore& p) {
            p.setBool("disclaimer_accepted", true);
            p.setInt("disclaimer_version", 1);
        });
        ASSERT_TRUE(
            start.runUntil([&] { return start.legalPage() != nullptr || start.splash()->hasError(); }));
        LegalPage* page = start.legalPage();
        EXPECT_EQ(page->kind(), LegalPage::Kind::privacy);
        EXPECT_FALSE(page->embeddedLayout()) << "a 499 px window gets the narrow dialog";

        page->findChild<QPushButton*>("legalDecline")->click();
        auto* exit = start.root->findChild<QPushButton*>("exitConfirm");
        ASSERT_NE(exit, nullptr);
        exit->click();
        EXPECT_EQ(start.quitRequests, 1);
        EXPECT_FALSE(start.prefs.contains("privacy_policy_accepted"));
    }
    {
        Start wide(home, {500, 700});
        ASSERT_TRUE(wide.runUntil([&] { return wide.legalPage() != nullptr || wide.splash()->hasError(); }));
        EXPECT_TRUE(wide.legalPage()->embeddedLayout()) << "500 px is wide";
        EXPECT_EQ(wide.legalPage()->width(), qRound(500 * 0.455));
    }
}

TEST(RootAppFlow, AnUnusableDatabaseShowsTheErrorViewAndTheRetriesRunAgain)
{
    dorvilex::testing::TempHome home;
    // A folder where the database file should be: it can never be opened.
    QDir().mkpath(home.folders().documents + "/dorvilex/dorvilex.db");
    int healthChecks = 0;
    core::ScopedLogSink sink([&](std::string_view line) {
        if (line.find("Health Check") != std::string_view::npos)
            ++healthChecks;
    });
    Start start(home);
    ASSERT_TRUE(start.runUntil([&] { return start.splash()->hasError(); }));
    EXPECT_EQ(start.splash()->currentView(), SplashScreen::View::error);
    EXPECT_TRUE(start.splash()->errorMessage().value_or("").startsWith("Exception: "))
        << start.splash()->errorMessage().value_or("").toStdString();
    EXPECT_EQ(healthChecks, 1);
    // The message stands in a readable box, tall enough for all its lines.
    QCoreApplication::processEvents();
    auto* box = start.root->findChild<QLabel*>("splashErrorMessage");
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->width(), 360);
    EXPECT_GE(box->height(), box->heightForWidth(box->width()));
    // The database was not reached: no brand list, so the fast mode.
    EXPECT_EQ(start.splash()->mode(), codes::InitializationMode::fast);

    start.root->findChild<QPushButton*>("retrySmart")->click();
    EXPECT_EQ(start.splash()->mode(), codes::InitializationMode::smart);
    EXPECT_EQ(start.splash()->currentView(), SplashScreen::View::loading);
    ASSERT_TRUE(start.runUntil([&] { return start.splash()->hasError(); }));
    EXPECT_EQ(healthChecks, 1) << "a retry in a chosen mode skips the health check";

    start.root->findChild<QPushButton*>("retryAutomatic")->click();
    ASSERT_TRUE(start.runUntil([&] { return start.splash()->hasError() && healthChecks == 2; }));
    EXPECT_EQ(start.quitRequests, 0);
}

TEST(RootAppFlow, SupportRefreshRunsAtStartEvery180SecondsAndOnResumeUntilDisposed)
{
    dorvilex::testing::TempHome home;
    core::PreferencesStore prefs(core::preferencesFilePath(), core::defaultScheduler());
    core::ScopedPreferences scope(prefs);
    codes::CodesDatabase db(home.folders().documents + "/dorvilex/dorvilex.db");
    core::ManualScheduler clock;
    int refreshes = 0;
    QStringList lifecycle;
    RootAppOptions options;
    options.refreshSupportUnread = [&] { ++refreshes; };
    options.sessionTracker = [&](AppLifecycleState s) { lifecycle << QString::number(int(s)); };
    core::CrashReporting reporter(clock);
    const core::Services services = dorvilex::testing::servicesOver(clock, prefs, reporter);
    auto root = std::make_unique<RootApp>(services, db, std::move(options));
    EXPECT_EQ(refreshes, 1);
    clock.advance(std::chrono::milliseconds(RootApp::kSupportRefreshMs - 1));
    EXPECT_EQ(refreshes, 1);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(refreshes, 2);
    root->lifecycleChanged(AppLifecycleState::inactive);
    root->lifecycleChanged(AppLifecycleState::resumed);
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(rootNavigator(), root->navigator());
    // The theme and the consents start from their defaults on a fresh home.
    EXPECT_EQ(root->theme().themeMode(), ui::ThemeMode::dark);
    EXPECT_FALSE(root->consents().isDisclaimerAccepted());
    root.reset();
    EXPECT_EQ(rootNavigator(), nullptr);
    clock.advance(std::chrono::milliseconds(RootApp::kSupportRefreshMs * 2));
    EXPECT_EQ(refreshes, 3) << "the timer stops with the root view";
    EXPECT_EQ(lifecycle, QStringList({"1", "0", "4"}));
}

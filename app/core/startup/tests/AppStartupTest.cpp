#include "app/core/startup/AppStartup.h"

#include "app/core/backend/BackendConfig.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/backend/tests/PointedStandIn.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/startup/SimulatorHooks.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

using namespace dorvilex::core;
using dorvilex::testing::PointedStandIn;
using dorvilex::testing::ScopedEnv;
using dorvilex::testing::TempHome;

using dorvilex::testing::writeFileBytes;

namespace {

QString message(const dorvilex::tools::StandInRequest& r)
{
    return QString::fromStdString((*r.json())["message"].get<std::string>());
}

// Start-up hands it to the error handlers, which keep it for the process.
CrashReporting& startReporter()
{
    static CrashReporting reporter(defaultScheduler());
    return reporter;
}

}  // namespace

// The whole start in this process: a damaged preferences file and a web-view
// profile folder that cannot be made, against the local backend stand-in.
TEST(AppStartup, QuarantinesDamagedPreferencesReportsBothWarningsInOrderAndStarts)
{
    TempHome home;
    const QString prefsPath = preferencesFilePath();
    ASSERT_TRUE(writeFileBytes(prefsPath, QByteArray(16, '\0')));
    ASSERT_TRUE(writeFileBytes(home.folders().documents + "/dorvilex/WebView2", "not a folder"));

    PointedStandIn standIn;
    ASSERT_TRUE(standIn.start());
    ScopedEnv key(BackendConfig::kCrashApiKeyEnv, QByteArray(64, 'f'));
    PreferencesStore store(prefsPath, defaultScheduler());
    ScopedPreferences prefsScope(store);
    ScopedPlatformLocales locales(QList<PlatformLocale>{{"it", "IT"}});

    std::vector<std::string> log;
    ScopedLogSink sink([&](std::string_view l) { log.emplace_back(l); });
    int latheOpened = 0;
    AppStartup::Options options;
    options.executableDir = home.root();
    options.assetRoot = dorvilex::testing::sourceAssets();
    options.createRootView = [] { return new QWidget; };
    options.openLathe = [&](QWidget*) { ++latheOpened; };
    AppStartup startup(options, defaultScheduler(), startReporter());
    std::unique_ptr<QWidget> root(startup.run());
    ASSERT_NE(root, nullptr);

    // The damaged file lies beside the store under its quarantine name, whole.
    ASSERT_TRUE(startup.guardResult());
    const QString moved = startup.guardResult()->path;
    EXPECT_TRUE(QFileInfo(moved).fileName().startsWith("preferences.corrotto-"));
    QFile quarantined(moved);
    ASSERT_TRUE(quarantined.open(QIODevice::ReadOnly));
    EXPECT_EQ(quarantined.readAll(), QByteArray(16, '\0'));
    EXPECT_FALSE(QFile::exists(prefsPath));
    EXPECT_TRUE(store.load());
    EXPECT_TRUE(store.keys().isEmpty());

    ASSERT_TRUE(standIn.waitForRequests("/api/v1/crash-report", 2));
    const auto reports = standIn.requestsTo("/api/v1/crash-report");
    ASSERT_EQ(reports.size(), 2u);
    // Two connections may arrive in either order; the time each report was made says which came first.
    const bool webViewFirst = message(reports[0]).startsWith("WebViewEnvironment");
    const auto& webView = reports[webViewFirst ? 0 : 1];
    const auto& prefs = reports[webViewFirst ? 1 : 0];
    EXPECT_TRUE(message(webView).startsWith("WebViewEnvironment non creato (runtime "));
    EXPECT_EQ(message(prefs),
              "Preferenze corrotte messe da parte all'avvio: prefs corruptNul, 16 byte → " + moved);
    EXPECT_LE((*webView.json())["occurred_at"].get<std::string>(),
              (*prefs.json())["occurred_at"].get<std::string>());
    for (const auto& r : reports) {
        EXPECT_EQ(r.header("x-api-key"), QByteArray(64, 'f'));
        EXPECT_EQ((*r.json())["level"], "warning");
        EXPECT_EQ((*r.json())["app_version"], "26.11.4+105");
        EXPECT_EQ((*r.json())["app_language"], "it");
    }

    ASSERT_NE(AppStartup::translations(), nullptr);
    EXPECT_TRUE(AppStartup::translations()->isReady());
    ASSERT_TRUE(openLatheSimulatorHook());
    openLatheSimulatorHook()(root.get());
    EXPECT_EQ(latheOpened, 1);
    EXPECT_FALSE(openMillSimulatorHook());
}

TEST(AppStartup, NoRootViewMeansNoStart)
{
    TempHome home;
    PreferencesStore store(preferencesFilePath(), defaultScheduler());
    ScopedPreferences prefsScope(store);
    std::vector<std::string> log;
    ScopedLogSink sink([&](std::string_view l) { log.emplace_back(l); });
    AppStartup::Options options;
    options.executableDir = home.root();
    options.assetRoot = dorvilex::testing::sourceAssets();
    options.createRootView = []() -> QWidget* { return nullptr; };
    AppStartup startup(options, defaultScheduler(), startReporter());
    EXPECT_EQ(startup.run(), nullptr);
    EXPECT_FALSE(startup.guardResult());
    EXPECT_NE(std::find(log.begin(), log.end(), "❌ Vista principale non creata"), log.end());
}

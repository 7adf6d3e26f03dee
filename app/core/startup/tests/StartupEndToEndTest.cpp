#include "app/core/backend/BackendConfig.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "tests/support/SourcePaths.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using dorvilex::core::BackendConfig;
using dorvilex::testing::waitUntil;
using dorvilex::tools::BackendStandIn;

// Starts the built application on a home whose preferences file a crash left
// zeroed, with the local stand-in as its backend.
TEST(StartupEndToEnd, DamagedPreferencesAreQuarantinedAndTheAppStartsWithoutSendingBeforeConsent)
{
    QTemporaryDir home;
    const QString appData = home.filePath("AppData");
    ASSERT_TRUE(QDir().mkpath(appData));
    const QByteArray zeroed(4096, '\0');
    {
        QFile prefs(appData + "/preferences.json");
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.write(zeroed);
    }

    BackendStandIn standIn;
    ASSERT_TRUE(standIn.start());

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DORVILEX_HOME", home.path());
    env.insert(BackendConfig::kBaseUrlEnv, standIn.baseUrl());
    env.insert(BackendConfig::kCrashApiKeyEnv, QString(64, 'c'));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LC_ALL", "C.UTF-8");
    env.remove("DORVILEX_RUNNER_REPORT");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::SeparateChannels);
    QByteArray errors;
    QObject::connect(&app, &QProcess::readyReadStandardError, [&] { errors += app.readAllStandardError(); });
    app.start(dorvilex::testing::binDir() + "/dorvilex", {});
    ASSERT_TRUE(app.waitForStarted(10'000)) << app.errorString().toStdString();

    // The damaged file took the consents with it, so the disclaimer is on screen
    // again: the quarantine is logged, but its report must not reach the backend
    // before the user has accepted.
    EXPECT_TRUE(waitUntil([&] { return errors.contains("Analytics"); }, 60'000)) << errors.toStdString();
    EXPECT_TRUE(errors.contains("✅ AppVersion inizializzato: 26.11.4+105")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("CrashReporting send failed")) << errors.toStdString();
    EXPECT_TRUE(standIn.requestsTo("/api/v1/crash-report").empty());
    EXPECT_TRUE(standIn.requestsTo("/api/v1/analytics/events").empty());

    const QStringList moved = QDir(appData).entryList({"preferences.corrotto-*.json"}, QDir::Files);
    ASSERT_EQ(moved.size(), 1);
    QFile kept(appData + "/" + moved[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), zeroed);
    EXPECT_EQ(app.state(), QProcess::Running) << errors.toStdString();

    app.terminate();
    if (!app.waitForFinished(10'000)) {
        app.kill();
        app.waitForFinished(5'000);
    }
}

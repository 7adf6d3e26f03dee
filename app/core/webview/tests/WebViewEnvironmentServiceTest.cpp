#include "app/core/webview/WebViewEnvironmentService.h"
#include "app/core/webview/WebEngineSwitches.h"

#include "app/core/base/Log.h"
#include "app/core/crash/FatalSignals.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <stdexcept>

using namespace dorvilex::core;
using dorvilex::testing::TempHome;
using Service = WebViewEnvironmentService;

namespace {

struct ServiceFixture : ::testing::Test {
    TempHome home;
    std::vector<std::string> log;
    ScopedLogSink sink{[this](std::string_view l) { log.emplace_back(l); }};
    void TearDown() override { Service::resetForTests(); }
};

}  // namespace

TEST_F(ServiceFixture, RuntimeAnswersDecideWhetherWebViewsRun)
{
    struct Case {
        const char* name;
        Service::VersionProbe probe;
        bool disabled;
        std::optional<QString> version;
    };
    const Case cases[] = {
        {"present", [] { return std::optional<QString>(" 102.0.5005.177 "); }, false,
         QString("102.0.5005.177")},
        {"blank", [] { return std::optional<QString>("  "); }, true, std::nullopt},
        {"missing", [] { return std::optional<QString>(); }, true, std::nullopt},
        {"queryFails", []() -> std::optional<QString> { throw std::runtime_error("no answer"); }, false,
         QString("sconosciuta")},
    };
    for (const Case& c : cases) {
        Service::resetForTests();
        log.clear();
        Service::init(c.probe);
        EXPECT_EQ(Service::disabled(), c.disabled) << c.name;
        EXPECT_EQ(Service::runtimeVersion(), c.version) << c.name;
        if (c.disabled) {
            EXPECT_EQ(Service::environment(), nullptr) << c.name;
            EXPECT_TRUE(Service::warning()) << c.name;
            EXPECT_EQ(log.back(), "⚠️ Runtime WebView2 assente: WebView disattivate") << c.name;
        } else {
            ASSERT_NE(Service::environment(), nullptr) << c.name;
            EXPECT_FALSE(Service::warning()) << c.name;
            const QString folder = home.folders().documents + "/dorvilex/WebView2";
            EXPECT_EQ(Service::userDataFolder(), folder);
            EXPECT_EQ(Service::environment()->persistentStoragePath(), folder) << c.name;
            EXPECT_EQ(log.back(),
                      "🌐 WebView2 " + c.version->toStdString() + ", profilo in " + folder.toStdString());
        }
    }
    EXPECT_EQ(log.front(), "⚠️ WebView2 getAvailableVersion non risponde: no answer");
}

TEST_F(ServiceFixture, ExistingProfileFolderIsReusedAsItIs)
{
    const QString folder = home.folders().documents + "/dorvilex/WebView2";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile kept(folder + "/Cookies");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
    kept.close();
    Service::init([] { return std::optional<QString>("1.0"); });
    ASSERT_NE(Service::environment(), nullptr);
    EXPECT_TRUE(QFile::exists(folder + "/Cookies"));
    EXPECT_FALSE(Service::warning());
}

TEST_F(ServiceFixture, FailedEnvironmentFallsBackToTheDefaultProfileWithAWarning)
{
    // A file where the folder should be: the folder cannot be made.
    ASSERT_TRUE(QDir().mkpath(home.folders().documents + "/dorvilex"));
    QFile blocker(home.folders().documents + "/dorvilex/WebView2");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Service::init([] { return std::optional<QString>("102.0"); });
    EXPECT_FALSE(Service::disabled());
    EXPECT_EQ(Service::environment(), nullptr);
    ASSERT_TRUE(Service::warning());
    EXPECT_TRUE(Service::warning()->startsWith("WebViewEnvironment non creato (runtime 102.0): le WebView "
                                               "useranno il profilo accanto all'eseguibile. "));
    // Said at init, before the engine's own start logs anything.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) {
                                return l.rfind("⚠️ WebViewEnvironmentService.init FALLITO: ", 0) == 0;
                            }),
              1);

    // A factory that fails says why.
    Service::resetForTests();
    QFile::remove(blocker.fileName());
    Service::init([] { return std::optional<QString>("102.0"); },
                  [](const QString&, QString* error) -> QWebEngineProfile* {
                      *error = "profile refused";
                      return nullptr;
                  });
    // The profile is made when the first page asks for it; its warning goes to the listener too.
    std::vector<QString> heard;
    Service::setWarningListener([&heard](const QString& w) { heard.push_back(w); });
    EXPECT_FALSE(Service::warning());
    EXPECT_EQ(Service::environment(), nullptr);
    ASSERT_TRUE(Service::warning());
    EXPECT_EQ(heard, std::vector<QString>{*Service::warning()});
    EXPECT_TRUE(Service::warning()->endsWith("eseguibile. profile refused"));
}

// Start-up only settles whether web views may run: the engine, its profile
// and the graphics context it shares wait for the first page of this process.
TEST_F(ServiceFixture, TheEngineStartsWithTheFirstPageNotWithInit)
{
    int made = 0;
    Service::init([] { return std::optional<QString>("102.0"); },
                  [&made](const QString& folder, QString* error) {
                      ++made;
                      return Service::defaultProfileFactory()(folder, error);
                  });
    EXPECT_FALSE(Service::disabled());
    EXPECT_FALSE(Service::engineStarted());
    EXPECT_EQ(made, 0);
    QWebEngineProfile* first = Service::environment();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Service::engineStarted());
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_EQ(Service::environment(), first);
    EXPECT_EQ(made, 1);

    // Without a runtime nothing ever starts.
    Service::resetForTests();
    Service::init([] { return std::optional<QString>(); },
                  [&made](const QString& folder, QString* error) {
                      ++made;
                      return Service::defaultProfileFactory()(folder, error);
                  });
    EXPECT_EQ(Service::environment(), nullptr);
    EXPECT_FALSE(Service::engineStarted());
    EXPECT_EQ(made, 1);
}

TEST(WebEngineSwitches, AppliedByTheApplicationItself)
{
    struct Case {
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        {"", "--ignore-gpu-blocklist"},
        {"  --disable-gpu ", "--disable-gpu --ignore-gpu-blocklist"},
        {"--ignore-gpu-blocklist --foo", "--ignore-gpu-blocklist --foo"},
        {"--ignore-gpu-blocklist-not", "--ignore-gpu-blocklist-not --ignore-gpu-blocklist"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withGpuBlocklistIgnored(c.before), c.after) << c.before.constData();

    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--foo");
    applyWebEngineSwitches(false);
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    applyWebEngineSwitches(true);
    applyWebEngineSwitches(true);
    EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--foo --ignore-gpu-blocklist");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);

    // Linked into this test, Qt WebEngine set the shared contexts before the application existed.
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    EXPECT_TRUE(Service::probeRuntimeVersion().has_value());
}

// The software renderer is chosen only when the display gives no OpenGL, once.
TEST(WebEngineSwitches, WithoutOpenGlTheWebViewsAreDrawnInSoftwareOnce)
{
    const QString before = QQuickWindow::sceneGraphBackend();
    if (before == QLatin1String("software") || qEnvironmentVariable("QT_QUICK_BACKEND") == "software")
        GTEST_SKIP() << "this run draws Qt Quick in software already";
    std::vector<std::string> log;
    ScopedLogSink sink([&](std::string_view l) { log.emplace_back(l); });
    EXPECT_FALSE(drawWebViewsInSoftwareWithoutOpenGl([] { return true; }));
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), before);
    EXPECT_TRUE(drawWebViewsInSoftwareWithoutOpenGl([] { return false; }));
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), "software");
    EXPECT_FALSE(drawWebViewsInSoftwareWithoutOpenGl([] { return false; }));
    EXPECT_EQ(log, (std::vector<std::string>{
                       "⚠️ OpenGL non disponibile: le WebView disegnano senza GPU (Qt Quick software)"}));
    QQuickWindow::setSceneGraphBackend(before);
}

// The application arms its fatal-signal recorder before the web engine exists;
// the engine's start (a browser's own set-up resets signal actions) must leave
// it armed, or a fault in the engine's in-process GPU thread ends the run
// without a record.
TEST(WebEngineSwitches, TheEngineStartLeavesTheFatalSignalRecorderArmed)
{
    TempHome home;
    constexpr int kFatal[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
    struct sigaction before[std::size(kFatal)] = {};
    for (std::size_t i = 0; i < std::size(kFatal); ++i)
        ::sigaction(kFatal[i], nullptr, &before[i]);
    installFatalSignalRecorder(home.root() + QStringLiteral("/crash/last_crash.txt"));
    struct sigaction armed {};
    ::sigaction(SIGSEGV, nullptr, &armed);
    ASSERT_NE(armed.sa_handler, before[0].sa_handler) << "the recorder took the signal";

    applyWebEngineSwitches();
    {
        QWebEnginePage page;
        bool loaded = false;
        QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
        page.setHtml(QStringLiteral("<html><body><canvas></canvas></body></html>"));
        ASSERT_TRUE(dorvilex::testing::waitUntil([&] { return loaded; }, 60000)) << "the engine started";
        for (const int sig : kFatal) {
            struct sigaction now {};
            ::sigaction(sig, nullptr, &now);
            EXPECT_EQ(now.sa_handler, armed.sa_handler) << "signal " << sig;
        }
    }
    // The rest of this binary runs with the actions it had.
    for (std::size_t i = 0; i < std::size(kFatal); ++i)
        ::sigaction(kFatal[i], &before[i], nullptr);
}

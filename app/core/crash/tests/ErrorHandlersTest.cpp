#include "app/core/crash/ErrorHandlers.h"

#include "app/core/crash/tests/RecordingReporter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace dorvilex::core;
using Json = CrashReporting::Json;

namespace {

using HandlerFixture = dorvilex::testing::RecordingReporterFixture;

QString str(const Json& j) { return QString::fromStdString(j.get<std::string>()); }

}  // namespace

TEST_F(HandlerFixture, ErrorWithoutStackNamesTheCapturePoint)
{
    EXPECT_FALSE(platformErrorHandler("Bad state: no element", std::nullopt, reporter));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["level"], "fatal");
    EXPECT_EQ(sent[0]["message"], "Bad state: no element");
    const QString trace = str(sent[0]["stack_trace"]);
    EXPECT_TRUE(trace.startsWith("pila assente (errore propagato senza), punto di cattura:\n"));
    // The handler's own stack follows the header line.
    EXPECT_GE(trace.split('\n', Qt::SkipEmptyParts).size(), 3) << trace.toStdString();

    platformErrorHandler("other", QString("  given frame \n"), reporter);
    EXPECT_EQ(sent.back()["stack_trace"], "given frame");
}

TEST_F(HandlerFixture, WebViewCreationFailuresAreCountedAndKeepTheAppRunning)
{
    using namespace webViewCreationFailure;
    const int before = webViewFailureCount().value();
    int notified = 0;
    Subscription sub(webViewFailureCount(), [&] { ++notified; });
    int n = 0;
    for (const char* failure : {embedded, headless, inAppBrowser, environment, unsupported}) {
        const QString error = QString("PlatformException(%1)").arg(failure);
        EXPECT_TRUE(platformErrorHandler(error, std::nullopt, reporter)) << failure;
        ++n;
        EXPECT_EQ(webViewFailureCount().value(), before + n);
        EXPECT_EQ(sent.back()["level"], "error");
        EXPECT_EQ(str(sent.back()["message"]), "WebView non creata (app tenuta in piedi): " + error);
    }
    EXPECT_EQ(notified, 5);
    // Case matters, and look-alikes are ordinary fatal errors.
    for (const char* other : {"embedded web view could not be created", "Web view could not be created"}) {
        EXPECT_FALSE(isWebViewCreationError(other)) << other;
        EXPECT_FALSE(platformErrorHandler(other, std::nullopt, reporter));
        EXPECT_EQ(sent.back()["level"], "fatal");
    }
    EXPECT_EQ(webViewFailureCount().value(), before + 5);
}

namespace {
std::vector<QString> g_printed;
void recordingHandler(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_printed.push_back(text);
}
}  // namespace

TEST_F(HandlerFixture, FrameworkErrorsArePrintedThenReportedOnceTheContextIsFilled)
{
    // The handlers keep the reporter they are given for the rest of the process.
    static ManualScheduler appClock;
    static CrashReporting app{appClock};
    std::vector<Json> appSent;
    app.setTransport([&](const Json& r, Milliseconds, auto done) {
        appSent.push_back(r);
        done(std::nullopt);
    });
    std::vector<Json> globalSent;
    CrashReporting::instance().setTransport([&](const Json& r, Milliseconds, auto done) {
        globalSent.push_back(r);
        done(std::nullopt);
    });
    // Nothing is installed yet: an escaped error is only printed.
    EXPECT_FALSE(reportUncaughtError("too early"));
    qInstallMessageHandler(recordingHandler);
    std::vector<std::string> order;
    installErrorHandlers(
        app,
        [&] {
            order.push_back("root");
            // Raised while the root view starts: the reporter is not ready yet.
            qCritical("layout failed early");
        },
        [&] {
            order.push_back("context");
            setCrashContext(app);
        });
    EXPECT_EQ(order, (std::vector<std::string>{"root", "context"}));
    EXPECT_TRUE(appSent.empty());

    qCritical("RenderFlex overflowed");
    qWarning("only a warning");
    EXPECT_EQ(g_printed,
              (std::vector<QString>{"layout failed early", "RenderFlex overflowed", "only a warning"}));
    ASSERT_EQ(appSent.size(), 1u);
    EXPECT_EQ(appSent[0]["level"], "error");
    EXPECT_EQ(appSent[0]["message"], "RenderFlex overflowed");
    EXPECT_EQ(appSent[0]["platform"], "linux");

    // An exception escaping a guarded task is a fatal report, not a crash.
    runGuarded([] { throw std::runtime_error("task exploded"); });
    ASSERT_EQ(appSent.size(), 2u);
    EXPECT_EQ(appSent[1]["level"], "fatal");
    EXPECT_EQ(appSent[1]["message"], "task exploded");
    // A web-view failure that reached the host's loop is handled, on the same reporter.
    EXPECT_TRUE(reportUncaughtError(webViewCreationFailure::embedded));
    ASSERT_EQ(appSent.size(), 3u);
    EXPECT_EQ(appSent[2]["level"], "error");
    EXPECT_TRUE(globalSent.empty());
    app.setTransport({});
    CrashReporting::instance().setTransport({});
}

#include "app/core/crash/ReportRateLimiter.h"

#include <gtest/gtest.h>

using namespace dorvilex::core;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(ReportRateLimiter, RepeatsWithinSixHundredSecondsAreCountedThenReported)
{
    ManualScheduler clock;
    ReportRateLimiter limiter(clock);
    EXPECT_EQ(limiter.admit("error", "boom", std::nullopt), 0);
    for (int i = 0; i < 4; ++i) {
        clock.advance(seconds(10));
        EXPECT_EQ(limiter.admit("error", "boom", std::nullopt), std::nullopt);
    }
    // Still inside the window from the first send (40 s + 559 s < 600 s).
    clock.advance(seconds(559));
    EXPECT_EQ(limiter.admit("error", "boom", std::nullopt), std::nullopt);
    clock.advance(seconds(1));  // exactly 600 s after the send
    EXPECT_EQ(limiter.admit("error", "boom", std::nullopt), 5);
    // The count starts again after a send.
    clock.advance(seconds(600));
    EXPECT_EQ(limiter.admit("error", "boom", std::nullopt), 0);
    // Another level is another signature.
    EXPECT_EQ(limiter.admit("fatal", "boom", std::nullopt), 0);
}

TEST(ReportRateLimiter, TenAMinuteAndThirtyARun)
{
    ManualScheduler clock;
    ReportRateLimiter limiter(clock);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(limiter.admit("error", QString("e%1").arg(i), std::nullopt), 0) << i;
    EXPECT_EQ(limiter.admit("error", "e10", std::nullopt), std::nullopt);
    clock.advance(seconds(59));
    EXPECT_EQ(limiter.admit("error", "e11", std::nullopt), std::nullopt);
    clock.advance(seconds(1));  // the first ten are now 60 s old
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(limiter.admit("error", QString("f%1").arg(i), std::nullopt), 0) << i;
    clock.advance(seconds(60));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(limiter.admit("error", QString("g%1").arg(i), std::nullopt), 0) << i;
    EXPECT_EQ(limiter.sentCount(), 30);
    clock.advance(seconds(3600));
    EXPECT_EQ(limiter.admit("error", "h", std::nullopt), std::nullopt);
    // A refused repeat of a sent signature still counts as suppressed, but the run cap holds.
    EXPECT_EQ(limiter.admit("error", "e0", std::nullopt), std::nullopt);
    EXPECT_EQ(limiter.sentCount(), 30);
}

TEST(ReportRateLimiter, NetworkErrorsAreNeitherSentNorCounted)
{
    ManualScheduler clock;
    ReportRateLimiter limiter(clock);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(limiter.admit("error", "SocketException: Failed host lookup: 'x'", std::nullopt),
                  std::nullopt);
    EXPECT_EQ(limiter.sentCount(), 0);
    EXPECT_EQ(limiter.admit("error", "other", std::nullopt), 0);
}

TEST(ReportRateLimiter, NetworkErrorTable)
{
    struct Case {
        const char* message;
        bool network;
    };
    const Case cases[] = {
        {"SocketException: Connection refused", true},
        {"HandshakeException: certificate verify failed", true},
        {"TimeoutException after 0:00:10", true},
        {"HttpException: Connection closed before full header was received", true},
        {"ClientException: Connection reset by peer", true},
        {"NetworkImageLoadException: HTTP 404", true},
        {"something Failed host lookup: 'api'", true},
        {"Connection refused", true},
        {"Network is unreachable", true},
        {"Software caused connection abort", true},
        {"socketexception: lower case is not our tag", false},
        {"Connection lost", false},
        {"Null check operator used on a null value", false},
        {"Timeout in the interpreter", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNetworkError(c.message), c.network) << c.message;
}

TEST(ReportRateLimiter, SignatureUsesOwnFramesFirst)
{
    struct Case {
        const char* name;
        std::optional<QString> stack;
        QString signature;
    };
    const QString own1 = "/opt/bin/data/libapp.so(dorvilex::lathe::LatheState::moveTool()+0x12) [0x1]";
    const QString own2 = "#3 app/lathe/machine/LatheState.cpp:120";
    const QString own3 = "/opt/bin/data/libapp.so(_ZN8dorvilex4core3fooEv+0x9) [0x3]";
    const QString qt1 = "/usr/lib/libQt6Core.so.6(QObject::event(QEvent*)+0x1) [0x4]";
    const QString qt2 = "/usr/lib/libQt6Widgets.so.6(QWidget::event(QEvent*)+0x2) [0x5]";
    const QString qt3 = "/usr/lib/libQt6Core.so.6(QCoreApplication::notify+0x3) [0x6]";
    const QString qt4 = "/lib/libc.so.6(__libc_start_main+0x4) [0x7]";
    const Case cases[] = {
        {"noStack", std::nullopt, "error boom "},
        {"blankStack", QString("  \n\t\n"), "error boom "},
        {"firstTwoOwn", qt1 + "\n  " + own1 + "  \n\n" + qt2 + "\n" + own2 + "\n" + own3,
         "error boom " + own1 + "|" + own2},
        {"oneOwn", qt1 + "\n" + own3 + "\n" + qt2, "error boom " + own3},
        {"frameworkOnly", qt1 + "\n\n" + qt2 + "\n" + qt3 + "\n" + qt4,
         "error boom " + qt1 + "|" + qt2 + "|" + qt3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorSignature("error", "boom", c.stack), c.signature) << c.name;
}

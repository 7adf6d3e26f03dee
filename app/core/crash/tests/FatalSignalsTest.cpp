// A run that a fatal signal ends leaves its record, and still ends of that
// signal; the next start reads the record once.

#include "app/core/crash/FatalSignals.h"

#include <QTemporaryDir>

#include <csignal>
#include <thread>

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dorvilex::core;

TEST(FatalSignals, AFaultLeavesItsRecordAndStillEndsTheProcess)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("crash/last_crash.txt"));
    for (const auto& [sig, name] : {std::pair{SIGSEGV, "SIGSEGV"}, std::pair{SIGABRT, "SIGABRT"}}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            installFatalSignalRecorder(file);
            ::raise(sig);
            ::_exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << name;
        EXPECT_EQ(WTERMSIG(status), sig) << name;
        const auto record = takeRecordedCrash(file);
        ASSERT_TRUE(record.has_value()) << name;
        EXPECT_TRUE(
            record->startsWith(QStringLiteral("Dorvilex terminato dal segnale ") + QLatin1String(name)))
            << record->toStdString();
        EXPECT_GT(record->count(QLatin1Char('\n')), 1) << "with its stack";
        EXPECT_FALSE(takeRecordedCrash(file).has_value()) << "read once";
    }
}

// A fault on another thread (a graphics driver's, say) names that thread on the first line.
TEST(FatalSignals, TheRecordNamesTheThreadThatFaulted)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("crash/last_crash.txt"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        installFatalSignalRecorder(file);
        std::thread driver([] {
            ::prctl(PR_SET_NAME, "FakeGpuMain", 0, 0, 0);
            ::raise(SIGSEGV);
        });
        driver.join();
        ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const auto record = takeRecordedCrash(file);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Dorvilex terminato dal segnale SIGSEGV nel thread FakeGpuMain"));
}
